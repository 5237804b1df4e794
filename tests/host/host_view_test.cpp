// The view kit: view animations and layer animations end on the loop's clock, controls follow a
// finger in and out of their bounds, taps find their control or recogniser, bundles give only
// their own files, the graphics context records strokes and arcs, and view trees render into
// pictures.
#include "host/host_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_runloop.h"
#include "support/temp_dir.h"

namespace {

using host::Rect;

// Compares each of the four fields within 1e-3, so frames that are interpolated in floating point
// can be checked without demanding exact equality.
void ExpectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

// Each test starts with no animations, an empty loop and the virtual clock at kStart. Teardown
// also resets the device profile, so a test that edits the profile does not leak that change into
// the next test.
class ViewKit : public ::testing::Test {
protected:
    // The start time is in microseconds: whole seconds times 1e6, which matches the conversion
    // RunTo does.
    static constexpr int64_t kStart = 1700000000LL * 1000000;
    void SetUp() override {
        host::animations_reset();
        host::loop_reset();
        // With the virtual clock on, the tests move time only through RunTo, so every timing below
        // is exact.
        host::clock_set_virtual(true, kStart);
    }
    void TearDown() override {
        host::animations_reset();
        host::loop_reset();
        host::device_profile_reset();
    }
    // Turns seconds since kStart into an absolute microsecond time. For example, RunTo(0.3) runs
    // the loop to kStart + 300000.
    static void RunTo(double seconds) { host::run_virtual_until(kStart + static_cast<int64_t>(seconds * 1e6)); }
};

// Duration 0.4 and delay 0.1, so the motion runs from 0.1 s to 0.5 s. At 0.3 s it is 0.2 / 0.4 =
// half done: linear x goes 0→20, giving 10, and y goes 100→0, giving 50.
TEST_F(ViewKit, AViewAnimationMovesOnTheClockAndCompletesAtItsEnd) {
    auto v = std::make_shared<host::View>(Rect{0, 100, 50, 40});
    std::vector<std::string> events;
    host::view_animate(
        0.4, 0.1, host::kAnimationCurveLinear, [&] { v->set_frame(Rect{20, 0, 50, 40}); },
        [&](bool finished) { events.push_back(finished ? "finished" : "cut"); });
    // The model frame jumps to the target inside the animation block, while the presentation frame
    // still shows the start.
    EXPECT_EQ(v->frame, (Rect{20, 0, 50, 40}));  // the model value at once
    EXPECT_EQ(v->presentation_frame(), (Rect{0, 100, 50, 40}));
    RunTo(0.3);  // halfway after the delay
    ExpectNear(v->presentation_frame(), Rect{10, 50, 50, 40});
    EXPECT_TRUE(events.empty());
    // 0.5 s is the delay plus the duration, so the completion runs once with finished true.
    RunTo(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
    EXPECT_EQ(v->presentation_frame(), (Rect{20, 0, 50, 40}));
    // Once the animation has completed, the view keeps no record of it.
    EXPECT_FALSE(v->frame_animation().has_value());
}

// The expected 75 of 100 at t = 0.5 is what a quadratic ease-out 1-(1-t)^2 gives; a linear curve
// would give 50.
TEST_F(ViewKit, EaseOutCoversMoreGroundEarly) {
    auto v = std::make_shared<host::View>(Rect{0, 0, 10, 10});
    host::view_animate(1.0, 0, host::kAnimationCurveEaseOut, [&] { v->set_frame(Rect{100, 0, 10, 10}); }, nullptr);
    RunTo(0.5);
    EXPECT_NEAR(v->presentation_frame().x, 75, 1e-3);
}

// Writes each start and each stop into a list, tagged with the animation's key path, so the order
// of callbacks across several animations can be checked.
struct StopRecorder : host::AnimationDelegate {
    std::vector<std::string> heard;
    void animationDidStart(host::BasicAnimation* a) override { heard.push_back("start " + a->key_path); }
    void animationDidStop(host::BasicAnimation* a, bool finished) override {
        heard.push_back(std::string(finished ? "stop " : "cut ") + a->key_path);
    }
};

// Both animations report to the same recorder. Fade is removed at 0.2 s, before its end, so it
// must report a cut. Slide runs out at 0.5 s and reports a normal stop.
TEST_F(ViewKit, LayerAnimationsReportTheirEndOrTheirCut) {
    auto layer = std::make_shared<host::GradientLayer>();
    auto recorder = std::make_shared<StopRecorder>();
    auto slide = std::make_shared<host::BasicAnimation>();
    slide->key_path = "position";
    slide->from_value = {0, 0};
    slide->to_value = {0, 100};
    slide->duration = 0.5;
    slide->delegate = recorder;
    // The copy keeps slide's values, duration and delegate; only the key path is changed below.
    auto fade = std::make_shared<host::BasicAnimation>(*slide);
    fade->key_path = "opacity";
    layer->add_animation(slide, "slide");
    layer->add_animation(fade, "fade");
    RunTo(0.2);
    layer->remove_animation("fade");
    // After the removal only the key of the running animation is left.
    EXPECT_EQ(layer->animation_keys(), std::vector<std::string>{"slide"});
    RunTo(0.6);
    // Both starts come first, in the order the animations were added. The cut comes at 0.2 s and
    // the stop at 0.5 s.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"start position", "start opacity", "cut opacity", "stop position"}));
    // A finished animation takes its key off the layer.
    EXPECT_TRUE(layer->animation_keys().empty());
    // A layer gone before the end: the timer ends without effect.
    auto late = std::make_shared<host::Layer>();
    late->add_animation(std::make_shared<host::BasicAnimation>(), "x");
    late.reset();
    RunTo(2);
}

// With the default centre anchor, set_frame stores the centre as position: 10 + 100/2 = 60 and 20
// + 50/2 = 45. Moving the anchor to the top-left corner without moving the position makes the
// frame's origin the old centre.
TEST_F(ViewKit, LayerFrameFollowsPositionBoundsAndAnchor) {
    host::Layer l;
    l.set_frame(Rect{10, 20, 100, 50});
    EXPECT_EQ(l.position.x, 60);
    EXPECT_EQ(l.position.y, 45);
    l.anchor_point = {0, 0};
    EXPECT_EQ(l.frame(), (Rect{60, 45, 100, 50}));
}

// A finger goes down inside, leaves, comes back and lifts inside; then one lifts outside.
TEST_F(ViewKit, ControlsFollowTheFingerInAndOut) {
    auto window = std::make_shared<host::View>(Rect{0, 0, 480, 320});
    auto button = std::make_shared<host::Button>(Rect{100, 100, 80, 40});
    window->add_subview(button);
    std::vector<std::string> events;
    // Pairs each control event with the short tag it writes into events.
    const std::pair<unsigned, const char*> names[] = {
        {host::kControlEventTouchDown, "down"},       {host::kControlEventTouchDragEnter, "enter"},
        {host::kControlEventTouchDragExit, "exit"},   {host::kControlEventTouchUpInside, "up-in"},
        {host::kControlEventTouchUpOutside, "up-out"}};
    // Each target captures its own copy of the tag, so the lambda does not depend on the loop
    // variable.
    for (const auto& [event, name] : names) {
        std::string n = name;
        button->add_target(event, [&events, n](host::Control*) { events.push_back(n); });
    }
    // (110,110) lies inside the button's frame of 100..180 by 100..140. A touch down highlights
    // the button and sends "down", with no "enter".
    button->touch_began({110, 110});
    EXPECT_TRUE(button->highlighted);
    EXPECT_EQ(button->current_state(), host::kControlStateHighlighted);
    // x = 300 is outside the frame, so the highlight drops and "exit" is sent.
    button->touch_moved({300, 110});
    EXPECT_FALSE(button->highlighted);
    // Coming back inside sends "enter", so the lift at (120,120) counts as up-inside.
    button->touch_moved({120, 120});
    button->touch_ended({120, 120});
    button->touch_began({110, 110});
    // The second touch goes out to (10,10) and lifts there, so it ends with "exit" then "up-out".
    button->touch_moved({10, 10});
    button->touch_ended({10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "up-in", "down", "exit", "up-out"}));
}

// Images and titles set for the normal state stand in for any state that has none of its own.
TEST_F(ViewKit, ButtonsShowTheImageAndTitleOfTheirState) {
    host::Button b(Rect{0, 0, 10, 10});
    auto normal = std::make_shared<host::ViewImage>(), pressed = std::make_shared<host::ViewImage>();
    b.set_image(normal, host::kControlStateNormal);
    b.set_title("OK", host::kControlStateNormal);
    EXPECT_EQ(b.title_label()->text, "OK");
    EXPECT_EQ(b.current_image(), normal);
    // Highlighting is set directly here, with no touch involved.
    b.highlighted = true;
    EXPECT_EQ(b.current_image(), normal);  // no image of its own: the normal one
    b.set_image(pressed, host::kControlStateHighlighted);
    EXPECT_EQ(b.current_image(), pressed);
    // No title was set for the highlighted state, so the normal state's "OK" is returned.
    EXPECT_EQ(b.title_for_state(host::kControlStateHighlighted), "OK");
}

// The cover is added last and spans the whole window, so it is on top of the panel and the button.
TEST_F(ViewKit, TapsReachTheTopmostTouchableViewOrItsRecogniser) {
    auto window = std::make_shared<host::View>(Rect{0, 0, 480, 320});
    auto panel = std::make_shared<host::View>(Rect{100, 100, 200, 100});
    auto cover = std::make_shared<host::View>(Rect{0, 0, 480, 320});
    auto button = std::make_shared<host::Button>(Rect{10, 10, 50, 30});
    window->add_subview(panel);
    panel->add_subview(button);
    window->add_subview(cover);
    int taps = 0, presses = 0;
    panel->add_gesture_recognizer(std::make_shared<host::TapGestureRecognizer>([&](host::GestureRecognizer*) { ++taps; }));
    button->add_target(host::kControlEventTouchUpInside, [&](host::Control*) { ++presses; });
    // The cover wins the hit test but has no target or recogniser. The tap is not passed on to the
    // views beneath it, so send_tap returns false.
    EXPECT_FALSE(host::send_tap(window.get(), {120, 120}));  // the cover takes it and has nothing
    cover->hidden = true;
    // The button sits at panel (100,100) plus (10,10), giving 110..160 by 110..140 in window
    // coordinates. (120,120) lands on it, so this is a press.
    EXPECT_TRUE(host::send_tap(window.get(), {120, 120}));
    // (250,180) is inside the panel, which spans 100..300 by 100..200, but outside the button, so
    // the panel's tap recogniser fires.
    EXPECT_TRUE(host::send_tap(window.get(), {250, 180}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 1);
    button->user_interaction_enabled = false;
    // A button that refuses interaction is passed over, and the hit falls to its parent panel.
    EXPECT_EQ(host::hit_test(window.get(), {120, 120}), panel.get());
    // At (10,10) only the window is hit, and it handles nothing.
    EXPECT_FALSE(host::send_tap(window.get(), {10, 10}));
}

TEST_F(ViewKit, BundlesGiveOnlyTheirOwnFiles) {
    testsupport::TempDir dir;
    dir.write("R.bundle/a.png", "a");
    dir.write("R.bundle/noext", "b");
    dir.write("secret.png", "s");
    // with_path yields an empty optional when the path cannot be used as a bundle, so the result
    // must be checked before use.
    auto bundle = host::ResourceBundle::with_path(dir.file("R.bundle"));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->path_for_resource("a", "png"), dir.file("R.bundle/a.png"));
    // An empty type looks up the bare name, with no extension added.
    EXPECT_EQ(bundle->path_for_resource("noext", ""), dir.file("R.bundle/noext"));
    // None of these may resolve: a name that climbs out of the bundle, a missing file, an empty
    // name, the dot entries and a name with a subfolder. secret.png exists but lies outside the
    // bundle.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"../secret", "png"}, {"b", "png"}, {"", "png"}, {".", ""}, {"..", ""}, {"sub/a", "png"}})
        EXPECT_FALSE(bundle->path_for_resource(name, type).has_value()) << name;
    // A directory that does not exist gives no bundle, and neither does a plain file.
    EXPECT_FALSE(host::ResourceBundle::with_path(dir.file("none.bundle")).has_value());
    EXPECT_FALSE(host::ResourceBundle::with_path(dir.file("secret.png")).has_value());
}

TEST_F(ViewKit, TheScreenComesFromTheDeviceProfile) {
    // The screen size and scale are read from the mutable device profile each time they are asked
    // for.
    host::device_profile_mut().screen_width = 768;
    host::device_profile_mut().screen_height = 1024;
    host::device_profile_mut().scale = 1;
    host::device_profile_mut().model = "iPad";
    EXPECT_EQ(host::screen_bounds(), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(host::screen_main_scale(), 1);
    // The model "iPad" yields the pad idiom. After a reset the profile reports a phone again.
    EXPECT_EQ(host::user_interface_idiom(), host::kIdiomPad);
    host::device_profile_reset();
    EXPECT_EQ(host::user_interface_idiom(), host::kIdiomPhone);
}

TEST_F(ViewKit, TheGraphicsContextRecordsStrokes) {
    host::GraphicsContext c;
    c.set_stroke_color(host::Color{1, 0, 0, 1});
    // There is no current point yet, so this line adds no point to the path.
    c.add_line_to({5, 5});  // no current point: nothing
    c.move_to({0, 1});
    c.add_line_to({10, 1});
    c.close_path();
    c.stroke_path();
    ASSERT_EQ(c.strokes().size(), 1u);
    EXPECT_TRUE(c.strokes()[0].closed);
    // The two points are (0,1) and (10,1). Closing sets a flag instead of repeating the first
    // point.
    EXPECT_EQ(c.strokes()[0].points.size(), 2u);
    EXPECT_EQ(c.strokes()[0].color, (host::Color{1, 0, 0, 1}));
}

// The arc between two lines is tangent to both, of the radius, and the state comes back.
TEST_F(ViewKit, TheGraphicsContextDrawsArcsAndSavesItsState) {
    host::GraphicsContext c;
    // Green is the state that gets saved. Red and blue are set afterwards, only until the restore.
    c.set_stroke_color(host::Color{0, 1, 0, 1});
    c.save_gstate();
    c.set_stroke_color(host::Color{1, 0, 0, 1});
    c.set_fill_color(host::Color{0, 0, 1, 1});
    c.move_to({0, 20});
    // The lines (0,20)→(0,0) and (0,0)→(20,0) meet at a right angle. The circle of radius 10 that
    // touches both has its centre at (10,10), so the tangent points are (0,10) and (10,0).
    c.add_arc_to_point({0, 0}, {20, 0}, 10);
    // The current point is now (10,0). That point, (20,0) and (40,0) lie on one line, so no circle
    // can touch both lines and only a line to (20,0) is added.
    c.add_arc_to_point({20, 0}, {40, 0}, 10);  // along one line: a line to the corner
    c.draw_path_fill_stroke();
    c.restore_gstate();
    // The restore stack is already empty, so this call leaves the state as it is.
    c.restore_gstate();  // nothing saved: no change
    ASSERT_EQ(c.strokes().size(), 1u);
    const auto& s = c.strokes()[0];
    EXPECT_TRUE(s.filled);
    // The stroke keeps the colours that were set when it was drawn, which is before the restore.
    EXPECT_EQ(s.color, (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(s.fill_color, (host::Color{0, 0, 1, 1}));
    ASSERT_GE(s.points.size(), 4u);
    EXPECT_NEAR(s.points[1].x, 0, 1e-4);  // the first tangent point
    EXPECT_NEAR(s.points[1].y, 10, 1e-4);
    // Every point from the first tangent point to the second lies at distance 10 from (10,10).
    // Point 0 is the start and the last point is the corner line's end, so both are left out of
    // this check.
    for (size_t i = 1; i + 1 < s.points.size(); ++i)
        EXPECT_NEAR(std::hypot(s.points[i].x - 10, s.points[i].y - 10), 10, 1e-3) << i;
    EXPECT_NEAR(s.points[s.points.size() - 2].x, 10, 1e-4);  // the second tangent point
    EXPECT_NEAR(s.points[s.points.size() - 2].y, 0, 1e-4);
    EXPECT_EQ(s.points.back().x, 20.0f);
    c.move_to({0, 0});
    c.add_line_to({1, 0});
    c.stroke_path();
    // Both restores are done by now, so new strokes get the saved green and no fill.
    EXPECT_EQ(c.strokes().back().color, (host::Color{0, 1, 0, 1})) << "the saved colour";
    EXPECT_FALSE(c.strokes().back().filled);
}

// A view tree drawn into a picture: backgrounds blended in order, alphas down the tree, hidden
// views left out, image views scaled to their frames and label text in its colour.
TEST_F(ViewKit, AViewTreeRendersIntoAPicture) {
    // The root's origin of (100,100) does not shift the picture: the output has the root's own 8
    // by 6 size.
    host::View root(Rect{100, 100, 8, 6});
    root.background_color = host::Color{0, 0, 1, 1};
    auto half = std::make_shared<host::View>(Rect{0, 0, 4, 6});
    half->background_color = host::Color{1, 0, 0, 1};
    // Half alpha applied to red over a blue ground gives 0x80 in both the red and blue channels,
    // hence 0xFF800080. The low byte is red, as the "red" messages further down also show.
    half->alpha = 0.5f;
    root.add_subview(half);
    auto hidden = std::make_shared<host::View>(Rect{0, 0, 8, 6});
    hidden->background_color = host::Color{1, 1, 1, 1};
    // If the hidden view were drawn, its white would cover everything beneath it.
    hidden->hidden = true;
    root.add_subview(hidden);
    auto picture = std::make_shared<host::ViewImage>();
    picture->bitmap = host::Image(2, 1, 0xFF00FF00u);
    picture->bitmap.at(1, 0) = 0xFFFFFFFFu;
    // The 2 by 1 picture is stretched over a 4 by 2 frame, so each picture pixel covers 2 by 2.
    // Green covers x 4–5, white covers x 6–7, both on rows 2–3.
    auto image = std::make_shared<host::ImageView>(Rect{4, 2, 4, 2});
    image->set_image(picture);
    root.add_subview(image);

    const host::Image out = host::render_view(root);
    ASSERT_EQ(out.width, 8);
    ASSERT_EQ(out.height, 6);
    EXPECT_EQ(out.at(0, 0), 0xFF800080u) << "red at half over blue";
    EXPECT_EQ(out.at(7, 0), 0xFFFF0000u) << "blue";
    EXPECT_EQ(out.at(4, 2), 0xFF00FF00u) << "the picture's left pixel, twice its size";
    EXPECT_EQ(out.at(5, 3), 0xFF00FF00u);
    EXPECT_EQ(out.at(6, 2), 0xFFFFFFFFu);
    EXPECT_EQ(out.at(7, 5), 0xFFFF0000u) << "below the picture";

    // A view with no background colour leaves every pixel at zero. 3 times 2 gives the six pixels.
    host::View clear(Rect{0, 0, 3, 2});
    const host::Image none = host::render_view(clear);
    ASSERT_EQ(none.pixels.size(), 6u);
    for (uint32_t p : none.pixels) EXPECT_EQ(p, 0u);

    host::View board(Rect{0, 0, 60, 24});
    board.background_color = host::Color{0, 0, 0, 1};
    auto label = std::make_shared<host::Label>(Rect{0, 0, 60, 24});
    label->text = "HHH";
    label->font = host::FontDescription{"system", 20};
    label->text_color = host::Color{1, 1, 1, 1};
    board.add_subview(label);
    const host::Image text = host::render_view(board);
    int lit = 0;
    // The low byte is the red channel, so a value above 128 marks a bright pixel of white text.
    for (uint32_t p : text.pixels) lit += (p & 0xFF) > 128 ? 1 : 0;
    EXPECT_GT(lit, 30) << "the letters are drawn";
    EXPECT_EQ(text.at(59, 0), 0xFF000000u) << "and only where they are";
}

// A corner radius on a view's layer rounds its background; its subviews are not cut by it.
TEST_F(ViewKit, ACornerRadiusRoundsTheBackgroundOnly) {
    host::View root(Rect{0, 0, 20, 20});
    root.background_color = host::Color{1, 0, 0, 1};
    // A radius of 6 on a 20 by 20 view cuts the four corner pixels, while the middles of the sides
    // stay filled.
    root.layer().corner_radius = 6;
    // The blue 2 by 2 subview sits in the corner the radius cuts off, yet it is still drawn there
    // in full.
    auto corner = std::make_shared<host::View>(Rect{18, 18, 2, 2});
    corner->background_color = host::Color{0, 0, 1, 1};
    root.add_subview(corner);
    const host::Image out = host::render_view(root);
    EXPECT_EQ(out.at(0, 0), 0u) << "outside the rounded corner";
    EXPECT_EQ(out.at(19, 0), 0u);
    EXPECT_EQ(out.at(0, 19), 0u);
    EXPECT_EQ(out.at(10, 10), 0xFF0000FFu) << "red inside";
    EXPECT_EQ(out.at(0, 10), 0xFF0000FFu) << "along the side";
    EXPECT_EQ(out.at(10, 0), 0xFF0000FFu);
    EXPECT_EQ(out.at(19, 19), 0xFFFF0000u) << "the subview keeps its square corner";

    host::View pill(Rect{0, 0, 20, 6});
    pill.background_color = host::Color{1, 0, 0, 1};
    // A radius of 50 on a view 6 high is expected to act as a radius of half the height. The ends
    // become half circles, the middle stays red and the corner pixel is cut.
    pill.layer().corner_radius = 50;
    const host::Image round = host::render_view(pill);
    EXPECT_EQ(round.at(10, 3), 0xFF0000FFu) << "a radius beyond half the side rounds the ends fully";
    EXPECT_EQ(round.at(0, 0), 0u);
}

// A mask on a view's layer lets the view and its subviews show only inside the mask's frame, in
// the layer's coordinates and at the bounds it holds now; an empty mask hides them.
TEST_F(ViewKit, ALayerMaskCutsTheViewAndItsSubviews) {
    // The layer bounds to set, the mask's frame, and the shown region x0..x1 by y0..y1 in the
    // page's own pixels.
    struct Case {
        Rect layer_bounds, mask;
        int x0, y0, x1, y1;  // the pixels the view shows on
    };
    // In the third case the bounds start at y = 2. The mask frame at y = 2 is read in the layer's
    // own coordinates, so it lands on page rows 0 and 1.
    const Case cases[] = {
        {Rect{0, 0, 8, 6}, Rect{0, 0, 8, 3}, 0, 0, 8, 3},  // half its height: nothing below
        {Rect{0, 0, 8, 6}, Rect{2, 1, 4, 4}, 2, 1, 6, 5},
        {Rect{0, 2, 8, 6}, Rect{0, 2, 8, 2}, 0, 0, 8, 2},  // the bounds' origin moves the mask's place
        {Rect{0, 0, 8, 6}, Rect{0, 0, 8, 0}, 0, 0, 0, 0},  // closed: nothing
    };
    for (const Case& c : cases) {
        host::View root(Rect{0, 0, 10, 8});
        root.background_color = host::Color{0, 0, 1, 1};
        auto page = std::make_shared<host::View>(Rect{1, 1, 8, 6});
        page->background_color = host::Color{1, 0, 0, 1};
        root.add_subview(page);
        // The foot starts at page row 4 and reaches past the page's bottom edge.
        auto foot = std::make_shared<host::View>(Rect{0, 4, 8, 4});  // reaching past the page
        foot->background_color = host::Color{0, 1, 0, 1};
        page->add_subview(foot);
        // The bounds are set after the subviews have been added, and the mask is placed against
        // these bounds.
        page->layer().bounds = c.layer_bounds;
        auto mask = std::make_shared<host::Layer>();
        // With the anchor at the top-left, set_frame puts the mask's position exactly at the
        // frame's origin.
        mask->anchor_point = {0, 0};
        mask->set_frame(c.mask);
        page->layer().mask = mask;
        const host::Image out = host::render_view(root);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // The page sits at (1,1) in the root, so subtracting 1 gives page coordinates.
                // Pixels outside the page are never in any mask.
                const bool shown = x - 1 >= c.x0 && x - 1 < c.x1 && y - 1 >= c.y0 && y - 1 < c.y1;
                // Outside the mask the root's blue shows. Inside it, page rows 4 and below show
                // the green foot and the rows above show the page's red.
                const uint32_t want = !shown ? 0xFFFF0000u : y - 1 >= 4 ? 0xFF00FF00u : 0xFF0000FFu;
                EXPECT_EQ(out.at(x, y), want) << "mask " << c.mask.x << "," << c.mask.y << " " << c.mask.width << "x"
                                              << c.mask.height << " at " << x << "," << y;
            }
    }
}

// An aspect-fit image view keeps the picture's proportions, centred with the rest left to the
// view's ground; a turning activity indicator draws its spokes, a stopped one nothing.
TEST_F(ViewKit, AspectFitPicturesAndTurningIndicatorsRender) {
    host::View root(Rect{0, 0, 12, 4});
    root.background_color = host::Color{0, 0, 0, 1};
    auto picture = std::make_shared<host::ViewImage>();
    // A 2 by 2 picture in a 12 by 4 view scales by min(12/2, 4/2) = 2 to 4 by 4. Centring it
    // leaves (12 − 4) / 2 = 4 columns on each side, so the picture covers x 4..7.
    picture->bitmap = host::Image(2, 2, 0xFF00FF00u);
    auto image = std::make_shared<host::ImageView>(Rect{0, 0, 12, 4});
    image->content_mode = host::kContentModeScaleAspectFit;
    image->set_image(picture);
    root.add_subview(image);
    const host::Image fit = host::render_view(root);
    EXPECT_EQ(fit.at(0, 0), 0xFF000000u) << "left of the picture: the ground";
    EXPECT_EQ(fit.at(11, 3), 0xFF000000u) << "right of it";
    EXPECT_EQ(fit.at(4, 0), 0xFF00FF00u) << "the picture, 4 square in the middle";
    EXPECT_EQ(fit.at(7, 3), 0xFF00FF00u);

    for (const bool turning : {false, true}) {
        host::View board(Rect{0, 0, 40, 40});
        board.background_color = host::Color{0, 0, 0, 1};
        auto indicator = std::make_shared<host::ActivityIndicatorView>(Rect{0, 0, 40, 40});
        indicator->style = host::kIndicatorWhiteLarge;
        // Only the turning pass starts the indicator; the stopped pass must add nothing to the
        // black board.
        if (turning) indicator->start_animating();
        board.add_subview(indicator);
        const host::Image out = host::render_view(board);
        int lit = 0;
        for (uint32_t p : out.pixels) lit += (p & 0xFF) > 128 ? 1 : 0;
        if (turning) {
            EXPECT_GT(lit, 40) << "the spokes";
            // The spokes are arranged around the middle without reaching it, so the centre pixel
            // stays black.
            EXPECT_EQ(out.at(20, 20), 0xFF000000u) << "the middle stays clear";
        } else {
            EXPECT_EQ(lit, 0) << "a stopped indicator is not shown";
        }
    }
}

// A photo's image view: the picture stands upright by its orientation, turns with the view,
// fills the view cut at its edges, and is drawn filtered when asked.
TEST_F(ViewKit, ImageViewsShowPicturesUprightTurnedFilledAndFiltered) {
    // The colours use the same packing as above: alpha in the top byte and red in the low byte.
    constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
    // Stored as a camera held on its side records: red then green along the row. Upright, as its
    // tag says, red stands on top of green.
    auto sideways = std::make_shared<host::ViewImage>();
    sideways->bitmap = host::Image(2, 1, kRed);
    sideways->bitmap.at(1, 0) = kGreen;
    // The right tag means the stored row is read as the picture turned upright, so red ends on top
    // of green.
    sideways->bitmap.orientation = host::kImageRight;
    struct Case {
        const char* name;
        int orientation;
        float turn;
        uint32_t top, bottom;
    } cases[] = {
        {"upright by its tag", host::kImageRight, 0, kRed, kGreen},
        {"turned the other way by its tag", host::kImageLeft, 0, kGreen, kRed},
        {"turned half round with the view", host::kImageRight, static_cast<float>(M_PI), kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a copy, so the shared sideways picture keeps its own tag.
        auto picture = std::make_shared<host::ViewImage>(*sideways);
        picture->bitmap.orientation = c.orientation;
        // Upright, the picture is 1 by 2. Aspect fit in a 4 by 8 view scales it by 4 to fill the
        // view exactly, so (1,1) falls in the top half and (2,6) in the bottom half.
        host::View root(Rect{0, 0, 4, 8});
        auto image = std::make_shared<host::ImageView>(Rect{0, 0, 4, 8});
        image->content_mode = host::kContentModeScaleAspectFit;
        // Half a turn of the view swaps top and bottom, just as the opposite tag does.
        image->transform_rotation = c.turn;
        image->set_image(picture);
        root.add_subview(image);
        const host::Image out = host::render_view(root);
        EXPECT_EQ(out.at(1, 1), c.top);
        EXPECT_EQ(out.at(2, 6), c.bottom);
    }

    // Aspect fill: a 4:1 picture in a square view covers it, its middle shown, cut at the view.
    host::View board(Rect{0, 0, 12, 4});
    board.background_color = host::Color{0, 0, 0, 1};
    auto wide = std::make_shared<host::ViewImage>();
    wide->bitmap = host::Image(4, 1, kRed);
    wide->bitmap.at(1, 0) = wide->bitmap.at(2, 0) = kGreen;
    // A 4 by 1 picture in a 4 by 4 cell scales by max(4/4, 4/1) = 4 to 16 by 4. Centred, it starts
    // at −6, so the cell shows picture columns 1.5 to 2.5, which are the green ones.
    auto cell = std::make_shared<host::ImageView>(Rect{4, 0, 4, 4});
    cell->content_mode = host::kContentModeScaleAspectFill;
    cell->set_image(wide);
    board.add_subview(cell);
    const host::Image filled = host::render_view(board);
    EXPECT_EQ(filled.at(4, 0), kGreen) << "the middle of the picture fills the view";
    EXPECT_EQ(filled.at(7, 3), kGreen);
    // The cell spans x 4..7, so the columns on either side keep the board's black.
    EXPECT_EQ(filled.at(3, 2), kBlack) << "nothing beyond the view's edge";
    EXPECT_EQ(filled.at(8, 2), kBlack);

    // Black then white, four times as large: pixel for pixel the halves stay pure; filtered the
    // middle goes grey and the ends keep their colours.
    auto pair = std::make_shared<host::ViewImage>();
    pair->bitmap = host::Image(2, 1, kBlack);
    pair->bitmap.at(1, 0) = kWhite;
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "pixel for pixel");
        host::View strip(Rect{0, 0, 8, 1});
        // 2 by 1 is stretched to 8 by 1. Pixel for pixel, x 0–3 are black and x 4–7 are white.
        auto view = std::make_shared<host::ImageView>(Rect{0, 0, 8, 1});
        view->filtered = filtered;
        view->set_image(pair);
        strip.add_subview(view);
        const host::Image out = host::render_view(strip);
        EXPECT_EQ(out.at(0, 0), kBlack);
        EXPECT_EQ(out.at(7, 0), kWhite);
        // Pixel 3 lies just left of the seam. Unfiltered it is pure black, and filtered it takes
        // some of the white but stays under mid-grey.
        const uint32_t grey = out.at(3, 0) & 0xFF;
        if (filtered) {
            EXPECT_GT(grey, 0x10u);
            EXPECT_LT(grey, 0x80u);
        } else {
            EXPECT_EQ(grey, 0u);
        }
    }
}

// ---- Text fields, sliders, switches, segmented controls, pickers, tables, bar-button items ----

TEST_F(ViewKit, ValueControlsSendValueChangedOnlyWhenTheUserMovesThem) {
    int changes = 0;
    auto count = [&changes](host::Control*) { ++changes; };
    host::Slider slider;
    slider.minimum_value = 0;
    slider.maximum_value = 11;
    slider.add_target(host::kControlEventValueChanged, count);
    // Setting the value from code clamps it to the maximum, 11, and sends no event.
    slider.set_value(20);
    EXPECT_EQ(slider.value(), 11.f);
    // A user slide is clamped the same way, to 0, and it does count as a change.
    slider.slide_to(-3);
    EXPECT_EQ(slider.value(), 0.f);
    host::Switch toggle;
    toggle.add_target(host::kControlEventValueChanged, count);
    // Setting the switch from code with no animation sends no event. The later toggle sends one
    // and is recorded as animated.
    toggle.set_on(true, false);
    EXPECT_FALSE(toggle.last_change_animated());
    toggle.toggle();
    EXPECT_FALSE(toggle.on());
    EXPECT_TRUE(toggle.last_change_animated());
    host::SegmentedControl segments({}, {"0", "1", "2", "3"});
    segments.add_target(host::kControlEventValueChanged, count);
    // Index 7 is outside the four segments, so there is no selection and the index reads −1.
    segments.set_selected_segment_index(7);
    EXPECT_EQ(segments.selected_segment_index(), -1);
    // A tap past the last segment is refused and sends nothing.
    EXPECT_FALSE(segments.tap_segment(4));
    EXPECT_TRUE(segments.tap_segment(2));
    EXPECT_EQ(segments.selected_segment_index(), 2);
    host::TextField field;
    field.add_target(host::kControlEventValueChanged, count);
    field.type("12");
    EXPECT_EQ(field.text, "12");
    // The four changes are the slide, the toggle, the tap on segment 2 and the typing. Typing "12"
    // counts once, not once per character.
    EXPECT_EQ(changes, 4);  // slide, flip, tap and typing; nothing set by code
}

TEST_F(ViewKit, OneTextFieldHoldsTheKeyboardAtATime) {
    auto a = std::make_unique<host::TextField>();
    host::TextField b;
    EXPECT_TRUE(a->become_first_responder());
    // The keyboard passes to b, and a loses it.
    EXPECT_TRUE(b.become_first_responder());
    EXPECT_FALSE(a->is_first_responder());
    EXPECT_EQ(host::first_responder_field(), &b);
    b.enabled = false;
    // Disabling b does not stop a from taking the keyboard back. Destroying a afterwards leaves no
    // field holding it.
    a->become_first_responder();
    a.reset();
    EXPECT_EQ(host::first_responder_field(), nullptr);
    // A disabled field refuses to take the keyboard.
    EXPECT_FALSE(b.become_first_responder());
}

namespace {

// Rows "c<component>r<row>"; row views only for component 1; selections recorded.
class Rows : public host::PickerViewDelegate {
public:
    int number_of_components(host::PickerView*) override { return 2; }
    // rows0 is read on each call, so the test can shrink component 0 between reloads.
    int number_of_rows(host::PickerView*, int component) override { return component == 0 ? rows0 : 3; }
    std::string title_for_row(host::PickerView*, int row, int component) override {
        return "c" + std::to_string(component) + "r" + std::to_string(row);
    }
    std::shared_ptr<host::View> view_for_row(host::PickerView*, int row, int component,
                                             const std::shared_ptr<host::View>& reusing) override {
        // Component 0 gets no view, so its rows fall back to title_for_row.
        if (component != 1) return nullptr;
        // Records what the picker offered for reuse on each call, including null.
        offered.push_back(reusing.get());
        // An offered view is reused only if it is a Label; otherwise a new label is made.
        auto label = std::dynamic_pointer_cast<host::Label>(reusing);
        if (!label) label = std::make_shared<host::Label>();
        label->text = "view " + std::to_string(row);
        return label;
    }
    // A width of 0 leaves the choice to the picker. The test expects 240, half of the 480-wide
    // picker across its two components.
    float width_for_component(host::PickerView*, int component) override { return component == 0 ? 0 : 300; }
    void did_select_row(host::PickerView*, int row, int component) override { picked.emplace_back(component, row); }
    int rows0 = 5;
    std::vector<host::View*> offered;
    std::vector<std::pair<int, int>> picked;
};

}  // namespace

TEST_F(ViewKit, PickersAskTheirDelegateForRowsTitlesAndViewsAndTellItOfSpins) {
    Rows rows;
    host::PickerView picker(Rect{0, 0, 480, 216});
    picker.delegate = &rows;
    EXPECT_EQ(picker.title(4, 0), "c0r4");
    // Rows of component 1 read their title from the row view's text.
    EXPECT_EQ(picker.title(2, 1), "view 2");
    EXPECT_EQ(picker.title(1, 1), "view 1");
    ASSERT_EQ(rows.offered.size(), 2u);
    EXPECT_EQ(rows.offered[0], nullptr);
    // The second request is offered the label built by the first.
    EXPECT_NE(rows.offered[1], nullptr);  // the first label, offered again
    EXPECT_EQ(picker.row_size_for_component(0).width, 240);
    EXPECT_EQ(picker.row_size_for_component(1).width, 300);
    // Component 0 has rows 0..4, so row 5 has no title.
    EXPECT_EQ(picker.title(5, 0), "");
    // Selecting from code does not tell the delegate.
    picker.select_row(4, 0, true);
    EXPECT_TRUE(rows.picked.empty());
    rows.rows0 = 2;
    picker.reload_component(0);
    // After component 0 shrinks to two rows, the selection at row 4 is clamped to 1, the last row.
    EXPECT_EQ(picker.selected_row(0), 1);
    EXPECT_EQ(picker.reload_count(0), 1);
    // Component 1 has three rows, so spinning to row 3 is refused and reported to no one.
    EXPECT_FALSE(picker.spin_to(3, 1));
    EXPECT_TRUE(picker.spin_to(2, 1));
    EXPECT_EQ(picker.selected_row(1), 2);
    // The delegate is told of each spin as a component, row pair.
    EXPECT_EQ(rows.picked, (std::vector<std::pair<int, int>>{{1, 2}}));
}

namespace {

class Songs : public host::TableViewDelegate {
public:
    int number_of_rows(host::TableView*, int) override { return static_cast<int>(titles.size()); }
    std::shared_ptr<host::TableViewCell> cell_for_row(host::TableView* table, const host::IndexPath& path) override {
        // A cell is taken from the reuse queue first. A new one is built and counted only when the
        // queue has none.
        auto cell = table->dequeue_reusable_cell("Cell");
        if (!cell) {
            cell = std::make_shared<host::TableViewCell>(host::kTableViewCellStyleDefault, "Cell");
            ++made;
        }
        // The row indexes titles directly, so the table must not ask for more rows than
        // number_of_rows gave.
        cell->text_label()->text = titles[static_cast<size_t>(path.row)];
        return cell;
    }
    void did_select_row(host::TableView*, const host::IndexPath& path) override { selected.push_back(path.row); }
    std::vector<std::string> titles{"a", "b"};
    int made = 0;
    std::vector<int> selected;
};

}  // namespace

TEST_F(ViewKit, TablesReuseTheirCellsOnReloadAndTellTheirDelegateOfTaps) {
    Songs songs;
    host::TableView table;
    table.delegate = &songs;
    // The first reload finds no cells to reuse, so it builds one for each of the two rows.
    table.reload_data();
    EXPECT_EQ(songs.made, 2);
    songs.titles.push_back("c");
    table.reload_data();
    // The reload takes back the two existing cells and builds only the third.
    EXPECT_EQ(songs.made, 3);  // two taken again, one new
    EXPECT_EQ(table.cell_at({0, 2})->text_label()->text, "c");
    EXPECT_EQ(table.cell_at({0, 3}), nullptr);
    // Tapping a row that does not exist is refused and does not reach the delegate.
    EXPECT_FALSE(table.tap_row({0, 3}));
    EXPECT_TRUE(table.tap_row({0, 1}));
    EXPECT_EQ(table.index_path_for_selected_row(), (host::IndexPath{0, 1}));
    // Deselecting clears the selection without telling the delegate, which keeps its single
    // recorded tap.
    table.deselect_row({0, 1}, true);
    EXPECT_FALSE(table.index_path_for_selected_row().has_value());
    EXPECT_EQ(songs.selected, (std::vector<int>{1}));

    int taps = 0;
    host::BarButtonItem item("Add", [&taps](host::BarButtonItem*) { ++taps; });
    EXPECT_TRUE(item.tap());
    item.enabled = false;
    // A disabled item refuses the tap and does not call its action.
    EXPECT_FALSE(item.tap());
    EXPECT_EQ(taps, 1);
}

}  // namespace
