// Top-level state 8: the running game.
#pragma once
#include <cstdint>

int32_t STATE_EnterGame();
int32_t STATE_ExitGame();
int32_t STATE_ProcessGame();
int32_t STATE_PressKeyGame(int32_t key);
int32_t STATE_ReleaseKeyGame(int32_t key);
