/*
 * Runs the application's sign-in against a configured server. A standard sign-in opens the URL
 * outside the application and takes its answer in login_handle_open_url; the other kind shows a
 * sign-in screen whose web view reports the redirect. Both check the answer's state, exchange the
 * code for a token, and keep the session in memory and in the optional token cache. One
 * process-wide State holds the configuration, the session, at most one waiting sign-in and at most
 * one dialog; callbacks compare themselves against it, so a superseded sign-in or dialog does
 * nothing. Requests and dialogs carry the session's bearer token.
 */
#include "host/host_login_client.h"

#include <algorithm>

#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"
#include "host/host_window.h"

namespace host {
namespace {

// One sign-in in progress: standard marks the kind that takes its answer through
// login_handle_open_url, exchanging is set once the code has gone to the token endpoint, and
// controller is only set for the web-view kind.
struct Pending {
    SignInAttempt attempt;
    LoginCompletion completion;
    std::vector<std::string> permissions;
    bool standard = true;
    bool exchanging = false;
    std::shared_ptr<SignInScreen> controller;
};

// A dialog shown in a sign-in screen; a navigation to redirect ends it.
struct Dialog {
    std::shared_ptr<SignInScreen> controller;
    LoginDialogCompletion completion;
    std::string redirect;
};

struct State {
    std::string app_id;
    std::string server_host;
    std::shared_ptr<LoginTokenCache> cache;
    std::optional<LoginSession> session;
    std::shared_ptr<Pending> pending;
    std::shared_ptr<Dialog> dialog;
};

State& state() {
    static State* s = new State();
    return *s;
}

int64_t now_seconds() { return clock_now_us() / 1000000; }

// expires 0 means no end; with expires 100 the session is valid at second 99 but not at 100.
bool valid(const LoginSession& s) { return !s.token.empty() && (s.expires == 0 || now_seconds() < s.expires); }

SignInConfig config(const std::vector<std::string>& scopes) {
    SignInConfig c;
    c.server = signin_server(state().server_host);
    c.client_id = state().app_id;
    c.scopes = scopes;
    c.redirect_uri = login_redirect_uri();
    c.error_domain = kLoginErrorDomain;
    return c;
}

// Takes the first window that has a root controller and follows presented controllers to the top
// one; null when no window has a root.
ViewController* top_most() {
    for (const std::shared_ptr<Window>& w : application_windows()) {
        ViewController* c = w->root_view_controller();
        if (c == nullptr) continue;
        while (c->presented()) c = c->presented();
        return c;
    }
    return nullptr;
}

void dismiss(const std::shared_ptr<SignInScreen>& controller) {
    if (controller && controller->presenting()) controller->dismiss(true, nullptr);
}

// Ends the waiting sign-in once, with the error or with the session open.
void finish(const std::shared_ptr<Pending>& p, const SignInError* error) {
    // A sign-in that is no longer the waiting one does nothing, so its completion runs at most
    // once. Pending is cleared before the completion runs, so the completion may start another
    // sign-in.
    if (state().pending != p) return;
    state().pending.reset();
    dismiss(p->controller);
    if (p->completion) p->completion(error);
}

void fail(const std::shared_ptr<Pending>& p, const std::string& reason, const std::string& description) {
    const SignInError e = signin_error(config({}), reason, description);
    finish(p, &e);
}

// A redirect of the waiting sign-in: the code goes to the token endpoint.
void take_redirect(const std::shared_ptr<Pending>& p, const SignInRedirect& r) {
    // Once the code is being exchanged, further redirects are ignored.
    if (p->exchanging) return;
    if (r.kind == SignInRedirect::kCancelled) return fail(p, kSignInReasonUserCancelled, "the user cancelled the sign-in");
    if (r.kind == SignInRedirect::kFailed) return fail(p, kSignInReasonFailed, "the sign-in failed: " + r.error);
    // An empty state never matches, so an answer cannot pass by both states being empty.
    if (p->attempt.state.empty() || r.state != p->attempt.state)
        return fail(p, kSignInReasonStateMismatch, "the sign-in answer does not belong to this sign-in");
    // Exchanging also keeps login_did_become_active from cancelling the sign-in during the
    // exchange.
    p->exchanging = true;
    dismiss(p->controller);
    p->controller.reset();
    signin_exchange(config(p->permissions), p->attempt, r.code, [p](const SignInToken* token, const SignInError* error) {
        // The sign-in may have been superseded or reset while the token request ran.
        if (state().pending != p) return;
        if (error) return finish(p, error);
        LoginSession s;
        s.open = true;
        s.token = token->access_token;
        s.permissions = token->scopes.empty() ? p->permissions : token->scopes;
        s.app_id = state().app_id;
        // expires_in 3600 at second 1000 gives 4600; zero or less gives 0, a session without end.
        s.expires = token->expires_in > 0 ? now_seconds() + token->expires_in : 0;
        // Stored before finish, so the completion already sees the open session.
        state().session = s;
        if (state().cache) state().cache->save(s);
        finish(p, nullptr);
    });
}

std::shared_ptr<Pending> start(const std::vector<std::string>& permissions, bool standard, LoginCompletion completion) {
    // A sign-in still waiting is cancelled by the new one.
    if (std::shared_ptr<Pending> old = state().pending) fail(old, kSignInReasonUserCancelled, "another sign-in started");
    auto p = std::make_shared<Pending>();
    p->completion = std::move(completion);
    p->permissions = permissions;
    p->standard = standard;
    if (state().server_host.empty() || state().app_id.empty()) {
        // Nothing configured: the sign-in fails on the loop without a request.
        post([p] {
            const SignInError e = signin_error(config({}), kSignInReasonNotConfigured, "no sign-in server is configured");
            if (p->completion) p->completion(&e);
        });
        return nullptr;
    }
    p->attempt = signin_begin(config(permissions));
    state().pending = p;
    return p;
}

// A URL is joined to the API's address only as a path of that server.
bool safe_path(const std::string& path) {
    // Must begin with exactly one '/' and hold no space, control, DEL, backslash or '@': "/me"
    // passes, "//x" and "/a b" do not.
    if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/')) return false;
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\' || c == '@') return false;
    }
    return true;
}

// Each member becomes key=value, both encoded, joined by '&'; strings give their text, other
// values their compact JSON (2 gives "2", true gives "true"). Anything but an object gives an
// empty form.
std::string form_of(const json_t* params) {
    std::string out;
    if (!json_is_object(params)) return out;
    const char* key;
    const json_t* value;
    json_object_foreach(const_cast<json_t*>(params), key, value) {
        std::string text;
        if (json_is_string(value)) {
            text.assign(json_string_value(value), json_string_length(value));
        } else {
            char* dumped = json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY);
            if (dumped) text = dumped;
            free(dumped);
        }
        out += (out.empty() ? "" : "&") + signin_encode(key) + "=" + signin_encode(text);
    }
    return out;
}

SignInError reply_error(long status, const std::string& description) {
    SignInError e;
    e.domain = kLoginErrorDomain;
    // The HTTP status when there was one, otherwise 5.
    e.code = status > 0 ? status : 5;
    e.failure_reason = kSignInReasonFailed;
    e.description = description;
    return e;
}

}  // namespace

void login_configure(const std::string& app_id, const std::string& server_host, std::shared_ptr<LoginTokenCache> cache) {
    state().app_id = app_id;
    state().server_host = server_host;
    state().cache = std::move(cache);
}

std::string login_redirect_uri() { return "vlm" + state().app_id + "://authorize"; }

// Points into the state; good only until the session is next replaced or reset.
const LoginSession* login_active_session() { return state().session ? &*state().session : nullptr; }

bool login_open_silently() {
    // An open, valid session in memory wins; a cached one is taken only when valid and for the
    // same app id, and is then marked open.
    if (state().session && state().session->open && valid(*state().session)) return true;
    if (!state().cache) return false;
    std::optional<LoginSession> cached = state().cache->load();
    if (!cached || !valid(*cached) || cached->app_id != state().app_id) return false;
    cached->open = true;
    state().session = cached;
    return true;
}

void login_open_with_read_permissions(const std::vector<std::string>& permissions, LoginCompletion completion) {
    std::shared_ptr<Pending> p = start(permissions, true, std::move(completion));
    if (!p) return;
    open_url(p->attempt.url);
}

void login_open_in_web_view(const std::vector<std::string>& permissions, const std::string& audience,
                            LoginCompletion completion) {
    // The in-memory session becomes an empty closed one for this app before the sign-in starts,
    // even when the start then fails.
    state().session = LoginSession{};
    state().session->app_id = state().app_id;
    std::shared_ptr<Pending> p = start(permissions, false, std::move(completion));
    if (!p) return;
    ViewController* top = top_most();
    if (top == nullptr) return fail(p, kSignInReasonFailed, "there is no window to show the sign-in page in");
    auto controller = std::make_shared<SignInScreen>();
    // Weak, so the screen that p holds does not keep p alive through its callbacks.
    std::weak_ptr<Pending> weak = p;
    const std::string redirect = login_redirect_uri();
    controller->on_navigate = [weak, redirect](const std::string& url) {
        std::shared_ptr<Pending> pending = weak.lock();
        // Returning true lets the page go on; only the sign-in's own redirect is stopped.
        if (!pending) return true;
        std::optional<SignInRedirect> r = signin_read_redirect(redirect, url);
        if (!r) return true;
        // Posted, so the screen is dismissed after its navigation callback has returned.
        post([pending, r] { take_redirect(pending, *r); });
        return false;
    };
    controller->on_fail = [weak] {
        if (std::shared_ptr<Pending> pending = weak.lock())
            post([pending] { fail(pending, kSignInReasonFailed, "the sign-in page could not be loaded"); });
    };
    p->controller = controller;
    top->present(controller, true, nullptr);
    controller->web().load_request(p->attempt.url);
}

void login_close_and_clear() {
    state().session.reset();
    if (state().cache) state().cache->clear();
}

// Does nothing.
void login_renew_credentials() {}

bool login_handle_open_url(const std::string& url, const std::string&) {
    // Any URL that reads as a redirect counts as handled, even with no sign-in waiting; only a
    // standard sign-in takes it, since a web-view sign-in gets its redirect from the screen.
    if (state().app_id.empty()) return false;
    std::optional<SignInRedirect> r = signin_read_redirect(login_redirect_uri(), url);
    if (!r) return false;
    std::shared_ptr<Pending> p = state().pending;
    if (p && p->standard) take_redirect(p, *r);
    return true;
}

void login_did_become_active() {
    std::shared_ptr<Pending> p = state().pending;
    // Coming back to the application while a standard sign-in has no answer yet counts as a
    // cancellation; during the exchange it does not.
    if (p && p->standard && !p->exchanging) fail(p, kSignInReasonUserCancelled, "the application became active");
}

bool login_waiting() { return state().pending != nullptr; }

void login_request(const std::string& path, const json_t* params, const std::string& method, LoginReply reply) {
    const LoginSession* s = login_active_session();
    // Any of these failing answers on the loop with an error and sends nothing.
    if (state().server_host.empty() || s == nullptr || !s->open || !safe_path(path)) {
        post([reply] {
            const SignInError e = reply_error(0, "the request cannot be made");
            if (reply) reply(nullptr, &e);
        });
        return;
    }
    HttpRequest request;
    request.method = method.empty() ? "GET" : method;
    request.url = signin_server(state().server_host) + path;
    const std::string form = form_of(params);
    if (!form.empty()) {
        if (request.method == "GET" || request.method == "DELETE") {
            // The form joins a path that already has a query with '&': "/me?x=1" and a=2 give
            // "/me?x=1&a=2".
            request.url += (path.find('?') == std::string::npos ? "?" : "&") + form;
        } else {
            request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            request.body = form;
        }
    }
    request.headers.push_back(signin_bearer(s->token));
    request.use_cookies = false;
    request.timeout = 30;
    request.max_body = 1024 * 1024;
    // A copy, since the session may change before the answer comes.
    const std::string token = s->token;
    http_start(std::move(request), [reply, token](const HttpResponse& response) {
        if (!reply) return;
        if (response.error != HTTP_OK) {
            const SignInError e = reply_error(0, response.description);
            return reply(nullptr, &e);
        }
        // A body that is not JSON leaves body null; the lookups below then find nothing and the
        // status message stands.
        json_t* body = json_loadb(response.body.data(), response.body.size(), JSON_DECODE_ANY, nullptr);
        // Only status 200 with a JSON body succeeds; a 201 is an error.
        if (response.status == 200 && body) {
            reply(body, nullptr);
        } else {
            // The service's own error message, when it gave one; never the body as a whole.
            std::string message = "the request answered " + std::to_string(response.status);
            const json_t* m = json_object_get(json_object_get(body, "error"), "message");
            // A message that repeats the token is not passed on: errors reach the page.
            if (json_is_string(m) && std::string(json_string_value(m)).find(token) == std::string::npos)
                message = std::string(json_string_value(m)).substr(0, 120);
            const SignInError e = reply_error(response.status, message);
            reply(nullptr, &e);
        }
        json_decref(body);
    });
}

void login_request_me(LoginReply reply) { login_request("/me", nullptr, "GET", std::move(reply)); }

void login_request_permissions(const std::vector<std::string>& permissions, const std::string&,
                               LoginCompletion completion) {
    std::string scope;
    // {"read", "email"} gives "read,email".
    for (const std::string& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    json_t* params = json_pack("{ss}", "permissions", scope.c_str());
    login_request("/me/permissions", params, "POST", [completion](const json_t* result, const SignInError* error) {
        // A permissions array in the answer replaces the session's list and is saved; without one
        // the list stays as it was.
        if (!error && state().session) {
            // The answer lists the permissions the session now holds.
            const json_t* granted = json_object_get(result, "permissions");
            if (json_is_array(granted)) {
                state().session->permissions.clear();
                size_t i;
                const json_t* item;
                json_array_foreach(granted, i, item) {
                    if (json_is_string(item)) state().session->permissions.emplace_back(json_string_value(item));
                }
                if (state().cache) state().cache->save(*state().session);
            }
        }
        if (completion) completion(error);
    });
    // Safe to release here: the form was built from params before login_request returned.
    json_decref(params);
}

void login_present_dialog(const std::string& kind, const json_t* params, LoginDialogCompletion completion) {
    const LoginSession* s = login_active_session();
    ViewController* top = top_most();
    // Unlike login_request, the session only has to exist, not be open; one dialog at a time.
    if (state().server_host.empty() || s == nullptr || top == nullptr || state().dialog) {
        post([completion] {
            const SignInError e = reply_error(0, "the dialog cannot be shown");
            if (completion) completion(1, std::nullopt, &e);
        });
        return;
    }
    auto d = std::make_shared<Dialog>();
    d->completion = std::move(completion);
    d->redirect = login_redirect_uri() + "/dialog";
    d->controller = std::make_shared<SignInScreen>();
    std::weak_ptr<Dialog> weak = d;
    // Only the current dialog ends, once; result 0 comes with the redirect URL, 1 without one.
    auto end = [weak](int result, std::optional<std::string> url) {
        std::shared_ptr<Dialog> dialog = weak.lock();
        if (!dialog || state().dialog != dialog) return;
        state().dialog.reset();
        dismiss(dialog->controller);
        post([dialog, result, url] {
            if (dialog->completion) dialog->completion(result, url, nullptr);
        });
    };
    const std::string redirect = d->redirect;
    d->controller->on_navigate = [end, redirect](const std::string& url) {
        if (url.compare(0, redirect.size(), redirect) != 0) return true;
        // The redirect must be followed by nothing, '?' or '#': ".../dialog?x=1" ends the dialog,
        // ".../dialogs" does not.
        if (url.size() > redirect.size() && url[redirect.size()] != '?' && url[redirect.size()] != '#') return true;
        end(0, url);
        return false;
    };
    d->controller->on_fail = [end] { end(1, std::nullopt); };
    state().dialog = d;
    top->present(d->controller, true, nullptr);
    std::string url = signin_server(state().server_host) + "/dialog/" + signin_encode(kind) + "?app_id=" +
                      signin_encode(state().app_id) + "&redirect_uri=" + signin_encode(d->redirect);
    const std::string form = form_of(params);
    if (!form.empty()) url += "&" + form;
    WebView::PageRequest page;
    page.url = url;
    page.headers.push_back(signin_bearer(s->token));
    page.use_cookies = false;
    d->controller->web().load_request(page);
}

void login_close_dialog() {
    std::shared_ptr<Dialog> d = state().dialog;
    if (!d) return;
    state().dialog.reset();
    dismiss(d->controller);
    post([d] {
        // A closed dialog reports result 1 with no URL and no error.
        if (d->completion) d->completion(1, std::nullopt, nullptr);
    });
}

// The waiting sign-in and the dialog are dropped without their completions running and without
// their screens being dismissed.
void login_reset() {
    State& s = state();
    s.pending.reset();
    s.dialog.reset();
    s.session.reset();
    s.cache.reset();
    s.app_id.clear();
    s.server_host.clear();
}

}  // namespace host
