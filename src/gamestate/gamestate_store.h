// The NPC store sub-state: the shop's goods in pages of 25 cells beside the inventory panel,
// driven by touches; buying, selling and repairing come from the description's pop-up buttons.
#pragma once
#include <cstdint>

struct ITEM;
struct LISTBOX;

enum {
    STORE_TOUCH_AREA_COUNT = 49,
    STORE_AREA_SLOT = 0,     // 0-15 the open bag's slots
    STORE_AREA_GOODS = 16,   // 16-40 the goods cells of the shown page
    STORE_AREA_BAG = 41,     // 41-45 the bag places
    STORE_AREA_PREV = 46,
    STORE_AREA_NEXT = 47,
    STORE_AREA_EXIT = 48,
    STORE_PAGE_CELLS = 25,
};

// The store's active side: 0 the goods, 1 the inventory.
extern int8_t STOREMENU_nActiveArea;
// The touch area that shows the focus frame; -1 none.
extern int32_t STOREMENU_nCursor;
// The count chosen in the split dialog.
extern int8_t STOREMENU_nCount;
// The shown page (from 1) and the number of pages (at least 1).
extern int32_t gStoreListPageCur, gStoreListPageTotal;
// The touch areas: {left, top, right, bottom}, right and bottom exclusive.
extern int32_t g_GameStoreButton[STORE_TOUCH_AREA_COUNT][4];

// A touch press in the store.
void GAMESATE_TouchStore(uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterStore();
void GAMESTATE_ExitStore();
void GAMESTATE_DrawStore();
void GAMESTATE_PressKeyStore(int32_t key);

// The active side (0 the goods, 1 the inventory panel, whose own focus then goes to its grid).
void STOREMENU_SetActiveArea(int32_t area);
// The goods list for side 0, the inventory panel's active box for side 1, else null.
LISTBOX* STOREMENU_GetActiveBox();
// The first touch area whose rectangle widened by 2 px holds the point; -1 when none.
int32_t GAMESTATE_SelectButtonStore(int32_t x, int32_t y);
// Press effects of the exit and page buttons: 0 on each frame, 1 at the end.
void GAMESTATE_EffectStore(int32_t end);
void GAMESTATE_EffectStoreLeft(int32_t end);
void GAMESTATE_EffectStoreRight(int32_t end);
// The focus frame at a touch area; nothing for -1.
void GAMESTATE_DrawCursor(int32_t area);
// The split dialog's OK: keeps the count and asks the price of that many (selling on the
// inventory side, buying on the goods side).
void STOREMENU_PressDivideOK(ITEM* item, int32_t count);
// Yes answers: buy the focused goods for the total, sell or repair the focused item. Each ends in
// an OK message box.
void STORE_BuyItem(uint64_t total);
void STORE_SellItem(uint64_t unused);
void STORE_RepairItem(uint64_t unused);
// The store's screen and state forgotten (tests).
void STOREMENU_Reset();
