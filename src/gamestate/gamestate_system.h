// The system page of the key menu: save, help, options and ending the game.
#pragma once
#include <cstdint>

struct LISTBOX;

enum { GAMESYSTEM_ENTRY_COUNT = 5 };

extern int32_t GAMESYSTEM_nListBox[GAMESYSTEM_ENTRY_COUNT];  // SYMBOLBASE row of each entry
extern LISTBOX* GAMESYSTEM_pListBox;                        // the list over the entries

// The list's item-draw callback: the focus frame, the cell's box and the entry's text.
void GAMESYSTEM_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y);
// Yes-callback of the end-game question: the game ends and returns to the main menu.
void GAMESYSTEM_ConfirmExitOK(uint64_t param);

// Sub-state handlers.
void GAMESTATE_EnterSystem();
void GAMESTATE_ExitSystem();
void GAMESTATE_DrawSystem();
void GAMESTATE_PressKeySystem(int32_t key);
