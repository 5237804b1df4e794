// The top-level state switch: 29 states, each a set of enter, exit, process and key handlers.
#pragma once
#include <cstdint>

typedef int32_t (*STATE_Handler)();
typedef int32_t (*STATE_KeyHandler)(int32_t key);

extern uint16_t STATE_nState;      // the current top-level state
extern uint16_t STATE_nPrevState;  // the state current before the last switch
extern STATE_Handler STATE_fpEnter;
extern STATE_Handler STATE_fpExit;
extern STATE_Handler STATE_fpProcess;
extern STATE_KeyHandler STATE_fpPressKey;
extern STATE_KeyHandler STATE_fpReleaseKey;

enum {
    STATE_INIT = 0, STATE_GRADE = 1, STATE_LOGO = 2, STATE_AGREE = 3, STATE_HUB = 4, STATE_TITLE = 5,
    STATE_MENU = 6, STATE_GAME = 8, STATE_CREDIT = 9, STATE_CONFIG = 10, STATE_RESTORE = 11,
    STATE_SCENARIO = 14, STATE_SAVESLOT = 17, STATE_SETUPENV = 20, STATE_SELECTCLASS = 21,
    STATE_CONFIRMCHAR = 23, STATE_QUIT = 26, STATE_COUNT = 29,
};

// Switches to the state: old exit, new handlers, new enter. State 26 ends the process.
void STATE_Set(uint32_t state);
// Back to state 0 with no handlers (tests).
void STATE_Reset();
