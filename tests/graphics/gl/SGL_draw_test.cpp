// The screen surface: clearing and drawing textures with each blend mode, read back from the
// RGB565 framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/sgl_fixture.h"

namespace {

using sgltest::DeviceTest;

// Adds helpers that build single-colour textures in each upload format and convert channel bytes
// to 0..1.
class DrawTest : public DeviceTest {
protected:
    // A 16 x 16 texture of one colour.
    SGL_Texture* Solid(uint32_t format, std::array<uint8_t, 4> rgba) {
        // 256 texels of 4, 3 or 1 bytes for RGBA, RGB or ALPHA; any other format leaves px empty.
        std::vector<uint8_t> px;
        for (int i = 0; i < 16 * 16; ++i) {
            if (format == GL_RGBA) px.insert(px.end(), rgba.begin(), rgba.end());
            if (format == GL_RGB) px.insert(px.end(), rgba.begin(), rgba.begin() + 3);
            if (format == GL_ALPHA) px.push_back(rgba[3]);
        }
        // The caller owns the texture and must Release it.
        auto* t = new SGL_Texture(device);
        // Alignment is set to 1 for this upload only and put back to GL's default of 4 so later
        // uploads are unaffected.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        EXPECT_EQ(t->Create(format, GL_UNSIGNED_BYTE, 16, 16, 0, px.data()), 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        return t;
    }
    static double Unit(int v) { return v / 255.0; }
};

TEST_F(DrawTest, ClearGivesTheDarkGrey) {
    // Fills with white first, so the grey read afterwards can only come from Clear.
    ClearTo(1, 1, 1);
    EXPECT_EQ(screen->Clear(), 1);
    // 10000/65536 of full scale in 5, 6 and 5 bits.
    const uint16_t want = static_cast<uint16_t>((5 << 11) | (10 << 5) | 5);
    // 0.1526 * 31 is about 4.7, so 5, and 0.1526 * 63 is about 9.6, so 10, giving 0x2945 at both
    // corners.
    EXPECT_EQ(Pixel565(10, 10), want);
    EXPECT_EQ(Pixel565(950, 630), want);
}

struct BlendCase {
    uint32_t format;
    int mode;
};

// Source alpha 128 / 255 times the context alpha 0.75 gives a of about 0.376; for mode 1 with
// RGBA, red is 0.784 * 0.376 + 0.4 * 0.624, about 0.545 or 139, within the 10 allowed for 565
// rounding.
TEST_F(DrawTest, EachBlendModeCombinesAsItsTableSays) {
    const std::array<uint8_t, 4> src = {200, 60, 120, 128};
    const double dst[3] = {0.4, 0.7, 0.2};
    const BlendCase cases[] = {{GL_RGBA, 1}, {GL_RGBA, 2}, {GL_RGBA, 3}, {GL_RGBA, 4}, {GL_RGBA, 5},
                               {GL_ALPHA, 1}, {GL_ALPHA, 2}, {GL_ALPHA, 3}, {GL_ALPHA, 4}, {GL_ALPHA, 5},
                               {GL_RGB, 1},  {GL_RGB, 2},  {GL_RGB, 3},  {GL_RGB, 4}};
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format << std::dec << " mode " << c.mode);
        SGL_Texture* t = Solid(c.format, src);
        SGL_Context ctx;
        ctx.m_nBlendMode = c.mode;
        ctx.SetAlpha(0xC000);                      // 0.75
        ctx.SetColor(0x4000, 0x8000, 0x10000);     // 0.25, 0.5, 1.0
        ClearTo(static_cast<float>(dst[0]), static_cast<float>(dst[1]), static_cast<float>(dst[2]));
        // Taken from the framebuffer after the clear, so d is the value quantised to 565 and not
        // the float asked for; (108, 108) is the middle of the 16 x 16 square drawn at (100, 100).
        auto before = Pixel(108, 108);
        ASSERT_EQ(screen->Draw(t, 100, 100, &ctx), 1);
        auto after = Pixel(108, 108);
        for (int ch = 0; ch < 3; ++ch) {
            const double d = Unit(before[ch]);
            double s, a;
            if (c.format == GL_ALPHA) {
                // An ALPHA texture takes its colour from the context colour, not from the texture
                // bytes.
                s = (ch == 0 ? 0.25 : ch == 1 ? 0.5 : 1.0);
                a = Unit(src[3]) * 0.75;
            } else {
                s = Unit(src[ch]);
                a = (c.format == GL_RGBA ? Unit(src[3]) : 1.0) * 0.75;
            }
            double want;
            if (c.mode == 5) {
                want = ch == 0 ? 0.25 : ch == 1 ? 0.5 : 1.0;
            } else if (c.format == GL_RGB) {
                // RGB ignores alpha: mode 1 replaces, 2 adds, 3 screens and 4 multiplies.
                want = c.mode == 1 ? s : c.mode == 2 ? s + d : c.mode == 3 ? s * (1 - d) + d : s * d;
            } else {
                want = c.mode == 1 ? s * a + d * (1 - a) : c.mode == 2 ? s * a + d : c.mode == 3 ? s * (1 - d) + d
                                                                                            : s + d * (1 - a);
            }
            want = std::clamp(want, 0.0, 1.0) * 255.0;
            EXPECT_NEAR(after[ch], want, 10.0) << "channel " << ch;
        }
        // Outside the 16 x 16 picture nothing changed.
        EXPECT_EQ(Pixel(120, 108), before);
        EXPECT_EQ(Pixel(108, 98), before);
        t->Release();
    }
}

TEST_F(DrawTest, UnlistedCombinationsDrawNothing) {
    SGL_Texture* rgb = Solid(GL_RGB, {255, 255, 255, 255});
    SGL_Texture* rgba = Solid(GL_RGBA, {255, 255, 255, 255});
    SGL_Texture* unmade = new SGL_Texture(device);
    struct Case {
        SGL_Drawable* d;
        int mode;
        bool rect;
    } cases[] = {{rgb, 5, false}, {rgba, 5, true}, {rgb, 5, true}, {rgba, 0, false}, {rgba, 6, true},
                 {unmade, 1, false}, {nullptr, 1, false}, {unmade, 1, true}};
    for (const Case& c : cases) {
        SGL_Context ctx;
        ctx.m_nBlendMode = c.mode;
        ClearTo(0, 0, 0);
        int32_t r = c.rect ? screen->Draw(c.d, 100, 100, 0, 0, 8, 8, &ctx) : screen->Draw(c.d, 100, 100, &ctx);
        EXPECT_EQ(r, 0) << c.mode;
        EXPECT_EQ(Pixel(104, 104), (std::array<int, 4>{0, 0, 0, 255}));
    }
    SGL_Context ctx;
    // A null context fails even with a usable texture.
    EXPECT_EQ(screen->Draw(rgba, 0, 0, nullptr), 0);
    rgb->Release();
    rgba->Release();
    unmade->Release();
}

TEST_F(DrawTest, SourceRectangleDrawsThatPartAtThePoint) {
    // 8 x 8 RGBA: left half red, right half blue.
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool left = x < 4;
            px.insert(px.end(), {static_cast<uint8_t>(left ? 255 : 0), 0, static_cast<uint8_t>(left ? 0 : 255),
                                 255});
        }
    SGL_Texture t(device);
    ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 8, 8, 0, px.data()), 1);
    SGL_Context ctx;
    // 10.0 in 16.16 fixed point on both axes, so the draw point (10, 10) lands at (100, 100) and
    // one texel covers 10 x 10 pixels.
    ctx.m_Matrix[0] = ctx.m_Matrix[5] = 10 << 16;  // 10 times enlarged
    ClearTo(0, 0, 0);
    // The right half (4, 0, 4, 8) drawn at (10, 10), i.e. at (100, 100) on the screen.
    ASSERT_EQ(screen->Draw(&t, 10, 10, 4, 0, 4, 8, &ctx), 1);
    EXPECT_GT(Pixel(110, 110)[2], 240);  // blue, from the right half
    EXPECT_LT(Pixel(110, 110)[0], 10);
    // The 4 x 8 texel rectangle covers x 100..139 and y 100..179; (135, 175) lies inside it, while
    // 145 is past x 139 and 95 is left of x 100.
    EXPECT_GT(Pixel(135, 175)[2], 240);
    EXPECT_EQ(Pixel(145, 110), (std::array<int, 4>{0, 0, 0, 255}));  // only 4 texels wide
    EXPECT_EQ(Pixel(95, 110), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(DrawTest, ImagesDrawThroughTheirTexture) {
    SGL_Image* image = device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 6, 6);
    ASSERT_NE(image, nullptr);
    SGL_ImageBuffer* b = image->GetImageBuffer();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            uint16_t v = 0xF800;
            // Rows are GetBPL bytes apart, 2 bytes a pixel; 0xF800 is full red in 565.
            std::memcpy(b->GetBuffer() + y * b->GetBPL() + x * 2, &v, 2);
        }
    SGL_Context ctx;
    ClearTo(0, 0, 0);
    // The 4 x 4 part starting at (1, 1) lands at 200..203, so (202, 202) is red and (205, 202) is
    // outside it.
    ASSERT_EQ(screen->Draw(image, 200, 200, 1, 1, 4, 4, &ctx), 1);
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(Pixel565(202, 202), 0xF800);
    EXPECT_EQ(Pixel565(205, 202), 0x0000);
    image->Release();
}

}  // namespace
