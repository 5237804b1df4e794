// Top-level state 2: Logo.
#pragma once
#include <cstdint>

extern uint8_t LOGO_nState;   // 1 the logo, 0 the animation before it
extern int32_t LOGO_nFrame;   // frames of the current phase

int32_t STATE_EnterLogo();
int32_t STATE_ExitLogo();
int32_t STATE_ProcessLogo();
int32_t STATE_PressKeyLogo(int32_t key);
// The logo's sprite pack, and the animation of the current phase (narrow screens have their own).
int32_t LOGOSTATE_GetAnimationGroup();
int32_t LOGOSTATE_GetAnimationID();
