// Fonts, text measurement and wrapping, text rasterised into coverage buffers and text
// textures, and how a text texture comes out on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/host_text.h"
#include "support/sgl_fixture.h"

namespace {

using sgltest::DeviceTest;

const SGL_FontEncoding kUtf8 = SGL_FONT_ENCODING_UTF8;
const SGL_LineBreakMode kWord = SGL_LINEBREAK_WORD;
const SGL_LineBreakMode kChar = SGL_LINEBREAK_CHARACTER;

struct FontHolder {
    explicit FontHolder(int size, const char* name = "HelveticaNeue") : font(SGL_Font_iOS::Create(name, size)) {}
    ~FontHolder() {
        if (font) font->Release();
    }
    float LineHeight() const { return host::text_font_line_height(font->m_pPlatformFont); }
    // Height of n wrapped lines as the measurement rounds it.
    int32_t Lines(int n) const { return static_cast<int32_t>(std::ceil(static_cast<float>(n) * LineHeight())); }
    // One-line width rounded up.
    int32_t Wide(const char* text) const { return font->GetStringWidthInRect(text, -1, kUtf8, kWord); }
    SGL_Font_iOS* font;
};

// Rows of a W x H coverage buffer that hold ink, and the ink columns of a band of rows.
struct Coverage {
    const uint8_t* data;
    int W, H;
    bool RowInked(int row) const {
        for (int x = 0; x < W; ++x)
            if (data[row * W + x] > 64) return true;
        return false;
    }
    int InkCount(int row) const {
        int n = 0;
        for (int x = 0; x < W; ++x) n += data[row * W + x] > 64;
        return n;
    }
    std::pair<int, int> Columns(int row_from, int row_to) const {
        int lo = W, hi = -1;
        for (int r = std::max(row_from, 0); r <= std::min(row_to, H - 1); ++r)
            for (int x = 0; x < W; ++x)
                if (data[r * W + x] > 64) lo = std::min(lo, x), hi = std::max(hi, x);
        return {lo, hi};
    }
};

TEST(SglFont, CreatedByFaceNameOrTheSystemFont) {
    FontHolder named(20);
    ASSERT_NE(named.font, nullptr);
    EXPECT_EQ(named.font->GetFaceName(), "HelveticaNeue");
    EXPECT_EQ(named.font->GetSize(), 20);
    EXPECT_EQ(named.font->m_nRefCount, 1);
    FontHolder system(24, "");
    ASSERT_NE(system.font, nullptr);
    EXPECT_EQ(system.font->GetFaceName(), "LiberationSans");
    EXPECT_EQ(SGL_Font_iOS::Create("NoSuchFace", 20), nullptr);
    EXPECT_EQ(SGL_Font_iOS::Create("HelveticaNeue", 0), nullptr);
    EXPECT_EQ(SGL_Font_iOS::Create("", -3), nullptr);
}

TEST(SglFont, RetainAndReleaseCount) {
    SGL_Font* f = SGL_Font_iOS::Create("HelveticaNeue", 12);
    ASSERT_NE(f, nullptr);
    f->Retain();
    EXPECT_EQ(f->m_nRefCount, 2);
    f->Release();
    EXPECT_EQ(f->m_nRefCount, 1);
    f->Release();  // deleted: the leak checker sees nothing left over
}

TEST(SglText, OneLineMeasurement) {
    FontHolder f(20);
    ASSERT_NE(f.font, nullptr);
    const int32_t lh = static_cast<int32_t>(f.LineHeight());
    EXPECT_GE(lh, 20);
    EXPECT_EQ(f.font->GetStringWidth("", kUtf8), 0);
    EXPECT_EQ(f.font->GetStringHeight("", kUtf8), 0);
    const int32_t hello = f.font->GetStringWidth("Hello", kUtf8);
    EXPECT_GT(hello, 30);
    EXPECT_EQ(f.font->GetStringHeight("Hello", kUtf8), lh);
    // Truncated one-line sizes; the in-rectangle form with a negative width rounds them up.
    EXPECT_GE(f.Wide("Hello"), hello);
    EXPECT_LE(f.Wide("Hello"), hello + 1);
    EXPECT_EQ(f.font->GetStringHeightInRect("Hello", -1, kUtf8, kWord), f.Lines(1));
    EXPECT_NEAR(f.font->GetStringWidth("HelloHello", kUtf8), 2 * hello, 2);
    // Newlines are not honoured on one line.
    EXPECT_EQ(f.font->GetStringHeight("a\nb", kUtf8), lh);
}

TEST(SglText, UnusableTextMeasuresNothing) {
    FontHolder f(20);
    const char* invalid[] = {"\xff", "ab\xc0\xaf", "\xed\xa0\x80", "\xe4\xb8", "\xf4\x90\x80\x80"};
    for (const char* t : invalid) {
        EXPECT_EQ(f.font->GetStringWidth(t, kUtf8), 0) << t;
        EXPECT_EQ(f.font->GetStringHeight(t, kUtf8), 0) << t;
        EXPECT_EQ(f.font->GetStringHeightInRect(t, 200, kUtf8, kWord), 0) << t;
    }
    EXPECT_EQ(f.font->GetStringWidth("abc", static_cast<SGL_FontEncoding>(2)), 0);
    EXPECT_EQ(f.font->GetStringWidthInRect("abc", 100, kUtf8, static_cast<SGL_LineBreakMode>(2)), 0);
    EXPECT_EQ(f.font->GetStringHeightInRect("abc", 100, kUtf8, static_cast<SGL_LineBreakMode>(2)), 0);
    EXPECT_EQ(f.font->GetStringWidth(nullptr, kUtf8), 0);
}

TEST(SglText, EucKrMeasuresAsItsUtf8) {
    FontHolder f(20);
    const char* euckr = "\xc7\xd1\xb1\xdb abc";  // Hangul "hangeul" then ASCII
    const char* utf8 = "\xed\x95\x9c\xea\xb8\x80 abc";
    EXPECT_GT(f.font->GetStringWidth(utf8, kUtf8), f.font->GetStringWidth(" abc", kUtf8) + 20);
    EXPECT_EQ(f.font->GetStringWidth(euckr, SGL_FONT_ENCODING_EUCKR), f.font->GetStringWidth(utf8, kUtf8));
    EXPECT_EQ(f.font->GetStringHeight(euckr, SGL_FONT_ENCODING_EUCKR), f.font->GetStringHeight(utf8, kUtf8));
    EXPECT_EQ(f.font->GetStringWidth("\xc7", SGL_FONT_ENCODING_EUCKR), 0);  // cut in half
}

TEST(SglText, WrappingTable) {
    FontHolder f(20);
    struct Case {
        const char* what;
        const char* text;
        int32_t width;
        SGL_LineBreakMode mode;
        int lines;
        int32_t wide;  // the widest line, rounded up
    } cases[] = {
        {"fits", "aaaa bbbb", f.Wide("aaaa bbbb"), kWord, 1, f.Wide("aaaa bbbb")},
        {"word break", "aaaa bbbb", f.Wide("aaaa bb"), kWord, 2, f.Wide("aaaa")},
        {"character break", "aaaa bbbb", f.Wide("aaaa bb"), kChar, 2, f.Wide("aaaa bb")},
        {"long word breaks at characters", "abcdefghij", f.Wide("abcde"), kWord, 2, f.Wide("abcde")},
        {"three words", "aaa bbb ccc", f.Wide("aaa bbb") + 1, kWord, 2, f.Wide("aaa bbb")},
        {"trailing spaces hang", "aaaa      bbbb", f.Wide("aaaa"), kWord, 2, f.Wide("aaaa")},
        {"newlines", "ab\ncd\n\nef", 1000, kWord, 4, f.Wide("ab")},
        {"ideographs break anywhere", "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad",
         f.Wide("\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89"), kWord, 2, f.Wide("\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89")},
        {"width 0 takes one character a line", "ab", 0, kChar, 2, f.Wide("b")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.font->GetStringHeightInRect(c.text, c.width, kUtf8, c.mode), f.Lines(c.lines)) << c.what;
        EXPECT_EQ(f.font->GetStringWidthInRect(c.text, c.width, kUtf8, c.mode), c.wide) << c.what;
    }
    // At most 1024 pixels of whole lines.
    std::string many;
    for (int i = 0; i < 60; ++i) many += "a\n";
    const int fit = static_cast<int>(1024.0f / f.LineHeight());
    EXPECT_EQ(f.font->GetStringHeightInRect(many.c_str(), 500, kUtf8, kWord), f.Lines(fit));
}

TEST(SglText, LinesAlignByTheirInk) {
    FontHolder f(20);
    const char* text = "mmmmmmmm\nmm";
    const int32_t w = f.font->GetStringWidthInRect(text, 1000, kUtf8, kWord);
    const int32_t h = f.font->GetStringHeightInRect(text, 1000, kUtf8, kWord);
    const uint32_t W = SGL_Util::GetGLSize(w), H = SGL_Util::GetGLSize(h);
    std::vector<uint8_t> buf(W * H);
    const int lh = static_cast<int>(f.LineHeight());
    Coverage cov{buf.data(), static_cast<int>(W), static_cast<int>(H)};
    // Line i lies in rows H - 1 - (i + 1) * lh .. H - 1 - i * lh.
    auto line = [&](int i) {
        return cov.Columns(static_cast<int>(H) - 1 - (i + 1) * lh + 1, static_cast<int>(H) - 1 - i * lh);
    };
    struct Case {
        int32_t alignment;
        const char* what;
    } cases[] = {{0, "left"}, {1, "right"}, {4, "centre"}, {7, "other values are left"}};
    for (const Case& c : cases) {
        SGL_RenderFontToAlphaImageInRect(buf.data(), W, H, text, -1, w, kUtf8, f.font->m_pPlatformFont, c.alignment,
                                         kWord);
        auto first = line(0), second = line(1);
        ASSERT_LE(first.first, first.second) << c.what;
        ASSERT_LE(second.first, second.second) << c.what;
        EXPECT_GT(first.second - first.first, 3 * (second.second - second.first)) << c.what;
        if (c.alignment == 1) {
            EXPECT_NEAR(second.second, first.second, 1) << c.what;
        } else if (c.alignment == 4) {
            EXPECT_NEAR(second.first + second.second, first.first + first.second, 3) << c.what;
        } else {
            EXPECT_NEAR(second.first, first.first, 1) << c.what;
        }
    }
}

TEST(SglText, BuffersHoldTheLinesMirrored) {
    FontHolder f(17);
    // One line in a 128 x 32 buffer: the rows below the line stay clear, the line fills the
    // top rows and the top of the "T" (its bar) is in the higher rows.
    const int32_t h = f.font->GetStringHeightInRect("TTT", 1000, kUtf8, kWord);
    ASSERT_GT(h, 16);
    ASSERT_LE(h, 32);
    std::vector<uint8_t> buf(128 * 32, 0xEE);
    SGL_RenderFontToAlphaImageInRect(buf.data(), 128, 32, "TTT", -1, 128, kUtf8, f.font->m_pPlatformFont, 0, kWord);
    Coverage cov{buf.data(), 128, 32};
    for (int r = 0; r < 32 - h; ++r)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(buf[r * 128 + x], 0) << "row " << r;
    int lowest = -1, widest = -1;
    for (int r = 0; r < 32; ++r) {
        if (cov.RowInked(r) && lowest < 0) lowest = r;
        if (widest < 0 || cov.InkCount(r) > cov.InkCount(widest)) widest = r;
    }
    ASSERT_GE(lowest, 32 - h);
    EXPECT_GT(widest, lowest + 5);

    // The one-line form puts the line into the first rows, its top in the last of them.
    std::vector<uint8_t> one(128 * 32, 0xEE);
    SGL_RenderFontToAlphaImage(one.data(), 128, 32, "TTT", -1, kUtf8, f.font->m_pPlatformFont);
    Coverage c1{one.data(), 128, 32};
    for (int r = h; r < 32; ++r) EXPECT_FALSE(c1.RowInked(r)) << r;
    int top = -1, bar = 0;
    for (int r = 0; r < 32; ++r) {
        if (c1.RowInked(r)) top = r;
        if (c1.InkCount(r) > c1.InkCount(bar)) bar = r;
    }
    EXPECT_GE(top, 0);
    EXPECT_NEAR(bar, top, 2);

    // The unclearing form draws only in mode 0 and keeps what was there.
    std::vector<uint8_t> keep(64 * 64, 7);
    SGL_RenderFontToAlphaImageInRectEx(keep.data(), 64, 64, 4, 4, "T", -1, 20, kUtf8, f.font->m_pPlatformFont, 0,
                                       kChar);
    EXPECT_EQ(std::count(keep.begin(), keep.end(), 7), 64 * 64);
    SGL_RenderFontToAlphaImageInRectEx(keep.data(), 64, 64, 4, 4, "T", -1, 20, kUtf8, f.font->m_pPlatformFont, 0,
                                       kWord);
    EXPECT_EQ(keep[0], 7);
    EXPECT_EQ(keep[63 * 64 + 63], 7);
    Coverage ck{keep.data(), 64, 64};
    // The glyph's box top-left is at (4, 4) counted from the last row upward.
    EXPECT_FALSE(ck.Columns(0, 63 - 4 - h).first < 64 && ck.Columns(0, 63 - 4 - h).second > 40);
    int inked = 0;
    for (int r = 63 - 4 - h; r <= 63 - 4; ++r)
        for (int x = 4; x < 4 + 20; ++x) inked += keep[r * 64 + x] > 200;
    EXPECT_GT(inked, 10);
}

class TextTextureTest : public DeviceTest {};

TEST_F(TextTextureTest, SizesOfTextTextures) {
    FontHolder f(20);
    SGL_Texture_Text* t = f.font->CreateTextTexture(device);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFont(), f.font);
    EXPECT_EQ(t->GetState(), 4);
    const char* text = "Some text to wrap over lines";
    const int32_t w = f.font->GetStringWidthInRect(text, 150, kUtf8, kWord);
    const int32_t h = f.font->GetStringHeightInRect(text, 150, kUtf8, kWord);
    ASSERT_GT(h, f.Lines(1));
    EXPECT_EQ(t->SetTextInRect(text, 150, 0, kUtf8, 0, kWord), 1);
    EXPECT_EQ(t->GetText(), text);
    EXPECT_EQ(t->GetWidth(), w);
    EXPECT_EQ(t->GetHeight(), h);
    EXPECT_EQ(t->GetGLWidth(), SGL_Util::GetGLSize(w));
    EXPECT_EQ(t->GetGLHeight(), SGL_Util::GetGLSize(h));
    EXPECT_EQ(t->GetFormat(), static_cast<uint32_t>(GL_ALPHA));
    EXPECT_EQ(t->GetBottom(), static_cast<int32_t>((static_cast<uint32_t>(h) << 16) / SGL_Util::GetGLSize(h)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A mode the back end does not know leaves a 0 x 0 picture in a 1 x 1 texture.
    EXPECT_EQ(t->SetTextInRect(text, 150, 0, kUtf8, 0, static_cast<SGL_LineBreakMode>(2)), 1);
    EXPECT_EQ(t->GetWidth(), 0);
    EXPECT_EQ(t->GetHeight(), 0);
    EXPECT_EQ(t->GetGLWidth(), 1u);
    EXPECT_EQ(t->GetState(), 0);

    // The one-line render is one pixel wider than the text.
    const int32_t one = f.font->GetStringWidth("Hello", kUtf8);
    EXPECT_EQ(f.font->RenderToTexture(t, "Hello", -1, kUtf8), 1);
    EXPECT_EQ(t->GetWidth(), one + 1);
    EXPECT_EQ(t->GetHeight(), f.font->GetStringHeight("Hello", kUtf8));
    EXPECT_EQ(t->GetGLWidth(), SGL_Util::GetGLSize(one + 1));
    t->Release();
    SGL_Font* made = device->CreateFont("HelveticaNeue", 10);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSize(), 10);
    made->Release();
    EXPECT_EQ(device->CreateFont("NoSuchFace", 10), nullptr);
}

// Draws a text texture the way the textured layer does: t = 1.0 at the top edge of the quad and
// 1.0 minus the bottom coordinate at the bottom edge.
void DrawTextUpright(SGL_Texture* t, int x, int y) {
    const GLfixed x0 = x << 16, y0 = y << 16, x1 = (x + t->GetWidth()) << 16, y1 = (y + t->GetHeight()) << 16;
    const GLfixed r = t->GetRight(), b = 0x10000 - t->GetBottom();
    const GLfixed v[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
    const GLfixed tc[8] = {0, 0x10000, 0, b, r, 0x10000, r, b};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, t->GetName());
    glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FIXED, 0, v);
    glTexCoordPointer(2, GL_FIXED, 0, tc);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

TEST_F(TextTextureTest, TextComesOutUprightOnTheScreen) {
    FontHolder f(80);
    SGL_Texture_Text* t = f.font->CreateTextTexture(device);
    ASSERT_EQ(t->SetTextInRect("L", 1000, 0, kUtf8, 0, kWord), 1);
    ClearTo(0, 0, 0);
    DrawTextUpright(t, 100, 100);
    // Ink rows of the drawn "L": its stem on the left all the way down, its foot at the bottom
    // reaching right.
    int top = -1, bottom = -1;
    std::vector<std::pair<int, int>> span(t->GetHeight(), {1 << 20, -1});
    for (int y = 0; y < t->GetHeight(); ++y)
        for (int x = 0; x < t->GetWidth(); ++x)
            if (Pixel(100 + x, 100 + y)[1] > 128) {
                if (top < 0) top = y;
                bottom = y;
                span[y].first = std::min(span[y].first, x);
                span[y].second = std::max(span[y].second, x);
            }
    ASSERT_GE(top, 0);
    ASSERT_GT(bottom, top + 30);
    const int stem_right = span[top + 2].second, foot_right = span[bottom - 2].second;
    EXPECT_GT(foot_right, stem_right + 20);           // the foot is at the bottom
    EXPECT_NEAR(span[top + 2].first, span[bottom - 2].first, 2);  // and the stem on the left
    t->Release();
}

TEST_F(TextTextureTest, NarrowTextOverSeveralRowsUploadsRowByRow) {
    FontHolder f(9);
    const char* text = "l\nl";
    SGL_Texture_Text* t = f.font->CreateTextTexture(device);
    ASSERT_EQ(t->SetTextInRect(text, 100, 0, kUtf8, 0, kWord), 1);
    const uint32_t W = t->GetGLWidth(), H = t->GetGLHeight();
    ASSERT_LE(W, 2u);
    ASSERT_GE(H, 16u);
    // What the upload should hold, rasterised again on the CPU.
    std::vector<uint8_t> want(W * H);
    SGL_RenderFontToAlphaImageInRect(want.data(), W, H, text, -1, t->GetWidth(), kUtf8, f.font->m_pPlatformFont, 0,
                                     kWord);
    EXPECT_GT(std::count_if(want.begin(), want.end(), [](uint8_t v) { return v > 60; }), 8);
    // The whole GL texture drawn 16 times enlarged: each texel a 16 x 16 block.
    SGL_Context ctx;
    ctx.m_Matrix[0] = ctx.m_Matrix[5] = 16 << 16;
    ClearTo(0, 0, 0);
    ASSERT_EQ(screen->Draw(t, 0, 0, 0, 0, static_cast<int32_t>(W), static_cast<int32_t>(H), &ctx), 1);
    for (uint32_t r = 0; r < H; ++r)
        for (uint32_t c = 0; c < W; ++c)
            EXPECT_NEAR(Pixel(static_cast<int>(16 * c + 8), static_cast<int>(16 * r + 8))[1], want[r * W + c], 20)
                << "texel " << c << ", " << r;
    t->Release();
}

TEST_F(TextTextureTest, AsciiAtlasCells) {
    FontHolder f(16);
    SGL_Texture_AsciiTable* atlas = device->CreateAsciiTable(f.font);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetState(), 0);
    EXPECT_EQ(atlas->GetRight(), 0x10000);
    EXPECT_EQ(atlas->GetBottom(), 0x10000);
    EXPECT_EQ(atlas->m_GlyphWidths[0], 0);
    EXPECT_EQ(atlas->m_GlyphHeights[0], 0);
    EXPECT_EQ(atlas->m_GlyphWidths['A'], f.font->GetStringWidth("A", kUtf8));
    const int32_t TW = static_cast<int32_t>(atlas->GetGLWidth()), TH = static_cast<int32_t>(atlas->GetGLHeight());
    // Code 0 is empty, so code 1 starts one pixel after it.
    EXPECT_EQ(atlas->m_GlyphCoords[1][0], (2 << 16) / TW);
    EXPECT_EQ(atlas->m_GlyphCoords[0][1], ((TH - 2) << 16) / TH);
    // 'A' (row 4, column 1): top edge pairs first and last, bottom edge in the middle.
    const int32_t* a = atlas->m_GlyphCoords['A'];
    EXPECT_EQ(a[0], a[2]);
    EXPECT_EQ(a[4], a[6]);
    EXPECT_EQ(a[1], a[7]);
    EXPECT_EQ(a[3], a[5]);
    EXPECT_GT(a[1], a[3]);
    EXPECT_GT(a[4], a[0]);
    atlas->Release();
    // The base device makes neither.
    SGL_Device_iOS_GL11 unused;
    EXPECT_EQ(static_cast<SGL_Device&>(unused).SGL_Device::CreateAsciiTable(f.font), nullptr);
    EXPECT_EQ(static_cast<SGL_Device&>(unused).SGL_Device::CreateFont("HelveticaNeue", 10), nullptr);
}

}  // namespace
