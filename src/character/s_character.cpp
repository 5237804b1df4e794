// Least form until this module lands.
#include "character/s_character.h"

namespace {
bool IsSlot(const CHARACTER* c, int32_t slot) { return c != nullptr && slot >= 0 && slot < CHAR_SHORTCUT_COUNT; }
}  // namespace

void CHAR_SetShortcutType(CHARACTER* c, int32_t slot, int32_t type) {
    if (IsSlot(c, slot)) c->nShortcutType[slot] = static_cast<uint8_t>(type);
}

void CHAR_SetShortcutID(CHARACTER* c, int32_t slot, int32_t id) {
    if (IsSlot(c, slot)) c->nShortcutID[slot] = static_cast<uint16_t>(id);
}

uint8_t CHAR_GetShortcutType(const CHARACTER* c, int32_t slot) { return IsSlot(c, slot) ? c->nShortcutType[slot] : 0; }

uint16_t CHAR_GetShortcutID(const CHARACTER* c, int32_t slot) { return IsSlot(c, slot) ? c->nShortcutID[slot] : 0; }
