// The scrolling line that names the current target.
#pragma once
#include <cstdint>

struct CHARACTER;

struct SCROLLTEXT {
    CHARACTER* pChar;  // the character the line names
};

extern SCROLLTEXT SCROLLTEXT_Target;  // the target's name in the heads-up display

// Clears a line.
void SCROLLTEXT_Initialize(SCROLLTEXT* line);
// The target line names the character.
void SCROLLTEXT_SetTarget(CHARACTER* ch);
