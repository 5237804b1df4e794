// Top-level state 0: Init. Loads the game one step per frame behind the loading screen (the
// loading image unit, the texts, the game data, the terms check, the install, then the staged
// loader) and then switches to the title.
#pragma once
#include <cstdint>

// Phases of the init state.
enum { INITSTATE_BOOT = 0, INITSTATE_INSTALL = 1, INITSTATE_LOAD = 2, INITSTATE_ERROR = 3 };

extern uint8_t INITSTATE_nState;        // the phase
extern int32_t INITSTATE_FrameCnt;      // frames spent in the state; drives the loading dots
extern int32_t INITSTATE_LoadFrameCnt;  // step counter of the current phase

int32_t STATE_EnterInit();
int32_t STATE_ExitInit();
int32_t STATE_ProcessInit();
int32_t STATE_PressKeyInit(int32_t key);
// Goes to the error screen of the init state, leaving the running state for it when another
// runs (a bundle file failed after the start); nothing leaves the error screen.
void INITSTATE_ShowError();

// The account module's callbacks: the terms question is settled (0 agreed), and the device
// identifier request ended (0 obtained, 1 failed).
void UserAgreeCallBack(int32_t result);
void ActiveUserCallBack(int32_t result);
