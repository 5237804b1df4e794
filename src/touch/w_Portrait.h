// The large portraits of dialogues and menu pages, from the piece images "portrait%d.png"; one
// portrait file is held at a time and released when another is drawn.
#pragma once
#include <cstdint>

#include "graphics/w_ImageSystem.h"

extern GRPIIMAGE gImgPortrait;          // the portrait image
extern int32_t Portrait_nLoadedFileID;  // portrait file held by gImgPortrait; -1 none

// Draws the portrait of a PORTRAITBASE row standing on (x, y): its bottom-left corner there, or
// its bottom-right corner when mirrored; dialogue 1 draws the dialogue body and the expression
// (1 to 3) over it, 0 the menu body; transparency 0 to 100. Nothing for a row outside the table.
void Portrait_Draw(int32_t row, int32_t x, int32_t y, int32_t dialogue, int32_t expression, int32_t mirrored,
                   int32_t transparency);
// The dialogue portrait of a character (kind and data id) standing on (x, y); nothing when the
// character has none.
void Portrait_DrawEvent(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t expression, int32_t mirrored);
// The menu portrait of a character (kind and data id) standing on (x, y); nothing when it has none.
void Portrait_DrawUI(int32_t kind, int32_t id, int32_t x, int32_t y);
// Releases the portrait image (tests, teardown).
void Portrait_Unload();
