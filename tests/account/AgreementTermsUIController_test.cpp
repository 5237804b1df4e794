// The terms screen that places its views in code: page and close button by idiom and the status
// bar's orientation (also on rotation), the indicator in the middle of the view, and the page
// loaded again each time the screen is about to appear.
#include "account/AgreementTermsUIController.h"

#include <gtest/gtest.h>

#include "account/QuorPresent.h"
#include "account_terms_fixture.h"
#include "host/host_textinput.h"

namespace {

using TermsLayout = AccountPagesTest;

TEST_F(TermsLayout, PlacesByIdiomAndOrientation) {
    const struct {
        bool pad;
        int orientation;
        host::Rect page, close;
    } rows[] = {
        {true, 3, {0, 33, 1024, 735}, {989, 0, 35, 33}},
        {true, 4, {0, 33, 1024, 735}, {989, 0, 35, 33}},
        {true, 1, {0, 33, 768, 991}, {733, 0, 35, 33}},
        {false, 3, {0, 33, 480, 287}, {445, 0, 35, 33}},
        {false, 2, {0, 33, 320, 447}, {285, 0, 35, 33}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.pad ? "pad" : "phone") + " orientation " + std::to_string(row.orientation));
        if (row.pad) UsePad();
        else UsePhone();
        host::set_status_bar_orientation(row.orientation);
        auto screen = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, std::nullopt);
        screen->setupButtonPosition();
        EXPECT_EQ(screen->webView()->frame, row.page);
        EXPECT_EQ(screen->closeButton()->frame, row.close);
    }
}

// Turning a phone from portrait to landscape with the screen open moves the page and the button.
TEST_F(TermsLayout, RotationOnAPhone) {
    UsePhone();
    host::set_status_bar_orientation(1);
    auto screen = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, std::nullopt);
    screen->setWebViewURL(pages.url("/terms"));
    UIViewControllerQuorPresent::quor_presentViewController(root.get(), screen, false, nullptr);
    EXPECT_EQ(screen->webView()->frame, (host::Rect{0, 33, 320, 447}));
    EXPECT_EQ(screen->closeButton()->frame.x, 285);
    host::set_status_bar_orientation(3);
    screen->willAnimateRotationToInterfaceOrientation(3, 0.3);
    EXPECT_EQ(screen->webView()->frame, (host::Rect{0, 33, 480, 287}));
    EXPECT_EQ(screen->closeButton()->frame.x, 445);
}

TEST_F(TermsLayout, IndicatorInTheMiddleOfAPadInPortrait) {
    UsePad();
    host::set_status_bar_orientation(1);
    auto screen = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, std::nullopt);
    screen->view()->frame = host::Rect{0, 0, 768, 1024};
    screen->viewDidLayoutSubviews();
    EXPECT_EQ(screen->activityIndicator()->frame, (host::Rect{374, 492, 20, 20}));
}

// Each appearance loads the page again; the constraint-based screen loads it once.
TEST_F(TermsLayout, LoadsAgainOnEachAppearance) {
    auto screen = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, std::nullopt);
    screen->setWebViewURL(pages.url("/terms"));
    UIViewControllerQuorPresent::quor_presentViewController(root.get(), screen, false, nullptr);
    ASSERT_TRUE(Settle([&] { return !screen->webView()->loading(); }));
    screen->begin_appearance_transition(true, false);
    screen->end_appearance_transition();
    ASSERT_TRUE(Settle([&] { return !screen->webView()->loading(); }));
    EXPECT_EQ(pages.request_count(), 2u);
    EXPECT_TRUE(screen->activityIndicator()->hidden);
}

}  // namespace
