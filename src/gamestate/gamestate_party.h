// The party page of the key menu: the three places side by side with each member's level gauge
// and AI settings, a pop-up menu per member (change order, AI settings, leave) and the way into
// the mercenary manager.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

enum { GAMEPARTY_NORMAL = 0, GAMEPARTY_CHOOSING = 1 };

extern int32_t GAMEPARTY_nState;     // GAMEPARTY_NORMAL or GAMEPARTY_CHOOSING a new place
extern int32_t GAMEPARTY_nSubIndex;  // the place being chosen (0-2)

// Normal mode: the shortcut bar is rebuilt for the member under the selection, then the
// selection goes to place 0 or, when it is empty, the first occupied place; that member.
CHARACTER* GAMEPARTY_SetStateNormal();
// The pop-up menu's entries for a member: change order, AI settings, leave the party.
void GAMEPARTY_MakePMenu(ITEM* item, CHARACTER* member, int32_t argument, ITEM* item2, void (*ok)(int32_t));
// The pop-up menu's handler.
void GAMEPARTY_PressOK(int32_t action);
// Yes-callback of the leave question: the member at the place leaves the party through the
// mercenary manager's leave action and vanishes from the map.
void GAMEPARTY_ExcludeParty(uint64_t place);

// Sub-state handlers.
void GAMESTATE_EnterParty();
// The rectangle of a party place (0-2) in frame-buffer pixels: 50 x 106, 51 apart from the menu
// frame's origin + (11, 31).
void GAMEPARTY_GetPlace(int32_t place, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
void GAMESTATE_DrawParty();
void GAMESTATE_PressKeyParty(int32_t key);
