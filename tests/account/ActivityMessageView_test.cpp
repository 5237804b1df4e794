// The loading box: its frame on phone and pad screens in both orientations (the 700-point
// borders too), its parts, and its text by language.
#include "account/ActivityMessageView.h"

#include <gtest/gtest.h>

#include <string>

#include "account_view_fixture.h"

namespace {

class LoadingBox : public AccountViewTest {
protected:
    static void Screen(int w, int h, int orientation) {
        host::device_profile_mut().screen_width = w;
        host::device_profile_mut().screen_height = h;
        host::set_status_bar_orientation(orientation);
    }
};

void ExpectNear(const host::Rect& got, const host::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01);
    EXPECT_NEAR(got.y, want.y, 0.01);
    EXPECT_NEAR(got.width, want.width, 0.01);
    EXPECT_NEAR(got.height, want.height, 0.01);
}

TEST_F(LoadingBox, FramesFollowTheScreenAndTheOrientation) {
    const struct {
        int w, h, orientation;
        host::Rect frame;
    } rows[] = {
        {320, 480, 1, {80, 204, 160, 72}},
        {320, 480, 2, {80, 204, 160, 72}},
        {768, 1024, 1, {303.36, 471.04, 161.28, 81.92}},
        {700, 1000, 1, {276.15, 458.5, 147.7, 83}},          // exactly 700 wide: the wide factors
        {1200, 1600, 1, {473.4, 733.6, 253.2, 132.8}},
        {480, 320, 3, {160.8, 118.4, 158.4, 83.2}},
        {320, 480, 4, {160.8, 118.4, 158.4, 83.2}},          // landscape from the sides as reported
        {1024, 768, 3, {435.2, 341.76, 153.6, 84.48}},
        {1000, 700, 4, {420.5, 311.5, 159, 77}},              // exactly 700 short: the wide factors
        {2048, 1536, 3, {861.18, 683.52, 325.63, 168.96}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " orientation " + std::to_string(row.orientation));
        Screen(row.w, row.h, row.orientation);
        auto box = ActivityMessageView::init();
        ExpectNear(box->frame, row.frame);
        // The indicator a square of the box's height, the label beside it less 5 points.
        ExpectNear(box->indicator()->frame, host::Rect{0, 0, row.frame.height, row.frame.height});
        ExpectNear(box->label()->frame,
                   host::Rect{row.frame.height, 0, row.frame.width - row.frame.height - 5, row.frame.height});
    }
}

TEST_F(LoadingBox, BuiltHiddenAndShownWithTheDefaultText) {
    auto box = ActivityMessageView::init();
    EXPECT_FALSE(box->isShow());
    EXPECT_EQ(box->background_color, (host::Color{0, 0, 0, 1}));
    EXPECT_EQ(box->layer().corner_radius, 10);
    ASSERT_EQ(box->subviews().size(), 2u);
    EXPECT_EQ(box->subviews()[0], box->indicator());
    EXPECT_EQ(box->subviews()[1], box->label());
    EXPECT_EQ(box->indicator()->style, host::kIndicatorWhiteLarge);
    EXPECT_EQ(box->label()->font, (host::FontDescription{"system", 13}));
    EXPECT_EQ(box->label()->text_color, (host::Color{1, 1, 1, 1}));
    EXPECT_EQ(box->label()->number_of_lines, 0);
    EXPECT_EQ(box->label()->line_break_mode, host::kLineBreakClip);
    EXPECT_EQ(box->label()->layer().corner_radius, 10);
    EXPECT_TRUE(box->show());
    EXPECT_TRUE(box->isShow());
    EXPECT_TRUE(box->indicator()->is_animating());
    EXPECT_EQ(box->label()->text, "Loading...");
    box->label()->text = "custom";
    EXPECT_TRUE(box->show());  // already shown: left as it is
    EXPECT_EQ(box->label()->text, "custom");
    EXPECT_TRUE(box->hide());
    EXPECT_FALSE(box->isShow());
    EXPECT_FALSE(box->indicator()->is_animating());
    EXPECT_TRUE(box->hide());
}

// Over the root controller of a pad's window, in landscape: shown in the middle of the screen,
// on top, and gone from sight again when hidden.
TEST_F(LoadingBox, ShownOverTheRootController) {
    UsePad();
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    auto box = ActivityMessageView::init();
    root->view()->add_subview(box);
    box->show();
    ExpectNear(box->frame, host::Rect{435.2f, 341.76f, 153.6f, 84.48f});
    EXPECT_EQ(host::hit_test(window.get(), {550, 384}), box->label().get());
    EXPECT_EQ(host::hit_test(window.get(), {470, 384}), box->indicator().get());
    box->hide();
    EXPECT_EQ(host::hit_test(window.get(), {512, 384}), root->view().get());
}

TEST_F(LoadingBox, TextsByLanguage) {
    const struct {
        const char* preferred;
        const char* text;
    } rows[] = {
        {"ko", "로딩 중..."},       {"ja", "ローディング中..."}, {"zh-Hans", "加载中..."}, {"de", "Verladung..."},
        {"fr", "Chargement..."}, {"zh-Hant", "加載中..."},  {"pt", "Loading..."}, {"en", "Loading..."},
    };
    for (const auto& row : rows) {
        host::device_profile_mut().preferred_language = row.preferred;
        EXPECT_EQ(ActivityMessageView::getDefaultMessage(), row.text) << row.preferred;
    }
}

}  // namespace
