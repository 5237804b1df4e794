// Draws a composed screen of sprites from a test-built pack: every depth, mirrored, turned,
// scaled, tiled, under filters and tones, a layered frame, the steps of a walk and
// palette-swapped copies; writes it as a PNG into the build folder for people to look at.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host_png.h"
#include "sprite_fixture.h"

namespace i_sprite_screen_test {

using namespace sprtest;
using grptest::rgb;

namespace {

std::string output_path() {
    const char* dir = std::getenv("VELMAR_BUILD_DIR");
    return std::string(dir != nullptr ? dir : VELMAR_TEST_BUILD_DIR) + "/graphics_sprite_screen.png";
}

// A gem of n colours, w x h: rings of palette indices around the centre, index 0 (the key) outside.
Bytes gem(int w, int h, int n) {
    std::vector<uint16_t> pal(n);
    pal[0] = 0x2484;
    for (int i = 1; i < n; ++i) {
        const int t = (i * 255) / std::max(1, n - 1);
        pal[i] = rgb(255 - t / 2, 80 + t / 2, 120 + t / 3);
    }
    std::vector<uint8_t> idx(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - (w - 1) / 2.0) / (w / 2.0), dy = (y - (h - 1) / 2.0) / (h / 2.0);
            const double r = std::abs(dx) + std::abs(dy);
            idx[static_cast<size_t>(y) * w + x] = r > 1.0 ? 0 : static_cast<uint8_t>(1 + (1.0 - r) * (n - 2) + 0.5);
        }
    return sprite_own(w, h, w / 2, h / 2, pal, idx, true);
}

// Body parts of a little walker, 16 colours: head, body, and a leg pose.
const std::vector<uint16_t> kWalker = {0x2484, rgb(250, 210, 170), rgb(60, 40, 20), rgb(40, 90, 200), rgb(20, 50, 140),
                                       rgb(90, 60, 40), rgb(255, 255, 255), rgb(0, 0, 0)};

Bytes head() {
    std::vector<uint8_t> idx(10 * 10, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int dx = x * 2 - 9, dy = y * 2 - 9;
            if (dx * dx + dy * dy <= 90) idx[y * 10 + x] = y < 3 ? 2 : 1;
        }
    idx[5 * 10 + 6] = 7;
    return sprite_own(10, 10, 5, 10, kWalker, idx, true);
}

Bytes body() {
    std::vector<uint8_t> idx(12 * 10, 3);
    for (int y = 0; y < 10; ++y) idx[y * 12] = idx[y * 12 + 11] = 4;
    return sprite_own(12, 10, 6, 0, kWalker, idx, true);
}

Bytes leg() {
    std::vector<uint8_t> idx(4 * 8, 4);
    for (int x = 0; x < 4; ++x) idx[7 * 4 + x] = 5;
    return sprite_own(4, 8, 2, 0, kWalker, idx, true);
}

// A floor tile with a mortar line on its right and bottom edges.
Bytes tile() {
    std::vector<uint8_t> idx(64, 0);
    for (int i = 0; i < 8; ++i) idx[i * 8 + 7] = idx[56 + i] = 1;
    return sprite_own(8, 8, 0, 0, {rgb(70, 60, 50), rgb(90, 80, 60)}, idx);
}

}  // namespace

class SpriteScreenPng : public SpriteScreen {};

TEST_F(SpriteScreenPng, WritesAComposedSpriteScreen) {
    Pack p;
    // Sprites 0..3 gems at 1, 2, 4 and 8 bits; 4 head; 5 body; 6 leg; 7 a floor tile.
    p.sprites = {{gem(12, 12, 2)}, {gem(14, 14, 4)}, {gem(16, 16, 16)}, {gem(20, 20, 200), true},
                 {head()},         {body()},         {leg()},
                 {tile()}};
    // Frames 8..11: the walker in four leg poses, a glow layer on the head in the last.
    auto walker = [](int left, int right, bool glow) {
        std::vector<Layer> ls;
        Layer l;
        l.sprite = 6;
        l.x = -3 + left;
        l.y = -8;
        ls.push_back(l);
        l.x = 3 + right;
        ls.push_back(l);
        l.sprite = 5;
        l.x = 0;
        l.y = -18;
        ls.push_back(l);
        l.sprite = 4;
        l.y = -18;
        ls.push_back(l);
        if (glow) {
            l.sprite = 2;
            l.y = -24;
            l.effects = 0x80 | 0x07;
            l.alpha = 60;
            ls.push_back(l);
        }
        return frame_entry(ls);
    };
    p.frames = {{walker(0, 0, false)}, {walker(-2, 2, false)}, {walker(0, 0, false)}, {walker(2, -2, true)}};
    // Animation 12: the walk, bobbing.
    p.animations = {{animation_entry({Step{0, 8, 0, 0}, Step{0, 9, 0, -1}, Step{0, 10, 0, 0}, Step{0, 11, 0, -1}})}};
    // Palettes 13, 14: swapped walker colours.
    std::vector<uint16_t> red = kWalker, green = kWalker;
    red[3] = rgb(200, 40, 40);
    red[4] = rgb(120, 20, 20);
    green[3] = rgb(40, 180, 60);
    green[4] = rgb(20, 100, 30);
    green[1] = rgb(200, 230, 160);
    p.palettes = {{palette_entry(red)}, {palette_entry(green), true}};
    install({build_pack(p)});

    fill_all(rgb(24, 28, 40));
    // Floor: a tiled pattern along the bottom.
    SPR_DrawPattern(SNASYS_GetSprite(0, 7), 0, 200, width(), 56);

    // Row 1: the four depths plain, mirrored and under every quarter turn.
    for (int d = 0; d < 4; ++d) {
        const SPRITE* s = SNASYS_GetSprite(0, d);
        ASSERT_NE(s, nullptr);
        const int y = 20 + d * 26;
        SPR_Draw(s, 16, y);
        SPR_DrawFlip(s, 44, y, 3);
        SPR_DrawRotate(s, 72, y, 90);
        SPR_DrawRotate(s, 100, y, 30);
        SPR_DrawFlipRotate(s, 128, y, 1, 210);
        SPR_DrawEx(s, 160, y, 0, 0, 150);
        SPR_DrawEx(s, 196, y, 1, 45, 70);
        // Under filters and tones.
        GRP_AddAlpha(50);
        SPR_Draw(s, 226, y);
        GRP_RemoveFilter();
        GRP_AddFilter(5);
        SPR_Draw(s, 252, y);
        GRP_RemoveFilter();
        GRP_AddColorTone(0, 0);
        SPR_Draw(s, 278, y);
        GRP_RemoveColorTone();
        GRP_SetGamma(-50);
        SPR_Draw(s, 304, y);
        GRP_RemoveColorTone();
        GRP_SetColorRate(255, 0, 0);
        SPR_Draw(s, 330, y);
        GRP_RemoveColorTone();
    }
    // Row 2: the walk, step by step, both ways, and palette-swapped copies.
    EXPECT_EQ(SNASYS_GetFrameSize(0, 12), 4);
    for (int step = 0; step < 4; ++step) {
        SNASYS_DrawAnimationEx(0, 12, step, 24 + step * 26, 196, 0);
        SNASYS_DrawAnimationEx(0, 12, step, 140 + step * 26, 196, 1);
    }
    SNASYS_DrawAnimationAsPalette(0, 12, 1, 260, 196, 0, SNASYS_GetPalette(0, 13));
    SNASYS_DrawAnimationAsPalette(0, 12, 3, 290, 196, 1, SNASYS_GetPalette(0, 14));
    SNASYS_DrawFrame(0, 11, 330, 196, 0);
    SPR_DrawEx(SNASYS_GetSprite(0, 4), 362, 190, 1, 0, 200);

    const std::string path = output_path();
    std::string error;
    ASSERT_TRUE(host::png_write_rgb565(path, pixels(), width(), height(), width(), &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(GRP_nFilterCount, 0);
    EXPECT_EQ(GRP_nColorToneCount, 0);
}

}  // namespace i_sprite_screen_test
