/*
 * Implements the pieces the photo screens share: a part-by-part system version comparison, the
 * base screen's bar buttons, activity indicator and permission guide, a navigation controller that
 * hands appearance and rotation questions to its top screen, the one-button alert, the recolouring
 * button and the progress circle. Each time a screen appears it rebuilds its bar buttons from its
 * delegate's answers. Every button tap goes through _onUseButton or _onCancelButton back to that
 * delegate. The permission guide is built once, then refitted on each show, and dropped on hide.
 */
#include "social/QSPhotoViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

#include "host/host_alert.h"
#include "host/host_device.h"
#include "host/host_layout.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialUtility.h"

namespace {

// The bar colour of the photo screens' navigation bars: 48/255 grey.
constexpr float kBarGrey = 48.0f / 255.0f;

// A bar item whose tap goes to the screen's _onCancelButton, so the delegate decides what
// cancelling does.
std::shared_ptr<host::BarButtonItem> cancel_item(QSPhotoViewController* screen) {
    auto item = std::make_shared<host::BarButtonItem>("Cancel", [screen](host::BarButtonItem*) { screen->_onCancelButton(); });
    item->system_item = 1;
    return item;
}

// Packs a colour into 32 bits: alpha in the top byte, then blue, green, and red in the lowest.
// Each channel is clamped to 0..1 and rounded, so opaque pure red gives 0xFF0000FF.
uint32_t packed(const host::Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.alpha) << 24 | byte(c.blue) << 16 | byte(c.green) << 8 | byte(c.red);
}

}  // namespace

// Reads one decimal number per dot-separated part from each text, and the first unequal pair
// decides. A text that has run out reads as 0, so "7" equals "7.0". For "8" against "8.0.1" the
// parts go 8=8, then 0=0, then 0<1, giving -1.
int QSCompareSystemVersion(const std::string& version, const std::string& other) {
    const char* a = version.c_str();
    const char* b = other.c_str();
    while (*a || *b) {
        char* end_a;
        char* end_b;
        const long x = std::strtol(a, &end_a, 10);
        const long y = std::strtol(b, &end_b, 10);
        if (x != y) return x < y ? -1 : 1;
        // Only a dot is stepped over, so the next strtol starts on the following part; any other
        // character stays where it is.
        a = *end_a == '.' ? end_a + 1 : end_a;
        b = *end_b == '.' ? end_b + 1 : end_b;
        // For "7a" against "7b", both stop at the letter after 7=7 and the texts compare equal. If
        // only one side moved, the loop goes on with the stuck side reading 0.
        if (a == end_a && b == end_b) break;  // neither moved: text that is no number
    }
    return 0;
}

// At least means >= 0, so the exact version passes: a device on "8.0" passes "8.0", while "7.1.2"
// does not.
bool QSSystemVersionAtLeast(const std::string& version) {
    return QSCompareSystemVersion(host::device_profile().system_version, version) >= 0;
}

// ---- QSPhotoViewController ----

void QSPhotoViewController::view_did_load() {
    // The second call replaces the right items set by the first, so the use button holds the right
    // slot until view_will_appear rebuilds the bar.
    setCloseRightBarButton();
    setUseRightBarButton();
}

// Both sides are cleared first, so a delegate that takes neither button leaves the bar empty.
void QSPhotoViewController::view_will_appear(bool animated) {
    if (host::NavigationController* nav = navigation_controller()) {
        navigation_item.left_bar_button_items.clear();
        navigation_item.right_bar_button_items.clear();
        if (delegate) {
            const bool use = delegate->respondsToDidSelectUseButton();
            const bool cancel = delegate->respondsToDidSelectCancelButton();
            if (use) setUseRightBarButton();
            // A screen at the root of the stack (fewer than two controllers) gets cancel on the
            // left and use on the right. Deeper, only the right slot is used: use when taken, else
            // cancel.
            if (cancel && nav->view_controllers.size() < 2) setCloseLeftBarButton();
            else if (use) setUseRightBarButton();
            else if (cancel) setCloseRightBarButton();
        }
    }
    // Re-read on every appearance, so toggling the flag and showing the screen again shows or
    // removes the guide.
    if (shouldShowPermissionRestrictedView) showPermissionRestrictedView();
    else hidePermissionRestirctedView();
}

void QSPhotoViewController::setCloseLeftBarButton() { navigation_item.left_bar_button_items = {cancel_item(this)}; }

void QSPhotoViewController::setCloseRightBarButton() { navigation_item.right_bar_button_items = {cancel_item(this)}; }

void QSPhotoViewController::setUseRightBarButton() {
    // A 32-point system button showing a bold check mark. Its touch-up and the bar item's own
    // action both lead to _onUseButton.
    auto button = std::make_shared<host::Button>(host::Rect{0, 0, 32, 32}, host::kButtonTypeSystem);
    button->set_title("✓", host::kControlStateNormal);
    button->title_label()->font = host::FontDescription{"system-bold", 28};
    button->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { _onUseButton(); });
    auto item = std::make_shared<host::BarButtonItem>("", [this](host::BarButtonItem*) { _onUseButton(); });
    item->custom_view = button;
    navigation_item.right_bar_button_items = {item};
}

void QSPhotoViewController::showIndicator() {
    // The indicator is created once and reused. Its style and its centred 100-point frame are set
    // again on each show, so it follows the view's current size.
    if (!indicatorView_) indicatorView_ = std::make_shared<host::ActivityIndicatorView>();
    indicatorView_->style = host::kIndicatorWhiteLarge;
    const host::Rect bounds = view()->frame;
    indicatorView_->frame = host::Rect{bounds.width / 2 - 50, bounds.height / 2 - 50, 100, 100};
    indicatorView_->start_animating();
    indicatorView_->hidden = false;
    view()->insert_subview(indicatorView_, 0);
}

void QSPhotoViewController::hideIndicator() {
    // Before the first show there is nothing to stop; afterwards the indicator is kept for the
    // next show.
    if (!indicatorView_) return;
    indicatorView_->stop_animating();
    indicatorView_->hidden = true;
    indicatorView_->remove_from_superview();
}

void QSPhotoViewController::showPermissionRestrictedView() {
    // The guide is built only while none is cached; later calls just refit and lay it out.
    if (!permissionRestrictView_) {
        auto guide = std::make_shared<host::View>();
        guide->background_color = host::Color{1.0f / 3, 1.0f / 3, 1.0f / 3, 1};
        guide->autoresizing_mask = host::kAutoresizingFlexibleWidth | host::kAutoresizingFlexibleHeight;
        view()->add_subview(guide);

        // No picture is given to the square: it keeps its place above the text.
        auto lock = std::make_shared<host::ImageView>();
        lock->translates_autoresizing_mask_into_constraints = false;
        guide->add_subview(lock);

        auto label = std::make_shared<host::Label>();
        label->text_color = host::Color{1, 1, 1, 0.6f};
        label->text_alignment = 1;  // centred
        label->number_of_lines = 0;
        label->line_break_mode = host::kLineBreakWordWrap;
        label->translates_autoresizing_mask_into_constraints = false;
        // Type 1 picks the photo-library texts; every other type gets the camera texts.
        const bool photos = type == 1;
        const std::string first = QuorSocialResources::getLocalizedText(
            photos ? "This app does not have access to your photos or videos."
                   : "This app does not have access to your camera.");
        const std::string language = QuorSocialUtility::getSystemLanguage();
        // rfind at position 0 is a starts-with test, so any language beginning with "ko" gets a
        // per-type guide key, and the rest share one generic sentence.
        const std::string second = QuorSocialResources::getLocalizedText(
            language.rfind("ko", 0) == 0 ? (photos ? "Setting Privacy Photo Guide" : "Setting Privacy Camera Guide")
                                         : "You can enable access in Privacy Settings.");
        label->text = first + "\n\n" + second;
        // Sized to its text: a line per line break plus one, at the label's line height.
        int lines = 1;
        // First and second are joined by "\n\n", giving at least 3 lines. At a font size of 17
        // with no other breaks, that is 3 × 17 × 1.2 = 61.2 points.
        for (char c : label->text) lines += c == '\n';
        label->frame.height = static_cast<float>(lines) * label->font.size * 1.2f;
        guide->add_subview(label);

        auto cancel = std::make_shared<host::Button>(host::Rect{}, host::kButtonTypeSystem);
        cancel->set_title(QuorSocialResources::getLocalizedText("OK"), host::kControlStateNormal);
        cancel->title_label()->text_color = host::Color{1, 1, 1, 1};
        cancel->translates_autoresizing_mask_into_constraints = false;
        cancel->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { _onCancelButton(); });
        guide->add_subview(cancel);

        // The label spans the width with standard margins, and the 64-point lock sits above it.
        // The 100 × 44 OK button sits below it. The centring constraints hang the whole group on
        // the label's vertical centre.
        const std::map<std::string, float> metrics = {{"imageLength", 64}};
        const std::map<std::string, std::shared_ptr<host::View>> views = {
            {"lockImageView", lock}, {"guideLabel", label}, {"cancelButton", cancel}};
        for (const char* format : {"H:|-[guideLabel]-|", "H:[lockImageView(==imageLength)]",
                                   "V:[lockImageView(==imageLength)]-[guideLabel]", "V:[guideLabel]-[cancelButton(==44)]",
                                   "H:[cancelButton(==100)]"})
            guide->add_constraints(host::constraints_with_visual_format(format, metrics, views));
        guide->add_constraint(host::LayoutConstraint::equal(label, host::kLayoutCenterY, guide, host::kLayoutCenterY));
        guide->add_constraint(host::LayoutConstraint::equal(lock, host::kLayoutCenterX, guide, host::kLayoutCenterX));
        guide->add_constraint(host::LayoutConstraint::equal(cancel, host::kLayoutCenterX, guide, host::kLayoutCenterX));
        permissionRestrictView_ = guide;
    }
    // Refits the guide to the view's current size, and layout_if_needed applies the constraints at
    // once.
    permissionRestrictView_->frame = host::Rect{0, 0, view()->frame.width, view()->frame.height};
    permissionRestrictView_->layout_if_needed();
}

void QSPhotoViewController::hidePermissionRestirctedView() {
    if (!permissionRestrictView_) return;
    permissionRestrictView_->remove_from_superview();
    // Dropping the view means the next show builds it afresh, with texts for the current type and
    // language.
    permissionRestrictView_.reset();
}

// A tap reaches the delegate only when it claims that button; with no delegate the tap does
// nothing.
void QSPhotoViewController::_onUseButton() {
    if (delegate && delegate->respondsToDidSelectUseButton()) delegate->didSelectUseButton();
}

void QSPhotoViewController::_onCancelButton() {
    if (delegate && delegate->respondsToDidSelectCancelButton()) delegate->didSelectCancelButton();
}

// ---- QSNavigationController ----

QSNavigationController::QSNavigationController(const std::shared_ptr<host::ViewController>& root)
    : host::NavigationController(root) {
    // From 7.0 the grey is the bar's background tint; below it, it is the tint colour.
    const host::Color grey{kBarGrey, kBarGrey, kBarGrey, 1};
    if (QSSystemVersionAtLeast("7.0")) host::navigation_bar_appearance().bar_tint_color = grey;
    else host::navigation_bar_appearance().tint_color = grey;
}

void QSNavigationController::view_did_load() {
    // The top screen's view fills this view and resizes with it. The bar is added afterwards, so
    // it lies over the screen.
    if (host::ViewController* top = top_view_controller()) {
        const std::shared_ptr<host::View>& shown = top->view();
        shown->frame = host::Rect{0, 0, view()->frame.width, view()->frame.height};
        shown->autoresizing_mask = host::kAutoresizingFlexibleWidth | host::kAutoresizingFlexibleHeight;
        view()->add_subview(shown);
    }
    // The bar with the top screen's title and buttons, over the screen.
    view()->add_subview(navigation_bar());
    host::navigation_bar_appearance().title_text_color = host::Color{1, 1, 1, 1};
}

void QSNavigationController::view_will_appear(bool animated) {
    // Each begin is paired with an end in the matching did-method, so the top screen receives its
    // own appearance calls.
    if (host::ViewController* top = top_view_controller()) top->begin_appearance_transition(true, animated);
}

void QSNavigationController::view_did_appear(bool animated) {
    if (host::ViewController* top = top_view_controller()) top->end_appearance_transition();
}

void QSNavigationController::view_will_disappear(bool animated) {
    if (host::ViewController* top = top_view_controller()) top->begin_appearance_transition(false, animated);
}

void QSNavigationController::view_did_disappear(bool animated) {
    if (host::ViewController* top = top_view_controller()) top->end_appearance_transition();
}

bool QSNavigationController::should_autorotate() {
    host::ViewController* top = top_view_controller();
    return top ? top->should_autorotate() : true;
}

unsigned QSNavigationController::supported_interface_orientations() {
    host::ViewController* top = top_view_controller();
    return top ? top->supported_interface_orientations() : 30;
}

int QSNavigationController::preferred_interface_orientation_for_presentation() {
    host::ViewController* top = top_view_controller();
    return top ? top->preferred_interface_orientation_for_presentation() : 1;
}

// ---- QSAlertView ----

void QSAlertView::show(const std::string& title, const std::string& message, host::ViewController* controller) {
    const std::string ok = QuorSocialResources::getLocalizedText("OK");
    // Below 8.0 no controller is needed; from 8.0 a missing controller shows nothing.
    if (!QSSystemVersionAtLeast("8.0")) {
        host::alert_show(title, message, {ok});
        return;
    }
    if (!controller) return;
    auto alert = std::make_shared<host::AlertViewController>(title, message);
    // The alert closes itself before its handler runs.
    alert->actions.push_back({ok, nullptr});
    controller->present(alert, true, nullptr);
}

// ---- QSButton ----

std::shared_ptr<QSButton> QSButton::create() { return std::make_shared<QSButton>(); }

void QSButton::changeImageColor(const host::Color& color) {
    // Recolours whatever is shown now, which may already be a recoloured picture. From then on
    // shownImage returns the result instead of the state's own image.
    const std::shared_ptr<const host::ViewImage> image = shownImage();
    if (!image) return;
    recoloured_ = UIImageMaskColor::changeColor(image, packed(color));
    ++displayCount;
}

std::shared_ptr<const host::ViewImage> QSButton::shownImage() const {
    return recoloured_ ? recoloured_ : current_image();
}

// ---- QSAssetProgressCircle ----

QSAssetProgressCircle::QSAssetProgressCircle()
    : startAngle(-std::numbers::pi / 2), endAngle(-std::numbers::pi / 2 + 2 * std::numbers::pi) {}

// The value is stored unclamped; each set counts one redraw mark.
void QSAssetProgressCircle::setProgress(double progress) {
    progress_ = progress;
    ++needsDisplayCount;
}

// The border and a corner radius of half the width make a white ring, round for a square rect. The
// sweep is the full turn times progress, and zero or negative progress draws no wedge. The wedge
// is one thick stroke, line width w/2 along a radius of w/4, so it covers from the centre to the
// edge. With one segment per π/32 and at least 2, progress 0.3 sweeps 0.6π in 20 steps (21 points)
// from the top, and w = 40 gives radius 10 and width 20.
void QSAssetProgressCircle::drawRect(const host::Rect& rect) {
    const float w = rect.width, h = rect.height;
    borderColor = host::Color{1, 1, 1, 1};
    borderWidth = 2;
    layer().corner_radius = w / 2;
    host::GraphicsContext* context = host::current_graphics_context();
    const double sweep = (endAngle - startAngle) * progress_;
    if (!context || sweep <= 0) return;
    const double radius = w / 4.0;
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 32))));
    context->set_stroke_color(host::Color{1, 1, 1, 1});
    context->set_line_width(w / 2);
    for (int i = 0; i <= steps; ++i) {
        const double angle = startAngle + sweep * i / steps;
        const host::Point p{static_cast<float>(w / 2.0 + radius * std::cos(angle)),
                            static_cast<float>(h / 2.0 + radius * std::sin(angle))};
        if (i == 0) context->move_to(p);
        else context->add_line_to(p);
    }
    context->stroke_path();
}
