// Every entry parser of the sprite packs over one entry, as the sprite system hands it over (a
// pool block of the entry's size), and what the game then does with the record: sprites drawn
// through every blitter (shared-palette sprites with an assigned palette), frame layers drawn,
// animation steps, costume parts and palettes looked up.
//
// Input: one byte choosing the parser (sprite, frame, animation, costume, palette), then the entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/i_mem.h"
#include "graphics/i_costume.h"
#include "graphics/i_snaani.h"
#include "graphics/i_snaframe.h"
#include "graphics/i_snapal.h"
#include "graphics/i_sprite.h"
#include "support/fuzz_home.h"

namespace {

// A 4 x 4 sprite with two colours of its own, and a palette of four colours.
const uint8_t kDot[] = {0x01, 4, 4, 2, 0, 2, 0, 1, 0x1F, 0x00, 0xE0, 0x07, 0xA0, 0x50, 0xA0, 0x50};
const uint8_t kPalette[] = {3, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};

void DrawEverywhere(const SPRITE* s) {
    SPR_Draw(s, 100, 80);
    SPR_Draw(s, -3, -3);
    for (int32_t mode = 0; mode < 4; ++mode) {
        SPR_DrawFlip(s, 382, 254, mode);
        SPR_DrawFlipRotate(s, 150, 100, mode, 37 + 90 * mode);
    }
    SPR_DrawRotate(s, 20, 200, 270);
    SPR_DrawEx(s, 200, 120, 1, 30, 250);
    SPR_DrawEx(s, 200, 120, 2, 0, 1);
    SPR_DrawPattern(s, 10, 10, 40, 30);
}

bool MakeFixed(SPRITE* dot, SNAPAL* palette) {
    SPR_Initialize(dot);
    SNAPAL_Initialize(palette);
    if (SPR_Create(dot, kDot, sizeof kDot) != 1 || SNAPAL_Create(palette, kPalette, sizeof kPalette) != 1) {
        std::fprintf(stderr, "fuzz: the fixed sprite or palette does not parse\n");
        std::abort();
    }
    return true;
}

void Sprite(const uint8_t* entry, uint32_t size, const SNAPAL* palette) {
    SPRITE s;
    SPR_Initialize(&s);
    if (SPR_Create(&s, entry, size) != 1) return;
    DrawEverywhere(&s);
    if (s.nFlag & SPR_FLAG_SHARED) {
        SPR_AssignPalette(&s, palette);
        DrawEverywhere(&s);
    }
    SPR_Destroy(&s);
}

void Frame(const uint8_t* entry, uint32_t size, const SPRITE* dot) {
    SNAFRAME f{0, nullptr};
    if (SNAFRAME_Create(&f, entry, size) != 1) return;
    for (int32_t i = -1; i <= f.nCount; ++i) {
        const FRAMELAYER* layer = SNAFRAME_GetLayer(&f, i);
        if (layer == nullptr) continue;
        FRAMELAYER_Draw(layer, dot, 190, 130);
        FRAMELAYER_DrawEx(layer, dot, 190, 130, 0);
        FRAMELAYER_DrawEx(layer, dot, 0, 0, 1);
    }
    SNAFRAME_Destroy(&f);
}

void Animation(const uint8_t* entry, uint32_t size) {
    SNAANI a{0, nullptr};
    if (SNAANI_Create(&a, entry, size) != 1) return;
    volatile int32_t sum = 0;
    for (int32_t i = -1; i <= a.nCount; ++i)
        if (const SNAANIFRAME* step = SNAANI_GetAniFrame(&a, i)) sum = sum + step->nFrameID + step->nX + step->nY;
    SNAANI_Destroy(&a);
}

void Costume(const uint8_t* entry, uint32_t size) {
    COSTUME c{0, nullptr};
    if (COSTUME_Create(&c, entry, size) != 1) return;
    volatile int32_t sum = 0;
    for (int32_t part = -1; part <= c.nCount; ++part) {
        const COSTUMEPARTS* p = COSTUME_GetParts(&c, part);
        const int32_t n = p != nullptr ? p->nCount : 0;
        for (int32_t i = -1; i <= n; ++i) sum = sum + COSTUMEPARTS_GetSpriteID(p, i);
    }
    COSTUME_Destroy(&c);
}

void Palette(const uint8_t* entry, uint32_t size) {
    SNAPAL p;
    SNAPAL_Initialize(&p);
    if (SNAPAL_Create(&p, entry, size) != 1) return;
    // A shared-palette sprite drawn in it.
    const uint8_t shared[] = {0x83, 3, 2, 0, 0, 0, 0, 255, 0, 1, 2, 3, 4, 5};
    SPRITE s;
    SPR_Initialize(&s);
    if (SPR_Create(&s, shared, sizeof shared) == 1) {
        SPR_AssignPalette(&s, &p);
        DrawEverywhere(&s);
        SPR_Destroy(&s);
    }
    SNAPAL_Destroy(&p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool screen = (fuzzsupport::OpenScreen(), fuzzsupport::FreshPool(), true);
    (void)screen;
    if (size < 1 || size - 1 > 0xFFFFFF) return 0;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    SPRITE dot;
    SNAPAL palette;
    MakeFixed(&dot, &palette);
    // The parsers read from a pool block of the entry's size, as the sprite system gives them.
    uint8_t* entry = length > 0 ? static_cast<uint8_t*>(MEM_Malloc(length)) : nullptr;
    if (entry != nullptr) std::memcpy(entry, data + 1, length);
    switch (data[0] % 5) {
        case 0: Sprite(entry, length, &palette); break;
        case 1: Frame(entry, length, &dot); break;
        case 2: Animation(entry, length); break;
        case 3: Costume(entry, length); break;
        default: Palette(entry, length); break;
    }
    if (entry != nullptr) MEM_Free(entry);
    SPR_Destroy(&dot);
    SNAPAL_Destroy(&palette);
    fuzzsupport::ExpectPoolEmpty("the sprite-pack entry parsers");
    return 0;
}
