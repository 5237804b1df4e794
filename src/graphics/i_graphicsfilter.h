// Blend filters and colour tones of the software renderer: a 4-deep stack of per-channel blend
// functions folded into one 32 x 32 lookup table, and a 4-deep stack of palette tones.
#pragma once
#include <cstdint>

enum {
    GRP_FILTER_COUNT = 19,   // filter ids 0..18
    GRP_FILTER_DEPTH = 4,    // filters on the stack at most
    GRP_COLORTONE_DEPTH = 4, // tones on the stack at most
    GRP_FILTER_TABLE_SIZE = 1024,
};

// A blend function: (destination channel, source channel) -> blended channel, 8-bit values.
typedef int32_t (*GRP_FilterFunction)(int32_t d, int32_t s);
// A tone function: (pixel, parameter) -> toned pixel.
typedef uint32_t (*GRP_ColorToneFunction)(uint32_t pixel, uint32_t param);

// Blend function by filter id (empty slots are skipped when tables are built).
extern GRP_FilterFunction GRP_fpFilter[GRP_FILTER_COUNT];
// Precomputed 1024-byte blend table by filter id, or null.
extern uint8_t* GRP_pDefinedFilter[GRP_FILTER_COUNT];
// The current blend table: [destination >> 3][source >> 3].
extern uint8_t GRP_pFilter[GRP_FILTER_TABLE_SIZE];
// Filter ids on the stack, bottom first.
extern uint8_t GRP_pFilterType[GRP_FILTER_DEPTH];
// Number of stacked filters, 0..4.
extern uint8_t GRP_nFilterCount;
// Pushes refused on a full stack and not yet popped.
extern uint8_t GRP_nFilterFailureCount;
// Alpha level per stack position, percent scaled to 256.
extern uint16_t GRP_pAlpha[GRP_FILTER_DEPTH];
// Stack position whose level the generic alpha filter uses while a table is built.
extern uint8_t GRP_nAlphaIndex;
// Set when the stack changed since GRP_pFilter was built.
extern bool GRP_bFilterChanged;

// Tone kinds on the stack (0 gray, 1 sepia, 2 colour rate, 3 gamma).
extern uint8_t GRP_pColorToneList[GRP_COLORTONE_DEPTH];
// Tone parameters on the stack.
extern uint32_t GRP_pColorToneParam[GRP_COLORTONE_DEPTH];
// Number of stacked tones, 0..4.
extern uint8_t GRP_nColorToneCount;
// Tone pushes refused on a full stack and not yet popped.
extern uint8_t GRP_nColorToneAddFailCount;
// Scratch palette of 256 pixels of up to 4 bytes that the blitters fill with toned colours.
extern uint8_t GRP_pExtraPalette[256 * 4];

// The 19 blend functions, by id.
int32_t GRP_FilterDarken(int32_t d, int32_t s);       // 0
int32_t GRP_FilterMultiply(int32_t d, int32_t s);     // 1
int32_t GRP_FilterColorBurn(int32_t d, int32_t s);    // 2
int32_t GRP_FilterLinearBurn(int32_t d, int32_t s);   // 3
int32_t GRP_FilterLighten(int32_t d, int32_t s);      // 4
int32_t GRP_FilterScreen(int32_t d, int32_t s);       // 5
int32_t GRP_FilterColorDodge(int32_t d, int32_t s);   // 6
int32_t GRP_FilterLinearDodge(int32_t d, int32_t s);  // 7
int32_t GRP_FilterDifference(int32_t d, int32_t s);   // 8
int32_t GRP_FilterExclusion(int32_t d, int32_t s);    // 9
int32_t GRP_FilterDodgeBurn(int32_t d, int32_t s);    // 10
int32_t GRP_FilterOverlay(int32_t d, int32_t s);      // 11
int32_t GRP_FilterHardLight(int32_t d, int32_t s);    // 12
int32_t GRP_FilterAlpha(int32_t d, int32_t s);        // 13: level GRP_pAlpha[GRP_nAlphaIndex]
int32_t GRP_FilterAlpha0(int32_t d, int32_t s);       // 14
int32_t GRP_FilterAlpha25(int32_t d, int32_t s);      // 15
int32_t GRP_FilterAlpha50(int32_t d, int32_t s);      // 16
int32_t GRP_FilterAlpha75(int32_t d, int32_t s);      // 17
int32_t GRP_FilterAlpha100(int32_t d, int32_t s);     // 18

// Empties the filter stack, clears the defined tables and fills GRP_fpFilter (called by GRP_Initialize).
void GRP_CreateFilter();
// Empties the filter stack: count 0, failure count 0, changed flag set, alpha index 0.
void GRP_InitializeFilter();
// Pushes a filter id; 0 (and one more refused push counted) when 4 are stacked, else 1.
int32_t GRP_AddFilter(uint8_t filter);
// Pops one filter, or absorbs the pop of a refused push.
void GRP_RemoveFilter();
// GRP_RemoveFilter n times.
void GRP_RemoveFilterEx(int32_t n);
// Pushes the alpha filter of a percentage (0, 25, 50, 75, 100 fixed; others generic); the push result.
int32_t GRP_AddAlpha(uint32_t percent);
// Builds the blend table of one filter into a pool block kept as its defined table; 1, or 0.
int32_t GRP_MakeDefinedFilter(int32_t filter);
// Brings GRP_pFilter up to date with the stack.
void GRP_MakeFilter();

// Pushes a tone; 0 (and one more refused push counted) when 4 are stacked, else 1.
int32_t GRP_AddColorTone(uint8_t kind, uint32_t param);
// Pushes a gamma tone of a signed percentage.
int32_t GRP_SetGamma(int32_t percent);
// Pushes a colour-rate tone with three 8-bit rates.
int32_t GRP_SetColorRate(int32_t r, int32_t g, int32_t b);
// Pops one tone, or absorbs the pop of a refused push.
void GRP_RemoveColorTone();
// Empties the tone stack.
void GRP_InitializeColorTone();
// Applies every stacked tone, in push order, to count pixels of src into dst.
void GRP_ApplyColorTone(void* dst, const void* src, uint32_t count);
// dst[i] = tone(src[i], param) for count pixels of GRP_nBPP bytes.
void GRP_ApplyOneColorTone(void* dst, const void* src, uint32_t count, GRP_ColorToneFunction tone,
                           uint32_t param);
// The tone functions: the toned pixel.
uint32_t GRP_ApplyGray(uint32_t pixel, uint32_t param);
uint32_t GRP_ApplySepia(uint32_t pixel, uint32_t param);
uint32_t GRP_ApplyColorRate(uint32_t pixel, uint32_t param);
uint32_t GRP_ApplyGamma(uint32_t pixel, uint32_t param);
