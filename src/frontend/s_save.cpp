// Least form until this module lands: the character block reads as a hero of class 0.
#include "frontend/s_save.h"

#include "character/s_character_system.h"
#include "host/host_trace.h"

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
