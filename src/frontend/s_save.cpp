// Least form until this module lands.
#include "frontend/s_save.h"

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "host/host_trace.h"
#include "world/s_map.h"

int32_t SAVE_Save() {
    host::trace("SAVE_Save");
    // Written: parked mercenaries outside the party leave the pool.
    CHARSYSTEM_RemoveAsSave();
    return 1;
}

// Nothing is loaded.
int32_t SAVE_Load(int32_t unused) {
    host::trace("SAVE_Load", unused);
    return 0;
}

// A character block reads as a hero of class 0.
CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot) {
    host::trace("SAVE_LoadCharacterEx", slot, mercenarySlot);
    CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(mercenarySlot);
    if (ch != nullptr) return ch;
    ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    ch->nKind = CHAR_KIND_HERO;
    ch->nSide = CHAR_SIDE_PLAYER;
    ch->nMercenarySlot = mercenarySlot;
    return ch;
}

// Least form until this module lands: no save holds any character.
CHARACTER* SAVE_LoadCharacterDirect(uint8_t slot, int8_t mercenarySlot) {
    host::trace("SAVE_LoadCharacterDirect", slot, mercenarySlot);
    return nullptr;
}

// Least form until this module lands: the current map's no-save flag decides.
int32_t SAVE_IsOK() {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, MAP_nID, 3);
    return row != nullptr && (row[2] & 1) == 0 ? 1 : 0;
}
