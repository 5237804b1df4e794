// Saved games: the slot files and what they hold.
#pragma once
#include <cstdint>

struct CHARACTER;

// The pool's character of the mercenary slot; else the one loaded from the save of the slot into
// a new record; null when it cannot be loaded.
CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot);
