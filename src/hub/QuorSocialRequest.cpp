#include "hub/QuorSocialRequest.h"

#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

std::shared_ptr<QuorSocialRequest> QuorSocialRequest::request(const std::string& urlString,
                                                              const std::string& requestType, const json_t* params,
                                                              Completion completion) {
    auto r = std::make_shared<QuorSocialRequest>();
    r->urlString_ = urlString;
    r->requestType_ = requestType;
    r->params_ = params ? json_deep_copy(params) : nullptr;
    r->completion_ = std::move(completion);
    return r;
}

std::shared_ptr<QuorSocialRequest> QuorSocialRequest::request(const std::string& urlString,
                                                              const std::string& requestType, Completion completion) {
    return request(urlString, requestType, nullptr, std::move(completion));
}

QuorSocialRequest::~QuorSocialRequest() { json_decref(params_); }

bool QuorSocialRequest::isResendable(const std::string& requestType) {
    for (const std::string& item : host::setting_list(host::kSettingHubNoResendPaths))
        if (item == requestType) return false;
    return true;
}

json_t* QuorSocialRequest::result() const {
    json_t* r = json_object();
    json_object_set_new(r, kQuorSocialFieldType, json_string(requestType_.c_str()));
    return r;
}

void QuorSocialRequest::connect() {
    std::shared_ptr<QuorSocialRequest> self = shared_from_this();
    if (urlString_.empty()) {
        const QuorSocialError e = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                                        {{QuorLocalizedDescriptionKey, QuorNoServerReason}});
        host::post([self, e] { self->report(nullptr, &e); });
        return;
    }
    auto connection = QuorSocialConnection::connection(
        urlString_ + requestType_, params_,
        [self](const QuorSocialURLRequest*, const std::string* data, const QuorSocialError* error) {
            // The report follows on the main loop, never inside the connection's completion.
            if (error) {
                QuorSocialError e = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                                          {{QuorLocalizedDescriptionKey, error->localizedDescription()}});
                // The time-outs' reason goes along, so that callers can tell them apart.
                auto reason = error->userInfo.find(QuorRequestReasonKey);
                if (reason != error->userInfo.end()) e.userInfo[QuorRequestReasonKey] = reason->second;
                host::post([self, e] { self->report(nullptr, &e); });
            } else {
                std::string bytes = data ? *data : std::string();
                host::post([self, bytes] { self->report(&bytes, nullptr); });
            }
        });
    connection->setConnectionType(1);
    connection->setResendOnTimeout(isResendable(requestType_));
    connection->connect();
}

void QuorSocialRequest::report(const std::string* data, const QuorSocialError* error) {
    if (delegate_ == nullptr) return;
    json_t* r = result();
    if (error) delegate_->requestDidFail(this, r, *error);
    else delegate_->requestDidReceive(this, r, *data);
    json_decref(r);
}
