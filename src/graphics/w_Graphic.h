// Extended graphics: the textured layer that screens draw between frame start and end, the
// game's fonts and text measuring.
#pragma once
#include <cstdint>

// 1 between GRPX_Start and GRPX_End (inside a textured frame), else 0.
extern uint8_t GRPX_Use_Flag;

// Opens a textured frame: the flag goes to 1 and the software frame buffer is drawn as the
// frame's opaque background.
void GRPX_Start();
// Closes the textured frame: presents it, then the flag goes to 0.
void GRPX_End();
// Writes and reads GRPX_Use_Flag.
void GRPX_SetFlag(uint8_t flag);
uint8_t GRPX_GetFlag();
// Uploads and draws the software frame buffer over everything drawn so far; no present.
void GRPX_Flush();
// Clears the screen, uploads and draws the software frame buffer and presents.
void GRPX_FlushAll();

// Switches clipping off.
void GRPX_ReSetClip();
void GRPX_Destroy();
// Width in logical pixels of one line of text (its first length bytes, -1 for the whole text)
// in one of the game's five fonts; -1 for lengths of 0 and below other than -1.
int32_t GRPX_GetTextWidthWithFont(const char* text, int32_t length, int32_t font);
