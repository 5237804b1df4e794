// Map changes and the portal maps.
#pragma once
#include <cstdint>

extern int32_t gPortalType;       // 0 none, 100 portal dungeon, 101 boss map, 102 treasure map
extern int32_t gPortalPrevMapID;  // the map the portal was opened from

// Portal data of an origin map by column; the values of "any other" map for maps not listed.
int32_t MAP_GetBossMonsterInfo(int32_t map, int32_t column);
int32_t MAP_GetDungeonPortalInfo(int32_t map, int32_t column);
int32_t MAP_GetTreasurePortalInfo(int32_t map, int32_t column);
