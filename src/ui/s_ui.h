// The UI's drawing primitives.
#pragma once
#include <cstdint>

// Least forms until this module lands: the primitives that forms and widgets call.
void UI_FillCrossRect(int32_t x, int32_t y, int32_t w, int32_t h);
void UI_DrawBalloonRect(int32_t x, int32_t y, int32_t w, int32_t h);
void UI_DrawItemFocus(int32_t x, int32_t y, int32_t w, int32_t h);
void UI_DrawTextButton(const char* text, int32_t x, int32_t y, int32_t alignment, int32_t focused,
                       uint32_t textColor, uint32_t fillColor);
void UI_DrawPaperBox(int32_t style, int32_t x, int32_t y, int32_t w, int32_t h);
void UI_DrawOutlineDeco(int32_t x, int32_t y, int32_t w, int32_t h);
void UI_DrawButtonEx(int32_t style, int32_t sprite, int32_t x, int32_t y, int32_t focused);
void UI_DrawScrollBar(int32_t x, int32_t y, int32_t height, int32_t position, int32_t total, int32_t page,
                      int32_t mode);
const char* UI_GetTableText(int32_t table, int32_t row);
