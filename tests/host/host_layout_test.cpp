// The constraint solver on the shapes the module screens use: visual-format chains of fixed and
// stretching views with margins, equal edges and centres across levels, fixed sizes.
#include "host/host_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using host::LayoutConstraint;
using host::Rect;
using host::View;

std::shared_ptr<View> Placed(const std::shared_ptr<View>& parent, Rect frame = {}) {
    auto v = std::make_shared<View>(frame);
    v->translates_autoresizing_mask_into_constraints = false;
    parent->add_subview(v);
    return v;
}

std::string Show(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

}  // namespace

// Each line over a 200 x 100 holder: the frames of a, b and c along the line's axis.
TEST(Layout, VisualFormatChainsPlaceFixedAndStretchingViews) {
    const struct {
        const char* format;
        float a[2], b[2], c[2];  // start and size along the axis; c unused when the line has no c
    } rows[] = {
        {"H:|[a(==10)][b][c(==10)]|", {0, 10}, {10, 180}, {190, 10}},
        {"|-5-[a(20)]-8-[b]-5-[c(==7)]-0-|", {5, 20}, {33, 155}, {193, 7}},
        {"H:|-[a(==10)]-[b]-[c(==10)]-|", {20, 10}, {38, 124}, {170, 10}},
        {"V:|[a(==11)][b][c(==11)]|", {0, 11}, {11, 78}, {89, 11}},
        {"V:|-10-[a(==20)]-[b(==30)]-[c]", {10, 20}, {38, 30}, {76, 5}},
        // Nothing anchors the leading end: c keeps its frame's width and the rest follows from it.
        {"H:[a(==30)]-4-[b(==6)]-4-[c]|", {153, 30}, {187, 6}, {197, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        auto holder = std::make_shared<View>(Rect{0, 0, 200, 100});
        auto a = Placed(holder, Rect{1, 2, 3, 4}), b = Placed(holder, Rect{1, 2, 3, 5}), c = Placed(holder, Rect{1, 2, 3, 5});
        std::string error;
        holder->add_constraints(host::constraints_with_visual_format(row.format, {{"a", a}, {"b", b}, {"c", c}}, &error));
        ASSERT_EQ(error, "");
        holder->layout_if_needed();
        const bool v = row.format[0] == 'V';
        auto axis = [v](const Rect& r) { return std::pair<float, float>{v ? r.y : r.x, v ? r.height : r.width}; };
        EXPECT_EQ(axis(a->frame), (std::pair<float, float>{row.a[0], row.a[1]})) << Show(a->frame);
        EXPECT_EQ(axis(b->frame), (std::pair<float, float>{row.b[0], row.b[1]})) << Show(b->frame);
        EXPECT_EQ(axis(c->frame), (std::pair<float, float>{row.c[0], row.c[1]})) << Show(c->frame);
    }
}

TEST(Layout, LinesThatDoNotParseGiveNothingAndSayWhy) {
    auto holder = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto a = Placed(holder);
    const struct {
        const char* format;
        const char* reason;
    } rows[] = {
        {"H:|[a(>=3)]|", "the size of \"a\""},
        {"H:|[zz]|", "no view named \"zz\""},
        {"H:|[a]-x-|", "margin"},
        {"H:|[a", "not closed"},
        {"H:|[a]|junk", "unexpected text"},
        {"", "no views"},
        {"H:|[a]-5-", "leads nowhere"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        std::string error;
        EXPECT_TRUE(host::constraints_with_visual_format(row.format, {{"a", a}}, &error).empty());
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

// A label inside a button inside the holder, centred on the button; a mark pinned to the
// button's corner with a fixed size; a view nothing sizes keeps its frame's size.
TEST(Layout, EqualitiesReachAcrossLevelsAndOpenSizesKeepTheFrame) {
    auto holder = std::make_shared<View>(Rect{0, 0, 300, 40});
    auto left = Placed(holder), button = Placed(holder), right = Placed(holder), mark = Placed(holder);
    auto label = Placed(button, Rect{0, 0, 200, 14});
    auto fixed_frame = std::make_shared<View>(Rect{7, 9, 11, 13});  // a frame that stands
    holder->add_subview(fixed_frame);
    using L = LayoutConstraint;
    holder->add_constraints(host::constraints_with_visual_format("H:|[l(==10)][m][r(==10)]|",
                                                                 {{"l", left}, {"m", button}, {"r", right}}));
    holder->add_constraint(L::equal(button, host::kLayoutTop, holder, host::kLayoutTop));
    holder->add_constraint(L::equal(button, host::kLayoutBottom, holder, host::kLayoutBottom));
    holder->add_constraint(L::equal(button, host::kLayoutTop, left, host::kLayoutTop));
    holder->add_constraint(L::equal(button, host::kLayoutBottom, left, host::kLayoutBottom));
    holder->add_constraint(L::equal(button, host::kLayoutCenterX, label, host::kLayoutCenterX));
    holder->add_constraint(L::equal(button, host::kLayoutCenterY, label, host::kLayoutCenterY));
    holder->add_constraint(L::fixed(mark, host::kLayoutWidth, 25));
    holder->add_constraint(L::fixed(mark, host::kLayoutHeight, 24));
    holder->add_constraint(L::equal(mark, host::kLayoutLeft, button, host::kLayoutLeft));
    holder->add_constraint(L::equal(mark, host::kLayoutTop, fixed_frame, host::kLayoutBottom, -5));
    holder->layout_if_needed();
    EXPECT_EQ(button->frame, (Rect{10, 0, 280, 40}));
    EXPECT_EQ(left->frame, (Rect{0, 0, 10, 40}));
    EXPECT_EQ(label->frame, (Rect{40, 13, 200, 14}));  // in the button's coordinates
    EXPECT_EQ(mark->frame, (Rect{10, 17, 25, 24}));
    EXPECT_EQ(fixed_frame->frame, (Rect{7, 9, 11, 13}));
}

// Constraints hold their views weakly: a view gone from the tree is left out, nothing crashes.
TEST(Layout, AViewThatIsGoneIsLeftOut) {
    auto holder = std::make_shared<View>(Rect{0, 0, 100, 10});
    auto a = Placed(holder);
    {
        auto gone = Placed(holder);
        holder->add_constraints(host::constraints_with_visual_format("H:|[a(==10)][gone]|", {{"a", a}, {"gone", gone}}));
        gone->remove_from_superview();
    }
    holder->add_constraint(LayoutConstraint::fixed(a, host::kLayoutHeight, 4));
    holder->layout_if_needed();
    EXPECT_EQ(a->frame.height, 4);
}

// Named metrics stand for sizes and margins, and a size may name another view.
TEST(Layout, MetricsAndSizesEqualToAnotherView) {
    auto holder = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto a = Placed(holder), b = Placed(holder);
    const std::map<std::string, float> metrics = {{"side", 30}, {"pad", 12.5f}};
    const std::map<std::string, std::shared_ptr<View>> views = {{"a", a}, {"b", b}};
    for (const char* line : {"H:|-pad-[a(==side)]-[b(==a)]", "V:|[a(==side)]", "V:[b(==a)]-pad-|"}) {
        std::string error;
        auto cs = host::constraints_with_visual_format(line, metrics, views, &error);
        ASSERT_FALSE(cs.empty()) << line << ": " << error;
        holder->add_constraints(cs);
    }
    host::layout_solve(holder.get());
    EXPECT_EQ(Show(a->frame), Show(Rect{12.5f, 0, 30, 30}));
    EXPECT_EQ(Show(b->frame), Show(Rect{50.5f, 57.5f, 30, 30}));
    std::string error;
    EXPECT_TRUE(host::constraints_with_visual_format("H:[a(==nothing)]", metrics, views, &error).empty());
    EXPECT_TRUE(host::constraints_with_visual_format("H:|-gap-[a]", metrics, views, &error).empty());
}
