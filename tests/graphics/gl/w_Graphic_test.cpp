// Extended graphics: the anchor rule of part draws under the global scale and rotation, mirrored
// and masked parts, the clip, blends per mode, virtual-pad objects, the game's fonts, text and
// text images, shapes and the colour conversions; recorded draws for the exact values, real
// renders sampled inside what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/flat_fixture.h"
#include "touch/vp_control.h"

namespace w_graphic_test {

namespace {

using flattest::FlatTest;
using flattest::Px;
using flattest::SolidTexture;
using glrec::Draw;

const int32_t F = 65536;

class Grpx : public FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        GRPX_ReSetClip();
        tex = SolidTexture(GL_RGBA, 128, 128, 0xFFFFFFFF);
    }
    void TearDown() override {
        GRPX_UnLoadImage(tex);
        FlatTest::TearDown();
    }
    template <class Call>
    Draw One(Call call) {
        std::vector<Draw> d = Record(call);
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? Draw{} : d[0];
    }
    static void ExpectSameQuad(const Draw& a, const Draw& b, const std::string& what) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(a.vertex[i], b.vertex[i]) << what << " vertex " << i;
            EXPECT_EQ(a.coord0[i], b.coord0[i]) << what << " coord " << i;
        }
    }
    SGL_Texture* tex = nullptr;
};

TEST_F(Grpx, AnchorRuleMovesTheUnscaledPartAndNeverY) {
    struct Case {
        const char* what;
        int32_t anchor, x, w, ox, oy, scale;
        int32_t anchoredX;  // x handed on to the part draw
    } cases[] = {
        {"left edge at x", 0, 100, 45, 0, 0, 100, 100},
        {"right edge at x", 1, 100, 45, 0, 0, 100, 55},
        {"centred, odd width rounds down", 2, 100, 45, 0, 0, 100, 78},
        {"centred, even width", 2, 100, 44, 0, 0, 100, 78},
        {"centred with an offset", 2, 100, 45, -12, 7, 100, 78},
        {"any other anchor keeps x", 3, 100, 45, 0, 0, 100, 100},
        {"right edge at scale 200: the unscaled width", 1, 100, 45, 0, 0, 200, 55},
        {"right edge, scale 200, offset doubles", 1, 100, 45, 5, 3, 200, 55},
    };
    for (const Case& c : cases) {
        GRPX_Scale = c.scale;
        const IMGLOC loc{4, 8, c.w, 20, c.ox, c.oy};
        Draw part = One([&] { GRPX_DrawPart(tex, c.x, 50, &loc, c.anchor, 1, 0); });
        Draw ex = One([&] { GRPX_DrawPartEx(tex, c.x, 50, 4, 8, c.w, 20, c.ox, c.oy, c.anchor, 1, 0); });
        Draw direct =
            One([&] { SGL_DrawTexturePartEx(tex, c.anchoredX, 50, 4, 8, c.w, 20, c.ox, c.oy, 1, 0, c.scale, 0); });
        ExpectSameQuad(part, direct, c.what);
        ExpectSameQuad(ex, direct, c.what);
        // The corner lands at the anchored x plus the offset; a scaled part grows from the anchor
        // point's pixel centre, by the scaled width.
        const double k = c.scale / 100.0;
        EXPECT_NEAR(Px(part.vertex[0]), c.anchoredX + 0.5 + (c.ox - 0.5) * k, 0.01) << c.what;
        EXPECT_NEAR(Px(part.vertex[1]), 50 + 0.5 + (c.oy - 0.5) * k, 0.01) << c.what;
        EXPECT_NEAR(Px(part.vertex[4] - part.vertex[0]), c.w * k, 0.01) << c.what;
        EXPECT_NEAR(Px(part.vertex[3] - part.vertex[1]), 20 * k, 0.01) << c.what;
    }
    // The example of a 45-pixel part centred on 100: drawn from 78.
    GRPX_Scale = 100;
    EXPECT_NEAR(Px(One([&] { GRPX_DrawPartEx(tex, 100, 0, 0, 0, 45, 9, 0, 0, 2, 1, 0); }).vertex[0]), 78, 0.01);
    GRPX_Scale = 100;
    // Without a record there is nothing to draw.
    EXPECT_TRUE(Record([&] { GRPX_DrawPart(tex, 0, 0, nullptr, 0, 1, 0); }).empty());
}

TEST_F(Grpx, GlobalScaleAndRotationApplyToPartsOnly) {
    // A quarter turn clockwise about the anchor point: the part's top edge runs downwards.
    GRPX_Rotate = 90;
    Draw turned = One([&] { GRPX_DrawPartEx(tex, 200, 100, 0, 0, 40, 20, 0, 0, 0, 1, 0); });
    ExpectSameQuad(turned, One([&] { SGL_DrawTexturePartEx(tex, 200, 100, 0, 0, 40, 20, 0, 0, 1, 0, 100, 90); }),
                   "rotated");
    EXPECT_NEAR(Px(turned.vertex[4]), 200, 0.01);  // top-right corner: straight below the anchor
    EXPECT_NEAR(Px(turned.vertex[5]), 140, 0.01);
    EXPECT_NEAR(Px(turned.vertex[2]), 180, 0.01);  // bottom-left corner: to the left
    EXPECT_NEAR(Px(turned.vertex[3]), 100, 0.01);

    // Mirrored parts take the rotation but never the global scale.
    GRPX_Scale = 300;
    Draw flip = One([&] { GRPX_DrawPartFlipEx(tex, 200, 100, 0, 0, 40, 20, 0, 0, 0, 1, 0, 0); });
    ExpectSameQuad(flip,
                   One([&] { SGL_DrawTexturePartFlip(tex, 200, 100, 0, 0, 40, 20, 0, 0, 1, 0, -100, 100, 90); }),
                   "mirrored and rotated");
    GRPX_Rotate = 0;

    // Masked parts take the caller's scale and rotation instead of the global ones.
    SGL_Texture* mask = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    Draw masked = One([&] { GRPX_DrawPartExWithMask(tex, 10, 10, 0, 0, 30, 30, mask, 2, 2, 0, 0, 1, 0, 100, 0); });
    EXPECT_NEAR(Px(masked.vertex[4] - masked.vertex[0]), 30, 0.01);
    EXPECT_EQ(masked.texture1, mask->GetName());
    GRPX_UnLoadImage(mask);

    Draw scaled = One([&] { GRPX_DrawPartEx(tex, 10, 10, 0, 0, 30, 30, 0, 0, 0, 1, 0); });
    EXPECT_NEAR(Px(scaled.vertex[4] - scaled.vertex[0]), 90, 0.01);
    GRPX_Scale = 100;
}

TEST_F(Grpx, MirroredPartsSpanAboutTheAnchor) {
    struct Case {
        int32_t axis, anchor, x, ox;
        double x0, x1;  // horizontal span of the drawn quad (left and right vertex)
        bool vertical;
    } cases[] = {
        // Axis 0 mirrors about x: from x - ox + 1 leftwards by the width.
        {0, 0, 100, 0, 101, 61, false},
        {0, 0, 100, 6, 95, 55, false},
        {0, 1, 100, 0, 61, 21, false},
        // Any other axis mirrors top to bottom and leaves the horizontal span.
        {1, 0, 100, 0, 100, 140, true},
        {7, 2, 100, 0, 80, 120, true},
    };
    for (const Case& c : cases) {
        Draw d = One([&] { GRPX_DrawPartFlipEx(tex, c.x, 50, 0, 0, 40, 20, c.ox, 0, c.anchor, 1, 0, c.axis); });
        EXPECT_NEAR(Px(d.vertex[0]), c.x0, 0.01) << c.axis << "/" << c.anchor;
        EXPECT_NEAR(Px(d.vertex[4]), c.x1, 0.01) << c.axis << "/" << c.anchor;
        if (c.vertical)
            EXPECT_GT(d.vertex[1], d.vertex[3]) << "the top edge is drawn below the bottom one";
        else
            EXPECT_LT(d.vertex[1], d.vertex[3]);
    }
}

TEST_F(Grpx, ClipIsSetAndResetThroughTheLayer) {
    // The library starts with clipping on over an empty rectangle; the layer's reset turns it off.
    GRPX_UnLoadImage(tex);
    SGL_Reset();
    SetUpLibrary(384, 256);
    tex = SolidTexture(GL_RGBA, 128, 128, 0xFFFFFFFF);
    EXPECT_TRUE(Record([&] { GRPX_DrawPartEx(tex, 100, 100, 0, 0, 20, 20, 0, 0, 0, 1, 0); }).empty());
    GRPX_ReSetClip();
    EXPECT_EQ(SGL_CLIP[0], -1);
    EXPECT_EQ(Record([&] { GRPX_DrawPartEx(tex, 100, 100, 0, 0, 20, 20, 0, 0, 0, 1, 0); }).size(), 1u);

    GRPX_SetClip(50, 60, 100, 80);
    EXPECT_EQ(SGL_CLIP[0], 50);
    EXPECT_EQ(SGL_CLIP[1], 60);
    EXPECT_EQ(SGL_CLIP[2], 100);
    EXPECT_EQ(SGL_CLIP[3], 80);
    // A part overhanging the clip's left edge by 10 pixels starts at the edge, 10 texels further in.
    Draw cut = One([&] { GRPX_DrawPartEx(tex, 40, 70, 0, 0, 30, 20, 0, 0, 0, 1, 0); });
    EXPECT_NEAR(Px(cut.vertex[0]), 50, 0.01);
    EXPECT_NEAR(Px(cut.vertex[4]), 70, 0.01);
    EXPECT_NEAR(Px(cut.coord0[0]) * 128, 10.5, 0.01);  // half a texel inside on the scaled device
    // Outside the rectangle nothing is drawn; a filled rectangle is cut to it.
    EXPECT_TRUE(Record([&] { GRPX_DrawPartEx(tex, 300, 70, 0, 0, 30, 20, 0, 0, 0, 1, 0); }).empty());
    Draw fill = One([&] { GRPX_FillRect(0, 0, 480, 320, 0xFF0000FF); });
    EXPECT_EQ(fill.vertex[0], 50 * F);
    EXPECT_EQ(fill.vertex[1], 60 * F);
    GRPX_ReSetClip();
    fill = One([&] { GRPX_FillRect(0, 0, 480, 320, 0xFF0000FF); });
    EXPECT_EQ(fill.vertex[0], 0);
}

TEST_F(Grpx, BlendPerModeAndTransparency) {
    struct Case {
        int32_t mode;
        int src, dst;
    } cases[] = {{1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                 {2, GL_SRC_ALPHA, GL_ONE},
                 {3, GL_ONE_MINUS_DST_COLOR, GL_ONE},
                 {4, GL_DST_COLOR, GL_ZERO}};
    for (const Case& c : cases) {
        Draw d = One([&] { GRPX_DrawPartEx(tex, 10, 10, 0, 0, 8, 8, 0, 0, 0, c.mode, 50); });
        EXPECT_TRUE(d.blend) << c.mode;
        EXPECT_EQ(d.src, c.src) << c.mode;
        EXPECT_EQ(d.dst, c.dst) << c.mode;
        EXPECT_EQ(d.color[3], 0x8000) << c.mode;
    }
    EXPECT_TRUE(Record([&] { GRPX_DrawPartEx(tex, 10, 10, 0, 0, 8, 8, 0, 0, 0, 0, 0); }).empty());
    EXPECT_TRUE(Record([&] { GRPX_DrawPartEx(nullptr, 10, 10, 0, 0, 8, 8, 0, 0, 0, 1, 0); }).empty());
    // The whole image.
    Draw whole = One([&] { GRPX_Draw(tex, 3, 4, 1); });
    EXPECT_EQ(whole.vertex[0], 3 * F);
    EXPECT_EQ(whole.vertex[7], 132 * F);
}

TEST_F(Grpx, RendersPartsWithAnchorsAndModes) {
    // Red, green and blue parts side by side in one texture.
    std::vector<uint8_t> px(48 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = &px[(y * 48 + x) * 4];
            p[x / 16] = 255;
            p[3] = 255;
        }
    SGL_Texture* rgb = SGL_CreateTextureFromMem(48, 16, px.data());
    ASSERT_NE(rgb, nullptr);
    ClearScreen(0, 0, 0);
    GRPX_DrawPartEx(rgb, 100, 20, 0, 0, 16, 16, 0, 0, 1, 1, 0);   // red, right edge at 100
    GRPX_DrawPartEx(rgb, 200, 20, 16, 0, 16, 16, 0, 0, 2, 1, 0);  // green, centred on 200
    GRPX_DrawPartEx(rgb, 300, 20, 32, 0, 16, 16, 0, 0, 0, 1, 50);  // blue, half transparent
    ExpectRgb(Logical(92, 28), 255, 0, 0, "red");
    ExpectRgb(Logical(101, 28), 0, 0, 0, "right of the red part");
    ExpectRgb(Logical(193, 28), 0, 255, 0, "green left half");
    ExpectRgb(Logical(206, 28), 0, 255, 0, "green right half");
    ExpectRgb(Logical(209, 28), 0, 0, 0, "right of the green part");
    ExpectRgb(Logical(308, 28), 0, 0, 128, "blue at half");
    // Additive over the red part: red and green make yellow.
    GRPX_DrawPartEx(rgb, 84, 20, 16, 0, 16, 16, 0, 0, 0, 2, 0);
    ExpectRgb(Logical(92, 28), 255, 255, 0, "added");
    GRPX_UnLoadImage(rgb);
}

TEST_F(Grpx, ObjectsDrawCopiesWithTheirOwnScaleAndMode) {
    VPOBJECT o{};
    o.texture = tex;
    o.x = 40, o.y = 50, o.sx = 1, o.sy = 2, o.w = 30, o.h = 20, o.ox = -15, o.oy = -10;
    o.alpha = 0, o.scale = 150, o.rotate = 0, o.mode = 1;
    const VPOBJECT before = o;
    auto unchanged = [&] {
        return o.texture == before.texture && o.x == before.x && o.y == before.y && o.sx == before.sx &&
               o.sy == before.sy && o.w == before.w && o.h == before.h && o.ox == before.ox && o.oy == before.oy &&
               o.alpha == before.alpha && o.scale == before.scale && o.mode == before.mode;
    };

    Draw own = One([&] { GRPX_DrawObject(&o); });
    EXPECT_NEAR(Px(own.vertex[4] - own.vertex[0]), 45, 0.01);

    SGL_Texture* other = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    const IMGLOC loc{3, 4, 10, 12, 0, 0};
    Draw ex = One([&] { GRPX_DrawObjectEx(&o, other, 100, 110, &loc); });
    EXPECT_EQ(ex.texture0, other->GetName());
    // The object's scale 150 stays: the part grows from the position's pixel centre.
    EXPECT_NEAR(Px(ex.vertex[0]), 99.75, 0.01);
    EXPECT_NEAR(Px(ex.vertex[1]), 109.75, 0.01);
    EXPECT_NEAR(Px(ex.vertex[4] - ex.vertex[0]), 15, 0.01);
    EXPECT_NEAR(Px(ex.coord0[0]) * 64, 3, 0.01);
    Draw ex2 = One([&] { GRPX_DrawObjectEx2(&o, other, 100, 110, 3, 4, 10, 12, 0, 0); });
    ExpectSameQuad(ex2, ex, "Ex2");
    EXPECT_EQ(ex2.color[3], F);
    Draw ex3 = One([&] { GRPX_DrawObjectEx3(&o, other, 100, 110, 3, 4, 10, 12, 0, 0, 75); });
    EXPECT_EQ(ex3.color[3], 0x4000);
    EXPECT_TRUE(unchanged()) << "the object itself is not changed";

    GRPX_SetObjectRotate(&o, 45);
    GRPX_SetObjectAlpha(&o, 30);
    EXPECT_EQ(o.rotate, 45);
    EXPECT_EQ(o.alpha, 30);
    EXPECT_EQ(GRPX_GetObjectAlpha(&o), 30);
    // The additive mode of an object blends by it.
    o.mode = 2;
    Draw added = One([&] { GRPX_DrawObject(&o); });
    EXPECT_EQ(added.dst, GL_ONE);
    GRPX_UnLoadImage(other);
}

TEST_F(Grpx, ColourConversions) {
    struct Case {
        int32_t rgb565, opacity;
        uint32_t packed;
    } cases[] = {
        {0xF800, 100, 0xFF0000F8},  {0x07E0, 100, 0xFF00FC00}, {0x001F, 100, 0xFFF80000},
        {0xFFFF, 100, 0xFFF8FCF8},  {0x0000, 100, 0xFF000000}, {0x07E0, 50, 0x7F00FC00},
        {0xF800, 0, 0x000000F8},    {0x1F800, 100, 0xFF0000F8},  // only the low 16 bits count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GRPX_GetColorFromGRPWithAlpha(c.rgb565, c.opacity), c.packed) << std::hex << c.rgb565;
        if (c.opacity == 100) { EXPECT_EQ(GRPX_GetColorFromGRP(c.rgb565), c.packed) << std::hex << c.rgb565; }
    }

    // Text colour and alpha as 16.16 values in the text context; the colour keeps the alpha.
    GRPX_SetFontAlpha(50);
    EXPECT_EQ(g_FontContext.m_nAlpha, 32639);
    GRPX_SetFontColor(0x00FF8000);
    EXPECT_EQ(g_FontContext.m_nRed, 0);
    EXPECT_EQ(g_FontContext.m_nGreen, 128 * 65536 / 255);
    EXPECT_EQ(g_FontContext.m_nBlue, 65536);
    EXPECT_EQ(g_FontContext.m_nAlpha, 32639);
    GRPX_SetFontColorFromRGB(255, 0, 51);
    EXPECT_EQ(g_FontContext.m_nRed, 65536);
    EXPECT_EQ(g_FontContext.m_nGreen, 0);
    EXPECT_EQ(g_FontContext.m_nBlue, 13107);
    GRPX_SetFontAlpha(100);
    EXPECT_EQ(g_FontContext.m_nAlpha, 0x10000);
    GRPX_SetFontAlpha(0);
    EXPECT_EQ(g_FontContext.m_nAlpha, 0);
}

TEST_F(Grpx, ShapesAndScreenSize) {
    Draw line = One([&] { GRPX_DrawHLine(10, 20, 90, 0xFF00FF00); });
    EXPECT_EQ(line.mode, static_cast<unsigned>(GL_LINES));
    EXPECT_EQ(line.vertex[0], 10 * F);
    EXPECT_EQ(line.vertex[1], 20 * F);
    EXPECT_EQ(line.vertex[2], 90 * F);
    EXPECT_EQ(line.vertex[3], 20 * F);
    EXPECT_EQ(line.color[1], F);
    Draw rect = One([&] { GRPX_DrawRect(5, 6, 7, 8, 0xFFFFFFFF); });
    EXPECT_EQ(rect.mode, static_cast<unsigned>(GL_LINE_LOOP));
    EXPECT_EQ(One([&] { GRPX_DrawLine(1, 2, 3, 4, 0xFFFFFFFF); }).vertex[3], 4 * F);
    EXPECT_EQ(GRPX_GetScreenWidth(), 480);
    EXPECT_EQ(GRPX_GetScreenHeight(), 320);
}

// ---- Fonts and text ----

class GrpxText : public Grpx {
protected:
    void SetUp() override {
        Grpx::SetUp();
        SGL_CLIP[0] = 0;  // the initialisation must switch clipping off itself
        GRPX_Init();
    }
};

TEST_F(GrpxText, InitCreatesTheFiveFontsAndDestroyReleasesThem) {
    EXPECT_EQ(SGL_CLIP[0], -1);
    const int32_t points[5] = {10, 12, 20, 14, 8};
    const int32_t lines[5] = {12, 14, 22, 16, 0};
    const int32_t sizes[5] = {10, 12, 20, 14, 0};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(GRPX_Font[i], nullptr) << i;
        EXPECT_EQ(GRPX_Font[i]->GetSize(), 2 * points[i]) << i;
        EXPECT_EQ(GRPX_Font[i]->GetFaceName(), "HelveticaNeue") << i;
        EXPECT_EQ(GRPX_GetFontHeight(i), lines[i]) << i;
        EXPECT_EQ(GRPX_GetFontSize(i), sizes[i]) << i;
    }
    EXPECT_EQ(GRPX_GetFontSize(-1), 0);
    EXPECT_EQ(GRPX_GetFontSize(5), 0);
    EXPECT_EQ(GRPX_GetFontHeight(5), 0);
    EXPECT_EQ(GRPX_GetFontHeight(-3), 0);
    // Larger fonts measure wider.
    EXPECT_LT(GRPX_GetTextWidthWithFont("Velmar", -1, 4), GRPX_GetTextWidthWithFont("Velmar", -1, 0));
    EXPECT_LT(GRPX_GetTextWidthWithFont("Velmar", -1, 3), GRPX_GetTextWidthWithFont("Velmar", -1, 2));
    // A second initialisation replaces the fonts (the leak check sees the first ones go).
    GRPX_Init();
    ASSERT_NE(GRPX_Font[2], nullptr);
    GRPX_Destroy();
    for (SGL_Font* f : GRPX_Font) EXPECT_EQ(f, nullptr);
    EXPECT_EQ(GRPX_GetTextWidthWithFont("Velmar", -1, 1), -1);
    GRPX_Destroy();
}

TEST_F(GrpxText, MeasuringByLengthWrapAndFont) {
    const int32_t abc = GRPX_GetTextWidthWithFont("abc", -1, 1);
    EXPECT_GT(abc, 0);
    EXPECT_EQ(GRPX_GetTextWidthWithFont("abcdef", 3, 1), abc);
    EXPECT_GT(GRPX_GetTextWidthWithFont("abcdef", -1, 1), abc);
    EXPECT_EQ(GRPX_GetTextWidthWithFont("abc", 0, 1), -1);
    EXPECT_EQ(GRPX_GetTextWidthWithFont("abc", -2, 1), -1);
    // A font index outside 0 to 4 measures nothing instead of reading past the font table.
    EXPECT_EQ(GRPX_GetTextWidthWithFont("abc", -1, 5), -1);
    EXPECT_EQ(GRPX_GetTextWidthWithFont("abc", -1, -1), -1);
    EXPECT_EQ(GRPX_GetTextWidthInRectWithFont("abc", -1, 100, 9), 0);

    const char* words = "one two three four five six seven eight nine ten";
    const int32_t oneLine = GRPX_GetTextWidthWithFont(words, -1, 0);
    const int32_t wrapped = GRPX_GetTextWidthInRectWithFont(words, -1, 80, 0);
    EXPECT_GT(oneLine, 80);
    EXPECT_GT(wrapped, 0);
    EXPECT_LE(wrapped, 80);
    EXPECT_NEAR(GRPX_GetTextWidthInRectWithFont(words, -1, 1000, 0), oneLine, 1);  // unwrapped: one line
    EXPECT_EQ(GRPX_GetTextWidthInRectWithFont(words, 0, 80, 0), 0);
}

TEST_F(GrpxText, StringImagesAnchoredAndCut) {
    SGL_Texture_Text* image = GRPX_CreateStringImage("Velmar", 200, 0, 1);
    ASSERT_NE(image, nullptr);
    const int32_t w = GRPX_GetStringImageWidth(image), h = GRPX_GetStringImageHeight(image);
    EXPECT_GE(w, GRPX_GetTextWidthWithFont("Velmar", -1, 1) - 1);
    EXPECT_GT(h, 10);
    EXPECT_LT(h, 2 * GRPX_GetFontHeight(1));
    struct Case {
        int32_t anchor;
        double left;
    } cases[] = {{0, 100}, {1, 100.0 - w}, {2, 100.0 - w / 2.0}};
    for (const Case& c : cases) {
        Draw d = One([&] { GRPX_DrawStringImage(image, 100, 40, c.anchor); });
        EXPECT_NEAR(Px(d.vertex[0]), c.left, 0.001) << c.anchor;
        EXPECT_EQ(d.vertex[1], 40 * F);
        EXPECT_EQ(d.vertex[4] - d.vertex[0], w * F);
    }
    EXPECT_TRUE(Record([&] { GRPX_DrawStringImage(image, 100, 40, 3); }).empty());

    // A part of the image, clipped: crossing the clip's top by 5 starts at its edge.
    GRPX_SetClip(0, 45, 480, 200);
    Draw part = One([&] { GRPX_DrawStringImageEx(image, 100, 40, 0, 0, w, h, 0); });
    EXPECT_EQ(part.vertex[1], 45 * F);
    EXPECT_EQ(part.vertex[3], (40 + h) * F);
    GRPX_ReSetClip();
    EXPECT_TRUE(Record([&] { GRPX_DrawStringImageEx(image, 100, 40, w + 1, 0, 10, h, 0); }).empty());
    GRPX_DestroyStringImage(image);

    // Alignment inside a wrapped image; an unknown font makes no image.
    SGL_Texture_Text* centred = GRPX_CreateStringImage("a\nlonger line", 300, 4, 0);
    ASSERT_NE(centred, nullptr);
    GRPX_DestroyStringImage(centred);
    EXPECT_EQ(GRPX_CreateStringImage("x", 100, 0, 5), nullptr);
    GRPX_DestroyStringImage(nullptr);
}

TEST_F(GrpxText, StringDrawsShowTheirFirstLineOrAllOfIt) {
    const char* words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    const int32_t line = GRPX_GetTextWidthWithFont("x", -1, 1);
    ASSERT_GT(line, 0);
    SGL_Texture_Text* x = GRPX_CreateStringImage("x", 256, 0, 1);
    const int32_t oneLineHeight = GRPX_GetStringImageHeight(x);
    GRPX_DestroyStringImage(x);
    // GRPX_DrawString: font 1, wrapped to 256, only its first line.
    Draw first = One([&] { GRPX_DrawString(words, 10, 20, 0); });
    EXPECT_EQ(first.vertex[0], 10 * F);
    EXPECT_EQ(first.vertex[1], 20 * F);
    EXPECT_LE(first.vertex[4] - first.vertex[0], 256 * F);
    EXPECT_LE(first.vertex[3] - first.vertex[1], (oneLineHeight + 1) * F);
    // The same with another font and a length.
    Draw sub = One([&] { GRPX_DrawSubStringWithFont(words, 7, 10, 20, 0, 2); });
    EXPECT_LE(sub.vertex[4] - sub.vertex[0], GRPX_GetTextWidthWithFont(words, 7, 2) * F + F);
    // The long forms wrap to 1024: the whole text on one line.
    Draw all = One([&] { GRPX_DrawStringWithFont(words, 10, 20, 0, 0); });
    EXPECT_NEAR(Px(all.vertex[4] - all.vertex[0]), GRPX_GetTextWidthWithFont(words, -1, 0), 1.0);
    Draw part = One([&] { GRPX_DrawSubStringWithFont2(words, 3, 470, 20, 1, 0); });
    EXPECT_NEAR(Px(part.vertex[4]), 470, 0.01);
    EXPECT_NEAR(Px(part.vertex[4] - part.vertex[0]), GRPX_GetTextWidthWithFont("one", -1, 0), 1.0);
    // Nothing for a bad length or an unknown font.
    EXPECT_TRUE(Record([&] { GRPX_DrawSubStringWithFont(words, 0, 10, 20, 0, 1); }).empty());
    EXPECT_TRUE(Record([&] { GRPX_DrawStringWithFont(words, 10, 20, 0, 8); }).empty());
}

TEST_F(GrpxText, RenderedTextShowsInTheTextColour) {
    ClearScreen(0, 0, 0);
    GRPX_SetFontColorFromRGB(255, 255, 0);
    GRPX_SetFontAlpha(100);
    SGL_Texture_Text* image = GRPX_CreateStringImage("MMMM", 300, 0, 2);
    ASSERT_NE(image, nullptr);
    const int32_t w = GRPX_GetStringImageWidth(image), h = GRPX_GetStringImageHeight(image);
    GRPX_DrawStringImage(image, 40, 100, 0);
    GRPX_DrawString("MMMM", 300, 100, 0);
    // Bright yellow inside the letters, nothing red or green beyond them.
    auto brightest = [](int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto p = Logical(x, y);
                EXPECT_NEAR(p[0], p[1], 12) << "yellow: red and green alike at " << x << "," << y;
                EXPECT_LE(p[2], 8) << x << "," << y;
                best = std::max(best, p[0]);
            }
        return best;
    };
    EXPECT_GT(brightest(40, 100, 40 + w, 100 + h), 200);
    EXPECT_GT(brightest(300, 100, 360, 100 + h), 200);
    EXPECT_LT(brightest(40, 100 + h + 2, 40 + w, 100 + h + 10), 10);
    EXPECT_LT(brightest(20, 100, 38, 100 + h), 10);
    GRPX_DestroyStringImage(image);
    GRPX_SetFontColorFromRGB(255, 255, 255);
}

}  // namespace

}  // namespace w_graphic_test
