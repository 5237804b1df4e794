// The first social service's client: one process-wide session (token, permissions, application
// id, expiry) signed in through the shared sign-in core either the standard way (the page's
// address goes to the system browser and the answer comes back through the application's
// open-URL hook) or in an embedded web view; a token cache that keeps the session across starts;
// queries to the service's API; its feed and requests dialogs as web views. With no server
// configured every sign-in fails at once and nothing leaves the machine.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_signin.h"

namespace host {

struct LoginSession {
    bool open = false;
    std::string token;
    std::vector<std::string> permissions;
    std::string app_id;
    int64_t expires = 0;  // seconds since 1970; 0: no end
};

// Where the session is kept between starts (the client's token cache).
class LoginTokenCache {
public:
    virtual ~LoginTokenCache() = default;
    virtual std::optional<LoginSession> load() = 0;
    virtual void save(const LoginSession& session) = 0;
    virtual void clear() = 0;
};

// The error domain of this client's errors.
inline constexpr const char* kLoginErrorDomain = "com.velmar.login";

// Configures the client: the application id (the client id on the server), the host[:port] of
// the server ("" for none) and the token cache (null for none).
void login_configure(const std::string& app_id, const std::string& server_host,
                     std::shared_ptr<LoginTokenCache> cache);
// The redirect address of the application's scheme.
std::string login_redirect_uri();

// The active session, or null.
const LoginSession* login_active_session();
// Opens the active session from the token cache without any screen: true when a valid cached
// token opened it.
bool login_open_silently();

using LoginCompletion = std::function<void(const SignInError* error)>;
// The standard way: the authorisation page goes to the system browser; the completion follows
// the redirect through login_handle_open_url, or a cancellation when the application becomes
// active first.
void login_open_with_read_permissions(const std::vector<std::string>& permissions, LoginCompletion completion);
// A new session with those permissions made active and opened in an embedded web view shown
// over the top-most controller.
void login_open_in_web_view(const std::vector<std::string>& permissions, const std::string& audience,
                            LoginCompletion completion);
// Closes the active session, forgets it and clears the token cache.
void login_close_and_clear();
// The system account's credentials (none here: nothing to renew).
void login_renew_credentials();
// True when the address is this client's redirect address (a waiting sign-in then goes on).
bool login_handle_open_url(const std::string& url, const std::string& source_application);
// The application became active: a standard sign-in still waiting for its answer is cancelled.
void login_did_become_active();
// Whether a sign-in waits for its answer (tests and the run script).
bool login_waiting();

// ---- Queries and dialogs ----
// (result or null, error or null).
using LoginReply = std::function<void(const json_t* result, const SignInError* error)>;
// The signed-in user's own object.
void login_request_me(LoginReply reply);
// A query: the path joined to the API's address, the parameters (a JSON object, or null) as
// the query of a GET or the form of another method, the token in the Authorization header.
void login_request(const std::string& path, const json_t* params, const std::string& method, LoginReply reply);
// Asks for more permissions for the active session; the completion with an error or none.
void login_request_permissions(const std::vector<std::string>& permissions, const std::string& audience,
                               LoginCompletion completion);
// A dialog ("feed" or "apprequests") in a web view over the top-most controller: result 0 when it
// ended on the redirect address (its address given), 1 when it was closed or failed to load.
using LoginDialogCompletion =
    std::function<void(int result, const std::optional<std::string>& url, const SignInError* error)>;
void login_present_dialog(const std::string& kind, const json_t* params, LoginDialogCompletion completion);
// The dialog shown (tests): closing it ends it with result 1.
void login_close_dialog();

// Everything back to the start: no session, no configuration, no waiting sign-in (tests).
void login_reset();

}  // namespace host
