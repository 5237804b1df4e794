// The dark bar across the top of the hub's web dialog: the platform's logo on the left works as
// the home button, a text with an arrow on the right as the close button. Every size is a base
// size for a 640-point portrait (960-point landscape) screen divided by a coefficient of the
// screen width, so the bar keeps its proportions from small phones to tablets. The bar places
// its parts by computed frames.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/host_view.h"

class QuorSocialDialogNavigation : public host::View {
public:
    // Base sizes on the reference screen.
    static constexpr double kFontSize = 28.0;
    static constexpr double kLogoWidth = 125.0, kLogoHeight = 24.0;
    static constexpr double kArrowWidth = 16.0, kArrowHeight = 26.0;
    static constexpr double kLeftPadding = 20.0, kLabelRightGap = 12.0;
    // The bar's base height, which the dialog divides by the same coefficient.
    static constexpr double kBarHeight = 68.0;

    // init: builds the bar and applies the text rule.
    static std::shared_ptr<QuorSocialDialogNavigation> create();
    QuorSocialDialogNavigation();

    // Reference width over the divisor for the width, by the status bar's orientation.
    static double getQuorNavigationCoefficient(double width);
    // Integer part of a base size over the coefficient.
    static int metric(double base, double coefficient) { return static_cast<int>(base / coefficient); }

    // The action runs on a tap of the logo or of the close button; nothing is attached without a
    // target or with an action the target does not answer (an empty one).
    void addLogoTarget(const void* target, const std::function<void()>& method);
    void addCloseTarget(const void* target, const std::function<void()>& method);

    // The text rule: "Back to game" normally; in the facade's dismiss-disabled mode "Logout" with
    // the arrow while someone is logged in, else nothing and no arrow.
    void setText();
    // Dismiss-disabled mode only: the text, the arrow hidden exactly when it is empty.
    void setText(const std::string& text);

    // Places the parts for the bar's current width.
    void layoutSubviews();

    const std::shared_ptr<host::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<host::Label>& backToGameLabel() const { return backToGameLabel_; }
    const std::shared_ptr<host::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<host::Button>& logoOverButton() const { return logoOverButton_; }
    const std::shared_ptr<host::Button>& closeOverButton() const { return closeOverButton_; }

private:
    std::shared_ptr<host::ImageView> logoImageView_;
    std::shared_ptr<host::Label> backToGameLabel_;
    std::shared_ptr<host::ImageView> arrowImageView_;
    std::shared_ptr<host::Button> logoOverButton_;
    std::shared_ptr<host::Button> closeOverButton_;
};
