// The scrolling line: one line of text in a box; a text wider than the box waits, scrolls out to
// the left, comes back in from the right and waits again.
#pragma once
#include <cstdint>

struct CHARACTER;

enum { SCROLLTEXT_TEXT_SIZE = 512 };

struct SCROLLTEXT {
    uint8_t nWait;        // frames to wait at the start
    uint8_t nWaitCount;
    uint8_t nStep;        // pixels a frame
    int16_t nOffset;      // where the text starts, from the box's left edge
    uint16_t nTextWidth;
    int16_t x, y;         // the box (logical pixels); 0, 0 draws nothing
    uint16_t nBoxWidth;
    char pText[SCROLLTEXT_TEXT_SIZE];
    uint32_t nColor;      // frame-buffer pixel colour
    CHARACTER* pChar;     // the character it names
    uint32_t nFont;       // font of the textured layer
};

// The name of the current target.
extern SCROLLTEXT SCROLLTEXT_Target;

// Counter, step and offset 0, empty text of width 0, font 1.
void SCROLLTEXT_Initialize(SCROLLTEXT* line);
// SCROLLTEXT_Target shows the character's name in its colour for the active player, in a box of
// 170 at (155, 9), stepping 5 pixels after waiting 10 frames.
void SCROLLTEXT_SetTarget(CHARACTER* character);
// One step of the scrolling.
void SCROLLTEXT_Process(SCROLLTEXT* line);
// Draws the line clipped to its box (a text that fits is centred and stands still), and steps it.
void SCROLLTEXT_Draw(SCROLLTEXT* line);
// SCROLLTEXT_Draw without the clip.
void SCROLLTEXT_DrawEx(SCROLLTEXT* line);
