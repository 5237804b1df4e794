// PNG decoding into texture pixels, textures from resources, and bundle resources.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/host_paths.h"
#include "platform/RZ_helper.h"
#include "support/sgl_fixture.h"
#include "support/temp_dir.h"

namespace {

using sgltest::DeviceTest;
using sgltest::EncodePng;
using sgltest::PngSpec;

PngSpec Rgba2x2() {
    PngSpec s;
    s.width = 2;
    s.height = 2;
    s.color_type = PNG_COLOR_TYPE_RGBA;
    s.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    return s;
}

// A 4 x 2 palette image of 8-bit indices 0..7 over an 8-entry palette.
PngSpec Palette(std::vector<uint8_t> transparency, int entries = 8) {
    PngSpec s;
    s.width = 4;
    s.height = 2;
    s.color_type = PNG_COLOR_TYPE_PALETTE;
    // Entry i is (i * 30, 100 + i, 255 - i), so a decoded pixel's channels show which index it
    // came from; for example, index 2 gives (60, 102, 253).
    for (int i = 0; i < entries; ++i)
        s.palette.push_back(png_color{static_cast<png_byte>(i * 30), static_cast<png_byte>(100 + i),
                                      static_cast<png_byte>(255 - i)});
    s.pixels = {0, 1, 2, 3, 4, 5, 6, 7};
    // The transparency list gives alpha only for the first entries. An empty list makes an image
    // with no transparency, which the format test expects to decode to 24 bits.
    s.transparency = std::move(transparency);
    return s;
}

TEST(SglPng, RgbaIsCopiedAsStored) {
    std::string png = EncodePng(Rgba2x2());
    SGL_DecodedImage img{};
    // DecodePNG1 returns 1 on success and fills width, height, bitsPerPixel and a pixel block that
    // the caller owns and frees with std::free, as each test here does.
    ASSERT_EQ(DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size())), 1);
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 2u);
    EXPECT_EQ(img.bitsPerPixel, 32);
    ASSERT_NE(img.pixels, nullptr);
    // The 16 bytes (2 x 2 pixels of 4 bytes) must equal the spec's bytes exactly, so alpha values
    // such as 128, 0 and 40 come through unchanged rather than being multiplied into the colours.
    EXPECT_EQ(std::vector<uint8_t>(img.pixels, img.pixels + 16), Rgba2x2().pixels);
    std::free(img.pixels);
}

TEST(SglPng, PaletteWithTransparencyGivesRgbaAndOpaqueBeyondTheTable) {
    std::string png = EncodePng(Palette({0, 100, 200}));
    SGL_DecodedImage img{};
    ASSERT_EQ(DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size())), 1);
    ASSERT_NE(img.pixels, nullptr);
    EXPECT_EQ(img.bitsPerPixel, 32);
    for (int i = 0; i < 8; ++i) {
        const uint8_t* p = img.pixels + i * 4;
        EXPECT_EQ(p[0], i * 30) << i;
        EXPECT_EQ(p[1], 100 + i) << i;
        EXPECT_EQ(p[2], 255 - i) << i;
        // Indices 0 to 2 take their alphas 0, 100 and 200 from the table, and indices 3 to 7,
        // which lie beyond the table, must come out fully opaque.
        EXPECT_EQ(p[3], i == 0 ? 0 : i == 1 ? 100 : i == 2 ? 200 : 255) << i;
    }
    std::free(img.pixels);
}

TEST(SglPng, PackedPaletteIndicesUnpackHighBitsFirst) {
    // 16 entries: read with 4-bit indices, the high nibble being the left pixel.
    PngSpec s = Palette({255}, 16);
    s.bit_depth = 4;
    s.width = 4;
    s.height = 1;
    // At 4 bits, the bytes 0x3A and 0x0F hold the indices 3, 10, 0 and 15 in order.
    s.pixels = {0x3A, 0x0F};
    std::string png = EncodePng(s);
    SGL_DecodedImage img{};
    ASSERT_EQ(DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size())), 1);
    ASSERT_NE(img.pixels, nullptr);
    const int want[4] = {3, 10, 0, 15};
    // The cast matches the palette's own byte truncation. For example, index 10 gives 300, stored
    // as 44, and index 15 gives 450, stored as 194.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixels[i * 4], static_cast<uint8_t>(want[i] * 30)) << i;
    EXPECT_EQ(img.pixels[2 * 4 + 3], 255);  // index 0 is the one transparency entry
    std::free(img.pixels);
}

TEST(SglPng, FormatsThatGiveNoTexturePixels) {
    PngSpec rgb;
    rgb.width = rgb.height = 2;
    rgb.color_type = PNG_COLOR_TYPE_RGB;
    rgb.pixels.assign(12, 7);
    PngSpec grey = rgb;
    grey.color_type = PNG_COLOR_TYPE_GRAY;
    grey.pixels.assign(4, 9);
    PngSpec grey_alpha = rgb;
    grey_alpha.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
    grey_alpha.pixels.assign(8, 9);
    PngSpec rgba16 = rgb;
    rgba16.color_type = PNG_COLOR_TYPE_RGBA;
    rgba16.bit_depth = 16;
    rgba16.pixels.assign(32, 1);
    struct Case {
        const char* what;
        PngSpec spec;
        // DecodePNG1 still returns 1 for each of these. RGB and transparency-less palette images
        // report 24 bits, grey reports 8, and grey-with-alpha and 16-bit RGBA report 0 with no
        // pixels.
        int bits;  // what the decoder reports
    } cases[] = {{"rgb", rgb, 24}, {"grey", grey, 8}, {"palette without transparency", Palette({}), 24},
                 {"grey with alpha", grey_alpha, 0}, {"16-bit rgba", rgba16, 0}};
    sgltest::TestDisplay()->make_current();
    for (const Case& c : cases) {
        std::string png = EncodePng(c.spec);
        SGL_DecodedImage img{};
        EXPECT_EQ(DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size())), 1)
            << c.what;
        EXPECT_EQ(img.bitsPerPixel, c.bits) << c.what;
        // Pixels are expected exactly when a nonzero bit count is reported.
        EXPECT_EQ(img.pixels != nullptr, c.bits != 0) << c.what;
        std::free(img.pixels);
        SGL_Resource* res = sgltest::ResourceOf(png);
        // FromResource gives no texture for any of these, even those that decoded to pixels; only
        // the 32-bit results in TexturesFromRgbaAndPalettePngs become textures.
        EXPECT_EQ(SGL_Texture::FromResource(nullptr, res), nullptr) << c.what;
        delete res;
    }
}

TEST(SglPng, BadDataFailsCleanly) {
    std::string png = EncodePng(Rgba2x2());
    std::string corrupt = png;
    corrupt[corrupt.size() / 2] ^= 0x5A;
    corrupt[corrupt.size() / 2 + 1] ^= 0x33;
    // The inputs are a truncated image, only the 8-byte PNG signature, bytes flipped in
    // mid-stream, plain text, and 64 zero bytes.
    const std::string cases[] = {png.substr(0, png.size() / 2), png.substr(0, 8), corrupt, "not a png at all",
                                 std::string(64, '\0')};
    for (const std::string& data : cases) {
        SGL_DecodedImage img{};
        // The return value is left unchecked for these inputs. What must hold is that the image
        // stays with no pixels and 0 bits, so nothing needs freeing.
        DecodePNG1(&img, reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
        EXPECT_EQ(img.pixels, nullptr);
        EXPECT_EQ(img.bitsPerPixel, 0);
        SGL_Resource* res = sgltest::ResourceOf(data);
        EXPECT_EQ(SGL_Texture::FromResource(nullptr, res), nullptr);
        delete res;
    }
    SGL_DecodedImage img{};
    // A null image, null data or a zero length is refused with 0 before any decoding.
    EXPECT_EQ(DecodePNG1(nullptr, reinterpret_cast<const uint8_t*>(png.data()), 10), 0);
    EXPECT_EQ(DecodePNG1(&img, nullptr, 10), 0);
    EXPECT_EQ(DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), 0), 0);
    EXPECT_EQ(SGL_Texture::FromResource(nullptr, nullptr), nullptr);
}

TEST_F(DeviceTest, TexturesFromRgbaAndPalettePngs) {
    struct Case {
        PngSpec spec;
        int x, y;        // a texel to look at
        std::array<int, 4> rgba;
    } cases[] = {{Rgba2x2(), 1, 0, {0, 255, 0, 128}}, {Palette({0, 100, 200}), 2, 0, {60, 102, 253, 200}}};
    for (const Case& c : cases) {
        SGL_Resource* res = sgltest::ResourceOf(EncodePng(c.spec));
        SGL_Texture* t = SGL_Texture::FromResource(device, res);
        delete res;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetFormat(), static_cast<uint32_t>(GL_RGBA));
        EXPECT_EQ(t->GetType(), static_cast<uint32_t>(GL_UNSIGNED_BYTE));
        EXPECT_EQ(t->GetWidth(), c.spec.width);
        // The GL width is the width rounded up to a power of two, which is 2 for the 2 x 2 image
        // and 4 for the 4 x 2 one.
        EXPECT_EQ(t->GetGLWidth(), SGL_Util::GetGLSize(static_cast<uint32_t>(c.spec.width)));
        // Drawn 20 times enlarged in blend mode 4, which adds the source colour unweighted, over
        // black: the texel's colour shows whatever its alpha.
        SGL_Context ctx;
        ctx.m_nBlendMode = 4;
        // Matrix entries are 16.16 fixed point, so 20 << 16 scales x and y by 20.
        ctx.m_Matrix[0] = ctx.m_Matrix[5] = 20 << 16;
        ClearTo(0, 0, 0);
        ASSERT_EQ(screen->Draw(t, 1, 1, &ctx), 1);
        // The position (1, 1) is scaled too, so the picture starts at (20, 20). Each texel is
        // sampled at the centre of its block; for example, (2, 0) is read at (70, 30).
        auto p = Pixel(20 + c.x * 20 + 10, 20 + c.y * 20 + 10);
        // Only the colour channels are compared, with a tolerance of 12 to allow for sampling and
        // rounding.
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(p[ch], c.rgba[ch], 12) << ch;
        // This drops the single reference that FromResource returned.
        t->Release();
    }
}

TEST(SglResource, FromBundle) {
    testsupport::TempDir dir;
    ASSERT_TRUE(host::paths_init(dir.path(), dir.file("bundle")));
    std::filesystem::create_directories(dir.file("bundle"));
    // Before any file is written, a missing name gives no resource.
    EXPECT_EQ(SGL_Resource::FromBundle("missing.png"), nullptr);
    dir.write("bundle/empty.png", "");
    dir.write("bundle/pic.png", EncodePng(Rgba2x2()));
    if (GetExistFullPathName("pic.png", 1).empty()) {
        // The paths are reset before skipping so that later tests do not look in the temporary
        // directory.
        host::paths_reset();
        GTEST_SKIP() << "the platform's path helpers do not find bundle files yet";
    }
    // An empty file gives no resource, just as a missing one does.
    EXPECT_EQ(SGL_Resource::FromBundle("empty.png"), nullptr);
    SGL_Resource* res = SGL_Resource::FromBundle("pic.png");
    ASSERT_NE(res, nullptr);
    // The resource holds the file's bytes unchanged.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(res->GetData()), res->GetSize()), EncodePng(Rgba2x2()));
    delete res;
    host::paths_reset();
}

}  // namespace
