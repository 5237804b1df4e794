/*
 * Implements the shared sign-in object. signIn takes a new generation, starts an attempt with the
 * sign-in core and hands a web screen to the delegate. The screen's navigation callback catches
 * the redirect and posts the rest onto the loop, where the answer's state is checked, the code is
 * exchanged for a token and "/userinfo" is read with it. finish or fail then drops the attempt,
 * asks the delegate to hide the screen and reports. Every posted or asynchronous step captures the
 * generation it began in and returns at once if reset or a later signIn has moved it on.
 */
#include "host/host_account_signin.h"

#include <jansson.h>

#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_webview.h"

namespace host {
namespace {

// Created on first use by sharedInstance and never deleted; reset clears it in place instead of
// replacing it.
AccountSignIn* g_shared = nullptr;

// Built afresh on each call, so a changed social host setting or client id applies to the next
// step of a sign-in already under way.
SignInConfig config(const AccountSignIn& s) {
    SignInConfig c;
    c.server = signin_server(setting(kSettingSocial2Host));
    c.client_id = s.client_id;
    c.scopes = s.scopes;
    c.redirect_uri = s.redirectUri();
    c.error_domain = kAccountErrorDomain;
    return c;
}

// Empty when the key is missing or its value is not a JSON string; the explicit length keeps
// embedded NUL bytes.
std::string text_of(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    return json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : std::string();
}

}  // namespace

// Example: "pic" with 96 gives "pic?sz=96", and "pic?v=2" gives "pic?v=2&sz=96"; an sz already in
// the address is not replaced.
std::optional<std::string> AccountUser::image_url_for_size(int size) const {
    if (!has_image || image_url.empty()) return std::nullopt;
    return image_url + (image_url.find('?') == std::string::npos ? "?" : "&") + "sz=" + std::to_string(size);
}

AccountSignIn& AccountSignIn::sharedInstance() {
    if (g_shared == nullptr) g_shared = new AccountSignIn();
    return *g_shared;
}

void AccountSignIn::reset() {
    // The object stays (answers still under way hold it); a new generation makes them stale.
    AccountSignIn& s = sharedInstance();
    // The generation moves before anything is cleared, so every callback still pending sees a
    // mismatch and does nothing.
    ++s.generation_;
    s.user_.reset();
    s.screen_.reset();
    s.attempt_.reset();
    s.client_id.clear();
    s.scopes.clear();
    s.delegate = nullptr;
    s.should_fetch_basic_profile = false;
}

std::string AccountSignIn::redirectUri() const { return "vlm." + client_id + "://oauth2redirect"; }

bool AccountSignIn::readUser(const std::string& body, AccountUser* out) {
    // Malformed JSON gives a null root; json_is_object rejects null and json_decref accepts it, so
    // the result is simply false.
    json_t* root = json_loadb(body.data(), body.size(), 0, nullptr);
    bool ok = false;
    if (json_is_object(root) && !text_of(root, "id").empty()) {
        AccountUser u;
        u.user_id = text_of(root, "id");
        u.email = text_of(root, "email");
        u.name = text_of(root, "name");
        u.image_url = text_of(root, "picture");
        u.has_image = !u.image_url.empty();
        *out = std::move(u);
        ok = true;
    }
    json_decref(root);
    return ok;
}

// screen_ is moved out and attempt_ cleared before the delegate runs, so a delegate that calls
// signIn from didSignIn finds no old screen to hide.
void AccountSignIn::finish(const AccountUser* user, const SignInError* error) {
    attempt_.reset();
    std::shared_ptr<ViewController> screen = std::move(screen_);
    if (screen && delegate) delegate->dismissSignInScreen(screen);
    if (delegate) delegate->didSignIn(user, error);
}

void AccountSignIn::fail(const std::string& reason, const std::string& description) {
    const SignInError e = signin_error(config(*this), reason, description);
    finish(nullptr, &e);
}

void AccountSignIn::signIn() {
    // The new generation strands every callback of an earlier sign-in before its screen is hidden.
    const uint64_t generation = ++generation_;
    if (screen_ && delegate) delegate->dismissSignInScreen(screen_);
    screen_.reset();
    const SignInConfig c = config(*this);
    if (c.server.empty() || client_id.empty()) {
        // Posted rather than reported at once, so the delegate hears the failure on the loop after
        // signIn has returned.
        post([this, generation] {
            if (generation == generation_) fail(kSignInReasonNotConfigured, "no sign-in server is configured");
        });
        return;
    }
    attempt_ = signin_begin(c);
    auto screen = std::make_shared<SignInScreen>();
    const std::string redirect = c.redirect_uri;
    // Returns true for any address that is not the redirect, and false once signin_read_redirect
    // recognises it.
    screen->on_navigate = [this, generation, redirect](const std::string& url) {
        if (generation != generation_) return true;
        std::optional<SignInRedirect> r = signin_read_redirect(redirect, url);
        if (!r) return true;
        const SignInRedirect answer = *r;
        post([this, generation, answer] {
            // The attempt check stops a second redirect from acting after the first has already
            // finished with the same generation.
            if (generation != generation_ || !attempt_) return;
            if (answer.kind == SignInRedirect::kCancelled) return fail(kSignInReasonUserCancelled, "the user cancelled the sign-in");
            if (answer.kind == SignInRedirect::kFailed) return fail(kSignInReasonFailed, "the sign-in failed: " + answer.error);
            // An empty stored state is refused as well, so an answer without a state never
            // matches.
            if (attempt_->state.empty() || answer.state != attempt_->state)
                return fail(kSignInReasonStateMismatch, "the sign-in answer does not belong to this sign-in");
            if (delegate) delegate->willDispatch();
            signin_exchange(config(*this), *attempt_, answer.code,
                            [this, generation](const SignInToken* token, const SignInError* error) {
                                if (generation != generation_) return;
                                if (error) return finish(nullptr, error);
                                // The user request goes to the configured server with the token as
                                // bearer, no cookies, timeout 30 and a 64 KiB body limit.
                                HttpRequest request;
                                request.url = config(*this).server + "/userinfo";
                                request.headers.push_back(signin_bearer(token->access_token));
                                request.use_cookies = false;
                                request.timeout = 30;
                                request.max_body = 64 * 1024;
                                // The access token is copied so the HTTP callback does not rely on
                                // token.
                                const std::string access = token->access_token;
                                http_start(std::move(request), [this, generation, access](const HttpResponse& response) {
                                    if (generation != generation_) return;
                                    AccountUser user;
                                    // A transport error, a status other than 200 and a reply
                                    // readUser rejects all end with the same failure reason.
                                    if (response.error != HTTP_OK || response.status != 200 ||
                                        !readUser(response.body, &user))
                                        return fail(kSignInReasonFailed, "the user could not be read");
                                    user.access_token = access;
                                    // The user is stored first, so the pointer finish passes
                                    // points into user_ rather than at a local.
                                    user_ = user;
                                    finish(&*user_, nullptr);
                                });
                            });
        });
        return false;
    };
    // A load failure only counts while an attempt is still live; after finish it is ignored.
    screen->on_fail = [this, generation] {
        post([this, generation] {
            if (generation == generation_ && attempt_) fail(kSignInReasonFailed, "the sign-in page could not be loaded");
        });
    };
    screen_ = screen;
    if (delegate) delegate->presentSignInScreen(screen);
    screen->web().load_request(attempt_->url);
}

// Only the user is forgotten; the generation is untouched, so a sign-in under way can still finish
// and set a new user.
void AccountSignIn::signOut() {
    user_.reset();
}

// Only recognises the redirect; the sign-in itself advances through the screen's navigation
// callback. The source application and annotation are ignored.
bool AccountSignIn::handleURL(const std::string& url, const std::string&, const void*) {
    if (client_id.empty()) return false;
    return signin_read_redirect(redirectUri(), url).has_value();
}

}  // namespace host
