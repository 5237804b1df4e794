// The NPC store sub-state (16): the shop's goods in pages of 25 cells on the left, the inventory
// panel on the right, touches only; the description's pop-up buttons buy, sell and repair.
#include "gamestate/gamestate_store.h"

#include <cstdio>

#include "character/s_character.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_ItemDivide.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_money.h"
#include "world/s_npc.h"
#include "world/s_player.h"

// Stays 0 (the goods side) until GAMESTATE_EnterStore switches it to 1, the inventory side.
// STOREMENU_Reset puts it back to 0.
int8_t STOREMENU_nActiveArea;
// Stays -1 (no frame) until GAMESTATE_EnterStore sets it to 0. After that each touch on a slot,
// goods cell or bag place moves it to that area's index.
int32_t STOREMENU_nCursor = -1;
// Starts at 1 on entering the store. STORE_BuyItem and STORE_SellItem read any value below 1 as 1.
int8_t STOREMENU_nCount;
// The page label shows these two. The page buttons change gStoreListPageCur as soon as they are
// touched, before their press effect scrolls the goods list.
int32_t gStoreListPageCur = 1, gStoreListPageTotal = 1;
// FillTouchAreas fills this table. GAMESTATE_SelectButtonStore, DrawAtArea and
// GAMESTATE_DrawCursor all read their rectangles from it.
int32_t g_GameStoreButton[STORE_TOUCH_AREA_COUNT][4];

namespace {

// Messages (TEXTDATABASE rows).
enum {
    // Rows passed to POPUPMSG for questions and results: ask buy/sell/repair, no money, no room,
    // failure, then sold, bought, repaired.
    kAskBuy = 3, kAskSell = 4, kAskRepair = 5, kNoMoney = 6, kNoRoom = 7, kFailed = 8,
    kSold = 38, kBought = 39, kRepaired = 40,
};
// The goods cells are spaced 41 by 42 in FillTouchAreas, which is this size plus the goods box's
// gaps of 4 and 8.
constexpr int32_t kCellW = 37, kCellH = 34;
constexpr int32_t kColumns = 5, kVisibleRows = 5;
// Widens every touch rectangle by 2 px on each side, so a touch just outside a button still
// counts.
constexpr int32_t kTouchSlack = 2;
constexpr int32_t kSelectSound = 6;
// With 3 frames, the press image is drawn on three draws, and the fourth draw runs the button's
// action.
constexpr int32_t kEffectFrames = 3;
constexpr int32_t kMenuUnit = 1, kCursorUnit = 2;
enum {
    kTitlePart = 27, kExitPart = 28, kExitPressedPart = 29, kExitBackPart = 30, kPrevPart = 32,
    kPrevPressedPart = 33, kNextPart = 34, kNextPressedPart = 35, kCursorPart = 39, kCursorGlowPart = 40,
};
constexpr int32_t kTitleX = 136, kTitleY = 16, kTitleTextY = 25;
constexpr const char* kTitle = "WEAPON SHOP";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPageColour = 0xFF4A698Au;  // (138, 105, 74)
// These origins are the same as the top-left corner of goods area 16 and of bag place 41.
constexpr int32_t kGoodsX = 32, kGoodsY = 58, kPanelX = 269, kPanelY = 53;

// The press effect of a touched button: the routine is called with 0 on each of its frames and
// with 1 once they have run.
struct PressEffect {
    // True while an effect is running. RunEffect does nothing while it is false.
    bool on = false;
    int32_t frames = 0;
    // Counts the frames drawn so far. The effect ends on the draw after done reaches frames.
    int32_t done = 0;
    void (*routine)(int32_t) = nullptr;
};
// Only one effect exists at a time, so starting a new one replaces any effect still running.
PressEffect effect;

// Resets done to 0, so a button pressed again mid-effect starts its frames over.
void StartEffect(int32_t frames, void (*routine)(int32_t)) { effect = PressEffect{true, frames, 0, routine}; }

// One frame of the effect; true when it ended (the routine may have left the store).
bool RunEffect() {
    if (!effect.on || effect.routine == nullptr) return false;
    if (effect.done < effect.frames) {
        ++effect.done;
        effect.routine(0);
        return false;
    }
    // The routine is copied and the effect cleared before routine(1) runs. The routine can then
    // start a new effect, or leave the store, without the reset wiping out what it did.
    void (*routine)(int32_t) = effect.routine;
    effect = PressEffect{};
    routine(1);
    return true;
}

void SetTouchData(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    g_GameStoreButton[index][0] = x;
    g_GameStoreButton[index][1] = y;
    // Right and bottom are stored exclusive. For example, x 32 with width 37 gives right 69.
    g_GameStoreButton[index][2] = x + w;
    g_GameStoreButton[index][3] = y + h;
}

int32_t ScreenWidth() {
    const int32_t width = GRPX_GetScreenWidth();
    // A width of 0 or less from the texture layer falls back to the software screen width.
    return width > 0 ? width : static_cast<int32_t>(GRP_nScreenWidth);
}

void FillTouchAreas() {
    // Bag slots 0-15 form a 4×4 grid with a step of 39×36. For example, slot 5 is column 1, row 1,
    // at (315, 129).
    for (int32_t i = 0; i < 16; ++i) SetTouchData(i, 276 + (i % 4) * 39, 93 + (i / 4) * 36, kCellW, kCellH);
    for (int32_t i = 16; i <= 40; ++i) {
        // Goods areas 16-40 form a 5×5 grid. For example, area 22 is index 6: column 1, row 1, at
        // (73, 100).
        SetTouchData(i, 32 + ((i - 16) % 5) * 41, 58 + ((i - 16) / 5) * 42, kCellW, kCellH);
    }
    for (int32_t k = 0; k < 5; ++k) SetTouchData(STORE_AREA_BAG + k, 269 + 32 * k, 53, 32, 32);
    SetTouchData(STORE_AREA_PREV, 98, 264, kCellW, kCellH);
    SetTouchData(STORE_AREA_NEXT, 159, 264, kCellW, kCellH);
    const IMGLOC* exit = IMGSYS_GetLoc(kMenuUnit, kExitPart);
    // The exit button sits 48 px in from the right edge. A missing image gives it a 0×0 rectangle,
    // so only the 2 px slack can hit it.
    SetTouchData(STORE_AREA_EXIT, ScreenWidth() - 48, 3, exit != nullptr ? exit->w : 0,
                 exit != nullptr ? exit->h : 0);
}

void DrawPart(int32_t part, int32_t x, int32_t y, int32_t anchor, int32_t transparency) {
    const IMGLOC* loc = IMGSYS_GetLoc(kMenuUnit, part);
    SGL_Texture* unit = IMGSYS_GetGroup(kMenuUnit);
    // A missing image part or image unit draws nothing and reports no error.
    if (loc != nullptr && unit != nullptr) GRPX_DrawPart(unit, x, y, loc, anchor, 1, transparency);
}

void DrawAtArea(int32_t part, int32_t area) { DrawPart(part, g_GameStoreButton[area][0], g_GameStoreButton[area][1], 0, 0); }

// The framed box the store's halves stand in, scaled in per cent.
void StoreBox(int32_t x, int32_t y, int32_t scale) {
    constexpr int32_t kBoxW = 200, kBoxH = 240;
    // Scale is in per cent: 120 gives a box of 240×288.
    TouchUIView_DrawRoundRect(x, y, kBoxW * scale / 100, kBoxH * scale / 100);
}

ITEM* FocusedItem(LISTBOX* box) {
    // A missing box or a negative focus gives no item. LISTBOX_GetItem then answers any focus of 0
    // or more.
    if (box == nullptr || box->nFocus < 0) return nullptr;
    return static_cast<ITEM*>(LISTBOX_GetItem(box, box->nFocus));
}

void ShowDescription(ITEM* item) {
    // The item pointer is passed as an integer, so a null item passes 0, the same value
    // ClearDescription uses.
    DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(item), PLAYER_pActivePlayer);
}

void ClearDescription() {
    DESC_SetRemake(DESC_TYPE_ITEM, 0, PLAYER_pActivePlayer);
    // Also hides the panel, unlike ShowDescription, which leaves DESC_bDisplay as it is.
    DESC_bDisplay = 0;
}

void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

int32_t PageCount(int32_t goods) {
    // Rounds up, with at least one page. For example, 0 goods give 1 page, 25 give 1 and 26 give
    // 2.
    const int32_t pages = (goods + STORE_PAGE_CELLS - 1) / STORE_PAGE_CELLS;
    return pages < 1 ? 1 : pages;
}

// The NPC the store was opened at: the one next to the active player.
CHARACTER* ShopNpc() { return PLAYER_pNearNPC; }

}  // namespace

void STOREMENU_SetActiveArea(int32_t area) {
    STOREMENU_nActiveArea = static_cast<int8_t>(area);
    // The inventory panel is told it is active (1) only on the inventory side; on the goods side
    // it gets -1.
    INVENUI_nActiveArea = static_cast<int8_t>(area == 1 ? 1 : -1);
}

LISTBOX* STOREMENU_GetActiveBox() {
    if (STOREMENU_nActiveArea == 0) return EQUIPUI_pEquipBox;
    if (STOREMENU_nActiveArea == 1) return INVENUI_GetActiveBox();
    return nullptr;
}

void GAMESTATE_EnterStore() {
    UI_ItemDivideInit();
    INVENUI_Create();
    const CHARACTER* npc = ShopNpc();
    // With no NPC nearby the list is built for data ID -1. The selected task ID is passed along
    // either way.
    DEALSYSTEM_MakeSaleList(npc != nullptr ? npc->nDataID : -1, NPCTASKLIST_nSelectedID);
    const int32_t goods = DEALSYSTEM_GetSaleCount();
    EQUIPUI_pEquipBox = LISTBOXPOOL_Allocate();
    if (LISTBOX* box = EQUIPUI_pEquipBox) {
        box->nColumns = box->nVisibleColumns = kColumns;
        // Rows come in blocks of five. For example, 25 goods give 5 rows and 26 give 10, matching
        // the 2 pages that PageCount gives.
        box->nRows = static_cast<uint8_t>(kVisibleRows * (goods / 26 + 1));
        box->nVisibleRows = kVisibleRows;
        box->nCellWidth = kCellW;
        box->nCellHeight = kCellH;
        box->nGapX = 4;
        box->nGapY = 8;
        box->nCount = static_cast<uint8_t>(goods);
        // The cells get their items from STORE_GetItem and are drawn with the inventory panel's
        // cell routines.
        box->fpGetItem = STORE_GetItem;
        box->fpDrawItem = INVENUI_DrawItem;
        box->fpDrawFocus = INVENUI_DrawItemFocus;
    }
    // Must come after INVENUI_Create, because side 1 takes its box from the inventory panel.
    STOREMENU_SetActiveArea(1);
    LISTBOX* active = STOREMENU_GetActiveBox();
    if (active != nullptr) active->nFocus = 0;
    // The description is made ready for the first inventory item but stays hidden until a touch.
    ShowDescription(FocusedItem(active));
    DESC_bDisplay = 0;
    FillTouchAreas();
    effect = PressEffect{};
    STOREMENU_nCount = 1;
    STOREMENU_nCursor = 0;
    gStoreListPageCur = 1;
    gStoreListPageTotal = PageCount(goods);
}

// Called both by the exit effect and by the sub-state switch. The goods box pointer is cleared, so
// later touches and draws skip the goods list.
void GAMESTATE_ExitStore() {
    NPCBOX_Destroy();
    DEALSYSTEM_UnloadSale();
    INVENUI_Destroy();
    if (EQUIPUI_pEquipBox != nullptr) {
        LISTBOXPOOL_Free(EQUIPUI_pEquipBox);
        EQUIPUI_pEquipBox = nullptr;
    }
    effect = PressEffect{};
}

// The store takes touches only, so keys are ignored.
void GAMESTATE_PressKeyStore(int32_t) {}

int32_t GAMESTATE_SelectButtonStore(int32_t x, int32_t y) {
    // Areas are tested in index order and the first match wins. Neighbouring slots overlap by
    // their slack: slot 0 ends at 313 and slot 1 starts at 315, so x 313-314 goes to slot 0.
    for (int32_t i = 0; i < STORE_TOUCH_AREA_COUNT; ++i) {
        const int32_t* r = g_GameStoreButton[i];
        if (x >= r[0] - kTouchSlack && x < r[2] + kTouchSlack && y >= r[1] - kTouchSlack && y < r[3] + kTouchSlack) {
            return i;
        }
    }
    return -1;
}

void GAMESATE_TouchStore(uint32_t ux, uint32_t uy) {
    const int32_t x = static_cast<int32_t>(ux), y = static_cast<int32_t>(uy);
    // The split dialog takes every touch while it is open.
    if (UI_ItemDivideIsOn()) {
        UI_ItemDivideTouch(x, y);
        return;
    }
    // While a description with pop-up buttons is shown, its buttons get the touch first. A touch
    // they take does not reach the areas below them.
    if (DESC_bOn && DESC_bDisplay && PopUpButton_Touch(x, y) != 0) return;
    const int32_t area = GAMESTATE_SelectButtonStore(x, y);
    if (area < 0) return;
    if (area < STORE_AREA_GOODS) {
        // Slots past the open bag's size, and touches while the panel has no item box, are
        // ignored.
        if (area >= INVEN_GetBagSize(INVEN_nBagSlotSelected) || INVENUI_pItemBox == nullptr) return;
        STOREMENU_nCursor = area;
        STOREMENU_SetActiveArea(1);
        INVENUI_pItemBox->nFocus = static_cast<int8_t>(area);
        ITEM* item = FocusedItem(INVENUI_pItemBox);
        ShowDescription(item);
        if (item != nullptr) SOUNDSYSTEM_Play(kSelectSound);
    } else if (area <= 40) {
        if (EQUIPUI_pEquipBox == nullptr) return;
        STOREMENU_nCursor = area;
        STOREMENU_SetActiveArea(0);
        EQUIPUI_pEquipBox->nFocus =
            static_cast<int8_t>((area - STORE_AREA_GOODS) + (gStoreListPageCur - 1) * STORE_PAGE_CELLS);
        ITEM* item = FocusedItem(EQUIPUI_pEquipBox);
        ShowDescription(item);
        if (item != nullptr) SOUNDSYSTEM_Play(kSelectSound);
    } else if (area < STORE_AREA_PREV) {
        const int32_t bag = area - STORE_AREA_BAG;
        // The frame moves to the bag place even when no bag is there to open.
        STOREMENU_nCursor = area;
        if (INVEN_pBagSlot[bag] == nullptr) return;
        STOREMENU_SetActiveArea(1);
        // Set after STOREMENU_SetActiveArea, which had set it to 1. This makes the panel's bag row
        // active instead of its grid.
        INVENUI_nActiveArea = 0;
        INVENUI_OpenBag(bag);
        if (INVENUI_pBagBox != nullptr) INVENUI_pBagBox->nFocus = static_cast<int8_t>(bag);
        DESC_bDisplay = 0;
    } else if (area == STORE_AREA_EXIT) {
        StartEffect(kEffectFrames, GAMESTATE_EffectStore);
    } else if (area == STORE_AREA_PREV) {
        // The page number drops at once, and the list scrolls only when the effect ends. On page 1
        // the count is put back to 1 and nothing scrolls.
        if (--gStoreListPageCur >= 1) {
            StartEffect(kEffectFrames, GAMESTATE_EffectStoreLeft);
        } else {
            gStoreListPageCur = 1;
        }
    } else {
        // On the last page the count is put back and no effect starts.
        if (++gStoreListPageCur <= gStoreListPageTotal) {
            StartEffect(kEffectFrames, GAMESTATE_EffectStoreRight);
        } else {
            gStoreListPageCur = gStoreListPageTotal;
        }
    }
}

void GAMESTATE_EffectStore(int32_t end) {
    if (end == 0) {
        DrawAtArea(kExitPressedPart, STORE_AREA_EXIT);
        return;
    }
    GAMESTATE_ExitStore();
    // Clearing the saved-screen flag and asking for a full map repaint make the play state redraw
    // everything.
    isSaveLcdOn = false;
    MAP_nPaintType = MAP_PAINT_ALL;
    GAMESTATE_SetState(GAMESTATE_PLAY);
}

void GAMESTATE_EffectStoreLeft(int32_t end) {
    if (end == 0) {
        DrawAtArea(kPrevPressedPart, STORE_AREA_PREV);
        return;
    }
    LISTBOX* box = EQUIPUI_pEquipBox;
    // Moves back five rows, but never below row 0.
    if (box != nullptr) box->nFirstRow = static_cast<uint8_t>(box->nFirstRow >= kVisibleRows ? box->nFirstRow - kVisibleRows : 0);
}

void GAMESTATE_EffectStoreRight(int32_t end) {
    if (end == 0) {
        DrawAtArea(kNextPressedPart, STORE_AREA_NEXT);
        return;
    }
    LISTBOX* box = EQUIPUI_pEquipBox;
    // Moves forward only when five more rows exist. For example, with 10 rows, row 0 goes to 5,
    // and from 5 it would need 15, so it stays.
    if (box != nullptr && box->nFirstRow + 2 * kVisibleRows <= box->nRows) {
        box->nFirstRow = static_cast<uint8_t>(box->nFirstRow + kVisibleRows);
    }
}

void GAMESTATE_DrawCursor(int32_t area) {
    if (area < 0 || area >= STORE_TOUCH_AREA_COUNT) return;
    SGL_Texture* unit = IMGSYS_GetGroup(kCursorUnit);
    const IMGLOC* frame = IMGSYS_GetLoc(kCursorUnit, kCursorPart);
    const IMGLOC* glow = IMGSYS_GetLoc(kCursorUnit, kCursorGlowPart);
    const int32_t x = g_GameStoreButton[area][0], y = g_GameStoreButton[area][1];
    if (unit == nullptr) return;
    if (frame != nullptr) GRPX_DrawPart(unit, x, y, frame, 0, 1, 50);
    // The glow sits 3 px up and left of the frame. Its transparency cycles 0, 10, 20, 30, 40 with
    // the global frame count.
    if (glow != nullptr) GRPX_DrawPart(unit, x - 3, y - 3, glow, 0, 1, static_cast<int32_t>(g_nGlobalFrame % 5) * 10);
}

void GAMESTATE_DrawStore() {
    // Restores the saved screen and restarts the texture layer before the store is drawn over it.
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    StoreBox(10, 16, 120);
    TouchUIView_DrawDecoEx(20, 26, 225 - 20, 265 - 26);
    LISTBOX_Draw(EQUIPUI_pEquipBox, kGoodsX, kGoodsY);
    StoreBox(250, 36, 100);
    INVENUI_Draw(kPanelX, kPanelY);
    DrawPart(kTitlePart, kTitleX, kTitleY, 2, 0);
    GRPX_SetFontColor(kWhite);
    GRPX_DrawStringWithFont(kTitle, kTitleX, kTitleTextY, 2, 1);
    DrawAtArea(kExitBackPart, STORE_AREA_EXIT);
    DrawAtArea(kExitPart, STORE_AREA_EXIT);

    // For example, page 2 of 3 reads "2/3". It is drawn at the title's x, level with the page
    // buttons.
    char page[24];
    std::snprintf(page, sizeof page, "%d/%d", static_cast<int>(gStoreListPageCur), static_cast<int>(gStoreListPageTotal));
    GRPX_SetFontColor(kPageColour);
    GRPX_DrawStringWithFont(page, kTitleX, g_GameStoreButton[STORE_AREA_PREV][1], 2, 3);
    DrawAtArea(kPrevPart, STORE_AREA_PREV);
    DrawAtArea(kNextPart, STORE_AREA_NEXT);

    if (LISTBOX* box = STOREMENU_GetActiveBox(); box != nullptr && box->nFocus >= 0) {
        // Right of the focused cell, or left of it where the panel would leave the screen; a
        // panel with action buttons is placed by them, away from the finger.
        if (PopUpButton_GetCount() == 0) {
            int32_t x = box->nFocusX + box->nCellWidth;
            if (x + DESC_nWidth > ScreenWidth()) x = box->nFocusX - DESC_nWidth;
            DESC_nX = static_cast<int16_t>(x < 0 ? 0 : x);
            DESC_nY = static_cast<int16_t>(box->nFocusY);
        }
        // Passes the focused cell's bottom-left corner.
        DESC_Draw(box->nFocusX, box->nFocusY + box->nCellHeight);
    }
    // The frame, then the press image, then the split dialog: drawn in this order, each lands on
    // top of the ones before.
    GAMESTATE_DrawCursor(STOREMENU_nCursor);
    RunEffect();
    UI_ItemDivideDraw();
}

void STOREMENU_PressDivideOK(ITEM* item, int32_t count) {
    STOREMENU_nCount = static_cast<int8_t>(count);
    INVENCURSOR_Initialize();
    // A count of 0 or less asks a price of 0.
    const uint64_t units = count > 0 ? static_cast<uint64_t>(count) : 0;
    // Any side other than 0 is taken as selling from the inventory.
    if (STOREMENU_nActiveArea != 0) {
        POPUPMSG_CreateYesNOFromTextData(kAskSell, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_SellItem, nullptr,
                                         ITEM_GetSellPrice(item) * units);
    } else {
        POPUPMSG_CreateYesNOFromTextData(kAskBuy, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_BuyItem, nullptr,
                                         ITEM_GetBuyPrice(item) * units);
    }
}

// The total is the price times the count, given by the yes/no box that STOREMENU_PressDivideOK
// opened.
void STORE_BuyItem(uint64_t total) {
    if (INVEN_GetMoney() < total) {
        Message(kNoMoney);
        return;
    }
    ITEM* goods = FocusedItem(EQUIPUI_pEquipBox);
    if (goods == nullptr) {
        Message(kFailed);
        return;
    }
    // Goods found by DEALSYSTEM_FindStatic are handed over as they are. Any other goods are copied
    // with a new UID, so the shop's own entry stays.
    const bool kept = DEALSYSTEM_FindStatic(goods) != nullptr;
    ITEM* bought = goods;
    if (!kept) {
        bought = ITEMSYSTEM_CopyAsNewUID(goods);
        if (bought == nullptr) {
            Message(kFailed);
            return;
        }
        if (ITEMSYSTEM_IsCumulate(ITEM_GetItemData(bought)) != 0) {
            // A stacking copy has its count bits set to the chosen count (at least 1).
            const int32_t count = STOREMENU_nCount < 1 ? 1 : STOREMENU_nCount;
            bought->nValue = UTIL_SetBitValue(bought->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                              static_cast<uint32_t>(count));
        }
    }
    // Read before the item goes into the inventory; a broken item causes a save after the
    // purchase.
    const bool broken = ITEM_IsRealBroken(bought) != 0;
    if (INVEN_SaveItem(bought) == 0) {
        // When there is no room, a copy is freed, but handed-over goods stay in the shop.
        if (!kept) ITEMPOOL_Free(bought);
        Message(kNoRoom);
        return;
    }
    // Money is taken only after the item is stored.
    INVEN_MinusMoney(static_cast<uint32_t>(total));
    if (kept) DEALSYSTEM_ClearItem(goods);
    ClearDescription();
    if (broken) SAVE_Save();
    Message(kBought);
}

void STORE_SellItem(uint64_t) {
    ITEM* item = FocusedItem(STOREMENU_GetActiveBox());
    INVENPOS pos = 0;
    // An item that has no inventory slot cannot be sold.
    if (item == nullptr || INVEN_FindItemSlot(item, &pos) == 0) {
        Message(kFailed);
        return;
    }
    const int32_t held = ITEM_GetCumulateCount(item);
    const bool stack = ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item)) != 0 && held > 1;
    int32_t units = 1;
    bool whole = true;
    if (stack) {
        // The count is kept between 1 and the stack size. For example, holding 10, selling 3
        // leaves 7, while asking 12 sells all 10 and removes the item.
        units = STOREMENU_nCount < 1 ? 1 : STOREMENU_nCount;
        whole = units >= held;
        if (whole) units = held;
    }
    // Worked out in 64 bits, so the check below can compare it against the money's remaining room.
    const uint64_t price = static_cast<uint64_t>(ITEM_GetSellPrice(item)) * static_cast<uint64_t>(units);
    // Money that cannot take the price refuses the sale: the item stays where it is.
    if (price > UINT32_MAX - static_cast<uint64_t>(INVEN_GetMoney())) {
        Message(kFailed);
        return;
    }
    if (whole) {
        if (INVEN_RemoveItem(item) == 0) {
            Message(kFailed);
            return;
        }
    } else {
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                        static_cast<uint32_t>(held - units));
        // A partly sold stack stays in its slot, so shortcuts showing that item are refreshed.
        PLAYER_UpdateShortcut(static_cast<int32_t>(ITEM_GetItemData(item)));
    }
    INVEN_AddMoney(static_cast<uint32_t>(price));
    ClearDescription();
    Message(kSold);
}

void STORE_RepairItem(uint64_t) {
    ITEM* item = FocusedItem(STOREMENU_GetActiveBox());
    if (item == nullptr) {
        Message(kFailed);
        return;
    }
    // Read before the repair runs, and charged only once the repair succeeds.
    const uint32_t price = ITEM_GetRepairPrice(item);
    if (INVEN_GetMoney() < price) {
        Message(kNoMoney);
        return;
    }
    if (ITEMSYSTEM_Repair(item) == 0) {
        Message(kFailed);
        return;
    }
    ShowDescription(item);
    INVEN_MinusMoney(price);
    SAVE_Save();
    Message(kRepaired);
}

void STOREMENU_Reset() {
    STOREMENU_nActiveArea = 0;
    STOREMENU_nCursor = -1;
    STOREMENU_nCount = 0;
    gStoreListPageCur = gStoreListPageTotal = 1;
    effect = PressEffect{};
    // Each touch rectangle becomes 0×0 at the origin.
    for (auto& r : g_GameStoreButton) r[0] = r[1] = r[2] = r[3] = 0;
}
