// The blur of the interface kit's image addition: a blurred copy of a picture with the kit's tint
// and saturation, its radius taken in points.
#include "account/UIImageBlurEffect.h"

#include <gtest/gtest.h>

namespace {

host::ViewImage HalfAndHalf(float scale) {
    host::ViewImage p;
    p.path = "pic.png";
    p.scale = scale;
    p.bitmap = host::Image(40, 8, 0xFF000000u);
    for (int y = 0; y < 8; ++y)
        for (int x = 20; x < 40; ++x) p.bitmap.at(x, y) = 0xFFFFFFFFu;
    return p;
}

int Red(uint32_t p) { return static_cast<int>(p & 0xFF); }

TEST(BlurEffect, TintsAndBlursByPoints) {
    const host::ViewImage picture = HalfAndHalf(1);
    auto sharp = UIImageBlurEffect::applyBlurEffectWithValue(&picture, 0);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->bitmap.width, 40);
    EXPECT_EQ(sharp->scale, 1.0f);
    // White 0.2 at alpha 0.3 over black and white: 0.06 and 0.76 of full.
    EXPECT_EQ(Red(sharp->bitmap.at(19, 4)), 15);
    EXPECT_EQ(Red(sharp->bitmap.at(20, 4)), 194);
    EXPECT_EQ(sharp->bitmap.at(20, 4) >> 24, 255u);

    auto soft = UIImageBlurEffect::applyBlurEffectWithValue(&picture, 3);
    EXPECT_EQ(Red(soft->bitmap.at(0, 4)), 15) << "far from the edge";
    EXPECT_EQ(Red(soft->bitmap.at(39, 4)), 194);
    EXPECT_GT(Red(soft->bitmap.at(19, 4)), 40) << "the edge spreads";
    EXPECT_LT(Red(soft->bitmap.at(20, 4)), 170);
    EXPECT_LT(Red(soft->bitmap.at(18, 4)), Red(soft->bitmap.at(19, 4)));

    // The same radius on a scale-2 picture spreads over twice the pixels.
    const host::ViewImage twice = HalfAndHalf(2);
    auto wide = UIImageBlurEffect::applyBlurEffectWithValue(&twice, 3);
    EXPECT_EQ(wide->scale, 2.0f);
    EXPECT_GT(Red(wide->bitmap.at(14, 4)), Red(soft->bitmap.at(14, 4)));

    EXPECT_EQ(UIImageBlurEffect::applyBlurEffectWithValue(nullptr, 3), nullptr);
}

// The saturation rises by 1.8: a muted red grows redder.
TEST(BlurEffect, RaisesTheSaturation) {
    host::ViewImage p;
    p.bitmap = host::Image(4, 4, 0xFF6060A0u);  // red 0xA0, green and blue 0x60
    auto out = UIImageBlurEffect::applyBlurEffectWithValue(&p, 0);
    const uint32_t c = out->bitmap.at(1, 1);
    const int r = Red(c), g = static_cast<int>((c >> 8) & 0xFF);
    EXPECT_GT(r - g, static_cast<int>((0xA0 - 0x60) * 0.7));  // the tint alone would keep 0.7 of the gap
}

}  // namespace
