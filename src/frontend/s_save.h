// Saves: the active slot written into the per-user folder, and the characters the slot holds.
#pragma once
#include <cstdint>

struct CHARACTER;

// Saves the active slot; 1 on success.
int32_t SAVE_Save();
// Loads the active slot into the world; 1 on success.
int32_t SAVE_Load(int32_t unused);

// The pool's character of the mercenary slot; else the one loaded from the save of the slot into
// a new record; null when it cannot be loaded.
CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot);
// The character of the mercenary slot loaded from the save of the slot into a new record; null
// when the save holds none or it cannot be loaded.
CHARACTER* SAVE_LoadCharacterDirect(uint8_t slot, int8_t mercenarySlot);
// 1 when saving is allowed now (the current map allows it).
int32_t SAVE_IsOK();
