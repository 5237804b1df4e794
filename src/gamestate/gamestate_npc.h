// The NPC talk sub-state.
#pragma once
#include <cstdint>

// The NPC talk screen's layout; bit 0 of the first word: open.
struct NPCPOPUP {
    uint32_t nFlags;
};
extern NPCPOPUP NPCPopup;
