// Quest texts, list and pop-ups, and the text helpers other modules share.
#pragma once
#include <cstdint>

// Bytes of the UTF-8 character that starts with this lead byte: 1 to 6, or 0 for a
// continuation byte (10xxxxxx), 0xFE and 0xFF. Only the low 8 bits are looked at.
int32_t GetCharByte(uint32_t lead);
// Splits a UTF-8 text into at most maxLines lines (64 bytes each, whole characters, zero-ended)
// of about width pixels in font 3, breaking forwards at spaces; a word wider than the width
// stands on a line of its own. Text beyond the last line is dropped. The number of lines (0 for
// an empty text).
int32_t SplitString(char (*lines)[64], const char* text, int32_t maxLines, int32_t width, int32_t mode);

// An active quest.
struct QUEST {
    uint16_t nID;          // QUESTINFOBASE row
    uint64_t nStartFrame;  // g_nGlobalFrame when it was added
    uint8_t pCounter[4];   // progress of the first four objectives
};

extern QUEST* QUESTSYSTEM_pPool;     // the active quests, packed at the front
extern uint8_t QUESTSYSTEM_nCount;   // active quests
extern uint8_t* QUESTSYSTEM_pState;  // one state byte per quest: 0 none, 1 in progress, 2 met, 3 rewarded

// Makes the 64 active quests and the quest state bytes (once, at loading).
void QUESTSYSTEM_Create();
// No active quests; every quest state 0.
void QUESTSYSTEM_Initialize();
// 1 when quest q is a valid id that may be taken now, else 0.
int32_t QUESTSYSTEM_IsReadyToBegin(int32_t q);
// The QUESTCOMPLETEBASE row of active quest slot i that completes by handing an item to the NPC;
// -1 when none.
int32_t QUESTSYSTEM_GetUseItemCompleteIndex(int32_t i, int32_t npc);
struct CHARACTER;
// 1 when a monster brought under its 30 % line turned into an NPC of a quest, else 0.
int32_t QUESTSYSTEM_CheckQuestObjectChange(CHARACTER* c);
// Something happened that quests may count (0 item count changed, 1 monster killed at
// b = x << 16 | y, 2 NPC task done, 3 item lost); 1 when a quest took it.
int32_t QUESTSYSTEM_OnEvent(uint32_t kind, uint32_t a, uint32_t b);
// The quest shown by the NPC quest dialog.
extern int16_t QUESTSYSTEM_nActiveQuest;
// Moves quest q to state s: 0 done (or nothing to do), 1 refused for lack of inventory room,
// 2 invalid quest id, 3 refused for the list limits.
int32_t QUESTSYSTEM_ChangeQuestState(int32_t q, int32_t s);
// 1 when the objectives of quest q are met.
int32_t QUESTSYSTEM_IsComplete(int32_t q);
// The next quest after q in state s at the NPC; -1 when none.
int32_t QUESTSYSTEM_GetNextQuest(int32_t q, int32_t s, int32_t npc);
// The QUESTOBJECTCHANGEBASE row of quest q for the NPC; -1 when none.
int32_t QUESTSYSTEM_GetObjectChangeIndex(int32_t q, int32_t npc);
// Arms the spawn points of the quests in progress on the current map.
void QUESTSYSTEM_LoadGenInfo();

// Draws the title lines of the current quest popup centred on the screen.
void DrawQuestTitle();
