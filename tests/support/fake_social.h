// A fake social server for the sign-in clients' tests, on HTTPS with a test CA of its own (or
// plain HTTP) at 127.0.0.1, port 0. Its authorisation page approves at once, waits for its
// approve link, cancels or fails; it checks the PKCE verifier when it trades a code for a token;
// it answers the user, permission and query paths from what the test sets, shows both dialogs
// and records every request.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <memory>

#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace testsupport {

class FakeSocialServer {
public:
    enum class Authorize { kApprove, kWait, kCancel, kFail };
    enum class Dialog { kComplete, kStay };

    // HTTPS with a CA of its own, or with the given CA (so two servers share one CA file).
    FakeSocialServer();
    explicit FakeSocialServer(const TestCa& ca);

    // Points the client settings at this server (its host, the CA file) for service 1 or 2.
    void route(int service) const;
    std::string host_port() const { return "127.0.0.1:" + std::to_string(server_->port()); }
    std::string url(const std::string& path) const { return server_->url(path); }
    std::string ca_file() const { return dir_.file("ca.pem"); }

    void set_authorize(Authorize mode);
    // The token the token endpoint hands out, its life in seconds and the scopes it names.
    void set_token(const std::string& token, long expires_in = 3600, const std::string& scope = "public_profile email user_friends");
    // The body of "/me" (service 1) and "/userinfo" (service 2) for a request with the token.
    void set_user(const std::string& json);
    // The permissions a request for more permissions answers with.
    void set_granted(const std::string& json_array);
    // The answer of any other path (without its query): status and body.
    void on(const std::string& path, int status, const std::string& body);
    // How the dialogs end, and the query of their result address when they complete.
    void set_dialog(Dialog mode, const std::string& result_query = "");

    // The approve link of the waiting authorisation page (empty before one was asked for).
    std::string approve_link() const;
    std::vector<HttpExchange> requests() const;
    std::vector<HttpExchange> requests(const std::string& path) const;
    // Whether any request carried the text (a token, say) anywhere: target, headers or body.
    bool seen(const std::string& text) const;

private:
    HttpReply answer(const HttpExchange& request);
    HttpReply redirect_with_code(const std::string& redirect, const std::string& state, const std::string& challenge);

    mutable std::mutex mutex_;
    Authorize authorize_ = Authorize::kApprove;
    Dialog dialog_ = Dialog::kComplete;
    std::string dialog_query_;
    std::string token_ = "T-social-1";
    long expires_in_ = 3600;
    std::string scope_ = "public_profile email user_friends";
    std::string user_ = "{\"id\":\"42\",\"name\":\"Ana\",\"email\":\"ana@example.com\"}";
    std::string granted_ = "[\"public_profile\"]";
    std::map<std::string, std::pair<int, std::string>> paths_;
    std::map<std::string, std::string> challenges_;  // code -> PKCE challenge
    std::string waiting_redirect_, waiting_state_, waiting_challenge_;
    int codes_ = 0;
    std::vector<HttpExchange> requests_;
    TempDir dir_;
    std::unique_ptr<TestCa> own_ca_;
    std::unique_ptr<FakeHttpServer> server_;  // last: its threads call answer() once it runs
};

}  // namespace testsupport
