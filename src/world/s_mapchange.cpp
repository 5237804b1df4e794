// Least form until this module lands: the portal state and the origin maps' portal data, and a
// map change that loads the map and places the party.
#include "world/s_mapchange.h"

#include <cstdio>

#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/i_game.h"
#include "engine/i_gameloader.h"
#include "host/host_trace.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

int32_t gPortalType;
int32_t gPortalPrevMapID;
int32_t gPrevDungeonMapX;
int32_t gPrevDungeonMapY;
MAPPREVLINK MAPPREVLINK_Info;

namespace {
struct Origin {
    int32_t map;
    int32_t boss[2];
    int32_t dungeon[2];
    int32_t treasure[2];
};
const Origin kOrigins[] = {
    {7, {475, 0}, {467, 528}, {481, 487}},  {13, {476, 1}, {468, 529}, {482, 488}},
    {35, {477, 2}, {469, 530}, {483, 489}}, {53, {478, 3}, {471, 532}, {484, 490}},
    {94, {479, 4}, {472, 533}, {485, 491}}, {80, {480, 5}, {473, 534}, {486, 492}},
};

const Origin* Find(int32_t map) {
    for (const Origin& o : kOrigins) {
        if (o.map == map) return &o;
    }
    return nullptr;
}
bool BadColumn(int32_t column) { return column < 0 || column > 1; }
}  // namespace

int32_t MAP_GetBossMonsterInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? -1 : o->boss[column];
}

int32_t MAP_GetDungeonPortalInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? 0 : o->dungeon[column];
}

int32_t MAP_GetTreasurePortalInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? -1 : o->treasure[column];
}

namespace {
void PlaceOnTile(CHARACTER* ch, uint32_t tx, uint32_t ty, uint32_t facing) {
    ch->x = static_cast<int16_t>(tx * 16 + 8);
    ch->y = static_cast<int16_t>(ty * 16 + 8);
    ch->nDir = static_cast<int8_t>(facing);
}
}  // namespace

void MAPSYSTEM_ChangeMap(uint32_t map, uint32_t tx, uint32_t ty, uint32_t facing) {
    host::trace("MAPSYSTEM_ChangeMap", map, tx, ty, facing);
    if (static_cast<int64_t>(map) != MAP_nID) {
        GAME_ChangeMap();
        // Nothing in flight or placed on the old map strikes or shows on the new one.
        ACTTRANSSYSTEM_RemoveAll();
        EFFECTSYSTEM_RemoveAll();
        MAP_Load(map);
        // A map that cannot be loaded stops the game on the error screen, not on a black map.
        if (MAP_nID < 0) {
            char problem[48];
            std::snprintf(problem, sizeof problem, "map %u could not be loaded", static_cast<unsigned>(map));
            GAMELOADER_StopOnFile("map.dat", problem);
            return;
        }
    }
    CHARACTER* player = PLAYER_pActivePlayer;
    if (player == nullptr) return;
    PlaceOnTile(player, tx, ty, facing);
    for (CHARACTER* member : PARTY_pChar) {
        if (member != nullptr && member != player && member->nSituation == CHAR_SITUATION_ACTIVE)
            PlaceOnTile(member, tx, ty, facing);
    }
    MAP_SetFocus(player->x, player->y);
    // The NPC markers are worked out again on the new map, and the characters' resources reloaded.
    CHARSYSTEM_ResetInfoState();
    CHARSYSTEM_LoadResourceAll();
}

// No other tile is searched: callers stand on the tile they asked about.
int32_t MAPSYSTEM_FindBestLoc(int32_t, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
