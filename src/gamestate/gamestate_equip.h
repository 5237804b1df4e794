// The equipment page of the key menu: the equipment slots of the member chosen with the party
// keys and, for the focused slot, a list of the bag items that fit it.
#pragma once
#include <cstdint>

struct ITEM;
struct LISTBOX;

enum {
    EQUIPMENU_AREA_SLOTS = 0,
    EQUIPMENU_AREA_LIST = 1,
    EQUIPMENU_LIST_SIZE = 24,
};

extern int32_t EQUIPMENU_nActiveArea;                      // EQUIPMENU_AREA_*
extern ITEM* EQUIPMENU_pItemList[EQUIPMENU_LIST_SIZE];  // the candidates, then one empty entry
extern int32_t EQUIPMENU_nItemCount;                        // entries of the list, the empty one included

void EQUIPMENU_SetActiveArea(int32_t area);
// The equipment panel's box for area 0, the item list for area 1, else null.
LISTBOX* EQUIPMENU_GetActiveBox();
// The list of bag items that fit the equipment slot, in bag order, at most 24, then one empty
// entry (choosing it takes the slot's item off) when fewer were found; 1, or 0 when no list box
// is free.
int32_t EQUIPMENU_MakeItemList(int32_t slot);
// Frees the list box; the slots take the focus and the focused slot is described.
void EQUIPMENU_CloseItemList();

// Sub-state handlers.
void GAMESTATE_EnterEquip();
void GAMESTATE_ExitEquip();
void GAMESTATE_DrawEquip();
void GAMESTATE_PressKeyEquip(int32_t key);
