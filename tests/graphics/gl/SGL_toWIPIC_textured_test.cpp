// Textured drawing of the flat interface: the 16.16 vertex arithmetic of part draws (scale,
// offsets, mirroring, rotation, the masked form), texture coordinates, clipping, blend state
// by texture format and mode, virtual-pad objects and shapes; recorded draws for the exact
// values, real renders sampled inside the parts.
#include <gtest/gtest.h>

#include <string>

#include "support/flat_fixture.h"
#include "touch/vp_control.h"

namespace sgl_to_wipic_textured_test {

namespace {

using flattest::FlatTest;
using flattest::Px;
using flattest::SolidTexture;
using glrec::Draw;

const int32_t F = 65536;

class Textured : public FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        SGL_CLIP[0] = -1;  // clipping off unless a test sets a rectangle
    }
    // Sets the library up on a view of 480 x 320 device pixels (an old system without
    // scaling), where the logical screen and the device have the same size.
    void UseUnscaledDevice() {
        SGL_Reset();
        host::device_profile_mut().system_version = "3.1.3";
        SetUpLibrary(384, 256);
        ASSERT_EQ(SGL_GetDeviceWidth(), 480);
        SGL_CLIP[0] = -1;
    }
    // The one draw a call made (fails when it made none or several).
    template <class Call>
    Draw One(Call call) {
        glrec::Recording rec;
        call();
        std::vector<Draw> d = rec.Take();
        EXPECT_EQ(d.size(), 1u);
        ExpectStandingState();
        return d.empty() ? Draw{} : d[0];
    }
    template <class Call>
    bool Draws(Call call) {
        glrec::Recording rec;
        call();
        const bool any = !rec.Take().empty();
        ExpectStandingState();
        return any;
    }
};

TEST_F(Textured, AlphaFromTransparency) {
    SGL_Texture* t = SolidTexture(GL_RGBA, 16, 16, 0xFFFFFFFF);
    struct {
        int32_t transparency, alpha;
    } cases[] = {{0, 0x10000}, {50, 0x8000}, {100, 0}, {25, 0xC000}, {1, 64880}};
    for (auto& c : cases) {
        Draw d = One([&] { SGL_DrawTexturePartEx(t, 10, 10, 0, 0, 8, 8, 0, 0, 1, c.transparency, 100, 0); });
        EXPECT_EQ(d.color[3], c.alpha) << c.transparency;
        EXPECT_EQ(d.color[0], F);
    }
    // The whole-texture draw is always opaque.
    EXPECT_EQ(One([&] { SGL_DrawTexture(t, 0, 0, 1); }).color[3], F);
    SGL_DeleteTexture(t);
}

TEST_F(Textured, VerticesOfScaledAndOffsetParts) {
    SGL_Texture* t = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    SGL_Texture* m = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    enum Kind { Ex, Flip, Mask };
    struct Case {
        const char* what;
        Kind kind;
        int32_t x, y, w, h, ox, oy, sx, sy;  // sx, sy: the scales
        int32_t x0, y0, x1, y1;              // expected 16.16 edges
    } cases[] = {
        // Half a pixel and 68/65536 right of the anchor at scale 100.
        {"natural size", Ex, 100, 50, 10, 20, 0, 0, 100, 100, 100 * F + 68, 50 * F + 68, 100 * F + 68 + 655300,
         50 * F + 68 + 1310700},
        // Scale 200 with ox = -10: the left edge 20.4990234375 pixels left of x.
        {"doubled with an offset", Ex, 100, 50, 10, 10, -10, 0, 200, 200, 100 * F - 1343432, 50 * F + 68 * 2 - 32768,
         100 * F - 1343432 + 1310600, 50 * F + 68 * 2 - 32768 + 1310600},
        // Mirrored about the anchor: from x + 1 to x - w + 1.
        {"mirrored", Flip, 100, 50, 10, 10, 0, 0, -100, 100, 100 * F + 32768 + 32700, 50 * F + 68,
         100 * F + 32768 + 32700 - 655300, 50 * F + 68 + 655300},
        // The masked form multiplies first: exactly on x at scale 100.
        {"masked", Mask, 100, 50, 10, 10, 0, 0, 100, 100, 100 * F, 50 * F, 100 * F + 655300, 50 * F + 655300},
        // Large offsets and scales: the offset term needs more than 32 bits on the way.
        {"masked, large offset", Mask, 1000, 100, 20, 20, -400, -20, 200, 200, 13074432, 3899392, 13074432 + 2621400,
         3899392 + 2621400},
    };
    for (const Case& c : cases) {
        Draw d = One([&] {
            if (c.kind == Ex)
                SGL_DrawTexturePartEx(t, c.x, c.y, 0, 0, c.w, c.h, c.ox, c.oy, 1, 0, c.sx, 0);
            else if (c.kind == Flip)
                SGL_DrawTexturePartFlip(t, c.x, c.y, 0, 0, c.w, c.h, c.ox, c.oy, 1, 0, c.sx, c.sy, 0);
            else
                SGL_DrawTexturePartWithMask(t, c.x, c.y, 0, 0, c.w, c.h, m, 0, 0, c.ox, c.oy, 1, 0, c.sx, 0);
        });
        SCOPED_TRACE(c.what);
        const int32_t expect[8] = {c.x0, c.y0, c.x0, c.y1, c.x1, c.y0, c.x1, c.y1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.vertex[i], expect[i]) << "value " << i;
        EXPECT_EQ(d.mode, static_cast<unsigned>(GL_TRIANGLE_STRIP));
        EXPECT_EQ(d.count, 4);
    }
    // The two readings of the edge cases in pixels.
    EXPECT_NEAR(Px(-1343432), -20.4990234375, 0.001);
    EXPECT_DOUBLE_EQ(Px(13074432), 199.5);
    SGL_DeleteTexture(t);
    SGL_DeleteTexture(m);
}

TEST_F(Textured, RotationTurnsAboutTheAnchorWithoutScale) {
    SGL_Texture* t = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    // 90 degrees: the corners of a 10 x 20 part land at (x, y), (x - 20, y), (x, y + 10),
    // (x - 20, y + 10), whatever the scale.
    for (int32_t scale : {100, 300}) {
        Draw d = One([&] { SGL_DrawTexturePartEx(t, 100, 50, 0, 0, 10, 20, 0, 0, 1, 0, scale, 90); });
        const int32_t expect[8] = {100 * F, 50 * F, 80 * F, 50 * F, 100 * F, 60 * F, 80 * F, 60 * F};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.vertex[i], expect[i]) << "scale " << scale << " value " << i;
    }
    // The object call scales the turned corners: ((c·px − s·py) ÷ 100) · scale.
    VPOBJECT o{};
    o.texture = t, o.x = 100, o.y = 50, o.w = 10, o.h = 20, o.scale = 150, o.rotate = 90, o.mode = 1;
    Draw d = One([&] { SGL_DrawVPObject(&o); });
    const int32_t expect[8] = {100 * F, 50 * F, 100 * F - 1966050, 50 * F, 100 * F, 50 * F + 982950,
                               100 * F - 1966050, 50 * F + 982950};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.vertex[i], expect[i]) << "object value " << i;
    SGL_DeleteTexture(t);
}

TEST_F(Textured, TextureCoordinatesHalfATexelInsideUnlessTheDeviceIsTheScreen) {
    struct {
        bool unscaled;
        int32_t s0, t0, s1, t1;
    } cases[] = {
        // 960 x 640 device: ((2·8 + 1)·65536) ÷ 128 ... half a texel inside each side.
        {false, 8704, 9216, 24064, 23552},
        // Device of the screen's size: the part's edges exactly.
        {true, 8192, 8192, 24576, 24576},
    };
    for (auto& c : cases) {
        if (c.unscaled) UseUnscaledDevice();
        SGL_Texture* t = SolidTexture(GL_RGBA, 64, 32, 0xFFFFFFFF);
        SGL_Texture* mask = SolidTexture(GL_RGBA, 16, 16, 0xFFFFFFFF);
        Draw d = One([&] { SGL_DrawTexturePartEx(t, 0, 0, 8, 4, 16, 8, 0, 0, 1, 0, 100, 0); });
        const int32_t expect[8] = {c.s0, c.t0, c.s0, c.t1, c.s1, c.t0, c.s1, c.t1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.coord0[i], expect[i]) << (c.unscaled ? "unscaled " : "") << i;
        EXPECT_EQ(One([&] { SGL_DrawTexturePartFlip(t, 0, 0, 8, 4, 16, 8, 0, 0, 1, 0, -100, 100, 0); }).coord0[0], c.s0);

        // The masked call always takes the exact edges, and the mask's part from its own size
        // on unit 1, which holds the mask only for the draw.
        d = One([&] { SGL_DrawTexturePartWithMask(t, 0, 0, 8, 4, 16, 8, mask, 2, 3, 0, 0, 1, 0, 100, 0); });
        const int32_t exact[8] = {8192, 8192, 8192, 24576, 24576, 8192, 24576, 24576};
        const int32_t masked[8] = {8192, 12288, 8192, 45056, 73728, 12288, 73728, 45056};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.coord0[i], exact[i]) << i;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.coord1[i], masked[i]) << i;
        EXPECT_EQ(d.texture0, t->GetName());
        EXPECT_EQ(d.texture1, mask->GetName());
        EXPECT_EQ(d.activeUnit, GL_TEXTURE1);
        EXPECT_TRUE(d.texturing1);
        SGL_DeleteTexture(t);
        SGL_DeleteTexture(mask);
    }
}

TEST_F(Textured, PartsAreCutToTheClipRectangle) {
    UseUnscaledDevice();  // exact texture coordinates: s = sx · 65536 ÷ 256
    SGL_Texture* t = SolidTexture(GL_RGBA, 256, 256, 0xFFFFFFFF);
    SGL_CLIP[0] = 10, SGL_CLIP[1] = 10, SGL_CLIP[2] = 100, SGL_CLIP[3] = 100;
    struct Case {
        const char* what;
        int32_t x, y, sx, sy, w, h, ox, oy;
        bool drawn;
        double left, top, width, height;  // pixels
        int32_t s0, t0, s1, t1;           // in 1/256 of the texture
    } cases[] = {
        {"left overhang", 0, 20, 0, 0, 30, 10, 0, 0, true, 10, 20, 20, 10, 10, 0, 30, 10},
        {"left overhang through the offset", 5, 20, 0, 0, 30, 10, -5, 0, true, 10, 20, 20, 10, 10, 0, 30, 10},
        {"larger than the clip", 0, 0, 5, 5, 200, 200, 0, 0, true, 10, 10, 100, 100, 15, 15, 115, 115},
        {"bottom overhang", 20, 105, 0, 0, 10, 10, 0, 0, true, 20, 105, 10, 5, 0, 0, 10, 5},
        {"top overhang through the offset", 20, 20, 0, 0, 10, 30, 0, -15, true, 20, 10, 10, 25, 0, 5, 10, 30},
        {"right of the clip", 111, 20, 0, 0, 10, 10, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"touching the right edge", 110, 20, 0, 0, 10, 10, 0, 0, true, 110, 20, 0, 10, 0, 0, 0, 10},
        {"below the clip", 20, 111, 0, 0, 10, 10, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"left of the clip", -20, 20, 0, 0, 10, 10, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glrec::Recording rec;
        SGL_DrawTexturePartEx(t, c.x, c.y, c.sx, c.sy, c.w, c.h, c.ox, c.oy, 1, 0, 100, 0);
        std::vector<Draw> d = rec.Take();
        ASSERT_EQ(d.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_NEAR(Px(d[0].vertex[0]), c.left, 0.01);
        EXPECT_NEAR(Px(d[0].vertex[1]), c.top, 0.01);
        EXPECT_NEAR(Px(d[0].vertex[4] - d[0].vertex[0]), c.width, 0.01);
        EXPECT_NEAR(Px(d[0].vertex[3] - d[0].vertex[1]), c.height, 0.01);
        EXPECT_EQ(d[0].coord0[0], c.s0 * 256);
        EXPECT_EQ(d[0].coord0[1], c.t0 * 256);
        EXPECT_EQ(d[0].coord0[4], c.s1 * 256);
        EXPECT_EQ(d[0].coord0[3], c.t1 * 256);
    }
    // The masked part moves its mask's corner with the cut.
    SGL_Texture* mask = SolidTexture(GL_RGBA, 256, 256, 0xFFFFFFFF);
    Draw d = One([&] { SGL_DrawTexturePartWithMask(t, 0, 20, 0, 0, 30, 10, mask, 40, 0, 0, 0, 1, 0, 100, 0); });
    EXPECT_EQ(d.coord1[0], 50 * 256);
    EXPECT_EQ(d.coord1[4], 70 * 256);
    SGL_DeleteTexture(mask);

    // Filled rectangles: touching the clip is outside; overhanging sides are cut.
    struct {
        int32_t x, y, w, h;
        bool drawn;
        int32_t l, t, r, b;
    } fills[] = {{110, 20, 10, 10, false, 0, 0, 0, 0}, {0, 20, 10, 10, false, 0, 0, 0, 0},
                 {20, 110, 5, 5, false, 0, 0, 0, 0},   {5, 5, 200, 20, true, 10, 10, 110, 25},
                 {20, 100, 10, 30, true, 20, 100, 30, 110}, {109, 109, 5, 5, true, 109, 109, 110, 110}};
    for (auto& f : fills) {
        glrec::Recording rec;
        SGL_grpFillRect(f.x, f.y, f.w, f.h, 0xFFFFFFFF);
        std::vector<Draw> dd = rec.Take();
        ASSERT_EQ(dd.size(), f.drawn ? 1u : 0u) << f.x << "," << f.y;
        if (!f.drawn) continue;
        const int32_t expect[8] = {f.l * F, f.t * F, f.r * F, f.t * F, f.r * F, f.b * F, f.l * F, f.b * F};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dd[0].vertex[i], expect[i]) << f.x << "," << f.y << " value " << i;
    }
    // Clipping is off while x or y is negative.
    SGL_CLIP[1] = -1;
    EXPECT_TRUE(Draws([&] { SGL_DrawTexturePartEx(t, 300, 300, 0, 0, 10, 10, 0, 0, 1, 0, 100, 0); }));
    SGL_DeleteTexture(t);
}

TEST_F(Textured, BlendByFormatAndMode) {
    SGL_Texture* rgba = SolidTexture(GL_RGBA, 8, 8, 0xFFFFFFFF);
    SGL_Texture* alpha = SolidTexture(GL_ALPHA, 8, 8, 0xFF);
    SGL_Texture* rgb = SolidTexture(GL_RGB, 8, 8, 0xFFFF);
    g_DefaultContext.SetColor(0x8000, 0x4000, 0x2000);  // the tint of alpha-only textures
    const int N = 0, OFF = 1;  // nothing drawn; blending off
    struct Case {
        SGL_Texture* t;
        const char* format;
        int mode;
        int blend;  // N, OFF, or a source factor with dst
        GLenum src, dst;
    } cases[] = {
        {rgba, "RGBA", 1, 2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {rgba, "RGBA", 2, 2, GL_SRC_ALPHA, GL_ONE},
        {rgba, "RGBA", 3, 2, GL_ONE_MINUS_DST_COLOR, GL_ONE},
        {rgba, "RGBA", 4, 2, GL_DST_COLOR, GL_ZERO},
        {rgba, "RGBA", 0, N, 0, 0},
        {rgba, "RGBA", 5, N, 0, 0},
        {alpha, "alpha", 1, 2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {alpha, "alpha", 2, 2, GL_SRC_ALPHA, GL_ONE},
        {alpha, "alpha", 3, 2, GL_ONE_MINUS_DST_COLOR, GL_ONE},
        {alpha, "alpha", 4, N, 0, 0},
        {rgb, "RGB", 1, OFF, 0, 0},
        {rgb, "RGB", 2, 2, GL_ONE, GL_ONE},
        {rgb, "RGB", 3, 2, GL_ONE_MINUS_DST_COLOR, GL_ONE},
        {rgb, "RGB", 4, N, 0, 0},
        {rgb, "RGB", -1, N, 0, 0},
    };
    VPOBJECT o{};
    o.x = 10, o.y = 10, o.w = 8, o.h = 8, o.scale = 100, o.alpha = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " mode " + std::to_string(c.mode));
        o.texture = c.t;
        o.mode = c.mode;
        auto part = [&] { SGL_DrawTexturePartEx(c.t, 10, 10, 0, 0, 8, 8, 0, 0, c.mode, 50, 100, 0); };
        auto whole = [&] { SGL_DrawTexture(c.t, 10, 10, c.mode); };
        auto object = [&] { SGL_DrawVPObject(&o); };
        const bool objectDraws = c.blend != N && c.mode != 4;  // the object call never multiplies
        EXPECT_EQ(Draws(part), c.blend != N);
        EXPECT_EQ(Draws(whole), c.blend != N);
        EXPECT_EQ(Draws(object), objectDraws);
        if (c.blend == N) continue;
        Draw d = One(part);
        EXPECT_EQ(d.blend, c.blend != OFF);
        // Clear fragments are dropped before the blend only where the blend would leave the
        // screen as it was for them: the source-alpha blends.
        EXPECT_EQ(d.alphaTest, c.blend != OFF && c.src == GL_SRC_ALPHA);
        if (c.blend != OFF) {
            EXPECT_EQ(d.src, static_cast<int>(c.src));
            EXPECT_EQ(d.dst, static_cast<int>(c.dst));
        }
        const bool tinted = c.t == alpha;
        EXPECT_EQ(d.color[0], tinted ? 0x8000 : F);
        EXPECT_EQ(d.color[1], tinted ? 0x4000 : F);
        EXPECT_EQ(d.color[2], tinted ? 0x2000 : F);
        EXPECT_EQ(d.color[3], 0x8000);
        EXPECT_EQ(d.texture0, c.t->GetName());
        EXPECT_EQ(d.texture1, s_identityTexture);
        EXPECT_TRUE(d.texturing0);
        EXPECT_FALSE(d.texturing1);  // no second texture to sample on an unmasked draw
    }
    SGL_DeleteTexture(rgba);
    SGL_DeleteTexture(alpha);
    SGL_DeleteTexture(rgb);
}

TEST_F(Textured, VirtualPadObjects) {
    SGL_Texture* t = SolidTexture(GL_RGBA, 64, 64, 0xFFFFFFFF);
    VPOBJECT o{};
    o.texture = t, o.x = 200, o.y = 100, o.sx = 8, o.sy = 4, o.w = 16, o.h = 8, o.ox = -4, o.oy = -2;
    o.mode = 1, o.alpha = 0;
    SGL_CLIP[0] = 0, SGL_CLIP[1] = 0, SGL_CLIP[2] = 10, SGL_CLIP[3] = 10;  // objects are not clipped
    for (int32_t scale : {150, 100, -100}) {
        o.scale = scale;
        Draw d = One([&] { SGL_DrawVPObject(&o); });
        // Step 3 of the part draws with the object's own values, exact texture coordinates.
        const int32_t x0 = 200 * F + 32768 + ((-4 * F - 32768) / 100) * scale;
        EXPECT_EQ(d.vertex[0], x0) << scale;
        EXPECT_EQ(d.vertex[4], x0 + ((16 * F) / 100) * scale) << scale;
        EXPECT_EQ(d.coord0[0], 8 * F / 64);
        EXPECT_EQ(d.coord0[4], 24 * F / 64);
    }
    o.scale = 151;
    EXPECT_FALSE(Draws([&] { SGL_DrawVPObject(&o); }));
    o.scale = 100;
    o.texture = nullptr;
    EXPECT_FALSE(Draws([&] { SGL_DrawVPObject(&o); }));
    SGL_DeleteTexture(t);
}

TEST_F(Textured, ShapesAreUntexturedInThePackedColour) {
    Draw d = One([] { SGL_grpDrawLine(10, 20, 30, 40, 0x80FF4000u); });
    EXPECT_EQ(d.mode, static_cast<unsigned>(GL_LINES));
    EXPECT_EQ(d.count, 2);
    const int32_t line[4] = {10 * F, 20 * F, 30 * F, 40 * F};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.vertex[i], line[i]);
    const int32_t colour[4] = {0, 64 * F / 255, F, 128 * F / 255};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.color[i], colour[i]) << i;
    EXPECT_FALSE(d.texturing0);

    SGL_CLIP[0] = 0, SGL_CLIP[1] = 0, SGL_CLIP[2] = 5, SGL_CLIP[3] = 5;  // outlines are not clipped
    d = One([] { SGL_grpDrawRect(10, 20, 30, 40, 0xFFFFFFFFu); });
    EXPECT_EQ(d.mode, static_cast<unsigned>(GL_LINE_LOOP));
    EXPECT_EQ(d.count, 4);
    const int32_t loop[8] = {10 * F, 20 * F, 40 * F, 20 * F, 40 * F, 60 * F, 10 * F, 60 * F};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.vertex[i], loop[i]) << i;
    SGL_CLIP[0] = -1;
    d = One([] { SGL_grpFillRect(10, 20, 30, 40, 0xFF0000FFu); });
    EXPECT_EQ(d.mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
    EXPECT_EQ(d.count, 4);
    EXPECT_FALSE(d.texturing0);
    EXPECT_TRUE(d.alphaTest);
}

// Texels of alpha 0 change nothing under the source-alpha blends, so their fragments are dropped
// before the blend; under the blends that ignore the source's alpha, and for the opaque RGB draws
// whatever their transparency, they still show.
TEST_F(Textured, ClearTexelsShowOnlyUnderTheBlendsThatIgnoreAlpha) {
    SGL_Texture* clear = SolidTexture(GL_RGBA, 16, 16, 0x00FF00FFu);  // magenta of alpha 0
    SGL_Texture* rgb = SolidTexture(GL_RGB, 16, 16, 0x07E0);           // green
    ClearScreen(0.5f, 0.5f, 0.5f);
    struct {
        int mode, x, r, g, b;
        const char* what;
    } cases[] = {{1, 20, 128, 128, 128, "normal"},
                 {2, 60, 128, 128, 128, "additive"},
                 {3, 100, 255, 128, 255, "screen"},
                 {4, 140, 128, 0, 128, "multiply"}};
    for (auto& c : cases) SGL_DrawTexturePartEx(clear, c.x, 20, 0, 0, 16, 16, 0, 0, c.mode, 0, 100, 0);
    SGL_DrawTexturePartEx(rgb, 180, 20, 0, 0, 16, 16, 0, 0, 1, 100, 100, 0);
    SGL_grpFillRect(220, 20, 16, 16, 0x00FFFFFFu);
    ExpectStandingState("renders");
    for (auto& c : cases) ExpectRgb(Logical(c.x + 8, 28), c.r, c.g, c.b, c.what);
    ExpectRgb(Logical(188, 28), 0, 255, 0, "RGB at full transparency");
    ExpectRgb(Logical(228, 28), 128, 128, 128, "clear fill");
    SGL_DeleteTexture(clear);
    SGL_DeleteTexture(rgb);
}

TEST_F(Textured, RendersSampledInsideTheParts) {
    // Left half red, right half green, 32 x 16.
    std::vector<uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = x < 16 ? 255 : 0, p[1] = x < 16 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    SGL_Texture* halves = SGL_CreateTextureFromMem(32, 16, px.data());
    SGL_Texture* magenta = SolidTexture(GL_RGBA, 16, 16, 0xFFFF00FF);
    SGL_Texture* blue = SolidTexture(GL_RGBA, 16, 16, 0xFFFF0000);
    SGL_Texture* rgb = SolidTexture(GL_RGB, 16, 16, 0x07E0);  // green
    SGL_Texture* ink = SolidTexture(GL_ALPHA, 16, 16, 0xFF);
    SGL_Texture* halfMask = SolidTexture(GL_RGBA, 16, 16, 0x80FFFFFF);
    ClearScreen(0.5f, 0.5f, 0.5f);

    SGL_DrawTexturePartEx(halves, 20, 20, 0, 0, 32, 16, 0, 0, 1, 0, 100, 0);
    SGL_DrawTexturePartFlip(halves, 100, 20, 0, 0, 32, 16, 0, 0, 1, 0, -100, 100, 0);  // spans 69..101
    SGL_DrawTexturePartEx(halves, 20, 60, 0, 0, 32, 16, 0, 0, 1, 0, 200, 0);           // 64 x 32
    SGL_DrawTexturePartEx(magenta, 150, 20, 0, 0, 16, 16, 0, 0, 1, 50, 100, 0);        // half over grey
    SGL_DrawTexturePartEx(blue, 180, 20, 0, 0, 16, 16, 0, 0, 2, 0, 100, 0);            // additive
    SGL_DrawTexturePartEx(magenta, 210, 20, 0, 0, 16, 16, 0, 0, 4, 0, 100, 0);         // multiply
    SGL_DrawTexturePartEx(rgb, 240, 20, 0, 0, 16, 16, 0, 0, 1, 50, 100, 0);            // opaque all the same
    SGL_DrawTexturePartEx(ink, 270, 20, 0, 0, 16, 16, 0, 0, 4, 0, 100, 0);             // nothing
    SGL_DrawTexturePartEx(ink, 300, 20, 0, 0, 16, 16, 0, 0, 1, 0, 100, 0);             // white
    SGL_DrawTexturePartWithMask(blue, 330, 20, 0, 0, 16, 16, halfMask, 0, 0, 0, 0, 1, 0, 100, 0);
    SGL_DrawTexturePartEx(magenta, 400, 100, 0, 0, 10, 20, 0, 0, 1, 0, 100, 90);       // x 380..400, y 100..110
    SGL_grpFillRect(20, 150, 40, 20, 0xFF00FFFFu);                                     // yellow
    SGL_grpFillRect(80, 150, 40, 20, 0x800000FFu);                                     // red at half
    ExpectStandingState("renders");

    struct {
        int x, y, r, g, b;
        const char* what;
    } samples[] = {
        {28, 28, 255, 0, 0, "left half"},          {44, 28, 0, 255, 0, "right half"},
        {76, 28, 0, 255, 0, "mirrored left"},      {94, 28, 255, 0, 0, "mirrored right"},
        {36, 76, 255, 0, 0, "doubled left"},       {76, 84, 0, 255, 0, "doubled right"},
        {158, 28, 192, 64, 192, "half transparent"}, {188, 28, 128, 128, 255, "additive"},
        {218, 28, 128, 0, 128, "multiply"},        {248, 28, 0, 255, 0, "RGB stays opaque"},
        {278, 28, 128, 128, 128, "alpha in mode 4"}, {308, 28, 255, 255, 255, "alpha-only white"},
        {338, 28, 64, 64, 192, "masked"},          {390, 105, 255, 0, 255, "turned"},
        {395, 115, 128, 128, 128, "not below the turned part"},
        {40, 160, 255, 255, 0, "filled"},          {100, 160, 192, 64, 64, "filled at half"},
    };
    for (auto& s : samples) ExpectRgb(Logical(s.x, s.y), s.r, s.g, s.b, s.what);
    for (SGL_Texture* t : {halves, magenta, blue, rgb, ink, halfMask}) SGL_DeleteTexture(t);
}

}  // namespace

}  // namespace sgl_to_wipic_textured_test
