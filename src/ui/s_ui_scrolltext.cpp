/*
 * Holds a line of text in a fixed box and, when the text is wider than the box, moves it a step
 * each time it is drawn. SCROLLTEXT_SetTarget fills the shared target line; the draw calls show a
 * line and advance it through SCROLLTEXT_Process, whose wait counter and offset live in the line
 * itself.
 */
#include "ui/s_ui_scrolltext.h"

#include <cstring>

#include "character/s_character.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "world/s_player.h"

SCROLLTEXT SCROLLTEXT_Target;

namespace {

void Draw(SCROLLTEXT* line, bool clip) {
    // A box at (0, 0) counts as unset. A text that fits is drawn centred and is never stepped.
    if (line == nullptr || (line->x == 0 && line->y == 0)) return;
    const int32_t font = static_cast<int32_t>(line->nFont);
    GRPX_SetFontColor(GRPX_GetColorFromGRP(static_cast<int32_t>(line->nColor)));
    if (line->nTextWidth > line->nBoxWidth) {
        if (clip) GRPX_SetClip(line->x, line->y, line->nBoxWidth, GRPX_GetFontHeight(font));
        GRPX_DrawStringWithFont(line->pText, line->x + line->nOffset, line->y, 0, font);
        if (clip) GRPX_ReSetClip();
        SCROLLTEXT_Process(line);
    } else {
        GRPX_DrawStringWithFont(line->pText, line->x + line->nBoxWidth / 2, line->y, 2, font);
    }
}

}  // namespace

void SCROLLTEXT_Initialize(SCROLLTEXT* line) {
    if (line == nullptr) return;
    line->nWaitCount = 0;
    line->nStep = 0;
    line->nOffset = 0;
    line->pText[0] = 0;
    line->nTextWidth = 0;
    line->nFont = 1;
}

void SCROLLTEXT_SetTarget(CHARACTER* character) {
    SCROLLTEXT& line = SCROLLTEXT_Target;
    // The name, cut to the buffer on a character boundary.
    const char* name = CHAR_GetName(character);
    int32_t end = 0;
    if (name != nullptr) {
        while (name[end] != 0) {
            const int32_t next = UTIL_GetNextTextIndex(name, end);
            // The copy stops before a character that would pass byte 511, so the terminator always
            // fits.
            if (next <= end || next > SCROLLTEXT_TEXT_SIZE - 1) break;
            end = next;
        }
        std::memcpy(line.pText, name, static_cast<size_t>(end));
    }
    line.pText[end] = 0;
    line.nColor = CHAR_GetTargetColor(PLAYER_pActivePlayer, character);
    line.nStep = 5;
    line.nWait = 10;
    const int32_t width = GRPX_GetTextWidthWithFont(line.pText, -1, 1);
    line.nTextWidth = static_cast<uint16_t>(width > 0 ? width : 0);
    line.x = 155;
    line.y = 9;
    line.nBoxWidth = 170;
    line.pChar = character;
}

void SCROLLTEXT_Process(SCROLLTEXT* line) {
    if (line == nullptr) return;
    // Example with step 5, wait 10 and a text 200 wide in a box of 170: 10 frames at offset 0,
    // then 0, -5 ... -200, where the text has left, then 175, 170 ... 5, and at 5 the wait starts
    // over.
    if (line->nWaitCount < line->nWait) {
        ++line->nWaitCount;
        line->nOffset = 0;
    } else if (line->nOffset <= 0 && line->nTextWidth <= -line->nOffset) {
        line->nOffset = static_cast<int16_t>(line->nBoxWidth + line->nStep);  // in again from the right
    } else if (line->nOffset >= 1 && line->nOffset <= line->nStep) {
        line->nWaitCount = 0;  // back at the start: wait again
        line->nOffset = 0;
    } else {
        line->nOffset = static_cast<int16_t>(line->nOffset - line->nStep);
    }
}

void SCROLLTEXT_Draw(SCROLLTEXT* line) { Draw(line, true); }
void SCROLLTEXT_DrawEx(SCROLLTEXT* line) { Draw(line, false); }
