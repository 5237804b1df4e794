/*
 * Tests TindralView. The view reads a JSON entry (board, wratio, margin, pid, url) and builds
 * either a framed pop-up or a full-screen notice page. The framed pop-up is a container holding
 * the web view, an outline, a close box and a check box. The notice page has a close button of its
 * own. The resource bundle version written by WriteResources picks the size scale factor, wratio
 * picks the wide or the tall design, and each close reports ticked state and pid to closeDelegate
 * once.
 */
#include "purchase/TindralView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/nrvImageNamedBundle.h"
#include "host/host_plist.h"
#include "promo_pages_fixture.h"

namespace {

class ViewTest : public PromoPagesTest {
protected:
    // Parses the entry, builds the view over a 568x320 landscape frame by default, and releases
    // the parsed entry afterwards. Text that does not parse passes null, which gives no view.
    std::shared_ptr<TindralView> Make(const std::string& entry, host::Rect frame = {0, 0, 568, 320}) {
        json_t* e = json_loads(entry.c_str(), 0, nullptr);
        auto view = TindralView::initWithFrame(frame, e);
        json_decref(e);
        return view;
    }
};

// Records each close report as a pair of ticked state and pid.
class Closes : public TindralWebViewCloseDelegate {
public:
    void tindralWebViewClosed(bool ticked, const std::optional<std::string>& pid) override { reports.emplace_back(ticked, pid); }
    std::vector<std::pair<bool, std::optional<std::string>>> reports;
};

// at() throws on a missing index, so an absent child fails the test rather than reading past the
// end.
host::View* Child(host::View* v, size_t i) { return v->subviews().at(i).get(); }

TEST_F(ViewTest, TheFramedPopUpOfAWideScreenAtScaleTwo) {
    // Version "1" gives scale 2.0, which doubles the wide design of 421 by 275 to 842 by 550.
    WriteResources("1");
    auto v = Make(R"({"board":"custom","wratio":16,"hratio":3,"margin":0,"pid":"p1","url":"http://x/"})");
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->sizeScaleFactor, 2.0);
    EXPECT_EQ(v->wRatio, 842);
    EXPECT_EQ(v->hRatio, 550);
    // The container is centred in the 568x320 frame: x = (568 - 490.39) / 2 = 38.80 and y = (320 -
    // 320.5) / 2 = -0.25.
    const host::Rect c = v->containerView->frame;
    EXPECT_NEAR(c.x, 38.80, 0.01);
    EXPECT_NEAR(c.y, -0.25, 0.01);
    EXPECT_NEAR(c.width, 490.39, 0.01);
    EXPECT_NEAR(c.height, 320.5, 0.01);
    EXPECT_EQ(v->outLineImageName, "TindralResource.bundle/0_wide_outline.png");
    EXPECT_EQ(v->closeBoxImageName, "TindralResource.bundle/2_wide_box_close.png");
    // r converts design units to points. Each part is its design size times r, so the outline is r
    // * 421 wide.
    const double r = 490.39 / 842;
    EXPECT_NEAR(v->webView->frame.x, 12.23, 0.01);
    EXPECT_NEAR(v->webView->frame.width, 465.93, 0.01);
    // The web view is shorter than the container by 0.8 * r * 24.
    EXPECT_NEAR(v->webView->frame.height, c.height - 0.8 * r * 24, 0.01);
    // The parts in order: web view, outline, close box and the box.
    auto* container = v->containerView.get();
    ASSERT_EQ(container->subviews().size(), 4u);
    EXPECT_EQ(Child(container, 0), v->webView.get());
    EXPECT_NEAR(Child(container, 1)->frame.width, r * 421, 0.01);
    EXPECT_NEAR(Child(container, 1)->frame.height, r * 255, 0.01);
    const host::Rect close = Child(container, 2)->frame;
    EXPECT_NEAR(close.width, r * 80, 0.01);
    // The close box is right-aligned with the outline and sits just below it, at y = r * 255.
    EXPECT_NEAR(close.x, r * 421 - r * 80, 0.01);
    EXPECT_NEAR(close.y, r * 255, 0.01);
    EXPECT_EQ(Child(container, 3), v->popupBlockerCheckBox.get());
    EXPECT_NEAR(v->popupBlockerCheckBox->frame.width, r * 200, 0.01);
    const host::Rect label = v->popupBlockerCheckBox->subviews().back()->frame;
    EXPECT_NEAR(label.x, 50.67, 0.01);
    EXPECT_NEAR(label.y, 11.65, 0.01);
    EXPECT_NEAR(label.width, 174.72, 0.01);
    EXPECT_NEAR(label.height, 16.31, 0.01);
    EXPECT_EQ(v->webView->layer().corner_radius, 16);
    EXPECT_EQ(v->webView->scroll_view().layer().corner_radius, 16);
    EXPECT_FALSE(v->webView->scroll_view().scroll_enabled);
    EXPECT_EQ(v->autoresizing_mask, 18u);
    EXPECT_EQ(v->pid, "p1");
    EXPECT_EQ(v->urlString, "http://x/");
}

TEST_F(ViewTest, TheDesignFollowsWratioAndTheScaleFollowsTheBundleVersion) {
    struct Case {
        const char* version;
        const char* entry;
        double scale;
        int w, h;
    };
    // Version "2" gives scale 1.0, while "1", "3" and "" give 2.0. A wratio of 9 picks the tall
    // 246 by 450 design; 16, 0 or a missing wratio pick the wide 421 by 275.
    const Case cases[] = {
        {"2", R"({"board":"custom","wratio":9})", 1.0, 246, 450},  {"2", R"({"board":"custom","wratio":16})", 1.0, 421, 275},
        {"2", R"({"board":"custom","wratio":0})", 1.0, 421, 275},  {"2", R"({"board":"custom"})", 1.0, 421, 275},
        {"1", R"({"board":"custom","wratio":9})", 2.0, 492, 900},  {"3", R"({"board":"custom"})", 2.0, 842, 550},
        {"", R"({"board":"custom"})", 2.0, 842, 550},
    };
    double widthAtOne = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.entry);
        WriteResources(c.version);
        auto v = Make(c.entry);
        ASSERT_TRUE(v);
        EXPECT_DOUBLE_EQ(v->sizeScaleFactor, c.scale);
        EXPECT_EQ(v->wRatio, c.w);
        EXPECT_EQ(v->hRatio, c.h);
        // The container keeps its size whatever the scale; the tall design uses the portrait set.
        if (c.w == 421 && widthAtOne == 0) widthAtOne = v->containerView->frame.width;
        if (c.w == 842) {
            EXPECT_NEAR(v->containerView->frame.width, widthAtOne, 0.6);
        }
        if (c.w == 246) {
            EXPECT_EQ(v->outLineImageName, "TindralResource.bundle/0_length_outline.png");
        }
    }
}

// The margin is clamped to 0..100, and the container is scaled by (100 - margin) / 100. So 50
// halves it, 100 and 150 shrink it to zero, and -20 keeps it full.
TEST_F(ViewTest, TheMarginIsHeldBetweenZeroAndAHundred) {
    auto full = Make(R"({"board":"custom","margin":0})");
    const struct {
        int margin;
        int kept;
        double factor;
    } cases[] = {{0, 0, 1.0}, {50, 50, 0.5}, {100, 100, 0.0}, {150, 100, 0.0}, {-20, 0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        auto v = Make(R"({"board":"custom","margin":)" + std::to_string(c.margin) + "}");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->margin, c.kept);
        EXPECT_NEAR(v->containerView->frame.width, full->containerView->frame.width * c.factor, 0.01);
        EXPECT_NEAR(v->containerView->frame.height, full->containerView->frame.height * c.factor, 0.01);
        // At zero container size the web view height can dip a little below zero, but never past
        // -20.
        EXPECT_GE(v->webView->frame.height, -20) << "never a frame far below zero";
    }
}

// Looks up fixed radii by screen size. Zero or negative sides give 0, and 375x667 gives 1.0.
// 1024x1136 gives 20, the same as 640x1136.
TEST_F(ViewTest, TheCornerRadiusTable) {
    const struct {
        int64_t w, h;
        double r;
    } cases[] = {{320, 480, 16}, {768, 1024, 30}, {375, 667, 1.0}, {0, 480, 0}, {640, 1136, 20}, {1536, 2048, 16},
                 {568, 320, 16}, {960, 640, 16}, {480, -1, 0},   {1024, 1136, 20}};
    for (const auto& c : cases) EXPECT_EQ(TindralView::getCornerRadius(c.w, c.h), c.r) << c.w << "x" << c.h;
}

TEST_F(ViewTest, TheFullScreenPageAndItsCloseButton) {
    // A notice board has no container, and its web view fills the frame. The 30 by 31 close button
    // sits 1.5 from the right and 2.5 from the top, is added last so it lies on top, and the
    // background is white.
    auto v = Make(R"({"board":"notice","url":"http://x/"})", {0, 0, 480, 320});
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->containerView);
    EXPECT_EQ(v->webView->frame, (host::Rect{0, 0, 480, 320}));
    ASSERT_TRUE(v->noticeCloseButton);
    EXPECT_EQ(v->noticeCloseButton->frame, (host::Rect{480 - 1.5f - 30, 2.5f, 30, 31}));
    EXPECT_EQ(v->subviews().back(), v->noticeCloseButton);
    EXPECT_EQ(v->background_color, (host::Color{1, 1, 1, 1}));
    // Laid out again in place.
    v->noticeCloseButton->frame = {0, 0, 10, 10};
    v->resizeToFullscreen();
    EXPECT_EQ(v->noticeCloseButton->frame, (host::Rect{480 - 1.5f - 10, 2.5f, 10, 10}));
}

TEST_F(ViewTest, ResizeToFullscreenTwice) {
    auto v = Make(R"({"board":"custom","url":"http://x/"})");
    // With the flag set, the resize does several things. It hides the container and moves the web
    // view into the view at full frame. It drops the corner radius, enables scrolling, adds the
    // close button inside the web view, and clears the flag. A second call with the flag set again
    // changes nothing: the flag stays set and no child is added.
    v->isFullScreen = true;
    v->resizeToFullscreen();
    EXPECT_TRUE(v->containerView->hidden);
    EXPECT_FALSE(v->isFullScreen);
    EXPECT_EQ(v->webView->superview(), v.get());
    EXPECT_EQ(v->webView->frame, (host::Rect{0, 0, 568, 320}));
    EXPECT_EQ(v->webView->layer().corner_radius, 0);
    EXPECT_TRUE(v->webView->scroll_view().scroll_enabled);
    ASSERT_TRUE(v->noticeCloseButton);
    EXPECT_EQ(v->noticeCloseButton->superview(), v->webView.get());
    EXPECT_EQ(v->noticeCloseButton->frame, (host::Rect{568 - 1.5f - 30, 2.5f, 30, 31}));
    const size_t children = v->webView->subviews().size();
    v->isFullScreen = true;
    v->resizeToFullscreen();
    EXPECT_TRUE(v->isFullScreen) << "the second call does nothing";
    EXPECT_EQ(v->webView->subviews().size(), children);
}

TEST_F(ViewTest, TheFirstReleaseOnTheBoxClosesWithThePidOnce) {
    auto closes = std::make_shared<Closes>();
    auto parent = std::make_shared<host::View>();
    auto v = Make(R"({"board":"custom","pid":"p7"})");
    v->closeDelegate = closes;
    parent->add_subview(v);
    // Touch-down only highlights the check box. Only the file name after the last slash is
    // compared.
    v->popupBlockerCheckBox->send_actions(host::kControlEventTouchDown);
    EXPECT_EQ(v->popupBlockerCheckBox->image_for_state(host::kControlStateHighlighted)->path.substr(
                  v->popupBlockerCheckBox->image_for_state(host::kControlStateHighlighted)->path.rfind('/') + 1),
              "1_wide_box_check_s.png");
    // Releasing inside reports ticked true with the pid. It also removes the view from its parent
    // and clears the web view's delegate, so a later closeSelf reports nothing more.
    v->popupBlockerCheckBox->send_actions(host::kControlEventTouchUpInside);
    ASSERT_EQ(closes->reports.size(), 1u);
    EXPECT_TRUE(closes->reports[0].first);
    EXPECT_EQ(closes->reports[0].second, "p7");
    EXPECT_EQ(v->superview(), nullptr);
    EXPECT_EQ(v->webView->delegate, nullptr);
    v->closeSelf();
    EXPECT_EQ(closes->reports.size(), 1u) << "a page reports its close once";
}

TEST_F(ViewTest, TheCloseBoxReportsUnticked) {
    auto closes = std::make_shared<Closes>();
    auto v = Make(R"({"board":"custom"})");
    v->closeDelegate = closes;
    // Child 2 of the container is the close box. The entry had no pid, so the report carries none.
    static_cast<host::Button*>(Child(v->containerView.get(), 2))->send_actions(host::kControlEventTouchUpInside);
    ASSERT_EQ(closes->reports.size(), 1u);
    EXPECT_FALSE(closes->reports[0].first);
    EXPECT_EQ(closes->reports[0].second, std::nullopt);
}

TEST_F(ViewTest, AnEntryWithoutJsonTextGivesNoView) {
    // A null entry or an array gives no view; an empty object is enough to build one.
    EXPECT_FALSE(TindralView::initWithFrame({0, 0, 568, 320}, nullptr));
    json_t* list = json_array();
    EXPECT_FALSE(TindralView::initWithFrame({0, 0, 568, 320}, list));
    json_decref(list);
    EXPECT_TRUE(Make("{}"));
}

// The texts follow preferred_language. The last language set, "tr", stays in effect for the view
// built below, so its label shows the Turkish text, with the font fitted above 10 points.
TEST_F(ViewTest, TheLabelTextsFollowTheLanguage) {
    const struct {
        const char* language;
        const char* blocker;
        const char* close;
    } cases[] = {{"ko", "오늘 하루 다시 보지 않기", "닫기"}, {"en", "Don't show this again today", "Close"},
                 {"de", "Heute nicht erneut anzeigen", "Schließen"}, {"tr", "Bunu bugün tekrar gösterme", "Kapat"}};
    for (const auto& c : cases) {
        host::device_profile_mut().preferred_language = c.language;
        EXPECT_EQ(TindralView::getPopupBlockerTextContents(), c.blocker) << c.language;
        EXPECT_EQ(TindralView::getCloseTextContents(), c.close) << c.language;
    }
    auto v = Make(R"({"board":"custom"})");
    const auto* label = dynamic_cast<const host::Label*>(v->popupBlockerCheckBox->subviews().back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Bunu bugün tekrar gösterme");
    EXPECT_GT(label->font.size, 10.0f) << "fitted to the label's height";
}

}  // namespace

namespace {

// The sample data's resource bundle: version 2 and nine pictures of sizes of their own, laid out
// as a framed pop-up at scale 1.0.
TEST_F(ViewTest, TheSampleResourceBundle) {
    // VELMAR_SOURCE_DIR must name the source tree that holds the sample bundle.
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string dir = std::string(source) + "/data/TindralResource.bundle";
    json_t* info = host::plist_load_file(dir + "/Info.plist");
    EXPECT_STREQ(json_string_value(json_object_get(info, "CFBundleVersion")), "2");
    json_decref(info);
    // If every picture has a distinct size, the set ends up as large as the picture list.
    std::set<std::pair<float, float>> sizes;
    for (const PromoPicture& p : PromoPictures()) {
        auto image = UIImageWithContentsOfFile(dir + "/" + p.name);
        ASSERT_TRUE(image) << p.name;
        sizes.insert({image->width(), image->height()});
        // Each picture, and then Info.plist, is copied over the fixture's bundle, so the view
        // loads the sample. Its version "2" gives scale 1.0 and an outline of nonzero width.
        std::filesystem::copy_file(dir + "/" + p.name, home.path() + "/bundle/TindralResource.bundle/" + p.name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(sizes.size(), PromoPictures().size());
    std::filesystem::copy_file(dir + "/Info.plist", home.path() + "/bundle/TindralResource.bundle/Info.plist",
                               std::filesystem::copy_options::overwrite_existing);
    auto v = Make(R"({"board":"custom","wratio":16})");
    EXPECT_DOUBLE_EQ(v->sizeScaleFactor, 1.0);
    EXPECT_GT(v->containerView->subviews().at(1)->frame.width, 0);
}

}  // namespace
