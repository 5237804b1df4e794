// Quests: states, progress and rewards; the quest texts and pop-ups and the text helpers
// other modules share.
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
// 1 when quest q is a valid id that may be taken now (not of type 6, not taken, every
// prerequisite quest at its state), else 0.
int32_t QUESTSYSTEM_IsReadyToBegin(int32_t q);
// The QUESTCOMPLETEBASE row of an NPC task of active quest slot i (in progress) that still needs
// the NPC; -1 when none.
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
// The first quest the NPC offers that quest q in state s opens and that may be taken now; -1
// when none.
int32_t QUESTSYSTEM_GetNextQuest(int32_t q, int32_t s, int32_t npc);
// The QUESTOBJECTCHANGEBASE row of quest q for the NPC; -1 when none.
int32_t QUESTSYSTEM_GetObjectChangeIndex(int32_t q, int32_t npc);
// Arms the spawn points of the quests in progress on the current map.
void QUESTSYSTEM_LoadGenInfo();

enum {
    QUESTSYSTEM_POOL_SIZE = 64,       // active quests at most
    QUESTSYSTEM_USER_QUEST_MAX = 20,  // quests outside main groups that may be active at once
    QUESTSYSTEM_REWARD_LINES = 3,     // reward items listed in the reward pop-up
};

// The last reward paid, for the reward pop-up.
struct QUESTREWARD {
    uint32_t nMoney;
    uint16_t nExp;
    uint16_t nCount;                              // listed items
    uint16_t nWidth;                              // widest listed text in pixels (font 1)
    uint16_t nItemID[QUESTSYSTEM_REWARD_LINES];
    char szText[QUESTSYSTEM_REWARD_LINES][128];   // short name, "(count unit)" for counts above 1
};
extern QUESTREWARD QUESTSYSTEM_Reward;

// Record helpers: cleared (id 0, frame 0, counters 0), copied; the group of the record's quest,
// -1 for none.
void QUEST_Initialize(QUEST* quest);
void QUEST_Copy(const QUEST* from, QUEST* to);
int32_t QUEST_GetGroupID(const QUEST* quest);
// The index the next active quest takes (the count), -1 when 64 are active.
int32_t QUESTSYSTEM_AllocateSlot();
// The active index of quest id, -1 when it is not active.
int32_t QUESTSYSTEM_Find(int32_t id);
// The active record of quest id, null when it is not active.
QUEST* QUESTSYSTEM_FindQuest(int32_t id);
void QUESTSYSTEM_CopySlot(int32_t from, int32_t to);
// Removes active record index (the last record moves into its place); 1, or 0 for a bad index.
int32_t QUESTSYSTEM_RemoveSlot(int32_t index);
// Makes quest id active from the current frame; 1, or 0 when it already is or 64 are active.
int32_t QUESTSYSTEM_Add(int32_t id);
// Active quests that are not hidden.
int32_t QUESTSYSTEM_GetUserQuestSize();
// 1 when the inventory has room for what taking quest q hands out.
int32_t QUESTSYSTEM_CheckPrepare(int32_t q);
// Hands out what taking quest q gives; what does not fit is laid on the ground by the active player.
void QUESTSYSTEM_ApplyPrepare(int32_t q);
// 1 when the inventory has room for the rewards of quest q for the main player's class.
int32_t QUESTSYSTEM_CheckReward(int32_t q);
// Takes the delivered items and pays the rewards of quest q, filling QUESTSYSTEM_Reward.
void QUESTSYSTEM_ApplyReward(int32_t q);
// Reward rows of quest q that apply to the main player's class.
int32_t QUESTSYTEM_GetRewardCount(int32_t q);
// Arms the spawn points of quest q on the current map.
void QUESTSYSTEM_MakeGen(int32_t q);
// After a load: active quests in progress whose objectives are met wait to be reported.
void QUESTSYSTEM_ProcessAfterSaveLoad();

// The pop-ups of a quest taken and a quest reported.
void QUESTSYSTEM_MakeBeginPopup(int32_t q);
void QUESTSYSTEM_MakeEndPopup(int32_t q);
// The title lines of the quest pop-ups.
void SetQuestTitle(int32_t q);

// Draws the title lines of the current quest popup centred on the screen.
void DrawQuestTitle();
