// The image effects' blur: a box-made Gaussian, the saturation matrix and the tint laid over.
#include "host/host_image.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the lowest byte and green in the next; alpha is the top byte, read below with a
// shift of 24.
int Red(uint32_t p) { return static_cast<int>(p & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

TEST(ImageEffects, NoBlurNoTintNoSaturationChangeKeepsThePicture) {
    // With radius 0, a tint of zero alpha and saturation 1.0, the output must match bit for bit,
    // including the half-transparent pixel at (2, 1) and the left orientation.
    host::Image image(5, 3, 0xFF204080u);
    image.at(2, 1) = 0x80FF0000u;
    image.orientation = host::kImageLeft;
    const float none[4] = {0, 0, 0, 0};
    const host::Image out = host::image_effects_blur(image, 0, none, 1.0);
    EXPECT_EQ(out.orientation, host::kImageLeft);
    ASSERT_EQ(out.pixels.size(), image.pixels.size());
    for (size_t i = 0; i < out.pixels.size(); ++i) EXPECT_EQ(out.pixels[i], image.pixels[i]) << i;
    // An empty image stays empty even with a nonzero radius.
    EXPECT_TRUE(host::image_effects_blur(host::Image(), 4, none, 1.0).empty());
}

TEST(ImageEffects, TheBlurSpreadsAnEdgeEvenlyAndKeepsFlatAreas) {
    host::Image image(64, 4, 0xFF000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 32; x < 64; ++x) image.at(x, y) = 0xFFFFFFFFu;
    const float none[4] = {0, 0, 0, 0};
    // Radius 4 across an edge between columns 31 and 32: column 0, 32 away, stays pure black and
    // alpha stays 255.
    const host::Image out = host::image_effects_blur(image, 4, none, 1.0);
    EXPECT_EQ(Red(out.at(0, 2)), 0);
    EXPECT_EQ(Red(out.at(63, 2)), 255);
    EXPECT_EQ(out.at(0, 2) >> 24, 255u);
    // Symmetric about the edge, rising across it.
    for (int d = 0; d < 12; ++d) EXPECT_NEAR(Red(out.at(31 - d, 1)) + Red(out.at(32 + d, 1)), 255, 1) << d;
    // The curve never falls from column 20 to 44, and columns 28 and 35, four from the edge on
    // each side, are already touched by the blur.
    for (int x = 20; x < 44; ++x) EXPECT_LE(Red(out.at(x, 1)), Red(out.at(x + 1, 1))) << x;
    EXPECT_GT(Red(out.at(28, 1)), 0);
    EXPECT_LT(Red(out.at(35, 1)), 255);
    // A radius far beyond the picture is held, and a flat picture stays flat.
    const host::Image flat = host::image_effects_blur(host::Image(3, 3, 0xFF336699u), 1e9, none, 1.0);
    for (uint32_t p : flat.pixels) EXPECT_EQ(p, 0xFF336699u);
}

TEST(ImageEffects, SaturationAndTint) {
    const float none[4] = {0, 0, 0, 0};
    // Pure red at saturation 0 turns grey: 255 times red's weight gives 54, so red and green both
    // read 54.
    const host::Image grey = host::image_effects_blur(host::Image(1, 1, 0xFF0000FFu), 0, none, 0.0);
    EXPECT_EQ(Red(grey.at(0, 0)), Green(grey.at(0, 0))) << "no saturation: grey";
    EXPECT_EQ(Red(grey.at(0, 0)), 54) << "red's luminance weight";
    const float half_white[4] = {1, 1, 1, 0.5f};
    const host::Image tinted = host::image_effects_blur(host::Image(1, 1, 0xFF000000u), 0, half_white, 1.0);
    // Half white over opaque black gives 255 x 0.5 = 127.5 per channel, rounded to 0x80, and the
    // alpha stays 0xFF.
    EXPECT_EQ(tinted.at(0, 0), 0xFF808080u);
    // Over a fully clear pixel the result is the tint itself: white with alpha 0x80.
    const host::Image over_clear = host::image_effects_blur(host::Image(1, 1, 0u), 0, half_white, 1.0);
    EXPECT_EQ(over_clear.at(0, 0), 0x80FFFFFFu) << "the tint alone where the picture is clear";
}

}  // namespace
