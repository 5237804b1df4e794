/*
 * Carries out the social actions against the login client behind the host layer. Each use of the
 * client starts with configureClient, which points it at the configured app id, server and a
 * shared session cache. request signs in first when the action needs it, then doAction calls the
 * matching handler here. Handlers answer at once from the session, query a graph path or present a
 * dialog, and shape the answer through the data-source methods, whose headers take the current
 * action type. The class-level operations do nothing, or answer false, when no app id is
 * configured.
 */
#include "social/QuorFacebookService.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "host/host_bundle.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_login_client.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialUtility.h"
#include "social/QuorSocialSessionCache.h"

namespace {

using JsonRef = std::shared_ptr<json_t>;
// The same wrapper as the base's: one release of the new reference when its last holder goes away.
JsonRef keep(json_t* value) {
    return JsonRef(value, [](json_t* v) { json_decref(v); });
}

constexpr const char* kFBDefaultAudience = "friends";

// A missing app id and an empty one both count as none, which is what makes the service
// unsupported.
std::optional<std::string> appId() {
    std::optional<std::string> id = host::bundle_info(kQuorFacebookAppId);
    if (!id || id->empty()) return std::nullopt;
    return id;
}

// Points the client at the configured server and the cache; the session itself is kept.
void configureClient() {
    // One cache for the whole process, created at the first configuration and passed again on
    // every later call.
    static std::shared_ptr<QuorSocialSessionCache> cache = std::make_shared<QuorSocialSessionCache>();
    host::login_configure(appId().value_or(""), host::setting(host::kSettingSocial1Host), cache);
}

bool sessionIsOpen() {
    const host::LoginSession* s = host::login_active_session();
    // A session that exists but is not open counts as closed.
    return s && s->open;
}

// The client's error as it stands.
QuorSocialError passedOn(const host::SignInError& e) {
    std::map<std::string, std::string> info;
    // An empty description is left out; the client's domain and code are kept unchanged.
    if (!e.description.empty()) info[QuorLocalizedDescriptionKey] = e.description;
    return QuorSocialError::make(e.domain, e.code, std::move(info));
}

// The client's error under another code, with its user information.
QuorSocialError wrapped(const host::SignInError& e, long code) {
    std::map<std::string, std::string> info;
    if (!e.description.empty()) info[QuorLocalizedDescriptionKey] = e.description;
    // Unlike passedOn, this also carries the failure reason, so the cause survives after the code
    // is replaced.
    if (!e.failure_reason.empty()) info["NSLocalizedFailureReason"] = e.failure_reason;
    return QuorSocialError::make(e.domain, code, std::move(info));
}

// The client's error under another code with only its description.
QuorSocialError described(const host::SignInError& e, long code) {
    // The description is stored even when it is empty.
    return QuorSocialError::make(e.domain, code, {{QuorLocalizedDescriptionKey, e.description}});
}

// A null or non-object params gives null, which every caller treats as a missing value.
const json_t* param(const json_t* params, const char* key) { return json_object_get(params, key); }

void setNormalised(json_t* result, const char* key, const json_t* value) {
    // The value, null when the answer lacks the key, goes through resultValueParse, and the result
    // takes the reference it returns.
    json_object_set_new(result, key, QuorSocialUtility::resultValueParse(value));
}

std::string upper(std::string s) {
    // The unsigned cast keeps toupper defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

QuorFacebookService::QuorFacebookService() {
    // Points both roles at this adapter, so the overrides below handle the actions and shape the
    // answers.
    setDelegate(this);
    setDataSource(this);
}

// ---- Class-level operations ----

bool QuorFacebookService::isSupportService() { return appId().has_value(); }

// A one-shot path that primes and runs a fresh adapter at once. The local pointer is dropped on
// return, and the adapter lives on only through the callbacks that captured it.
void QuorFacebookService::request(int64_t actionType, const json_t* parameters, Completion completion) {
    auto adapter = std::make_shared<QuorFacebookService>();
    adapter->setActionType(actionType);
    adapter->setParameters(parameters);
    adapter->setCompletion(std::move(completion));
    adapter->request();
}

// Read permissions asked at sign-in; runQueryStep asks for the publish permissions separately, and
// only for POST queries.
std::vector<std::string> QuorFacebookService::facebookPermission() { return {"public_profile", "email", "user_friends"}; }

void QuorFacebookService::closeSession() {
    if (!isSupportService()) return;
    configureClient();
    // A cached session that is not open yet is first opened silently, so it can be closed and
    // cleared as well.
    if (!sessionIsOpen()) host::login_open_silently();
    if (sessionIsOpen()) {
        host::login_close_and_clear();
        host::login_renew_credentials();
    }
    // Cookies are removed whether or not a session was closed.
    _deleteFacebookCookie();
}

void QuorFacebookService::_deleteFacebookCookie() {
    // An empty domain would match every cookie, the hub's login among them: nothing is deleted.
    const std::string& domain = host::setting(host::kSettingSocial1CookieDomain);
    if (domain.empty()) return;
    // The match is by substring, so every cookie whose domain contains the configured one is
    // removed, subdomains included.
    for (const host::HttpCookie& c : host::http_cookies())
        if (c.domain.find(domain) != std::string::npos) host::http_remove_cookie(c.name, c.domain);
}

void QuorFacebookService::applicationDidBecomeActive() {
    if (!isSupportService()) return;
    configureClient();
    host::login_did_become_active();
}

bool QuorFacebookService::applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                                   const void*) {
    // When the service is unsupported the URL is declined, which lets the manager offer it to the
    // next service.
    if (!isSupportService()) return false;
    configureClient();
    return host::login_handle_open_url(url, sourceApplication);
}

// ---- Session ----

void QuorFacebookService::openSession(SessionHandler handler) {
    configureClient();
    // Devices with system version 9.0 or above, or with the Facebook app installed, use the
    // client's own login; other devices fall back to a web view.
    const bool modern = QuorCompareVersionNumeric(host::device_profile().system_version, "9.0") >= 0;
    if (modern || QuorSocialUtility::isFacebookAppInstalled()) openSessionWithFacebook(std::move(handler));
    else openSessionWithWebView(std::move(handler));
}

namespace {

host::LoginCompletion onMainQueue(QuorExternalSocialService::SessionHandler handler) {
    // The handler is never called directly: each outcome is posted through host::post, and the
    // client's error is copied first so the posted task does not rely on the client's pointer.
    return [handler](const host::SignInError* error) {
        std::optional<host::SignInError> e = error ? std::optional<host::SignInError>(*error) : std::nullopt;
        host::post([handler, e] {
            if (!handler) return;
            if (e) {
                // The sign-in error travels in the form the adapter reads back: reason and domain.
                QuorSocialError q = QuorSocialError::make(e->domain, e->code, {{QuorLocalizedDescriptionKey, e->description}});
                if (!e->failure_reason.empty()) q.userInfo["NSLocalizedFailureReason"] = e->failure_reason;
                handler(false, &q);
            } else {
                handler(true, nullptr);
            }
        });
    };
}

}  // namespace

void QuorFacebookService::openSessionWithFacebook(SessionHandler handler) {
    host::login_open_with_read_permissions(facebookPermission(), onMainQueue(std::move(handler)));
}

void QuorFacebookService::openSessionWithWebView(SessionHandler handler) {
    host::login_open_in_web_view(facebookPermission(), kFBDefaultAudience, onMainQueue(std::move(handler)));
}

bool QuorFacebookService::isOpenSession() {
    configureClient();
    if (sessionIsOpen()) return true;
    // When nothing is open, a silent sign-in from the cache is tried, so this question can itself
    // open a session.
    return host::login_open_silently();
}

void QuorFacebookService::request() {
    configureClient();
    // The base runs the action, signing in first for every action except 1 and 3; the only part
    // specific to this adapter is the mapping of a failed sign-in below.
    runPrimed([](const QuorSocialError* error) {
        // With no sign-in error, the client's login domain is used so the answer still has a
        // domain.
        const std::string domain = error ? error->domain : host::kLoginErrorDomain;
        std::string reason;
        if (error) {
            auto it = error->userInfo.find("NSLocalizedFailureReason");
            if (it != error->userInfo.end()) reason = it->second;
        }
        // Only a reason that names a cancellation by the user is a cancellation; no reason at
        // all counts as a failure.
        if (reason == host::kSignInReasonUserCancelled)
            return QuorSocialError::make(domain, kQuorExternalSocialErrorUserCancelled,
                                         {{QuorExternalSocialServiceReasonKey, QuorExternalSocialServiceErrorUserCancelled}});
        return QuorSocialError::make(domain, kQuorExternalSocialErrorAuthenticationFailed,
                                     {{QuorExternalSocialServiceReasonKey, QuorExternalSocialServiceErrorAuthenticationFailed}});
    });
}

// ---- The session's own actions ----

void QuorFacebookService::requestIsAuthorized() {
    // isOpenSession may open a cached session silently, so this can answer true when no session
    // was open before the call.
    const bool open = isOpenSession();
    JsonRef result = keep(responseParseResult());
    json_object_set_new(result.get(), kQuorSocialFieldIsAuthorized, json_boolean(open));
    complete(result.get(), nullptr);
}

void QuorFacebookService::requestUserToken() {
    // With no completion there is nobody to tell, and the token is never read.
    if (!completion()) return;
    JsonRef result = keep(responseParseResult());
    if (isOpenSession()) {
        const host::LoginSession* s = host::login_active_session();
        json_object_set_new(result.get(), kQuorSocialFieldToken, json_string(s->token.c_str()));
        json_object_set_new(result.get(), kQuorSocialFieldAppId, json_string(s->app_id.c_str()));
        complete(result.get(), nullptr);
        return;
    }
    completeNotAuthorized(result.get());
}

void QuorFacebookService::requestLogout() {
    // Example: an open session is closed, cookies included, and the answer carries "result" 1.
    // With none open, nothing is closed and error 2003 answers.
    const bool open = isOpenSession();
    if (open) closeSession();
    completeLogout(open);
}

void QuorFacebookService::requestSocialConnect() {
    // The hub always gets the service name, plus the token and app id when a session exists.
    json_t* params = json_object();
    json_object_set_new(params, kQuorSocialFieldServiceType, json_string(serviceName().c_str()));
    if (const host::LoginSession* s = host::login_active_session()) {
        json_object_set_new(params, kQuorSocialFieldToken, json_string(s->token.c_str()));
        json_object_set_new(params, kQuorSocialFieldAppId, json_string(s->app_id.c_str()));
    }
    // Ownership of params passes to sendSocialConnect, which releases it.
    sendSocialConnect(params);
}

// ---- Queries ----

void QuorFacebookService::runWrappedQuery(const std::string& path,
                                          json_t* (QuorExternalSocialServiceDataSource::*shape)(const json_t*)) {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    // These paths are read with GET and no body.
    host::login_request(path, nullptr, "GET", [self, shape](const json_t* answer, const host::SignInError* error) {
        if (!self->completion()) return;
        // The answer is shaped even on error, so the caller gets the data source's result together
        // with the error. The error is recast as 2003 and keeps the client's description and
        // failure reason.
        JsonRef result = keep((self->dataSource()->*shape)(answer));
        if (error) {
            const QuorSocialError e = wrapped(*error, kQuorExternalSocialErrorNotAuthorized);
            self->completion()(result.get(), &e);
        } else {
            self->completion()(result.get(), nullptr);
        }
    });
}

void QuorFacebookService::requestUserMe() {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    // Answers in the same shape as runWrappedQuery, but the profile comes from the client's own me
    // request instead of a graph path.
    host::login_request_me([self](const json_t* answer, const host::SignInError* error) {
        if (!self->completion()) return;
        JsonRef result = keep(self->dataSource()->responseUserMe(answer));
        if (error) {
            const QuorSocialError e = wrapped(*error, kQuorExternalSocialErrorNotAuthorized);
            self->completion()(result.get(), &e);
        } else {
            self->completion()(result.get(), nullptr);
        }
    });
}

void QuorFacebookService::requestFriends() {
    runWrappedQuery(kFBGraphPathFriends, &QuorExternalSocialServiceDataSource::responseFriends);
}

void QuorFacebookService::requestReceivedInvite() {
    // Example: parameters {"limit": "25"} give "?limit=25"; missing parameters give "?limit=1".
    const std::string path = std::string(kFBGraphPathMeAppRequests) + "?limit=" + std::to_string(receivedInviteLimit(parameters()));
    runWrappedQuery(path, &QuorExternalSocialServiceDataSource::responseReceivedInvite);
}

long QuorFacebookService::receivedInviteLimit(const json_t* parameters) {
    const json_t* limit = param(parameters, "limit");
    // 1 is the default when limit is missing or of another type; every branch ends clamped to 1
    // through 1000000.
    long value = 1;
    if (json_is_integer(limit)) {
        const json_int_t v = json_integer_value(limit);
        // Integers above the cap become 1000000; zero and negative ones are raised to 1 by the
        // final check.
        value = v > 1000000 ? 1000000 : static_cast<long>(v);
    } else if (json_is_real(limit)) {
        const double d = json_real_value(limit);
        // Example: 2.9 becomes 2, 0.5 becomes 1 and 5e9 becomes 1000000.
        value = d >= 1000000 ? 1000000 : d < 1 ? 1 : static_cast<long>(d);
    } else if (json_is_string(limit)) {
        // Read like strtol: leading spaces, an optional sign, then digits up to the first
        // non-digit. So " 25abc" gives 25, while "-3" and "" both end as 1.
        const std::string text = json_string_value(limit);
        size_t i = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        long n = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            n = std::min<long>(n * 10 + (text[i] - '0'), 1000000);
        value = negative ? -n : n;
    }
    return value < 1 ? 1 : value;
}

bool QuorFacebookService::isSafeUserId(const std::string& userId) {
    if (userId.empty()) return false;
    for (char c : userId) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Refuses characters that would end the path segment or begin a query, fragment or escape,
        // plus space, control bytes and DEL. So "1234" passes and "12/feed" fails.
        if (c == '/' || c == '?' || c == '#' || c == '%' || c == '\\' || u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string QuorFacebookService::queryPath(const std::string& query) {
    if (query.empty() || query.rfind("//", 0) == 0 || query.find("://") != std::string::npos) return "";
    // Example: "me/feed" becomes "/me/feed", and "/me" is kept as it is.
    const std::string path = query[0] == '/' ? query : "/" + query;
    if (path.rfind("//", 0) == 0) return "";
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Backslash, "@", space, control bytes and DEL make the query invalid; the empty string
        // returned is the refusal callers test for.
        if (c == '\\' || c == '@' || u <= 0x20 || u == 0x7f) return "";
    }
    return path;
}

void QuorFacebookService::answerInvalidParameter() {
    if (!completion()) return;
    // Building the header finishes the action, as every answer does; the error is -9 with reason
    // "InvalidParameter".
    JsonRef result = keep(responseParseResult());
    const QuorSocialError e =
        QuorExternalSocialError(kQuorExternalSocialErrorInvalidParameter, QuorExternalSocialServiceErrorInvalidParameter);
    complete(result.get(), &e);
}

void QuorFacebookService::requestUserProfileImage() {
    const json_t* id = param(parameters(), "user_id");
    // A user id that is not a text counts as missing; one that would change the path's shape
    // is refused the same way, and nothing is sent.
    if (!json_is_string(id) || !isSafeUserId(json_string_value(id))) return answerInvalidParameter();
    // Example: user id "1234" requests "/1234?fields=picture".
    std::string path = "/";
    path.append(json_string_value(id)).append("?fields=picture");
    runWrappedQuery(path, &QuorExternalSocialServiceDataSource::responseUserProfileImage);
}

void QuorFacebookService::requestInviteList() {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    host::login_request(kFBGraphPathInviteList, nullptr, "GET", [self](const json_t* answer, const host::SignInError* error) {
        if (!self->completion()) return;
        JsonRef result = keep(self->dataSource()->responseInviteList(answer));
        if (error) {
            // Unlike runWrappedQuery, this passes the client's error on with its own domain and
            // code.
            const QuorSocialError e = passedOn(*error);
            self->completion()(result.get(), &e);
        } else {
            self->completion()(result.get(), nullptr);
        }
    });
}

void QuorFacebookService::requestBusinessModel() {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    host::login_request(kFBGraphPathIdsForBusiness, nullptr, "GET",
                        [self](const json_t* answer, const host::SignInError* error) {
                            if (!self->completion()) return;
                            JsonRef result = keep(self->responseParseResult());
                            // The answer's "data" is shared into the result with an added
                            // reference; when it is absent, the result is only the header.
                            if (const json_t* data = json_object_get(answer, "data"))
                                json_object_set(result.get(), kQuorSocialFieldData, const_cast<json_t*>(data));
                            if (error) {
                                const QuorSocialError e = wrapped(*error, kQuorExternalSocialErrorNotAuthorized);
                                self->completion()(result.get(), &e);
                            } else {
                                self->completion()(result.get(), nullptr);
                            }
                        });
}

void QuorFacebookService::requestQuery() {
    // Each new query may prompt for the publish permission again; the flag then limits it to one
    // prompt per query.
    publishAsked_ = false;
    const json_t* method = param(parameters(), "method");
    const json_t* query = param(parameters(), "query");
    // A method that is not a text counts as missing; the query must be a path of the API.
    if (method && !json_is_string(method)) method = nullptr;
    // The query is checked here, before any permission prompt, so a bad path never triggers a
    // prompt.
    if (!json_is_string(query) || queryPath(json_string_value(query)).empty()) return answerInvalidParameter();
    runQueryStep();
}

void QuorFacebookService::runQueryStep() {
    const json_t* methodValue = param(parameters(), "method");
    // The method text is upper-cased, so "post" and "Post" also need the publish permission; a
    // missing or non-text method means GET.
    const std::string method = json_is_string(methodValue) ? upper(json_string_value(methodValue)) : "GET";
    const host::LoginSession* s = host::login_active_session();
    if (method == "POST") {
        // The permission counts as granted only with an open session, a non-empty token and the
        // publish permission among the session's permissions.
        const bool granted = s && s->open && !s->token.empty() &&
                             std::find(s->permissions.begin(), s->permissions.end(), kFBPermissionPublishActions) !=
                                 s->permissions.end();
        if (!granted) {
            std::shared_ptr<QuorFacebookService> self = std::static_pointer_cast<QuorFacebookService>(shared_from_this());
            // Read before the flag is set. On the first pass it is false and a prompt follows; on
            // the re-run after that prompt it is true, so a still-missing permission ends in a
            // refusal instead of a loop.
            const bool askedBefore = publishAsked_;
            // The refusal builds its header by hand, with the query action's name, and so does not
            // finish the action.
            auto refuse = [self](const QuorSocialError& e) {
                if (!self->completion()) return;
                JsonRef header = keep(json_object());
                json_object_set_new(header.get(), kQuorSocialFieldSocialService, json_string(self->serviceName().c_str()));
                json_object_set_new(header.get(), kQuorSocialFieldType, json_string(kQuorExternalSocialActionQuery));
                self->completion()(header.get(), &e);
            };
            if (askedBefore) {
                // Asked once already and still missing: no second round.
                refuse(QuorSocialError::make(host::kLoginErrorDomain, kQuorExternalSocialErrorAuthenticationFailed,
                                             {{QuorLocalizedDescriptionKey, "the publish permission was not granted"}}));
                return;
            }
            publishAsked_ = true;
            host::login_request_permissions({kFBPermissionPublishActions, kFBPermissionPublishStream}, kFBDefaultAudience,
                                            [self, refuse](const host::SignInError* error) {
                                                if (error) {
                                                    refuse(described(*error, kQuorExternalSocialErrorAuthenticationFailed));
                                                    return;
                                                }
                                                self->runQueryStep();
                                            });
            return;
        }
    }
    // The path is rebuilt from the same query that requestQuery already validated.
    const std::string path = queryPath(json_string_value(param(parameters(), "query")));
    JsonRef requestParams;
    const json_t* params = param(parameters(), "params");
    // Params given as text are parsed as JSON and kept only when they form an object; other or
    // unparsable text sends no params.
    if (json_is_string(params)) {
        json_t* parsed = json_loads(json_string_value(params), JSON_DECODE_ANY, nullptr);
        if (json_is_object(parsed)) requestParams = keep(parsed);
        else json_decref(parsed);
    } else if (json_is_object(params)) {
        // An object is sent as it is, with one more reference held until this method returns.
        requestParams = keep(json_incref(const_cast<json_t*>(params)));
    }
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    host::login_request(path, requestParams.get(), method, [self](const json_t* answer, const host::SignInError* error) {
        if (!self->completion()) return;
        JsonRef result = keep(self->dataSource()->responseQuery(answer));
        if (error) {
            const QuorSocialError e = passedOn(*error);
            self->completion()(result.get(), &e);
        } else {
            self->completion()(result.get(), nullptr);
        }
    });
}

// ---- Dialogs ----

void QuorFacebookService::presentDialog(const std::string& kind, int64_t action) {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    // The dialog takes the adapter's parameters as they stand; requestInviteDialog rewrites them
    // first.
    host::login_present_dialog(kind, parameters(), [self, action](int resultCode, const std::optional<std::string>& url,
                                                                  const host::SignInError* error) {
        if (!self->completion()) return;
        // Building the header finishes the action, so the branches below that call the data source
        // set the action type back first.
        JsonRef header = keep(self->responseParseResult());
        if (error) {
            const QuorSocialError e = described(*error, kQuorExternalSocialErrorNotAuthorized);
            self->completion()(header.get(), &e);
            return;
        }
        const QuorSocialError cancelled =
            QuorSocialError::make(QuorSocialSDKDomain, kQuorExternalSocialErrorUserCancelled,
                                  {{QuorLocalizedDescriptionKey, QuorExternalSocialServiceErrorUserCancelled}});
        // Result code 1 means the user closed the dialog: the header is answered with 2004 in the
        // SDK domain.
        if (resultCode == 1) {
            self->completion()(header.get(), &cancelled);
            return;
        }
        std::optional<QuorSocialUtility::QueryDictionary> query;
        if (url) query = QuorSocialUtility::queryDictionaryFromURL(*url);
        // Feed (7) and app message (8) always answer without error. posted is true only for result
        // code 0 with "post_id" (feed) or "request" (message) in the returned URL's query.
        if (action == 7 || action == 8) {
            const char* entry = action == 7 ? "post_id" : "request";
            const bool posted = resultCode == 0 && query && query->count(entry) > 0;
            // The data source builds its own header: put the action back for it.
            self->setActionType(action);
            JsonRef result = keep(action == 7 ? self->dataSource()->responseAppActivity(posted)
                                              : self->dataSource()->responseAppMessage(posted));
            self->completion()(result.get(), nullptr);
            return;
        }
        // Invites (9 and 11) need a "request" entry in the returned URL; with no URL, or no such
        // entry, the dialog counts as cancelled.
        if (!query || query->count("request") == 0) {
            self->completion()(header.get(), &cancelled);
            return;
        }
        self->setActionType(action);
        // The whole returned URL goes to the data source, which picks the receivers out of its
        // query.
        JsonRef urlValue = keep(json_string(url->c_str()));
        JsonRef result = keep(self->dataSource()->responseSendInvite(urlValue.get()));
        self->completion()(result.get(), nullptr);
    });
}

void QuorFacebookService::requestShareAppActivity() { presentDialog("feed", 7); }

void QuorFacebookService::requestAppMessage() { presentDialog("apprequests", 8); }

void QuorFacebookService::requestSendInvite() { presentDialog("apprequests", 9); }

void QuorFacebookService::requestInviteDialog() {
    // Works on a copy, so the caller's dictionary is untouched; non-object parameters start from
    // an empty object.
    JsonRef rewritten = keep(json_is_object(parameters()) ? json_deep_copy(parameters()) : json_object());
    // An existing "filters" entry is kept; otherwise the dialog is limited to "app_non_users".
    if (!json_object_get(rewritten.get(), "filters"))
        json_object_set_new(rewritten.get(), "filters", json_string("app_non_users"));
    // Any preset recipients are removed before the dialog opens.
    json_object_del(rewritten.get(), "to");
    // The rewrite replaces the adapter's parameters, so presentDialog and any later read see the
    // rewritten dictionary.
    setParameters(rewritten.get());
    presentDialog("apprequests", 11);
}

// ---- Data-source answers ----

json_t* QuorFacebookService::responseUserMe(const json_t* answer) {
    // Every data-source answer starts from the header, so it finishes the action and names the
    // action type that was set when it was called.
    json_t* result = responseParseResult();
    const host::LoginSession* s = host::login_active_session();
    // The token is added only when a session with a non-empty token exists.
    if (s && !s->token.empty()) json_object_set_new(result, kQuorSocialFieldToken, json_string(s->token.c_str()));
    setNormalised(result, kQuorSocialFieldUid, json_object_get(answer, "id"));
    setNormalised(result, kQuorSocialFieldEmail, json_object_get(answer, "email"));
    setNormalised(result, kQuorSocialFieldBirthday, json_object_get(answer, "birthday"));
    setNormalised(result, kQuorSocialFieldGender, json_object_get(answer, "gender"));
    const json_t* locale = json_object_get(answer, "locale");
    json_t* country = json_null();
    json_t* language = json_null();
    // Example: "en_US" gives language "en" and country "US". "en" and "zh_Hant_TW" do not have
    // exactly one underscore, so both stay null.
    if (json_is_string(locale)) {
        const std::string text = json_string_value(locale);
        const size_t bar = text.find('_');
        if (bar != std::string::npos && text.find('_', bar + 1) == std::string::npos) {
            json_decref(country);
            json_decref(language);
            language = json_string(text.substr(0, bar).c_str());
            country = json_string(text.substr(bar + 1).c_str());
        }
    }
    json_object_set_new(result, kQuorSocialFieldCountry, country);
    json_object_set_new(result, kQuorSocialFieldLanguage, language);
    setNormalised(result, kQuorSocialFieldScreenName, json_object_get(answer, "name"));
    setNormalised(result, kQuorSocialFieldUsername, json_object_get(answer, "username"));
    // A second email is never filled here and is always null.
    json_object_set_new(result, kQuorSocialFieldSecondEmail, json_null());
    setNormalised(result, kQuorSocialFieldBio, json_object_get(answer, "bio"));
    setNormalised(result, kQuorSocialFieldPicture, json_object_get(answer, "picture"));
    return result;
}

json_t* QuorFacebookService::responseFriends(const json_t* answer) {
    json_t* result = responseParseResult();
    json_t* friends = json_array();
    const json_t* data = json_object_get(answer, "data");
    size_t i;
    const json_t* entry;
    // Only each friend's id is kept and entries without one are skipped; a missing or non-array
    // "data" gives an empty list.
    json_array_foreach(data, i, entry) {
        if (const json_t* id = json_object_get(entry, "id")) json_array_append(friends, const_cast<json_t*>(id));
    }
    json_object_set_new(result, kQuorSocialFieldFriends, friends);
    return result;
}

json_t* QuorFacebookService::responseInviteList(const json_t* answer) {
    json_t* result = responseParseResult();
    json_t* users = json_array();
    const json_t* data = json_object_get(answer, "data");
    size_t i;
    const json_t* entry;
    json_array_foreach(data, i, entry) {
        json_t* user = json_object();
        // The same id fills both "id" and "uid", the picture comes from picture.data.url, and
        // country is always null.
        setNormalised(user, kQuorSocialFieldId, json_object_get(entry, "id"));
        setNormalised(user, kQuorSocialFieldUid, json_object_get(entry, "id"));
        setNormalised(user, kQuorSocialFieldName, json_object_get(entry, "name"));
        setNormalised(user, kQuorSocialFieldPicture,
                      json_object_get(json_object_get(json_object_get(entry, "picture"), "data"), "url"));
        json_object_set_new(user, kQuorSocialFieldCountry, json_null());
        json_array_append_new(users, user);
    }
    json_object_set_new(result, kQuorSocialFieldUsers, users);
    return result;
}

json_t* QuorFacebookService::responseAppActivity(bool posted) {
    json_t* result = responseParseResult();
    // Example: posted true gives "result": true under the header.
    json_object_set_new(result, kQuorSocialFieldResult, json_boolean(posted));
    return result;
}

// An app message answers exactly like an app activity.
json_t* QuorFacebookService::responseAppMessage(bool posted) { return responseAppActivity(posted); }

json_t* QuorFacebookService::responseSendInvite(const json_t* answer) {
    json_t* result = responseParseResult();
    json_t* receivers = json_array();
    if (json_is_string(answer)) {
        // Every query key that starts with "to", such as "to[0]" and "to[1]", adds its value as a
        // receiver; a non-text answer or an unparsable URL gives an empty list.
        if (std::optional<QuorSocialUtility::QueryDictionary> q = QuorSocialUtility::queryDictionaryFromURL(json_string_value(answer)))
            for (const auto& [key, value] : *q)
                if (key.rfind("to", 0) == 0) json_array_append_new(receivers, json_string(value.c_str()));
    }
    json_object_set_new(result, kQuorSocialFieldReceivers, receivers);
    return result;
}

json_t* QuorFacebookService::responseInviteDialog(const json_t* answer) { return responseSendInvite(answer); }

json_t* QuorFacebookService::responseReceivedInvite(const json_t* answer) {
    json_t* result = responseParseResult();
    // The answer's "data" is shared into the result under the same key; without it the result is
    // only the header.
    if (const json_t* data = json_object_get(answer, "data"))
        json_object_set(result, kQuorSocialFieldData, const_cast<json_t*>(data));
    return result;
}

json_t* QuorFacebookService::responseUserProfileImage(const json_t* answer) {
    json_t* result = responseParseResult();
    // Copies "id" to "user_id" and picture.data.url to "url", each only when present.
    if (const json_t* id = json_object_get(answer, "id")) json_object_set(result, "user_id", const_cast<json_t*>(id));
    if (const json_t* url = json_object_get(json_object_get(json_object_get(answer, "picture"), "data"), "url"))
        json_object_set(result, "url", const_cast<json_t*>(url));
    return result;
}

json_t* QuorFacebookService::responseQuery(const json_t* answer) {
    json_t* result = responseParseResult();
    // The query's parameters are merged into the header, so "method", "query" and the rest come
    // back with the answer, and any "service" or "type" key among them replaces the header's.
    if (json_is_object(parameters())) json_object_update(result, const_cast<json_t*>(parameters()));
    // A non-object answer, such as an array, is left out of the result.
    if (json_is_object(answer)) json_object_set(result, kQuorSocialFieldResult, const_cast<json_t*>(answer));
    return result;
}
