// The staged loader: loading-screen frames and installation.
#pragma once
#include <cstdint>

// Draws one complete loading-screen frame.
void GAMELOADER_FlushProgress(const char* label, int32_t mode);
