// The sprite system: the ten sprite packs of the installed file pack, their entries loaded on
// first use into five fixed pools, a group table per pack and kind remembering which slot holds
// which entry, and the drawing of frames and animations.
//
// Pack: u32 entry count N, six u16 kind counts (sprites, costumes, frames, animations, palette
// groups, palettes), N + 1 24-bit entry values (bits 0..22 the offset from the pack start, bit
// 23 an LZMA container; value i + 1 ends entry i), then the stored entries. Entry ids run over
// the kinds in that order.
#pragma once
#include <cstdint>

#include "graphics/i_costume.h"
#include "graphics/i_sgrp.h"
#include "graphics/i_snaani.h"
#include "graphics/i_snaframe.h"
#include "graphics/i_snapal.h"
#include "graphics/i_spool.h"
#include "graphics/i_sprite.h"

enum {
    SNASYS_PACK_COUNT = 10,            // packs 0..9 of the installed file pack
    SNASYS_KIND_SPRITE = 0,
    SNASYS_KIND_COSTUME = 1,
    SNASYS_KIND_FRAME = 2,
    SNASYS_KIND_ANIMATION = 4,
    SNASYS_KIND_PALETTEGROUP = 8,
    SNASYS_KIND_PALETTE = 16,
    SNASYS_POOL_SPRITE = 512,          // slots of each pool
    SNASYS_POOL_FRAME = 512,
    SNASYS_POOL_ANIMATION = 256,
    SNASYS_POOL_COSTUME = 64,
    SNASYS_POOL_PALETTE = 32,
    SNASYS_LOW_MEMORY = 102400,        // below this many free pool bytes loaded sprites are dropped
    SNASYS_HEADER_SIZE = 16,           // bytes before the entry table
    SNASYS_OFFSET_MASK = 0x7FFFFF,     // offset bits of an entry value
    SNASYS_COMPRESSED = 0x800000,      // entry value bit of an LZMA container
};

// The five pools.
extern SPOOL SNASYS_poolSprite;
extern SPOOL SNASYS_poolFrame;
extern SPOOL SNASYS_poolAnimation;
extern SPOOL SNASYS_poolCostume;
extern SPOOL SNASYS_poolPalette;
// Group tables by pack.
extern SGRP SNASYS_groupSprite[SNASYS_PACK_COUNT];
extern SGRP SNASYS_groupCostume[SNASYS_PACK_COUNT];
extern SGRP SNASYS_groupFrame[SNASYS_PACK_COUNT];
extern SGRP SNASYS_groupAnimation[SNASYS_PACK_COUNT];
extern SGRP SNASYS_groupPalette[SNASYS_PACK_COUNT];

// Creates the five pools with their hooks; 1, or 0 as soon as one cannot be created.
int32_t SNASYS_Create();
// Creates the group tables of a pack from its six counts; the result for the palette table.
int32_t SNASYS_CreateGroup(int32_t pack);
// 0 for a null group or one that already has slots; else sets count and base and SGRP_Create.
int32_t SNASYS_CreateGroupEx2(SGRP* group, uint16_t count, uint16_t base);
// The six kind counts of a pack of the installed file pack; 1, or 0 (all 0) when it is missing.
int32_t SNASYS_ReadObjectCountAll(int32_t pack, uint32_t* sprites, uint32_t* costumes, uint32_t* frames,
                                  uint32_t* animations, uint32_t* palette_groups, uint32_t* palettes);

// The pooled object of entry id of a pack, loaded first when needed; null when the id is not
// of the kind or the entry cannot be loaded.
SPRITE* SNASYS_GetSprite(int32_t pack, int32_t id);
SNAFRAME* SNASYS_GetFrame(int32_t pack, int32_t id);
SNAANI* SNASYS_GetAnimation(int32_t pack, int32_t id);
COSTUME* SNASYS_GetCostume(int32_t pack, int32_t id);
SNAPAL* SNASYS_GetPalette(int32_t pack, int32_t id);
// Loads entry id of a pack into a new slot of the kind's pool; the slot, or -1.
int32_t SNASYS_LoadSprite(int32_t pack, int32_t id);
int32_t SNASYS_LoadFrame(int32_t pack, int32_t id);
int32_t SNASYS_LoadAnimation(int32_t pack, int32_t id);
int32_t SNASYS_LoadCostume(int32_t pack, int32_t id);
int32_t SNASYS_LoadPalette(int32_t pack, int32_t id);
// Base id of kind 0, 1, 2, 4 or 16 in the pack; 0 for any other kind or pack.
int32_t SNASYS_GetOffset(int32_t pack, int32_t kind);

// Whether size bytes hold a whole pack: its entry table lies in the bytes, every entry is
// non-empty and lies after the table and before the end (bytes after the last entry are
// allowed), and every compressed entry decodes. A file of another kind, or junk, fails.
bool SNASYS_CheckPack(const uint8_t* pack, uint32_t size);
// The same for pack p of the installed file pack; false when it is not installed.
bool SNASYS_CheckInstalledPack(int32_t pack);
// Entry id of a pack of the installed file pack, decoded when compressed, in a new pool block
// (the caller frees it); 1, or 0.
int32_t SNASYS_LoadPackFormMemory(int32_t pack, int32_t kind, int32_t id, uint8_t** out, uint32_t* out_size);
// Entry id of an open pack file, decoded when compressed, in a new pool block; 1, or 0.
int32_t SNASYS_LoadData(intptr_t file, int32_t kind, int32_t id, uint8_t** out, uint32_t* out_size);
// Entry id of a pack of size bytes held in memory: a stored entry in place (*copied 0) or a
// compressed one decoded into a new pool block (*copied 1); 1, or 0.
int32_t SNASYS_LoadDataFromMemory(const uint8_t* pack, int32_t kind, int32_t id, const uint8_t** out,
                                  uint32_t* out_size, int32_t* copied, uint32_t size);
// Builds an array of count sprites from the entries first.. of a pack of size bytes held in
// memory and stores it in *out; 1, or 0.
int32_t SNASYS_LoadSpriteListFromMemory(const uint8_t* pack, SPRITE** out, int32_t first, int32_t count,
                                        uint32_t size);
// Destroys the count sprites of *list, frees the array and empties *list.
void SNASYS_UnloadSpriteList(SPRITE** list, int32_t count);

// Frees every slot of a kind's pool and marks the kind's entries of all packs not loaded.
void SNASYS_UnloadAllSprite();
void SNASYS_UnloadAllFrame();
void SNASYS_UnloadAllAnimation();
void SNASYS_UnloadAllCostume();
void SNASYS_UnloadAllPalette();
// The five unloads: sprite, frame, animation, costume, palette.
void SNASYS_UnloadAll();

// Draws every layer of a frame with its filters, mirrored as a whole when mirror is set.
void SNASYS_DrawFrame(int32_t pack, int32_t id, int32_t x, int32_t y, int32_t mirror);
// SNASYS_DrawFrame with every layer's sprite in the colours of palette (when given).
void SNASYS_DrawFrameAsPalette(int32_t pack, int32_t id, int32_t x, int32_t y, int32_t mirror, const SNAPAL* palette);
// Draws the frame of one step of an animation at the step's offset.
void SNASYS_DrawAnimationEx(int32_t pack, int32_t id, int32_t step, int32_t x, int32_t y, int32_t mirror);
// SNASYS_DrawAnimationEx through SNASYS_DrawFrameAsPalette.
void SNASYS_DrawAnimationAsPalette(int32_t pack, int32_t id, int32_t step, int32_t x, int32_t y, int32_t mirror,
                                   const SNAPAL* palette);
// Number of steps of an animation; 0 for a negative id or a missing animation.
int32_t SNASYS_GetFrameSize(int32_t pack, int32_t id);
// Sprite id index of part of a costume; -1 when the costume is missing or part or index is out
// of range.
int32_t SNASYS_GetSpriteIDFromCostume(int32_t pack, int32_t costume, int32_t part, int32_t index);

// Forgets the pools and tables without touching the memory pool (tests).
void SNASYS_Reset();
