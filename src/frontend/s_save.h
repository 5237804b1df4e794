// Saves: the active slot written into the per-user folder.
#pragma once
#include <cstdint>

// Saves the active slot; 1 on success.
int32_t SAVE_Save();
