// The scrolling line: one line of text that scrolls through its box when it is wider (the current
// target's name over the play field).
#pragma once
#include <cstdint>

struct CHARACTER;

enum { SCROLLTEXT_TEXT_SIZE = 512 };

struct SCROLLTEXT {
    uint8_t nWait;       // frames to wait at each end
    uint8_t nWaitCount;
    uint8_t nStep;       // pixels a step
    int16_t nOffset;
    uint16_t nTextWidth;
    int16_t x, y;        // (0, 0): not drawn
    uint16_t nBoxWidth;
    char pText[SCROLLTEXT_TEXT_SIZE];
    uint32_t nColor;
    CHARACTER* pChar;    // the character it names
    uint32_t nFont;
};

extern SCROLLTEXT SCROLLTEXT_Target;  // the name of the active player's target

// Empties a line.
void SCROLLTEXT_Initialize(SCROLLTEXT* line);
// The target line shows the character's name in the colour of its relation to the active player.
void SCROLLTEXT_SetTarget(CHARACTER* ch);
// Draws a line, one scroll step a call when it is wider than its box.
void SCROLLTEXT_Draw(SCROLLTEXT* line);
