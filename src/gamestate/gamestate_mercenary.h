// The mercenary sub-state: at the guild a seal becomes the wait-room newbie.
#pragma once
#include <cstdint>

struct ITEM;
struct LISTBOX;

// The seal list and the array of seals it shows.
struct MERCENARYLIST {
    LISTBOX* pBox;   // null when the list could not be made
    ITEM** pItems;   // the seals of ids 30, 857 and 31 in that order, then empty cells
    int32_t nCount;  // cells of the array
};
extern MERCENARYLIST MERCENARY_pListBox;

// Sub-state handlers.
void GAMESTATE_EnterMercenary();
void GAMESTATE_ExitMercenary();
void GAMESTATE_ProcessMercenary();
void GAMESTATE_DrawMercenary();
void GAMESTATE_PressKeyMercenary(int32_t key);
