/*
 * Draws and drives the inventory panel and the item cursor. The panel is a one-row list box of
 * bags above a grid of the open bag's item slots, with money below. The cursor carries an item to
 * apply or move, or picks a quantity to divide. INVENUI_Create allocates both boxes from the list
 * box pool; INVENUI_Destroy frees them and nulls the pointers. The bag box reads INVEN_pBagSlot
 * directly, and the item box is re-pointed at INVEN_pItem[bag] whenever a bag opens.
 * INVENUI_nActiveArea picks which box takes keys, and INVENCURSOR_Cursor holds the one cursor's
 * state.
 */
#include "ui/s_ui_inven.h"

#include <algorithm>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_inven.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_money.h"

LISTBOX* INVENUI_pBagBox;
LISTBOX* INVENUI_pItemBox;
// 0 while the bag row has the focus, 1 while the item grid has it; any other value leaves no
// active box.
int8_t INVENUI_nActiveArea;
uint8_t INVENUI_bOn;
// Where INVENCURSOR_DrawEx last drew the quantity box.
int32_t INVENUI_DivCursorX, INVENUI_DivCursorY;
// Cleared to all zero fields by INVENCURSOR_Initialize.
INVENCURSOR INVENCURSOR_Cursor;

namespace {

constexpr int32_t kMenuUnit = 2;
constexpr int32_t kSlotPart = 16;
constexpr int32_t kOpenBagPart = 25, kBagPart = 26, kNoBagPart = 27;
constexpr int32_t kFrameTopLeft = 28, kFrameTopRight = 29, kFrameBottomLeft = 30, kFrameBottomRight = 31;
constexpr uint32_t kFrameFill = 0xFF6287A5u;
constexpr int32_t kFifthBag = 4;
constexpr int32_t kFifthBagUnit = 6, kFifthBagPart = 51;
constexpr int32_t kHintSprite = 47, kArrowSprite = 103;
constexpr int32_t kQuantityRow = 54;  // SYMBOLBASE row of the quantity box's format text
constexpr int32_t kQuantityW = 56, kQuantityH = 20;

// Without a pixel converter, GRP_nColor keeps its previous value.
void SetColor(int32_t r, int32_t g, int32_t b) {
    if (GRP_procGetPixelFromRGB != nullptr) GRP_nColor = GRP_procGetPixelFromRGB(r, g, b);
}

void DrawMenuPart(int32_t x, int32_t y, int32_t part) {
    X_DrawPartEx(kMenuUnit, x, y, part, 0, 1, 0);
}

SPRITE* UiSprite(int32_t id) { return SNASYS_GetSprite(UI_SPRITE_PACK, id); }

// Points the item grid at a bag's row of slots with the bag's size, at most the 16 slots a row has.
void PointItemBox(int32_t bag) {
    LISTBOX* box = INVENUI_pItemBox;
    if (box == nullptr) return;
    // Negative or oversized bag sizes are clamped to 0..16. With 4 columns the rows are size / 4,
    // so a bag of 12 gives 3 rows of 4.
    const int32_t size = std::clamp(INVEN_GetBagSize(bag), 0, static_cast<int32_t>(INVEN_BAG_SLOT_COUNT));
    box->pItems = reinterpret_cast<void**>(INVEN_pItem[bag]);
    box->nCount = static_cast<uint8_t>(size);
    box->nColumns = box->nVisibleColumns = 4;
    box->nRows = box->nVisibleRows = static_cast<uint8_t>(size / 4);
    // Scrolling restarts at the top left, so a smaller bag's grid never starts past its end.
    box->nFirstColumn = box->nFirstRow = 0;
}

// Items of a class flagged for the fifth bag go only there, and other items never.
bool FitsOpenBag(const ITEM* item) {
    // For example, a flagged item fits while bag 4 is open, and an unflagged item fits only while
    // another bag is open.
    const bool fifthOnly = (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_BAG4) != 0;
    return fifthOnly == (INVEN_nBagSlotSelected == kFifthBag);
}

}  // namespace

// ---- The panel ----

void INVENUI_Create() {
    // The panel starts with bag 0 open and the item grid active, matching PointItemBox(0) below.
    INVEN_nBagSlotSelected = 0;
    INVENUI_nActiveArea = 1;
    INVENUI_pBagBox = LISTBOXPOOL_Allocate();
    if (LISTBOX* bags = INVENUI_pBagBox) {
        bags->nColumns = bags->nVisibleColumns = INVEN_BAG_COUNT;
        bags->nRows = bags->nVisibleRows = 1;
        bags->nCellWidth = bags->nCellHeight = 32;
        bags->nGapX = 0;
        // Because the box shows the slot array itself, bag changes appear without a refresh.
        bags->pItems = reinterpret_cast<void**>(INVEN_pBagSlot);
        bags->nCount = INVEN_BAG_COUNT;
        bags->fpDrawItem = INVENUI_DrawBag;
        bags->fpDrawFocus = INVENUI_DrawBagFocus;
    }
    INVENUI_pItemBox = LISTBOXPOOL_Allocate();
    if (LISTBOX* items = INVENUI_pItemBox) {
        items->nCellWidth = 37;
        items->nCellHeight = 34;
        items->fpDrawItem = INVENUI_DrawItem;
        items->fpDrawFocus = INVENUI_DrawItemFocus;
        PointItemBox(0);
    }
    INVENUI_bOn = 1;
}

void INVENUI_Destroy() {
    LISTBOXPOOL_Free(INVENUI_pBagBox);
    LISTBOXPOOL_Free(INVENUI_pItemBox);
    INVENUI_pBagBox = nullptr;
    INVENUI_pItemBox = nullptr;
    INVENUI_bOn = 0;
}

LISTBOX* INVENUI_GetActiveBox() {
    if (INVENUI_nActiveArea == 0) return INVENUI_pBagBox;
    if (INVENUI_nActiveArea == 1) return INVENUI_pItemBox;
    return nullptr;
}

void INVENUI_OpenBag(int32_t bag) {
    // Out-of-range and empty bags are refused, so a bag opened this way always has a bag in its
    // slot.
    if (bag < 0 || bag >= INVEN_BAG_COUNT || INVEN_pBagSlot[bag] == nullptr) return;
    INVEN_nBagSlotSelected = static_cast<uint8_t>(bag);
    PointItemBox(bag);
    // The grid's focus goes to its first cell; otherwise the bag row's focus follows the opened
    // bag.
    if (INVENUI_nActiveArea == 1) {
        if (INVENUI_pItemBox != nullptr) INVENUI_pItemBox->nFocus = 0;
    } else if (INVENUI_pBagBox != nullptr) {
        INVENUI_pBagBox->nFocus = static_cast<int8_t>(bag);
    }
}

void INVENUI_Draw(int32_t x, int32_t y) {
    LISTBOX_Draw(INVENUI_pBagBox, x, y);
    const LISTBOX* items = INVENUI_pItemBox;
    if (items == nullptr) return;
    const int32_t pitchX = items->nCellWidth + items->nGapX, pitchY = items->nCellHeight + items->nGapY;
    // The frame is 7 px wider than the grid on every side and starts 33 below the bag row; the
    // grid is drawn 7 in from it. With no gap, 4 columns of 37 give a frame 162 wide.
    INVENUI_DrawBackFrame(x, y + 33, items->nColumns * pitchX - items->nGapX + 14,
                          items->nRows * pitchY - items->nGapY + 14);
    LISTBOX_Draw(INVENUI_pItemBox, x + 7, y + 40);
    // With no gaps, the money lands at x + 156, y + 180.
    MONEY_Draw(INVEN_GetMoney(), x + pitchX * 4 + items->nGapX * 2 + 8, y + pitchY * 5 + items->nGapY * 2 + 10, 0, 0,
               1, 0, 0xFF000000u);
}

// Returns 1 when the key was handled here, 0 to leave it to the active box.
int32_t INVENUI_PressKey(int32_t key) {
    LISTBOX* box = INVENUI_GetActiveBox();
    if (box == nullptr) return 0;
    // KEYSET_nData[4] opens the focused bag, but only from the bag row and only for a different,
    // non-empty bag.
    if (key == KEYSET_nData[4]) {
        const int32_t bag = box->nFocus;
        if (INVENUI_nActiveArea != 0 || bag < 0 || bag >= INVEN_BAG_COUNT || bag == INVEN_nBagSlotSelected ||
            INVEN_pBagSlot[bag] == nullptr)
            return 0;
        INVENUI_OpenBag(bag);
        return 1;
    }
    // Only to learn whether the move would leave the box over an edge: the box moves its own focus.
    int32_t cell = box->nFocus;
    uint8_t edge = 0;
    // A key that fails to move or stays inside the box returns 0, so the box moves its own focus.
    if (!KEY_MoveCursor(key, box->nColumns, box->nRows, &cell, &edge) || !edge) return 0;
    if (INVENUI_nActiveArea == 0) {
        // From the bag row only KEYSET_nData[3] and [2] cross to the grid, and only when it has a
        // row; they pass 0 and 2 to LISTBOX_MoveArea.
        const bool down = key == KEYSET_nData[3], up = key == KEYSET_nData[2];
        if ((!down && !up) || INVENUI_pItemBox == nullptr || INVENUI_pItemBox->nRows == 0) return 0;
        INVENUI_nActiveArea = 1;
        LISTBOX_MoveArea(INVENUI_pBagBox, INVENUI_pItemBox, box->nFocus, down ? 0 : 2);
        return 1;
    }
    // From the grid only KEYSET_nData[2] over an edge returns to the bag row.
    if (key != KEYSET_nData[2] || INVENUI_pBagBox == nullptr) return 0;
    INVENUI_nActiveArea = 0;
    LISTBOX_MoveArea(INVENUI_pItemBox, INVENUI_pBagBox, box->nFocus, 2);
    return 1;
}

// ---- Cells ----

void INVENUI_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y) {
    INVENUI_DrawItemSlot(static_cast<const ITEM*>(LISTBOX_GetItem(box, index)), x, y);
}

void INVENUI_DrawItemSlot(const ITEM* item, int32_t x, int32_t y) {
    DrawMenuPart(x, y, kSlotPart);
    // The item is drawn 2 px inside its slot frame.
    if (item != nullptr) ITEM_DrawEx2(item, x + 2, y + 2, 1);
}

void INVENUI_DrawItemFocus(LISTBOX* box) {
    if (box == nullptr) return;
    UI_DrawItemFocus(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
    // The hint sprite sits at the focus cell's top right only while the description is off.
    if (!DESC_bOn) {
        SPRITE* hint = UiSprite(kHintSprite);
        if (hint != nullptr) SPR_Draw(hint, box->nFocusX + box->nCellWidth - 4, box->nFocusY - 3);
    }
}

void INVENUI_DrawBag(LISTBOX*, int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= INVEN_BAG_COUNT) return;
    const bool open = index == INVEN_nBagSlotSelected;
    int32_t part = kNoBagPart;
    // An empty slot shows kNoBagPart whether selected or not.
    if (INVEN_pBagSlot[index] != nullptr) part = open ? kOpenBagPart : kBagPart;
    // The 38-px-high frame reaches past the 32-px row into the item frame starting 33 below.
    if (open) INVENUI_DrawBackFrame(x, y, 32, 38);
    DrawMenuPart(x + 2, y + 1, part);
    // Slot 4 always gets its extra mark, even when empty.
    if (index == kFifthBag) X_DrawPartEx(kFifthBagUnit, x + 2, y + 19, kFifthBagPart, 0, 1, 0);
}

void INVENUI_DrawBagFocus(LISTBOX* box) {
    if (box == nullptr) return;
    SetColor(175, 197, 0);
    // A 1-px-larger balloon outline goes under a solid cross rectangle on the cell itself.
    UI_DrawBalloonRect(box->nFocusX - 1, box->nFocusY - 1, box->nCellWidth + 2, box->nCellHeight + 2);
    SetColor(255, 244, 7);
    UI_DrawSolidCrossRect(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
}

void INVENUI_DrawBackFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    const IMGLOC* tl = IMGSYS_GetLoc(kMenuUnit, kFrameTopLeft);
    const IMGLOC* tr = IMGSYS_GetLoc(kMenuUnit, kFrameTopRight);
    const IMGLOC* bl = IMGSYS_GetLoc(kMenuUnit, kFrameBottomLeft);
    const IMGLOC* br = IMGSYS_GetLoc(kMenuUnit, kFrameBottomRight);
    // Without any one corner's location, nothing of the frame is drawn.
    if (tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr) return;
    DrawMenuPart(x, y, kFrameTopLeft);
    // Two fills cover the inside between the corners: one the full height between the top corners,
    // one the full width between the corner heights.
    GRPX_FillRect(x + tl->w, y, width - tl->w - tr->w, height, kFrameFill);
    DrawMenuPart(x + width - tr->w, y, kFrameTopRight);
    DrawMenuPart(x, y + height - br->h, kFrameBottomLeft);
    GRPX_FillRect(x, y + bl->h, width, height - bl->h - br->h, kFrameFill);
    DrawMenuPart(x + width - tr->w, y + height - br->h, kFrameBottomRight);
}

// ---- The item cursor ----

void INVENCURSOR_Initialize() { INVENCURSOR_Cursor = INVENCURSOR{}; }

void INVENCURSOR_ChangeType(int32_t mode, ITEM* item, int32_t value) {
    // The cursor is cleared first, so nMax and fpFunc end zero; value keeps only its low 8 bits.
    INVENCURSOR_Initialize();
    INVENCURSOR_Cursor.nMode = static_cast<uint16_t>(mode);
    INVENCURSOR_Cursor.nValue = static_cast<uint8_t>(value);
    INVENCURSOR_Cursor.pItem = item;
}

void INVENCURSOR_ChangeDivideType(ITEM* item, int32_t value, int32_t maximum, INVENCURSOR_Callback callback) {
    // Unlike ChangeType, the cursor is not cleared here, so fields outside these five keep their
    // values.
    INVENCURSOR_Cursor.nMode = INVENCURSOR_DIVIDE;
    INVENCURSOR_Cursor.pItem = item;
    INVENCURSOR_Cursor.nValue = static_cast<uint8_t>(value);
    INVENCURSOR_Cursor.nMax = static_cast<uint8_t>(maximum);
    INVENCURSOR_Cursor.fpFunc = callback;
}

int32_t INVENCURSOR_PressKey(int32_t key) {
    INVENCURSOR& c = INVENCURSOR_Cursor;
    if (c.nMode == INVENCURSOR_NONE) return 0;
    // KEYSET_nData[18] cancels any mode.
    if (key == KEYSET_nData[18]) {
        INVENCURSOR_Initialize();
        return 1;
    }
    // In divide mode every key returns 1, and keys other than those below leave the value
    // unchanged.
    if (c.nMode != INVENCURSOR_DIVIDE) return 0;
    int32_t value = c.nValue;
    // Values wrap: with nMax 25, 20 + 10 = 30 becomes 1, and 5 - 10 = -5 becomes 25.
    if (key == KEYSET_nData[1] || key == KEYSET_nData[2]) {
        value += key == KEYSET_nData[1] ? 1 : 10;
        if (value > c.nMax) value = 1;
    } else if (key == KEYSET_nData[0] || key == KEYSET_nData[3]) {
        value -= key == KEYSET_nData[0] ? 1 : 10;
        if (value < 1) value = c.nMax;
    } else if (key == KEYSET_nData[4]) {
        // The callback gets the stored value; the cursor stays in divide mode unless the callback
        // changes it.
        if (c.fpFunc != nullptr) c.fpFunc(c.pItem, c.nValue);
        return 1;
    }
    c.nValue = static_cast<uint8_t>(value);
    return 1;
}

void INVENCURSOR_DrawEx(int32_t x, int32_t y, const ITEM* under) {
    const INVENCURSOR& c = INVENCURSOR_Cursor;
    if ((c.nMode == INVENCURSOR_APPLY || c.nMode == INVENCURSOR_MOVE) && c.pItem != nullptr) {
        // Dropping is allowed when INVENMENU_nActiveArea is 1 and the bag row is active. A move
        // also passes onto an empty place when that area is nonzero and the item suits the open
        // bag; an apply passes when INVENMENU_IsApplyStuff approves. Otherwise a faint red 20 x 20
        // square marks the refusal.
        bool may = INVENMENU_nActiveArea == 1 && INVENUI_nActiveArea == 0;
        if (!may && c.nMode == INVENCURSOR_MOVE)
            may = under == nullptr && INVENMENU_nActiveArea != 0 && FitsOpenBag(c.pItem);
        else if (!may)
            may = INVENMENU_IsApplyStuff(under, c.pItem) != 0;
        if (!may) {
            SetColor(255, 0, 0);
            GRP_AddAlpha(25);
            GRP_FillRect(x, y, 20, 20);
            GRP_RemoveFilter();
        }
        GRP_AddAlpha(75);
        // The carried item is drawn translucent, 3 px up and left of the point.
        ITEM_DrawEx(c.pItem, x - 3, y - 3, 0);
        GRP_RemoveFilter();
        return;
    }
    if (c.nMode != INVENCURSOR_DIVIDE) return;
    // The sizes fall back to the 37 x 34 cells INVENUI_Create sets.
    const int32_t cellWidth = INVENUI_pItemBox != nullptr ? INVENUI_pItemBox->nCellWidth : 37;
    const int32_t cellHeight = INVENUI_pItemBox != nullptr ? INVENUI_pItemBox->nCellHeight : 34;
    const int32_t displayWidth = static_cast<int32_t>(GRP_nScreenWidth);
    // The box sits right of the cell. On a 240-wide screen with x = 200, 200 + 34 + 56 = 290
    // overflows, so the box moves to x = 184, one cell lower.
    int32_t bx = x + cellWidth, by = y;
    // The box is kept on the screen by the cell's height, not its width, as the screens expect.
    if (x + cellHeight + kQuantityW > displayWidth) {
        bx = displayWidth - kQuantityW;
        by = y + cellHeight;
    }
    INVENUI_DivCursorX = bx;
    INVENUI_DivCursorY = by;
    SetColor(0x7B, 0x75, 0x5A);
    UI_DrawBalloonRect(bx, by, kQuantityW, kQuantityH);
    SetColor(255, 255, 255);
    UI_FillCrossRect(bx + 1, by + 1, kQuantityW - 2, kQuantityH - 2);
    // The format text comes from the tables: only its integer conversions take the two numbers.
    char text[64];
    const int32_t values[2] = {c.nValue, c.nMax};
    UTIL_FormatInts(text, sizeof text, UI_GetTableText(EXCELDATA_SYMBOLBASE, kQuantityRow), values, 2);
    GRP_nColor = COLOR_nValue[1];
    // The text is centred at 28, half the box's width of 56.
    GRP_DrawString(text, bx + 28, by + 5, GRP_ANCHOR_CENTER);
    if (SPRITE* arrow = UiSprite(kArrowSprite)) {
        SPR_Draw(arrow, bx + 5, by + 6);
        // Arrows stand at both ends, the right one mirrored.
        SPR_DrawFlip(arrow, bx + 50, by + 6, 1);
    }
}
