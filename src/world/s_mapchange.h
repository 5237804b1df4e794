// Map changes and the portal maps.
#pragma once
#include <cstdint>

extern int32_t gPortalType;       // 0 none, 100 portal dungeon, 101 boss map, 102 treasure map
extern int32_t gPortalPrevMapID;  // the map the portal was opened from

// Portal data of an origin map by column; the values of "any other" map for maps not listed.
int32_t MAP_GetBossMonsterInfo(int32_t map, int32_t column);
int32_t MAP_GetDungeonPortalInfo(int32_t map, int32_t column);
int32_t MAP_GetTreasurePortalInfo(int32_t map, int32_t column);

struct CHARACTER;

// Moves the party to tile (tx, ty) of a map, facing the direction: records the way back, loads the
// map when it is not the current one, resets aggro, stands the active player and the active party
// members on the tile's centre out of combat, follows the active player and clears the old scene's
// marks, ripples, effects and queued input.
void MAPSYSTEM_ChangeMap(uint32_t map, uint32_t tx, uint32_t ty, uint32_t facing);
// A free tile near tile (tx, ty) for a character facing the direction, into (x, y); 0 when none is
// offered (the caller then uses the given tile).
int32_t MAPSYSTEM_FindBestLoc(int32_t tx, int32_t ty, int32_t facing, int32_t* x, int32_t* y);

// The way back from a map: map id, tile x, tile y, facing.
struct MAPPREVLINK {
    int16_t nMap, nTileX, nTileY, nFacing;
};
extern MAPPREVLINK MAPPREVLINK_Info;
// Stores the way back.
void MAPPREVLINK_Set(int32_t map, int32_t tx, int32_t ty, int32_t facing);
// The way back from a map: two tiles behind the character, facing away from where it faced.
void MAPPREVLINK_SetAsCharacter(int32_t map, const CHARACTER* ch);

// Arrival on the portal dungeon (map 214): the player at pixel (160, 576) facing right and the
// dungeon exit NPC two tiles to its left; the exit, or null.
CHARACTER* MAP_InitDungeonPortal();
// Arrival on a boss or treasure map (215 to 220) from an origin map of the portal table: the party
// on the origin's arrival tile facing right, the exit NPC two tiles left, and on a treasure map the
// treasure monster armed at the map's eight spawn tiles. Nothing for any other origin.
void MAP_InitBossTreasurePortal();

// The tile the party returns to on the map a portal was opened from.
extern int32_t gPrevDungeonMapX;
extern int32_t gPrevDungeonMapY;
