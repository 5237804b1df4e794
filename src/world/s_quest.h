// Quests: states, progress and rewards; the quest texts and pop-ups and the text helpers
// other modules share.
#pragma once
#include <cstdint>

#include "engine/i_util.h"

// Bytes of the UTF-8 character that starts with this lead byte: 1 to 6, or 0 for a
// continuation byte (10xxxxxx), 0xFE and 0xFF. Only the low 8 bits are looked at.
int32_t GetCharByte(uint32_t lead);
enum {
    SPLIT_ROW_SIZE = 64,    // bytes of a row of SplitString, its end included
    SPLIT_WORK_SIZE = 512,  // the longest text SplitString places, its end included
};
// Splits a UTF-8 text into lines of about width pixels in a font: the line count is the text's
// width / width + 1, and the bytes are shared out evenly, each cut moved to a space (mode 1 looks
// backwards, mode 2 forwards) or else to a character boundary (mode 1 at or before the point,
// mode 2 at or after it). At most maxLines rows are written, the last taking what remains; each
// row holds whole characters, at most 63 bytes and its end. The number of rows written.
int32_t SplitString(char (*lines)[SPLIT_ROW_SIZE], const char* text, int32_t maxLines, int32_t font, int32_t width,
                    int32_t mode);
// SplitString with the text's width taken by measure.
int32_t SplitStringMeasured(char (*lines)[SPLIT_ROW_SIZE], const char* text, int32_t maxLines, int32_t font,
                            int32_t width, int32_t mode, UTIL_TEXTWIDTHFUNC measure);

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

// The pop-ups of a quest taken (an OK box with the description under the title) and of a quest
// reported (the reward box); a quest's flags may hide either.
void QUESTSYSTEM_MakeBeginPopup(int32_t q);
void QUESTSYSTEM_MakeEndPopup(int32_t q);
// The title of quest q (at most 127 bytes on a character boundary) split into the title lines;
// -1 clears them.
void SetQuestTitle(int32_t q);
// Draws the title lines of the current quest popup centred on the screen.
void DrawQuestTitle();

// The reward box: its frame sized to the reward rows of the main player's class, and its button.
extern int32_t QUESTSYSTEM_nW;
extern int32_t QUESTSYSTEM_nH;
void TakePositionRewardPopup(int32_t q);
void TakePositionRewardPopupFrame(int32_t q);
void TakePositionRewardPopupButton();
// The reward box's drawer (the parameter is the quest) and its parts: frame, title, button,
// contents, and the rows of items, experience and money of QUESTSYSTEM_Reward.
void QUESTSYSTEM_DrawReward(uint64_t q);
void DrawQuestReward(int32_t q);

enum {
    QUESTSYSTEM_GROUP_LIST_SIZE = 32,  // groups listed at most
    QUESTSYSTEM_TEXT_SIZE = 2048,      // a description with its objective lines, its end included
    QUESTSYSTEM_NO_TEXT_CTRL = 255,
    QUESTSYSTEM_REVIEW_QUEST = 297,    // its summary comes from the bundle's settings
};
// The groups of the active quests, in active-list order (-1 empty), and the list box over them.
extern int32_t QUESTSYSTEM_pGroupList[QUESTSYSTEM_GROUP_LIST_SIZE];
extern int32_t QUESTSYSTEM_nGroupListSize;
struct LISTBOX;
extern LISTBOX* QUESTSYSTEM_pListBox;
// The description shown for a group: its text slot (255 none) and its text.
extern uint8_t QUESTSYSTEM_nTextCtrlID;
extern char* QUESTSYSTEM_pText;

void QUESTSYSTEM_InitializeGroupList();
// Lists group g: 0 when 32 are listed, it is listed already, or it has no shown quest taken.
int32_t QUESTSYSTEM_AddGroupList(int32_t g);
// 1 when a quest of group g that is not hidden has been taken (any state but 0).
int32_t QUESTSYSTEM_IsGroupListOn(int32_t g);
// Lists the groups of the active quests.
void QUESTSYSTEM_MakeGroupList();
// Lists the groups and takes a list box over them (one column, 5 rows of 147 x 18, focus on row 0).
void QUESTSYSTEM_MakeListBox();
// Draws a row of the group list on the textured layer: the focus frames and the group's name.
// A main group's "MAIN" mark is in the image font, which draws into the software layer: the page
// draws it with its row boxes (QUESTSYSTEM_DrawMainMark) before that layer goes to the screen.
void QUESTSYSTEM_DrawItem(LISTBOX* list, int32_t row, int32_t x, int32_t y);
// 1 when group g is a main-story group.
int32_t QUESTSYSTEM_IsMainGroup(int32_t g);
// The main-story mark of a listed group: "MAIN" in the image font, at (x, y) of the software layer
// in its own colours (colour table entry 1); nothing for another group or a row outside the list.
void QUESTSYSTEM_DrawMainMark(const LISTBOX* list, int32_t row, int32_t x, int32_t y);
// 1 when a quest of group g that is not hidden waits to be reported.
int32_t QUESTSYSTEM_IsCompleted(int32_t g);
// The objective lines of quest q, each "$S" (met) or "$R", "&N", the text and "$B", into out
// (size bytes, kept ended, stopped on a character boundary); the length written.
int32_t QUESTSYSTEM_MakeDetailInfo(int32_t q, char* out, int32_t size);
// The description of group g's latest shown quest in progress or met with its objective lines, or
// "!! Empty !!"; 0 for a group outside the table, else 1.
int32_t QUESTSYSTEM_MakeGroupDesc(int32_t g, char* out, int32_t size);
// Makes the description of group g and lays it out in questTextControl; 1, or 0 with nothing kept.
int32_t QUESTSYSTEM_CreateGroupDesc(int32_t g);
// Gives back the description's text slot and text.
void QUESTSYSTEM_DestroyGroupDesc();
