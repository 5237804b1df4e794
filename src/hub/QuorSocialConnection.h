// One hub API call on the wire: a JSON POST with a per-try time-out that grows from try to try
// (2, 4, 6, 8 and 10 seconds on the main loop's clock), sent again after each time-out up to
// five tries, then given up with the SDK's error 2000. A path that changes the server's state is
// never sent again: it has one try with the whole 30 seconds. A reply whose status is not 2xx
// (a redirect included: none is followed) and a reply above 1 MiB are failures.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/host_http.h"
#include "host/host_runloop.h"
#include "hub/QuorSocialDefines.h"

// The error domain of the platform's transfer failures (codes of host::HttpFailureCode).
inline constexpr const char* QuorURLErrorDomain = "NSURLErrorDomain";
// The largest reply an API request accepts.
inline constexpr size_t kQuorMaxReplyBytes = 1u << 20;
// The notifications of the delegate mode's tries.
inline constexpr const char* kQuorTestRequestBegin = "__test_qs_request_begin__";
inline constexpr const char* kQuorTestRequestEnd = "__test_qs_request_end__";

// What a try sent.
struct QuorSocialURLRequest {
    std::string url;
    std::string method;
    host::HttpHeaders headers;
    std::string body;
    double timeout = 0;  // seconds
};

class QuorSocialConnection : public std::enable_shared_from_this<QuorSocialConnection> {
public:
    // (the request sent, the reply bytes, the error): a reply has no error; a failure has no
    // bytes, and the request is missing after the time-outs ran out.
    using Completion =
        std::function<void(const QuorSocialURLRequest* request, const std::string* data, const QuorSocialError* error)>;

    // connection:params:completion: — params is borrowed and copied (null: no body).
    static std::shared_ptr<QuorSocialConnection> connection(const std::string& urlString, const json_t* params,
                                                            Completion completion);
    QuorSocialConnection();
    ~QuorSocialConnection();
    QuorSocialConnection(const QuorSocialConnection&) = delete;
    QuorSocialConnection& operator=(const QuorSocialConnection&) = delete;

    // Starts the call; nothing for an empty URL. Any thread: the tries and the 1-second timer
    // run on the main loop, and the completion is called there.
    void connect();

    int64_t interval() const { return interval_; }
    int64_t connectionType() const { return connectionType_; }
    void setConnectionType(int64_t type) { connectionType_ = type; }
    const std::string& urlString() const { return urlString_; }
    const json_t* params() const { return params_; }
    int64_t retryCount() const { return retryCount_; }
    // Whether a time-out sends the call again (the default); without, one try of 30 seconds.
    bool resendOnTimeout() const { return resendOnTimeout_; }
    void setResendOnTimeout(bool resend) { resendOnTimeout_ = resend; }
    // Whether the 1-second timer is running.
    bool timerRunning() const { return timer_ != nullptr; }

    // The tries (main loop).
    void _asyncRequest();
    void _request();
    void _requestTimeout();
    void _cancelRequestTimeout();
    void _tick();

private:
    void start();
    void finishAsync(const QuorSocialURLRequest& sent, const host::HttpResponse& response);
    void finishDelegate(const QuorSocialURLRequest& sent, const host::HttpResponse& response);
    void complete(const QuorSocialURLRequest* request, const std::string* data, const QuorSocialError* error);
    double tryTimeout() const;
    QuorSocialURLRequest makeRequest(bool post) const;

    uint64_t serial_ = 0;
    host::LoopTimer* timer_ = nullptr;
    host::LoopTimer* watchdog_ = nullptr;
    int64_t interval_ = 0;
    int64_t connectionType_ = 0;
    uint64_t transfer_ = 0;  // the delegate mode's open transfer
    std::string urlString_;
    json_t* params_ = nullptr;
    Completion completion_;
    int64_t retryCount_ = 0;
    bool resendOnTimeout_ = true;
};

// A platform failure as an error of QuorURLErrorDomain.
QuorSocialError QuorSocialPlatformError(int code, const std::string& description);
