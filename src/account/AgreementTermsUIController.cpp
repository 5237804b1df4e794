/*
 * Drives the terms screen for system versions below 6.0 with the same views as the newer one, but
 * places the page, the close button and the indicator in code from a fixed table. On each
 * view_will_appear, the page is loaded again, the logo is set and the placement runs; a rotation
 * also runs the placement again. Closing detaches the delegate, stops the page, dismisses the
 * screen and reports 1 to the user-agreement callback after the dismissal.
 */
#include "account/AgreementTermsUIController.h"

#include "account/ActiveUserModuleManager.h"
#include "account/AgreementTermsUIALController.h"
#include "account/QuorPresent.h"
#include "host/host_textinput.h"

namespace {

// Frames for one idiom and orientation: the page below the 33-point bar and the 35-point close
// button at the bar's right end. The table after it uses fixed sizes: pad landscape at 1024 by 768
// gives a page 735 high and a close button at x 989, and phone landscape at 480 by 320 gives 287
// and 445.
struct Place {
    host::Rect page, close;
};

// By idiom (pad first) and orientation (landscape first).
const Place kPlaces[2][2] = {
    {{{0, 33, 1024, 735}, {989, 0, 35, 33}}, {{0, 33, 768, 991}, {733, 0, 35, 33}}},
    {{{0, 33, 480, 287}, {445, 0, 35, 33}}, {{0, 33, 320, 447}, {285, 0, 35, 33}}},
};

// Only 3 and 4 count as landscape; every other value, unknown ones included, picks the portrait
// column.
bool is_landscape(int orientation) { return orientation == 3 || orientation == 4; }

}  // namespace

std::shared_ptr<AgreementTermsUIController> AgreementTermsUIController::initWithNibName(
    const std::string&, const std::optional<host::ResourceBundle>&) {
    return std::make_shared<AgreementTermsUIController>();
}

AgreementTermsUIController::~AgreementTermsUIController() {
    if (webView_) webView_->delegate = nullptr;
}

void AgreementTermsUIController::load_view() {
    std::weak_ptr<host::ViewController> self = weak_from_this();
    AgreementTerms::Views v = AgreementTerms::makeViews([self] {
        if (auto c = std::dynamic_pointer_cast<AgreementTermsUIController>(self.lock())) c->confirmBtnClick(nullptr);
    });
    webView_ = v.webView;
    activityIndicator_ = v.indicator;
    closeButton_ = v.closeButton;
    logoImageView_ = v.logoImageView;
    set_view(v.root);
}

void AgreementTermsUIController::view_did_load() {
    view()->background_color = AgreementTerms::backgroundColor();
    // The page is not loaded here; view_will_appear does that each time.
    webView_->delegate = this;
}

void AgreementTermsUIController::view_will_appear(bool) {
    // The page is loaded again on every appearance, so returning to the screen starts the page
    // over.
    reloadWebView(webViewURL_);
    if (logoImageView_) logoImageView_->set_image(AgreementTerms::logoImage());
    viewDidLayoutSubviews();
}

void AgreementTermsUIController::reloadWebView(const std::optional<std::string>& url) {
    if (webView_) AgreementTerms::loadPage(*webView_, url);
}

void AgreementTermsUIController::setupButtonPosition() {
    const bool pad = host::user_interface_idiom() == host::kIdiomPad;
    const Place& place = kPlaces[pad ? 0 : 1][is_landscape(host::status_bar_orientation()) ? 0 : 1];
    // The page and the button frames come from the table whatever the real screen size; only the
    // indicator follows the view's current frame.
    if (webView_) webView_->frame = place.page;
    if (closeButton_) closeButton_->frame = place.close;
    const host::Rect bounds = view()->frame;
    if (activityIndicator_)
        activityIndicator_->frame = host::Rect{bounds.width / 2 - 10, (bounds.height - 20) / 2 - 10, 20, 20};
}

void AgreementTermsUIController::webViewDidStartLoad(host::WebView*) {
    if (!activityIndicator_) return;
    activityIndicator_->hidden = false;
    activityIndicator_->start_animating();
}

void AgreementTermsUIController::webViewDidFinishLoad(host::WebView*) {
    if (!activityIndicator_) return;
    activityIndicator_->hidden = true;
    activityIndicator_->stop_animating();
}

void AgreementTermsUIController::confirmBtnClick(host::Control*) {
    // closing_ is never cleared, so later presses do nothing, even after the dismissal.
    if (closing_) return;
    closing_ = true;
    if (webView_) {
        // Detaching first keeps the stopped load's callbacks from reaching a controller that is
        // being dismissed.
        webView_->delegate = nullptr;
        webView_->stop_loading();
    }
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(this, true, [] {
        if (_uacb != nullptr) _uacb(1);
    });
}

void AgreementTermsUIController::viewDidUnload() {
    if (webView_) webView_->delegate = nullptr;
    webView_.reset();
    activityIndicator_.reset();
    closeButton_.reset();
}
