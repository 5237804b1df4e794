// The application delegate: the globals it sets at start-up and its plain functions for the
// engine (whether the user's own music plays).
#pragma once
#include <cstdint>

// The screen's longer and shorter side in points, landscape.
extern float g_fDeviceWidth;
extern float g_fDeviceHeight;

extern uint8_t isMp3Playing;  // music of the user's library or another application plays
void Set_MP3Play(int32_t flag);
// 1 while the user's own music plays, else 0.
int32_t Check_MP3Play();
