// Text of the GL back end on Mesa: strings set with the system font into chunks of the letter
// image, measured at the context's sizes, refused when they are no text, and the same Hangul
// from EUC-KR and UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/host_text.h"
#include "shell/gl/grp_ogl_fixture.h"
#include "shell/grp_ogl_text.h"

namespace {

class OglText : public ogltest::OglTest {
protected:
    static int32_t Measure(const std::string& utf8, float size) {
        host::TextFont* font = host::text_font_system(size);
        const int32_t w = static_cast<int32_t>(host::text_measure_line(font, utf8).width);
        host::text_font_release(font);
        return w;
    }
    // Reads the screen four bytes per pixel and counts a pixel as drawn when any of its first
    // three bytes is non-zero; the fourth byte is ignored, so only a fully black screen counts as
    // blank.
    static bool Blank() {
        const std::vector<uint8_t> rows = ScreenRows();
        for (size_t i = 0; i < rows.size(); i += 4)
            if (rows[i] | rows[i + 1] | rows[i + 2]) return false;
        return true;
    }
};

TEST_F(OglText, AStringWiderThanTheCanvasIsDrawnInTwoChunks) {
    std::string text;
    while (Measure(text, 12) < 700) text += "jugs ";
    ASSERT_LT(Measure(text, 12), 800);
    // The cursor carries the position between calls. It starts at 0 and is positive after the
    // first chunk. After the second chunk it is -1, which marks the end, and a further call then
    // draws nothing and returns 0.
    int64_t cursor = 0;
    const int32_t first = drawText(text, 12, nullptr, &cursor);
    EXPECT_GT(first, 400);
    EXPECT_LT(first, 512);
    EXPECT_GT(cursor, 0);
    const int32_t second = drawText(text, 12, nullptr, &cursor);
    EXPECT_GT(second, 100);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(drawText(text, 12, nullptr, &cursor), 0);

    // Drawn: the first line, and below it the rest.
    RZOGL_grpSetContext(H(ctx), 1, 0xFF0000);
    RZOGL_grpDrawStringByUTF8(0, 0, 100, text.c_str(), -1, H(ctx));
    host::TextFont* font = host::text_font_system(12);
    // h is the line height rounded up, so the two expected lines start at y 100 and y 100 + h.
    const int h = static_cast<int>(std::ceil(host::text_font_line_height(font)));
    host::text_font_release(font);
    EXPECT_TRUE(AnyIn(0, 100, 240, h, {255, 0, 0}, 100));
    EXPECT_TRUE(AnyIn(0, 100 + h, 60, h, {255, 0, 0}, 100));
    // Checks that no third line appears below the second, with a two-pixel margin, and that
    // nothing is drawn above y 98.
    EXPECT_FALSE(AnyIn(0, 100 + 2 * h + 2, 480, 20, {255, 0, 0}, 100));
    EXPECT_FALSE(AnyIn(0, 60, 480, 38, {255, 0, 0}, 100));
}

TEST_F(OglText, WidthsAreMeasuredAtTheFontsSize) {
    const std::string text = "Velmar's road";
    struct {
        RZ_Handle font;
        float size;
    } cases[] = {{0x0110, 16}, {7, 18}, {1, 18}, {2, 12}, {3, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        EXPECT_EQ(RZOGL_grpGetStringWidthByUTF8(c.font, text.c_str(), -1), Measure(text, c.size));
        EXPECT_EQ(RZOGL_grpGetStringWidth(c.font, text.c_str(), static_cast<RZ_Int>(text.size())),
                  Measure(text, c.size));
    }
    // No wider than the origin screen.
    std::string wide;
    while (Measure(wide, 24) < 600) wide += "wide ";
    // The string measures at least 600 at size 24, yet the reported width stops at 480.
    EXPECT_EQ(RZOGL_grpGetStringWidthByUTF8(3, wide.c_str(), -1), 480);
    // A length takes that many bytes.
    EXPECT_EQ(RZOGL_grpGetStringWidthByUTF8(3, "Hello, world", 5), Measure("Hello", 24));
}

TEST_F(OglText, WhatIsNoTextDrawsNothingAndMeasuresZero) {
    struct {
        const char* what;
        const char* text;
        RZ_Int length;
    } cases[] = {
        {"null", nullptr, -1},         {"empty", "", -1},          {"a length of 0", "abc", 0},
        {"a length of -2", "abc", -2}, {"shorter than its length", "abc", 5},
        {"bytes that are not UTF-8 or EUC-KR", "\xFF\xFE", -1},
    };
    // Uses white so that any stray pixel breaks the black screen that Blank expects.
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RZOGL_grpDrawStringByUTF8(0, 10, 10, c.text, c.length, H(ctx));
        RZOGL_grpDrawString(0, 10, 10, c.text, c.length, H(ctx));
        EXPECT_TRUE(Blank());
        EXPECT_EQ(RZOGL_grpGetStringWidthByUTF8(2, c.text, c.length), 0);
        EXPECT_EQ(RZOGL_grpGetStringWidth(2, c.text, c.length), 0);
    }
}

TEST_F(OglText, HangulFromEucKrAndUtf8DrawsAlike) {
    const char euckr[] = "\xC7\xD1\xB1\xDB \xB8\xB6\xC0\xBB";  // the same words as below
    const char utf8[] = "\xED\x95\x9C\xEA\xB8\x80 \xEB\xA7\x88\xEC\x9D\x84";
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    // The width checks below measure with handle 3.
    RZOGL_grpSetContext(H(ctx), 7, 3);
    RZOGL_grpDrawString(0, 50, 50, euckr, -1, H(ctx));
    const std::vector<uint8_t> fromEucKr = ScreenRows();
    EXPECT_FALSE(Blank());
    EXPECT_TRUE(AnyIn(50, 50, 100, 30, {255, 255, 255}, 16));
    // Clears to black so that the UTF-8 drawing can be compared with the EUC-KR drawing byte for
    // byte.
    ClearTo(0, 0, 0);
    RZOGL_grpDrawStringByUTF8(0, 50, 50, utf8, -1, H(ctx));
    EXPECT_TRUE(ScreenRows() == fromEucKr);
    EXPECT_EQ(RZOGL_grpGetStringWidth(3, euckr, -1), RZOGL_grpGetStringWidthByUTF8(3, utf8, -1));
    EXPECT_GT(RZOGL_grpGetStringWidth(3, euckr, -1), 0);
}

TEST_F(OglText, TextTakesTheContextsOffsetColourAndAlpha) {
    ClearTo(0, 0, 255);
    RZOGL_grpSetContext(H(ctx), 1, 0x00FF00);
    RZOGL_grpSetContext(H(ctx), 7, 0x0130);  // 48 pixels
    SetPair(ctx, 10, 100, 50);
    RZOGL_grpDrawStringByUTF8(0, 0, 0, "\xE2\x96\x88\xE2\x96\x88", -1, H(ctx));  // two full blocks
    EXPECT_TRUE(AnyIn(100, 50, 60, 60, {0, 255, 0}, 8));
    // Nothing green may appear left of x 95 anywhere down the full 320 rows, so the blocks moved
    // by the pair set above.
    EXPECT_FALSE(AnyIn(0, 0, 95, 320, {0, 255, 0}, 100));
    // At half alpha the blocks let the background through.
    ClearTo(0, 0, 255);
    RZOGL_grpSetContext(H(ctx), 4, 128);
    RZOGL_grpDrawStringByUTF8(0, 0, 0, "\xE2\x96\x88\xE2\x96\x88", -1, H(ctx));
    // At alpha 128, green over blue gives about 128 green and 127 blue; the expected {0, 135, 120}
    // is within the tolerance of 10 on each.
    EXPECT_TRUE(AnyIn(100, 50, 60, 60, {0, 135, 120}, 10));
}

}  // namespace
