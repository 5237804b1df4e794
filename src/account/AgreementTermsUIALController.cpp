/*
 * Builds the layout shared by both terms screens and drives the controller for system version 6.0
 * and later. makeViews creates a root view of the screen's size with a bar-high strip on top, and
 * load_view keeps the pieces. view_did_load makes the controller the web view's delegate and
 * starts the single page load, and the delegate callbacks show the indicator while the page loads.
 * Closing goes through confirmBtnClick, which stops the page, dismisses the screen and reports 1
 * to the user-agreement callback once the dismissal completes.
 */
#include "account/AgreementTermsUIALController.h"

#include "account/ActiveUserModuleManager.h"
#include "account/AgreementUtil.h"
#include "account/NRVResourceBundles.h"
#include "account/QuorPresent.h"
#include "account/nrvImageNamedBundle.h"
#include "host/host_textinput.h"

namespace {

const float kBarHeight = 33;
const float kCloseWidth = 35;
const host::Rect kLogoFrame{5, 4, 100, 25};

}  // namespace

namespace AgreementTerms {

// Divides by 256, not 255, so each channel lies slightly below its byte value over 255.
host::Color backgroundColor() { return host::Color{167.0f / 256, 169.0f / 256, 171.0f / 256, 1}; }

void loadPage(host::WebView& webView, const std::optional<std::string>& url) {
    if (url) webView.load_request(*url, kRequestTimeout, host::kUrlCacheProtocolDefault);
}

std::shared_ptr<const host::ViewImage> logoImage() {
    // The brand folder's name comes from NRVBrandFolder; a missing folder yields a null image
    // rather than a lookup in the main bundle.
    const std::string name = std::string(kNRVActiveUserResources) + ".bundle/" + NRVBrandFolder();
    const std::optional<host::ResourceBundle> folder =
        host::ResourceBundle::with_path(host::ResourceBundle::main_bundle().path + "/" + name);
    if (!folder) return nullptr;
    return UIImageNrvImageNamedBundle::imageNamed("logo.png", folder);
}

Views makeViews(const std::function<void()>& onClose) {
    const AgreementUtil::Rect screen = AgreementUtil::getScreenBounds();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    Views v;
    // Example on a 320 by 568 screen: the page is 320 by 535 at y 33, the close button spans x 285
    // to 320, and the 20-point indicator sits at (150, 264).
    v.root = std::make_shared<host::View>(host::Rect{0, 0, w, h});
    v.webView = std::make_shared<host::WebView>(host::Rect{0, kBarHeight, w, h - kBarHeight});
    v.webView->autoresizing_mask = host::kAutoresizingFlexibleWidth | host::kAutoresizingFlexibleHeight;
    v.closeButton = std::make_shared<host::Button>(host::Rect{w - kCloseWidth, 0, kCloseWidth, kBarHeight});
    v.closeButton->set_title("X", host::kControlStateNormal);
    v.closeButton->autoresizing_mask = host::kAutoresizingFlexibleLeftMargin;
    // onClose is copied into the target, so it outlives the caller's reference.
    v.closeButton->add_target(host::kControlEventTouchUpInside, [onClose](host::Control*) { onClose(); });
    v.logoImageView = std::make_shared<host::ImageView>(kLogoFrame);
    v.logoImageView->content_mode = host::kContentModeScaleAspectFit;
    v.indicator = std::make_shared<host::ActivityIndicatorView>(host::Rect{w / 2 - 10, (h - 20) / 2 - 10, 20, 20});
    v.indicator->style = host::kIndicatorGray;
    v.indicator->hidden = true;
    v.root->add_subview(v.webView);
    v.root->add_subview(v.logoImageView);
    v.root->add_subview(v.closeButton);
    v.root->add_subview(v.indicator);
    return v;
}

}  // namespace AgreementTerms

std::shared_ptr<AgreementTermsUIALController> AgreementTermsUIALController::initWithNibName(
    const std::string&, const std::optional<host::ResourceBundle>&) {
    return std::make_shared<AgreementTermsUIALController>();
}

AgreementTermsUIALController::~AgreementTermsUIALController() {
    // The web view holds a plain pointer back to this controller, so the pointer is cleared before
    // the controller goes away.
    if (webView_) webView_->delegate = nullptr;
}

void AgreementTermsUIALController::load_view() {
    // A weak reference keeps the controller from being owned by its own button's target. The cast
    // recovers the concrete type because weak_from_this is typed as the base controller, and a
    // press after the controller is destroyed does nothing.
    std::weak_ptr<host::ViewController> self = weak_from_this();
    AgreementTerms::Views v = AgreementTerms::makeViews([self] {
        if (auto c = std::dynamic_pointer_cast<AgreementTermsUIALController>(self.lock())) c->confirmBtnClick(nullptr);
    });
    webView_ = v.webView;
    activityView_ = v.indicator;
    closeButton_ = v.closeButton;
    logoImageView_ = v.logoImageView;
    set_view(v.root);
}

void AgreementTermsUIALController::view_did_load() {
    view()->background_color = AgreementTerms::backgroundColor();
    webView_->delegate = this;
    // The page loads only here, once per view load; the older controller loads it again on every
    // appearance instead.
    AgreementTerms::loadPage(*webView_, webViewURL_);
    logoImageView_->set_image(AgreementTerms::logoImage());
}

void AgreementTermsUIALController::webViewDidStartLoad(host::WebView*) {
    // Both callbacks ignore an indicator that has been released by viewDidUnload.
    if (!activityView_) return;
    activityView_->hidden = false;
    activityView_->start_animating();
}

void AgreementTermsUIALController::webViewDidFinishLoad(host::WebView*) {
    if (!activityView_) return;
    activityView_->hidden = true;
    activityView_->stop_animating();
}

void AgreementTermsUIALController::confirmBtnClick(host::Control*) {
    if (closing_) return;  // a second press while it slides away closes nothing more
    closing_ = true;
    if (webView_) webView_->stop_loading();
    // The callback fires only after the dismissal animation completes, and only when a
    // user-agreement callback is registered.
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(this, true, [] {
        if (_uacb != nullptr) _uacb(1);
    });
}

void AgreementTermsUIALController::viewDidUnload() {
    if (webView_) webView_->delegate = nullptr;
    webView_.reset();
    activityView_.reset();
    closeButton_.reset();
}

int AgreementTermsUIALController::preferredInterfaceOrientationForPresentation() const {
    // Value 1 is portrait in the same numbering the status bar's orientation uses.
    return isOnlyPortrait_ ? 1 : host::status_bar_orientation();
}
