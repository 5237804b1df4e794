/*
 * Builds the agreement view in code from the layout name instead of loading a layout, and starts
 * the page load as soon as the view exists. The open and close sequence is inherited; only the
 * strip places in moves_ differ, chosen in the constructor. The view joins the tree either over
 * the top-most controller's view or over a given parent, and appears by being added. hideUI takes
 * it out again. The terms screen is made lazily, from the bundle held at its first use.
 */
#include "account/ActiveUserUnderSixViewController.h"

#include "account/QuorPresent.h"
#include "host/host_textinput.h"

namespace {

bool is_pad() { return host::user_interface_idiom() == host::kIdiomPad; }
// Status bar orientation values 3 and 4 count as landscape; any other value counts as portrait.
bool is_landscape() {
    const int o = host::status_bar_orientation();
    return o == 3 || o == 4;
}

const host::Color kStripColor{120.0f / 255, 84.0f / 255, 52.0f / 255, 1};

}  // namespace

// Keeps only the layout name, which load_view reads; the bundle argument is dropped.
std::shared_ptr<ActiveUserUnderSixViewController> ActiveUserUnderSixViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>&) {
    auto c = std::make_shared<ActiveUserUnderSixViewController>();
    c->nibName_ = nibName;
    return c;
}

ActiveUserUnderSixViewController::ActiveUserUnderSixViewController() {
    // Strip places for the inherited open and close steps, in StripMoves order; they are picked by
    // device idiom, not by layout name.
    moves_ = is_pad() ? StripMoves{45, 105, 42, 105, -52, -17} : StripMoves{22.5f, 53, 23, 52.5f, -52, -17};
}

void ActiveUserUnderSixViewController::load_view() {
    const bool pad = nibName_.find("iPad") != std::string::npos;
    const bool landscape = nibName_.find("Landscape") != std::string::npos;
    // Size comes from the layout name, not the device: "AgreementLandscapeiPhone" gives 480 by
    // 320, so with margin 10 and top inset 37 the page is {10, 37, 460, 246}.
    const float w = pad ? (landscape ? 1024.0f : 768.0f) : (landscape ? 480.0f : 320.0f);
    const float h = pad ? (landscape ? 768.0f : 1024.0f) : (landscape ? 320.0f : 480.0f);
    const float m = pad ? 20.0f : 10.0f, t = pad ? 80.0f : 37.0f;
    auto root = std::make_shared<host::View>(host::Rect{0, 0, w, h});
    root->background_color = host::Color{0, 0, 0, 0.5f};
    mainView_ = std::make_shared<host::WebView>(host::Rect{m, t, w - 2 * m, h - 2 * t});
    mainView_->background_color = host::Color{1, 1, 1, 1};
    // The strips get no images here; they are plain views filled with kStripColor and framed in
    // view_did_load.
    topFrameView_ = std::make_shared<host::View>();
    bottomFrameView_ = std::make_shared<host::View>();
    topFrameView_->background_color = kStripColor;
    bottomFrameView_->background_color = kStripColor;
    root->add_subview(mainView_);
    root->add_subview(topFrameView_);
    root->add_subview(bottomFrameView_);
    set_view(root);
}

void ActiveUserUnderSixViewController::view_did_load() {
    ActiveUserRootViewController::view_did_load();
    host::View& v = *view();
    progress_ = ActivityMessageView::init();
    v.add_subview(progress_);
    // Loading starts here, before the view is on screen, which is why view_did_appear only shows
    // the loading box.
    startLoading();
    // Strips and page stay hidden until the inherited open sequence shows them.
    topFrameView_->hidden = true;
    bottomFrameView_->hidden = true;
    mainView_->hidden = true;
    // The recogniser holds only a weak reference, so it does not keep this controller alive; a tap
    // after the controller is gone does nothing.
    std::weak_ptr<host::ViewController> self = weak_from_this();
    v.add_gesture_recognizer(std::make_shared<host::TapGestureRecognizer>([self](host::GestureRecognizer* r) {
        if (auto c = std::dynamic_pointer_cast<ActiveUserUnderSixViewController>(self.lock())) c->dummyRecognizerMethod(r);
    }));
    const bool pad = is_pad(), landscape = is_landscape();
    // Strips span the view width less 10, at x 5; a landscape phone gives 470 wide and 35 high.
    // Unlike load_view, this reads the device idiom and the status bar, not the layout name.
    const float width = pad ? (landscape ? 1014.0f : 758.0f) : (landscape ? 470.0f : 310.0f);
    const float height = pad ? 70.0f : 35.0f;
    // Both start above the view: the top one at minus twice a strip's height and the bottom one at
    // minus one height, so the bottom one sits directly beneath the top one.
    topFrameView_->frame = host::Rect{5, pad ? -140.0f : -70.0f, width, height};
    bottomFrameView_->frame = host::Rect{5, pad ? -70.0f : -35.0f, width, height};
}

// Does not call startLoading as the base does, since view_did_load already started the load.
void ActiveUserUnderSixViewController::view_did_appear(bool) { progress_->show(); }

void ActiveUserUnderSixViewController::showWebViewWithMainBundle(const std::optional<host::ResourceBundle>&) {
    host::ViewController* top = GetTopMostViewController();
    // With no top-most controller nothing is added, and the loading box is never shown.
    if (top == nullptr) return;
    top->view()->add_subview(view());
    // As a plain subview it hears no appearance call; it appears as it joins the tree.
    view_did_appear(false);
}

void ActiveUserUnderSixViewController::reloadWebViewWithMainBundle(const std::optional<host::ResourceBundle>&) {
    // Forces the view to load so mainView_ exists; with no webURL nothing is reloaded.
    view();
    if (webURL()) mainView_->load_request(*webURL(), 5.0, host::kUrlCacheReloadIgnoringLocalData);
}

void ActiveUserUnderSixViewController::hideUI() {
    // Checks is_view_loaded first, so hiding never builds a view that was never shown.
    if (is_view_loaded()) view()->remove_from_superview();
}

bool ActiveUserUnderSixViewController::gestureRecognizerShouldReceiveTouch(host::GestureRecognizer*,
                                                                           host::View* touched) const {
    // False for any control, so buttons in the view get their taps instead of the recogniser.
    return dynamic_cast<host::Control*>(touched) == nullptr;
}

void ActiveUserUnderSixViewController::showUI(const std::shared_ptr<host::View>& parent) {
    if (!parent) return;
    parentUIView_ = parent;
    // Sets the status bar to the one value that shouldAutorotateToInterfaceOrientation accepts,
    // before sizing to the parent.
    host::set_status_bar_orientation(1);
    view()->frame = host::Rect{0, 0, parent->frame.width, parent->frame.height};
    parent->add_subview(view());
}

const std::shared_ptr<AgreementTermsUIController>& ActiveUserUnderSixViewController::agreementTerms() {
    // Made once with mainBundle_ as it stands at the first call; later bundle changes do not reach
    // it.
    if (!agreementTerms_) agreementTerms_ = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, mainBundle_);
    return agreementTerms_;
}
