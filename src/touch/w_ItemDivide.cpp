// The shop's split dialog.
#include "touch/w_ItemDivide.h"

#include <cstdio>

#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_money.h"

// The dialog's only state. Touch and the dialog's own drawing act only while bOpen is set; the
// press flash can still run after it clears.
DIVIDECURSOR DIVIDESYSTEM_Cursor;
// Each row is used both as the button's hit box and as its draw position, so moving a button here
// moves both.
const int32_t gDivideButtonData[ITEMDIVIDE_BUTTON_COUNT][4] = {
    {183, 113, 29, 37},
    {268, 113, 29, 37},
    {159, 191, 67, 44},
    {254, 191, 67, 44},
};

namespace {

// These values are the row order of gDivideButtonData.
enum { kMinus = 0, kPlus = 1, kOK = 2, kCancel = 3 };
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Draws nothing when the image group or its part location is missing.
void DrawPart(int32_t unit, int32_t part, int32_t x, int32_t y) {
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    if (texture != nullptr && loc != nullptr) GRPX_DrawPart(texture, x, y, loc, 0, 1, 0);
}

// The button row comes from g_TouchEffect.nParam. A value at or above the button count falls back
// to the minus button's position.
void Flash(int32_t unit, int32_t part) {
    const int32_t* b = gDivideButtonData[g_TouchEffect.nParam < ITEMDIVIDE_BUTTON_COUNT ? g_TouchEffect.nParam : 0];
    DrawPart(unit, part, b[0], b[1]);
}

void FlashMinus(int32_t) { Flash(2, 52); }
void FlashPlus(int32_t) { Flash(2, 54); }
// The cursor is copied and closed before fpOK runs. A callback that reopens the dialog with
// UI_ItemDivideSetting therefore keeps its new state. If the dialog was cleared during the flash,
// OK calls nothing.
void FlashOK(int32_t end) {
    Flash(0, 47);
    if (!end) return;
    DIVIDECURSOR d = DIVIDESYSTEM_Cursor;
    DIVIDESYSTEM_Cursor.bOpen = 0;
    if (d.bOpen && d.fpOK != nullptr) d.fpOK(d.pItem, d.nCount);
}
// Cancel only closes the dialog and never calls fpOK.
void FlashCancel(int32_t end) {
    Flash(0, 48);
    if (end) DIVIDESYSTEM_Cursor.bOpen = 0;
}

void Reset() { DIVIDESYSTEM_Cursor = DIVIDECURSOR{0, -1, 0, 0, nullptr, nullptr}; }

}  // namespace

// fpFunc is cleared so that UI_ItemDivideDraw does not run a flash left from before.
void UI_ItemDivideInit() {
    Reset();
    TouchUIView_TouchEffectInit();
    g_TouchEffect.fpFunc = nullptr;
}

// Every field is replaced. The count is stored as given and only wraps into 1..maximum once minus
// or plus is pressed.
void UI_ItemDivideSetting(int32_t mode, ITEM* item, int32_t count, int32_t maximum, void (*ok)(ITEM*, int32_t)) {
    Reset();
    DIVIDESYSTEM_Cursor = DIVIDECURSOR{1, mode, count, maximum, item, ok};
}

int32_t UI_ItemDivideIsOn() { return DIVIDESYSTEM_Cursor.bOpen ? 1 : 0; }

// Hit boxes grow by 2 pixels on each side; minus, for example, takes x 181..213 and y 111..150.
// The widened boxes do not overlap, so the first match is the only one.
int32_t UI_ItemDivide_SelectButton(int32_t x, int32_t y) {
    for (int32_t i = 0; i < ITEMDIVIDE_BUTTON_COUNT; ++i) {
        const int32_t* b = gDivideButtonData[i];
        if (x >= b[0] - 2 && x < b[0] + b[2] + 2 && y >= b[1] - 2 && y < b[1] + b[3] + 2) return i;
    }
    return -1;
}

// The count changes at the press: with a maximum of 5, minus on 1 gives 5 and plus on 5 gives 1.
// OK and cancel act only in the flash function once the effect ends.
void UI_ItemDivideTouch(int32_t x, int32_t y) {
    DIVIDECURSOR& d = DIVIDESYSTEM_Cursor;
    if (!d.bOpen) return;
    const int32_t button = UI_ItemDivide_SelectButton(x, y);
    // The pointer is null only for -1, which the switch's default case handles without reading it.
    const int32_t* b = button >= 0 ? gDivideButtonData[button] : nullptr;
    switch (button) {
    case kMinus:
        d.nCount = d.nCount - 1 < 1 ? d.nMaximum : d.nCount - 1;
        TouchUIView_TouchEffectSetWithFuc(b[0], b[1], button, 2, FlashMinus);
        break;
    case kPlus:
        d.nCount = d.nCount + 1 > d.nMaximum ? 1 : d.nCount + 1;
        TouchUIView_TouchEffectSetWithFuc(b[0], b[1], button, 2, FlashPlus);
        break;
    case kOK: TouchUIView_TouchEffectSetWithFuc(b[0], b[1], button, 3, FlashOK); break;
    case kCancel: TouchUIView_TouchEffectSetWithFuc(b[0], b[1], button, 3, FlashCancel); break;
    default: break;
    }
}

void UI_ItemDivideDraw() {
    const DIVIDECURSOR& d = DIVIDESYSTEM_Cursor;
    if (d.bOpen) {
        TouchUIView_DrawRoundRect(139, 94, 202, 152);
        DrawPart(2, 51, gDivideButtonData[kMinus][0], gDivideButtonData[kMinus][1]);
        DrawPart(2, 53, gDivideButtonData[kPlus][0], gDivideButtonData[kPlus][1]);
        ITEM_DrawEx2(d.pItem, 214, 116, 0);
        char count[16];
        std::snprintf(count, sizeof count, "X%d", static_cast<int>(d.nCount));
        GRPX_SetFontColor(kWhite);
        GRPX_DrawStringWithFont(count, 246, 124, 0, 3);
        DrawPart(1, 26, 158, 162);
        // Any mode other than ITEMDIVIDE_BUY is priced at the sell price, including -1. The
        // product is taken in 64 bits and capped for MONEY_Draw: 1,000,000 × 5,000 = 5,000,000,000
        // is shown as 4,294,967,295. A count below 1 shows 0.
        const uint64_t unit = d.pItem == nullptr ? 0
                              : d.nMode == ITEMDIVIDE_BUY ? ITEM_GetBuyPrice(d.pItem)
                                                          : ITEM_GetSellPrice(d.pItem);
        const uint64_t total = unit * static_cast<uint64_t>(d.nCount > 0 ? d.nCount : 0);
        MONEY_Draw(static_cast<uint32_t>(total > UINT32_MAX ? UINT32_MAX : total), GRPX_GetScreenWidth() / 2, 164, 2, 0, 2,
                   0, kWhite);
        DrawPart(0, 47, gDivideButtonData[kOK][0], gDivideButtonData[kOK][1]);
        DrawPart(0, 48, gDivideButtonData[kCancel][0], gDivideButtonData[kCancel][1]);
    }
    // This runs even after OK or cancel has closed the dialog. It draws only while the effect
    // holds one of this dialog's flash functions, so another page's effect is not drawn here.
    if (g_TouchEffect.fpFunc == FlashMinus || g_TouchEffect.fpFunc == FlashPlus || g_TouchEffect.fpFunc == FlashOK ||
        g_TouchEffect.fpFunc == FlashCancel)
        TouchUIView_TouchEffectDraw();
}
