/*
 * Builds the dark bar across the top of the hub dialog, with the logo at the left and a text label
 * plus arrow at the right. Two transparent buttons are stacked over those images to catch taps,
 * and the dialog attaches its actions to them through addLogoTarget and addCloseTarget. The
 * label's text depends on the shared QuorSocial instance: with dismissal disabled it offers logout
 * only while a local user exists. Layout scales every metric by a coefficient chosen from the
 * bar's width and the status bar orientation.
 */
#include "hub/QuorSocialDialogNavigation.h"

#include <algorithm>
#include <cmath>

#include "host/host_text.h"
#include "host/host_textinput.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialUtility.h"
#include "social/QSPhotoViewController.h"

namespace {

// A missing resource yields no image rather than an exception, so the image view is simply left
// empty.
std::shared_ptr<const host::ViewImage> bundleImage(const char* name) {
    try {
        return QuorSocialResources::getBundleImage(name);
    } catch (const QuorSocialResourceException&) {
        return nullptr;
    }
}

// Falls back to the key itself, so the untranslated English text shows when the lookup throws.
std::string localized(const char* key) {
    try {
        return QuorSocialResources::getLocalizedText(key);
    } catch (const QuorSocialResourceException&) {
        return key;
    }
}

// Both helpers treat a missing shared instance as false, so the bar can be built before the facade
// exists.
bool dismissDisabled() {
    std::shared_ptr<QuorSocial> q = QuorSocial::sharedInstance();
    return q && q->disableDismiss();
}

bool hasLocalUser() {
    std::shared_ptr<QuorSocial> q = QuorSocial::sharedInstance();
    return q && q->localUser();
}

// The label's natural size in its font.
host::Rect labelSize(const host::Label& label) {
    // The label is measured against the system font at its current size, which layoutSubviews sets
    // first. Empty text gets zero height, and without a font the rect is left default-constructed.
    host::TextFont* font = host::text_font_system(label.font.size);
    host::Rect r;
    if (font != nullptr) {
        const host::TextSize s = host::text_measure_line(font, label.text);
        r.width = std::ceil(s.width);
        r.height = label.text.empty() ? 0 : std::ceil(host::text_font_line_height(font));
        host::text_font_release(font);
    }
    return r;
}

}  // namespace

std::shared_ptr<QuorSocialDialogNavigation> QuorSocialDialogNavigation::create() {
    return std::make_shared<QuorSocialDialogNavigation>();
}

QuorSocialDialogNavigation::QuorSocialDialogNavigation() {
    background_color = host::Color{48.0f / 255, 48.0f / 255, 48.0f / 255, 1};
    autoresizing_mask = host::kAutoresizingFlexibleWidth;

    logoImageView_ = std::make_shared<host::ImageView>();
    logoImageView_->set_image(bundleImage(kQuorSocialResourceQuorLogo));
    logoImageView_->translates_autoresizing_mask_into_constraints = false;

    arrowImageView_ = std::make_shared<host::ImageView>();
    arrowImageView_->set_image(bundleImage(kQuorSocialResourceArrow));
    arrowImageView_->user_interaction_enabled = true;
    arrowImageView_->autoresizing_mask = host::kAutoresizingFlexibleLeftMargin;
    arrowImageView_->translates_autoresizing_mask_into_constraints = false;

    backToGameLabel_ = std::make_shared<host::Label>();
    backToGameLabel_->text = "Back to game";
    backToGameLabel_->font = host::FontDescription{"system", static_cast<float>(kFontSize)};
    backToGameLabel_->background_color.reset();
    backToGameLabel_->text_color = host::Color{1, 1, 1, 1};
    backToGameLabel_->text_alignment = host::kTextAlignRight;
    backToGameLabel_->user_interaction_enabled = true;
    backToGameLabel_->autoresizing_mask = host::kAutoresizingFlexibleLeftMargin;
    backToGameLabel_->translates_autoresizing_mask_into_constraints = false;

    // Picks the system button type on 7.0 or later and the custom type before that.
    const int type = QSSystemVersionAtLeast("7.0") ? host::kButtonTypeSystem : host::kButtonTypeCustom;
    logoOverButton_ = std::make_shared<host::Button>(host::Rect{}, type);
    closeOverButton_ = std::make_shared<host::Button>(host::Rect{}, type);
    // The buttons draw no background, so the logo, arrow and label below them stay visible.
    for (const auto& b : {logoOverButton_, closeOverButton_}) {
        b->background_color.reset();
        b->translates_autoresizing_mask_into_constraints = false;
    }

    // The buttons go last so that they lie on top.
    add_subview(logoImageView_);
    add_subview(arrowImageView_);
    add_subview(backToGameLabel_);
    add_subview(logoOverButton_);
    add_subview(closeOverButton_);
    setText();
}

// Maps the width to a reference width and returns a ratio. In portrait a width of 375 falls in the
// 360 band, giving 640/360 ≈ 1.78. In landscape a width of 667 falls in the 640 band, giving
// 960/640 = 1.5.
double QuorSocialDialogNavigation::getQuorNavigationCoefficient(double w) {
    const int orientation = host::status_bar_orientation();
    const bool portrait = orientation == kQuorOrientationPortrait || orientation == kQuorOrientationPortraitUpsideDown;
    double divisor;
    if (portrait) {
        if (w < 360) divisor = 320;
        else if (w < 414) divisor = 360;
        else if (w < 480) divisor = 414;
        else if (w < 600) divisor = 480;
        else if (w < 640) divisor = 500;
        else divisor = 640;
        return 640.0 / divisor;
    }
    if (w < 480) divisor = 320;
    else if (w < 568) divisor = 480;
    else if (w < 640) divisor = 568;
    else if (w < 736) divisor = 640;
    else if (w < 768) divisor = 736;
    else if (w < 1024) divisor = 768;
    else divisor = 960;
    return 960.0 / divisor;
}

// The target only has to be non-null. The handler captures the method by value, and each call adds
// one more handler.
void QuorSocialDialogNavigation::addLogoTarget(const void* target, const std::function<void()>& method) {
    if (target == nullptr || !method) return;
    logoOverButton_->add_target(host::kControlEventTouchUpInside, [method](host::Control*) { method(); });
}

void QuorSocialDialogNavigation::addCloseTarget(const void* target, const std::function<void()>& method) {
    if (target == nullptr || !method) return;
    closeOverButton_->add_target(host::kControlEventTouchUpInside, [method](host::Control*) { method(); });
}

void QuorSocialDialogNavigation::setText() {
    // With dismissal disabled, the right side becomes a logout control. Without a local user it
    // shows empty text and a hidden arrow. In the other mode the arrow's hidden flag is left
    // untouched.
    if (dismissDisabled()) {
        const bool user = hasLocalUser();
        backToGameLabel_->text = user ? localized("Logout") : "";
        arrowImageView_->hidden = !user;
    } else {
        backToGameLabel_->text = localized("Back to game");
    }
}

void QuorSocialDialogNavigation::setText(const std::string& text) {
    // Has no effect unless dismissal is disabled. Empty text also hides the arrow.
    if (!dismissDisabled()) return;
    backToGameLabel_->text = text;
    arrowImageView_->hidden = text.empty();
}

void QuorSocialDialogNavigation::layoutSubviews() {
    const double c = getQuorNavigationCoefficient(frame.width);
    const float leftPadding = static_cast<float>(metric(kLeftPadding, c));
    const float gap = static_cast<float>(metric(kLabelRightGap, c));
    const float logoW = static_cast<float>(metric(kLogoWidth, c)), logoH = static_cast<float>(metric(kLogoHeight, c));
    const float arrowW = static_cast<float>(metric(kArrowWidth, c));
    const float arrowH = static_cast<float>(metric(kArrowHeight, c));
    const float W = frame.width, midY = frame.height / 2;

    // The font size must be set before measuring, or the natural size would reflect the previous
    // coefficient.
    backToGameLabel_->font.size = static_cast<float>(metric(kFontSize, c));
    const host::Rect natural = labelSize(*backToGameLabel_);

    logoImageView_->frame = {leftPadding, midY - logoH / 2, logoW, logoH};
    arrowImageView_->frame = {W - gap - arrowW, midY - arrowH / 2, arrowW, arrowH};
    // The label is right-aligned so that it ends one gap before the arrow, and it is vertically
    // centred on its measured height.
    backToGameLabel_->frame = {arrowImageView_->frame.x - gap - natural.width, midY - natural.height / 2, natural.width,
                               natural.height};
    // The logo button extends 4 points beyond the logo on every side, which enlarges the tap area.
    logoOverButton_->frame = {leftPadding - 4, midY - logoH / 2 - 4, logoW + 8, logoH + 8};
    const host::Rect& label = backToGameLabel_->frame;
    // The close button runs from the label's left edge to the arrow's right edge at the label's
    // height, so a tap on either the text or the arrow reaches it.
    closeOverButton_->frame = {label.x, label.y, arrowImageView_->frame.x + arrowW - label.x, label.height};
}
