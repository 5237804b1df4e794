/*
 * Checks the bar shown at the top of the hub's dialog. It covers the scale coefficient chosen for
 * each width and orientation, and the sizes and places of the logo, label, arrow and the two
 * buttons laid over them. It also checks the label text in each mode and which tap targets get
 * attached. Bar sets the orientation before building one, because the coefficient depends on it.
 */
#include "hub/QuorSocialDialogNavigation.h"

#include <gtest/gtest.h>

#include "host/host_device.h"
#include "host/host_textinput.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialUtility.h"
#include "hub_facade_fixture.h"

namespace {

class HubBar : public HubFacadeTest {
protected:
    // The orientation is global host state, so it is reset to portrait before the next test.
    void TearDown() override {
        host::set_status_bar_orientation(kQuorOrientationPortrait);
        HubFacadeTest::TearDown();
    }
    // A bar laid out at the width, in the orientation.
    static std::shared_ptr<QuorSocialDialogNavigation> Bar(float width, int orientation) {
        host::set_status_bar_orientation(orientation);
        auto bar = QuorSocialDialogNavigation::create();
        const double c = QuorSocialDialogNavigation::getQuorNavigationCoefficient(width);
        // The height is the base 68 scaled by the coefficient. The expected rows fit 68 / c
        // rounded down: 68 / 2.0 = 34 at 320 portrait, and 68 × 414 / 640 ≈ 43.99 gives 43.
        bar->frame = {0, 0, width, static_cast<float>(QuorSocialDialogNavigation::metric(68, c))};
        bar->layoutSubviews();
        return bar;
    }
    void LogIn() {
        json_t* args = json_pack("{ssssss}", "uid", "u", "did", "d", "sessionkey", "k");
        QuorSocial::sharedInstance()->setLocalUser(QuorSocialLocalUser::localUserWithDictionary(args));
        json_decref(args);
    }
};

TEST_F(HubBar, TheCoefficientChangesAtEachWidthOfItsOrientation) {
    // Portrait bands begin at 360, 414, 480, 600 and 640; landscape bands begin at 480, 568, 640,
    // 736, 768 and 1024. Below the first band the coefficient is 2.0 in portrait and 3.0 in
    // landscape. Most bands divide 640 or 960 by their lower edge, but 600 portrait, 640 landscape
    // and 768 landscape use 1.28, 1.5 and 1.25. Upside down counts as portrait, and both landscape
    // sides are treated alike.
    struct Case {
        int orientation;
        double width;
        double coefficient;
    } cases[] = {
        {kQuorOrientationPortrait, 100, 2.0},
        {kQuorOrientationPortrait, 359.9, 2.0},
        {kQuorOrientationPortrait, 360, 640.0 / 360},
        {kQuorOrientationPortrait, 413.9, 640.0 / 360},
        {kQuorOrientationPortraitUpsideDown, 414, 640.0 / 414},
        {kQuorOrientationPortrait, 479, 640.0 / 414},
        {kQuorOrientationPortrait, 480, 640.0 / 480},
        {kQuorOrientationPortrait, 599, 640.0 / 480},
        {kQuorOrientationPortrait, 600, 1.28},
        {kQuorOrientationPortrait, 639.9, 1.28},
        {kQuorOrientationPortrait, 640, 1.0},
        {kQuorOrientationPortrait, 2048, 1.0},
        {kQuorOrientationLandscapeRight, 479.9, 3.0},
        {kQuorOrientationLandscapeLeft, 480, 2.0},
        {kQuorOrientationLandscapeRight, 567, 2.0},
        {kQuorOrientationLandscapeRight, 568, 960.0 / 568},
        {kQuorOrientationLandscapeRight, 639, 960.0 / 568},
        {kQuorOrientationLandscapeRight, 640, 1.5},
        {kQuorOrientationLandscapeRight, 735, 1.5},
        {kQuorOrientationLandscapeRight, 736, 960.0 / 736},
        {kQuorOrientationLandscapeRight, 767, 960.0 / 736},
        {kQuorOrientationLandscapeRight, 768, 1.25},
        {kQuorOrientationLandscapeRight, 1023, 1.25},
        {kQuorOrientationLandscapeRight, 1024, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.width));
        host::set_status_bar_orientation(c.orientation);
        EXPECT_DOUBLE_EQ(QuorSocialDialogNavigation::getQuorNavigationCoefficient(c.width), c.coefficient);
    }
}

TEST_F(HubBar, PartsTakeTheirSizesFromTheScreenWidth) {
    // The other parts scale the same way, each rounded down. The font comes from 28, the logo from
    // 125 by 24, the arrow from 16 by 26, the padding from 20 and the gap from 12; for example, 28
    // / 1.5 ≈ 18.7 gives 18 at 667 landscape.
    struct Case {
        float width;
        int orientation;
        float height, font, logoW, logoH, leftPadding, gap, arrowW, arrowH;
    } cases[] = {
        {320, kQuorOrientationPortrait, 34, 14, 62, 12, 10, 6, 8, 13},
        {414, kQuorOrientationPortrait, 43, 18, 80, 15, 12, 7, 10, 16},
        {667, kQuorOrientationLandscapeRight, 45, 18, 83, 16, 13, 8, 10, 17},
        {1024, kQuorOrientationLandscapeRight, 68, 28, 125, 24, 20, 12, 16, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto bar = Bar(c.width, c.orientation);
        EXPECT_EQ(bar->frame.height, c.height);
        EXPECT_EQ(bar->backToGameLabel()->font.size, c.font);
        const host::Rect logo = bar->logoImageView()->frame;
        // The logo sits at the left padding and is centred in height: at 320, (34 − 12) / 2 = 11.
        EXPECT_EQ(logo, (host::Rect{c.leftPadding, (c.height - c.logoH) / 2, c.logoW, c.logoH}));
        const host::Rect arrow = bar->arrowImageView()->frame;
        // The arrow ends one gap before the right edge: at 320, x = 320 − 6 − 8 = 306.
        EXPECT_EQ(arrow, (host::Rect{c.width - c.gap - c.arrowW, (c.height - c.arrowH) / 2, c.arrowW, c.arrowH}));
        // The label ends a gap before the arrow and sits on the bar's middle.
        const host::Rect label = bar->backToGameLabel()->frame;
        EXPECT_GT(label.width, 0);
        EXPECT_FLOAT_EQ(label.x + label.width, arrow.x - c.gap);
        EXPECT_FLOAT_EQ(label.y + label.height / 2, c.height / 2);
        // The buttons lie over the logo (4 points round it) and over the text and the arrow.
        EXPECT_EQ(bar->logoOverButton()->frame, (host::Rect{logo.x - 4, logo.y - 4, logo.width + 8, logo.height + 8}));
        // The close button runs from the label's left edge to the arrow's right edge, at the
        // label's height.
        EXPECT_EQ(bar->closeOverButton()->frame, (host::Rect{label.x, label.y, arrow.x + arrow.width - label.x, label.height}));
        // The two buttons are the last two subviews.
        ASSERT_EQ(bar->subviews().size(), 5u);
        EXPECT_EQ(bar->subviews()[3], bar->logoOverButton());
        EXPECT_EQ(bar->subviews()[4], bar->closeOverButton());
    }
}

TEST_F(HubBar, TheTextFollowsTheModeAndTheLogin) {
    StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    auto q = QuorSocial::sharedInstance();
    // Normal mode: "Back to game", and a text given later changes nothing.
    auto normal = QuorSocialDialogNavigation::create();
    EXPECT_EQ(normal->backToGameLabel()->text, "Back to game");
    EXPECT_FALSE(normal->arrowImageView()->hidden);
    normal->setText("Logout");
    EXPECT_EQ(normal->backToGameLabel()->text, "Back to game");

    // With dismiss disabled and nobody logged in, the label starts empty and the arrow is hidden.
    // A given text shows together with the arrow, and an empty text hides the arrow again.
    q->setDisableDismiss(true);
    auto nobody = QuorSocialDialogNavigation::create();
    EXPECT_EQ(nobody->backToGameLabel()->text, "");
    EXPECT_TRUE(nobody->arrowImageView()->hidden);
    nobody->setText("Logout");
    EXPECT_EQ(nobody->backToGameLabel()->text, "Logout");
    EXPECT_FALSE(nobody->arrowImageView()->hidden);
    nobody->setText("");
    EXPECT_TRUE(nobody->arrowImageView()->hidden);

    // Once a player is logged in, a new bar starts with "Logout".
    LogIn();
    auto someone = QuorSocialDialogNavigation::create();
    EXPECT_EQ(someone->backToGameLabel()->text, "Logout");
    EXPECT_FALSE(someone->arrowImageView()->hidden);
}

TEST_F(HubBar, OnlyATargetWithAnActionIsAttached) {
    auto bar = QuorSocialDialogNavigation::create();
    int logo = 0, close = 0;
    // A null target or a null action is not attached, so neither tap below counts.
    bar->addCloseTarget(nullptr, [&] { ++close; });
    bar->addCloseTarget(this, nullptr);
    bar->addLogoTarget(nullptr, [&] { ++logo; });
    bar->closeOverButton()->send_actions(host::kControlEventTouchUpInside);
    bar->logoOverButton()->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(close, 0);
    EXPECT_EQ(logo, 0);
    bar->addCloseTarget(this, [&] { ++close; });
    bar->addLogoTarget(this, [&] { ++logo; });
    // Touch-down fires nothing; only touch-up-inside does.
    bar->closeOverButton()->send_actions(host::kControlEventTouchDown);
    EXPECT_EQ(close, 0);
    bar->closeOverButton()->send_actions(host::kControlEventTouchUpInside);
    bar->logoOverButton()->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(logo, 1);
}

}  // namespace
