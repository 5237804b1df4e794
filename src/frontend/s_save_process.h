// The save step of the menus: saving where the current map allows it, with its message.
#pragma once
#include <cstdint>

// Saves when saving is allowed now and answers message 12 (saved) or 13 (failed); message 30
// where it is not allowed. 1 when saved.
int32_t SAVE_ProcessSave();
