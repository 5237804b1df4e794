// The adapter of service 1: a new object per request over the client's one process-wide session
// (host/host_login_client). It signs in the standard way or in an embedded web view, reopens a
// cached sign-in silently, answers the session's own actions (authorised?, token, logout,
// "social/connect"), the API queries (profile, friends, invitations, business ids, received
// requests, profile pictures, free queries) and the feed and requests dialogs.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <string>
#include <vector>

#include "social/QuorExternalSocialService.h"

inline constexpr const char* kQuorFacebookAppId = "FacebookAppID";
inline constexpr const char* kFBPermissionPublishActions = "publish_actions";
inline constexpr const char* kFBPermissionPublishStream = "publish_stream";
inline constexpr const char* kFBGraphPathFriends = "/me/friends?fields=id";
inline constexpr const char* kFBGraphPathInviteList = "/me/invitable_friends";
inline constexpr const char* kFBGraphPathIdsForBusiness = "/me/ids_for_business";
inline constexpr const char* kFBGraphPathMeAppRequests = "/me/apprequests";
inline constexpr const char* kFBGraphPathUserProfileImage = "/%@?fields=picture";

class QuorFacebookService : public QuorExternalSocialService {
public:
    QuorFacebookService();

    // Usable when the information list names a non-empty application id.
    static bool isSupportService();
    static bool isSupportAction(int64_t actionType) { return actionType >= 1 && actionType <= 15; }
    static void request(int64_t actionType, const json_t* parameters, Completion completion);
    static void closeSession();
    static std::vector<std::string> facebookPermission();
    static void _deleteFacebookCookie();
    static void applicationDidBecomeActive();
    static bool applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const void* annotation);

    std::string serviceName() const override { return kQuorExternalSocialServiceFacebook; }
    void openSession(SessionHandler handler) override;
    void openSessionWithFacebook(SessionHandler handler);
    void openSessionWithWebView(SessionHandler handler);
    bool isOpenSession() override;
    void request() override;

    void requestIsAuthorized() override;
    void requestUserToken() override;
    void requestLogout() override;
    void requestUserMe() override;
    void requestFriends() override;
    void requestInviteList() override;
    void requestShareAppActivity() override;
    void requestAppMessage() override;
    void requestSendInvite() override;
    void requestInviteDialog() override;
    void requestReceivedInvite() override;
    void requestUserProfileImage() override;
    void requestQuery() override;
    void requestBusinessModel() override;
    void requestSocialConnect() override;

    json_t* responseUserMe(const json_t* answer) override;
    json_t* responseFriends(const json_t* answer) override;
    json_t* responseAppActivity(bool posted) override;
    json_t* responseInviteList(const json_t* answer) override;
    json_t* responseAppMessage(bool posted) override;
    json_t* responseSendInvite(const json_t* answer) override;
    json_t* responseInviteDialog(const json_t* answer) override;
    json_t* responseReceivedInvite(const json_t* answer) override;
    json_t* responseUserProfileImage(const json_t* answer) override;
    json_t* responseQuery(const json_t* answer) override;

    // The limit of action 12 from its "limit" parameter.
    static long receivedInviteLimit(const json_t* parameters);
    // Whether a user id may stand in a query path (non-empty, none of "/?#%").
    static bool isSafeUserId(const std::string& userId);
    // The query path of action 14, or "" when the text is no path of the service's API (a full
    // address, or one beginning with "//").
    static std::string queryPath(const std::string& query);

private:
    // Runs a query of the one pattern that wraps client errors as 2003.
    void runWrappedQuery(const std::string& path, json_t* (QuorExternalSocialServiceDataSource::*shape)(const json_t*));
    void runQueryStep();
    void presentDialog(const std::string& kind, int64_t action);
    void answerInvalidParameter();

    bool publishAsked_ = false;
};
