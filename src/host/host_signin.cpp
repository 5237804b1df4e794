/*
 * Builds an OAuth authorisation address with a random state and a PKCE S256 challenge, reads the
 * redirect address back into a code or an error, and trades the code for a token over HTTPS. A
 * sign-in runs in this order: signin_begin makes the attempt, SignInScreen shows its url and hands
 * each navigation to on_navigate, signin_read_redirect parses the redirect with the state it
 * found, and signin_exchange posts the attempt's verifier. The reply is parsed by
 * signin_read_token, and signin_bearer turns the token into a header.
 */
#include "host/host_signin.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>

#include "host/host_http.h"

namespace host {
namespace {

// URL-safe base64 without '=' padding, so the text can go into a query or form value without
// escaping.
std::string base64url(const unsigned char* data, size_t size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Each full group of 3 bytes becomes 4 characters of 6 bits each, taken from the top of a
    // 24-bit value.
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // A leftover byte gives 2 characters and two leftover bytes give 3. For example, 16 bytes are
    // 5 groups plus 1, so 22 characters, and a 32-byte SHA-256 digest is 10 groups plus 2, so 43
    // characters.
    if (size - i == 1) {
        const uint32_t v = uint32_t{data[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (size - i == 2) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

// Random bytes from OpenSSL's generator, as base64url text. It returns "" when RAND_bytes reports
// failure.
std::string random_text(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        // Without the generator no attempt is safe to make: an empty state never matches.
        return "";
    }
    return base64url(buffer.data(), buffer.size());
}

// Value of one hex digit in either case, or -1 so callers can reject a bad escape.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

using JsonRef = std::unique_ptr<json_t, void (*)(json_t*)>;
// Owns a jansson reference and drops it with json_decref when the holder goes out of scope, so the
// parsed tree is released on every return path.
JsonRef keep(json_t* v) {
    return JsonRef(v, [](json_t* p) { json_decref(p); });
}

// Splits at each blank or comma and drops empty names. For example, "read, write" gives "read" and
// "write", because the empty piece between ',' and ' ' is skipped.
void add_scope_names(const std::string& text, std::vector<std::string>* out) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(" ,", start);
        const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty()) out->push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A short, printable description of a server's error text (never a whole body).
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Stops at 80 characters and shows control and non-ASCII bytes as '?', so a long or binary
        // error value cannot flood a message.
        if (out.size() >= 80) break;
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    return out;
}

}  // namespace

// The web view is shared and is also held as a subview, so it can outlive this screen; clearing
// the delegate stops it calling back into a destroyed object.
SignInScreen::~SignInScreen() {
    if (web_) web_->delegate = nullptr;
}

void SignInScreen::load_view() {
    ViewController::load_view();
    web_ = std::make_shared<WebView>(view()->frame);
    web_->delegate = this;
    view()->add_subview(web_);
}

// web_ is set only in load_view and is dereferenced here, so it must exist by this point; the
// result of view() is not used.
WebView& SignInScreen::web() {
    view();
    return *web_;
}

// With no on_navigate handler, every load is allowed.
bool SignInScreen::webViewShouldStartLoadWithRequest(WebView*, const std::string& url, int) {
    return on_navigate ? on_navigate(url) : true;
}

// Cancelled loads are ignored, because a load that on_navigate refused or that was replaced ends
// as cancelled rather than as a failure.
void SignInScreen::webViewDidFailLoadWithError(WebView*, int error) {
    if (error != kWebErrorCancelled && on_fail) on_fail();
}

std::string signin_server(const std::string& host_port) {
    if (host_port.empty()) return "";
    return "https://" + host_port;
}

std::string signin_encode(const std::string& text) { return url_encode(text); }

// For example, "a%41b+c" decodes to "aAb c". A '%' that is not followed by two hex digits is
// copied unchanged.
std::string signin_decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Empty pieces such as the one in "a&&b" are skipped, and a piece with no '=' maps to "". For
// example, "a=1&b&a=2" gives a="2" and b="".
std::map<std::string, std::string> signin_split_query(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start <= query.size()) {
        const size_t end = query.find('&', start);
        const std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            if (eq == std::string::npos) out[signin_decode(piece)] = "";
            else out[signin_decode(piece.substr(0, eq))] = signin_decode(piece.substr(eq + 1));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The state is 16 random bytes, or 22 characters, and the verifier is 32 bytes, or 43 characters.
// The challenge is the base64url SHA-256 of the verifier's text, and the verifier itself is sent
// only later, in signin_exchange.
SignInAttempt signin_begin(const SignInConfig& config) {
    SignInAttempt a;
    a.state = random_text(16);
    a.verifier = random_text(32);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(a.verifier.data()), a.verifier.size(), digest);
    const std::string challenge = base64url(digest, sizeof digest);
    std::string scopes;
    // Scopes are joined with single blanks, and the blanks are percent-coded with the rest of the
    // value below.
    for (const std::string& s : config.scopes) scopes += (scopes.empty() ? "" : " ") + s;
    a.url = config.server + "/oauth/authorize?response_type=code&client_id=" + signin_encode(config.client_id) +
            "&redirect_uri=" + signin_encode(config.redirect_uri) + "&scope=" + signin_encode(scopes) +
            "&state=" + signin_encode(a.state) + "&code_challenge=" + challenge + "&code_challenge_method=S256";
    return a;
}

std::optional<SignInRedirect> signin_read_redirect(const std::string& redirect_uri, const std::string& url) {
    if (redirect_uri.empty() || url.compare(0, redirect_uri.size(), redirect_uri) != 0) return std::nullopt;
    const std::string rest = url.substr(redirect_uri.size());
    if (!rest.empty() && rest[0] != '?' && rest[0] != '#') return std::nullopt;
    // The query and the fragment both carry entries; the fragment's replace the query's.
    std::map<std::string, std::string> entries;
    if (!rest.empty()) {
        const size_t hash = rest.find('#');
        // The query runs from after '?' up to '#'. When rest starts with '#', the query is empty
        // and only the fragment is read.
        const std::string query = rest[0] == '?' ? rest.substr(1, hash == std::string::npos ? std::string::npos : hash - 1)
                                                 : std::string();
        entries = signin_split_query(query);
        if (hash != std::string::npos)
            for (const auto& [k, v] : signin_split_query(rest.substr(hash + 1))) entries[k] = v;
    }
    SignInRedirect r;
    r.state = entries.count("state") ? entries["state"] : "";
    // An error entry wins over any code in the same address.
    if (entries.count("error")) {
        r.error = printable(entries["error"]);
        r.kind = (entries["error"] == "access_denied" || entries["error_reason"] == "user_denied")
                     ? SignInRedirect::kCancelled
                     : SignInRedirect::kFailed;
        return r;
    }
    // A present but empty code counts as failure, as does an address with neither an error nor a
    // code.
    if (entries.count("code") && !entries["code"].empty()) {
        r.kind = SignInRedirect::kCode;
        r.code = entries["code"];
        return r;
    }
    r.kind = SignInRedirect::kFailed;
    return r;
}

bool signin_read_token(const std::string& body, SignInToken* out) {
    // json_loadb returns null on a parse error; json_is_object then rejects it, and keep still
    // releases a non-null result.
    JsonRef root = keep(json_loadb(body.data(), body.size(), 0, nullptr));
    if (!json_is_object(root.get())) return false;
    const json_t* token = json_object_get(root.get(), "access_token");
    if (!json_is_string(token) || json_string_length(token) == 0) return false;
    SignInToken t;
    t.access_token.assign(json_string_value(token), json_string_length(token));
    const json_t* expires = json_object_get(root.get(), "expires_in");
    // 10 × 366 × 24 × 3600 = 316,224,000 seconds. A value outside 0 to that bound leaves
    // expires_in at 0, meaning no end given.
    constexpr json_int_t kTenYears = 10LL * 366 * 24 * 3600;
    if (json_is_integer(expires) && json_integer_value(expires) >= 0 && json_integer_value(expires) <= kTenYears)
        t.expires_in = json_integer_value(expires);
    const json_t* scope = json_object_get(root.get(), "scope");
    if (json_is_string(scope)) {
        add_scope_names(std::string(json_string_value(scope), json_string_length(scope)), &t.scopes);
    } else if (json_is_array(scope)) {
        size_t i;
        const json_t* item;
        json_array_foreach(scope, i, item) {
            if (json_is_string(item) && json_string_length(item) > 0)
                t.scopes.emplace_back(json_string_value(item), json_string_length(item));
        }
    }
    *out = std::move(t);
    return true;
}

SignInError signin_error(const SignInConfig& config, const std::string& reason, const std::string& description) {
    SignInError e;
    e.domain = config.error_domain;
    // Any reason other than the two named here, the state mismatch included, maps to code 2.
    e.code = reason == kSignInReasonUserCancelled ? 1 : reason == kSignInReasonNotConfigured ? 3 : 2;
    e.failure_reason = reason;
    e.description = description;
    return e;
}

void signin_exchange(const SignInConfig& config, const SignInAttempt& attempt, const std::string& code,
                     std::function<void(const SignInToken* token, const SignInError* error)> completion) {
    HttpRequest request;
    request.method = "POST";
    request.url = config.server + "/oauth/token";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = "grant_type=authorization_code&code=" + signin_encode(code) +
                   "&redirect_uri=" + signin_encode(config.redirect_uri) + "&client_id=" +
                   signin_encode(config.client_id) + "&code_verifier=" + signin_encode(attempt.verifier);
    request.use_cookies = false;
    request.timeout = 30;
    request.max_body = 64 * 1024;
    // The config is copied into the completion, because the reference passed in may not outlive
    // the request.
    const SignInConfig c = config;
    http_start(std::move(request), [c, completion](const HttpResponse& response) {
        SignInToken token;
        // Success requires no transport error, status 200 and a body that signin_read_token
        // accepts. A 200 reply with a body it rejects is reported as "the token request answered
        // 200".
        if (response.error == HTTP_OK && response.status == 200 && signin_read_token(response.body, &token)) {
            if (completion) completion(&token, nullptr);
            return;
        }
        // The description names the transport error or the status, and never the body, so no token
        // or code reaches the error.
        const std::string why = response.error != HTTP_OK ? response.description
                                                           : "the token request answered " + std::to_string(response.status);
        const SignInError e = signin_error(c, kSignInReasonFailed, why);
        if (completion) completion(nullptr, &e);
    });
}

std::pair<std::string, std::string> signin_bearer(const std::string& token) {
    return {"Authorization", "Bearer " + token};
}

}  // namespace host
