// Quest texts, list and pop-ups, and the text helpers other modules share.
#include "world/s_quest.h"

int32_t GetCharByte(uint32_t lead) {
    const uint32_t b = lead & 0xFFu;
    if (b < 0x80u) return 1;
    if ((b & 0xE0u) == 0xC0u) return 2;
    if ((b & 0xF0u) == 0xE0u) return 3;
    if ((b & 0xF8u) == 0xF0u) return 4;
    if ((b & 0xFCu) == 0xF8u) return 5;
    if ((b & 0xFEu) == 0xFCu) return 6;
    return 0;
}

// Least forms until quest progress lands.
void QUESTSYSTEM_Create() {}
void QUESTSYSTEM_Initialize() {}
