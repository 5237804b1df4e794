// The game menu's adventure shop page (10): the shop server's item groups as tabs over scrolling
// rows of items with a buy pop-up, and the gem store, three gem products a screen paged by swipes
// and arrows. The shop connection fills the shop data (g_NetStore); the page reads it bounded.
#pragma once
#include <cstdint>

#include "ui/s_ui_textcontrol.h"

struct MENULIST;
struct MENUNODE;
struct NETSTOREITEM;
struct GEMSTOREITEM;

// ---- Rectangles: a point and a size ----

struct ICGPoint {
    int32_t x, y;
};
struct ICGSize {
    int32_t width, height;
};
struct ICGRect {
    ICGPoint origin;
    ICGSize size;
};
void ICGMakeRect(ICGRect* rect, int32_t x, int32_t y, int32_t w, int32_t h);
ICGPoint ICGMakePoint(int32_t x, int32_t y);
ICGSize ICGMakeSize(int32_t w, int32_t h);
void ICGInitRect(ICGRect* rect);
void ICGInitPoint(ICGPoint* point);
void ICGInitSize(ICGSize* size);
// True when x lies strictly between the rectangle's left and right, and y strictly between its
// top and bottom.
bool ICGIsInAtRect(const ICGRect* rect, int32_t x, int32_t y);

// ---- Page state ----

// The item the pop-up shows: its description is a pool copy, ended.
struct ADSHOPITEM {
    uint32_t nItemID;
    uint32_t nQuantity;
    uint32_t nPrice;
    char* pDesc;
};

// A pop-up button from the game pool.
struct ADSHOPBUTTON {
    uint8_t bPressed;
    ICGRect rect;
    ADSHOPBUTTON* pNext;
    void (*fpDraw)(const ADSHOPBUTTON* button);
    void (*fpCallback)();
};

struct ADSHOPPOPUP {
    uint8_t bOpen;
    ICGRect rect;
    ADSHOPITEM* pItem;
    TextControl text;  // the description
    ADSHOPBUTTON* pButton;
    void (*fpInit)(ADSHOPPOPUP* popup);
    void (*fpDealloc)(ADSHOPPOPUP* popup);
    void (*fpDraw)(ADSHOPPOPUP* popup, int32_t dx, int32_t dy);
    int32_t (*fpTouch)(ADSHOPPOPUP* popup, int32_t event, int32_t x, int32_t y);
};

extern uint32_t adshopState;     // 0 the item store, 1 the gem store
extern MENULIST* prevList;       // the tab to return to from the gem store
extern int32_t gemStorePageIdx;  // the gem page, from 1
extern int32_t scrollMovedY;     // the gem store's horizontal swipe distance
extern ADSHOPPOPUP itemPopup;
extern ADSHOPITEM adShopItem;

// ---- Page handlers ----

void TouchUIView_InitAdventureShop();
void TouchUIView_DrawAdventureShop();
void TouchUIView_TouchAdventureShop(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateAdventureShop();
// The page's touch logic: 0 when it did not use the touch.
int32_t SystemMenu_HandleAdventureShopTouchEvent(int32_t event, int32_t x, int32_t y);

// ---- Called by the shop connection ----

// Builds the gem list from the gem table (at most its six products), makes it current, page 1.
void CreateChargeGemList(const GEMSTOREITEM* gems, int32_t count);
// Refills the current tab's rows from the received item records.
void TouchUIView_AddAdventureShopItemList();
// Puts a bought item into the bag and saves; when saving fails the item is taken out again.
// 1 on success, else 0 (also for an id or quantity the bag cannot take).
int32_t SystemMenuAdventureShop_CreateItem(uint32_t id, uint32_t quantity);
// The gems do not suffice and the player chose the gem store: the pop-up closes and the gem store
// opens.
void SystemMenuAdventureShop_GoToTheGemStore(uint64_t param);

// A text wrapped to about width pixels (one line drawn directly), placed by the anchor.
void DrawStringWithWidth(const char* text, int32_t x, int32_t y, int32_t width, int32_t font, int32_t anchor);
// The same, drawing only the part right of clipLeft and below clipTop.
void DrawStringWithWidthAtClip(const char* text, int32_t x, int32_t y, int32_t width, int32_t font, int32_t anchor,
                               int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipHeight);

// ---- Builders ----

// The five tabs, named from the group-name fields (each read within its 128 bytes).
void CreateAdventureShopUserInterface(const char (*names)[128], int32_t count);
void AddAdventureShopList(MENULIST* list);
// The list's rows from at most 50 item records; the list becomes current.
void CreateAdventureShopItemList(MENULIST* list, const NETSTOREITEM* records, uint32_t count);
void AddCashItemNode(MENULIST* list, MENUNODE* node);
void AddGemNode(MENUNODE* node);

// ---- Drawing ----

void SystemMenuAdventureShop_DrawTapMenu();
void SystemMenuAdventureShop_DrawFocusTapMenu();
void SystemMenuAdventureShop_DrawBackgroundFrame();
void SystemMenuAdventureShop_DrawItems();
void SystemMenuAdventureShop_DrawEmptyItems();
void SystemMenuAdventureShop_DrawPurchaseGem();
void SystemMenuAdventureShop_DrawIcon();
void GameMenu_DrawBackIcon(int32_t x, int32_t y);
void SystemMenuAdventureShop_DrawButton();
// A number in the picture digits (set 0 or 1), ending at x with alignment 1, else starting there.
void SystemMenuAdventureShop_DrawImgNumber(int32_t x, int32_t y, uint32_t number, int32_t digitSet,
                                           int32_t alignment, int32_t transparency);

// ---- Touch (each 1 when it used the touch) ----

int32_t SystemMenu_HandleAdventureShopItemsTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleAdventureShopTapMenuTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleAdventureShopGemsTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleAdventureShopGemIconTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t GameMenu_HandleBackIconTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleAdventureShopRightBtnTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleAdventureShopProbabilityBtnTouchEvent(int32_t event, int32_t x, int32_t y);

// ---- The item pop-up ----

// Opens the pop-up on the item; the description is copied from its first length bytes.
void SystemMenuAdventureShop_SetItemPopup(ADSHOPPOPUP* popup, uint32_t id, uint32_t quantity, uint32_t price,
                                          const char* text, uint32_t length);
// Fills adShopItem (a previous description copy is freed).
void SystemMenuAdventureShop_SetItem(uint32_t id, uint32_t quantity, uint32_t price, const char* text,
                                     uint32_t length);
void SystemMenuAdventureShop_UnsetItem();
void InitPopupWithFormat(ADSHOPPOPUP* popup, ADSHOPITEM* item, void (*init)(ADSHOPPOPUP*),
                         void (*dealloc)(ADSHOPPOPUP*), void (*draw)(ADSHOPPOPUP*, int32_t, int32_t),
                         int32_t (*touch)(ADSHOPPOPUP*, int32_t, int32_t, int32_t));
void SystemMenuAdventureShop_InitItemPopup(ADSHOPPOPUP* popup);
void SystemMenuAdventureShop_DeallocItemPopup(ADSHOPPOPUP* popup);
void SystemMenuAdventureShop_DrawItemPopup(ADSHOPPOPUP* popup, int32_t dx, int32_t dy);
int32_t SystemMenuAdventureShop_HandleItemPopupTouchEvent(ADSHOPPOPUP* popup, int32_t event, int32_t x, int32_t y);
void SystemMenuAdventureShop_UnsetItemPopup(ADSHOPPOPUP* popup);
void DeallocPopup(ADSHOPPOPUP* popup);
ADSHOPBUTTON* CreateButtonWithFormat(int32_t x, int32_t y, int32_t w, int32_t h,
                                     void (*draw)(const ADSHOPBUTTON*), void (*callback)());
void AddPopupButton(ADSHOPPOPUP* popup, ADSHOPBUTTON* button);
void DrawPopupButtons(const ADSHOPBUTTON* first);
void DeletePopupButtons(ADSHOPBUTTON** first);
void SystemMenuAdventureShop_DrawBuyButton(const ADSHOPBUTTON* button);
void SystemMenuAdventureShop_CallbackBuyButton();
void SystemMenuAdventureShop_DrawCancelButton(const ADSHOPBUTTON* button);
void SystemMenuAdventureShop_CallbackCancelButton();
// 1 when the bag has a free slot for a bought item.
int32_t SystemMenuAdventureShop_CreateItemCheck();

// Clears the page state (pool memory is not freed: the pool is reset with it).
void ADSHOP_Reset();
