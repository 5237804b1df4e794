// NPC tasks, NPC functions and hidden names.
#pragma once
#include <cstdint>

// Run once at loading among the pool creators.
void NPCSYSTEM_Create();
// Makes the 8 hidden-name entries (once, at loading) and clears them.
void NAMEHIDESYSTEM_Create();
void NAMEHIDESYSTEM_Initialize();
// Index of the hidden-name entry of (kind, data id), -1 when the name is not hidden.
int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id);
// Hides the name of (kind, data id); 1 when present or added, 0 when all 8 entries are used.
int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id);
// The next free entry (the count) while fewer than 8 are used, else -1.
int32_t NAMEHIDESYSTEM_AllocateSlot();
// Shows the name of entry i again: the last entry moves into i; 1, or 0 for a bad index.
int32_t NAMEHIDESYSTEM_RemoveSlot(int32_t i);
// Lays out the NPC dialog box (once, at loading).
void POS_Initialize();

// A character whose name is hidden.
struct NAMEHIDE {
    uint16_t nKind;  // CHAR_KIND_*
    uint16_t nID;    // data id
};
enum { NAMEHIDE_COUNT = 8 };
extern NAMEHIDE* NAMEHIDESYSTEM_pPool;    // NAMEHIDE_COUNT entries, used from the front
extern uint8_t NAMEHIDESYSTEM_nCount;
void NAMEHIDE_Initialize(NAMEHIDE* entry);
void NAMEHIDE_Copy(NAMEHIDE* to, const NAMEHIDE* from);
// Copies entry from into entry to; nothing for an index outside the pool.
void NAMEHIDESYSTEM_CopySlot(int32_t to, int32_t from);

// One task of an NPC's task list.
struct NPCTASK {
    uint8_t nType;      // 0 quest, 1 NPC function, 3 quest delivery, 4 quest object change
    uint16_t nID;       // quest row, NPCFUNCBASE row, NPC to deliver to or QUESTOBJECTCHANGEBASE row
    uint8_t nTextFlag;  // text ownership (UTIL_CopyText flags)
    char* pText;
};

enum {
    NPCTASK_QUEST = 0,
    NPCTASK_FUNCTION = 1,
    NPCTASK_DELIVERY = 3,
    NPCTASK_OBJECT_CHANGE = 4,
    NPCTASKLIST_MAX = 8,
    NPCFUNC_SHARED_KEY = 323,  // NPCFUNCLINKBASE key of the functions every flagged NPC offers
};

// The task list of the NPC being talked to: NPCTASKLIST_MAX entries used from the front.
extern NPCTASK* NPCTASKLIST_pData;
extern uint8_t NPCTASKLIST_nCount;
// The focused row of the NPC's task list; 255 for none.
extern uint8_t NPCTASKLIST_nIndex;
// Type and id of the NPC task last chosen (they stay readable after the list is gone).
extern uint8_t NPCTASKLIST_nSelectedType;
extern uint16_t NPCTASKLIST_nSelectedID;
// The NPC's description shown above the rows; null for none.
extern const char* NPCTASKLIST_pDescText;

// Empties the list, index, selection and description and allocates the entries; 1, or 0
// without memory.
int32_t NPCTASKLIST_Create();
// Releases every entry's text and the entries; count and index 0, no description.
void NPCTASKLIST_Destroy();
// Adds a task with its text found in the tables; 1 when added.
int32_t NPCTASKLIST_Add(int32_t type, int32_t id);
// Adds a task with a given text and ownership; 1, or 0 when the list is full or the text cannot
// be stored.
int32_t NPCTASKLIST_AddEx(int32_t type, int32_t id, const char* text, int32_t ownership);
// Entry i; null outside 0..count - 1.
NPCTASK* NPCTASKLIST_GetSlot(int32_t i);
void NPCTASKLIST_SetSelectedTask(int32_t type, int32_t id);
void NPCTASK_Initialize(NPCTASK* task);
// Releases the entry's text by its ownership.
void NPCTASK_Destroy(NPCTASK* task);

// Icon number of a task in the NPC dialog: 42 NPC function, 58 delivery or object change, 52,
// 56 or 54 for a quest new, in progress or to report; 0xFFFFFFFF for no task or another state.
uint32_t NPCTASK_GetIcon(const NPCTASK* task);

// What talking to the NPC opens: 1 its single task at once, 0 the task list, 2 nothing.
int32_t NPCSYSTEM_CheckFunctionDisplay(int32_t npc);
// Fills the task list for the NPC (and its description); 1 when there is something to show.
int32_t NPCSYSTEM_MakeFunctionList(int32_t npc);
