// Map changes: the way back, the swap of maps, placing the party and clearing what must not
// survive the change; and the arrival on the portal maps.
#include "world/s_mapchange.h"

#include <cstdio>

#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "character/s_character_ai.h"
#include "character/s_hate.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_gameloader.h"
#include "engine/i_inputqueue.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "platform/RZ_kernel.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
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

constexpr int32_t kDungeonPortalMap = 214, kFirstBossMap = 215, kLastBossMap = 220;
constexpr int32_t kRight = 3;
constexpr int32_t kDungeonExitNpc = 525, kBossExitNpc = 526, kTreasureExitNpc = 527;
constexpr int32_t kPortalBoss = 101, kPortalTreasure = 102;

struct Tile {
    int16_t x, y;
};
// Where the player arrives on a boss or treasure map, by the origin's arrival index.
constexpr Tile kArrival[] = {{8, 20}, {10, 22}, {9, 17}, {7, 19}, {11, 22}, {9, 18}};
// The treasure monster's eight spawn tiles, by map - 215.
constexpr Tile kTreasureTiles[6][8] = {
    {{8, 17}, {14, 18}, {18, 20}, {17, 16}, {21, 15}, {10, 11}, {15, 12}, {11, 5}},
    {{8, 17}, {14, 18}, {18, 20}, {17, 16}, {10, 11}, {15, 12}, {21, 5}, {12, 10}},
    {{10, 12}, {9, 8}, {13, 15}, {17, 13}, {22, 12}, {21, 8}, {17, 6}, {11, 6}},
    {{7, 13}, {10, 15}, {14, 17}, {19, 18}, {21, 13}, {19, 9}, {10, 11}, {10, 9}},
    {{8, 17}, {11, 18}, {13, 20}, {18, 16}, {13, 17}, {16, 16}, {18, 9}, {11, 9}},
    {{9, 10}, {11, 13}, {13, 15}, {13, 13}, {16, 15}, {21, 15}, {10, 11}, {11, 9}},
};

void PlaceAt(CHARACTER* ch, int32_t x, int32_t y, int32_t facing) {
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    ch->nDir = static_cast<int8_t>(facing);
    CHAR_StopCombat(ch);
}

bool ActiveMember(const CHARACTER* member, const CHARACTER* player) {
    return member != nullptr && member != player && member->nSituation == CHAR_SITUATION_ACTIVE;
}

int32_t RespawnDelay(int32_t monster) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster, 23);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 22)) : 0;
}

}  // namespace

void MAPPREVLINK_Set(int32_t map, int32_t tx, int32_t ty, int32_t facing) {
    MAPPREVLINK_Info = MAPPREVLINK{static_cast<int16_t>(map), static_cast<int16_t>(tx), static_cast<int16_t>(ty),
                                   static_cast<int16_t>(facing)};
}

void MAPPREVLINK_SetAsCharacter(int32_t map, const CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t back = (ch->nDir + 2) & 3;
    int32_t tx = 0, ty = 0;
    UTIL_GetCoordFromDirection(ch->x >> 4, ch->y >> 4, back, 2, &tx, &ty);
    MAPPREVLINK_Set(map, tx, ty, back);
}

void MAPSYSTEM_ChangeMap(uint32_t map, uint32_t tx, uint32_t ty, uint32_t facing) {
    CHARACTER* player = PLAYER_pActivePlayer;
    MAPPREVLINK_SetAsCharacter(MAP_nID, player);
    if (static_cast<int64_t>(map) != MAP_nID) {
        GAME_ChangeMap();
        MAP_Load(map);
        // A map that cannot be loaded stops the game on the error screen, not on a black map.
        if (MAP_nID < 0) {
            char problem[48];
            std::snprintf(problem, sizeof problem, "map %u could not be loaded", static_cast<unsigned>(map));
            GAMELOADER_StopOnFile("map.dat", problem);
            return;
        }
    }
    HATESYSTEM_Initialize();
    if (player != nullptr) {
        const int32_t x = static_cast<int32_t>(tx) * 16 + 8, y = static_cast<int32_t>(ty) * 16 + 8;
        PlaceAt(player, x, y, static_cast<int32_t>(facing));
        for (CHARACTER* member : PARTY_pChar) {
            if (ActiveMember(member, player)) PlaceAt(member, x, y, static_cast<int32_t>(facing));
        }
        MAP_SetFocus(player->x, player->y);
    }
    // Nothing of the old scene shows, strikes or answers a touch on the new one.
    CHARSYSTEM_ResetInfoState();
    GOBJPOOL_Initialize();
    ACTTRANSSYSTEM_RemoveAll();
    EFFECTSYSTEM_RemoveAll();
    INSTANTEFFECT_RemoveAll();
    if (INPUTQUEUE_GetSize() > 0) INPUTQUEUE_Destroy();
    CHARSYSTEM_LoadResourceAll();
    // The party arrives on one tile: the others take free places round the player (their rooms
    // need their figures, loaded just now).
    if (player != nullptr) PARTY_PlaceAround(player);
}

CHARACTER* MAP_InitDungeonPortal() {
    CHARACTER* player = PLAYER_pActivePlayer;
    if (player == nullptr) return nullptr;
    PlaceAt(player, 160, 576, kRight);
    CHARACTER* exit = CHARSYSTEM_Produce(CHAR_KIND_NPC, kDungeonExitNpc);
    if (exit != nullptr) {
        exit->x = static_cast<int16_t>(((player->x >> 4) - 2) * 16);
        exit->y = player->y;
    }
    return exit;
}

void MAP_InitBossTreasurePortal() {
    // Only the six origin maps open these portals: any other origin has no arrival tile and no
    // treasure monster, so the party stays where the change put it.
    const int32_t arrival = MAP_GetBossMonsterInfo(gPortalPrevMapID, 1);
    if (arrival < 0 || arrival >= static_cast<int32_t>(sizeof kArrival / sizeof kArrival[0])) {
        RZ_knlPrintk("[%s %s:%d] %s\n", "MAP_InitBossTreasurePortal", __FILE__, __LINE__, "no portal origin");
        return;
    }
    CHARACTER* player = PLAYER_pActivePlayer;
    if (player == nullptr) return;
    const Tile at = kArrival[arrival];
    PlaceAt(player, at.x * 16, at.y * 16, kRight);
    CHARACTER* exit = CHARSYSTEM_Produce(CHAR_KIND_NPC, gPortalType == kPortalBoss ? kBossExitNpc : kTreasureExitNpc);
    if (exit != nullptr) {
        exit->x = static_cast<int16_t>((at.x - 2) * 16);
        exit->y = static_cast<int16_t>(at.y * 16);
    }
    for (CHARACTER* member : PARTY_pChar) {
        if (ActiveMember(member, player)) PlaceAt(member, at.x * 16 + 8, at.y * 16 + 8, kRight);
    }
    PARTY_PlaceAround(player);
    if (gPortalType != kPortalTreasure || MAP_nID < kFirstBossMap || MAP_nID > kLastBossMap) return;
    const int32_t monster = MAP_GetTreasurePortalInfo(gPortalPrevMapID, 0);
    if (monster < 0) return;
    const int32_t delay = RespawnDelay(monster);
    for (const Tile& t : kTreasureTiles[MAP_nID - kFirstBossMap]) GENSYSTEM_Add(1, monster, t.x, t.y, delay);
}

// No other tile is searched: callers stand on the tile they asked about.
int32_t MAPSYSTEM_FindBestLoc(int32_t, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
