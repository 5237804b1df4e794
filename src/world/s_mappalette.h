// Map palettes: tile and feature sprites keep palette indexes, and the map's MAPCOLORBASE row
// chooses the colours of each palette group, so one sprite can look different on each map.
//
// MAPCOLORBASE row: six i16 palette entries of i_tile.dat (+0 .. +10) for tile groups 0 to 5 and
// two of i_mapfeature.dat (+12, +14) for feature groups 0 and 1; negative: none. The groups sit
// in the packs just before row 0's first palette of their kind.
#pragma once
#include <cstdint>

#include "graphics/i_palette.h"

struct SPRITE;

enum {
    MAPPALETTE_TILE_GROUPS = 6,
    MAPPALETTE_FEATURE_GROUPS = 2,
};

extern PALETTEGROUP MAPPALETTE_pTileGroup[MAPPALETTE_TILE_GROUPS];
extern PALETTE MAPPALETTE_pTilePalette[MAPPALETTE_TILE_GROUPS];
extern PALETTEGROUP MAPPALETTE_pFeatureGroup[MAPPALETTE_FEATURE_GROUPS];
extern PALETTE MAPPALETTE_pFeaturePalette[MAPPALETTE_FEATURE_GROUPS];

// Loads the 6 tile and 2 feature palette groups (once, at loading); 1, or 0 when a pack cannot be
// opened.
int32_t MAPPALETTE_CreateGroup();
// The first group (0..5, 0..1) that lists the sprite id; -1 when none.
int32_t MAPPALETTE_GetTileGroupID(int32_t id);
int32_t MAPPALETTE_GetFeatureGroupID(int32_t id);
// Loads the palettes the map's MAPCOLORBASE row names into the group palette records (the old
// ones freed first); 1, or 0 when the pack cannot be opened or a palette cannot be read.
int32_t MAPPALETTE_LoadTilePalette(int32_t map);
int32_t MAPPALETTE_LoadFeaturePalette(int32_t map);
// The records; null outside the range.
PALETTEGROUP* MAPPALETTE_GetTileGroup(int32_t i);
PALETTE* MAPPALETTE_GetTilePalette(int32_t i);
PALETTEGROUP* MAPPALETTE_GetFeatureGroup(int32_t i);
PALETTE* MAPPALETTE_GetFeaturePalette(int32_t i);
// Back to empty palette records (their colours freed).
void MAPPALETTE_InitializeTilePalette();
void MAPPALETTE_InitializeFeaturePalette();
void MAPPALETTE_Initialize();
void MAPPALETTE_DestroyTilePalette();
void MAPPALETTE_DestroyFeaturePalette();

// Loads one sprite per id from the entries of an installed sprite pack into a new array; a sprite
// whose id a group lists takes that group's palette. 1 and the array, or 0 with nothing kept
// (the array stays null) as soon as one sprite fails. No ids: 1 and no array.
int32_t MAPPALETTE_LoadSpriteSet(const char* pack, const uint32_t* ids, int32_t count, SPRITE** out,
                                 const PALETTEGROUP* groups, PALETTE* palettes, int32_t groupCount);
// Destroys count sprites of the array and frees it; the pointer becomes null.
void MAPPALETTE_UnloadSpriteSet(SPRITE** sprites, int32_t count);

// Frees the palette groups.
void MAPPALETTE_DestroyGroup();
// Forgets the groups and palettes without touching the memory pool (tests).
void MAPPALETTE_Reset();
