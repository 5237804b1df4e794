// The terms screens over the root controller, against the fake page server: the page loads with
// its indicator, closing (also while loading) stops the page, slides the screen away and tells the
// game once with 1, the logo comes from the brand folder, and the presentation's orientation.
#include "account/AgreementTermsUIALController.h"

#include <gtest/gtest.h>

#include "account/AgreementTermsUIController.h"
#include "account/QuorPresent.h"
#include "account_terms_fixture.h"
#include "host/host_textinput.h"

namespace {

class TermsScreens : public AccountPagesTest {
protected:
    // Either screen, presented with the slide over the root for the page.
    template <class Screen>
    std::shared_ptr<Screen> Open(const char* layout, const std::string& url) {
        auto screen = Screen::initWithNibName(layout, std::nullopt);
        screen->setWebViewURL(url);
        UIViewControllerQuorPresent::quor_presentViewController(GetTopMostViewController(), screen, true, nullptr);
        Advance(UIViewControllerQuorPresent::kSlideDuration);
        return screen;
    }
    template <class Screen>
    void PressClose(Screen& screen) {
        const host::Rect b = screen.closeButton()->frame;
        EXPECT_TRUE(host::send_tap(window.get(), {b.x + b.width / 2, b.y + b.height / 2}));
    }
    template <class Screen>
    static host::ActivityIndicatorView& Indicator(Screen& s) {
        if constexpr (std::is_same_v<Screen, AgreementTermsUIALController>) return *s.activityView();
        else return *s.activityIndicator();
    }

    // Shows a page, then closes it (the page still loading when slow): the load stops, the screen
    // slides out and the game hears 1 once; without a callback nothing more happens.
    template <class Screen>
    void CloseCase(const char* layout, bool slow, bool callback) {
        if (!callback) RZ_ActiveUserReset();
        auto screen = Open<Screen>(layout, pages.url(slow ? "/slow" : "/terms"));
        EXPECT_EQ(root->children().size(), 1u);
        EXPECT_EQ(screen->view()->background_color, AgreementTerms::backgroundColor());
        EXPECT_EQ(screen->webView()->request_timeout(), 30.0);
        EXPECT_EQ(screen->webView()->request_cache_policy(), host::kUrlCacheProtocolDefault);
        if (!slow) {
            ASSERT_TRUE(Settle([&] { return !screen->webView()->loading(); }));
            EXPECT_EQ(screen->webView()->content(), "<p>page /terms</p>");
            EXPECT_TRUE(Indicator(*screen).hidden);
            EXPECT_FALSE(Indicator(*screen).is_animating());
        } else {
            ASSERT_TRUE(pages.wait_for_requests(1));
            EXPECT_TRUE(screen->webView()->loading());
            EXPECT_FALSE(Indicator(*screen).hidden);
            EXPECT_TRUE(Indicator(*screen).is_animating());
        }
        PressClose(*screen);
        screen->confirmBtnClick(nullptr);  // pressed again while it slides away
        EXPECT_FALSE(screen->webView()->loading());
        EXPECT_TRUE(AgreeCalls().empty());  // only once the slide has ended
        Advance(UIViewControllerQuorPresent::kSlideDuration);
        EXPECT_EQ(AgreeCalls(), callback ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        EXPECT_EQ(screen->view()->superview(), nullptr);
        EXPECT_TRUE(root->children().empty());
        Advance(5);
        EXPECT_EQ(AgreeCalls().size(), callback ? 1u : 0u);
        EXPECT_EQ(screen->webView()->content(), slow ? "" : "<p>page /terms</p>");
    }
};

TEST_F(TermsScreens, ClosingStopsThePageAndTellsTheGameOnce) {
    for (bool slow : {false, true})
        for (bool callback : {true, false}) {
            SCOPED_TRACE(std::string(slow ? "loading" : "loaded") + (callback ? ", callback" : ", no callback"));
            AgreeCalls().clear();
            RZ_UserAgreeSetCallback(RecordAgree);
            CloseCase<AgreementTermsUIALController>(kAgreementTermsUIALLayout, slow, callback);
            AgreeCalls().clear();
            RZ_UserAgreeSetCallback(RecordAgree);
            CloseCase<AgreementTermsUIController>(kAgreementTermsUILayout, slow, callback);
        }
}

// The logo is the brand folder's "logo.png" at the screen's scale; a brand without a folder
// leaves the logo view empty.
TEST_F(TermsScreens, LogoByBrandFolder) {
    const struct {
        const char* identifier;
        int scale;
        const char* logo;
    } rows[] = {
        {"com.malvik.velmar3", 2, "logo@2x.png"},
        {"com.malvik.velmar3", 1, "logo.png"},
        {"com.example.velmar", 2, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.identifier) + " scale " + std::to_string(row.scale));
        SetIdentifier(row.identifier);
        host::device_profile_mut().scale = row.scale;
        auto al = Open<AgreementTermsUIALController>(kAgreementTermsUIALLayout, pages.url("/a"));
        auto old = Open<AgreementTermsUIController>(kAgreementTermsUILayout, pages.url("/b"));
        EXPECT_EQ(al->logoImageView()->image, row.logo);
        EXPECT_EQ(old->logoImageView()->image, row.logo);
        if (*row.logo) {
            EXPECT_EQ(al->logoImageView()->picture->width(), 100.0f);
        }
        UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(old.get(), false, nullptr);
        UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(al.get(), false, nullptr);
    }
}

TEST_F(TermsScreens, PresentationOrientation) {
    auto screen = AgreementTermsUIALController::initWithNibName(kAgreementTermsUIALLayout, std::nullopt);
    EXPECT_FALSE(screen->shouldAutorotate());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), 30u);
    EXPECT_EQ(screen->preferredInterfaceOrientationForPresentation(), 3);
    host::set_status_bar_orientation(4);
    EXPECT_EQ(screen->preferredInterfaceOrientationForPresentation(), 4);
    screen->setIsOnlyPortrait(true);
    EXPECT_EQ(screen->preferredInterfaceOrientationForPresentation(), 1);
}

}  // namespace
