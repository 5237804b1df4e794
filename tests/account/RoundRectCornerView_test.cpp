// The rounded-rectangle outline view: its defaults and the path it draws into the context.
#include "account/RoundRectCornerView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RoundRectCorner, DefaultsAreARadiusAndLineOfOneInBlack) {
    auto v = RoundRectCornerView::initWithFrame(host::Rect{5, 6, 40, 20});
    EXPECT_EQ(v->frame, (host::Rect{5, 6, 40, 20}));
    EXPECT_EQ(v->radius, 1.0f);
    EXPECT_EQ(v->lineWidth, 1.0f);
    EXPECT_EQ(v->lineColor, (host::Color{0, 0, 0, 1}));
}

// The outline of the bounds: it starts at the middle of the left side, stays inside the bounds,
// keeps every corner point off the path (the corners are rounded by the radius) and meets each
// side where its corners' arcs end; it is filled and stroked in the view's colour and width, once.
TEST(RoundRectCorner, DrawsTheBoundsWithRoundedCorners) {
    RoundRectCornerView v(host::Rect{100, 100, 40, 20});
    v.radius = 5;
    v.lineWidth = 2;
    v.lineColor = host::Color{0.25f, 0.5f, 0.75f, 1};
    host::GraphicsContext context;
    context.set_stroke_color(host::Color{1, 1, 1, 1});
    host::set_current_graphics_context(&context);
    v.drawRect(host::Rect{0, 0, 40, 20});
    host::set_current_graphics_context(nullptr);

    ASSERT_EQ(context.strokes().size(), 1u) << "the final stroke finds the path drawn already";
    const auto& path = context.strokes()[0];
    EXPECT_TRUE(path.closed);
    EXPECT_TRUE(path.filled);
    EXPECT_EQ(path.color, v.lineColor);
    EXPECT_EQ(path.line_width, 2.0f);
    EXPECT_EQ(path.points.front().x, 0.0f);
    EXPECT_EQ(path.points.front().y, 10.0f);
    for (const host::Point& p : path.points) {
        EXPECT_GE(p.x, -1e-3f);
        EXPECT_LE(p.x, 40 + 1e-3f);
        EXPECT_GE(p.y, -1e-3f);
        EXPECT_LE(p.y, 20 + 1e-3f);
        for (const host::Point corner : {host::Point{0, 0}, host::Point{40, 0}, host::Point{40, 20}, host::Point{0, 20}})
            EXPECT_GT(std::hypot(p.x - corner.x, p.y - corner.y), 5 * (std::sqrt(2.0f) - 1) - 0.01f);
    }
    for (const host::Point end : {host::Point{5, 0}, host::Point{35, 0}, host::Point{40, 5}, host::Point{40, 15},
                                  host::Point{35, 20}, host::Point{5, 20}, host::Point{0, 15}, host::Point{0, 5}}) {
        bool found = false;
        for (const host::Point& p : path.points) found |= std::hypot(p.x - end.x, p.y - end.y) < 1e-3f;
        EXPECT_TRUE(found) << end.x << "," << end.y;
    }
    // A corner's arc is a quarter circle about the point radius in from both sides.
    for (const host::Point& p : path.points) {
        if (p.x < 5 && p.y < 5) {
            EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 5, 1e-3);
        }
    }

    // The context's own state comes back after the drawing.
    context.move_to(host::Point{0, 0});
    context.add_line_to(host::Point{1, 1});
    context.stroke_path();
    EXPECT_EQ(context.strokes().back().color, v.lineColor) << "set by drawRect, outside the saved state";

    // Without a context nothing is drawn.
    v.drawRect(host::Rect{0, 0, 40, 20});
}

}  // namespace
