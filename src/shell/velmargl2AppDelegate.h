// The application delegate's plain functions for the engine: whether the user's own music plays.
#pragma once
#include <cstdint>

extern uint8_t isMp3Playing;  // music of the user's library or another application plays
void Set_MP3Play(int32_t flag);
// 1 while the user's own music plays, else 0.
int32_t Check_MP3Play();
