// The hub's web dialog: a full-screen controller that shows a hub page under the dark bar, loads
// it with five timed tries, presents itself at once or once a page has loaded, lets the hub's
// own pages drive the device through "nrvhub://" addresses, and ends with one report to its
// delegate (in the facade's dismiss-disabled mode one report per finished page flow).
//
// Commands run only while the document they come from lies on the hub's web host of the
// current configuration (scheme, host and port); a page from anywhere else cannot log the
// player in or out, read the address book, ask for a picture or open addresses.
#pragma once
#include <jansson.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_camera.h"
#include "host/host_image_picker.h"
#include "host/host_message_compose.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"
#include "hub/QuorSocialDefines.h"
#include "social/QSPhotoViewController.h"
#include "social/QuorExternalSocialManager.h"

class QuorSocialDialog;
class QuorSocialDialogNavigation;
class QuorSocialLocalUser;

inline constexpr const char* QuorDialogReasonKey = "DialogReasonKey";
inline constexpr const char* QuorDialogClose = "DialogClose";
inline constexpr const char* kQuorSchemeLinkDownloadURL = "link/download?url=";
inline constexpr const char* QuorInvalidOperationException = "com.malvik.ios.quorSDK:InvalidOperationException";
inline constexpr const char* QuorDialogNoPresenterReason = "QuorDialog: Not found TopMostViewController";
inline constexpr const char* QuorSocialDialogNotificationRequestPerformLogout =
    "QuorSocialDialogNotificationRequestPerformLogout";
inline constexpr const char* kQuorDialogRequestBeginNotification = "__test_qs_dialog_request_begin__";
inline constexpr const char* kQuorDialogRequestEndNotification = "__test_qs_dialog_request_end__";
// The system's notification of a turned device.
inline constexpr const char* kQuorDeviceOrientationDidChangeNotification = host::kDeviceOrientationDidChangeNotification;
inline constexpr const char* QuorGuestAcquireUidPath = "guest";
inline constexpr const char* QuorGuestBindPath = "guest/bind";
inline constexpr const char* kQuorDialogPathAuth = "auth";
inline constexpr const char* kQuorDialogPathLogout = "logout";
inline constexpr const char* kQuorDialogPathGuestAcquireUid = "guest/acquire_uid";
inline constexpr const char* kQuorDialogPathGuestBind = "guest/bind";
inline constexpr const char* kQuorDialogPathDefault = "dialog";
// The longer side of a picture handed to a page, in points.
inline constexpr double kQuorPictureLength = 500.0;

// The page commands, in the order they are matched.
inline constexpr const char* QuorLaunchAppURI = "nrvhub://launchapp";
inline constexpr const char* QuorSendSMSURI = "nrvhub://sendsms";
inline constexpr const char* QuorGetPictureURI = "nrvhub://getpicture";
inline constexpr const char* QuorOpenBrowserURI = "nrvhub://openbrowser";
inline constexpr const char* QuorGetAddressBookURI = "nrvhub://getaddressbook";
inline constexpr const char* QuorGetPhonenumberURI = "nrvhub://getphonenumber";
inline constexpr const char* QuorLoginURI = "nrvhub://login";
inline constexpr const char* QuorLogoutURI = "nrvhub://logout";
inline constexpr const char* QuorCloseURI = "nrvhub://close";
inline constexpr const char* QuorGuestAcquireUidURI = "nrvhub://guest/candidate_uid";
inline constexpr const char* QuorGuestBindURI = "nrvhub://guest/bind";
inline constexpr const char* QuorSocialIsAuthorized = "nrvhub://social/is_authorized";
inline constexpr const char* QuorSocialRequestAccessToken = "nrvhub://social/request_user_token";
inline constexpr const char* QuorSocialLogout = "nrvhub://social/logout";
inline constexpr const char* QuorSocialRequestUserProfile = "nrvhub://social/request_user_profile";
inline constexpr const char* QuorSocialRequestFriends = "nrvhub://social/request_friends";

// The receiver of a dialog's reports; every operation is optional (does nothing by default).
class QuorSocialDialogDelegate {
public:
    virtual ~QuorSocialDialogDelegate() = default;
    virtual void dialogDidLoginSuccess(QuorSocialDialog*, const std::shared_ptr<QuorSocialLocalUser>&) {}
    virtual void didLogoutDialog(QuorSocialDialog*) {}
    // result borrowed; error null when there is none.
    virtual void dialogDidDismiss(QuorSocialDialog*, const json_t*, const QuorSocialError*) {}
};

class QuorSocialDialog : public host::ViewController,
                         public host::WebViewDelegate,
                         public host::MessageComposeDelegate,
                         public host::ImagePickerDelegate,
                         public QSPhotoViewSelectionDelegate {
public:
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;
    using Arguments = std::map<std::string, std::string>;
    // Where the social commands get their request objects: the external social manager's request.
    using SocialRequester = std::function<std::shared_ptr<QuorExternalSocialService>(
        int64_t serviceType, int64_t actionType, const json_t* parameters, QuorExternalSocialService::Completion)>;

    // dialog:subPath:isViewVisibleMode:completion:
    static std::shared_ptr<QuorSocialDialog> dialog(const std::string& serverBaseURL, const std::string& subPath,
                                                    bool isViewVisibleMode, Completion completion);
    // initWithServerBaseURL:subPath:isViewVisibleMode:completion: builds the views at once.
    QuorSocialDialog(const std::string& serverBaseURL, const std::string& subPath, bool isViewVisibleMode,
                     Completion completion);
    ~QuorSocialDialog() override;

    std::shared_ptr<QuorSocialDialog> shared_from_this() {
        return std::static_pointer_cast<QuorSocialDialog>(host::ViewController::shared_from_this());
    }
    std::weak_ptr<QuorSocialDialog> weak_from_this() {
        return std::static_pointer_cast<QuorSocialDialog>(host::ViewController::weak_from_this().lock());
    }

    // Not owned: the owner clears it before it goes.
    QuorSocialDialogDelegate* delegate() const { return delegate_; }
    void setDelegate(QuorSocialDialogDelegate* delegate) { delegate_ = delegate; }
    const Completion& completion() const { return completion_; }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    const std::string& serverBaseURL() const { return serverBaseURL_; }
    const std::string& subPath() const { return subPath_; }
    const std::string& requestURL() const { return requestURL_; }
    const std::string& loadingURL() const { return loadingURL_; }
    bool isViewVisibleMode() const { return isViewVisibleMode_; }
    int64_t retryCount() const { return retryCount_; }
    void setRetryCount(int64_t count) { retryCount_ = count; }
    const std::optional<QuorSocialError>& error() const { return error_; }
    void setError(std::optional<QuorSocialError> error) { error_ = std::move(error); }
    const std::optional<Arguments>& responseResult() const { return responseResult_; }
    host::WebView* webView() const { return webView_.get(); }
    host::ActivityIndicatorView* indicator() const { return indicator_.get(); }
    QuorSocialDialogNavigation* quorSocialDialogNavigation() const { return navigation_.get(); }

    // Starts loading and, in visible or dismiss-disabled mode, presents the dialog.
    void show();
    bool prefers_status_bar_hidden() override { return true; }

    // Web view delegate.
    bool webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url, int navigationType) override;
    void webViewDidStartLoad(host::WebView* webView) override;
    void webViewDidFinishLoad(host::WebView* webView) override;
    void webViewDidFailLoadWithError(host::WebView* webView, int error) override;

    // Runs the command the address names when its document may command; always false (the
    // navigation is refused in any case).
    bool _shouldStartQuorSocialScheme(const std::string& url);
    // Whether the address lies on the hub's web host of the current configuration.
    static bool isHubOrigin(const std::string& url);
    // The report's "type" for a sub path.
    static std::string _getTypeFromSubPath(const std::string& subPath);
    // The JSON answer of a social command; withMessage: the failure carries "error_msg".
    static std::string socialAnswer(const std::string& service, const json_t* result, const QuorSocialError* error,
                                    bool withMessage);
    // The picture text a page receives: the picture no longer than 500 points on its longer side,
    // as a JPEG of the best quality in Base64 ("" when there is no picture).
    static std::string pictureText(const std::shared_ptr<const host::ViewImage>& image);

    // The bar's actions.
    void _onLogo();
    void _onClose();
    void _requestPerformLogout();
    // Recomputes the bar's height and the web view below it for the current screen.
    void _updateQuorNavigationView();

    // What the native screens the commands open hand back.
    void messageComposeViewControllerDidFinishWithResult(host::MessageComposeViewController* controller,
                                                         int result) override;
    void imagePickerControllerDidFinishPicking(host::ImagePickerController* picker,
                                               const std::shared_ptr<const host::ViewImage>& original) override;
    void imagePickerControllerDidCancel(host::ImagePickerController* picker) override;
    void useSelectedImage(const std::shared_ptr<const host::ViewImage>& image) override;

    // Replaces where social commands get their requests (tests); an empty one restores the
    // external social manager.
    static void setSocialRequester(SocialRequester requester);

private:
    void buildViews();
    void _showWebView();
    void _loadURL();
    void _requestURL();
    void _loadRedirectPageWithURLString(const std::string& text);
    void _dismiss();
    void _runCompletion();
    void _quorAppRedirectProcess(bool login);
    void _completeDialog();
    void showIndicator();
    void hideIndicator();
    void stopObservingOrientation();
    void evaluate(const std::string& script);

    void _handleLaunchAppScheme(const std::optional<Arguments>& args);
    void _handleSendSMSScheme(const std::optional<Arguments>& args);
    void _handleGetPictureScheme(const std::optional<Arguments>& args);
    void _handleOpenBrowserScheme(const std::optional<Arguments>& args);
    void _handleGetAddressBookScheme(const std::optional<Arguments>& args);
    void _handleGetPhoneNumber(const std::optional<Arguments>& args);
    void _handleLoginScheme(const std::optional<Arguments>& args);
    void _handleLogoutScheme(const std::optional<Arguments>& args);
    void _handleCloseScheme(const std::optional<Arguments>& args);
    void _handleGuestAcquireUidScheme(const std::optional<Arguments>& args);
    void _handleGuestBindScheme(const std::optional<Arguments>& args);
    void handleSocial(const std::optional<Arguments>& args, int64_t action, const char* callback, bool withMessage);
    void showPictureScreen(bool camera, bool granted);

    QuorSocialDialogDelegate* delegate_ = nullptr;
    Completion completion_;
    std::string serverBaseURL_;
    std::string subPath_;
    std::string requestURL_;
    std::string loadingURL_;
    bool isViewVisibleMode_ = false;
    int64_t retryCount_ = 0;
    std::optional<QuorSocialError> error_;
    std::optional<Arguments> responseResult_;
    std::shared_ptr<host::View> root_;
    std::shared_ptr<QuorSocialDialogNavigation> navigation_;
    std::shared_ptr<host::WebView> webView_;
    std::shared_ptr<host::ActivityIndicatorView> indicator_;
    int orientationObserver_ = 0;
};
