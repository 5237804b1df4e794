// The core that both sign-in clients share: an authorisation page on a configured HTTPS server
// (client id, scopes, a redirect address in the application's scheme, a state and a PKCE
// challenge), the redirect read back, the code exchanged for a token, and the token sent in an
// Authorization header (never in an address). Nothing here logs a token or a code.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_view_controller.h"
#include "host/host_webview.h"

namespace host {

// The sign-in screen: a controller showing one web view over the game. Every navigation of the
// web view goes to on_navigate, which answers whether the view may load it; a failed load (not a
// cancelled one) to on_fail.
class SignInScreen : public ViewController, public WebViewDelegate {
public:
    std::function<bool(const std::string& url)> on_navigate;
    std::function<void()> on_fail;

    ~SignInScreen() override;
    void load_view() override;
    WebView& web();
    bool webViewShouldStartLoadWithRequest(WebView*, const std::string& url, int) override;
    void webViewDidFailLoadWithError(WebView*, int error) override;

private:
    std::shared_ptr<WebView> web_;
};

// An error of a sign-in client: its domain, a code, the failure reason (the platform's failure
// reason entry; empty when the error names none) and a description. Never holds a token.
struct SignInError {
    std::string domain;
    long code = 0;
    std::string failure_reason;
    std::string description;
};

// The failure reasons a client names.
inline constexpr const char* kSignInReasonUserCancelled = "login_user_cancelled";
inline constexpr const char* kSignInReasonFailed = "login_failed";
inline constexpr const char* kSignInReasonNotConfigured = "login_not_configured";
inline constexpr const char* kSignInReasonStateMismatch = "login_state_mismatch";

// One server and the application's identity on it.
struct SignInConfig {
    std::string server;     // "https://host[:port]" with no path; "" when none is configured
    std::string client_id;
    std::vector<std::string> scopes;
    std::string redirect_uri;  // "scheme://host/path" in the application's scheme
    std::string error_domain;  // the domain of the client's errors
};

// "https://" and the host[:port] setting, or "" when the setting is empty.
std::string signin_server(const std::string& host_port);

// One sign-in under way: its state and PKCE verifier, and the authorisation page's address.
struct SignInAttempt {
    std::string state;
    std::string verifier;
    std::string url;
};
// A fresh attempt: random state and verifier, challenge method S256.
SignInAttempt signin_begin(const SignInConfig& config);

// What a redirect address says.
struct SignInRedirect {
    enum Kind { kCode, kCancelled, kFailed } kind = kFailed;
    std::string code;
    std::string state;
    std::string error;  // the server's error text, when it gave one
};
// The redirect address read back: nothing when the address is not the redirect address (any
// query or fragment after it is read; its values percent-decoded). An address with an "error"
// entry is a failure, a cancellation when "error" is "access_denied" or "error_reason" is
// "user_denied"; without error and without a non-empty "code" it is a failure.
std::optional<SignInRedirect> signin_read_redirect(const std::string& redirect_uri, const std::string& url);

// A token reply: the token, its life in seconds (0: no end given) and the scopes granted.
struct SignInToken {
    std::string access_token;
    int64_t expires_in = 0;
    std::vector<std::string> scopes;
};
// A token endpoint's answer: a JSON object with a non-empty "access_token" text; "expires_in" a
// whole number of seconds from 0 to ten years (anything else counts as none); "scope" a text of
// names split at blanks or commas, or an array of texts. False for anything else.
bool signin_read_token(const std::string& body, SignInToken* out);

// Exchanges the code for a token at server + "/oauth/token" (form POST with the verifier); the
// completion runs on the main run loop with the token or an error (never both).
void signin_exchange(const SignInConfig& config, const SignInAttempt& attempt, const std::string& code,
                     std::function<void(const SignInToken* token, const SignInError* error)> completion);

// The error of a redirect or exchange that failed, in the client's domain. Codes: 1 cancelled
// by the user, 2 failed, 3 not configured.
SignInError signin_error(const SignInConfig& config, const std::string& reason, const std::string& description);

// The Authorization header of a token.
std::pair<std::string, std::string> signin_bearer(const std::string& token);

// Percent coding of query values (url_encode of host_http.h).
std::string signin_encode(const std::string& text);
// "%XX" decoded and "+" as a space; bad escapes stand as they are.
std::string signin_decode(const std::string& text);
// The entries of "a=b&c=d" decoded (later keys replace earlier ones).
std::map<std::string, std::string> signin_split_query(const std::string& query);

}  // namespace host
