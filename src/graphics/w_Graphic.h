// Extended graphics: the textured layer that screens draw between frame start and end, the
// game's fonts and text measuring.
#pragma once
#include <cstdint>

// Switches clipping off.
void GRPX_ReSetClip();
void GRPX_Destroy();
// Width in logical pixels of one line of text (its first length bytes, -1 for the whole text)
// in one of the game's five fonts; -1 for lengths of 0 and below other than -1.
int32_t GRPX_GetTextWidthWithFont(const char* text, int32_t length, int32_t font);
