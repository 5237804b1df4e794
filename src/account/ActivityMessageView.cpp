/*
 * Builds a black, rounded box with a large white spinner on its left and a label beside it, sized
 * and centred by calcLayout from the screen bounds and the status bar's orientation. The
 * constructor sets the frame first because the spinner's and the label's frames are taken from it.
 * show and hide then switch visibility and the spinner, and show fills the label from the current
 * language each time.
 */
#include "account/ActivityMessageView.h"

#include <algorithm>

#include "account/NRVCommonData.h"
#include "host/host_textinput.h"

namespace {

const host::Color kBlack{0, 0, 0, 1};
const host::Color kWhite{1, 1, 1, 1};
const float kCornerRadius = 10.0f;

}  // namespace

ActivityMessageView::ActivityMessageView() {
    indicator_ = std::make_shared<host::ActivityIndicatorView>();
    indicator_->style = host::kIndicatorWhiteLarge;
    label_ = std::make_shared<host::Label>();
    // Must run before the subviews are placed: the spinner is a square of the frame's height, and
    // the label fills the width after it, less 5 points.
    calcLayout();
    background_color = kBlack;
    layer().corner_radius = kCornerRadius;
    const float h = frame.height;
    indicator_->frame = host::Rect{0, 0, h, h};
    indicator_->background_color = kBlack;
    indicator_->layer().corner_radius = kCornerRadius;
    label_->frame = host::Rect{indicator_->frame.width, 0, frame.width - indicator_->frame.width - 5.0f, frame.height};
    label_->background_color = kBlack;
    label_->line_break_mode = host::kLineBreakClip;
    label_->font = host::FontDescription{"system", 13.0f};
    label_->text_color = kWhite;
    label_->number_of_lines = 0;
    label_->layer().corner_radius = kCornerRadius;
    add_subview(indicator_);
    add_subview(label_);
    // Setting hidden to false first makes hide() take its branch, so the view ends hidden with the
    // spinner stopped; hide() does nothing on a view that is already hidden.
    hidden = false;
    hide();
}

void ActivityMessageView::calcLayout() {
    const host::Rect screen = host::screen_bounds();
    const double W = screen.width, H = screen.height;
    const int orientation = host::status_bar_orientation();
    double width, height, L, S;
    // Orientations 1 and 2 take the screen as given; the others use the longer side as the width.
    // A width of exactly 700 falls to the last branch in both cases. Example, portrait 375 by 667:
    // width 187.5, height about 100, origin (93.75, 283.5).
    if (orientation == 1 || orientation == 2) {
        if (W < 700) {
            width = W * 0.5;
            height = H * 0.15;
        } else if (W > 700 && W < 1200) {
            width = W * 0.21;
            height = H * 0.08;
        } else {
            width = W * 0.211;
            height = H * 0.083;
        }
        L = W;
        S = H;
    } else {
        L = std::max(W, H);
        S = std::min(W, H);
        // Example, 1024 by 768 in landscape: S is 768, so the width is 153.6, the height 84.48 and
        // the origin (435.2, 341.76).
        if (S < 700) {
            width = L * 0.33;
            height = S * 0.26;
        } else if (S > 700 && S < 1200) {
            width = L * 0.15;
            height = S * 0.11;
        } else {
            width = L * 0.159;
            height = S * 0.11;
        }
    }
    frame = host::Rect{static_cast<float>((L - width) / 2), static_cast<float>((S - height) / 2),
                       static_cast<float>(width), static_cast<float>(height)};
}

std::string ActivityMessageView::getDefaultMessage() {
    const std::optional<std::string> language = NRVCommonData::getCurrentLanguage();
    const std::string code = language ? *language : "";
    // Matched exactly against the current language code; with no language, or any other code, the
    // English text is returned.
    if (code == "ko") return "로딩 중...";
    if (code == "ja") return "ローディング中...";
    if (code == "zh-hans") return "加载中...";
    if (code == "de") return "Verladung...";
    if (code == "fr") return "Chargement...";
    if (code == "zh-hant") return "加載中...";
    return "Loading...";
}

bool ActivityMessageView::show() {
    if (hidden) {
        // The text is read again at every show, so a change of language takes effect on the next
        // show.
        label_->text = getDefaultMessage();
        indicator_->start_animating();
        hidden = false;
    }
    return true;
}

bool ActivityMessageView::hide() {
    if (!hidden) {
        hidden = true;
        indicator_->stop_animating();
    }
    return true;
}
