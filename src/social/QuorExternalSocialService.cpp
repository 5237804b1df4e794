/*
 * Base behaviour for the social service adapters: it holds the primed action, dispatches it by
 * type to the delegate (the adapter itself by default), and builds the {"service", "type"} header
 * that answers start from. Building that header through responseParseResult also finishes the
 * action and resets its type to 0. Any later header from the same adapter then names
 * "social/unknown" unless the type is set again. runPrimed and sendSocialConnect capture a shared
 * pointer to the adapter, so adapters must be owned by std::shared_ptr.
 */
#include "social/QuorExternalSocialService.h"

#include "host/host_runloop.h"
#include "hub/QuorSocial.h"
#include "social/QuorExternalSocialManager.h"

namespace {

using JsonRef = std::shared_ptr<json_t>;
// Wraps a new JSON reference so it is released once, when its last holder goes away.
JsonRef keep(json_t* value) {
    return JsonRef(value, [](json_t* v) { json_decref(v); });
}

}  // namespace

QuorSocialError QuorExternalSocialError(long code, const std::string& reason) {
    std::map<std::string, std::string> info;
    // An empty reason leaves the user information empty instead of storing an empty entry.
    if (!reason.empty()) info[QuorExternalSocialServiceReasonKey] = reason;
    return QuorSocialError::make(QuorSocialSDKDomain, code, std::move(info));
}

// Both roles point at the adapter itself, so its own overrides handle the actions and shape the
// answers until they are pointed elsewhere.
QuorExternalSocialService::QuorExternalSocialService() : delegate_(this), dataSource_(this) {}

QuorExternalSocialService::~QuorExternalSocialService() { json_decref(parameters_); }

void QuorExternalSocialService::setParameters(const json_t* params) {
    // The copy is made before the old dictionary is released, so passing the adapter's own
    // parameters back in still works.
    json_t* copy = params ? json_deep_copy(params) : nullptr;
    json_decref(parameters_);
    parameters_ = copy;
}

void QuorExternalSocialService::doAction() {
    QuorExternalSocialServiceDelegate* d = delegate_;
    // With no delegate the action is dropped and the completion is never called.
    if (d == nullptr) return;
    // The numbering follows the manager's name table, 1 to 15; any other type does nothing,
    // including the 0 left by a finished action.
    switch (actionType_) {
    case 1: d->requestIsAuthorized(); break;
    case 2: d->requestUserToken(); break;
    case 3: d->requestLogout(); break;
    case 4: d->requestUserMe(); break;
    case 5: d->requestFriends(); break;
    case 6: d->requestInviteList(); break;
    case 7: d->requestShareAppActivity(); break;
    case 8: d->requestAppMessage(); break;
    case 9: d->requestSendInvite(); break;
    case 10: d->requestBusinessModel(); break;
    case 11: d->requestInviteDialog(); break;
    case 12: d->requestReceivedInvite(); break;
    case 13: d->requestUserProfileImage(); break;
    case 14: d->requestQuery(); break;
    case 15: d->requestSocialConnect(); break;
    default: break;
    }
}

json_t* QuorExternalSocialService::responseParseResult() {
    json_t* header = json_object();
    json_object_set_new(header, kQuorSocialFieldSocialService, json_string(serviceName().c_str()));
    json_object_set_new(header, kQuorSocialFieldType,
                        json_string(QuorExternalSocialManager::getExternalSocialActionNameByType(actionType_).c_str()));
    // Under the default finishedAction this resets the action type to 0. The type is read above,
    // before the reset, and must be set again if another header is needed.
    if (delegate_) delegate_->finishedAction();
    return header;
}

void QuorExternalSocialService::complete(const json_t* result, const QuorSocialError* error) {
    if (completion_) completion_(result, error);
}

void QuorExternalSocialService::_responseNotSupportedService() {
    // With no completion there is nobody to answer, so no header is built.
    if (!completion_) return;
    // The header is built by hand, not through responseParseResult, so the action is not finished
    // and its type stays as it was.
    JsonRef header = keep(json_object());
    json_object_set_new(header.get(), kQuorSocialFieldSocialService, json_string(serviceName().c_str()));
    json_object_set_new(header.get(), kQuorSocialFieldType,
                        json_string(QuorExternalSocialManager::getExternalSocialActionNameByType(actionType_).c_str()));
    const QuorSocialError e =
        QuorExternalSocialError(kQuorExternalSocialErrorNotSupported, QuorExternalSocialServiceErrorNotSupportedAction);
    completion_(header.get(), &e);
}

void QuorExternalSocialService::completeNotAuthorized(const json_t* result) {
    const QuorSocialError e =
        QuorExternalSocialError(kQuorExternalSocialErrorNotAuthorized, QuorExternalSocialServiceErrorNotAuthorized);
    complete(result, &e);
}

void QuorExternalSocialService::completeLogout(bool closed) {
    JsonRef result = keep(responseParseResult());
    // Example: a logout with no open session answers the header with error 2003 and reason
    // "NotAuthorized"; otherwise "result" is 1 and there is no error.
    if (!closed) return completeNotAuthorized(result.get());
    json_object_set_new(result.get(), kQuorSocialFieldResult, json_integer(1));
    complete(result.get(), nullptr);
}

void QuorExternalSocialService::runPrimed(
    const std::function<QuorSocialError(const QuorSocialError* signInError)>& failure) {
    // Is-authorised (1) and logout (3) must answer even when nobody is signed in, so they skip the
    // session check; isOpenSession is only asked for the other actions.
    if (actionType_ == 1 || actionType_ == 3 || isOpenSession()) {
        doAction();
        return;
    }
    // The captured pointer keeps the adapter alive until the sign-in answers.
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    openSession([self, failure](bool success, const QuorSocialError* error) {
        if (success) {
            self->doAction();
            return;
        }
        if (!self->completion_) return;
        JsonRef header = keep(self->responseParseResult());
        // The failure callback receives the sign-in's error, possibly null, and chooses the error
        // the caller gets.
        const QuorSocialError e = failure(error);
        self->completion_(header.get(), &e);
    });
}

void QuorExternalSocialService::sendSocialConnect(json_t* params) {
    std::shared_ptr<QuorExternalSocialService> self = shared_from_this();
    // The header is built before the request, so the action is finished here whatever the hub
    // answers.
    JsonRef header = keep(responseParseResult());
    // The completion is captured by value, so the answer reaches the callback that was set when
    // the request was sent.
    Completion completion = completion_;
    const int32_t code = QuorSocial::asyncRequestParamDictionary(
        std::string(kQuorExternalSocialActionSocialConnect), params,
        [self, header, completion](const json_t* response, const QuorSocialError* error) {
            // Each answer works on its own copy of the header. Keys of an object answer replace
            // "service" or "type" when the names match; a non-object answer leaves the header as
            // it is.
            JsonRef result = keep(json_deep_copy(header.get()));
            if (json_is_object(response)) json_object_update(result.get(), const_cast<json_t*>(response));
            // The error is copied by value so the posted task does not depend on the facade's
            // pointer after this callback returns.
            std::optional<QuorSocialError> e = error ? std::optional<QuorSocialError>(*error) : std::nullopt;
            host::post([self, result, e, completion] {
                if (completion) completion(result.get(), e ? &*e : nullptr);
            });
        });
    // This method owns params and releases it once it has been handed to the facade, whether the
    // request is accepted or refused.
    json_decref(params);
    if (code == kQuorResultOK) return;
    // The facade refused the request (not initialised, say): the caller still hears, at once,
    // with the facade's code.
    const QuorSocialError e = QuorSocialError::make(QuorSocialSDKDomain, code);
    host::post([self, header, e, completion] {
        if (completion) completion(header.get(), &e);
    });
}
