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
// Lays out the NPC dialog box (once, at loading).
void POS_Initialize();

// One task of an NPC's task list.
struct NPCTASK {
    uint8_t nType;      // 0 quest, 1 NPC function, 3 quest delivery, 4 quest object change
    uint16_t nID;       // quest row, NPCFUNCBASE row, NPC to deliver to or QUESTOBJECTCHANGEBASE row
    uint8_t nTextFlag;  // text ownership (UTIL_CopyText flags)
    char* pText;
};

// The focused row of the NPC's task list; 255 for none.
extern uint8_t NPCTASKLIST_nIndex;
// Type of the NPC task chosen (1 and 2 are shops that repair).
extern uint8_t NPCTASKLIST_nSelectedType;
// Icon number of a task in the NPC dialog: 42 NPC function, 58 delivery or object change, 52,
// 56 or 54 for a quest new, in progress or to report; 0xFFFFFFFF for no task.
uint32_t NPCTASK_GetIcon(const NPCTASK* task);

// What talking to the NPC opens: 1 its single task at once, 0 the task list, 2 nothing.
int32_t NPCSYSTEM_CheckFunctionDisplay(int32_t npc);
// What it answers until the NPC functions land (tests set it); 2 nothing.
extern int32_t NPCSYSTEM_nFunctionDisplay;
