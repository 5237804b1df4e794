// Quest texts, list and pop-ups, and the text helpers other modules share.
#pragma once
#include <cstdint>

// Bytes of the UTF-8 character that starts with this lead byte: 1 to 6, or 0 for a
// continuation byte (10xxxxxx), 0xFE and 0xFF. Only the low 8 bits are looked at.
int32_t GetCharByte(uint32_t lead);

// Makes the 64 active quests and the quest state bytes (once, at loading).
void QUESTSYSTEM_Create();
// No active quests.
void QUESTSYSTEM_Initialize();
