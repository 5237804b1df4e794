// One billing log report: a finished purchase record POSTed as JSON to the billing log server.
// The server acknowledges it with {"result": 0} or {"result": 2}; anything else, a failed
// connection or no server leaves the record to be sent again. The operation runs on the log
// queue's thread; its reply is judged on the main run loop.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_http.h"
#include "purchase/InAppData.h"

class NRVInAppLogSender;

class NRVInAppLogSenderDelegate {
public:
    virtual ~NRVInAppLogSenderDelegate() = default;
    // The sender's record was acknowledged (main run loop).
    virtual void sendLogFinished(NRVInAppLogSender* sender) = 0;
};

class NRVInAppLogSender : public std::enable_shared_from_this<NRVInAppLogSender> {
public:
    static constexpr const char* kLogPath = "/common/billing/log.nrv";
    // A reply longer than this is not read.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    static std::shared_ptr<NRVInAppLogSender> create() { return std::shared_ptr<NRVInAppLogSender>(new NRVInAppLogSender()); }

    // Keeps the record and prepares its request: no request when there is no server or the body
    // cannot be written as JSON (the operation then ends without sending).
    void sendFinishedLog(const std::shared_ptr<InAppData>& record);
    // The request body: the record's present properties, "libver", "did" and the common device
    // dictionary; null when it cannot be built.
    json_t* body() const;
    // Runs the exchange (blocking, on the queue's thread), then hands the reply to the main run
    // loop. A cancelled operation only ends.
    void start();
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

    // Whether a reply acknowledges the record: a JSON object whose "result" is the number 0 or 2.
    static bool isAcknowledged(const std::string& reply);

    std::shared_ptr<InAppData> inAppData;
    std::weak_ptr<NRVInAppLogSenderDelegate> delegate;
    std::optional<std::string> logServerURL;
    std::optional<std::string> didString;
    std::optional<host::HttpRequest> request;
    std::string receiveData;
    double timeoutInterval = 10.0;
    // Runs on the main run loop once the operation has ended, acknowledged or not.
    std::function<void(NRVInAppLogSender*)> completionBlock;

private:
    NRVInAppLogSender() = default;
    void connectionDidFinishLoading();
    void stop();

    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
};
