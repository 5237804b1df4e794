// The NPC box and the NPC popup.
#pragma once
#include <cstdint>

// A touch on the NPC popup at a logical point: 1 when it was used.
int32_t IsInAtNPCPopupButton(int32_t event, int32_t x, int32_t y);

// Sets up the NPC box and the NPC popup (once, at loading).
void PLAYUI_Create();
