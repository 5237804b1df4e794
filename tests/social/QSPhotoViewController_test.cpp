/*
 * Tests the shared base screen. It covers which bar buttons appear depending on the delegate's
 * answers and the stack depth, the permission guide's layout and text, and the activity indicator.
 * It also checks that the base permission check never answers, the navigation bar colours and
 * version comparison by system version, alerts, the progress circle drawing, and button
 * recolouring. Buttons is a delegate that reports which actions it takes and counts taps. Side
 * turns one side of the navigation bar into a short string the rows can compare.
 */
#include "social/QSPhotoViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "social_fixture.h"

namespace {

// A delegate that takes the buttons it is told to and counts the taps.
class Buttons : public QSPhotoViewActionDelegate {
public:
    // The two flags decide what the responds methods return, and so which buttons the screen
    // builds.
    Buttons(bool use, bool cancel) : use_(use), cancel_(cancel) {}
    bool respondsToDidSelectUseButton() const override { return use_; }
    bool respondsToDidSelectCancelButton() const override { return cancel_; }
    void didSelectUseButton() override { ++uses; }
    void didSelectCancelButton() override { ++cancels; }
    int uses = 0, cancels = 0;

private:
    bool use_, cancel_;
};

// What a side of the bar shows: "" (nothing), "Cancel" or "✓".
std::string Side(const std::vector<std::shared_ptr<host::BarButtonItem>>& items) {
    if (items.empty()) return "";
    // More than one item yields "several", which no row expects, so any extra button fails the
    // comparison.
    if (items.size() != 1) return "several";
    if (items[0]->system_item == 1) return "Cancel";
    auto button = std::dynamic_pointer_cast<host::Button>(items[0]->custom_view);
    // A custom view that is not a Button yields "?".
    return button ? button->title_for_state(host::kControlStateNormal) : "?";
}

class PhotoScreens : public SocialTest {};

TEST_F(PhotoScreens, TheBarButtonsFollowTheDelegateAndTheStackDepth) {
    const struct {
        const char* name;
        bool has_delegate, use, cancel, deeper;
        const char* left;
        const char* right;
    } rows[] = {
        {"cancel only, root", true, false, true, false, "Cancel", ""},
        {"cancel only, deeper", true, false, true, true, "", "Cancel"},
        {"both, root", true, true, true, false, "Cancel", "✓"},
        {"both, deeper", true, true, true, true, "", "✓"},
        {"use only, root", true, true, false, false, "", "✓"},
        {"neither", true, false, false, false, "", ""},
        {"no delegate", false, false, false, false, "", ""},
    };
    for (const auto& row : rows) {
        Buttons buttons(row.use, row.cancel);
        auto screen = std::make_shared<QSPhotoViewController>();
        if (row.has_delegate) screen->delegate = &buttons;
        std::shared_ptr<QSNavigationController> nav;
        if (row.deeper) {
            // The deeper case pushes the screen onto a navigation controller whose root is a plain
            // screen, so the screen is not the root.
            nav = std::make_shared<QSNavigationController>(std::make_shared<host::ViewController>());
            nav->push_view_controller(screen, false);
        } else {
            nav = std::make_shared<QSNavigationController>(screen);
        }
        screen->view();
        // Buttons are built when the view will appear, so the view is loaded first and then this
        // is called.
        screen->view_will_appear(false);
        EXPECT_EQ(Side(screen->navigation_item.left_bar_button_items), row.left) << row.name;
        EXPECT_EQ(Side(screen->navigation_item.right_bar_button_items), row.right) << row.name;
        // The buttons reach the delegate.
        for (auto* side : {&screen->navigation_item.left_bar_button_items, &screen->navigation_item.right_bar_button_items})
            for (auto& item : *side) item->tap();
        // Each button shown reaches the delegate exactly once: one use when "✓" shows, and one
        // cancel when Cancel shows on either side.
        EXPECT_EQ(buttons.uses, std::string(row.right) == "✓" ? 1 : 0) << row.name;
        EXPECT_EQ(buttons.cancels, std::string(row.left) == "Cancel" || std::string(row.right) == "Cancel" ? 1 : 0)
            << row.name;
    }
}

TEST_F(PhotoScreens, OutsideANavigationControllerTheLoadedButtonsStay) {
    auto screen = std::make_shared<QSPhotoViewController>();
    screen->view();
    screen->view_will_appear(false);
    // With no navigation controller and no delegate, the "✓" made when the view loaded is kept.
    EXPECT_EQ(Side(screen->navigation_item.right_bar_button_items), "✓");
    auto button = std::dynamic_pointer_cast<host::Button>(screen->navigation_item.right_bar_button_items[0]->custom_view);
    EXPECT_EQ(button->frame, (host::Rect{0, 0, 32, 32}));
    EXPECT_EQ(button->title_label()->font.size, 28);
}

TEST_F(PhotoScreens, TheGuideIsBuiltOnceReframedAndRebuiltAfterHiding) {
    auto screen = std::make_shared<QSPhotoViewController>();
    screen->view()->frame = host::Rect{0, 0, 320, 480};
    // The guide is sized to the screen view's frame.
    screen->showPermissionRestrictedView();
    const auto first = screen->permissionRestrictView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame, (host::Rect{0, 0, 320, 480}));

    // The square above the centred text, the 100 x 44 button below, each at the standard spacing.
    ASSERT_EQ(first->subviews().size(), 3u);
    const host::Rect lock = first->subviews()[0]->frame, label = first->subviews()[1]->frame,
                     ok = first->subviews()[2]->frame;
    EXPECT_EQ(lock.width, 64);
    EXPECT_EQ(lock.height, 64);
    // The 64-point square is centred horizontally: (320 - 64) / 2 = 128.
    EXPECT_EQ(lock.x, 128);
    // The label's centre sits at half of 480, with a 20-point margin on each side giving a width
    // of 280.
    EXPECT_FLOAT_EQ(label.y + label.height / 2, 240);
    EXPECT_EQ(label.x, 20);
    EXPECT_EQ(label.width, 280);
    EXPECT_FLOAT_EQ(lock.y + 64 + 8, label.y);
    EXPECT_FLOAT_EQ(label.y + label.height + 8, ok.y);
    EXPECT_EQ(ok.width, 100);
    EXPECT_EQ(ok.height, 44);
    // The 100-point button is centred: (320 - 100) / 2 = 110.
    EXPECT_EQ(ok.x, 110);

    screen->view()->frame = host::Rect{0, 0, 480, 320};
    // Showing it again reuses the same guide, only reframing it to 480 x 320 and never adding it a
    // second time.
    screen->showPermissionRestrictedView();
    EXPECT_EQ(screen->permissionRestrictView(), first);
    EXPECT_EQ(first->frame, (host::Rect{0, 0, 480, 320}));
    int guides = 0;
    for (const auto& v : screen->view()->subviews()) guides += v == first;
    EXPECT_EQ(guides, 1);

    // Hiding removes the guide from its superview and forgets it, so the next show builds a new
    // one.
    screen->hidePermissionRestirctedView();
    EXPECT_FALSE(screen->permissionRestrictView());
    EXPECT_EQ(first->superview(), nullptr);
    screen->showPermissionRestrictedView();
    EXPECT_NE(screen->permissionRestrictView(), first);
}

TEST_F(PhotoScreens, TheGuideTextsFollowTheTypeAndTheLanguage) {
    const struct {
        int64_t type;
        const char* language;
        const char* first;
        const char* second;
    } rows[] = {
        {1, "en", "This app does not have access to your photos or videos.", "You can enable access in Privacy Settings."},
        {2, "en", "This app does not have access to your camera.", "You can enable access in Privacy Settings."},
        {0, "en", "This app does not have access to your camera.", "You can enable access in Privacy Settings."},
        {1, "ko-KR", "This app does not have access to your photos or videos.", "Setting Privacy Photo Guide"},
        {2, "ko", "This app does not have access to your camera.", "Setting Privacy Camera Guide"},
        {1, "kok", "This app does not have access to your photos or videos.", "Setting Privacy Photo Guide"},
        {1, "zh-Hans", "This app does not have access to your photos or videos.", "You can enable access in Privacy Settings."},
    };
    for (const auto& row : rows) {
        host::device_profile_mut().preferred_language = row.language;
        auto screen = std::make_shared<QSPhotoViewController>();
        screen->type = row.type;
        screen->showPermissionRestrictedView();
        auto label = std::dynamic_pointer_cast<host::Label>(screen->permissionRestrictView()->subviews()[1]);
        ASSERT_TRUE(label);
        // The two localized sentences are joined by a blank line. number_of_lines 0 lets the label
        // wrap onto as many lines as it needs.
        EXPECT_EQ(label->text, QuorSocialResources::getLocalizedText(row.first) + "\n\n" +
                                   QuorSocialResources::getLocalizedText(row.second))
            << row.type << " " << row.language;
        EXPECT_EQ(label->number_of_lines, 0);
    }
}

TEST_F(PhotoScreens, TheGuideFollowsTheFlagOnAppearingAndItsOkReachesCancel) {
    Buttons buttons(false, true);
    auto screen = std::make_shared<QSPhotoViewController>();
    screen->delegate = &buttons;
    screen->shouldShowPermissionRestrictedView = true;
    // The flag is read when the view will appear, and the guide is built then.
    screen->view_will_appear(false);
    ASSERT_TRUE(screen->permissionRestrictView());
    auto ok = std::dynamic_pointer_cast<host::Button>(screen->permissionRestrictView()->subviews()[2]);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->title_for_state(host::kControlStateNormal), QuorSocialResources::getLocalizedText("OK"));
    // The guide's OK button goes to the delegate's cancel action.
    ok->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(buttons.cancels, 1);
    screen->shouldShowPermissionRestrictedView = false;
    // With the flag cleared, appearing again removes the guide.
    screen->view_will_appear(false);
    EXPECT_FALSE(screen->permissionRestrictView());
}

TEST_F(PhotoScreens, TheIndicatorSitsCentredBeneathTheOtherViews) {
    auto screen = std::make_shared<QSPhotoViewController>();
    screen->view()->frame = host::Rect{0, 0, 320, 480};
    screen->view()->add_subview(std::make_shared<host::View>());
    // Hiding before any indicator exists is harmless and does not create one.
    screen->hideIndicator();  // nothing made yet
    EXPECT_FALSE(screen->indicatorView());
    screen->showIndicator();
    auto indicator = screen->indicatorView();
    ASSERT_TRUE(indicator);
    // The indicator is inserted first among the subviews, so it sits beneath the other views.
    EXPECT_EQ(screen->view()->subviews().front(), indicator);
    // It is centred: (320 - 100) / 2 = 110 and (480 - 100) / 2 = 190.
    EXPECT_EQ(indicator->frame, (host::Rect{110, 190, 100, 100}));
    EXPECT_TRUE(indicator->is_animating());
    screen->hideIndicator();
    EXPECT_FALSE(indicator->is_animating());
    EXPECT_TRUE(indicator->hidden);
    // Hiding stops the animation, hides the indicator and removes it from the view, but keeps it
    // for the next show.
    EXPECT_EQ(indicator->superview(), nullptr);
    screen->showIndicator();
    EXPECT_EQ(screen->indicatorView(), indicator);
}

TEST_F(PhotoScreens, TheBaseCheckNeverAnswers) {
    bool called = false;
    // The base class's check never calls the callback, even after time passes.
    QSPhotoViewController::checkPermission([&](bool) { called = true; });
    Advance(1);
    EXPECT_FALSE(called);
}

TEST_F(PhotoScreens, TheNavigationControllerSetsTheBarColourByVersionAndAsksTheVisibleScreen) {
    for (const char* version : {"6.1", "7.0", "10.3"}) {
        host::navigation_bar_appearance_reset();
        host::device_profile_mut().system_version = version;
        auto nav = std::make_shared<QSNavigationController>(std::make_shared<QSPhotoViewController>());
        const host::Color grey{48.0f / 255, 48.0f / 255, 48.0f / 255, 1};
        // On 6.1 only tint_color is set. From 7.0 on, bar_tint_color is set instead. Both use the
        // same grey of 48/255.
        const bool new_bar = std::string(version) != "6.1";
        EXPECT_EQ(host::navigation_bar_appearance().bar_tint_color.has_value(), new_bar) << version;
        EXPECT_EQ(host::navigation_bar_appearance().tint_color.has_value(), !new_bar) << version;
        EXPECT_EQ(new_bar ? *host::navigation_bar_appearance().bar_tint_color : *host::navigation_bar_appearance().tint_color,
                  grey);
        nav->view();
        // The white title colour is applied only once the navigation controller's view loads.
        EXPECT_EQ(host::navigation_bar_appearance().title_text_color, (host::Color{1, 1, 1, 1}));
    }
    // Versions compare by number, not by text, so 10.0 is greater than 8.0.
    EXPECT_EQ(QSCompareSystemVersion("10.0", "8.0"), 1);
    // A missing component counts as 0, so "7" equals "7.0".
    EXPECT_EQ(QSCompareSystemVersion("7", "7.0"), 0);
    EXPECT_EQ(QSCompareSystemVersion("6.1.3", "7.0"), -1);
}

TEST_F(PhotoScreens, TheAlertIsASystemAlertBelowEightAndAPresentedOneFromEight) {
    host::device_profile_mut().system_version = "7.1";
    // Below 8.0 a system alert is shown with a single localized OK button.
    QSAlertView::show("Title", "Message", nullptr);
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].buttons, (std::vector<std::string>{QuorSocialResources::getLocalizedText("OK")}));

    host::device_profile_mut().system_version = "8.0";
    // From 8.0 on, an alert needs a presenting screen; with none, nothing is shown.
    QSAlertView::show("Title", "Message", nullptr);  // nowhere to show it
    EXPECT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(root->presented(), nullptr);
    QSAlertView::show("Title", "Message", root.get());
    auto* alert = dynamic_cast<host::AlertViewController*>(root->presented());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message, "Message");
    ASSERT_EQ(alert->actions.size(), 1u);
    // Answering the single action dismisses the presented alert.
    EXPECT_TRUE(alert->answer(0));
    EXPECT_EQ(root->presented(), nullptr);
}

TEST_F(PhotoScreens, TheProgressCircleDrawsARingAndAWedgeFromTwelveOClock) {
    const struct {
        double progress;
        size_t strokes;
        double end_angle;  // where the wedge ends, radians from 12 o'clock clockwise
    } rows[] = {{0.0, 0, 0}, {0.5, 1, std::numbers::pi}, {1.0, 1, 2 * std::numbers::pi}};
    for (const auto& row : rows) {
        QSAssetProgressCircle circle;
        circle.setProgress(row.progress);
        // Each setProgress asks for exactly one redraw.
        EXPECT_EQ(circle.needsDisplayCount, 1);
        host::GraphicsContext context;
        host::set_current_graphics_context(&context);
        circle.drawRect(host::Rect{0, 0, 18, 18});
        host::set_current_graphics_context(nullptr);
        EXPECT_EQ(circle.borderWidth, 2);
        EXPECT_EQ(circle.borderColor, (host::Color{1, 1, 1, 1}));
        // For the 18-point circle the corner radius is 9, half the width, which makes the layer
        // round.
        EXPECT_EQ(circle.layer().corner_radius, 9);
        ASSERT_EQ(context.strokes().size(), row.strokes) << row.progress;
        if (!row.strokes) continue;
        const auto& stroke = context.strokes()[0];
        // The line width is half the width, 9, drawn around a radius of a quarter, 4.5, so the
        // stroke covers the disc from the centre to the edge.
        EXPECT_EQ(stroke.line_width, 9);
        // Radius a quarter of the width around the centre: a line half the width fills the disc.
        EXPECT_NEAR(stroke.points.front().x, 9, 1e-4);
        EXPECT_NEAR(stroke.points.front().y, 4.5, 1e-4);
        // Angles are measured from 12 o'clock, so a quarter turn is subtracted before taking cos
        // and sin in y-down coordinates. The start point is therefore (9, 4.5).
        const double a = row.end_angle - std::numbers::pi / 2;
        EXPECT_NEAR(stroke.points.back().x, 9 + 4.5 * std::cos(a), 1e-4);
        EXPECT_NEAR(stroke.points.back().y, 9 + 4.5 * std::sin(a), 1e-4);
        if (row.progress == 0.5) {
            // At half progress the wedge stays on the right of the centre line x = 9.
            for (const auto& p : stroke.points) EXPECT_GE(p.x, 9 - 1e-4);  // the right half only
        }
    }
}

TEST_F(PhotoScreens, RecolouringWithoutAnImageLeavesTheButton) {
    auto button = QSButton::create();
    EXPECT_EQ(button->button_type(), host::kButtonTypeCustom);
    // Created buttons are custom buttons with image content mode 4.
    EXPECT_EQ(button->image_content_mode, 4);
    button->changeImageColor(host::Color{1, 0, 0, 1});
    // With no image set, recolouring produces no shown image and no redraw.
    EXPECT_FALSE(button->shownImage());
    EXPECT_EQ(button->displayCount, 0);
    button->set_image(QuorSocialResources::getBundleImage(kQuorSocialResourceShutter), host::kControlStateNormal);
    button->changeImageColor(host::Color{1, 0, 0, 1});
    ASSERT_TRUE(button->shownImage());
    // Once an image is set, recolouring shows a new tinted image rather than the original, and
    // redraws once.
    EXPECT_NE(button->shownImage(), button->current_image());
    EXPECT_EQ(button->displayCount, 1);
}

}  // namespace
