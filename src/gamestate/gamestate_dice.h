// The status dice sub-state: a die rolls new base values for the six stats of a party member.
#pragma once
#include <cstdint>

struct UICONTROL;

enum {
    STATUSDICE_STATE_IDLE = 0,
    STATUSDICE_STATE_FINAL = 10,     // 1 to 9: the rolling animation
    STATUSDICE_INFO_WAITING = 0x01,  // a rolled result waits to be applied
};

extern int32_t STATUSDICE_nType;        // 0 the die 811, 1 the die 812, 2 a new mercenary
extern uint8_t STATUSDICE_nState;       // STATUSDICE_STATE_*
extern uint8_t STATUSDICE_nInfo;        // STATUSDICE_INFO_*
extern uint8_t STATUSDICE_nIndex;       // focused button of the keys: 0 roll, 1 apply
extern int32_t STATUSDICE_nPartyIndex;  // the party place shown and changed
extern int8_t STATUSDICE_nStatus[6];    // the last rolled base values

// Sub-state handlers.
void GAMESTATE_EnterDice();
void GAMESTATE_ExitDice();
void GAMESTATE_ProcessDice();
void GAMESTATE_DrawDice();
void GAMESTATE_PressKeyDice(int32_t key);

// Rolls the six base values of a class (0-5) with the dice of a kind (0-2) into STATUSDICE_nStatus;
// 1, or 0 for a bad class or kind or a die without faces or count.
int32_t STATUSDICE_Roll(int32_t cls, int32_t kind);
// Message-box answers: apply the waiting result to the shown member and save; leave the screen.
void STATUSDICE_Apply(uint64_t param);
void STATUSDICE_Exit(uint64_t param);

// The screen's controls.
void DICE_MakeControlList();
void DICE_DrawPanel(UICONTROL* control);
void DICE_DrawParty(UICONTROL* control);
void DICE_DrawPartyCharacter(int32_t index, int32_t x, int32_t y);
void DICE_EventParty(UICONTROL* control, int32_t event);
void DICE_DrawMainInfo(UICONTROL* control);
void DICE_DrawRoll(UICONTROL* control);
void DICE_EventRoll(UICONTROL* control, int32_t event);
void DICE_DrawApply(UICONTROL* control);
void DICE_EventApply(UICONTROL* control, int32_t event);
void DICE_DrawClose(UICONTROL* control);
void DICE_EventClose(UICONTROL* control, int32_t event);
