/*
 * Implements the blend-filter and colour-tone stacks declared in the header. Filter ids are pushed
 * onto a 4-deep stack, and a push refused on a full stack is counted so that its matching pop is
 * absorbed. GRP_MakeFilter folds the stack into the 32 x 32 table GRP_pFilter: it starts from the
 * bottom filter's defined or computed table and runs each higher filter over every entry. The
 * alpha level of each position is reached through GRP_nAlphaIndex. Tones are kind/parameter pairs
 * that GRP_ApplyColorTone runs over pixel buffers in push order, through the current pixel-format
 * routines. GRP_CreateFilter must fill GRP_fpFilter before any table is built.
 */
#include "graphics/i_graphicsfilter.h"

#include <algorithm>
#include <cstring>

#include "engine/i_mem.h"
#include "graphics/i_graphic.h"

GRP_FilterFunction GRP_fpFilter[GRP_FILTER_COUNT];
uint8_t* GRP_pDefinedFilter[GRP_FILTER_COUNT];
uint8_t GRP_pFilter[GRP_FILTER_TABLE_SIZE];
uint8_t GRP_pFilterType[GRP_FILTER_DEPTH];
uint8_t GRP_nFilterCount;
uint8_t GRP_nFilterFailureCount;
uint16_t GRP_pAlpha[GRP_FILTER_DEPTH];
uint8_t GRP_nAlphaIndex;
bool GRP_bFilterChanged;

uint8_t GRP_pColorToneList[GRP_COLORTONE_DEPTH];
uint32_t GRP_pColorToneParam[GRP_COLORTONE_DEPTH];
uint8_t GRP_nColorToneCount;
uint8_t GRP_nColorToneAddFailCount;
alignas(4) uint8_t GRP_pExtraPalette[256 * 4];

namespace {

// Keeps a blend result storable in a table byte; for example, Exclusion at d = s = 0 goes far
// below 0 before this clamp.
inline int32_t clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// The blend function of a filter id, or null for an id without one.
GRP_FilterFunction filter_function(uint32_t id) { return id < GRP_FILTER_COUNT ? GRP_fpFilter[id] : nullptr; }

// Fills a table with one filter alone: entry [i][j] = f(i * 8, j * 8). A filter without a
// function lets the source through, as drawing without filters does.
void fill_base_table(uint8_t* table, uint32_t id) {
    // Rows are destination and columns are source, both in steps of 8 covering 0..248. With
    // Multiply, entry [16][16] = 128 * 128 / 255 = 64.
    GRP_FilterFunction f = filter_function(id);
    for (int32_t i = 0; i < 32; ++i) {
        for (int32_t j = 0; j < 32; ++j) {
            table[i * 32 + j] = static_cast<uint8_t>(f != nullptr ? clamp255(f(i * 8, j * 8)) : j * 8);
        }
    }
}

}  // namespace

// --- blend functions -------------------------------------------------------------------------

int32_t GRP_FilterDarken(int32_t d, int32_t s) { return std::min(d, s); }
// d = s = 128 gives 16384 / 255 = 64.
int32_t GRP_FilterMultiply(int32_t d, int32_t s) { return std::min(d * s / 255, 255); }
int32_t GRP_FilterColorBurn(int32_t d, int32_t s) {
    // Guards the division below; for example, d = 200, s = 100 gives 255 * 45 / 100 = 114.
    if (s == 0) return 255;
    return std::max(255 * (d + s - 255) / s, 0);
}
int32_t GRP_FilterLinearBurn(int32_t d, int32_t s) { return std::max(d + s - 255, 0); }
int32_t GRP_FilterLighten(int32_t d, int32_t s) { return std::max(d, s); }
// 65025 is 255 * 255; d = s = 128 gives (65025 - 127 * 127) / 255 = 191.
int32_t GRP_FilterScreen(int32_t d, int32_t s) { return (65025 - (255 - d) * (255 - s)) / 255; }
int32_t GRP_FilterColorDodge(int32_t d, int32_t s) {
    // Guards the division by 255 - s; for example, d = 100, s = 155 gives 25500 / 100, capped at
    // 255.
    if (s == 255) return 255;
    return std::min(255 * d / (255 - s), 255);
}
int32_t GRP_FilterLinearDodge(int32_t d, int32_t s) { return std::min(d + s, 255); }
int32_t GRP_FilterDifference(int32_t d, int32_t s) { return d > s ? d - s : s - d; }
int32_t GRP_FilterExclusion(int32_t d, int32_t s) {
    // The product can be far outside a byte: d = 0, s = 255 gives 65152, clamped to 255.
    return clamp255((255 - 2 * (2 * d - 255) * (2 * s - 255)) >> 1);
}
int32_t GRP_FilterDodgeBurn(int32_t d, int32_t s) { return d * (255 - s) / 255; }
int32_t GRP_FilterOverlay(int32_t d, int32_t s) {
    // For d at or below 128, this is a doubled multiply; for example, d = 64, s = 128 gives 64.
    if (d <= 128) return clamp255(2 * d * s / 255);
    return clamp255((65025 - (510 - 2 * d) * (255 - s)) / 255);
}
int32_t GRP_FilterHardLight(int32_t d, int32_t s) {
    // Scales by 128 rather than 255, so d = s = 128 gives exactly 128.
    if (s <= 128) return clamp255((d * s) >> 7);
    return clamp255((32768 - (256 - d) * (256 - s)) >> 7);
}
int32_t GRP_FilterAlpha(int32_t d, int32_t s) {
    // The level is on a 0..256 scale; an index past the stack falls back to position 0. With a =
    // 128, d = 200 and s = 100 give (25400 + 12800) >> 8 = 149.
    int32_t a = GRP_pAlpha[GRP_nAlphaIndex < GRP_FILTER_DEPTH ? GRP_nAlphaIndex : 0];
    return (d * (255 - a) + s * a) >> 8;
}
int32_t GRP_FilterAlpha0(int32_t d, int32_t) { return d; }
// The weights sum to 256; for example, d = 200, s = 100 at 50% gives 150.
int32_t GRP_FilterAlpha25(int32_t d, int32_t s) { return (192 * d + 64 * s) >> 8; }
int32_t GRP_FilterAlpha50(int32_t d, int32_t s) { return (128 * d + 128 * s) >> 8; }
int32_t GRP_FilterAlpha75(int32_t d, int32_t s) { return (64 * d + 192 * s) >> 8; }
int32_t GRP_FilterAlpha100(int32_t, int32_t s) { return s; }

// --- the filter stack ------------------------------------------------------------------------

void GRP_InitializeFilter() {
    // Leaves GRP_fpFilter and the defined tables as they are.
    GRP_nFilterCount = 0;
    GRP_nFilterFailureCount = 0;
    GRP_bFilterChanged = true;
    GRP_nAlphaIndex = 0;
}

void GRP_CreateFilter() {
    // The order is the id order of the header and matches the ids 13..18 that GRP_AddAlpha pushes.
    static const GRP_FilterFunction kFunctions[GRP_FILTER_COUNT] = {
        GRP_FilterDarken,      GRP_FilterMultiply,   GRP_FilterColorBurn,  GRP_FilterLinearBurn,
        GRP_FilterLighten,     GRP_FilterScreen,     GRP_FilterColorDodge, GRP_FilterLinearDodge,
        GRP_FilterDifference,  GRP_FilterExclusion,  GRP_FilterDodgeBurn,  GRP_FilterOverlay,
        GRP_FilterHardLight,   GRP_FilterAlpha,      GRP_FilterAlpha0,     GRP_FilterAlpha25,
        GRP_FilterAlpha50,     GRP_FilterAlpha75,    GRP_FilterAlpha100,
    };
    GRP_InitializeFilter();
    for (int i = 0; i < GRP_FILTER_COUNT; ++i) {
        GRP_pDefinedFilter[i] = nullptr;
        GRP_fpFilter[i] = kFunctions[i];
    }
}

int32_t GRP_AddFilter(uint8_t filter) {
    // Counting refused pushes lets callers pair every push with a pop. With 4 stacked, a refused
    // push followed by a pop leaves the 4 filters in place.
    if (GRP_nFilterCount >= GRP_FILTER_DEPTH) {
        ++GRP_nFilterFailureCount;
        return 0;
    }
    GRP_pFilterType[GRP_nFilterCount++] = filter;
    GRP_bFilterChanged = true;
    return 1;
}

void GRP_RemoveFilter() {
    // Absorbs a pop whose push was refused, before any real filter is removed.
    if (GRP_nFilterFailureCount > 0) {
        --GRP_nFilterFailureCount;
        return;
    }
    if (GRP_nFilterCount > 0) {
        --GRP_nFilterCount;
        GRP_bFilterChanged = true;
    }
}

void GRP_RemoveFilterEx(int32_t n) {
    for (int32_t i = 0; i < n; ++i) GRP_RemoveFilter();
}

int32_t GRP_AddAlpha(uint32_t percent) {
    uint8_t id;
    // The fixed percentages use their own functions; any other percentage uses the generic filter
    // 13.
    switch (percent) {
        case 0: id = 14; break;
        case 25: id = 15; break;
        case 50: id = 16; break;
        case 75: id = 17; break;
        case 100: id = 18; break;
        default: id = 13; break;
    }
    int32_t pushed = GRP_AddFilter(id);
    // Stores the level at the position just filled, so the generic filter can find it there; 30%
    // gives 7680 / 100 = 76.
    if (pushed) GRP_pAlpha[GRP_nFilterCount - 1] = static_cast<uint16_t>((percent << 8) / 100);
    return pushed;
}

int32_t GRP_MakeDefinedFilter(int32_t filter) {
    if (filter < 0 || filter >= GRP_FILTER_COUNT) return 0;
    // An existing table for this id is rebuilt in place rather than allocated again.
    uint8_t* table = GRP_pDefinedFilter[filter];
    if (table == nullptr) {
        table = static_cast<uint8_t*>(MEM_Malloc(GRP_FILTER_TABLE_SIZE));
        if (table == nullptr) return 0;
    }
    // A generic alpha filter built alone reads the level of stack position 0.
    GRP_nAlphaIndex = 0;
    fill_base_table(table, static_cast<uint32_t>(filter));
    GRP_pDefinedFilter[filter] = table;
    return 1;
}

void GRP_MakeFilter() {
    // With an empty stack, GRP_pFilter keeps whatever it last held.
    if (!GRP_bFilterChanged || GRP_nFilterCount == 0) return;
    GRP_nAlphaIndex = 0;
    uint8_t bottom = GRP_pFilterType[0];
    // The bottom filter is applied to stepped values, from its defined table when one exists.
    if (bottom < GRP_FILTER_COUNT && GRP_pDefinedFilter[bottom] != nullptr) {
        std::memcpy(GRP_pFilter, GRP_pDefinedFilter[bottom], GRP_FILTER_TABLE_SIZE);
    } else {
        fill_base_table(GRP_pFilter, bottom);
    }
    // The alpha index follows the stack position, so that each generic alpha filter finds the
    // level stored for its own position even when a filter below it was skipped.
    uint32_t count = std::min<uint32_t>(GRP_nFilterCount, GRP_FILTER_DEPTH);
    for (uint32_t k = 1; k < count; ++k) {
        GRP_nAlphaIndex = static_cast<uint8_t>(k);
        GRP_FilterFunction f = filter_function(GRP_pFilterType[k]);
        if (f == nullptr) continue;
        for (int32_t i = 0; i < 32; ++i) {
            uint8_t* row = GRP_pFilter + i * 32;
            // Each higher filter takes the row value as destination and the previous entry as
            // source. For example, stack [Multiply, Alpha50] turns entry [16][16] from 64 into
            // (128 * 128 + 128 * 64) >> 8 = 96.
            for (int32_t j = 0; j < 32; ++j) row[j] = static_cast<uint8_t>(clamp255(f(i * 8, row[j])));
        }
    }
    // When 4 filters are stacked this index is out of range, and GRP_FilterAlpha then reads
    // position 0.
    GRP_nAlphaIndex = static_cast<uint8_t>(count);
    GRP_bFilterChanged = false;
}

// --- colour tones ----------------------------------------------------------------------------

int32_t GRP_AddColorTone(uint8_t kind, uint32_t param) {
    if (GRP_nColorToneCount >= GRP_COLORTONE_DEPTH) {
        ++GRP_nColorToneAddFailCount;
        return 0;
    }
    GRP_pColorToneList[GRP_nColorToneCount] = kind;
    GRP_pColorToneParam[GRP_nColorToneCount] = param;
    ++GRP_nColorToneCount;
    return 1;
}

int32_t GRP_SetGamma(int32_t percent) {
    // 64-bit math avoids overflow on large percentages. 50 gives 128, and -50 gives -128, stored
    // modulo 2^32 and recovered as signed in GRP_ApplyGamma.
    int64_t level = static_cast<int64_t>(percent) * 256 / 100;
    return GRP_AddColorTone(3, static_cast<uint32_t>(level));
}

int32_t GRP_SetColorRate(int32_t r, int32_t g, int32_t b) {
    // Each rate is masked to a byte, with red in bits 16..23; a rate of 300 becomes 44.
    uint32_t rate = ((static_cast<uint32_t>(r) & 255) << 16) | ((static_cast<uint32_t>(g) & 255) << 8) |
                    (static_cast<uint32_t>(b) & 255);
    return GRP_AddColorTone(2, rate);
}

void GRP_RemoveColorTone() {
    // Mirrors GRP_RemoveFilter: a pop whose push was refused is absorbed first.
    if (GRP_nColorToneAddFailCount > 0) {
        --GRP_nColorToneAddFailCount;
        return;
    }
    if (GRP_nColorToneCount > 0) --GRP_nColorToneCount;
}

void GRP_InitializeColorTone() {
    GRP_nColorToneCount = 0;
    GRP_nColorToneAddFailCount = 0;
}

namespace {

bool split(uint32_t pixel, int32_t* r, int32_t* g, int32_t* b) {
    // Without pixel-format routines, every tone function returns its pixel unchanged.
    if (GRP_procGetRGBFromPixel == nullptr || GRP_procGetPixelFromRGB == nullptr) return false;
    uint32_t ur = 0, ug = 0, ub = 0;
    GRP_procGetRGBFromPixel(pixel, &ur, &ug, &ub);
    *r = static_cast<int32_t>(ur & 255);
    *g = static_cast<int32_t>(ug & 255);
    *b = static_cast<int32_t>(ub & 255);
    return true;
}

uint32_t pack(int32_t r, int32_t g, int32_t b) {
    return GRP_procGetPixelFromRGB(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b));
}

// The weights sum to 256, so white maps to 255.
int32_t luma(int32_t r, int32_t g, int32_t b) { return (77 * r + 151 * g + 28 * b) >> 8; }

int32_t gamma_channel(int32_t c, int64_t p) {
    // A positive p moves the channel toward 256 by p/256 of the gap; c = 100, p = 128 gives 178. A
    // negative p scales down instead; p = -128 gives 50.
    if (p > 0) return static_cast<int32_t>(std::min<int64_t>(c + (((256 - c) * p) >> 8), 255));
    return static_cast<int32_t>(std::max<int64_t>(c - ((c * -p) >> 8), 0));
}

// An unknown kind yields null, and GRP_ApplyOneColorTone then leaves the pixels untouched.
GRP_ColorToneFunction tone_function(uint8_t kind) {
    switch (kind) {
        case 0: return GRP_ApplyGray;
        case 1: return GRP_ApplySepia;
        case 2: return GRP_ApplyColorRate;
        case 3: return GRP_ApplyGamma;
        default: return nullptr;
    }
}

}  // namespace

uint32_t GRP_ApplyGray(uint32_t pixel, uint32_t) {
    int32_t r, g, b;
    if (!split(pixel, &r, &g, &b)) return pixel;
    int32_t y = luma(r, g, b);
    return pack(y, y, y);
}

uint32_t GRP_ApplySepia(uint32_t pixel, uint32_t) {
    int32_t r, g, b;
    if (!split(pixel, &r, &g, &b)) return pixel;
    int32_t y = luma(r, g, b);
    // For example, y = 200 gives (179, 171, 179).
    return pack(std::min((y * 230) >> 8, 255), (y * 220) >> 8, (y * 230) >> 8);
}

uint32_t GRP_ApplyColorRate(uint32_t pixel, uint32_t param) {
    int32_t r, g, b;
    if (!split(pixel, &r, &g, &b)) return pixel;
    int32_t fr = static_cast<int32_t>((param >> 16) & 255);
    int32_t fg = static_cast<int32_t>((param >> 8) & 255);
    int32_t fb = static_cast<int32_t>(param & 255);
    // Screen with rate 0 returns the channel unchanged, and with rate 255 it returns 255.
    return pack(GRP_FilterScreen(r, fr), GRP_FilterScreen(g, fg), GRP_FilterScreen(b, fb));
}

uint32_t GRP_ApplyGamma(uint32_t pixel, uint32_t param) {
    int32_t r, g, b;
    if (!split(pixel, &r, &g, &b)) return pixel;
    // Reads the parameter as signed so that a negative gamma level survives the uint32 storage.
    int64_t p = static_cast<int32_t>(param);
    return pack(gamma_channel(r, p), gamma_channel(g, p), gamma_channel(b, p));
}

void GRP_ApplyOneColorTone(void* dst, const void* src, uint32_t count, GRP_ColorToneFunction tone, uint32_t param) {
    if (tone == nullptr) return;
    uint32_t bpp = GRP_nBPP;
    // Pixels are taken byte by byte in little-endian order, so any size from 1 to 4 bytes and any
    // alignment works. Each pixel is read before it is written, so dst may equal src.
    if (bpp == 0 || bpp > 4) return;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < count; ++i, s += bpp, d += bpp) {
        uint32_t p = 0;
        for (uint32_t k = 0; k < bpp; ++k) p |= static_cast<uint32_t>(s[k]) << (8 * k);
        uint32_t out = tone(p, param);
        for (uint32_t k = 0; k < bpp; ++k) d[k] = static_cast<uint8_t>(out >> (8 * k));
    }
}

// The destination starts as the source; each known tone then recolours it in push order, so a
// tone kind without a function is skipped without losing the colours.
void GRP_ApplyColorTone(void* dst, const void* src, uint32_t count) {
    uint32_t bpp = GRP_nBPP;
    if (bpp == 0 || bpp > 4 || dst == nullptr || src == nullptr) return;
    // memmove allows overlapping buffers; when dst equals src, the tones work in place.
    if (dst != src) std::memmove(dst, src, static_cast<size_t>(count) * bpp);
    for (uint32_t k = 0; k < GRP_nColorToneCount && k < GRP_COLORTONE_DEPTH; ++k) {
        GRP_ApplyOneColorTone(dst, dst, count, tone_function(GRP_pColorToneList[k]), GRP_pColorToneParam[k]);
    }
}
