// The UI's drawing primitives: gauges, numbers, outlines, paper boxes and frames built from the
// sprites of the interface pack (pack 9), text buttons, focus frames, the list scroll bar, option
// texts, the processing box and outlined text. Software primitives draw into the frame buffer
// in frame-buffer pixel colours; textured ones draw in packed colours (0xAABBGGRR).
#pragma once
#include <cstdint>

struct SPRITE;

enum { UI_SPRITE_PACK = 9 };

// Frames the processing box has been drawn (drives its progress segments).
extern uint32_t UI_nNetTimer;

// ---- Software frame buffer ----

// Fills value / maximum of the width in the colour, which stays in GRP_nColor; nothing when
// either is 0. Values above 16777215 are taken in thousandths.
void UI_DrawLeftGauge(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                      uint32_t color);
// Outline without the corner pixels.
void UI_DrawCrossRect(int32_t x, int32_t y, int32_t w, int32_t h);
// UI_DrawCrossRect, then the inside filled.
void UI_FillCrossRect(int32_t x, int32_t y, int32_t w, int32_t h);
// The four corner pixels.
void UI_DrawRectPoint(int32_t x, int32_t y, int32_t w, int32_t h);
// UI_DrawCrossRect with the corner pixels of the rectangle inset by one.
void UI_DrawSolidCrossRect(int32_t x, int32_t y, int32_t w, int32_t h);
// Outline with the corners cut by two pixels.
void UI_DrawBalloonRect(int32_t x, int32_t y, int32_t w, int32_t h);
// Two-pixel dashes every three pixels along x .. x + length - 1 of row y.
void UI_DrawHDotLine(int32_t x, int32_t y, int32_t length);
// The three-colour focus frame around an item.
void UI_DrawItemFocus(int32_t x, int32_t y, int32_t w, int32_t h);
// The two-colour focus frame of a slot.
void UI_DrawNormalSlotFocus(int32_t x, int32_t y, int32_t w, int32_t h);
// A filled button with a bitmap-font text; alignment 1 takes x as the right end, 2 as the centre.
void UI_DrawTextButton(const char* text, int32_t x, int32_t y, int32_t alignment, int32_t focused,
                       uint32_t textColor, uint32_t fillColor);
// An option text, highlighted when selected and framed when also focused.
void UI_DrawOptionText(const char* text, int32_t x, int32_t y, int32_t selected, int32_t focused);
// A bitmap-font text centred on x, its top at y - 6, with a border of the thickness around it.
void UI_DrawBorderText(int32_t x, int32_t y, const char* text, uint32_t textColor, uint32_t borderColor,
                       int32_t thickness);
// The decimal digits of the value with ten digit sprites (digits 0 to 9), one pixel apart;
// alignment 1 takes x as the right end, 2 as the centre.
void UI_DrawNumber(uint32_t value, int32_t x, int32_t y, int32_t alignment, SPRITE* digits);

// ---- Boxes and frames of pack-9 sprites (a missing sprite is skipped) ----

// Sprite first tiled inside, first + 1 along the top, + 2 left, + 3 right, + 4 along the bottom.
void UI_DrawMainPaperBox(int32_t first, int32_t x, int32_t y, int32_t w, int32_t h);
// The paper box of a style (0, 5 or 10; any other uses 5) with a textured outline.
void UI_DrawPaperBox(int32_t style, int32_t x, int32_t y, int32_t w, int32_t h);
// Decoration sprites 84 along the top and bottom and 83 down the sides, centred.
void UI_DrawOutlineDeco(int32_t x, int32_t y, int32_t w, int32_t h);
// Edges of sprites 46 and 52 and, unless noCorners is set, corner sprite 48 in four mirrorings.
void UI_DrawGameMenuContentBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t noCorners);
// The horizontal sprite along the top and bottom, the vertical one down the sides.
void UI_DrawMenuTextOutLine(int32_t horizontal, int32_t vertical, int32_t x, int32_t y, int32_t w, int32_t h);
// Sprite 93 (mirrored for direction 3; nothing for directions other than 1 and 3) with a
// character of the image font on it.
void UI_DrawDirectionButton(int32_t character, int32_t direction, int32_t x, int32_t y);
// A white box around a pack-9 sprite centred on (x, y) with end sprites beside it; style 0 or 1
// (style 1 framed when focused).
void UI_DrawButtonEx(int32_t style, int32_t sprite, int32_t x, int32_t y, int32_t focused);

// ---- Other ----

// The text of a row of TEXTDATABASE or SYMBOLBASE (the row's first u16 is its text id); null for
// a row past the table or a text id past the text table.
const char* UI_GetTableText(int32_t table, int32_t row);

// A SYMBOLBASE label and a value in the image font over a small gauge.
void UI_DrawAttributeGauage(int32_t x, int32_t y, int32_t labelRow, int32_t value, int32_t gaugeValue,
                            int32_t gaugeMaximum, uint32_t gaugeColor);
// Rich text of the width centred on the display in GRP_nColor; returns its height.
int32_t UI_DrawTextOnCenter(const char* text, int32_t width, int32_t extraHeight);
// The vertical list scroll bar (textured); nothing when everything fits or for a mode other than 0.
void UI_DrawScrollBar(int32_t x, int32_t y, int32_t height, int32_t position, int32_t total, int32_t page,
                      int32_t mode);
// The processing box with its progress segments; each call lights one more.
void UI_DrawProcessing();
