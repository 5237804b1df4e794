// Speed of the sprite blitters and the frame layer on the CPU frame buffer: a screenful of
// 32 x 32 sprites at each pixel depth, plain (argument 0) and under a pushed alpha filter
// (argument 1), and one step of an animated character frame of five layers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "bench_support.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// An indexed sprite of n colours (index 0 the colour key) with a diagonal pattern.
Bytes sprite_entry(int w, int h, int ox, int oy, int n) {
    const int bits = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    Bytes b = {0x81, static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
    put16(b, static_cast<uint32_t>(ox));
    put16(b, static_cast<uint32_t>(oy));
    b.push_back(static_cast<uint8_t>(n - 1));
    put16(b, 0x2484);
    for (int i = 1; i < n; ++i) put16(b, static_cast<uint32_t>(0x0841 * i + 0x1234));
    const int stride = (w * bits + 7) / 8;
    Bytes px(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = (x + y) % n, bit = x * bits;
            px[static_cast<size_t>(y) * stride + bit / 8] |= static_cast<uint8_t>(v << (8 - bit % 8 - bits));
        }
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

// A pack of sprites, frames and animations (no costumes, groups or palettes).
Bytes pack_of(const std::vector<Bytes>& sprites, const std::vector<Bytes>& frames, const std::vector<Bytes>& anims) {
    std::vector<const Bytes*> all;
    for (const auto& e : sprites) all.push_back(&e);
    for (const auto& e : frames) all.push_back(&e);
    for (const auto& e : anims) all.push_back(&e);
    Bytes b;
    put16(b, static_cast<uint32_t>(all.size()));
    put16(b, 0);
    put16(b, static_cast<uint32_t>(sprites.size()));
    put16(b, 0);
    put16(b, static_cast<uint32_t>(frames.size()));
    put16(b, static_cast<uint32_t>(anims.size()));
    put16(b, 0);
    put16(b, 0);
    uint32_t offset = 16 + 3 * static_cast<uint32_t>(all.size() + 1);
    auto put24 = [&](uint32_t v) {
        put16(b, v);
        b.push_back(static_cast<uint8_t>(v >> 16));
    };
    for (const Bytes* e : all) {
        put24(offset);
        offset += static_cast<uint32_t>(e->size());
    }
    put24(offset);
    for (const Bytes* e : all) b.insert(b.end(), e->begin(), e->end());
    return b;
}

Bytes frame_entry(const std::vector<std::vector<int>>& layers) {
    Bytes b = {static_cast<uint8_t>(layers.size())};
    for (const auto& l : layers) {  // flags, rotation, alpha, sprite, x, y, effects
        b.push_back(static_cast<uint8_t>(l[0]));
        b.push_back(static_cast<uint8_t>(l[1]));
        b.push_back(static_cast<uint8_t>(l[2]));
        put16(b, static_cast<uint32_t>(l[3]));
        put16(b, static_cast<uint32_t>(l[4]));
        put16(b, static_cast<uint32_t>(l[5]));
        b.push_back(static_cast<uint8_t>(l[6]));
    }
    return b;
}

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    MEM_Create();
    RZ_grpResetTable();
    InitializeRendererFunctions(6);
    RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT);
    GRP_Initialize();
    COLOR_Initialize();

    // Pack 0: sprites 0..3 are 32 x 32 at 1, 2, 4 and 8 bits; 4..7 the parts of a character;
    // frames 8..11 its four poses; animation 12 the walk.
    std::vector<Bytes> sprites = {sprite_entry(32, 32, 0, 0, 2), sprite_entry(32, 32, 0, 0, 4),
                                  sprite_entry(32, 32, 0, 0, 16), sprite_entry(32, 32, 0, 0, 200),
                                  sprite_entry(24, 20, 12, 20, 16), sprite_entry(28, 24, 14, 0, 16),
                                  sprite_entry(8, 16, 4, 0, 16), sprite_entry(20, 20, 10, 10, 16)};
    std::vector<Bytes> frames;
    for (int pose = 0; pose < 4; ++pose) {
        frames.push_back(frame_entry({{0, 0, 100, 6, -6 + pose, -16, 0},
                                      {0x40, 0, 100, 6, 6 - pose, -16, 0},
                                      {0, 0, 100, 5, 0, -40, 0},
                                      {0, 0, 100, 4, 0, -40, 0},
                                      {0, static_cast<uint8_t>(pose), 60, 7, 10, -30, 0x80 | 0x08}}));
    }
    Bytes anim = {4};
    for (int s = 0; s < 4; ++s) {
        anim.push_back(0);
        put16(anim, static_cast<uint32_t>(8 + s));
        put16(anim, 0);
        put16(anim, static_cast<uint32_t>(s & 1 ? -1 : 0));
    }
    const Bytes pack = pack_of(sprites, frames, {anim});

    // The installed file pack with the one sprite pack as entry 0.
    const uint32_t size = 3 + 4 + static_cast<uint32_t>(pack.size());
    uint8_t* mem = static_cast<uint8_t*>(MEM_Malloc(size));
    mem[0] = 1;
    MEM_WriteUint16(mem + 1, 1);
    MEM_WriteUint32(mem + 3, 7);
    std::memcpy(mem + 7, pack.data(), pack.size());
    FILEPACK_pOffset = static_cast<uint32_t*>(MEM_Malloc(4));
    FILEPACK_pOffset[0] = 7;
    FILEPACK_nCount = 1;
    FILEPACK_pMem = mem;
    FILEPACK_nSize = size;
    FILEPACK_bInstalled = 1;
    GAMELOADER_CreateSprites();
}

// 12 x 8 sprites of 32 x 32 cover the 384 x 256 screen.
void BM_ScreenOfSprites(benchmark::State& state) {
    setup();
    const SPRITE* s = SNASYS_GetSprite(0, static_cast<int32_t>(state.range(0)));
    benchsupport::FilterScope filter(state.range(1) != 0);
    for (auto _ : state) {
        for (int y = 0; y < 256; y += 32)
            for (int x = 0; x < 384; x += 32) SPR_Draw(s, x, y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_ScreenOfSprites)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"depth", "filter"});

// The same screen mirrored and turned a quarter: the mapped paths.
void BM_ScreenOfTurnedSprites(benchmark::State& state) {
    setup();
    const SPRITE* s = SNASYS_GetSprite(0, 2);
    const int angle = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int y = 0; y < 256; y += 32)
            for (int x = 0; x < 384; x += 32) SPR_DrawFlipRotate(s, x + 16, y + 16, 1, angle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_ScreenOfTurnedSprites)->Arg(90)->Arg(30);

// One animated character: a frame of five layers (one with screen and alpha filters) a step.
void BM_AnimatedCharacterFrame(benchmark::State& state) {
    setup();
    int step = 0;
    for (auto _ : state) {
        SNASYS_DrawAnimationEx(0, 12, step, 192, 180, step & 1);
        step = (step + 1) & 3;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimatedCharacterFrame);

}  // namespace
