// Fonts and text images of the flat interface: sizes at twice the logical scale, measuring,
// length arguments, line breaking by language, the text colour, and whole and partial draws
// of text images with their anchors and clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/flat_fixture.h"

namespace {

using flattest::FlatTest;
using flattest::Px;
using glrec::Draw;

const int32_t F = 65536;

class TextImage : public FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        SGL_CLIP[0] = -1;
        font = SGL_grpCreateFont("HelveticaNeue", 12);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (font) SGL_grpDestroyFont(font);
        FlatTest::TearDown();
    }
    // A text image of exactly w x h device pixels (a GL texture of the power-of-two size).
    SGL_Texture_Text* Sized(uint32_t w, uint32_t h) {
        SGL_Texture_Text* image = font->CreateTextTexture(g_pSGLDevice);
        EXPECT_EQ(image->Create(GL_ALPHA, GL_UNSIGNED_BYTE, w, h, 0, nullptr), 1);
        return image;
    }
    // RGBA of the device pixels of a rectangle (top-left corner x, y), in no particular order.
    static std::vector<uint8_t> Region(int x, int y, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, g_pSGLDevice->m_nHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    SGL_Font* font = nullptr;
};

TEST_F(TextImage, FontsAtTwiceTheSizeAndTheirTextTextures) {
    EXPECT_EQ(font->GetSize(), 24);
    EXPECT_EQ(font->GetFaceName(), "HelveticaNeue");
    EXPECT_EQ(SGL_grpCreateFont("HelveticaNeue", 0), nullptr);
    EXPECT_EQ(SGL_grpCreateFont("No Such Face", 12), nullptr);

    // A text texture keeps a reference of its font, so either can go first.
    for (bool fontFirst : {true, false}) {
        SGL_Font* f = SGL_grpCreateFont("HelveticaNeue", 10);
        ASSERT_NE(f, nullptr);
        SGL_Texture_Text* t = SGL_grpCreateFontTexture(f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetFont(), f);
        EXPECT_EQ(f->m_nRefCount, 2);
        if (fontFirst) {
            SGL_grpDestroyFont(f);
            EXPECT_EQ(f->m_nRefCount, 1);
            SGL_grpDestroyFontTexture(t);  // gives the last reference back
        } else {
            SGL_grpDestroyFontTexture(t);
            EXPECT_EQ(f->m_nRefCount, 1);
            SGL_grpDestroyFont(f);
        }
    }
    SGL_grpDestroyFont(nullptr);
    SGL_grpDestroyFontTexture(nullptr);
}

TEST_F(TextImage, SizesAndMeasuresInLogicalPixels) {
    SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(1024, "Hello, world", -1, font, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetText(), "Hello, world");
    EXPECT_EQ(image->GetFormat(), static_cast<uint32_t>(GL_ALPHA));
    EXPECT_GT(image->GetWidth(), 0);
    EXPECT_EQ(SGL_grpGetStringImageWidth(image), image->GetWidth() / 2);
    EXPECT_EQ(SGL_grpGetStringImageHeight(image), image->GetHeight() / 2);
    SGL_grpDestroyStringImageInRect(image);

    // Widths are rounded up from device pixels, heights truncated: 101 becomes 51, 30 becomes 15.
    bool sawOdd = false;
    for (const char* text : {"a", "ab", "abc", "Hello", "Wim", "Velmar", "iiiii", "mmmm"}) {
        const int32_t m = font->GetStringWidth(text, SGL_FONT_ENCODING_UTF8);
        const int32_t mh = font->GetStringHeight(text, SGL_FONT_ENCODING_UTF8);
        sawOdd = sawOdd || (m % 2 == 1);
        EXPECT_EQ(SGL_grpGetStringWidthWithFont(font, text, -1), m / 2 + m % 2) << text;
        EXPECT_EQ(SGL_grpGetStringHeightWithFont(font, text, -1), mh / 2) << text;
    }
    EXPECT_TRUE(sawOdd) << "no text of an odd device width among the samples";
    const int32_t wrapped = font->GetStringWidthInRect("one two three four", 2 * 60, SGL_FONT_ENCODING_UTF8,
                                                       SGL_LINEBREAK_WORD);
    EXPECT_EQ(SGL_grpGetStringWidthInRectWithFont(font, "one two three four", -1, 60), wrapped / 2 + wrapped % 2);
    EXPECT_LE(SGL_grpGetStringWidthInRectWithFont(font, "one two three four", -1, 60), 60);
}

TEST_F(TextImage, LengthArguments) {
    const int32_t abc = SGL_grpGetStringWidthWithFont(font, "abc", -1);
    struct {
        int32_t length;
        bool image;
        int32_t width, widthInRect;
    } cases[] = {{-1, true, SGL_grpGetStringWidthWithFont(font, "abcdef", -1), -2},
                 {3, true, abc, -2},
                 {0, false, -1, 0},
                 {-2, false, -1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.length);
        SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(1024, "abcdef", c.length, font, 0);
        EXPECT_EQ(image != nullptr, c.image);
        if (image) {
            EXPECT_EQ(image->GetText(), c.length == 3 ? "abc" : "abcdef");
        }
        SGL_grpDestroyStringImageInRect(image);
        EXPECT_EQ(SGL_grpGetStringWidthWithFont(font, "abcdef", c.length), c.width);
        EXPECT_EQ(SGL_grpGetStringHeightWithFont(font, "abcdef", c.length) == -1, !c.image);
        if (c.widthInRect != -2) {
            EXPECT_EQ(SGL_grpGetStringWidthInRectWithFont(font, "abcdef", c.length, 100), c.widthInRect);
        }
        EXPECT_TRUE(Record([&] { SGL_grpDrawStringWithFont(10, 10, "abcdef", c.length, font, 0); }).size() ==
                    (c.image ? 1u : 0u));
    }
    // A length beyond the end of the text takes the text and reads no further (the text lives in
    // a heap block of exactly its size).
    char* shortText = static_cast<char*>(std::malloc(4));
    std::memcpy(shortText, "abc", 4);
    SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(1024, shortText, 100, font, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetText(), "abc");
    SGL_grpDestroyStringImageInRect(image);
    EXPECT_EQ(SGL_grpGetStringWidthWithFont(font, shortText, 100), abc);
    EXPECT_GT(SGL_grpGetStringHeightWithFont(font, shortText, 100), 0);
    EXPECT_EQ(SGL_grpGetStringWidthInRectWithFont(font, shortText, 100, 200),
              SGL_grpGetStringWidthInRectWithFont(font, "abc", -1, 200));
    EXPECT_EQ(Record([&] { SGL_grpDrawStringInRectWithFontEx(10, 10, 200, shortText, 100, font, 0); }).size(), 1u);
    std::free(shortText);
    EXPECT_EQ(SGL_grpCreateStringImageInRect(100, nullptr, -1, font, 0), nullptr);
    EXPECT_EQ(SGL_grpGetStringWidthWithFont(font, nullptr, -1), -1);
}

TEST_F(TextImage, LineBreakingByLanguage) {
    const char* text = "aaaa bbbbbb";
    const int32_t width = SGL_grpGetStringWidthWithFont(font, "aaaa bbb", -1);
    struct {
        int32_t language;
        bool words;
    } cases[] = {{0, true}, {3, true}, {1, false}, {2, false}, {4, false}, {5, false}};
    const int32_t aaaa = SGL_grpGetStringWidthWithFont(font, "aaaa", -1);
    const int32_t bbbbbb = SGL_grpGetStringWidthWithFont(font, "bbbbbb", -1);
    for (auto& c : cases) {
        SGL_SetLanguage(c.language);
        EXPECT_EQ(g_pSGLLang, c.language);
        const int32_t widest = SGL_grpGetStringWidthInRectWithFont(font, text, -1, width);
        SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(width, text, -1, font, 0);
        ASSERT_NE(image, nullptr);
        if (c.words) {
            // "aaaa" and "bbbbbb" on lines of their own.
            EXPECT_NEAR(widest, std::max(aaaa, bbbbbb), 1) << c.language;
        } else {
            // The first line runs on into the second word.
            EXPECT_GT(widest, std::max(aaaa, bbbbbb) + 2) << c.language;
            EXPECT_LE(widest, width) << c.language;
        }
        EXPECT_NEAR(SGL_grpGetStringImageWidth(image), widest, 1) << c.language;
        EXPECT_GT(SGL_grpGetStringImageHeight(image), SGL_grpGetStringHeightWithFont(font, text, -1)) << c.language;
        SGL_grpDestroyStringImageInRect(image);
    }
    SGL_SetLanguage(0);
}

TEST_F(TextImage, WholeImageDrawsByAnchorInTheTextColour) {
    SGL_Texture_Text* image = Sized(102, 30);  // 51 x 15 logical, GL 128 x 32
    SGL_grpFontColor(0x8000, 0x4000, 0x2000);
    SGL_grpFontAlpha(0xC000);
    struct {
        int32_t anchor;
        bool drawn;
        int32_t x0;
    } cases[] = {{0, true, 100 * F}, {1, true, 49 * F}, {2, true, 100 * F - 51 * 32768}, {3, false, 0}, {-1, false, 0}};
    for (auto& c : cases) {
        std::vector<Draw> d = Record([&] { SGL_grpDrawStringImage(100, 40, image, c.anchor); });
        ASSERT_EQ(d.size(), c.drawn ? 1u : 0u) << c.anchor;
        if (!c.drawn) continue;
        const int32_t x0 = c.x0, y0 = 40 * F, x1 = c.x0 + 51 * F, y1 = 55 * F;
        const int32_t v[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d[0].vertex[i], v[i]) << c.anchor << " value " << i;
        // Rows stored bottom-up: the top of the text at t = 1.0.
        const int32_t r = image->GetRight(), b = image->GetBottom();
        const int32_t t[8] = {0, F, 0, F - b, r, F, r, F - b};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d[0].coord0[i], t[i]) << c.anchor << " coord " << i;
        const int32_t colour[4] = {0x8000, 0x4000, 0x2000, 0xC000};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[0].color[i], colour[i]);
        EXPECT_EQ(d[0].texture0, image->GetName());
        EXPECT_TRUE(d[0].blend);
        EXPECT_EQ(d[0].src, GL_SRC_ALPHA);
    }
    EXPECT_DOUBLE_EQ(Px(100 * F - 51 * 32768), 74.5);  // x − 25.5
    // The whole-image draw ignores the clip rectangle.
    SGL_CLIP[0] = 0, SGL_CLIP[1] = 0, SGL_CLIP[2] = 10, SGL_CLIP[3] = 10;
    EXPECT_EQ(Record([&] { SGL_grpDrawStringImage(100, 40, image, 0); }).size(), 1u);
    SGL_grpDestroyStringImageInRect(image);
}

TEST_F(TextImage, PartDrawsAreCutToTheImageAndTheClip) {
    SGL_Texture_Text* image = Sized(102, 30);  // 51 x 15 logical; GL 64 x 16 logical
    struct Case {
        const char* what;
        int32_t clip[4];
        int32_t x, y, sx, sy, w, h, anchor;
        bool drawn;
        int32_t dx, dy, dw, dh;  // drawn rectangle, whole pixels
        int32_t s0, t0, s1, t1;  // texture coordinates
    } cases[] = {
        {"whole", {-1, 0, 0, 0}, 10, 20, 0, 0, 51, 15, 0, true, 10, 20, 51, 15, 0, F, 51 * F / 64, 1 * F / 16},
        {"beyond the right edge", {-1, 0, 0, 0}, 10, 20, 40, 0, 20, 15, 0, true, 10, 20, 11, 15, 40 * F / 64, F,
         51 * F / 64, 1 * F / 16},
        {"beyond the bottom", {-1, 0, 0, 0}, 10, 20, 0, 10, 10, 10, 0, true, 10, 20, 10, 5, 0, 6 * F / 16,
         10 * F / 64, 1 * F / 16},
        {"starting past the right edge", {-1, 0, 0, 0}, 10, 20, 52, 0, 5, 5, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"starting past the bottom", {-1, 0, 0, 0}, 10, 20, 0, 16, 5, 5, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"crossing the clip's top by 5", {0, 100, 480, 100}, 10, 95, 0, 0, 51, 15, 0, true, 10, 100, 51, 10, 0,
         11 * F / 16, 51 * F / 64, 1 * F / 16},
        {"crossing the clip's left by 4", {14, 0, 480, 320}, 10, 20, 0, 0, 51, 15, 0, true, 14, 20, 47, 15,
         4 * F / 64, F, 51 * F / 64, 1 * F / 16},
        {"outside the clip", {0, 100, 480, 100}, 10, 201, 0, 0, 51, 15, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"right anchor", {-1, 0, 0, 0}, 100, 20, 0, 0, 20, 15, 1, true, 80, 20, 20, 15, 0, F, 20 * F / 64,
         1 * F / 16},
        {"unknown anchor", {-1, 0, 0, 0}, 100, 20, 0, 0, 20, 15, 3, false, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(SGL_CLIP, c.clip, sizeof SGL_CLIP);
        std::vector<Draw> d = Record([&] { SGL_grpDrawStringImageEx(c.x, c.y, c.sx, c.sy, c.w, c.h, image, c.anchor); });
        ASSERT_EQ(d.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const int32_t x0 = c.dx * F, y0 = c.dy * F, x1 = (c.dx + c.dw) * F, y1 = (c.dy + c.dh) * F;
        const int32_t v[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d[0].vertex[i], v[i]) << "value " << i;
        const int32_t t[8] = {c.s0, c.t0, c.s0, c.t1, c.s1, c.t0, c.s1, c.t1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d[0].coord0[i], t[i]) << "coord " << i;
    }
    SGL_grpDestroyStringImageInRect(image);
}

TEST_F(TextImage, DrawingWithAFont) {
    // The whole text, wrapped to 1024: one strip of the image's size.
    std::vector<Draw> d = Record([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar", -1, font, 0); });
    ASSERT_EQ(d.size(), 1u);
    SGL_Texture_Text* same = SGL_grpCreateStringImageInRect(1024, "Velmar", -1, font, 0);
    EXPECT_EQ(d[0].vertex[4] - d[0].vertex[0], SGL_grpGetStringImageWidth(same) * F);
    EXPECT_EQ(d[0].vertex[3] - d[0].vertex[1], SGL_grpGetStringImageHeight(same) * F);
    SGL_grpDestroyStringImageInRect(same);
    // A long text in a narrow rectangle: only its first line, at most the width wide.
    const char* text = "one two three four five six";
    d = Record([&] { SGL_grpDrawStringInRectWithFontEx(10, 20, 60, text, -1, font, 0); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertex[3] - d[0].vertex[1], SGL_grpGetStringHeightWithFont(font, text, -1) * F);
    EXPECT_LE(d[0].vertex[4] - d[0].vertex[0], 60 * F);
    EXPECT_GT(d[0].vertex[4] - d[0].vertex[0], 0);
    EXPECT_TRUE(Record([&] { SGL_grpDrawStringInRectWithFontEx(10, 20, 60, text, 0, font, 0); }).empty());
    EXPECT_TRUE(Record([&] { SGL_grpDrawStringWithFont(10, 20, text, -1, nullptr, 0); }).empty());
}

// A text drawn again keeps the image made for it, the same text of another font or width, or
// another text, gets its own; the font stays usable as long as an image of it is kept.
TEST_F(TextImage, ATextDrawnAgainKeepsItsImage) {
    auto texture = [](auto draw) {
        const std::vector<Draw> d = Record(draw);
        return d.size() == 1 ? d[0].texture0 : 0u;
    };
    const unsigned first = texture([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar", -1, font, 0); });
    ASSERT_NE(first, 0u);
    EXPECT_EQ(texture([&] { SGL_grpDrawStringWithFont(50, 60, "Velmar", -1, font, 0); }), first);
    EXPECT_EQ(texture([&] { SGL_grpDrawStringWithFont(50, 60, "Velmar and more", 6, font, 0); }), first);
    EXPECT_NE(texture([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar!", -1, font, 0); }), first);
    EXPECT_NE(texture([&] { SGL_grpDrawStringInRectWithFontEx(10, 20, 60, "Velmar", -1, font, 0); }), first);
    SGL_Font* big = SGL_grpCreateFont("HelveticaNeue", 20);
    ASSERT_NE(big, nullptr);
    const unsigned other = texture([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar", -1, big, 0); });
    EXPECT_NE(other, first);
    // The font given up while its image is kept: the next font made is another.
    SGL_grpDestroyFont(big);
    SGL_Font* next = SGL_grpCreateFont("HelveticaNeue", 20);
    EXPECT_NE(next, big);
    EXPECT_NE(texture([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar", -1, next, 0); }), other);
    SGL_grpDestroyFont(next);
    // Many other texts later, the first is made again, and drawn the same.
    for (int i = 0; i < 40; ++i) {
        const std::string t = "text " + std::to_string(i);
        SGL_grpDrawStringWithFont(10, 20, t.c_str(), -1, font, 0);
    }
    const std::vector<Draw> again = Record([&] { SGL_grpDrawStringWithFont(10, 20, "Velmar", -1, font, 0); });
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].texture0, 0u);
}

TEST_F(TextImage, TextComesOutInItsColour) {
    SGL_Font* big = SGL_grpCreateFont("HelveticaNeue", 20);
    ASSERT_NE(big, nullptr);
    SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(400, "HHHH", -1, big, 0);
    ASSERT_NE(image, nullptr);
    const int32_t w = SGL_grpGetStringImageWidth(image), h = SGL_grpGetStringImageHeight(image);
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 10);
    struct {
        int32_t r, g, b;  // 16.16
        int er, eg, eb;
    } colours[] = {{F, 0, 0, 255, 0, 0}, {0, F, F, 0, 255, 255}};
    for (auto& c : colours) {
        ClearScreen(0, 0, 0);
        SGL_grpFontColor(c.r, c.g, c.b);
        SGL_grpFontAlpha(F);
        SGL_grpDrawStringImage(100, 50, image, 0);
        // The strongest ink inside the image is the text colour; nothing lands above or left of it.
        std::array<int, 4> best{};
        int bestSum = -1;
        const std::vector<uint8_t> rgba = Region(200, 100, 2 * w, 2 * h);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const int sum = rgba[i] + rgba[i + 1] + rgba[i + 2];
            if (sum > bestSum) bestSum = sum, best = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        }
        ExpectRgb(best, c.er, c.eg, c.eb, "ink");
        ExpectRgb(Logical(99, 49), 0, 0, 0, "outside");
        ExpectRgb(Logical(100 + w + 1, 50 + h / 2), 0, 0, 0, "outside");
    }
    // The text's top row is at y: the upper half of an "H" is inked in its first rows.
    bool inkNearTop = false;
    const std::vector<uint8_t> top = Region(200, 100, 2 * w, h);
    for (size_t i = 0; i < top.size(); i += 4) inkNearTop = inkNearTop || top[i + 1] > 128;
    EXPECT_TRUE(inkNearTop);
    // Transparent text leaves the screen as it was.
    ClearScreen(0, 0, 0);
    SGL_grpFontAlpha(0);
    SGL_grpDrawStringImage(100, 50, image, 0);
    for (int x = 100; x < 100 + w; x += 3) ExpectRgb(Logical(x, 50 + h / 2), 0, 0, 0, "transparent");
    SGL_grpDestroyStringImageInRect(image);
    SGL_grpDestroyFont(big);
}

}  // namespace
