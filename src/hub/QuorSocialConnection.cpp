/*
 * Runs one HTTP exchange on the main loop, with timed retries, and delivers its outcome once
 * through the stored completion. connection() builds the object, connect() hops to the main loop,
 * and start() registers it and sends either a JSON POST (type 1) or a plain GET. The loop's timers
 * reach the object only through a serial looked up in a registry of weak pointers. Every ending
 * goes through complete(), which unregisters the serial and fires the completion once.
 */
#include "hub/QuorSocialConnection.h"

#include <map>

#include "host/host_notify.h"
#include "host/host_queue.h"

namespace {

// Live connections by serial, for the loop's timers (main loop's thread only): a timer whose
// connection is gone finds nothing.
std::map<uint64_t, std::weak_ptr<QuorSocialConnection>>& registry() {
    // Allocated once and never freed, so it stays usable even while statics are being torn down.
    static auto* m = new std::map<uint64_t, std::weak_ptr<QuorSocialConnection>>();
    return *m;
}

// Starts at 1, so a timer's context is never a null pointer. The atomic lets connections be built
// on any thread.
uint64_t next_serial() {
    static std::atomic<uint64_t> serial{1};
    return serial++;
}

// The timer context is the serial cast to a pointer, not the object. A connection that has ended
// or been destroyed therefore yields null instead of a dangling pointer.
std::shared_ptr<QuorSocialConnection> lookup(void* context) {
    const uint64_t serial = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
    auto it = registry().find(serial);
    if (it == registry().end()) return nullptr;
    return it->second.lock();
}

// The repeating 1-second timer stops itself once its connection is gone or no longer running.
// Otherwise each firing adds one to interval_.
void on_tick(host::LoopTimer* timer, void* context) {
    auto c = lookup(context);
    if (!c || !c->timerRunning()) {
        host::timer_invalidate(timer);
        return;
    }
    c->_tick();
}

// Fires once, after kQuorTimeoutInterval, for a GET started by _request().
void on_watchdog(host::LoopTimer*, void* context) {
    if (auto c = lookup(context)) c->_requestTimeout();
}

QuorSocialError timeout_error() {
    return QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                 {{QuorRequestReasonKey, QuorRequestErrorNetworkTimeout}});
}

}  // namespace

// Builds an error in the URL domain for transport failures and for non-2xx statuses.
QuorSocialError QuorSocialPlatformError(int code, const std::string& description) {
    return QuorSocialError::make(QuorURLErrorDomain, code, {{QuorLocalizedDescriptionKey, description}});
}

std::shared_ptr<QuorSocialConnection> QuorSocialConnection::connection(const std::string& urlString,
                                                                       const json_t* params, Completion completion) {
    auto c = std::make_shared<QuorSocialConnection>();
    c->urlString_ = urlString;
    // Keeps its own copy of params, released in the destructor, so the caller's object can change
    // or go away afterwards.
    c->params_ = params ? json_deep_copy(params) : nullptr;
    c->completion_ = std::move(completion);
    return c;
}

QuorSocialConnection::QuorSocialConnection() : serial_(next_serial()) {}

QuorSocialConnection::~QuorSocialConnection() { json_decref(params_); }

void QuorSocialConnection::connect() {
    // An empty URL starts nothing, so no outcome is ever delivered.
    if (urlString_.empty()) return;
    std::shared_ptr<QuorSocialConnection> self = shared_from_this();
    // The timers and the outcome belong to the main loop, whichever thread starts the call.
    if (host::is_main_thread()) start();
    else host::post([self] { self->start(); });
}

void QuorSocialConnection::start() {
    registry()[serial_] = weak_from_this();
    if (connectionType_ == 1) _asyncRequest();
    else _request();
    interval_ = 0;
    // A retry through connect() resets interval_ but keeps a timer that is still running. After
    // _cancelRequestTimeout() has cleared it, a new timer is made.
    if (timer_ == nullptr)
        timer_ = host::timer_create(host::clock_now_seconds() + 1.0, 1.0, on_tick,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(serial_)));
}

void QuorSocialConnection::_tick() { ++interval_; }

double QuorSocialConnection::tryTimeout() const {
    if (!resendOnTimeout_) return kQuorTimeoutInterval;
    // Picks the time-out for the current try from the retry table, with the index clamped into
    // range. For example, with retryCount_ at 5 and a count of 3, the index is 2. Without resend,
    // every try uses the same fixed interval.
    const int64_t i = retryCount_ < 0 ? 0 : retryCount_ >= QuorSocialRetryCount ? QuorSocialRetryCount - 1 : retryCount_;
    return static_cast<double>(QuorSocialRetryTimeout[i]);
}

QuorSocialURLRequest QuorSocialConnection::makeRequest(bool post) const {
    QuorSocialURLRequest r;
    r.url = urlString_;
    r.timeout = tryTimeout();
    if (!post) {
        r.method = "GET";
        return r;
    }
    r.method = "POST";
    if (params_ != nullptr) {
        // JSON_ENCODE_ANY lets an array or scalar be sent as the body, not only an object.
        char* text = json_dumps(params_, JSON_COMPACT | JSON_ENCODE_ANY);
        if (text) r.body = text;
        free(text);
    }
    // Without params the body is empty and Content-Length is "0".
    r.headers = {{"Content-Type", "application/json"}, {"Content-Length", std::to_string(r.body.size())}};
    return r;
}

void QuorSocialConnection::_asyncRequest() {
    const QuorSocialURLRequest sent = makeRequest(true);
    host::HttpRequest request;
    request.method = sent.method;
    request.url = sent.url;
    request.headers = sent.headers;
    request.body = sent.body;
    // The time-out is handed to the loop instead. The captured self keeps the connection alive
    // until the response arrives.
    request.timeout = 0;  // the loop's timer below ends the try
    request.loop_timeout = sent.timeout;
    request.follow_redirects = false;
    request.max_body = kQuorMaxReplyBytes;
    std::shared_ptr<QuorSocialConnection> self = shared_from_this();
    host::http_start(std::move(request),
                     [self, sent](const host::HttpResponse& response) { self->finishAsync(sent, response); });
}

void QuorSocialConnection::complete(const QuorSocialURLRequest* request, const std::string* data,
                                    const QuorSocialError* error) {
    registry().erase(serial_);
    // Moving the completion out and clearing it means a second call delivers nothing. It also
    // releases what the completion holds before the outcome is acted on.
    Completion completion = std::move(completion_);
    completion_ = nullptr;  // what it holds (the request) goes once the outcome is delivered
    if (completion) completion(request, data, error);
}

void QuorSocialConnection::finishAsync(const QuorSocialURLRequest& sent, const host::HttpResponse& response) {
    _cancelRequestTimeout();
    if (response.code == host::kHttpCodeNone) {
        if (response.status >= 200 && response.status <= 299) {
            complete(&sent, &response.body, nullptr);
            return;
        }
        // A redirect or a refusal is no answer: nothing is followed and nothing is sent again.
        const QuorSocialError e = QuorSocialPlatformError(
            host::kHttpCodeBadServerResponse, "The server answered with status " + std::to_string(response.status) + ".");
        complete(&sent, nullptr, &e);
        return;
    }
    // A retry happens while retryCount_ is below QuorSocialRetryCount after incrementing. So tries
    // are made at counts 0 through QuorSocialRetryCount − 1, which gives QuorSocialRetryCount
    // tries in all.
    if (response.code == host::kHttpCodeTimedOut && retryCount_ < QuorSocialRetryCount) {
        if (!resendOnTimeout_) {
            QuorDebugLog("Request Timeout. Connection Failed.");
            const QuorSocialError e = timeout_error();
            // Time-out failures pass no request, unlike the other failures.
            complete(nullptr, nullptr, &e);
            return;
        }
        ++retryCount_;
        if (retryCount_ < QuorSocialRetryCount) {
            QuorDebugLog("Request Timeout. Retry " + std::to_string(retryCount_) + " / " +
                         std::to_string(QuorSocialRetryCount));
            // The next try has the next time-out; the 1-second timer is not started again.
            _asyncRequest();
            return;
        }
        QuorDebugLog("Request Timeout. Connection Failed.");
        const QuorSocialError e = timeout_error();
        complete(nullptr, nullptr, &e);
        return;
    }
    // Any other transport failure, or a time-out after the retries are used up, keeps the host's
    // code and description.
    const QuorSocialError e = QuorSocialPlatformError(response.code, response.description);
    complete(&sent, nullptr, &e);
}

void QuorSocialConnection::_request() {
    host::notification_post(kQuorTestRequestBegin);
    const QuorSocialURLRequest sent = makeRequest(false);
    host::HttpRequest request;
    request.method = "GET";
    request.url = sent.url;
    request.timeout = 0;
    request.loop_timeout = sent.timeout;
    request.follow_redirects = false;
    request.max_body = kQuorMaxReplyBytes;
    std::shared_ptr<QuorSocialConnection> self = shared_from_this();
    transfer_ = host::http_start(std::move(request),
                                 [self, sent](const host::HttpResponse& response) { self->finishDelegate(sent, response); });
    // The GET carries its own one-shot watchdog and remembers the transfer, so _requestTimeout()
    // can cancel it.
    watchdog_ = host::timer_create(host::clock_now_seconds() + kQuorTimeoutInterval, 0, on_watchdog,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(serial_)));
}

void QuorSocialConnection::finishDelegate(const QuorSocialURLRequest& sent, const host::HttpResponse& response) {
    transfer_ = 0;
    _cancelRequestTimeout();
    // Only a successful GET posts the end notification that matches the begin posted in
    // _request().
    if (response.code == host::kHttpCodeNone && response.status >= 200 && response.status <= 299) {
        host::notification_post(kQuorTestRequestEnd);
        complete(&sent, &response.body, nullptr);
        return;
    }
    // A timed-out GET with retries left goes through the same path as the watchdog. Without
    // resend, it falls through to a platform error with the host's time-out code.
    if (response.code == host::kHttpCodeTimedOut && retryCount_ < QuorSocialRetryCount && resendOnTimeout_) {
        _requestTimeout();
        return;
    }
    const QuorSocialError e =
        response.code == host::kHttpCodeNone
            ? QuorSocialPlatformError(host::kHttpCodeBadServerResponse,
                                      "The server answered with status " + std::to_string(response.status) + ".")
            : QuorSocialPlatformError(response.code, response.description);
    complete(&sent, nullptr, &e);
}

void QuorSocialConnection::_requestTimeout() {
    if (transfer_ != 0) host::http_cancel(transfer_);
    transfer_ = 0;
    _cancelRequestTimeout();
    ++retryCount_;
    if (retryCount_ < QuorSocialRetryCount && resendOnTimeout_) {
        QuorDebugLog("Request Timeout. Retry " + std::to_string(retryCount_) + " / " +
                     std::to_string(QuorSocialRetryCount));
        // The retry goes back through connect() and start(), so the serial is registered again and
        // a new 1-second timer is made.
        connect();
        return;
    }
    QuorDebugLog("Request Timeout. Connection Failed.");
    const QuorSocialError e = timeout_error();
    complete(nullptr, nullptr, &e);
}

// Called at the start of every finish path, so neither timer can fire for a try that has already
// ended.
void QuorSocialConnection::_cancelRequestTimeout() {
    if (timer_) host::timer_invalidate(timer_);
    timer_ = nullptr;
    if (watchdog_) host::timer_invalidate(watchdog_);
    watchdog_ = nullptr;
}
