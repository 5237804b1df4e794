// Core classes of the 2D library on real OpenGL ES 1.1: pixel formats, sizes, image buffers,
// textures, images and reference counting.
#include <gtest/gtest.h>

#include "support/sgl_fixture.h"

namespace {

using sgltest::DeviceTest;

TEST(SglFormats, PackAndUnpackWithoutReplicatingLowBits) {
    SGL sgl;
    SGL_PixelFormat* rgb = SGL::GetPixelFormat_R5G6B5();
    SGL_PixelFormat* alpha = SGL::GetPixelFormat_Alpha();
    EXPECT_EQ(rgb->bitsPerPixel, 16);
    EXPECT_EQ(alpha->bytesPerPixel, 1);
    EXPECT_EQ(rgb->GetPixelFromRGBA(255, 255, 255, 255), 0xFFFFu);
    // 5-6-5 packing drops low bits. For example, 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 = 10
    // give (2 << 11) | (13 << 5) | 10 = 0x11AA.
    EXPECT_EQ(rgb->GetPixelFromRGBA(0x12, 0x34, 0x56, 0), ((0x12u >> 3) << 11) | ((0x34u >> 2) << 5) | (0x56u >> 3));
    uint8_t r, g, b, a;
    rgb->GetRGBAFromPixel(0xFFFF, &r, &g, &b, &a);
    // Unpacking shifts the bits back without filling the low bits, so white returns as 248, 252,
    // 248, and alpha is 0 because the format holds none.
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({248, 252, 248, 0}));
    EXPECT_EQ(alpha->GetPixelFromRGBA(10, 20, 30, 200), 200u);
    // The alpha format keeps only the low byte of the pixel value, so 0x1C8 gives 0xC8 with no
    // colour.
    alpha->GetRGBAFromPixel(0x1C8, &r, &g, &b, &a);
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({0, 0, 0, 0xC8}));
}

TEST(SglFormats, GLSizeIsTheNextPowerOfTwo) {
    // Zero maps to 1, exact powers of two are unchanged, and anything above a power moves to the
    // next one, as 513 does to 1024.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8},
                                                   {320, 512}, {480, 512}, {512, 512}, {513, 1024}};
    for (auto [n, want] : cases) EXPECT_EQ(SGL_Util::GetGLSize(n), want) << n;
}

TEST(SglContext, Defaults) {
    SGL_Context c;
    EXPECT_EQ(c.m_nBlendMode, 1);
    EXPECT_EQ(c.m_nRed, 0x10000);
    EXPECT_EQ(c.m_nAlpha, 0x10000);
    // The identity matrix in 16.16 has 0x10000 at indices 0, 5, 10 and 15, which are exactly the
    // indices where i % 5 == 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.m_Matrix[i], i % 5 == 0 ? 0x10000 : 0) << i;
    c.SetColor(1, 2, 3);
    c.SetAlpha(4);
    EXPECT_EQ(std::vector<int>({c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nAlpha}), std::vector<int>({1, 2, 3, 4}));
}

TEST_F(DeviceTest, ImageBuffersRoundLinesUpToFourBytes) {
    struct Case {
        SGL_PixelFormat* format;
        int w, h, bpl;
    } cases[] = {{SGL::GetPixelFormat_Alpha(), 3, 2, 4}, {SGL::GetPixelFormat_R5G6B5(), 5, 3, 12},
                 {SGL::GetPixelFormat_R5G6B5(), 480, 320, 960}, {SGL::GetPixelFormat_Alpha(), 8, 1, 8}};
    for (const Case& c : cases) {
        SGL_ImageBuffer* b = device->CreateImageBuffer(c.format, c.w, c.h);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetBPL(), c.bpl);
        EXPECT_EQ(b->GetWidth(), c.w);
        EXPECT_EQ(b->GetHeight(), c.h);
        EXPECT_EQ(b->m_nRefCount, 1);
        // The whole buffer, padding included, must start zeroed.
        for (int i = 0; i < c.bpl * c.h; ++i) ASSERT_EQ(b->GetBuffer()[i], 0);
        EXPECT_EQ(b->Clear(), 0);
        // An image buffer neither clears nor draws itself; both calls return 0.
        EXPECT_EQ(b->Draw(nullptr, 0, 0, nullptr), 0);
        b->Release();
    }
    // A zero width or height, or a null format, gives no buffer or image.
    EXPECT_EQ(device->CreateImageBuffer(SGL::GetPixelFormat_R5G6B5(), 0, 5), nullptr);
    EXPECT_EQ(device->CreateImageBuffer(SGL::GetPixelFormat_R5G6B5(), 5, 0), nullptr);
    EXPECT_EQ(device->CreateImageBuffer(nullptr, 5, 5), nullptr);
    EXPECT_EQ(device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 0, 1), nullptr);
    EXPECT_EQ(device->CreateImage(nullptr, 4, 4), nullptr);
}

TEST_F(DeviceTest, FrameBufferImageGetsAPaddedTextureWithFixedPointEdges) {
    SGL_Image* image = device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 480, 320);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageBuffer()->GetBPL(), 960);
    EXPECT_EQ(image->GetTexture(), nullptr);
    // Before EnableTextureMapping there is no texture to update, so the call returns 0. Enabling
    // creates the texture once, and the second call returns 0 and leaves the texture in place.
    EXPECT_EQ(image->UpdateTextureMapping(), 0);
    EXPECT_EQ(image->EnableTextureMapping(), 1);
    EXPECT_EQ(image->EnableTextureMapping(), 0);  // it keeps the first texture
    SGL_Texture* t = image->GetTexture();
    ASSERT_NE(t, nullptr);
    // A created texture reports state 0, while a fresh or destroyed one reports 4.
    EXPECT_EQ(t->GetState(), 0);
    EXPECT_NE(t->GetName(), 0u);
    EXPECT_EQ(t->GetGLWidth(), 512u);
    EXPECT_EQ(t->GetGLHeight(), 512u);
    EXPECT_EQ(t->GetRight(), 0xF000);
    // The right and bottom edges are the used fraction of the padded size in 16.16: 480 / 512 =
    // 0.9375 = 0xF000 and 320 / 512 = 0.625 = 0xA000.
    EXPECT_EQ(t->GetBottom(), 0xA000);
    EXPECT_EQ(t->GetFormat(), static_cast<uint32_t>(GL_RGB));
    EXPECT_EQ(t->GetType(), static_cast<uint32_t>(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(image->UpdateTextureMapping(), 1);
    image->Release();
}

TEST_F(DeviceTest, TextureCreationPadsToPowersOfTwo) {
    struct Case {
        uint32_t w, h, gw, gh;
        int32_t right, bottom;
    } cases[] = {{1, 1, 1, 1, 0x10000, 0x10000}, {3, 5, 4, 8, 0xC000, 0xA000}, {64, 100, 64, 128, 0x10000, 0xC800},
                 {0, 0, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        SGL_Texture t(device);
        EXPECT_EQ(t.GetState(), 4);
        ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, c.w, c.h, 0, nullptr), 1);
        EXPECT_EQ(t.GetGLWidth(), c.gw);
        EXPECT_EQ(t.GetGLHeight(), c.gh);
        EXPECT_EQ(t.GetRight(), c.right);
        EXPECT_EQ(t.GetBottom(), c.bottom);
        EXPECT_EQ(t.GetWidth(), static_cast<int32_t>(c.w));
        // No GL error may result, even in the 0 x 0 case.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(DeviceTest, TexturesAndImagesAreReleasedAtZero) {
    SGL_Texture* t = new SGL_Texture(device);
    ASSERT_EQ(t->Create(GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, 0, nullptr), 1);
    GLuint name = t->GetName();
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(t->m_nRefCount, 1);
    t->m_nRefCount = 2;  // as if a second owner held it
    // Release lowers the count, and the GL texture survives while the count stays above zero.
    t->Release();
    EXPECT_EQ(t->m_nRefCount, 1);
    EXPECT_TRUE(glIsTexture(name));
    // The object is gone after this call, so t must not be used again.
    t->Release();  // deletes the GL texture and the object
    EXPECT_FALSE(glIsTexture(name));

    SGL_Image* image = device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 8, 8);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->EnableTextureMapping(), 1);
    name = image->GetTexture()->GetName();
    image->Release();  // takes its buffer and texture with it
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(DeviceTest, UpdateNeedsAGLTextureAndTheSameSize) {
    SGL_Texture t(device);
    uint8_t px[16] = {};
    // Update needs a live GL texture, so it returns 0 both before Create and after Destroy.
    EXPECT_EQ(t.Update(0, 0, 2, 2, px), 0);  // never created
    ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2, 0, px), 1);
    EXPECT_EQ(t.Update(0, 0, 2, 2, px), 1);
    EXPECT_EQ(t.Destroy(), 1);
    EXPECT_EQ(t.GetState(), 4);
    EXPECT_EQ(t.GetName(), 0u);
    EXPECT_EQ(t.Update(0, 0, 2, 2, px), 0);

    SGL_ImageBuffer* eight = device->CreateImageBuffer(SGL::GetPixelFormat_Alpha(), 4, 4);
    // An 8-bit alpha buffer gives no texture, while the 5-6-5 buffers below do.
    EXPECT_EQ(SGL_Texture::FromImageBuffer(eight), nullptr);
    SGL_ImageBuffer* small = device->CreateImageBuffer(SGL::GetPixelFormat_R5G6B5(), 4, 4);
    SGL_ImageBuffer* big = device->CreateImageBuffer(SGL::GetPixelFormat_R5G6B5(), 8, 4);
    SGL_Texture* fromSmall = SGL_Texture::FromImageBuffer(small);
    ASSERT_NE(fromSmall, nullptr);
    // Updating from a buffer of a different size, here 8 x 4 against 4 x 4, is refused with 0.
    EXPECT_EQ(fromSmall->UpdateFromImageBuffer(big), 0);
    EXPECT_EQ(fromSmall->UpdateFromImageBuffer(small), 1);
    // The texture and each buffer are released separately, each dropping the one reference it was
    // created with.
    fromSmall->Release();
    eight->Release();
    small->Release();
    big->Release();
}

// Draws a texture 20 times enlarged at (20, 20) so that each texel is a 20 x 20 block.
void DrawEnlarged(SGL_GLBuffer* screen, SGL_Drawable* d) {
    SGL_Context c;
    c.m_Matrix[0] = c.m_Matrix[5] = 20 << 16;
    ASSERT_EQ(screen->Draw(d, 1, 1, &c), 1);
}

TEST_F(DeviceTest, PictureSitsInTheTopLeftCornerAndSubImagesLand) {
    // 3 x 2 RGBA picture: red, green, blue over white, black, grey.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                          255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
    SGL_Texture t(device);
    ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 3, 2, 0, px), 1);
    ClearTo(0, 0, 0);
    DrawEnlarged(screen, &t);
    auto near = [](std::array<int, 4> p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    EXPECT_TRUE(near(Pixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(near(Pixel(50, 30), 0, 255, 0));
    EXPECT_TRUE(near(Pixel(70, 30), 0, 0, 255));
    EXPECT_TRUE(near(Pixel(30, 50), 255, 255, 255));
    EXPECT_TRUE(near(Pixel(50, 50), 0, 0, 0));
    EXPECT_TRUE(near(Pixel(70, 50), 128, 128, 128));
    // Column 3 and row 2 lie outside the 3 x 2 picture, so the padded part of the GL texture is
    // not drawn and stays black.
    EXPECT_TRUE(near(Pixel(90, 30), 0, 0, 0));  // beyond the picture nothing is drawn
    EXPECT_TRUE(near(Pixel(30, 70), 0, 0, 0));

    // Replace the middle column with yellow.
    const uint8_t yellow[] = {255, 255, 0, 255, 255, 255, 0, 255};
    // The arguments are x 1, y 0, width 1 and height 2: the middle column, given as two RGBA
    // pixels (8 bytes).
    ASSERT_EQ(t.Update(1, 0, 1, 2, yellow), 1);
    ClearTo(0, 0, 0);
    DrawEnlarged(screen, &t);
    EXPECT_TRUE(near(Pixel(50, 30), 255, 255, 0));
    EXPECT_TRUE(near(Pixel(50, 50), 255, 255, 0));
    EXPECT_TRUE(near(Pixel(30, 30), 255, 0, 0));
}

TEST_F(DeviceTest, ImageBufferPixelsReachTheScreenExactly) {
    SGL_Image* image = device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 4, 4);
    ASSERT_NE(image, nullptr);
    SGL_ImageBuffer* b = image->GetImageBuffer();
    const uint16_t colour = static_cast<uint16_t>(SGL::GetPixelFormat_R5G6B5()->GetPixelFromRGBA(200, 100, 40, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint16_t v = colour;
            // Rows step by GetBPL, which is 8 for four 2-byte pixels, and each pixel is written as
            // 2 native bytes.
            std::memcpy(b->GetBuffer() + y * b->GetBPL() + x * 2, &v, 2);
        }
    ClearTo(0, 0, 0);
    DrawEnlarged(screen, image);  // enables and uploads the texture
    // The 5-6-5 value is compared exactly, with no tolerance, so the pixels reach the screen
    // unchanged.
    EXPECT_EQ(Pixel565(40, 40), colour);
    EXPECT_EQ(Pixel565(60, 60), colour);

    // The software renderer changes a 2 x 2 block of its pixels; the next draw shows them.
    const uint16_t other = 0x07E0;
    // 0x07E0 sets only the six green bits. The block is texels (2, 2) to (3, 3), so the block
    // sampled at (80, 80) changes while the one at (40, 40) does not.
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) std::memcpy(b->GetBuffer() + y * b->GetBPL() + x * 2, &other, 2);
    // Nothing is called to update the texture; this draw alone must carry the changed pixels to
    // the screen.
    DrawEnlarged(screen, image);
    EXPECT_EQ(Pixel565(80, 80), other);
    EXPECT_EQ(Pixel565(40, 40), colour);
    image->Release();
}

}  // namespace
