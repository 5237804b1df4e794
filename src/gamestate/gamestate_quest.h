// The quest log sub-state: the groups of the active quests and the description of the chosen one.
#pragma once
#include <cstdint>

// The view: 0 the group list, 1 the description of the chosen group. The touch menu's quest page
// shares it.
extern int32_t QUESTMENU_nState;

// Sub-state handlers. Enter lists the groups of the active quests in the quest list box.
void GAMESTATE_EnterQuest();
void GAMESTATE_ExitQuest();
void GAMESTATE_DrawQuest();
// In the description, back or confirm returns to the list. In the list, back returns to the game
// menu, confirm describes the focused group and other keys move the focus.
void GAMESTATE_PressKeyQuest(int32_t key);
