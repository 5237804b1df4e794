// One asynchronous HTTP request whose reply text goes to a target: the game notice's carrier.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host_http.h"

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
public:
    // The target's operation, handed the reply text during the completion call.
    using Selector = std::function<void(const std::string& result)>;
    using Body = std::vector<std::pair<std::string, std::string>>;  // in the order the pairs are sent

    // Replies above this many bytes fail the request.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    // Seconds a request may take.
    static constexpr double kTimeout = 5.0;

    // Builds and starts the request (method type, a form body for "POST..."); false when no
    // connection can be made (a URL that is not http:// or https://).
    bool requestUrl(const std::string& url, const Body* body, const std::string& type);
    void setDelegate(Selector selector) { selector_ = std::move(selector); }

    // Connection events.
    void didReceiveResponse(const host::HttpResponse& response);
    void didReceiveData(const std::string& bytes);
    // The reply is decoded as UTF-8 and handed to the target; a reply that is not UTF-8, or one
    // above kMaxReplyBytes, fails instead.
    void connectionDidFinishLoading();
    void didFailWithError(const std::string& description);

    const std::string& receivedData() const { return receivedData_; }
    const host::HttpResponse& response() const { return response_; }
    const std::string& result() const { return result_; }
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }

    // The form body of a POST: key=value pairs joined by "&", each percent-escaped as UTF-8
    // (characters that may stand in a URL are kept).
    static std::string FormBody(const Body& body);
    // Whether the bytes are well-formed UTF-8.
    static bool IsUtf8(const std::string& bytes);

private:
    std::string receivedData_;
    host::HttpResponse response_;
    std::string result_;
    Selector selector_;
    bool finished_ = false;
    bool failed_ = false;
};
