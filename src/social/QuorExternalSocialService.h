// The base of the social service adapters: the primed action (type, parameters, completion), the
// dispatch of the fifteen actions to the delegate's handlers, the result header every answer
// starts from, the "not supported" answer of the handlers an adapter lacks, and the hub's
// "social/connect" registration both adapters share.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hub/QuorSocialDefines.h"

inline constexpr const char* kQuorExternalSocialServiceFacebook = "facebook";
inline constexpr const char* kQuorExternalSocialServiceGooglePlus = "googleplus";

inline constexpr const char* kQuorExternalSocialActionIsAuthorized = "social/is_authorized";
inline constexpr const char* kQuorExternalSocialActionRequestUserToken = "social/request_user_token";
inline constexpr const char* kQuorExternalSocialActionLogout = "social/logout";
inline constexpr const char* kQuorExternalSocialActionRequestUserProfile = "social/request_user_profile";
inline constexpr const char* kQuorExternalSocialActionRequestFriends = "social/request_friends";
inline constexpr const char* kQuorExternalSocialActionInviteList = "social/request_invitation_list";
inline constexpr const char* kQuorExternalSocialActionAppActivity = "social/share_app_activity";
inline constexpr const char* kQuorExternalSocialActionAppMessage = "social/send_app_message";
inline constexpr const char* kQuorExternalSocialActionAppInvite = "social/send_app_invitation";
inline constexpr const char* kQuorExternalSocialActionBusinessModel = "social/business_model";
inline constexpr const char* kQuorExternalSocialActionInviteDialog = "social/invite_dialog";
inline constexpr const char* kQuorExternalSocialActionReceivedInvite = "social/received_invite";
inline constexpr const char* kQuorExternalSocialActionUserProfileImage = "social/user_profile_image";
inline constexpr const char* kQuorExternalSocialActionQuery = "social/query";
inline constexpr const char* kQuorExternalSocialActionSocialConnect = "social/connect";
inline constexpr const char* kQuorExternalSocialActionUnknown = "social/unknown";

// Result keys.
inline constexpr const char* kQuorSocialFieldSocialService = "service";
inline constexpr const char* kQuorSocialFieldResult = "result";
inline constexpr const char* kQuorSocialFieldUid = "uid";
inline constexpr const char* kQuorSocialFieldEmail = "email";
inline constexpr const char* kQuorSocialFieldBirthday = "birthday";
inline constexpr const char* kQuorSocialFieldGender = "gender";
inline constexpr const char* kQuorSocialFieldCountry = "country";
inline constexpr const char* kQuorSocialFieldLanguage = "language";
inline constexpr const char* kQuorSocialFieldScreenName = "screen_name";
inline constexpr const char* kQuorSocialFieldUsername = "username";
inline constexpr const char* kQuorSocialFieldSecondEmail = "second_email";
inline constexpr const char* kQuorSocialFieldName = "name";
inline constexpr const char* kQuorSocialFieldPicture = "picture";
inline constexpr const char* kQuorSocialFieldId = "id";
inline constexpr const char* kQuorSocialFieldIsAuthorized = "is_authorized";
inline constexpr const char* kQuorSocialFieldToken = "token";
inline constexpr const char* kQuorSocialFieldAppId = "appid";
inline constexpr const char* kQuorSocialFieldServiceType = "service_type";
inline constexpr const char* kQuorSocialFieldFriends = "friends";
inline constexpr const char* kQuorSocialFieldUsers = "users";
inline constexpr const char* kQuorSocialFieldReceivers = "receivers";
inline constexpr const char* kQuorSocialFieldData = "data";
inline constexpr const char* kQuorSocialFieldParams = "params";
inline constexpr const char* kQuorSocialFieldMethod = "method";
inline constexpr const char* kQuorSocialFieldBio = "bio";

// Error reasons and codes of the adapters.
inline constexpr const char* QuorExternalSocialServiceReasonKey = "ExternalSocialServiceReasonKey";
inline constexpr const char* QuorExternalSocialServiceErrorNotSupportedAction = "NotSupportedAction";
inline constexpr const char* QuorExternalSocialServiceErrorInvalidParameter = "InvalidParameter";
inline constexpr const char* QuorExternalSocialServiceErrorAuthenticationFailed = "AuthenticationFailed";
inline constexpr const char* QuorExternalSocialServiceErrorNotAuthorized = "NotAuthorized";
inline constexpr const char* QuorExternalSocialServiceErrorUserCancelled = "UserCancelled";
inline constexpr long kQuorExternalSocialErrorNotSupported = -101;
inline constexpr long kQuorExternalSocialErrorInvalidParameter = -9;
inline constexpr long kQuorExternalSocialErrorAuthenticationFailed = 2002;
inline constexpr long kQuorExternalSocialErrorNotAuthorized = 2003;
inline constexpr long kQuorExternalSocialErrorUserCancelled = 2004;

// The handlers of the actions, one per action type.
class QuorExternalSocialServiceDelegate {
public:
    virtual ~QuorExternalSocialServiceDelegate() = default;
    virtual void requestIsAuthorized() = 0;
    virtual void requestUserToken() = 0;
    virtual void requestLogout() = 0;
    virtual void requestUserMe() = 0;
    virtual void requestFriends() = 0;
    virtual void requestInviteList() = 0;
    virtual void requestShareAppActivity() = 0;
    virtual void requestAppMessage() = 0;
    virtual void requestSendInvite() = 0;
    virtual void requestInviteDialog() = 0;
    virtual void requestReceivedInvite() = 0;
    virtual void requestUserProfileImage() = 0;
    virtual void requestQuery() = 0;
    virtual void requestBusinessModel() = 0;
    virtual void requestSocialConnect() = 0;
    virtual void finishedAction() = 0;
};

// The shaping of a service's raw answers into result dictionaries (new references, or null).
class QuorExternalSocialServiceDataSource {
public:
    virtual ~QuorExternalSocialServiceDataSource() = default;
    virtual json_t* responseUserMe(const json_t* answer) = 0;
    virtual json_t* responseFriends(const json_t* answer) = 0;
    virtual json_t* responseAppActivity(bool posted) = 0;
    virtual json_t* responseInviteList(const json_t* answer) = 0;
    virtual json_t* responseAppMessage(bool posted) = 0;
    virtual json_t* responseSendInvite(const json_t* answer) = 0;
    virtual json_t* responseInviteDialog(const json_t* answer) = 0;
    virtual json_t* responseReceivedInvite(const json_t* answer) = 0;
    virtual json_t* responseUserProfileImage(const json_t* answer) = 0;
    virtual json_t* responseQuery(const json_t* answer) = 0;
};

class QuorExternalSocialService : public QuorExternalSocialServiceDelegate,
                                  public QuorExternalSocialServiceDataSource,
                                  public std::enable_shared_from_this<QuorExternalSocialService> {
public:
    // (result dictionary borrowed, error or null).
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;
    using SessionHandler = std::function<void(bool success, const QuorSocialError* error)>;

    QuorExternalSocialService();
    ~QuorExternalSocialService() override;
    QuorExternalSocialService(const QuorExternalSocialService&) = delete;
    QuorExternalSocialService& operator=(const QuorExternalSocialService&) = delete;

    virtual std::string serviceName() const { return "Unknown"; }
    // Signs in; the base never calls the handler.
    virtual void openSession(SessionHandler handler) {}
    virtual bool isOpenSession() { return false; }
    // Runs the primed action; the base does nothing.
    virtual void request() {}
    // Sends the handler of the action type to the delegate; nothing for a type outside 1 to 15.
    void doAction();
    // {"service", "type"} of the running action (new reference); the action is then finished.
    json_t* responseParseResult();

    void finishedAction() override { actionType_ = 0; }
    void requestIsAuthorized() override { _responseNotSupportedService(); }
    void requestUserToken() override { _responseNotSupportedService(); }
    void requestLogout() override { _responseNotSupportedService(); }
    void requestUserMe() override { _responseNotSupportedService(); }
    void requestFriends() override { _responseNotSupportedService(); }
    void requestInviteList() override { _responseNotSupportedService(); }
    void requestShareAppActivity() override { _responseNotSupportedService(); }
    void requestAppMessage() override { _responseNotSupportedService(); }
    void requestSendInvite() override { _responseNotSupportedService(); }
    void requestInviteDialog() override { _responseNotSupportedService(); }
    void requestReceivedInvite() override { _responseNotSupportedService(); }
    void requestUserProfileImage() override { _responseNotSupportedService(); }
    void requestQuery() override { _responseNotSupportedService(); }
    void requestBusinessModel() override { _responseNotSupportedService(); }
    void requestSocialConnect() override { _responseNotSupportedService(); }

    json_t* responseUserMe(const json_t*) override { return nullptr; }
    json_t* responseFriends(const json_t*) override { return nullptr; }
    json_t* responseAppActivity(bool) override { return nullptr; }
    json_t* responseInviteList(const json_t*) override { return nullptr; }
    json_t* responseAppMessage(bool) override { return nullptr; }
    json_t* responseSendInvite(const json_t*) override { return nullptr; }
    json_t* responseInviteDialog(const json_t*) override { return nullptr; }
    json_t* responseReceivedInvite(const json_t*) override { return nullptr; }
    json_t* responseUserProfileImage(const json_t*) override { return nullptr; }
    json_t* responseQuery(const json_t*) override { return nullptr; }

    QuorExternalSocialServiceDelegate* delegate() const { return delegate_; }
    void setDelegate(QuorExternalSocialServiceDelegate* d) { delegate_ = d; }
    QuorExternalSocialServiceDataSource* dataSource() const { return dataSource_; }
    void setDataSource(QuorExternalSocialServiceDataSource* d) { dataSource_ = d; }
    const Completion& completion() const { return completion_; }
    void setCompletion(Completion c) { completion_ = std::move(c); }
    int64_t actionType() const { return actionType_; }
    void setActionType(int64_t t) { actionType_ = t; }
    // Borrowed; null when none.
    const json_t* parameters() const { return parameters_; }
    // Takes a copy of the dictionary (null for none).
    void setParameters(const json_t* params);

protected:
    // The "not supported" answer (-101) under the running action's name.
    void _responseNotSupportedService();
    // Runs the primed action: actions 1 and 3 at once, the others after a sign-in when nobody is
    // signed in; a failed sign-in answers the header and the error made of the sign-in's error.
    void runPrimed(const std::function<QuorSocialError(const QuorSocialError* signInError)>& failure);
    // Calls the completion (when one is set) with the result and error.
    void complete(const json_t* result, const QuorSocialError* error);
    // Calls the completion with the result and the not-authorised error (nobody is signed in).
    void completeNotAuthorized(const json_t* result);
    // Answers a logout under the running action's header: "result" 1 when a session was closed,
    // else the not-authorised error.
    void completeLogout(bool closed);
    // Sends the parameters to the hub's "social/connect" and answers the header merged with the
    // hub's answer, on the main queue.
    void sendSocialConnect(json_t* params);

private:
    QuorExternalSocialServiceDelegate* delegate_ = nullptr;
    QuorExternalSocialServiceDataSource* dataSource_ = nullptr;
    Completion completion_;
    int64_t actionType_ = 0;
    json_t* parameters_ = nullptr;
};

// A new SDK-domain error with the reason (none when reason is empty).
QuorSocialError QuorExternalSocialError(long code, const std::string& reason);
