// The split dialog: how many of a stack the shop sells or buys, with wrapping minus and plus
// buttons, the total price, OK and cancel.
#pragma once
#include <cstdint>

struct ITEM;

enum { ITEMDIVIDE_SELL = 0, ITEMDIVIDE_BUY = 1, ITEMDIVIDE_BUTTON_COUNT = 4 };

struct DIVIDECURSOR {
    uint8_t bOpen;
    int32_t nMode;     // ITEMDIVIDE_SELL, ITEMDIVIDE_BUY, -1 none
    int32_t nCount;    // the chosen count
    int32_t nMaximum;  // the largest count
    ITEM* pItem;
    void (*fpOK)(ITEM* item, int32_t count);
};
extern DIVIDECURSOR DIVIDESYSTEM_Cursor;
// Minus, plus, OK and cancel: x, y, width, height.
extern const int32_t gDivideButtonData[ITEMDIVIDE_BUTTON_COUNT][4];

// Closed and cleared; the menu's press effect too. The shop calls it when it opens.
void UI_ItemDivideInit();
// Opens the dialog for mode with the first count, the largest and the OK function.
void UI_ItemDivideSetting(int32_t mode, ITEM* item, int32_t count, int32_t maximum, void (*ok)(ITEM*, int32_t));
int32_t UI_ItemDivideIsOn();
// The button under the point (each widened by 2 pixels), or -1.
int32_t UI_ItemDivide_SelectButton(int32_t x, int32_t y);
// A touch press on the open dialog.
void UI_ItemDivideTouch(int32_t x, int32_t y);
// Draws the open dialog and runs its press flash.
void UI_ItemDivideDraw();
