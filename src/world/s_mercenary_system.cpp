// Least form until this module lands.
#include "world/s_mercenary_system.h"

#include <cstring>

#include "character/s_character.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"

MERCENARYSLOT* MERCENARYSYSTEM_pSlotList;
int8_t MERCENARYSYSTEM_nSlotCount = 16;

int32_t MERCENARYSYSTEM_Create() {
    const uint32_t bytes = sizeof(MERCENARYSLOT) * 17;
    MERCENARYSYSTEM_pSlotList = static_cast<MERCENARYSLOT*>(MEM_Malloc(bytes));
    if (MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    std::memset(MERCENARYSYSTEM_pSlotList, 0, bytes);
    MERCENARYSYSTEM_nSlotCount = 16;
    return 1;
}

void MERCENARYSYSTEM_Initialize() {}

CHARACTER* MERCENARYSYSTEM_LoadNewbie() {
    host::trace("MERCENARYSYSTEM_LoadNewbie");
    return nullptr;
}

// Least form until this module lands: slot 0 for a hero, else the lowest free of 1 to 15.
int32_t MERCENARYSYSTEM_AddCharacter(CHARACTER* ch) {
    if (ch == nullptr || MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    if (ch->nMercenarySlot != -1 && ch->nMercenarySlot != MERCENARYSYSTEM_nSlotCount) return 0;
    int32_t slot = -1;
    if (ch->nKind == CHAR_KIND_HERO) {
        slot = 0;
    } else {
        for (int32_t i = 1; i < MERCENARYSYSTEM_nSlotCount && slot < 0; ++i) {
            if ((MERCENARYSYSTEM_pSlotList[i].nFlags & 1u) == 0) slot = i;
        }
    }
    if (slot < 0) return 0;
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    s.nKind = static_cast<uint8_t>(ch->nKind);
    s.nClass = static_cast<uint8_t>(ch->nClass);
    s.nDataID = ch->nDataID;
    s.nFlags = 0x01;
    ch->nMercenarySlot = static_cast<int8_t>(slot);
    return 1;
}

// Least form until this module lands: recorded, and stored in the slot.
int32_t MERCENARYSYSTEM_SetLocation(CHARACTER* ch, int32_t map, int32_t x, int32_t y) {
    host::trace("MERCENARYSYSTEM_SetLocation", ch != nullptr ? ch->nMercenarySlot : -1, map, x, y);
    if (ch == nullptr || MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    const int32_t slot = ch->nMercenarySlot;
    if (slot < 0 || slot >= 16) return 0;
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    if (s.nKind != static_cast<uint8_t>(ch->nKind) || s.nDataID != ch->nDataID ||
        s.nClass != static_cast<uint8_t>(ch->nClass)) {
        return 0;
    }
    s.nMapID = static_cast<int16_t>(map);
    s.x = static_cast<int16_t>(x);
    s.y = static_cast<int16_t>(y);
    return 1;
}

// Least form until this module lands.
int32_t MERCENARYSYSTEM_IsBlessed(int32_t, int32_t) { return 0; }

// Least form until this module lands: recorded.
void MERCENARYSYSTEM_SetEventBlockOn() { host::trace("MERCENARYSYSTEM_SetEventBlockOn"); }
// Least form until this module lands: recorded.
void MERCENARYSYSTEM_SetEventBlockOff() { host::trace("MERCENARYSYSTEM_SetEventBlockOff"); }
