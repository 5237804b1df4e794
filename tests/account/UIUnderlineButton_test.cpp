#include "account/UIUnderlineButton.h"

#include <gtest/gtest.h>

#include "host/host_text.h"

// The line runs under the title, in the title's colour, one point below the font's lowest reach.
TEST(UnderlineButton, TheLineRunsUnderTheTitleInItsColour) {
    auto b = UIUnderlineButton::underlinedButton();
    host::Label& title = *b->title_label();
    title.frame = host::Rect{4, 6, 80, 20};
    title.text_color = host::Color{0, 0, 1, 1};
    title.font = host::FontDescription{"system", 17};
    b->drawRect(b->frame);  // no context: nothing drawn, nothing breaks
    host::GraphicsContext context;
    host::set_current_graphics_context(&context);
    b->drawRect(b->frame);
    host::set_current_graphics_context(nullptr);
    ASSERT_EQ(context.strokes().size(), 1u);
    const auto& line = context.strokes()[0];
    ASSERT_EQ(line.points.size(), 2u);
    host::TextFont* font = host::text_font_system(17);
    ASSERT_NE(font, nullptr);
    const float y = 6 + 20 + host::text_font_descender(font) + 1;
    host::text_font_release(font);
    EXPECT_LT(host::text_font_descender(nullptr), 1);
    EXPECT_FLOAT_EQ(line.points[0].x, 4);
    EXPECT_FLOAT_EQ(line.points[1].x, 84);
    EXPECT_FLOAT_EQ(line.points[0].y, y);
    EXPECT_FLOAT_EQ(line.points[1].y, y);
    EXPECT_LT(y, 26);  // the descender reaches below the baseline
    EXPECT_EQ(line.color, (host::Color{0, 0, 1, 1}));
    EXPECT_TRUE(line.closed);
}
