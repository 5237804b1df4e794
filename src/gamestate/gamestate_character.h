// The character page of the key menu: the status sheet of the member chosen with the party keys,
// and the division of the hero's status points among the five main stats.
#pragma once
#include <cstdint>

struct CHARACTER;

enum {
    CHARACTERMENU_SHEET = 0,
    CHARACTERMENU_DIVIDING = 1,
    CHARACTERMENU_APPLY = 5,   // index of the apply button
    CHARACTERMENU_CANCEL = 6,  // index of the cancel button
    STATUSDIVIDE_STAT_COUNT = 5,
};

extern int32_t CHARACTERMENU_nState;  // CHARACTERMENU_SHEET or CHARACTERMENU_DIVIDING
extern int32_t CHARACTERMENU_nIndex;  // 0-4 a stat, 5 apply, 6 cancel
extern uint8_t STATUSDIVIDE_nStatus[STATUSDIVIDE_STAT_COUNT];  // points added per stat
extern int8_t STATUSDIVIDE_nPoint;                             // points left

// Clears the added points and takes the character's status points; the points.
int32_t STATUSDIVIDE_Initialize(CHARACTER* character);
// With points left and a stat 0-4, one point moves to that stat.
void STATUSDIVIDE_AddStatus(int32_t stat);
// Yes-callback of the apply question: the added points go to the main stats of the member under
// the party selection, its status points become the points left, and the sheet shows again.
void STATUSDIVIDE_ApplyStatus(uint64_t param);
// The sum of the added points.
int32_t STATUSDIVIDE_GetTotalDivideStatus();
// The division panel for the character.
void CHARACTERMENU_DrawStatusDivide(CHARACTER* character);

// Sub-state handlers.
void GAMESTATE_EnterCharacter();
void GAMESTATE_DrawCharacter();
void GAMESTATE_PressKeyCharacter(int32_t key);
