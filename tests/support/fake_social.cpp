/*
 * Stands in for a social sign-in service in tests: a FakeHttpServer calls answer() for each
 * request, which records it and replies from the state the test sets through the setters and on().
 * Authorisation hands out codes C1, C2, ... through redirect_with_code and keeps each code's PKCE
 * challenge in challenges_ until the token endpoint checks the verifier against it. In the waiting
 * mode the redirect is held back until the approve link is followed. One mutex guards all of this
 * state, because answer() runs on the server's threads while the test thread sets and reads it.
 */
#include "support/fake_social.h"

#include <openssl/sha.h>

#include "host/host_settings.h"
#include "host/host_signin.h"

namespace testsupport {
namespace {

// Encodes base64url without padding: each 6 bits become a character, and a final partial group is
// filled with zero bits on the right. A 32-byte SHA-256 digest is 256 bits, so 42 full characters
// plus 4 bits left over gives 43 characters.
std::string base64url(const unsigned char* data, size_t size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < size; ++i) {
        // bits keeps shifting left and may wrap, but only its low count bits (at most 13) are ever
        // read, so the wrap does no harm.
        bits = (bits << 8) | data[i];
        count += 8;
        while (count >= 6) {
            out += kAlphabet[(bits >> (count - 6)) & 63];
            count -= 6;
        }
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    return out;
}

// The part after the first '?', or "" when the target has none.
std::string query_of(const std::string& target) {
    const size_t q = target.find('?');
    return q == std::string::npos ? "" : target.substr(q + 1);
}

HttpReply json(int status, const std::string& body) {
    HttpReply r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = body;
    return r;
}

HttpReply found(const std::string& location) {
    HttpReply r;
    r.status = 302;
    r.headers.emplace_back("Location", location);
    return r;
}

// The sign-in page in the service's own look: its band, the question and the approve button.
constexpr const char* kApprovePage =
    "<html><body style=\"background:#eef1f7;color:#1c2230\">"
    "<h1 style=\"background:#3b5b98;color:#ffffff;text-align:center\">Log in</h1>"
    "<p>Velmar would like to use your public profile and friend list.</p>"
    "<a style=\"background:#4267b2;color:#ffffff\" href=\"/oauth/approve\">Approve</a></body></html>";

HttpReply page(const std::string& html) {
    HttpReply r;
    r.headers.emplace_back("Content-Type", "text/html");
    r.body = html;
    return r;
}

}  // namespace

// Writes the CA certificate to ca.pem before the server is made, so ca_file() names a complete
// file by the time requests can come in.
FakeSocialServer::FakeSocialServer() : own_ca_(std::make_unique<TestCa>("Velmar Social Test CA")) {
    dir_.write("ca.pem", own_ca_->certificate_pem());
    server_ = std::make_unique<FakeHttpServer>([this](const HttpExchange& request) { return answer(request); },
                                               own_ca_->issue_server());
}

// Uses the caller's CA only to write its certificate and issue the server certificate; own_ca_
// stays null.
FakeSocialServer::FakeSocialServer(const TestCa& ca) {
    dir_.write("ca.pem", ca.certificate_pem());
    server_ = std::make_unique<FakeHttpServer>([this](const HttpExchange& request) { return answer(request); },
                                               ca.issue_server());
}

void FakeSocialServer::route(int service) const {
    // Service 2 sets the second host setting; any other number sets the first.
    host::settings_set(service == 2 ? host::kSettingSocial2Host : host::kSettingSocial1Host, host_port());
    host::settings_set(host::kSettingCaFile, ca_file());
}

void FakeSocialServer::set_authorize(Authorize mode) {
    // Every setter locks because answer() reads these fields from the server's threads.
    std::lock_guard<std::mutex> lock(mutex_);
    authorize_ = mode;
}

void FakeSocialServer::set_token(const std::string& token, long expires_in, const std::string& scope) {
    std::lock_guard<std::mutex> lock(mutex_);
    token_ = token;
    expires_in_ = expires_in;
    scope_ = scope;
}

void FakeSocialServer::set_user(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    user_ = body;
}

void FakeSocialServer::set_granted(const std::string& json_array) {
    std::lock_guard<std::mutex> lock(mutex_);
    granted_ = json_array;
}

void FakeSocialServer::on(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_[path] = {status, body};
}

void FakeSocialServer::set_dialog(Dialog mode, const std::string& result_query) {
    std::lock_guard<std::mutex> lock(mutex_);
    dialog_ = mode;
    dialog_query_ = result_query;
}

std::string FakeSocialServer::approve_link() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Non-empty only while a kWait authorisation is held back; /oauth/approve clears it again.
    return waiting_redirect_.empty() ? "" : server_->url("/oauth/approve");
}

std::vector<HttpExchange> FakeSocialServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Filters a locked copy, so the lock is not held while paths are compared.
std::vector<HttpExchange> FakeSocialServer::requests(const std::string& path) const {
    std::vector<HttpExchange> out;
    for (const HttpExchange& e : requests())
        if (e.path() == path) out.push_back(e);
    return out;
}

bool FakeSocialServer::seen(const std::string& text) const {
    for (const HttpExchange& e : requests()) {
        if (e.target.find(text) != std::string::npos || e.body.find(text) != std::string::npos) return true;
        // Only header values are searched, not header names.
        for (const auto& [name, value] : e.headers)
            if (value.find(text) != std::string::npos) return true;
    }
    return false;
}

// Called from answer() with mutex_ held. Each code maps to its challenge so the token endpoint can
// check it; the state is encoded before it is appended.
HttpReply FakeSocialServer::redirect_with_code(const std::string& redirect, const std::string& state,
                                               const std::string& challenge) {
    std::string code = "C";
    code += std::to_string(++codes_);
    challenges_[code] = challenge;
    return found(redirect + "?code=" + code + "&state=" + host::signin_encode(state));
}

HttpReply FakeSocialServer::answer(const HttpExchange& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each request is recorded first, including those rejected below.
    requests_.push_back(request);
    const std::string path = request.path();
    const std::map<std::string, std::string> query = host::signin_split_query(query_of(request.target));
    auto value = [](const std::map<std::string, std::string>& m, const char* key) {
        auto it = m.find(key);
        return it == m.end() ? std::string() : it->second;
    };
    // Built from the current token, so set_token also changes which Authorization header the
    // protected paths accept.
    const std::string bearer = "Bearer " + token_;

    if (path == "/oauth/authorize") {
        const std::string redirect = value(query, "redirect_uri");
        const std::string state = value(query, "state");
        // Only S256 PKCE is accepted; a missing redirect_uri or any other method gets 400 before
        // the mode is looked at.
        if (redirect.empty() || value(query, "code_challenge_method") != "S256") return json(400, "{\"error\":\"invalid_request\"}");
        switch (authorize_) {
        case Authorize::kApprove: return redirect_with_code(redirect, state, value(query, "code_challenge"));
        case Authorize::kCancel:
            return found(redirect + "?error=access_denied&error_reason=user_denied&state=" + host::signin_encode(state));
        case Authorize::kFail: return found(redirect + "?error=server_error&state=" + host::signin_encode(state));
        // Keeps this request's redirect, state and challenge and shows the approve page; a later
        // kWait request overwrites them.
        case Authorize::kWait:
            waiting_redirect_ = redirect;
            waiting_state_ = state;
            waiting_challenge_ = value(query, "code_challenge");
            return page(kApprovePage);
        }
    }
    if (path == "/oauth/approve") {
        // 404 when nothing is held back; clearing the redirect after use makes the link work once
        // per waiting request.
        if (waiting_redirect_.empty()) return json(404, "{}");
        HttpReply r = redirect_with_code(waiting_redirect_, waiting_state_, waiting_challenge_);
        waiting_redirect_.clear();
        return r;
    }
    if (path == "/oauth/token") {
        const std::map<std::string, std::string> form = host::signin_split_query(request.body);
        const std::string code = value(form, "code");
        auto it = challenges_.find(code);
        // The code comes from the form-encoded body; a non-POST request or an unknown or already
        // used code gets invalid_grant.
        if (request.method != "POST" || it == challenges_.end()) return json(400, "{\"error\":\"invalid_grant\"}");
        const std::string verifier = value(form, "code_verifier");
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
        const bool pkce = base64url(digest, sizeof digest) == it->second;
        // Erased before the result is known, so a wrong verifier uses the code up too.
        challenges_.erase(it);
        if (!pkce) return json(400, "{\"error\":\"invalid_grant\"}");
        return json(200, "{\"access_token\":\"" + token_ + "\",\"token_type\":\"bearer\",\"expires_in\":" +
                             std::to_string(expires_in_) + ",\"scope\":\"" + scope_ + "\"}");
    }
    // Dialogs are answered before the token check, so they need no Authorization header.
    if (path == "/dialog/feed" || path == "/dialog/apprequests") {
        if (dialog_ == Dialog::kStay) return page("<html><body>dialog</body></html>");
        const std::string redirect = value(query, "redirect_uri");
        // With no result query set, the redirect goes to redirect_uri unchanged.
        return found(redirect + (dialog_query_.empty() ? "" : "?" + dialog_query_));
    }
    // Every path below needs exactly "Bearer " plus the current token.
    if (request.header("Authorization") != bearer)
        return json(401, "{\"error\":{\"message\":\"Invalid OAuth access token.\",\"code\":190}}");
    if (path == "/me" || path == "/userinfo") return json(200, user_);
    // A GET of /me/permissions falls through to the paths_ table or the default.
    if (path == "/me/permissions" && request.method == "POST") return json(200, "{\"permissions\":" + granted_ + "}");
    auto known = paths_.find(path);
    if (known != paths_.end()) return json(known->second.first, known->second.second);
    return json(200, "{\"data\":[]}");
}

}  // namespace testsupport
