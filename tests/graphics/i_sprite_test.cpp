// Sprite records and the blitters: entry parsing and its refusals, every blitter at every pixel
// depth against a per-pixel model of the placement rules (with colour key, clip, colour tones
// and a pushed filter), and the hand-checked cases of each member.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "graphics/i_snapal.h"
#include "sprite_fixture.h"
#include "ui/s_ui_control.h"

namespace i_sprite_test {

using namespace sprtest;
using grptest::rgb;

namespace {

constexpr uint16_t kKey = 0x2484;  // RGB (32, 144, 32), the colour key

// A sprite as the tests see it: palette, indices row by row, and what is transparent.
struct Desc {
    // Origins may lie outside the sprite (the depth table below uses -2 and -1). They are passed
    // unchanged into the entry and into the placement model.
    int w = 0, h = 0, ox = 0, oy = 0;
    std::vector<uint16_t> colors;
    std::vector<uint8_t> idx;
    bool key = false;
    // Returns the index of the first palette colour equal to the key, and 255 when keying is off
    // or no colour matches. For example, palette_of(5) with key set gives 255, which is the
    // nTransparent the records test expects.
    int transparent() const {
        if (!key) return 255;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == kKey) return static_cast<int>(i);
        return 255;
    }
    // Builds the packed record from the same fields the model reads, so the blitter and the model
    // always see the same pixels.
    Bytes entry() const { return sprite_own(w, h, ox, oy, colors, idx, key); }
};

// n distinct colours, none the key unless key_at names an index for it.
std::vector<uint16_t> palette_of(int n, int key_at = -1) {
    std::vector<uint16_t> c(n);
    for (int i = 0; i < n; ++i) {
        // Steps each entry by a fixed amount. One bit is flipped where the result would equal the
        // key, so the key colour appears only where key_at puts it.
        c[i] = static_cast<uint16_t>(0x0841 + i * 0x1111 + i * 7);
        if (c[i] == kKey) c[i] ^= 0x20;
    }
    // This is applied after the loop, so it overrides whatever colour the formula gave that index.
    if (key_at >= 0) c[key_at] = kKey;
    return c;
}

Desc random_sprite(int w, int h, int ox, int oy, int n, bool key, uint32_t seed) {
    Desc d;
    d.w = w;
    d.h = h;
    d.ox = ox;
    d.oy = oy;
    d.key = key;
    // The key sits at index 1 (1 % n keeps it in range). Because indices are drawn from 0..n-1,
    // keyed pixels occur in the sprite and the skip path gets exercised.
    d.colors = palette_of(n, key ? 1 % n : -1);
    d.idx.resize(static_cast<size_t>(w) * h);
    for (auto& v : d.idx) {
        // This is a linear congruential step, deterministic per seed, so a failing sprite is
        // rebuilt identically on every run.
        seed = seed * 1103515245u + 12345u;
        // The higher bits are used because the low bits of this generator repeat quickly. The
        // modulo keeps every index within the palette.
        v = static_cast<uint8_t>((seed >> 16) % static_cast<uint32_t>(n));
    }
    return d;
}

// Each Op names one drawing entry point. In Call, mode is read only by Flip, FlipRotate and Ex,
// angle only by the rotating ones, and scale only by Ex.
enum Op { kDraw, kFlip, kRotate, kFlipRotate, kEx };
struct Call {
    Op op;
    int mode = 0, angle = 0, scale = 100;
};

std::string name(const Call& c) {
    // Indexed by Op, so this order must follow the enum.
    static const char* ops[] = {"Draw", "Flip", "Rotate", "FlipRotate", "Ex"};
    return std::string(ops[c.op]) + " mode " + std::to_string(c.mode) + " angle " + std::to_string(c.angle) +
           " scale " + std::to_string(c.scale);
}

void draw(const SPRITE* s, const Call& c, int x, int y) {
    switch (c.op) {
        case kDraw: SPR_Draw(s, x, y); break;
        case kFlip: SPR_DrawFlip(s, x, y, c.mode); break;
        case kRotate: SPR_DrawRotate(s, x, y, c.angle); break;
        case kFlipRotate: SPR_DrawFlipRotate(s, x, y, c.mode, c.angle); break;
        case kEx: SPR_DrawEx(s, x, y, c.mode, c.angle, c.scale); break;
    }
}

// These widen the results to 64 bits, so the products with coordinates in source_of cannot
// overflow.
int64_t sin100(int a) { return MATH_Sin100(a); }
int64_t cos100(int a) { return MATH_Cos100(a); }

// The source pixel that lands on absolute (px, py), following the placement rules one pixel at a
// time: false when none does.
bool source_of(const Desc& d, const Call& c, int64_t X, int64_t Y, int64_t px, int64_t py, int64_t& sx, int64_t& sy) {
    // Works backwards from a screen pixel to the sprite pixel, rather than forwards from the
    // sprite, so every screen pixel gets at most one source.
    const int64_t w = d.w, h = d.h;
    // Bit 1 mirrors left-right and bit 2 mirrors top-bottom. Mode 3 does both.
    const bool fx = c.mode & 1, fy = c.mode & 2;
    if (c.op == kDraw || c.op == kFlip) {
        const int m = c.op == kDraw ? 0 : c.mode;
        // Mirrored, the origin stays on X and the sprite extends left. Worked case: w 2, ox 0, X
        // 10 gives left 9, and px 10 maps to sx = 1 - 1 = 0, so source (0, 0) lands on (10, 20) as
        // KnownPlacements checks.
        const int64_t left = (m & 1) ? X + d.ox - (w - 1) : X - d.ox;
        const int64_t top = (m & 2) ? Y + d.oy - (h - 1) : Y - d.oy;
        if (px < left || px >= left + w || py < top || py >= top + h) return false;
        sx = (m & 1) ? w - 1 - (px - left) : px - left;
        sy = (m & 2) ? h - 1 - (py - top) : py - top;
        return true;
    }
    const int mode = c.op == kRotate ? 0 : c.mode;
    // A mirrored turn pivots about the mirrored origin. For w 5 and ox 1, the horizontal pivot
    // becomes column 3.
    const int64_t ox = (mode & 1) ? w - 1 - d.ox : d.ox, oy = (mode & 2) ? h - 1 - d.oy : d.oy;
    // The scale is a percentage, and only Ex scales. At 150, a 13-wide sprite gives sw = 1950 /
    // 100 = 19.
    const int64_t k = c.op == kEx ? c.scale : 100;
    const int64_t sw = w * k / 100, sh = h * k / 100, sox = ox * k / 100, soy = oy * k / 100;
    int64_t l, r, t, b, cx, cy;
    const int a = c.angle;
    const bool scaled = c.op == kEx;
    // Straight scaling: the box is the scaled size placed at the scaled origin. Each offset is
    // divided back by the scale, so at 200 screen offsets 2 and 3 both read source column 1.
    if (scaled && a == 0) {
        cx = X - sox, cy = Y - soy;
        l = cx, r = cx + sw, t = cy, b = cy + sh;
        sx = (px - cx) * 100 / k, sy = (py - cy) * 100 / k;
    } else if (a == 90) {
        cx = X + soy, cy = Y - sox;
        l = cx - (sh - 1), r = cx + 1, t = cy, b = cy + sw;
        sx = (py - cy) * 100 / k, sy = (cx - px) * 100 / k;
    } else if (a == 180) {
        cx = X + sox, cy = Y + soy;
        l = cx - (sw - 1), r = cx + 1, t = cy - (sh - 1), b = cy + 1;
        sx = (cx - px) * 100 / k, sy = (cy - py) * 100 / k;
    } else if (a == 270) {
        cx = X - soy, cy = Y + sox;
        l = cx, r = cx + sh, t = cy - (sw - 1), b = cy + 1;
        sx = (cy - py) * 100 / k, sy = (px - cx) * 100 / k;
    } else {
        const int64_t C = cos100(a), S = sin100(a);
        // cx and cy are where source (0, 0) lands: the origin is turned, divided by 100, scaled,
        // and then taken from the drawing point. Each division truncates, and the whole screen is
        // compared, so this order of steps decides the edge pixels.
        cx = X - ((C * ox - S * oy) / 100) * k / 100;
        cy = Y - ((S * ox + C * oy) / 100) * k / 100;
        // These are the four corners of the scaled rectangle after turning, still times 100. The
        // box is their minimum and maximum.
        const int64_t xs[4] = {0, sw * C, -sh * S, sw * C - sh * S}, ys[4] = {0, sw * S, sh * C, sw * S + sh * C};
        l = r = t = b = 0;
        for (int i = 0; i < 4; ++i) {
            l = std::min(l, xs[i]), r = std::max(r, xs[i]), t = std::min(t, ys[i]), b = std::max(b, ys[i]);
        }
        // The corners become screen pixels only after the minimum and maximum are taken, so each
        // edge is truncated once.
        l = cx + l / 100, r = cx + r / 100, t = cy + t / 100, b = cy + b / 100;
        // The inverse turn maps the pixel back into the scaled sprite, and then the scale is
        // undone.
        sx = (((px - cx) * C + (py - cy) * S) / 100) * 100 / k;
        sy = (((py - cy) * C - (px - cx) * S) / 100) * 100 / k;
    }
    // The box is half-open: r and b are one past the last pixel.
    if (px < l || px >= r || py < t || py >= b) return false;
    // The mirror is applied to the source coordinate after the inverse mapping. Rotate ignores
    // mode, so its calls never mirror.
    if (fx && c.op != kRotate) sx = w - 1 - sx;
    if (fy && c.op != kRotate) sy = h - 1 - sy;
    // The box of a turned or scaled sprite covers more than the sprite, so points outside the
    // source rectangle are dropped here.
    return sx >= 0 && sx < w && sy >= 0 && sy < h;
}

class SpriteBlit : public SpriteScreen {
protected:
    // A background that differs from pixel to pixel, so blends show where they happen.
    void background() {
        // The pattern is built once per fixture and then copied in before every draw.
        if (bg_.empty()) {
            bg_.resize(static_cast<size_t>(width()) * height());
            for (int y = 0; y < height(); ++y)
                for (int x = 0; x < width(); ++x) bg_[static_cast<size_t>(y) * width() + x] = rgb((x * 7) & 255, (y * 5) & 255, 128);
        }
        std::copy(bg_.begin(), bg_.end(), pixels());
    }
    std::vector<uint16_t> bg_;

    // The expected screen: the current one with the sprite drawn by the model inside the clip,
    // colours toned when tones are stacked and blended when filters are.
    std::vector<uint16_t> expected(const Desc& d, const Call& c, int x, int y) {
        // Starts from the real screen, so every pixel the sprite must not touch has to stay as it
        // is.
        std::vector<uint16_t> out = screen();
        std::vector<uint16_t> pal = d.colors;
        // Tones recolour a copy of the palette, which the last loop of the filter test also checks
        // on the sprite.
        if (GRP_nColorToneCount > 0) GRP_ApplyColorTone(pal.data(), d.colors.data(), static_cast<uint32_t>(pal.size()));
        // Builds the filter state from the pushed filters before GRP_CopyPixel_Filter2 blends
        // below.
        if (GRP_nFilterCount > 0) GRP_MakeFilter();
        const int trans = d.transparent();
        // The test sprites reach less than 48 pixels from the drawing point at the scales used;
        // the whole screen is compared, so a pixel written beyond that still fails.
        const int64_t X = x + GRP_nDisplayBX, Y = y + GRP_nDisplayBY;
        // Both clip ends are inclusive. The loop covers only the part of the 97 x 97 window around
        // the point that lies inside the clip.
        for (int64_t py = std::max<int64_t>(GRP_nClipBY, Y - 48); py <= std::min<int64_t>(GRP_nClipEY, Y + 48); ++py) {
            for (int64_t px = std::max<int64_t>(GRP_nClipBX, X - 48); px <= std::min<int64_t>(GRP_nClipEX, X + 48); ++px) {
                int64_t sx, sy;
                if (!source_of(d, c, X, Y, px, py, sx, sy)) continue;
                const int i = d.idx[static_cast<size_t>(sy * d.w + sx)];
                // With no key, trans is 255, so index 255 is skipped as well, as the 256-colour
                // test expects.
                if (i == trans) continue;
                uint16_t& dst = out[static_cast<size_t>(py * width() + px)];
                if (GRP_nFilterCount > 0) {
                    // Blends the toned palette colour into the screen pixel, using the library's
                    // own blend on the raw bytes.
                    GRP_CopyPixel_Filter2(reinterpret_cast<uint8_t*>(&dst), reinterpret_cast<const uint8_t*>(&pal[i]));
                } else {
                    dst = pal[i];
                }
            }
        }
        return out;
    }

    // Draws the sprite at each position on a fresh background and compares every pixel.
    void check(const Desc& d, const SPRITE* s, const Call& c, const std::vector<std::pair<int, int>>& at,
               const std::string& what) {
        for (auto [x, y] : at) {
            background();
            const std::vector<uint16_t> want = expected(d, c, x, y);
            // The expected screen is computed before drawing, because expected() reads the current
            // screen.
            draw(s, c, x, y);
            const std::vector<uint16_t> got = screen();
            // Counts every mismatch and reports the first as x,y, so one message shows how much
            // differs and where it starts.
            int wrong = 0, first = -1;
            for (size_t i = 0; i < got.size(); ++i) {
                if (got[i] != want[i]) {
                    if (first < 0) first = static_cast<int>(i);
                    ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << what << " " << name(c) << " at " << x << "," << y << ": first at "
                                << (first % width()) << "," << (first / width());
        }
    }
};

std::vector<Call> every_call() {
    // Builds 69 calls: 1 plain, 3 flips, 8 turns, 12 mirrored turns, and 45 Ex combinations of
    // mode, angle and scale.
    std::vector<Call> calls = {{kDraw}};
    for (int m = 1; m < 4; ++m) calls.push_back({kFlip, m});
    // 450 is passed unreduced, so it takes the general branch with its sine and cosine.
    for (int a : {0, 90, 180, 270, 30, -45, 200, 450}) calls.push_back({kRotate, 0, a});
    for (int m = 1; m < 4; ++m)
        for (int a : {90, 180, 270, 33}) calls.push_back({kFlipRotate, m, a});
    for (int m : {0, 1, 3})
        for (int a : {0, 90, 180, 270, 45})
            for (int k : {50, 150, 200}) calls.push_back({kEx, m, a, k});
    return calls;
}

// --- records -------------------------------------------------------------------------------------

TEST_F(SpriteBlit, CreateReadsTheHeaderAndKeepsPixelsPacked) {
    // A 2-colour sprite 9 pixels wide takes 2 bytes a row: its tenth row starts at byte 18.
    std::vector<uint8_t> idx(9 * 10, 0);
    // The first and last pixels of the last row are set. Pixel 8 is the one that spills into the
    // row's second byte.
    idx[9 * 9 + 0] = 1;
    idx[9 * 9 + 8] = 1;
    SPRITE* s = make(sprite_own(9, 10, -3, 4, {rgb(0, 0, 255), rgb(255, 0, 0)}, idx));
    EXPECT_EQ(s->nWidth, 9);
    EXPECT_EQ(s->nHeight, 10);
    EXPECT_EQ(s->nOriginX, -3);
    EXPECT_EQ(s->nOriginY, 4);
    EXPECT_EQ(s->nPaletteSize, 2);
    EXPECT_EQ(s->nTransparent, 255);
    EXPECT_EQ(s->bOwnPalette, 1);
    EXPECT_EQ(s->pPalette, s->pOwnPalette);
    EXPECT_EQ(s->nDataSize, 20u);
    // The first pixel sits in the top bit. Pixel 8 is the top bit of the second byte, so both
    // bytes read 0x80.
    EXPECT_EQ(s->pData[18], 0x80);
    EXPECT_EQ(s->pData[19], 0x80);
    // Origin (-3, 4) at (10, 20) puts the top-left at (13, 16). The last row is at y 25, with its
    // ends at x 13 and 21.
    SPR_Draw(s, 10, 20);
    EXPECT_EQ(px(13, 16), rgb(0, 0, 255));
    EXPECT_EQ(px(13, 25), rgb(255, 0, 0));
    EXPECT_EQ(px(21, 25), rgb(255, 0, 0));
    EXPECT_EQ(px(14, 25), rgb(0, 0, 255));

    // Palette sizes: 256 is stored as 0; the colour key finds the first key colour.
    std::vector<uint16_t> pal = palette_of(256);
    // Two key entries: the first one, 7, becomes the transparent index.
    pal[7] = kKey;
    pal[9] = kKey;
    SPRITE* big = make(sprite_own(1, 1, 0, 0, pal, {3}, true));
    EXPECT_EQ(big->nPaletteSize, 0);
    EXPECT_EQ(big->nTransparent, 7);
    // Keying is asked for, but no colour matches, so nothing is transparent.
    SPRITE* nokey = make(sprite_own(1, 1, 0, 0, palette_of(5), {3}, true));
    EXPECT_EQ(nokey->nTransparent, 255);

    // Direct colour: created with converted pixels, drawn by no blitter.
    Bytes direct = {0, 2, 1, 0, 0, 0, 0, 0, 0x1F, 0x00, 0xE0, 0x07, 0xAA};
    SPRITE* d = make(direct);
    ASSERT_NE(d->pData, nullptr);
    EXPECT_EQ(d->nDataSize, 4u);
    fill_all(0);
    SPR_Draw(d, 0, 0);
    // The screen stays all zero: nothing was written.
    EXPECT_EQ(count(0), width() * height());
}

TEST_F(SpriteBlit, CreateRefusesShortEntriesAndLeavesNothingBehind) {
    // Each refused entry must return the pool to this size.
    const uint32_t before = MEM_GetUsedPoolSize();
    const Bytes good = sprite_own(9, 10, 0, 0, palette_of(4), std::vector<uint8_t>(90, 1));
    struct Case {
        const char* what;
        Bytes entry;
    };
    // Each entry is cut at a different section, so every length check is reached.
    std::vector<Case> cases = {
        {"header cut", Bytes(good.begin(), good.begin() + 7)},
        {"palette cut", Bytes(good.begin(), good.begin() + 8 + 5)},
        {"pixels one byte short", Bytes(good.begin(), good.end() - 1)},
    };
    Bytes shared = sprite_shared(4, 4, 0, 0, 16, std::vector<uint8_t>(16, 1));
    shared.resize(8 + 7);  // rows of 2 bytes: 8 needed
    cases.push_back({"shared pixels short", shared});
    Bytes direct = {0, 3, 3, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    cases.push_back({"direct pixels short", direct});
    for (const Case& c : cases) {
        // A fresh, initialised record each time, so the null fields checked below show that
        // nothing was set.
        SPRITE s;
        SPR_Initialize(&s);
        EXPECT_EQ(SPR_Create(&s, c.entry.data(), static_cast<uint32_t>(c.entry.size())), 0) << c.what;
        EXPECT_EQ(s.pData, nullptr) << c.what;
        EXPECT_EQ(s.pOwnPalette, nullptr) << c.what;
        EXPECT_EQ(MEM_GetUsedPoolSize(), before) << c.what;
    }
    SPRITE s;
    SPR_Initialize(&s);
    // A null entry and a null record are both refused.
    EXPECT_EQ(SPR_Create(&s, nullptr, 20), 0);
    EXPECT_EQ(SPR_Create(nullptr, good.data(), static_cast<uint32_t>(good.size())), 0);
    // Extra bytes after the rows are kept with the pixels.
    Bytes longer = good;
    longer.push_back(0xEE);
    ASSERT_EQ(SPR_Create(&s, longer.data(), static_cast<uint32_t>(longer.size())), 1);
    // Rows of 9 pixels at 2 bits take 3 bytes.
    EXPECT_EQ(s.nDataSize, 31u);  // 10 rows of 3 bytes and the extra one
    // Destroy releases the pixels and the own palette, so the pool returns to its starting size.
    SPR_Destroy(&s);
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
}

TEST_F(SpriteBlit, FindTransparentIndexAndPaletteSwaps) {
    std::vector<uint16_t> pal = {rgb(1, 2, 3), kKey, kKey};
    // Returns the first key index. A length of 1 stops before any key, giving -1. A null palette
    // gives 0.
    EXPECT_EQ(SPR_FindTransparentIndex(reinterpret_cast<const uint8_t*>(pal.data()), 3), 1);
    EXPECT_EQ(SPR_FindTransparentIndex(reinterpret_cast<const uint8_t*>(pal.data()), 1), -1);
    EXPECT_EQ(SPR_FindTransparentIndex(nullptr, 3), 0);

    SPRITE* s = make(sprite_own(2, 1, 0, 0, {rgb(255, 0, 0), rgb(0, 255, 0)}, {0, 1}));
    // Kept so the reset can be checked against the own palette.
    uint8_t* own = s->pPalette;
    std::vector<uint16_t> other = {rgb(0, 0, 255), rgb(255, 255, 0)};
    // Drawing follows the pointer, so the same indices now give the other colours.
    SPR_SetPalette(s, reinterpret_cast<uint8_t*>(other.data()));
    SPR_Draw(s, 0, 0);
    EXPECT_EQ(px(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(px(1, 0), rgb(255, 255, 0));
    // The reset points back at the palette the record was created with.
    SPR_ResetPalette(s);
    EXPECT_EQ(s->pPalette, own);
    SPR_Draw(s, 0, 1);
    EXPECT_EQ(px(0, 1), rgb(255, 0, 0));
    // Null sprites and palettes are ignored.
    SPR_AssignPalette(nullptr, nullptr);
    // A null palette is ignored and leaves the current one in place.
    SPR_AssignPalette(s, nullptr);
    EXPECT_EQ(s->pPalette, own);
}

TEST_F(SpriteBlit, SharedPaletteSpritesDrawOnlyWithAPaletteThatCoversTheirPixels) {
    std::vector<uint8_t> idx = {0, 1, 2, 3, 4, 5, 6, 7};
    // A shared sprite starts with no colours, and with keying it marks index 0 transparent.
    SPRITE* s = make(sprite_shared(8, 1, 0, 0, 16, idx, true));
    EXPECT_EQ(s->nTransparent, 0);
    EXPECT_EQ(s->bOwnPalette, 0);
    EXPECT_EQ(s->pPalette, nullptr);
    fill_all(0x1234);
    SPR_Draw(s, 0, 0);  // no palette yet: nothing, and nothing read
    SPR_DrawRotate(s, 4, 4, 30);
    SPR_DrawEx(s, 4, 4, 1, 0, 200);
    EXPECT_EQ(count(0x1234), width() * height());

    // A palette of 7 colours is one short of index 7: nothing is drawn.
    std::vector<uint16_t> colors = palette_of(16);
    // The record fields are count, transparent index and colours, as the following asserts show.
    SNAPAL shortpal{7, 0, reinterpret_cast<uint8_t*>(colors.data())};
    SPR_AssignPalette(s, &shortpal);
    EXPECT_EQ(s->nPaletteSize, 7);
    // The whole sprite is refused, not just pixel 7: all eight pixels keep the fill.
    SPR_Draw(s, 0, 0);
    EXPECT_EQ(count(0x1234), width() * height());

    // Eight colours cover it; the record's transparent index replaces the sprite's own.
    SNAPAL pal{8, 3, reinterpret_cast<uint8_t*>(colors.data())};
    SPR_AssignPalette(s, &pal);
    EXPECT_EQ(s->nTransparent, 3);
    // Index 3 is now transparent, so that pixel keeps the fill.
    SPR_Draw(s, 0, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, 0), x == 3 ? 0x1234 : colors[x]) << x;

    // With index 7 transparent, seven colours are enough.
    SNAPAL seven{7, 7, reinterpret_cast<uint8_t*>(colors.data())};
    SPR_AssignPalette(s, &seven);
    fill_all(0x1234);
    SPR_Draw(s, 0, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, 0), x == 7 ? 0x1234 : colors[x]) << x;
}

TEST_F(SpriteBlit, AssigningAPaletteToASpriteWithItsOwnFreesTheOwnOne) {
    // A snapshot of the pool, compared after Destroy to show that the own palette was freed.
    const uint32_t before = MEM_GetUsedPoolSize();
    std::vector<uint16_t> colors = palette_of(4);
    {
        SPRITE s;
        SPR_Initialize(&s);
        const Bytes e = sprite_own(2, 2, 0, 0, palette_of(4), {0, 1, 2, 3}, true);
        ASSERT_EQ(SPR_Create(&s, e.data(), static_cast<uint32_t>(e.size())), 1);
        SNAPAL pal{4, 0, reinterpret_cast<uint8_t*>(colors.data())};
        // Assigning drops the own palette, and the record supplies the transparent index.
        SPR_AssignPalette(&s, &pal);
        EXPECT_EQ(s.bOwnPalette, 0);
        EXPECT_EQ(s.nTransparent, 0);
        SPR_Draw(&s, 0, 0);
        // Pixel (1, 1) holds index 3.
        EXPECT_EQ(px(1, 1), colors[3]);
        SPR_Destroy(&s);  // must not free the assigned colours (they are not pool blocks here)
    }
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
}

// --- every blitter at every depth ------------------------------------------------------------------

TEST_F(SpriteBlit, EveryBlitterAtEveryDepthMatchesThePlacementRules) {
    // 2, 3, 9 and 200 colours: 1, 2, 4 and 8 bits per pixel, odd widths crossing bytes.
    struct Depth {
        int n, w, h, ox, oy;
        bool key;
    };
    // Odd widths make rows end inside a byte, and two origins lie outside the sprite.
    const Depth depths[] = {{2, 9, 5, 2, 1, false}, {3, 7, 6, 3, 5, true}, {9, 5, 7, -2, 3, true}, {200, 11, 4, 5, -1, false}};
    // The positions below put the sprite across the top-left and bottom-right clip edges, and
    // fully inside.
    GRP_SetClip(20, 10, 300, 200);
    const std::vector<std::pair<int, int>> at = {{21, 11}, {150, 100}, {299, 199}};
    uint32_t seed = 7;
    for (const Depth& dp : depths) {
        // seed++ gives each depth different pixels.
        const Desc d = random_sprite(dp.w, dp.h, dp.ox, dp.oy, dp.n, dp.key, seed++);
        SPRITE* s = make(d.entry());
        // Confirms that the record chose the depth the comment above promises.
        ASSERT_EQ(s->nBits, bits_for(dp.n));
        // This makes 69 calls at 3 positions for each of 4 depths.
        for (const Call& c : every_call()) check(d, s, c, at, std::to_string(dp.n) + " colours");
    }
}

TEST_F(SpriteBlit, FiltersTonesAndTheDisplayOriginApplyToEveryBlitter) {
    // The display origin moves every draw by (8, 6), so (10, 5) lands at (18, 11), just outside
    // the clip's left edge.
    GRP_SetDisplayArea(8, 6, 360, 240);
    GRP_SetClip(20, 10, 300, 200);
    const std::vector<std::pair<int, int>> at = {{10, 5}, {285, 190}};
    const std::vector<Call> calls = {{kDraw}, {kFlip, 3}, {kRotate, 0, 90}, {kRotate, 0, 30}, {kFlipRotate, 1, 270},
                                     {kEx, 1, 0, 150}, {kEx, 2, 45, 70}};
    uint32_t seed = 99;
    for (int n : {2, 4, 16, 256}) {
        const Desc d = random_sprite(13, 9, 4, 4, n, true, seed++);
        SPRITE* s = make(d.entry());
        // A copy of the own palette, compared once the tones are removed.
        const std::vector<uint16_t> own(reinterpret_cast<uint16_t*>(s->pOwnPalette),
                                        reinterpret_cast<uint16_t*>(s->pOwnPalette) + n);
        for (const Call& c : calls) check(d, s, c, at, std::to_string(n) + " colours plain");
        // The alpha blend and the filter are two stacked filters, and both are removed by the next
        // remove call.
        ASSERT_EQ(GRP_AddAlpha(50), 1);
        ASSERT_EQ(GRP_AddFilter(1), 1);
        for (const Call& c : calls) check(d, s, c, at, std::to_string(n) + " colours filtered");
        GRP_RemoveFilterEx(2);
        // The tone and the gamma each push one tone, and two removes take them off.
        ASSERT_EQ(GRP_AddColorTone(0, 0), 1);
        ASSERT_EQ(GRP_SetGamma(30), 1);
        for (const Call& c : calls) check(d, s, c, at, std::to_string(n) + " colours toned");
        // A filter on top of tones: the model tones the palette first, then blends.
        ASSERT_EQ(GRP_AddFilter(5), 1);
        for (const Call& c : calls) check(d, s, c, at, std::to_string(n) + " colours toned and filtered");
        GRP_RemoveFilter();
        GRP_RemoveColorTone();
        GRP_RemoveColorTone();
        // Tones recolour a copy: the sprite's palette is unchanged.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(reinterpret_cast<uint16_t*>(s->pOwnPalette)[i], own[static_cast<size_t>(i)]) << i;
    }
}

// --- hand-checked cases ------------------------------------------------------------------------------

TEST_F(SpriteBlit, KnownPlacements) {
    // Four distinct colours, so each placement is recognised by colour.
    const uint16_t A = rgb(255, 0, 0), B = rgb(0, 255, 0), C = rgb(0, 0, 255), D = rgb(255, 255, 0);
    // 2 x 2 with origin (0, 0): plain at (10, 20) puts (0, 0) there; mirrored left-right puts
    // source (0, 0) on (10, 20) and extends to the left.
    SPRITE* s = make(sprite_own(2, 2, 0, 0, {A, B, C, D}, {0, 1, 2, 3}));
    SPR_Draw(s, 10, 20);
    EXPECT_EQ(px(10, 20), A);
    EXPECT_EQ(px(11, 20), B);
    EXPECT_EQ(px(10, 21), C);
    fill_all(0);
    SPR_DrawFlip(s, 10, 20, 1);
    EXPECT_EQ(px(10, 20), A);
    EXPECT_EQ(px(9, 20), B);
    EXPECT_EQ(px(11, 20), 0);
    fill_all(0);
    SPR_DrawFlip(s, 10, 20, 2);
    EXPECT_EQ(px(10, 20), A);
    EXPECT_EQ(px(10, 19), C);
    // Quarter turns of a 2 x 1 sprite [A B] at (10, 10): clockwise.
    SPRITE* bar = make(sprite_own(2, 1, 0, 0, {A, B}, {0, 1}));
    struct Turn {
        int angle, bx, by;
    };
    // Each turn keeps A on the drawing point and moves B one pixel in the turned direction. Only
    // these two pixels are drawn.
    for (Turn t : {Turn{90, 10, 11}, Turn{180, 9, 10}, Turn{270, 10, 9}}) {
        fill_all(0);
        SPR_DrawRotate(bar, 10, 10, t.angle);
        EXPECT_EQ(px(10, 10), A) << t.angle;
        EXPECT_EQ(px(t.bx, t.by), B) << t.angle;
        EXPECT_EQ(count(0), width() * height() - 2) << t.angle;
    }
    // 180 degrees about the centre pixel of a 3 x 3 sprite puts source (0, 0) at (x + 1, y + 1).
    std::vector<uint8_t> nine(9, 1);
    // Only the top-left pixel differs, which shows where a half turn puts it.
    nine[0] = 0;
    SPRITE* sq = make(sprite_own(3, 3, 1, 1, {A, B}, nine));
    fill_all(0);
    SPR_DrawRotate(sq, 50, 50, 180);
    EXPECT_EQ(px(51, 51), A);
    EXPECT_EQ(px(49, 49), B);
    // 0 degrees takes the general path and draws what SPR_Draw draws.
    const Desc d = random_sprite(13, 7, 3, 2, 16, true, 5);
    SPRITE* r = make(d.entry());
    fill_all(0);
    SPR_Draw(r, 40, 40);
    const std::vector<uint16_t> plain = screen();
    fill_all(0);
    // A turn of 0 goes through the general sine and cosine branch, yet must match the plain draw
    // pixel for pixel.
    SPR_DrawRotate(r, 40, 40, 0);
    EXPECT_EQ(screen(), plain);
    // Scale 200 doubles every pixel; scale 0 draws nothing.
    fill_all(0);
    // Screen (x, y) reads source (x / 2, y / 2): a 4 x 4 block of 16 pixels.
    SPR_DrawEx(s, 100, 100, 0, 0, 200);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(100 + x, 100 + y), (std::vector<uint16_t>{A, B, C, D})[(y / 2) * 2 + x / 2]);
    EXPECT_EQ(count(0), width() * height() - 16);
    fill_all(0);
    SPR_DrawEx(s, 100, 100, 0, 0, 0);
    // A zero scale and a negative scale both draw nothing.
    SPR_DrawEx(s, 100, 100, 0, 30, -50);
    EXPECT_EQ(count(0), width() * height());
    // Null sprites draw nothing.
    SPR_Draw(nullptr, 0, 0);
    SPR_DrawFlip(nullptr, 0, 0, 3);
    SPR_DrawRotate(nullptr, 0, 0, 10);
    SPR_DrawFlipRotate(nullptr, 0, 0, 1, 10);
    SPR_DrawEx(nullptr, 0, 0, 1, 10, 50);
    SPR_DrawPattern(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(count(0), width() * height());
}

TEST_F(SpriteBlit, PaletteEntry255IsNeverDrawnWithoutAColourKey) {
    std::vector<uint16_t> pal = palette_of(256);
    // Without a key, nTransparent is 255, so index 255 is skipped while index 254 and index 0 are
    // drawn.
    SPRITE* s = make(sprite_own(3, 1, 0, 0, pal, {254, 255, 0}));
    EXPECT_EQ(s->nTransparent, 255);
    fill_all(0x0101);
    SPR_Draw(s, 0, 0);
    EXPECT_EQ(px(0, 0), pal[254]);
    EXPECT_EQ(px(1, 0), 0x0101);
    EXPECT_EQ(px(2, 0), pal[0]);
}

TEST_F(SpriteBlit, ClippedAndOffScreenSpritesStayInsideTheClip) {
    // Four colours and no key: every pixel is opaque, so a huge scale fills the clip completely.
    const Desc d = random_sprite(16, 16, 8, 8, 4, false, 3);
    SPRITE* s = make(d.entry());
    // A 10 x 10 clip, so a full fill changes exactly 100 pixels.
    GRP_SetClip(100, 100, 109, 109);
    // Points this far out make offsets near the int limits, so placement must not wrap onto the
    // screen.
    const int far[][2] = {{-100000, 5}, {5, -100000}, {2000000000, 10}, {10, 2000000000}, {-2147483647, -2147483647}};
    for (const auto& p : far) {
        SPR_Draw(s, p[0], p[1]);
        SPR_DrawFlip(s, p[0], p[1], 3);
        SPR_DrawRotate(s, p[0], p[1], 37);
        SPR_DrawEx(s, p[0], p[1], 1, 90, 400);
    }
    EXPECT_EQ(count(0), width() * height());
    // Huge scales, straight or turned, fill the clip and nothing outside it.
    SPR_DrawEx(s, 104, 104, 0, 0, 100000);
    EXPECT_EQ(count(0), width() * height() - 100);
    fill_all(0);
    SPR_DrawEx(s, -100000, 5, 0, 10, 2000000000);
    EXPECT_EQ(count(0), width() * height() - 100);
}

TEST_F(SpriteBlit, PatternTilesTheRectangleAndResetsTheClip) {
    const uint16_t A = rgb(255, 0, 0), B = rgb(0, 255, 0);
    SPRITE* s = make(sprite_own(3, 2, 0, 0, {A, B}, {0, 1, 1, 1, 1, 0}));
    GRP_SetClip(0, 0, 50, 50);
    // An 8 x 5 rectangle at (10, 10) is 40 pixels, tiled from the rectangle's corner.
    SPR_DrawPattern(s, 10, 10, 8, 5);
    // After a pattern, the clip is the whole screen again.
    EXPECT_EQ(GRP_nClipBX, 0);
    EXPECT_EQ(GRP_nClipEX, width() - 1);
    EXPECT_EQ(GRP_nClipEY, height() - 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const int sx = x % 3, sy = y % 2;
            // A is index 0, at flat positions 0 and 5: source (0, 0) and (2, 1).
            EXPECT_EQ(px(10 + x, 10 + y), (sx + sy * 3 == 0 || sx + sy * 3 == 5) ? A : B) << x << "," << y;
        }
    EXPECT_EQ(count(0), width() * height() - 40);
    // Every depth and a huge rectangle: only the visible tiles, clipped to the display.
    for (int n : {2, 4, 16, 256}) {
        const Desc d = random_sprite(5, 3, 1, 2, n, true, static_cast<uint32_t>(n));
        SPRITE* t = make(d.entry());
        fill_all(0);
        // The rectangle starts off-screen and is far larger than the display, so only the visible
        // tiles are drawn.
        SPR_DrawPattern(t, -7, -9, 2000000000, 2000000000);
        for (int y = 0; y < height(); y += 17)
            for (int x = 0; x < width(); x += 13) {
                // Tile origins at -7 + 5k, -9 + 3k; the image starts one left and two up of them.
                const int sx = ((x + 7 + 1) % 5 + 5) % 5, sy = ((y + 9 + 2) % 3 + 3) % 3;
                const int i = d.idx[static_cast<size_t>(sy * 5 + sx)];
                EXPECT_EQ(px(x, y), i == d.transparent() ? 0 : d.colors[i]) << n << " at " << x << "," << y;
            }
    }
}

TEST_F(SpriteBlit, PatternOfAZeroSizedSpriteReturnsAtOnce) {
    SPRITE* s = make(Bytes{1, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF});
    // A zero-width sprite.
    EXPECT_EQ(s->nWidth, 0);
    GRP_SetClip(5, 5, 20, 20);
    SPR_DrawPattern(s, 0, 0, 100, 100);
    EXPECT_EQ(GRP_nClipBX, 5);  // returned before touching the clip
    // A second zero-sized record. Its pattern must also leave the clip untouched.
    SPRITE* flat = make(Bytes{1, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    SPR_DrawPattern(flat, 0, 0, 100, 100);
    EXPECT_EQ(GRP_nClipEX, 20);
    SPR_Draw(s, 10, 10);
    SPR_DrawRotate(flat, 10, 10, 45);
    // None of these draws wrote a pixel.
    EXPECT_EQ(count(0), width() * height());
}

}  // namespace

}  // namespace i_sprite_test
