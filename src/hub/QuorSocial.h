// The hub's public face: initialisation with the game's identity, the hub's pages in the dialog
// (login, logout, any page), JSON requests to the hub API, social actions, two options, the
// application's events, and every outcome as one result JSON text. One shared instance holds
// the identity, the open dialog (at most one) and the logged-in user; it is the delegate of that
// dialog and, through a relay that holds it weakly, of every request it starts.
//
// Every operation that starts work returns a code at once; the outcome comes later through the
// completion on the main loop, never inside the call, at most once, and only after 0.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "hub/QuorSocialDefines.h"
#include "hub/QuorSocialDialog.h"
#include "hub/QuorSocialRequest.h"

class QuorSocialLocalUser;

inline constexpr const char* QuorSocialSDKVersion = "2.5.0";
inline constexpr const char* QuorAuthPath = "auth";
inline constexpr const char* QuorLogoutPath = "auth/logout_proc";
inline constexpr const char* kQuorSocialFieldErrorCode = "error_code";
inline constexpr const char* kQuorSocialFieldErrorMsg = "error_msg";
inline constexpr const char* kQuorOptionLoginCenterVid = "login_center_vid";
inline constexpr const char* kQuorOptionQuorApp = "quorApp";
inline constexpr const char* kQuorOptionValueDisableDismiss = "disable_dismiss";
// The error domain of replies that are not JSON.
inline constexpr const char* QuorJSONErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* QuorInvalidJSONFormat = "Invalid JSON format.";

// Return codes.
inline constexpr int32_t kQuorResultOK = 0;
inline constexpr int32_t kQuorResultDialogOpen = -8;
inline constexpr int32_t kQuorResultInvalidArgument = -9;
inline constexpr int32_t kQuorResultNotInitialized = -16;
inline constexpr int32_t kQuorResultNotMade = -17;
inline constexpr int32_t kQuorResultNotSupported = -101;
inline constexpr int32_t kQuorResultInvalidParams = 1201;

class QuorSocial : public QuorSocialDialogDelegate, public std::enable_shared_from_this<QuorSocial> {
public:
    // (result dictionary borrowed, error or null).
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;
    using ServerChangeInfo = std::optional<std::map<std::string, int64_t>>;

    static std::string getSDKVersion() { return QuorSocialSDKVersion; }
    static std::shared_ptr<QuorSocial> sharedInstance();

    // 0 (also when already initialised: nothing changes), -9 or -17. The resource bundle is
    // checked first; a failed check raises QuorSocialResourceException.
    static int32_t initializeAppId(const std::optional<std::string>& appId, const std::optional<std::string>& gameIndex,
                                   bool isTestServer);
    static int32_t initializeAppIdServerType(const std::optional<std::string>& appId, int64_t serverType);
    static int32_t auth(Completion completion);
    static int32_t logout(Completion completion);
    static int32_t showDialog(const std::optional<std::string>& path, Completion completion);
    static int32_t showDialog(const std::optional<std::string>& path, bool isViewVisibleMode, Completion completion);
    // params: a JSON object or array text, or nothing/empty for none.
    static int32_t asyncRequest(const std::optional<std::string>& path, const std::optional<std::string>& params,
                                Completion completion);
    static int32_t asyncRequestParamDictionary(const std::optional<std::string>& path, const json_t* params,
                                               Completion completion);
    // params: a JSON object text (an array gives 1201), or nothing/empty for none.
    static int32_t socialRequest(const std::optional<std::string>& service, const std::optional<std::string>& action,
                                 const std::optional<std::string>& params, Completion completion);
    static int32_t setOption(const std::optional<std::string>& key, const std::optional<std::string>& value);
    static void applicationDidBecomeActive();
    static bool applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const void* annotation);
    // The result JSON: the result's keys, "error_code" always an integer, "error_msg" from the
    // error when the code is not 0 and the result has none; compact.
    static std::string parseResponse(const json_t* result, const QuorSocialError* error);
    // 0 (also when not initialised) or -8 while a dialog is open.
    static int32_t unInitialize();
    // Drops the shared instance even with a page open (tests).
    static void reset();

    QuorSocial(std::string appId, std::optional<std::string> gameIndex, bool isTestServer);
    ~QuorSocial() override;
    QuorSocial(const QuorSocial&) = delete;
    QuorSocial& operator=(const QuorSocial&) = delete;

    bool isTestServer() const { return isTestServer_; }
    bool disableDismiss() const { return disableDismiss_; }
    void setDisableDismiss(bool disable) { disableDismiss_ = disable; }
    const std::string& appId() const { return appId_; }
    const std::optional<std::string>& gameIndex() const { return gameIndex_; }
    const std::shared_ptr<QuorSocialDialog>& quorDialog() const { return quorDialog_; }
    void setQuorDialog(std::shared_ptr<QuorSocialDialog> dialog);
    const std::shared_ptr<QuorSocialLocalUser>& localUser() const { return localUser_; }
    void setLocalUser(std::shared_ptr<QuorSocialLocalUser> user) { localUser_ = std::move(user); }

    // The server-change notification's handler.
    void updateQuorServerSetting(const ServerChangeInfo& userInfo);

    // The dialog's reports.
    void dialogDidLoginSuccess(QuorSocialDialog* dialog, const std::shared_ptr<QuorSocialLocalUser>& user) override;
    void didLogoutDialog(QuorSocialDialog* dialog) override;
    void dialogDidDismiss(QuorSocialDialog* dialog, const json_t* result, const QuorSocialError* error) override;

    // A request's outcome: the reply's keys merged into the result ("type" replaced by the
    // reply's own), or 2000 for a reply that is not a JSON object with an integer, text or
    // null "error_code".
    void requestDidReceive(QuorSocialRequest* request, const json_t* result, const std::string& data);
    void requestDidFail(QuorSocialRequest* request, const json_t* result, const QuorSocialError& error);

private:
    void procInitialize();
    bool showDialogPath(const std::string& path, bool isViewVisibleMode, Completion completion);
    bool sendRequestPath(const std::string& path, const json_t* params, Completion completion);
    bool sendSocialRequest(int64_t service, int64_t action, const json_t* params, Completion completion);
    void forgetDialog();

    bool isTestServer_ = false;
    bool disableDismiss_ = false;
    std::string appId_;
    std::optional<std::string> gameIndex_;
    std::shared_ptr<QuorSocialDialog> quorDialog_;
    std::shared_ptr<QuorSocialLocalUser> localUser_;
    int observer_ = 0;
};

// Posts the server-change notification with its user information (the three keys of the URL
// configuration, or nothing).
void QuorSocialPostServerChange(const QuorSocial::ServerChangeInfo& userInfo);

// A JSON value as an integer: an integer as it is; a real with its fraction cut off; a text by
// the decimal number it begins with (after blanks, with a sign), 0 when it begins with none; a
// boolean as 1 or 0; anything else 0. Beyond the 64-bit range the value is held at its bound.
int64_t QuorSocialIntegerValue(const json_t* value);
// A JSON value as a boolean: true, a number other than 0, or a text beginning with "Y", "y",
// "T", "t" or a digit 1 to 9 (after blanks and zeros).
bool QuorSocialBoolValue(const json_t* value);
// A reply's bytes as JSON: a number beyond the 64-bit range does not fail the parse (the reply
// is read again with its numbers as reals). Null, with the error filled when one is given, when
// it does not parse.
json_t* QuorSocialParseReply(const std::string& data, json_error_t* error);
