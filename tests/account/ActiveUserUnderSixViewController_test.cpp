// The agreement web view of older systems: its layouts, the page loading as soon as the view is
// made, the strips' places and moves by their own table, the close removing the view at the sixth
// report, taps on controls left to the controls, and the parent view it can be placed in.
#include "account/ActiveUserUnderSixViewController.h"

#include <gtest/gtest.h>

#include "account/AgreementUtil.h"
#include "account/NRVResourceBundles.h"
#include "account_terms_fixture.h"
#include "host/host_textinput.h"

namespace {

class UnderSix : public AccountPagesTest {
protected:
    void SetUp() override {
        AccountPagesTest::SetUp();
        UsePhone();
        MakeWindow();
    }
    std::shared_ptr<ActiveUserUnderSixViewController> Make(const char* nib, const std::string& url) {
        auto c = ActiveUserUnderSixViewController::initWithNibName(nib, NRVActiveUserResourceBundle());
        c->setWebURL(url);
        c->setReloadCall(false);
        return c;
    }
};

TEST_F(UnderSix, StripsPlacesByIdiomAndOrientation) {
    const struct {
        bool pad;
        int orientation;
        const char* nib;
        host::Rect view, top, bottom;
    } rows[] = {
        {false, 3, "AgreementLandscapeiPhone", {0, 0, 480, 320}, {5, -70, 470, 35}, {5, -35, 470, 35}},
        {false, 1, "AgreementPortraitiPhone", {0, 0, 320, 480}, {5, -70, 310, 35}, {5, -35, 310, 35}},
        {true, 3, "AgreementLandscapeiPad", {0, 0, 1024, 768}, {5, -140, 1014, 70}, {5, -70, 1014, 70}},
        {true, 1, "AgreementPortraitiPad", {0, 0, 768, 1024}, {5, -140, 758, 70}, {5, -70, 758, 70}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nib);
        if (row.pad) UsePad();
        else UsePhone();
        host::set_status_bar_orientation(row.orientation);
        auto c = Make(row.nib, pages.url("/agree"));
        EXPECT_EQ(c->view()->frame, row.view);
        EXPECT_EQ(c->topFrameView()->frame, row.top);
        EXPECT_EQ(c->bottomFrameView()->frame, row.bottom);
        EXPECT_TRUE(c->topFrameView()->hidden);
        EXPECT_TRUE(c->mainView()->hidden);
        EXPECT_TRUE(c->mainView()->loading());  // the page loads as soon as the view is made
        EXPECT_FALSE(c->progress()->isShow());
        ASSERT_TRUE(Settle([&] { return !c->mainView()->loading(); }));
        Advance(2);
    }
    EXPECT_EQ(pages.request_count(), std::size(rows));
}

// Open on a phone: top to 22.5, bottom to 53 then to 23 above the bottom edge; the agreement
// closes it and the view goes at the sixth report. The bundle is not kept.
TEST_F(UnderSix, OpensAndClosesByItsOwnTable) {
    auto c = Make("AgreementLandscapeiPhone", pages.url("/agree"));
    c->showWebViewWithMainBundle(NRVActiveUserResourceBundle());
    EXPECT_EQ(c->view()->superview(), root->view().get());
    EXPECT_TRUE(c->progress()->isShow());
    EXPECT_FALSE(c->mainBundle().has_value());
    ASSERT_TRUE(Settle([&] { return !c->mainView()->loading(); }));
    EXPECT_FALSE(c->progress()->isShow());
    Advance(0.25);
    EXPECT_EQ(c->topFrameView()->layer().position.y, 22.5f);
    Advance(0.8);
    EXPECT_EQ(c->animationCount(), 3);
    EXPECT_EQ(c->bottomFrameView()->layer().position.y, 320 - 23.0f);
    EXPECT_EQ(c->bottomFrameView()->layer().position.x, 240);
    c->mainView()->navigate("nrv://activeuser?agreement=1");
    EXPECT_EQ(AgreementUtil::getAgreementScheme(), "nrv://activeuser?agreement=1");
    Advance(0.8);  // the page has closed and the strips leave from where the first close step put them
    EXPECT_EQ(c->animationCount(), 4);
    EXPECT_EQ(c->bottomFrameView()->layer().animation_for_key("position")->from_value,
              (std::vector<float>{240, 52.5f}));
    Advance(0.25);
    EXPECT_EQ(c->animationCount(), 6);
    EXPECT_EQ(c->topFrameView()->layer().position.y, -52);
    EXPECT_EQ(c->bottomFrameView()->layer().position.y, -17);
    EXPECT_EQ(c->view()->superview(), nullptr);
}

TEST_F(UnderSix, ControlsKeepTheirTapsAndTheRest) {
    auto c = Make("AgreementPortraitiPhone", pages.url("/agree"));
    auto button = std::make_shared<host::Button>(host::Rect{0, 0, 10, 10});
    auto plain = std::make_shared<host::View>(host::Rect{0, 0, 10, 10});
    host::GestureRecognizer* tap = c->view()->gesture_recognizers().front().get();
    EXPECT_FALSE(c->gestureRecognizerShouldReceiveTouch(tap, button.get()));
    EXPECT_TRUE(c->gestureRecognizerShouldReceiveTouch(tap, plain.get()));
    EXPECT_TRUE(c->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(c->shouldAutorotateToInterfaceOrientation(3));
    auto parent = std::make_shared<host::View>(host::Rect{7, 9, 300, 200});
    c->showUI(parent);
    EXPECT_EQ(host::status_bar_orientation(), 1);
    EXPECT_EQ(c->view()->frame, (host::Rect{0, 0, 300, 200}));
    EXPECT_EQ(c->view()->superview(), parent.get());
    EXPECT_EQ(c->parentUIView(), parent);
    EXPECT_EQ(c->agreementTerms().get(), c->agreementTerms().get());
    ASSERT_TRUE(Settle([&] { return !c->mainView()->loading(); }));
    Advance(2);  // the open sequence runs to its rest
    EXPECT_EQ(c->animationCount(), 3);
}

}  // namespace
