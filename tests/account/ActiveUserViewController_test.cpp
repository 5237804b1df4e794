// The agreement web view over the root controller on the virtual clock, against the fake page
// server: the first page opens the strips and reveals the page, a replaced page does not animate,
// the page's report through the module's scheme closes it and removes the view at the sixth
// animation report, failed pages (also every address that is not http or https) fall back to a
// local page of the application-information bundle, and the frames, scroll limits, strip start
// places and touches on the dimmed layer.
#include "account/ActiveUserViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "account/AgreementUtil.h"
#include "account/NRVResourceBundles.h"
#include "account_terms_fixture.h"
#include "host/host_layout.h"
#include "host/host_notify.h"
#include "host/host_textinput.h"

namespace {

class AgreementWebView : public AccountPagesTest {
protected:
    void SetUp() override {
        AccountPagesTest::SetUp();
        UsePhone();
        MakeWindow();
        host::notification_add_observer(kPostUserAgreeNotification, [this](const std::string& n) { posts.push_back(n); });
    }
    void TearDown() override {
        // Sequences left running hold their controllers through their animations: run them out.
        Advance(3);
        shown.clear();
        AccountPagesTest::TearDown();
    }
    // A controller as the core makes it, for a page address or a local file name, shown over the
    // top-most controller.
    std::shared_ptr<ActiveUserViewController> Show(const std::optional<std::string>& url,
                                                   const std::optional<std::string>& file = std::nullopt) {
        auto c = ActiveUserViewController::init();
        if (file) c->setHtmlFileNameString(file);
        else c->setWebURL(url);
        c->setReloadCall(false);
        c->showWebViewWithMainBundle(NRVActiveUserResourceBundle());
        shown.push_back(c);
        return c;
    }
    bool Loaded(const ActiveUserViewController& c) {
        return Settle([&] { return !c.mainView()->loading(); });
    }
    static std::string LocalPage(const char* name) {
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        std::ifstream in(std::string(source ? source : ".") + "/data/NRVAppInfoResources_malvik.bundle/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the open sequence to its rest.
    static void Open() {
        Advance(0.25);
        Advance(0.8);
    }
    std::vector<std::string> posts;
    std::vector<std::shared_ptr<ActiveUserViewController>> shown;
};

TEST_F(AgreementWebView, FirstPageOpensTheStripsAndRevealsThePage) {
    auto c = Show(pages.url("/agree"));
    EXPECT_EQ(c->view()->superview(), root->view().get());
    EXPECT_TRUE(c->progress()->isShow());
    EXPECT_TRUE(c->mainView()->hidden);
    EXPECT_TRUE(c->topFrameView()->hidden);
    EXPECT_EQ(c->mainView()->request_timeout(), 5.0);
    EXPECT_EQ(c->mainView()->request_cache_policy(), host::kUrlCacheReloadIgnoringLocalData);
    ASSERT_TRUE(Loaded(*c));
    EXPECT_EQ(c->mainView()->content(), "<p>page /agree</p>");
    EXPECT_FALSE(c->progress()->isShow());
    EXPECT_FALSE(c->topFrameView()->hidden);
    EXPECT_FALSE(c->bottomFrameView()->hidden);
    EXPECT_EQ(c->animationCount(), 0);
    EXPECT_TRUE(c->mainView()->hidden);
    Advance(0.25);
    EXPECT_FALSE(c->mainView()->hidden);  // the page is being revealed
    EXPECT_EQ(c->mainView()->layer().mask->bounds, (host::Rect{0, 0, 460, 246}));
    EXPECT_EQ(c->mainView()->layer().mask->animation_for_key("bounds")->from_value,
              (std::vector<float>{0, 0, 460, 0}));
    Advance(0.8);
    EXPECT_EQ(c->animationCount(), 3);
    EXPECT_EQ(c->topFrameView()->layer().position.y, 22.5f);
    EXPECT_EQ(c->bottomFrameView()->layer().position.y, 320 - 17.5f);
    EXPECT_EQ(c->topFrameView()->layer().position.x, 240);
    EXPECT_TRUE(c->bottomFrameView()->layer().animation_keys().empty());
    EXPECT_EQ(c->view()->superview(), root->view().get());
}

TEST_F(AgreementWebView, AReplacedPageDoesNotAnimate) {
    auto c = Show(pages.url("/agree"));
    ASSERT_TRUE(Loaded(*c));
    Open();
    c->setReloadCall(true);
    c->setWebURL(pages.url("/second"));
    c->reloadWebViewWithMainBundle(NRVActiveUserResourceBundle());
    ASSERT_TRUE(Loaded(*c));
    EXPECT_EQ(c->mainView()->content(), "<p>page /second</p>");
    EXPECT_TRUE(c->topFrameView()->layer().animation_keys().empty());
    EXPECT_TRUE(c->bottomFrameView()->layer().animation_keys().empty());
    Advance(2);
    EXPECT_EQ(c->animationCount(), 3);
    // A link followed inside the open page does not run the sequence again either.
    c->setReloadCall(false);
    c->mainView()->navigate(pages.url("/third"));
    ASSERT_TRUE(Loaded(*c));
    Advance(2);
    EXPECT_EQ(c->animationCount(), 3);
    EXPECT_EQ(c->view()->superview(), root->view().get());
}

// The page's navigation to the scheme stores it, posts the notification and closes the view: the
// page closes over 0.8 s, the strips leave over 0.25 s and the view goes at the sixth report.
TEST_F(AgreementWebView, TheAgreementClosesAndRemovesTheView) {
    auto c = Show(pages.url("/agree"));
    ASSERT_TRUE(Loaded(*c));
    Open();
    // Open, the page shows white in its middle; closed (below), the page's mask hides it and the
    // dimmed ground shows there as beside the page.
    EXPECT_EQ(host::render_view(*c->view()).at(240, 160), 0xFFFFFFFFu);
    const std::string agree = "nrv://activeuser?agreement=1";
    c->mainView()->navigate(agree);
    EXPECT_EQ(AgreementUtil::getAgreementScheme(), agree);
    EXPECT_EQ(posts, std::vector<std::string>{kPostUserAgreeNotification});
    EXPECT_TRUE(c->isWebViewClose());
    EXPECT_EQ(c->mainView()->content(), "<p>page /agree</p>");  // the scheme never loads
    std::weak_ptr<ActiveUserViewController> weak = c;
    shown.clear();
    c.reset();  // the core lets go; the running animations hold the controller
    ASSERT_FALSE(weak.expired());
    Advance(0.8);
    EXPECT_EQ(weak.lock()->animationCount(), 4);
    EXPECT_EQ(weak.lock()->mainView()->layer().mask->bounds.height, 0);
    const host::Image closed = host::render_view(*weak.lock()->view());
    EXPECT_EQ(closed.at(240, 160), closed.at(5, 160)) << "the page's ground where the page stood";
    EXPECT_NE(closed.at(240, 160), 0xFFFFFFFFu);
    EXPECT_NE(weak.lock()->view()->superview(), nullptr);
    Advance(0.25);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(root->view()->subviews().empty());
}

// Addresses that are not http or https fail in the web view and take the failure path, as a page
// that fails does: the local page of the file name's folder, or the first local page for none.
// A local name never leaves the application-information bundle.
TEST_F(AgreementWebView, FailedPagesFallBackToALocalPage) {
    const std::string agreement = LocalPage("agreement.html"), privacy = LocalPage("privacy.html");
    const struct {
        std::optional<std::string> url, file;
        std::string page;
    } rows[] = {
        {pages.url("/drop"), std::nullopt, agreement},
        {"http://127.0.0.1:1/refused", std::nullopt, agreement},
        {"file:///etc/passwd", std::nullopt, agreement},
        {"file://" + home.path() + "/bundle/NRVAppInfoResources_malvik.bundle/privacy.html", std::nullopt, agreement},
        {"ftp://127.0.0.1/terms.html", std::nullopt, agreement},
        {"javascript:document.write(1)", std::nullopt, agreement},
        {"data:text/html,<p>x</p>", std::nullopt, agreement},
        {"", std::nullopt, agreement},
        {std::nullopt, "privacy.html", privacy},
        {std::nullopt, "privacy", privacy},
        {std::nullopt, "", agreement},
        {std::nullopt, "missing.html", ""},
        {std::nullopt, "../NRVAppInfoResources_malvik.bundle/privacy.html", ""},
        {std::nullopt, "/etc/passwd", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url.value_or("-") + " / " + row.file.value_or("-"));
        MakeWindow();
        auto c = Show(row.url, row.file);
        ASSERT_TRUE(Loaded(*c));
        EXPECT_EQ(c->mainView()->content(), row.page);
        EXPECT_EQ(c->mainView()->url(), "about:blank");
        EXPECT_FALSE(c->progress()->isShow());
        Open();
        EXPECT_EQ(c->animationCount(), 3);
    }
    EXPECT_EQ(pages.request_count(), 1u);  // only the page that was dropped reached the server
}

// The view's frame in landscape takes landscape proportions before the page is placed.
TEST_F(AgreementWebView, FramesByOrientationAndIdiom) {
    const struct {
        bool pad;
        int width, height, orientation;
        host::Rect view, page;
        float margin;
    } rows[] = {
        {false, 320, 480, 3, {0, 0, 480, 320}, {10, 37, 460, 246}, 10},
        {false, 480, 320, 4, {0, 0, 480, 320}, {10, 37, 460, 246}, 10},
        {false, 320, 480, 1, {0, 0, 320, 480}, {10, 37, 300, 406}, 10},
        {true, 768, 1024, 3, {0, 0, 1024, 768}, {20, 80, 984, 608}, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + " " + std::to_string(row.orientation));
        if (row.pad) UsePad();
        else UsePhone();
        host::device_profile_mut().screen_width = row.width;
        host::device_profile_mut().screen_height = row.height;
        host::set_status_bar_orientation(row.orientation);
        auto c = ActiveUserViewController::init();
        EXPECT_EQ(c->leftRightMargin(), row.margin);
        EXPECT_EQ(c->topDownMargin(), row.margin / 2);
        EXPECT_EQ(c->view()->frame, row.view);
        EXPECT_EQ(c->mainView()->frame, row.page);
        EXPECT_EQ(c->view()->background_color, (host::Color{0, 0, 0, 0.5f}));
    }
}

// The offset is held within the content on each axis; content smaller than the page keeps it at 0.
TEST_F(AgreementWebView, ScrollLimits) {
    const struct {
        float cw, ch;
        host::Point to, held;
    } rows[] = {
        {460, 1000, {0, -20}, {0, 0}},
        {460, 1000, {0, 900}, {0, 754}},
        {460, 1000, {0, 300}, {0, 300}},
        {900, 246, {-5, 0}, {0, 0}},
        {900, 246, {600, 0}, {440, 0}},
        {460, 1000, {30, 10}, {0, 10}},
        {100, 100, {0, 50}, {0, 0}},
        {100, 100, {-3, -3}, {0, 0}},
    };
    auto c = Show(pages.url("/agree"));
    ASSERT_TRUE(Loaded(*c));
    host::ScrollView& s = c->mainView()->scroll_view();
    EXPECT_EQ(s.delegate, c.get());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.to.x) + "," + std::to_string(row.to.y) + " in " + std::to_string(row.cw) + "x" +
                     std::to_string(row.ch));
        s.content_width = row.cw;
        s.content_height = row.ch;
        s.set_content_offset(row.to);
        EXPECT_EQ(s.content_offset().x, row.held.x);
        EXPECT_EQ(s.content_offset().y, row.held.y);
    }
}

// Below system version 8 the top strip starts above the view; the strips are laid out from the
// brand folder's pictures.
TEST_F(AgreementWebView, StripsByVersionAndIdiom) {
    const struct {
        const char* version;
        bool pad;
        float top_y, bottom_y;
        host::Rect top_left, top_middle, bottom_logo;
    } rows[] = {
        {"7.1", false, -70, -35, {5, 0, 10, 35}, {15, 0, 450, 35}, {220, 10.5f, 40, 10}},
        {"8.0", false, 0, -35, {5, 0, 10, 35}, {15, 0, 450, 35}, {220, 10.5f, 40, 10}},
        {"6.1", true, -140, -70, {5, 0, 20, 70}, {25, 0, 974, 70}, {472, -12, 80, 20}},
        {"10.3", true, 0, -70, {5, 0, 20, 70}, {25, 0, 974, 70}, {472, -12, 80, 20}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.version) + (row.pad ? " pad" : " phone"));
        if (row.pad) UsePad();
        else UsePhone();
        host::device_profile_mut().system_version = row.version;
        MakeWindow();
        auto c = Show(pages.url("/agree"));
        EXPECT_TRUE(c->topFrameView()->hidden);
        EXPECT_TRUE(c->bottomFrameView()->hidden);
        EXPECT_EQ(c->topFrameView()->frame.y, row.top_y);
        EXPECT_EQ(c->bottomFrameView()->frame.y, row.bottom_y);
        EXPECT_EQ(c->topFrameView()->frame.width, row.pad ? 1024 : 480);
        EXPECT_EQ(c->stripImage(0)->frame, row.top_left);
        EXPECT_EQ(c->stripImage(1)->frame, row.top_middle);
        EXPECT_EQ(c->stripImage(7)->frame, row.bottom_logo);
        EXPECT_EQ(c->stripImage(0)->image, row.pad ? "00_board_top_l.png" : "00_board_top_l@2x.png");
        ASSERT_TRUE(Loaded(*c));
    }
}

TEST_F(AgreementWebView, TouchesOnTheDimmedLayerReachNothingBeneath) {
    int pressed = 0;
    auto beneath = std::make_shared<host::Button>(host::Rect{0, 280, 100, 40});
    beneath->add_target(host::kControlEventTouchUpInside, [&](host::Control*) { ++pressed; });
    root->view()->add_subview(beneath);
    ASSERT_TRUE(host::send_tap(window.get(), {50, 300}));
    EXPECT_EQ(pressed, 1);
    auto c = Show(pages.url("/agree"));
    ASSERT_TRUE(Loaded(*c));
    Open();
    EXPECT_TRUE(host::send_tap(window.get(), {50, 300}));  // taken by the dimmed layer
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(host::hit_test(window.get(), {200, 150}), c->mainView().get());  // the page takes its own
}

TEST_F(AgreementWebView, NothingShownWithoutARootController) {
    host::windows_reset();
    window.reset();
    root.reset();
    auto c = Show(pages.url("/agree"));
    EXPECT_EQ(c->view()->superview(), nullptr);
    EXPECT_EQ(pages.request_count(), 0u);
}

}  // namespace
