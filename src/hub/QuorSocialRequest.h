// A hub API call as its callers see it: the base URL of the API host joined with the path, sent
// by a QuorSocialConnection, its outcome reported to the delegate on the main loop with the
// result dictionary {"type": path}.
#pragma once
#include <jansson.h>

#include <functional>
#include <memory>
#include <string>

#include "hub/QuorSocialConnection.h"
#include "hub/QuorSocialDefines.h"

class QuorSocialRequest;

// The receiver of a request's outcome. result is {"type": path} (borrowed).
class QuorSocialRequestDelegate {
public:
    virtual ~QuorSocialRequestDelegate() = default;
    virtual void requestDidReceive(QuorSocialRequest* request, const json_t* result, const std::string& data) = 0;
    virtual void requestDidFail(QuorSocialRequest* request, const json_t* result, const QuorSocialError& error) = 0;
};

class QuorSocialRequest : public std::enable_shared_from_this<QuorSocialRequest> {
public:
    // The caller's completion: stored here and run by the delegate, never by the request.
    // result is borrowed; error null on success.
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;

    // request:requestType:params:completion: — params borrowed and copied (null: no body).
    static std::shared_ptr<QuorSocialRequest> request(const std::string& urlString, const std::string& requestType,
                                                      const json_t* params, Completion completion);
    static std::shared_ptr<QuorSocialRequest> request(const std::string& urlString, const std::string& requestType,
                                                      Completion completion);
    QuorSocialRequest() = default;
    ~QuorSocialRequest();
    QuorSocialRequest(const QuorSocialRequest&) = delete;
    QuorSocialRequest& operator=(const QuorSocialRequest&) = delete;

    // Not owned: the delegate must outlive the outcome or be cleared first.
    QuorSocialRequestDelegate* delegate() const { return delegate_; }
    void setDelegate(QuorSocialRequestDelegate* delegate) { delegate_ = delegate; }
    // A delegate the request keeps alive until it is dropped (a relay that holds its real
    // receiver weakly, say).
    void setDelegateHolder(std::shared_ptr<QuorSocialRequestDelegate> delegate) {
        delegate_ = delegate.get();
        delegateHolder_ = std::move(delegate);
    }
    const std::string& urlString() const { return urlString_; }
    const std::string& requestType() const { return requestType_; }
    const json_t* params() const { return params_; }
    const Completion& completion() const { return completion_; }

    // Starts the call (once per request); any thread. The outcome always comes later, on the
    // main loop. Without a base URL (no hub domain configured) nothing is sent and the call fails
    // with 2000.
    void connect();

    // Whether a time-out may send this path again: false for the paths of the setting
    // "hub_no_resend_paths".
    static bool isResendable(const std::string& requestType);

private:
    void report(const std::string* data, const QuorSocialError* error);
    json_t* result() const;

    QuorSocialRequestDelegate* delegate_ = nullptr;
    std::shared_ptr<QuorSocialRequestDelegate> delegateHolder_;
    std::string urlString_;
    std::string requestType_;
    json_t* params_ = nullptr;
    Completion completion_;
};
