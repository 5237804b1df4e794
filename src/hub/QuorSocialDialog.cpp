/*
 * Shows a hub web page in a web view under the SDK's own bar, and turns the page's "nrvhub" links
 * into native actions. show loads serverBaseURL plus subPath with growing per-try time-outs. It
 * presents the dialog at once in visible mode or when dismissing is disabled, and otherwise after
 * the first page finishes. A command link from the hub's own origin is matched by prefix to a
 * handler, which records the page's arguments in responseResult_ and closes the dialog, or reports
 * and stays on a new page when dismissing is disabled. _runCompletion turns that state into a JSON
 * result or an error for the delegate.
 */
#include "hub/QuorSocialDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "account/NRVEncryption.h"
#include "account/QuorPresent.h"
#include "host/host_notify.h"
#include "host/host_photo_reader.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_window.h"
#include "hub/QuorAddressBookManager.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialConnection.h"
#include "hub/QuorSocialDialogNavigation.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialURLGenerator.h"
#include "hub/QuorSocialUtility.h"
#include "social/QSCameraViewController.h"
#include "social/QSPhotoSelectionViewController.h"

namespace {

// The navigation controller the dialog is presented in: its bar hidden, it shows the dialog's
// view over its whole own.
class DialogNavigationController : public host::NavigationController {
public:
    using host::NavigationController::NavigationController;
    // Sizes the root controller's view to this controller's own bounds and adds it as a subview,
    // so the dialog's view fills the whole presented area.
    void view_did_load() override {
        host::ViewController* root = top_view_controller();
        if (root == nullptr) return;
        const std::shared_ptr<host::View>& mine = view();
        const std::shared_ptr<host::View>& shown = root->view();
        shown->frame = {0, 0, mine->frame.width, mine->frame.height};
        mine->add_subview(shown);
    }
};

// Allocated once and never destroyed, so it stays usable during static teardown. All dialogs share
// it; while it is empty, handleSocial falls back to QuorExternalSocialManager.
QuorSocialDialog::SocialRequester& socialRequester() {
    static auto* requester = new QuorSocialDialog::SocialRequester();
    return *requester;
}

std::shared_ptr<QuorSocial> facade() { return QuorSocial::sharedInstance(); }

// False when there is no shared facade. Code that calls facade() after a true answer can therefore
// count on it being non-null.
bool dismissDisabled() {
    std::shared_ptr<QuorSocial> q = facade();
    return q && q->disableDismiss();
}

// Falls back to the key itself when the resource lookup throws, so a missing text shows its key
// rather than failing.
std::string localized(const char* key) {
    try {
        return QuorSocialResources::getLocalizedText(key);
    } catch (const QuorSocialResourceException&) {
        return key;
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int barHeight(double screenWidth) {
    return QuorSocialDialogNavigation::metric(QuorSocialDialogNavigation::kBarHeight,
                                              QuorSocialDialogNavigation::getQuorNavigationCoefficient(screenWidth));
}

// The arguments as a JSON object (new reference); entries that are not UTF-8 are left out.
json_t* argumentsJson(const QuorSocialDialog::Arguments& args) {
    json_t* out = json_object();
    for (const auto& [key, value] : args) json_object_set_new(out, key.c_str(), json_string(value.c_str()));
    return out;
}

// Gives "" both for absent arguments and for a missing key; use hasArgument where the difference
// matters.
std::string argument(const std::optional<QuorSocialDialog::Arguments>& args, const char* key) {
    if (!args) return "";
    auto it = args->find(key);
    return it == args->end() ? "" : it->second;
}

bool hasArgument(const std::optional<QuorSocialDialog::Arguments>& args, const char* key) {
    return args && args->count(key) != 0;
}

// The scheme, lower-case host and port of an http(s) address; false for anything else.
struct Origin {
    std::string scheme, host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

bool parseOrigin(const std::string& url, Origin* out) {
    const std::string scheme = host::url_scheme(url);
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(scheme.size(), 3, "://") != 0) return false;
    const size_t start = scheme.size() + 3;
    const size_t end = std::min(url.find_first_of("/?#\\", start), url.size());
    std::string authority = url.substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    std::string hostPart = authority;
    int port = scheme == "https" ? 443 : 80;
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        hostPart = authority.substr(0, colon);
        const std::string digits = authority.substr(colon + 1);
        if (!digits.empty()) {
            // At most five digits, so std::stoi cannot overflow.
            if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            port = std::stoi(digits);
        }
    }
    if (hostPart.empty()) return false;
    out->scheme = scheme;
    out->host = lower(hostPart);
    out->port = port;
    return true;
}

// A scheme name: letters, digits, "+", "-" and "." after a leading letter.
bool isSchemeName(const std::string& text) {
    // The empty text is refused first. Otherwise the text is accepted only when host::url_scheme
    // reads all of text+":" as the scheme, compared with its lower-case form.
    return !text.empty() && host::url_scheme(text + ":") == lower(text);
}

bool isWebAddress(const std::string& url) {
    const std::string scheme = host::url_scheme(url);
    return scheme == "http" || scheme == "https";
}

// Maps a command URI prefix to the member handler that runs it.
struct Command {
    const char* uri;
    void (QuorSocialDialog::*handler)(const std::optional<QuorSocialDialog::Arguments>&);
};

}  // namespace

// ---- Creation ----

std::shared_ptr<QuorSocialDialog> QuorSocialDialog::dialog(const std::string& serverBaseURL, const std::string& subPath,
                                                           bool isViewVisibleMode, Completion completion) {
    // The dialog must be owned by a shared_ptr, because show, the web view events and the handlers
    // call shared_from_this and weak_from_this.
    return std::make_shared<QuorSocialDialog>(serverBaseURL, subPath, isViewVisibleMode, std::move(completion));
}

// The page URL is the plain concatenation of base and sub path, and all views are built here,
// before any show.
QuorSocialDialog::QuorSocialDialog(const std::string& serverBaseURL, const std::string& subPath,
                                   bool isViewVisibleMode, Completion completion)
    : completion_(std::move(completion)),
      serverBaseURL_(serverBaseURL),
      subPath_(subPath),
      requestURL_(serverBaseURL + subPath),
      isViewVisibleMode_(isViewVisibleMode) {
    buildViews();
}

// Clears the web view's delegate before stopping the load, so no load event calls back into the
// dialog while it is being destroyed.
QuorSocialDialog::~QuorSocialDialog() {
    stopObservingOrientation();
    if (webView_) {
        webView_->delegate = nullptr;
        webView_->stop_loading();
    }
}

// The bar sits at the top with a height scaled from the screen width, the web view takes the rest,
// and the spinner is placed later by showIndicator. The close button's action is chosen here, so a
// later change to the dismiss setting does not change it.
void QuorSocialDialog::buildViews() {
    const host::Rect bounds = QuorSocialUtility::getScreenBounds();
    root_ = std::make_shared<host::View>(bounds);
    root_->background_color.reset();
    root_->autoresizing_mask = host::kAutoresizingFlexibleWidth | host::kAutoresizingFlexibleHeight;
    root_->content_mode = host::kContentModeRedraw;

    const float height = static_cast<float>(barHeight(bounds.width));
    navigation_ = QuorSocialDialogNavigation::create();
    navigation_->frame = {0, 0, root_->frame.width, height};
    navigation_->addLogoTarget(this, [this] { _onLogo(); });
    // With dismissing disabled, the close button only posts the logout-request notification and
    // does not close anything.
    if (dismissDisabled()) navigation_->addCloseTarget(this, [this] { _requestPerformLogout(); });
    else navigation_->addCloseTarget(this, [this] { _onClose(); });
    navigation_->layoutSubviews();
    root_->add_subview(navigation_);

    webView_ = std::make_shared<host::WebView>(host::Rect{0, height, bounds.width, bounds.height - height});
    webView_->delegate = this;
    webView_->autoresizing_mask = host::kAutoresizingFlexibleLeftMargin | host::kAutoresizingFlexibleWidth |
                                  host::kAutoresizingFlexibleRightMargin | host::kAutoresizingFlexibleHeight;
    root_->add_subview(webView_);

    indicator_ = std::make_shared<host::ActivityIndicatorView>();
    indicator_->style = host::kIndicatorWhiteLarge;
    indicator_->hidden = true;
    indicator_->autoresizing_mask = host::kAutoresizingFlexibleLeftMargin | host::kAutoresizingFlexibleRightMargin |
                                    host::kAutoresizingFlexibleTopMargin | host::kAutoresizingFlexibleBottomMargin;
    root_->add_subview(indicator_);
    set_view(root_);
}

// ---- Showing and loading ----

void QuorSocialDialog::show() {
    // Holds the dialog alive in case the completion below makes its owner release it.
    std::shared_ptr<QuorSocialDialog> keep = shared_from_this();
    if (serverBaseURL_.empty()) {
        // No hub server is named in the settings: there is no page to load, and a dialog left
        // waiting for one would keep every later page from opening. The owner hears it at once.
        QuorSDKLog(std::string(QuorNoServerReason) + " Page: " + subPath_);
        error_ = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                       {{QuorLocalizedDescriptionKey, QuorNoServerReason}});
        _runCompletion();
        return;
    }
    // The load starts before presentation. In hidden mode the dialog is presented only once
    // webViewDidFinishLoad sees the first page finish.
    _loadURL();
    showIndicator();
    if (isViewVisibleMode_ || dismissDisabled()) _showWebView();
}

void QuorSocialDialog::_showWebView() {
    // Already inside a navigation controller means already presented, so a later finished load
    // does not present it again.
    if (navigation_controller() != nullptr) return;  // already presented
    host::ViewController* top = QuorSocialUtility::getTopMostViewController();
    if (top == nullptr) {
        // Nothing to present from: the load stops and the owner hears why, so that it lets the
        // dialog go and later pages can open.
        QuorSDKLog(QuorDialogNoPresenterReason);
        webView_->stop_loading();
        hideIndicator();
        error_ = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                       {{QuorLocalizedDescriptionKey, QuorDialogNoPresenterReason}});
        _runCompletion();
        return;
    }
    // Set before presenting, so webViewDidFinishLoad stops calling here and _dismiss animates the
    // dialog away.
    isViewVisibleMode_ = true;
    std::weak_ptr<QuorSocialDialog> weak = weak_from_this();
    // Registered only once. The weak capture keeps the notification from holding the dialog alive,
    // and the destructor and the dismiss paths remove the observer.
    if (orientationObserver_ == 0)
        orientationObserver_ =
            host::notification_add_observer(kQuorDeviceOrientationDidChangeNotification, [weak](const std::string&) {
                if (std::shared_ptr<QuorSocialDialog> d = weak.lock()) d->_updateQuorNavigationView();
            });
    auto nav = std::make_shared<DialogNavigationController>(shared_from_this());
    nav->set_navigation_bar_hidden(true, false);
    // Re-lays out the bar and the web view once the presentation is done, for the current screen
    // size.
    UIViewControllerQuorPresent::quor_presentViewController(top, nav, true, [weak] {
        if (std::shared_ptr<QuorSocialDialog> d = weak.lock()) d->_updateQuorNavigationView();
    });
}

void QuorSocialDialog::_loadURL() {
    // Each new page starts again from the first, 2-second try.
    retryCount_ = 0;
    loadingURL_ = requestURL_;
    _requestURL();
}

void QuorSocialDialog::_requestURL() {
    host::WebView::PageRequest request;
    request.url = loadingURL_;
    // retryCount_ 0 to 4 selects 2, 4, 6, 8 or 10 seconds; for example, the third resend
    // (retryCount_ 3) waits 8 seconds.
    const int64_t index = std::clamp<int64_t>(retryCount_, 0, QuorSocialRetryCount - 1);
    request.loop_timeout = static_cast<double>(QuorSocialRetryTimeout[index]);
    webView_->load_request(request);
}

void QuorSocialDialog::_loadRedirectPageWithURLString(const std::string& text) {
    // Text starting with "http" (https included) is used as it stands; anything else is appended
    // to the base. So "/a" loads base+"/a", and "" loads the base itself.
    requestURL_ = text.rfind("http", 0) == 0 ? text : serverBaseURL_ + text;
    _loadURL();
}

// ---- Web view events ----

void QuorSocialDialog::webViewDidStartLoad(host::WebView*) {
    // Posted at the start of every load, resends included.
    host::notification_post(kQuorDialogRequestBeginNotification);
    showIndicator();
}

void QuorSocialDialog::webViewDidFinishLoad(host::WebView*) {
    std::shared_ptr<QuorSocialDialog> keep = shared_from_this();
    host::notification_post(kQuorDialogRequestEndNotification);
    // Only the first finished load in hidden mode presents the dialog.
    if (!isViewVisibleMode_) _showWebView();
    hideIndicator();
}

bool QuorSocialDialog::webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int) {
    const std::string scheme = host::url_scheme(url);
    if (scheme == "http" || scheme == "https") {
        // The text after the download marker is handed to the system when it can be opened, and
        // the page load is refused. When it cannot be opened, the whole URL loads normally.
        const size_t marker = url.find(kQuorSchemeLinkDownloadURL);
        if (marker == std::string::npos) return true;
        const std::string target = url.substr(marker + std::char_traits<char>::length(kQuorSchemeLinkDownloadURL));
        if (!host::can_open_url(target)) return true;
        host::open_url(target);
        return false;
    }
    // The command path always answers false, so a command link is never loaded as a page.
    if (url.rfind("nrvhub", 0) == 0) return _shouldStartQuorSocialScheme(url);
    if (url == "about:blank") return false;
    // The web view loads only http and https: another scheme goes to the system when it can
    // open it, and the load is refused, since its failure would end the dialog.
    if (host::can_open_url(url)) host::open_url(url);
    return false;
}

// Cancellation is ignored because stop_loading, used by resends and redirects, produces it. A
// time-out increments retryCount_ and resends while the count stays under 5, so there are five
// tries of 2+4+6+8+10 = 30 seconds before the request-failed error with the RequestTimeout reason.
// Any other failure reports code 2000 in the URL error domain, with the web view's own
// description.
void QuorSocialDialog::webViewDidFailLoadWithError(host::WebView*, int) {
    std::shared_ptr<QuorSocialDialog> keep = shared_from_this();
    hideIndicator();
    const int code = webView_->last_error_code();
    if (code == host::kHttpCodeCancelled) return;
    if (code == host::kHttpCodeTimedOut) {
        webView_->stop_loading();
        ++retryCount_;
        if (retryCount_ < QuorSocialRetryCount) {
            char line[64];
            std::snprintf(line, sizeof line, "Request Timeout. Retry %ld / %d", static_cast<long>(retryCount_),
                          QuorSocialRetryCount);
            QuorSDKLog(line);
            _requestURL();
            return;
        }
        QuorSDKLog("Request Timeout. Connection Failed.");
        error_ = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                       {{QuorRequestReasonKey, QuorRequestErrorNetworkTimeout}});
        _dismiss();
        return;
    }
    error_ = QuorSocialError::make(QuorURLErrorDomain, QuorSocialErrorRequestFailed,
                                   {{QuorLocalizedDescriptionKey, webView_->last_error_description()}});
    _dismiss();
}

// ---- Reporting ----

void QuorSocialDialog::_dismiss() {
    // The animated dismiss happens only when the dialog is shown, dismissing is allowed and it is
    // still presented; the report then follows the animation. In every other case the report is
    // made at once. If the dialog is gone when the animation ends, nothing is reported.
    webView_->stop_loading();
    host::ViewController* nav = navigation_controller();
    if (isViewVisibleMode_ && !dismissDisabled() && nav != nullptr && nav->parent() != nullptr) {
        stopObservingOrientation();
        std::weak_ptr<QuorSocialDialog> weak = weak_from_this();
        UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(nav, true, [weak] {
            if (std::shared_ptr<QuorSocialDialog> d = weak.lock()) d->_runCompletion();
        });
        return;
    }
    _runCompletion();
}

// Guest bind matches by prefix, since its path may carry more; the other paths must match exactly.
std::string QuorSocialDialog::_getTypeFromSubPath(const std::string& subPath) {
    if (subPath == QuorAuthPath) return kQuorDialogPathAuth;
    if (subPath == QuorLogoutPath) return kQuorDialogPathLogout;
    if (subPath == QuorGuestAcquireUidPath) return kQuorDialogPathGuestAcquireUid;
    if (subPath.rfind(QuorGuestBindPath, 0) == 0) return kQuorDialogPathGuestBind;
    return kQuorDialogPathDefault;
}

// A stored error wins. Otherwise the recorded page arguments become the result, and having neither
// means the dialog was closed. "type" is always written last, so it replaces any "type" argument
// from the page. Both fields are cleared before the delegate runs, so a second report without new
// data says closed. The result is released right after the call, so the delegate must take its own
// reference to keep it.
void QuorSocialDialog::_runCompletion() {
    json_t* result = json_object();
    std::optional<QuorSocialError> error = error_;
    if (!error) {
        if (responseResult_) {
            json_t* args = argumentsJson(*responseResult_);
            json_object_update(result, args);
            json_decref(args);
        } else {
            error = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorDialogClosed,
                                          {{QuorDialogReasonKey, QuorDialogClose}});
        }
    }
    json_object_set_new(result, kQuorSocialFieldType, json_string(_getTypeFromSubPath(subPath_).c_str()));
    error_.reset();
    responseResult_.reset();
    if (delegate_) delegate_->dialogDidDismiss(this, result, error ? &*error : nullptr);
    json_decref(result);
}

// The dismiss-disabled path: reports now and then stays open. After a login it loads the base page
// and labels the bar button "Logout"; after a logout it loads the auth page and clears the label.
void QuorSocialDialog::_quorAppRedirectProcess(bool login) {
    webView_->stop_loading();
    _runCompletion();
    _loadRedirectPageWithURLString(login ? "" : QuorAuthPath);
    navigation_->setText(login ? localized("Logout") : "");
}

void QuorSocialDialog::_completeDialog() { _dismiss(); }

// ---- Bar, rotation, spinner ----

void QuorSocialDialog::_onLogo() {
    std::shared_ptr<QuorSocial> q = facade();
    // Does nothing without a logged-in local user; otherwise it reloads the hub's base page from
    // the first try.
    if (!q || !q->localUser()) return;
    requestURL_ = serverBaseURL_;
    _loadURL();
}

void QuorSocialDialog::_onClose() {
    // Holds the dialog alive in case the report in _dismiss makes its owner release it.
    std::shared_ptr<QuorSocialDialog> keep = shared_from_this();
    stopObservingOrientation();
    _dismiss();
}

void QuorSocialDialog::_requestPerformLogout() {
    host::notification_post(QuorSocialDialogNotificationRequestPerformLogout);
}

// Re-lays out for the current screen: the bar keeps its position but takes the new width and
// scaled height, and the web view fills the rest.
void QuorSocialDialog::_updateQuorNavigationView() {
    const host::Rect bounds = QuorSocialUtility::getScreenBounds();
    const float height = static_cast<float>(barHeight(bounds.width));
    root_->frame.width = bounds.width;
    root_->frame.height = bounds.height;
    navigation_->frame = {navigation_->frame.x, navigation_->frame.y, bounds.width, height};
    navigation_->layoutSubviews();
    webView_->frame = {0, height, bounds.width, bounds.height - height};
}

void QuorSocialDialog::stopObservingOrientation() {
    if (orientationObserver_ != 0) host::notification_remove_observer(orientationObserver_);
    orientationObserver_ = 0;
}

void QuorSocialDialog::showIndicator() {
    if (indicator_->hidden) indicator_->hidden = false;
    // 37 points is the large spinner's own size. The spinner is centred on the web view's frame
    // each time it is shown.
    indicator_->frame.width = indicator_->frame.height = 37;  // the large spinner's own size
    indicator_->start_animating();
    const host::Rect& w = webView_->frame;
    indicator_->frame.x = w.x + w.width / 2 - indicator_->frame.width / 2;
    indicator_->frame.y = w.y + w.height / 2 - indicator_->frame.height / 2;
}

void QuorSocialDialog::hideIndicator() {
    if (indicator_->hidden) return;
    indicator_->stop_animating();
    indicator_->hidden = true;
}

// ---- Commands ----

bool QuorSocialDialog::isHubOrigin(const std::string& url) {
    QuorSocialURLGenerator generator;
    generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
    Origin hub, page;
    return parseOrigin(generator.generateWebPath(""), &hub) && parseOrigin(url, &page) && hub == page;
}

bool QuorSocialDialog::_shouldStartQuorSocialScheme(const std::string& url) {
    // The first prefix in table order wins, so the order decides between two URIs where one is a
    // prefix of the other. The general commands are tried before the social ones.
    static const Command kCommands[] = {
        {QuorLaunchAppURI, &QuorSocialDialog::_handleLaunchAppScheme},
        {QuorSendSMSURI, &QuorSocialDialog::_handleSendSMSScheme},
        {QuorGetPictureURI, &QuorSocialDialog::_handleGetPictureScheme},
        {QuorOpenBrowserURI, &QuorSocialDialog::_handleOpenBrowserScheme},
        {QuorGetAddressBookURI, &QuorSocialDialog::_handleGetAddressBookScheme},
        {QuorGetPhonenumberURI, &QuorSocialDialog::_handleGetPhoneNumber},
        {QuorLoginURI, &QuorSocialDialog::_handleLoginScheme},
        {QuorLogoutURI, &QuorSocialDialog::_handleLogoutScheme},
        {QuorCloseURI, &QuorSocialDialog::_handleCloseScheme},
        {QuorGuestAcquireUidURI, &QuorSocialDialog::_handleGuestAcquireUidScheme},
        {QuorGuestBindURI, &QuorSocialDialog::_handleGuestBindScheme},
    };
    struct SocialCommand {
        const char* uri;
        int64_t action;
        const char* callback;
        bool withMessage;
    };
    // The action number goes to the social requester, callback names the page function that
    // receives the answer, and withMessage adds the error text to a failure.
    static const SocialCommand kSocial[] = {
        {QuorSocialIsAuthorized, 1, "socialIsAuthorizedResult", true},
        {QuorSocialRequestAccessToken, 2, "putSocialUserToken", false},
        {QuorSocialLogout, 3, "socialLogoutResultCallback", false},
        {QuorSocialRequestUserProfile, 4, "putSocialUserData", true},
        {QuorSocialRequestFriends, 5, "putSocialFriendList", true},
    };
    const Command* command = nullptr;
    const SocialCommand* social = nullptr;
    for (const Command& c : kCommands)
        if (url.rfind(c.uri, 0) == 0) {
            command = &c;
            break;
        }
    if (command == nullptr)
        for (const SocialCommand& c : kSocial)
            if (url.rfind(c.uri, 0) == 0) {
                social = &c;
                break;
            }
    if (command == nullptr && social == nullptr) return false;
    const char* uri = command ? command->uri : social->uri;
    // Only the hub's own pages may command; the name alone is logged (the query carries the
    // player's ids and session key).
    if (!isHubOrigin(webView_->navigation_source())) {
        QuorSDKLog(std::string("Ignored page command ") + (uri + std::char_traits<char>::length("nrvhub://")) +
                   " from a page outside the hub");
        return false;
    }
    std::shared_ptr<QuorSocialDialog> keep = shared_from_this();
    // The arguments may be absent; each handler copes with nullopt.
    const std::optional<Arguments> args = QuorSocialUtility::queryDictionaryFromURL(url);
    if (command) (this->*(command->handler))(args);
    else handleSocial(args, social->action, social->callback, social->withMessage);
    // The command link itself is never loaded.
    return false;
}

void QuorSocialDialog::evaluate(const std::string& script) { webView_->evaluate_script(script); }

void QuorSocialDialog::_handleLaunchAppScheme(const std::optional<Arguments>& args) {
    const std::string appid = argument(args, "appid");
    // The app id must be a plain scheme name before "://" is added to it; otherwise the download
    // address is tried instead.
    if (isSchemeName(appid) && host::can_open_url(appid + "://")) {
        host::open_url(appid + "://");
        return;
    }
    // The download road: only a web address is loaded.
    const std::string download = argument(args, "downloadurl");
    if (isWebAddress(download)) webView_->load_request(download);
}

void QuorSocialDialog::_handleSendSMSScheme(const std::optional<Arguments>& args) {
    // Runs only when the device can send texts and the dialog is presented. A body that does not
    // URL-decode becomes empty.
    if (!host::MessageComposeViewController::can_send_text()) return;
    host::ViewController* nav = navigation_controller();
    if (nav == nullptr) return;
    auto composer = std::make_shared<host::MessageComposeViewController>();
    composer->body = QuorSocialUtility::urlDecodedString(argument(args, "body")).value_or("");
    if (hasArgument(args, "to")) composer->recipients = {argument(args, "to")};
    composer->message_compose_delegate = this;
    nav->present(composer, true, nullptr);
}

void QuorSocialDialog::messageComposeViewControllerDidFinishWithResult(host::MessageComposeViewController* controller,
                                                                       int) {
    // The composer is dismissed from its presenter whatever the result.
    if (host::ViewController* presenter = controller->presenting()) presenter->dismiss(true, nullptr);
}

void QuorSocialDialog::_handleGetPictureScheme(const std::optional<Arguments>& args) {
    const std::string type = argument(args, "type");
    const bool camera = type == "camera";
    // Only "camera" and "gallery" are accepted. The permission answer is posted to the main queue
    // and reaches the dialog through a weak pointer, so a closed dialog ignores it.
    if (!camera && type != "gallery") return;
    std::weak_ptr<QuorSocialDialog> weak = weak_from_this();
    auto answer = [weak, camera](bool granted) {
        host::post([weak, camera, granted] {
            if (std::shared_ptr<QuorSocialDialog> d = weak.lock()) d->showPictureScreen(camera, granted);
        });
    };
    if (camera) QSCameraViewController::checkPermission(answer);
    else QSPhotoSelectionViewController::checkPermission(answer);
}

void QuorSocialDialog::showPictureScreen(bool camera, bool granted) {
    host::ViewController* nav = navigation_controller();
    if (nav == nullptr) return;
    if (!granted) {
        // A refused permission shows an alert. Korean system languages get the settings-guide
        // text; all others get the general hint.
        const bool korean = QuorSocialUtility::getSystemLanguage().rfind("ko", 0) == 0;
        const std::string first = localized(camera ? "This app does not have access to your camera."
                                                   : "This app does not have access to your photos or videos.");
        const std::string second = korean ? localized(camera ? "Setting Privacy Camera Guide" : "Setting Privacy Photo Guide")
                                          : localized("You can enable access in Privacy Settings.");
        QSAlertView::show("", first + "\n\n" + second, nav);
        return;
    }
    // A camera on iPad uses the system picker and warns when no camera exists. Every other case
    // uses the SDK's own screens, wrapped in their navigation controller.
    if (camera && QuorSocialUtility::isiPad()) {
        if (!host::ImagePickerController::is_source_type_available(host::kImagePickerSourceCamera)) {
            QSAlertView::show("Warning", "Not available Camera", nav);
            return;
        }
        auto picker = std::make_shared<host::ImagePickerController>();
        picker->picker_delegate = this;
        picker->allows_editing = false;
        picker->source_type = host::kImagePickerSourceCamera;
        picker->bar_style = host::kBarStyleBlack;
        picker->modal_presentation_style = QSSystemVersionAtLeast("8.0") ? host::kModalPresentationOverFullScreen
                                                                        : host::kModalPresentationFullScreen;
        nav->present(picker, true, nullptr);
        return;
    }
    std::shared_ptr<QSPhotoViewController> screen;
    if (camera) screen = std::make_shared<QSCameraViewController>();
    else screen = std::make_shared<QSPhotoSelectionViewController>();
    screen->shouldShowPermissionRestrictedView = false;
    screen->selectionDelegate = this;
    auto wrapper = std::make_shared<QSNavigationController>(screen);
    UIViewControllerQuorPresent::quor_presentViewController(nav, wrapper, true, nullptr);
}

std::string QuorSocialDialog::pictureText(const std::shared_ptr<const host::ViewImage>& image) {
    // The image is resized by kQuorPictureLength, encoded as JPEG at quality 100 and then
    // base64-encoded. A failed resize or an empty bitmap gives "", and the page then receives an
    // empty string. The base64 alphabet has no quote character, so the text fits inside the
    // single-quoted script argument.
    std::shared_ptr<const host::ViewImage> small = QuorSocialUtility::resizeImage(image, kQuorPictureLength);
    if (!small || small->bitmap.empty()) return "";
    const std::vector<uint8_t> jpeg = host::jpeg_encode(small->bitmap, 100);
    return base64Encoding(NRVData(jpeg.begin(), jpeg.end()));
}

void QuorSocialDialog::imagePickerControllerDidFinishPicking(host::ImagePickerController* picker,
                                                             const std::shared_ptr<const host::ViewImage>& original) {
    // The orientation is fixed before encoding, so the page receives the picture upright.
    const std::string text = pictureText(UIImageMaskColor::fixOrientation(original));
    evaluate("javascript:window.native.getPictureCallback('" + text + "');");
    if (host::ViewController* presenter = picker->presenting()) presenter->dismiss(true, nullptr);
}

void QuorSocialDialog::imagePickerControllerDidCancel(host::ImagePickerController* picker) {
    if (host::ViewController* presenter = picker->presenting()) presenter->dismiss(true, nullptr);
}

void QuorSocialDialog::useSelectedImage(const std::shared_ptr<const host::ViewImage>& image) {
    evaluate("javascript:window.native.getPictureCallback('" + pictureText(image) + "');");
}

void QuorSocialDialog::_handleOpenBrowserScheme(const std::optional<Arguments>& args) {
    if (!hasArgument(args, "url")) return;
    const std::optional<std::string> url = QuorSocialUtility::urlDecodedString(argument(args, "url"));
    if (url && host::can_open_url(*url)) host::open_url(*url);
}

void QuorSocialDialog::_handleGetAddressBookScheme(const std::optional<Arguments>& args) {
    // The type and the "all" flag are both read without regard to case; any type other than
    // phonenumber or email does nothing.
    const std::string type = lower(argument(args, "type"));
    int64_t kind;
    if (type == "phonenumber") kind = kQuorAddressBookPhoneNumber;
    else if (type == "email") kind = kQuorAddressBookEmail;
    else return;
    const bool all = lower(argument(args, "all")) == "true";
    std::weak_ptr<QuorSocialDialog> weak = weak_from_this();
    QuorAddressBookManager::getAddressBook(kind, all ? 1 : 0, [weak](bool success, const std::string& expression) {
        std::shared_ptr<QuorSocialDialog> d = weak.lock();
        // A failed lookup calls no page function, and an empty expression is sent as an empty
        // list.
        if (!d || !success) return;
        d->evaluate("javascript:window.native.getAddressBookCallback(" + (expression.empty() ? "[]" : expression) + ")");
    });
}

void QuorSocialDialog::_handleGetPhoneNumber(const std::optional<Arguments>&) {
    // Always answers an empty phone number.
    evaluate("javascript:window.native.getPhoneNumberCallback('')");
}

namespace {

std::shared_ptr<QuorSocialLocalUser> userFrom(const std::optional<QuorSocialDialog::Arguments>& args) {
    // Absent arguments give no user.
    if (!args) return nullptr;
    json_t* json = argumentsJson(*args);
    std::shared_ptr<QuorSocialLocalUser> user = QuorSocialLocalUser::localUserWithDictionary(json);
    json_decref(json);
    return user;
}

}  // namespace

void QuorSocialDialog::_handleLoginScheme(const std::optional<Arguments>& args) {
    std::shared_ptr<QuorSocialLocalUser> user = userFrom(args);
    // The delegate hears of the login first, and a rejected user dictionary still lets the login
    // be recorded and reported. With dismissing disabled, facade() is non-null here because
    // dismissDisabled was true.
    if (user && delegate_) delegate_->dialogDidLoginSuccess(this, user);
    const bool disabled = dismissDisabled();
    if (disabled && user) facade()->setLocalUser(user);
    responseResult_ = args;
    if (disabled) {
        _quorAppRedirectProcess(true);
        return;
    }
    const std::string redirect = argument(args, "redirect_uri");
    // A redirect loads the next page and keeps responseResult_, so the login is reported when that
    // page later closes the dialog.
    if (!redirect.empty()) {
        _loadRedirectPageWithURLString(redirect);
        return;
    }
    _completeDialog();
}

void QuorSocialDialog::_handleLogoutScheme(const std::optional<Arguments>& args) {
    if (delegate_) delegate_->didLogoutDialog(this);
    const bool disabled = dismissDisabled();
    if (disabled) facade()->setLocalUser(nullptr);
    responseResult_ = args;
    if (disabled) _quorAppRedirectProcess(false);
    else _completeDialog();
}

void QuorSocialDialog::_handleCloseScheme(const std::optional<Arguments>& args) {
    // Absent arguments keep any earlier result, so a login recorded before this close is still
    // reported; with no result at all, the close reports the closed error.
    if (args) responseResult_ = args;
    if (dismissDisabled()) _quorAppRedirectProcess(true);
    else _completeDialog();
}

void QuorSocialDialog::_handleGuestAcquireUidScheme(const std::optional<Arguments>& args) {
    responseResult_ = args;
    _completeDialog();
}

void QuorSocialDialog::_handleGuestBindScheme(const std::optional<Arguments>& args) {
    std::shared_ptr<QuorSocialLocalUser> user = userFrom(args);
    if (user && delegate_) delegate_->dialogDidLoginSuccess(this, user);
    responseResult_ = args;
    _completeDialog();
}

// ---- Social commands ----

void QuorSocialDialog::setSocialRequester(SocialRequester requester) { socialRequester() = std::move(requester); }

std::string QuorSocialDialog::socialAnswer(const std::string& service, const json_t* result,
                                           const QuorSocialError* error, bool withMessage) {
    json_t* out;
    if (error == nullptr) {
        // On success the answer is a copy of the result object, or an empty object, plus error
        // code 0. On failure it holds the service, the error code and, if asked for, the error
        // text. A failed dump gives "{}".
        out = json_is_object(result) ? json_deep_copy(result) : json_object();
        json_object_set_new(out, kQuorSocialFieldErrorCode, json_integer(0));
    } else {
        out = json_object();
        json_object_set_new(out, kQuorSocialFieldSocialService, json_string(service.c_str()));
        json_object_set_new(out, kQuorSocialFieldErrorCode, json_integer(error->code));
        if (withMessage)
            json_object_set_new(out, kQuorSocialFieldErrorMsg, json_string(error->localizedDescription().c_str()));
    }
    char* text = json_dumps(out, JSON_COMPACT);
    std::string s = text ? text : "{}";
    free(text);
    json_decref(out);
    return s;
}

void QuorSocialDialog::handleSocial(const std::optional<Arguments>& args, int64_t action, const char* callback,
                                    bool withMessage) {
    const std::string service = argument(args, "service");
    const int64_t type = QuorExternalSocialManager::getExternalSocialServiceTypeByName(service);
    std::weak_ptr<QuorSocialDialog> weak = weak_from_this();
    const std::string name = callback;
    // Builds "window.native.<callback>(eval(<answer>))". The script runs on the main thread and
    // only while the dialog still exists.
    QuorExternalSocialService::Completion done = [weak, service, name, withMessage](const json_t* result,
                                                                                   const QuorSocialError* error) {
        const std::string script = "javascript:window.native." + name + "(eval(" +
                                   socialAnswer(service, result, error, withMessage) + "))";
        auto run = [weak, script] {
            if (std::shared_ptr<QuorSocialDialog> d = weak.lock()) d->evaluate(script);
        };
        // The page lives on the main thread.
        if (host::is_main_thread()) run();
        else host::post(run);
    };
    const SocialRequester& requester = socialRequester();
    // A requester set through setSocialRequester takes precedence over the manager. A null request
    // means the page never hears back.
    std::shared_ptr<QuorExternalSocialService> request =
        requester ? requester(type, action, nullptr, std::move(done))
                  : QuorExternalSocialManager::request(type, action, nullptr, std::move(done));
    if (request) request->request();
}
