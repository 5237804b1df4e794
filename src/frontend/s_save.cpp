// Least form until this module lands: the characters of the roster are kept in memory.
#include "frontend/s_save.h"

#include <array>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "host/host_trace.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"

namespace {

constexpr int32_t kRecords = 17;  // slots 0-15 and the wait room

// What the least form keeps of a character: enough to produce it again as it was.
struct CharacterRecord {
    bool used;
    int8_t kind, cls, dir;
    uint16_t dataID;
    uint8_t level, skillPoint, statusPoint;
    uint16_t skillOpen;
    uint32_t exp;
    int32_t life, mana;
    int16_t x, y;
    int8_t statBase[CHAR_STAT_COUNT];
    uint32_t equipID[CHAR_EQUIP_COUNT];  // 0 empty
    uint32_t equipValue[CHAR_EQUIP_COUNT];
};
std::array<CharacterRecord, kRecords> records;

bool SlotUsed(int32_t slot) {
    if (MERCENARYSYSTEM_pSlotList == nullptr || slot < 0 || slot > MERCENARYSYSTEM_nSlotCount) return false;
    return (MERCENARYSYSTEM_pSlotList[slot].nFlags & MERCENARYSLOT_USED) != 0;
}

void Keep(const CHARACTER* ch, CharacterRecord* r) {
    *r = CharacterRecord{};
    r->used = true;
    r->kind = ch->nKind;
    r->cls = ch->nClass;
    r->dir = ch->nDir;
    r->dataID = ch->nDataID;
    r->level = ch->nLevel;
    r->skillPoint = ch->nSkillPoint;
    r->statusPoint = ch->nStatusPoint;
    r->skillOpen = ch->nSkillOpen;
    r->exp = ch->nExp;
    r->life = ch->nLife;
    r->mana = ch->nMana;
    r->x = ch->x;
    r->y = ch->y;
    for (int32_t s = 0; s < CHAR_STAT_COUNT; ++s) r->statBase[s] = ch->pStatBase[s];
    for (int32_t e = 0; e < CHAR_EQUIP_COUNT; ++e) {
        if (ch->pEquip[e] == nullptr) continue;
        r->equipID[e] = ITEM_GetItemData(ch->pEquip[e]);
        r->equipValue[e] = ch->pEquip[e]->nValue;
    }
}

// A new parked record of the kept character holding the slot; null when nothing is kept.
CHARACTER* Restore(int32_t slot) {
    if (slot < 0 || slot >= kRecords || !records[slot].used) return nullptr;
    const CharacterRecord& r = records[slot];
    CHARACTER* ch = CHARSYSTEM_Produce(r.kind, r.kind == CHAR_KIND_HERO ? r.cls : r.dataID);
    if (ch == nullptr) return nullptr;
    ch->nDataID = r.dataID;
    ch->nClass = r.cls;
    ch->nDir = r.dir;
    ch->x = r.x;
    ch->y = r.y;
    CHAR_SetLevel(ch, r.level);
    ch->nExp = r.exp;
    ch->nSkillPoint = r.skillPoint;
    ch->nStatusPoint = r.statusPoint;
    ch->nSkillOpen = r.skillOpen;
    for (int32_t s = 0; s < CHAR_STAT_COUNT; ++s) CHAR_SetStatBase(ch, s, r.statBase[s]);
    for (int32_t e = 0; e < CHAR_EQUIP_COUNT; ++e) {
        if (r.equipID[e] == 0) continue;
        ITEM* item = ITEMSYSTEM_CreateItem(r.equipID[e]);
        if (item == nullptr) continue;
        item->nValue = r.equipValue[e];
        CHAR_SetEquipItem(ch, e, item);
    }
    ch->nLife = r.life;
    ch->nMana = r.mana;
    ch->nSide = CHAR_SIDE_PLAYER;
    ch->nMercenarySlot = static_cast<int8_t>(slot);
    CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
    return ch;
}

}  // namespace

int32_t SAVE_Save() {
    host::trace("SAVE_Save");
    // The roster's characters that stand in the pool are kept; a slot let go forgets its own.
    for (int32_t slot = 0; slot < kRecords; ++slot) {
        if (!SlotUsed(slot)) {
            records[slot].used = false;
            continue;
        }
        if (const CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(slot); ch != nullptr) Keep(ch, &records[slot]);
    }
    // Written: parked mercenaries outside the party leave the pool.
    CHARSYSTEM_RemoveAsSave();
    return 1;
}

// Nothing is loaded.
int32_t SAVE_Load(int32_t unused) {
    host::trace("SAVE_Load", unused);
    return 0;
}

// The pool's character, else the kept one; a hero of class 0 for a slot 0-15 nothing was kept of.
CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot) {
    host::trace("SAVE_LoadCharacterEx", slot, mercenarySlot);
    CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(mercenarySlot);
    if (ch != nullptr) return ch;
    if (SlotUsed(mercenarySlot) && (ch = Restore(mercenarySlot)) != nullptr) return ch;
    if (mercenarySlot == MERCENARYSYSTEM_nSlotCount) return nullptr;
    ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    ch->nKind = CHAR_KIND_HERO;
    ch->nSide = CHAR_SIDE_PLAYER;
    ch->nMercenarySlot = mercenarySlot;
    return ch;
}

// The kept character of the slot in a new record; null when nothing is kept.
CHARACTER* SAVE_LoadCharacterDirect(uint8_t slot, int8_t mercenarySlot) {
    host::trace("SAVE_LoadCharacterDirect", slot, mercenarySlot);
    if (!SlotUsed(mercenarySlot)) return nullptr;
    return Restore(mercenarySlot);
}

// Least form until this module lands: the current map's no-save flag decides.
int32_t SAVE_IsOK() {
    if (MERCENARYSYSTEM_bEventBlock != 0) return 0;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, MAP_nID, 3);
    return row != nullptr && (row[2] & 1) == 0 ? 1 : 0;
}
