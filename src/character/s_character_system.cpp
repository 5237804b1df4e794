#include "character/s_character_system.h"

#include <cstring>

#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "world/s_item.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"

CHARACTER* CHARSYSTEM_pPool;
int8_t CHARSYSTEM_nHeroMercenarySlot;
char CHARSYSTEM_pHeroName[CHARSYSTEM_HERO_NAME_SIZE];

namespace {
bool Used(const CHARACTER& ch) { return ch.nSituation != CHAR_SITUATION_FREE; }
}  // namespace

void CHARSYSTEM_Create() {
    CHARSYSTEM_pPool = static_cast<CHARACTER*>(MEM_Malloc(sizeof(CHARACTER) * CHARSYSTEM_POOL_SIZE));
    if (CHARSYSTEM_pPool == nullptr) return;
    CHARSYSTEM_Initialize();
    MERCENARYSYSTEM_Create();
}

void CHARSYSTEM_Initialize() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARSYSTEM_pPool[i].nSituation = CHAR_SITUATION_FREE;
        CHAR_Initialize(&CHARSYSTEM_pPool[i]);
    }
}

void CHARSYSTEM_ClearAll() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (Used(CHARSYSTEM_pPool[i])) CHAR_Destroy(&CHARSYSTEM_pPool[i]);
    }
}

void CHARSYSTEM_Reset() {
    CHARSYSTEM_pPool = nullptr;
    std::memset(CHARSYSTEM_pHeroName, 0, sizeof CHARSYSTEM_pHeroName);
    CHARSYSTEM_nHeroMercenarySlot = 0;
}

CHARACTER* CHARSYSTEM_Allocate() {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch)) continue;
        CHAR_Initialize(ch);
        ch->nSituation = CHAR_SITUATION_ACTIVE;
        return ch;
    }
    return nullptr;
}

void CHARSYSTEM_Free(CHARACTER* ch) {
    if (ch == nullptr || !Used(*ch)) return;
    ch->nSituation = CHAR_SITUATION_FREE;
    CHAR_Destroy(ch);
}

CHARACTER* CHARSYSTEM_Find(int32_t kind, int32_t id) {
    if (kind == CHAR_KIND_HERO) {
        if (GAMESTATE_nState != 13 || id == 0) {
            CHARACTER* hero = CHARSYSTEM_FindAsMercenarySlot(CHARSYSTEM_nHeroMercenarySlot);
            if (hero != nullptr) return hero;
            return SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, CHARSYSTEM_nHeroMercenarySlot);
        }
        if (id == 1) return PLAYER_pMainPlayer;
        if (id == 2) return PLAYER_pActivePlayer;
    }
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->nKind == kind && ch->nDataID == id) return ch;
    }
    return nullptr;
}

CHARACTER* CHARSYSTEM_FindByLocation(int32_t x, int32_t y) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->x == x && ch->y == y) return ch;
    }
    return nullptr;
}

CHARACTER* CHARSYSTEM_FindAsMercenarySlot(int32_t slot) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->nMercenarySlot == slot) return ch;
    }
    return nullptr;
}

// Least form until character production lands: a record of the kind and id; a hero gets its
// class's base stats and starting weapon; life and mana start full.
CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id) {
    host::trace("CHARSYSTEM_Produce", kind, id);
    CHARACTER* ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    ch->nKind = static_cast<int8_t>(kind);
    if (kind == CHAR_KIND_HERO) {
        ch->nClass = static_cast<int8_t>(id);
        ch->nSide = CHAR_SIDE_PLAYER;
        const uint8_t* cls = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, id, 14);
        if (cls != nullptr) {
            for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) {
                CHAR_SetStatBase(ch, stat, CHAR_GetStatBase(ch, stat) + static_cast<int32_t>(MEM_ReadUint8(cls + 4 + stat)));
            }
            ITEM* weapon = ITEMSYSTEM_CreateItem(MEM_ReadUint16(cls + 12));
            if (weapon != nullptr) {
                CHAR_SetEquipItem(ch, ITEMCLASSBASE_GetSlot(ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(weapon)))),
                                  weapon);
            }
        }
    } else {
        ch->nDataID = static_cast<uint16_t>(id);
        ch->nClass = kind == CHAR_KIND_NPC ? 2 : 0;
        ch->nSide = kind == CHAR_KIND_MONSTER ? CHAR_SIDE_HOSTILE : CHAR_SIDE_NEUTRAL;
    }
    ch->nLife = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
    ch->nMana = CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA);
    if (GAMESTATE_nState == 13) ch->nControl = CHAR_CONTROL_EVENT;
    return ch;
}

// Least form until deaths and clean-up land: non-mercenaries freed, hired mercenaries outside
// the party parked, party members kept.
void CHARSYSTEM_RemoveMap() {
    host::trace("CHARSYSTEM_RemoveMap");
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (!Used(*ch)) continue;
        if (ch->nMercenarySlot < 0 || ch->nMercenarySlot == MERCENARYSYSTEM_nSlotCount) {
            CHARSYSTEM_Free(ch);
        } else if (!PARTY_IsMember(ch)) {
            ch->nSituation = CHAR_SITUATION_PARKED;
        }
    }
}

// Least form until character production lands.
void CHARSYSTEM_ForgetMeAsTarget(CHARACTER* ch, bool onlyHostile) {
    host::trace("CHARSYSTEM_ForgetMeAsTarget", ch != nullptr, onlyHostile);
}
