// Least form until this module lands.
#include "ui/s_ui.h"

#include "graphics/i_graphic.h"

void UI_FillCrossRect(int32_t x, int32_t y, int32_t w, int32_t h) { GRP_FillRect(x, y, w, h); }
void UI_DrawBalloonRect(int32_t x, int32_t y, int32_t w, int32_t h) { GRP_DrawRect(x, y, w, h); }
void UI_DrawItemFocus(int32_t, int32_t, int32_t, int32_t) {}
void UI_DrawTextButton(const char* text, int32_t x, int32_t y, int32_t, int32_t, uint32_t textColor, uint32_t) {
    GRP_nColor = textColor;
    GRP_DrawString(text, x + 4, y + 2, 0);
}
void UI_DrawPaperBox(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void UI_DrawOutlineDeco(int32_t, int32_t, int32_t, int32_t) {}
void UI_DrawButtonEx(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void UI_DrawScrollBar(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
const char* UI_GetTableText(int32_t, int32_t) { return nullptr; }
