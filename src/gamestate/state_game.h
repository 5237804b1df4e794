// Top-level state 8, the running game, and the switch among its sub-states: each sub-state is a
// set of enter, exit, process, draw and key handlers, and every frame runs the current one's key,
// process and draw handlers.
#pragma once
#include <cstdint>

typedef void (*GAMESTATE_Handler)();
typedef void (*GAMESTATE_KeyHandler)(int32_t key);

enum { GAMESTATE_COUNT = 52 };  // sub-state numbers 0 to 51; 2 to 51 are used

// The sub-states other code switches to or asks about.
enum {
    GAMESTATE_PLAY = 2,
    GAMESTATE_GAME_MENU = 3,
    GAMESTATE_SKILL = 8,
    GAMESTATE_SYSTEM = 10,
    GAMESTATE_OPTION = 11,
    GAMESTATE_HELP = 12,
    GAMESTATE_EVENT = 13,
    GAMESTATE_NPC = 14,
    GAMESTATE_NPC_QUEST = 15,
    GAMESTATE_STORE = 16,
    GAMESTATE_MIXTURE = 31,
    GAMESTATE_MAP_CHANGE = 43,
    GAMESTATE_MINE_LEVEL = 50,
};

extern int32_t GAMESTATE_nState;  // the current sub-state
extern GAMESTATE_Handler GAMESTATE_fpEnter;
extern GAMESTATE_Handler GAMESTATE_fpExit;
extern GAMESTATE_Handler GAMESTATE_fpProcess;
extern GAMESTATE_Handler GAMESTATE_fpDraw;
extern GAMESTATE_KeyHandler GAMESTATE_fpPressKey;
extern uint8_t isStateChanged;          // set by an Enter handler that switched again itself
extern uint8_t GAMESTATE_bNetworkMode;  // bit 0: network play (never switched on)

// Switches to sub-state n: old exit, handlers of n, its enter; n is recorded unless the enter
// switched again.
void GAMESTATE_SetState(int32_t n);
// The three steps of a frame.
void GAMESTATE_PressKey();
void GAMESTATE_Process();
void GAMESTATE_Draw();
void GAMESTATE_SetNetworkModeOff();
// Back to no sub-state and no handlers (tests).
void GAMESTATE_Reset();

// The handlers of top-level state 8.
int32_t STATE_EnterGame();
int32_t STATE_ExitGame();
int32_t STATE_ProcessGame();
int32_t STATE_PressKeyGame(int32_t key);
int32_t STATE_ReleaseKeyGame(int32_t key);
