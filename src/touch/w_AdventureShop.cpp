// The game menu's adventure shop page.
#include "touch/w_AdventureShop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_wipeout.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/Network.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item_stat.h"

// 0 while the item tabs are shown, 1 while the gem store is shown. Drawing, touch handling and
// ShopAction all branch on it.
uint32_t adshopState;
// The list that the bottom button returns to when leaving the gem store.
MENULIST* prevList;
// The gem store page, counted from 1. CreateChargeGemList sets it to 1, and TurnGemPage moves it
// by one page at a time.
int32_t gemStorePageIdx;
// Holds the horizontal drag distance of a gem-page swipe: the touch x minus the x where the drag
// started.
int32_t scrollMovedY;
// The item pop-up. Its bOpen flag decides whether the pop-up is drawn and whether it takes the
// touches of the item state.
ADSHOPPOPUP itemPopup;
// The item shown by the pop-up. The pop-up points at it, and its description lives in the engine
// pool.
ADSHOPITEM adShopItem;

namespace {

constexpr int32_t kPage = 10;
constexpr int32_t kHelpUnit = 9, kShopUnit = 12;
constexpr int32_t kTabs = 5, kTabLeft = 54, kTabTop = 13, kTabWidth = 74, kTabHeight = 50;
constexpr int32_t kAreaLeft = 77, kAreaTop = 74, kAreaWidth = 325, kAreaHeight = 200, kRowHeight = 50;
constexpr int32_t kAreaBottom = kAreaTop + kAreaHeight;
constexpr int32_t kGemLeft = 2, kGemTop = 50, kGemWidth = 157, kGemHeight = 202, kGemGap = 2;
// A page turn scrolls by 477 = 3 × 159, where 159 is each card's 157-pixel width plus its 2-pixel
// gap. kSwipe is the drag distance in pixels that turns a page.
constexpr int32_t kGemsPerPage = 3, kPageScroll = 477, kSwipe = 78;
// Animation slots of the gem buy button, the back icon and the bottom button. ShopAction switches
// on them.
constexpr int32_t kSlotGemBuy = 1, kSlotBack = 4, kSlotBottom = 5;
constexpr int32_t kCmdGemBuy = 58, kCmdItems = 61, kCmdItemBuy = 62;
constexpr int32_t kTextBagFull = 0;
constexpr int32_t kKorean = 1;
// A gem text is copied into 256 bytes before it is drawn.
constexpr size_t kGemText = 256;

int32_t W() { return GRPX_GetScreenWidth(); }
int32_t H() { return GRPX_GetScreenHeight(); }

// Half-open hit test of a list rectangle.
bool InRect(const PopupRect& r, int32_t x, int32_t y) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }
// Half-open box test: a box at 0 with width 50 holds x from 0 to 49.
bool InBox(int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t x, int32_t y) {
    return x >= bx && x < bx + bw && y >= by && y < by + bh;
}

// The longest prefix of the first n bytes of text that does not end inside a UTF-8 sequence.
size_t WholeCharacters(const char* text, size_t n) {
    // Steps back over at most three continuation bytes to find the lead byte of the last
    // character.
    size_t start = n;
    int back = 0;
    while (start > 0 && back < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    // All n bytes are continuation bytes, so there is no lead byte to judge and the length stays
    // as it is.
    if (start == 0) return n;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t need = 1;
    if ((lead & 0xE0) == 0xC0)
        need = 2;
    else if ((lead & 0xF0) == 0xE0)
        need = 3;
    else if ((lead & 0xF8) == 0xF0)
        need = 4;
    if (need == 1) return n;  // a single-byte character or a stray byte: nothing to cut
    // Example: "a" followed by E2 82 with n = 3. Start ends at 2, the lead E2 needs 3 bytes, and 1
    // + 3 > 3, so the result is 1. Add AC to make n = 4, and 1 + 3 <= 4 keeps all 4 bytes.
    return (start - 1) + need <= n ? n : start - 1;
}

// A group name read within its field, ended or not, into out (129 bytes).
void GroupName(const char* field, char* out) {
    // The field may lack a terminator. strnlen stops at NETSTORE_GROUP_NAME bytes, so out must
    // hold one byte more than that.
    const size_t n = WholeCharacters(field, strnlen(field, NETSTORE_GROUP_NAME));
    std::memcpy(out, field, n);
    out[n] = '\0';
}

// A text of the store copied into 256 bytes, cut on a character boundary; empty for none.
void StoreText(int32_t field, int32_t product, char* out) {
    out[0] = '\0';
    const char* text = Store_GetInfo(field, product);
    if (text == nullptr) return;
    // At most 255 bytes are copied, which leaves room for the terminator in the 256-byte buffer.
    const size_t n = WholeCharacters(text, strnlen(text, kGemText - 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// An item data id as the item tables take it; -1 for one they cannot hold.
int32_t ItemId(uint32_t id) { return id <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(id) : -1; }

// The icon is the 16-bit value at byte 7 of the item's 9-byte row. Returns -1 when the row is
// missing.
int32_t ItemIcon(uint32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, ItemId(id), 9);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint16(row + 7)) : -1;
}

const char* ItemName(uint32_t id) {
    const int32_t item = ItemId(id);
    const char* name = item >= 0 ? ITEMSYSTEM_GetSimpleName(item) : nullptr;
    return name != nullptr ? name : "";
}

// The transparency of a slot's overlay: held 0, fading in or out, nothing while idle.
int32_t OverlayTransparency(int32_t slot) {
    // Returns 101 for an idle slot. DrawPart skips any transparency above 100, so the overlay is
    // not drawn.
    if (aniArray[slot][0] == MENU_ANI_IDLE) return 101;
    return GetAnimationTransparency(slot);
}

void DrawPart(int32_t unit, int32_t x, int32_t y, int32_t part, int32_t anchor, int32_t transparency = 0) {
    if (transparency > 100) return;
    X_DrawPartEx(unit, x, y, part, anchor, 1, transparency);
}

// A part turned by a random angle.
void DrawSparkle(int32_t x, int32_t y) {
    // GRPX_Rotate is global and applies to every draw until it is reset to 0 below.
    GRPX_Rotate = UTIL_PlayDice(0, 359, 1);
    DrawPart(kHelpUnit, x, y, 20, 0);
    GRPX_Rotate = 0;
}

// A part drawn at a scale in per cent.
void DrawScaled(int32_t unit, int32_t x, int32_t y, int32_t part, int32_t scale) {
    // GRPX_Scale is global. It is put back to 100 so that later draws are not scaled.
    GRPX_Scale = scale;
    DrawPart(unit, x, y, part, 0);
    GRPX_Scale = 100;
}

int32_t GemPages() {
    const int32_t count = static_cast<int32_t>(gemList.nCount);
    // Rounds up to whole pages: 7 gems give 7 / 3 + 1 = 3 pages.
    return count / kGemsPerPage + (count % kGemsPerPage != 0 ? 1 : 0);
}

MENUNODE* NthNode(const MENULIST* list, int32_t n) {
    if (list == nullptr || n < 0) return nullptr;
    MENUNODE* node = list->pHead;
    // Returns null when the list has n or fewer nodes.
    for (int32_t i = 0; node != nullptr && i < n; ++i) node = node->pNext;
    return node;
}

// The gem whose buy button of the screen holds the point; null for none.
MENUNODE* GemButtonAt(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kGemsPerPage; ++i) {
        // The three buttons sit at fixed screen boxes 120 by 50 at x = 20, 179 and 338, y 192. The
        // node is chosen by page rather than by its rectangle: on page 2, the second button gives
        // node 1 + 3 = 4.
        if (!InBox(159 * i + 20, 192, 120, 50, x, y)) continue;
        return NthNode(&gemList, i + (gemStorePageIdx - 1) * kGemsPerPage);
    }
    return nullptr;
}

void TurnGemPage(int32_t step, int32_t x, int32_t y) {
    SetScrollBorder(0);
    gemStorePageIdx += step;
    // The cards are laid out left to right, so moving forward one page scrolls the list 477 pixels
    // to the left. Example: the fourth card starts at 2 + 3 × 159 = 479 and lands on 2 after the
    // scroll.
    ScrollList(&gemList, -step * kPageScroll, 0, &border);
    SetCoordinate(x, y);
    // The drag, the swipe distance and the highlighted card are all cleared so that the turn does
    // not also count as a touch on a card.
    isScrolled = 0;
    scrollMovedY = 0;
    cursor = nullptr;
    SetAnimationPause(kSlotGemBuy);
}

// A button's three touches: press starts its slot, move holds it, release finishes it and blocks
// touches until its action has run.
void PressButton(int32_t slot, int32_t event) {
    switch (event) {
    case TOUCHUI_PRESS: SetAnimationStart(slot, 2); break;
    case TOUCHUI_RELEASE:
        SetAnimationFinish(slot);
        // Touches stay blocked until something sets isValidTouchEvent back to 1;
        // TouchUIView_InitAdventureShop does so.
        isValidTouchEvent = 0;
        break;
    case TOUCHUI_MOVE: SetAnimationProgress(slot); break;
    default: break;
    }
}

// Registered as the page action of page 10. It runs the action of the slot it is given, using the
// touched node.
void ShopAction(int32_t slot, MENUNODE* touched) {
    switch (slot) {
    case MENU_ANI_TOUCHED: {
        if (adshopState != 0 || touched == nullptr) return;
        // nData holds what CreateAdventureShopItemList stored: 0 the price, 1 the count, 2 the
        // record index. The index is checked against the record array before it is used.
        const uint32_t index = touched->nData[2];
        if (index >= NETSTORE_ITEM_COUNT) return;
        g_NetStore.nSelectedItem = index;
        const NETSTOREITEM& record = g_NetStore.item[index];
        // The description never reaches past the record's text, whatever its length says.
        const uint32_t length = std::min<uint32_t>(record.nTextLength, NETSTORE_ITEM_TEXT);
        // The node's count is passed as the quantity and its price as the price.
        SystemMenuAdventureShop_SetItemPopup(&itemPopup, touched->id, touched->nData[1], touched->nData[0], record.text,
                                             length);
        break;
    }
    case kSlotGemBuy:
        if (adshopState != 1 || touched == nullptr) return;
        // The buy request is sent only when the network state is 2. Otherwise Network_Error is
        // called, and the highlight is cleared in either case.
        if (Network_GetState() == 2) {
            g_NetStore.nSelectedGem = touched->id;
            Network_SendData(kCmdGemBuy, -1);
        } else {
            Network_Error();
        }
        cursor = nullptr;
        break;
    case kSlotBack: {
        // Both flags are read before the disconnect and the state change. A wipeout goes back to
        // the wipeout screen; isPlaying is cleared and the page closed. Otherwise only state 6 is
        // set.
        const bool fromWipeout = isMemorized != 0, fromPad = isPlaying != 0;
        Network_Disonnect();
        TouchUIView_SetState(6);
        if (fromWipeout) {
            TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
            WIPEOUT_GoToTheWipeOut();
        } else if (fromPad) {
            isPlaying = 0;
            TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        }
        break;
    }
    case kSlotBottom:
        SetAnimationPause(MENU_ANI_SCROLL);
        // From the gem store, this frees the gem nodes and returns to the saved list. From the
        // items, it closes any open pop-up and starts the store in mode 1, the same call
        // SystemMenuAdventureShop_GoToTheGemStore makes.
        if (adshopState == 1) {
            adshopState = 0;
            DestroyList(&gemList);
            curList = prevList;
        } else {
            if (itemPopup.bOpen) SystemMenuAdventureShop_UnsetItemPopup(&itemPopup);
            Store_AppInitialize(1);
        }
        break;
    default: break;
    }
}

}  // namespace

// ---- Rectangles ----

void ICGMakeRect(ICGRect* rect, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (rect == nullptr) return;
    rect->origin = ICGMakePoint(x, y);
    rect->size = ICGMakeSize(w, h);
}
ICGPoint ICGMakePoint(int32_t x, int32_t y) { return ICGPoint{x, y}; }
ICGSize ICGMakeSize(int32_t w, int32_t h) { return ICGSize{w, h}; }
void ICGInitRect(ICGRect* rect) {
    if (rect == nullptr) return;
    ICGInitPoint(&rect->origin);
    ICGInitSize(&rect->size);
}
void ICGInitPoint(ICGPoint* point) {
    if (point != nullptr) *point = ICGPoint{};
}
void ICGInitSize(ICGSize* size) {
    if (size != nullptr) *size = ICGSize{};
}
// Unlike InRect, both edges count as outside: with x 150 and width 90, only x from 151 to 239
// hits. The sums are done in 64 bits so that they cannot overflow.
bool ICGIsInAtRect(const ICGRect* rect, int32_t x, int32_t y) {
    if (rect == nullptr) return false;
    const int64_t left = rect->origin.x, top = rect->origin.y;
    return x > left && x < left + rect->size.width && y > top && y < top + rect->size.height;
}

// ---- Page handlers ----

void TouchUIView_InitAdventureShop() {
    isScrolled = 0;
    isValidTouchEvent = 1;
    IMGSYS_UnitLoad(kHelpUnit);
    IMGSYS_UnitLoad(kShopUnit);
    MENULIST_SetPageAction(kPage, ShopAction);
    // With isMemorized set, the existing lists are kept and the store starts in mode 2. Otherwise
    // everything is rebuilt below.
    if (isMemorized) {
        Store_AppInitialize(2);
        return;
    }
    adshopState = 0;
    DestroyList(&gemList);
    DestroyListSet(&ADShopListSet);
    prevList = nullptr;
    // Builds the five tabs from the group names, then fills the first tab with the store's current
    // items.
    CreateAdventureShopUserInterface(g_NetStore.groupName, kTabs);
    CreateAdventureShopItemList(ADShopListSet.pHead, g_NetStore.item, g_NetStore.nTotalItem);
}

void TouchUIView_TerminateAdventureShop() {
    DestroyList(&gemList);
    DestroyListSet(&ADShopListSet);
    // Frees the pop-up's text control, buttons and description only while it is open.
    if (itemPopup.bOpen) DeallocPopup(&itemPopup);
    curList = nullptr;
    prevList = nullptr;
    IMGSYS_UnitUnload(kHelpUnit);
    IMGSYS_UnitUnload(kShopUnit);
}

void TouchUIView_TouchAdventureShop(int32_t x, int32_t y, int32_t event) {
    SystemMenu_HandleAdventureShopTouchEvent(event, x, y);
}

void TouchUIView_DrawAdventureShop() {
    // Darkens the whole screen under the page.
    GRPX_FillRect(0, 0, W(), H(), 0xD9000000u);
    if (adshopState == 0) {
        // Draw order: the tabs, the frame over them, the focus overlay of the current tab, the
        // rows, and the pop-up last so that it covers them.
        SystemMenuAdventureShop_DrawTapMenu();
        SystemMenuAdventureShop_DrawBackgroundFrame();
        SystemMenuAdventureShop_DrawFocusTapMenu();
        SystemMenuAdventureShop_DrawItems();
        if (itemPopup.bOpen && itemPopup.fpDraw != nullptr) itemPopup.fpDraw(&itemPopup, 0, 0);
    } else {
        SystemMenuAdventureShop_DrawPurchaseGem();
    }
    SystemMenuAdventureShop_DrawIcon();
    SystemMenuAdventureShop_DrawButton();
    // The animations advance after everything is drawn, once per frame.
    SystemMenu_ProcessAdventureShopAnimation();
}

// ---- Called by the shop connection ----

void CreateChargeGemList(const GEMSTOREITEM* gems, int32_t count) {
    DestroyList(&gemList);
    // A null array or a negative count gives an empty list. More products than
    // GEMSTORE_PRODUCT_COUNT are cut to that number.
    const int32_t n = gems != nullptr ? std::clamp(count, 0, static_cast<int32_t>(GEMSTORE_PRODUCT_COUNT)) : 0;
    for (int32_t i = 0; i < n; ++i) {
        MENUNODE* node = AllocNode();
        // When the pool has no room, the list keeps the nodes made so far.
        if (node == nullptr) break;
        node->id = gems[i].nProduct;
        AddGemNode(node);
    }
    gemList.nCount = static_cast<uint32_t>(GetListCount(&gemList));
    curList = &gemList;
    // The gem list becomes current and starts on page 1 with nothing highlighted.
    gemStorePageIdx = 1;
    cursor = nullptr;
}

void TouchUIView_AddAdventureShopItemList() {
    // Items that arrive while the gem store is shown belong to the tab it returns to.
    MENULIST* list = adshopState == 0 ? curList : prevList;
    if (list == nullptr || list == &gemList) return;
    CreateAdventureShopItemList(list, g_NetStore.item, g_NetStore.nTotalItem);
    // CreateAdventureShopItemList makes the filled list current, so in the gem state the gem list
    // is made current again.
    if (adshopState != 0) curList = &gemList;
}

int32_t SystemMenuAdventureShop_CreateItem(uint32_t id, uint32_t quantity) {
    const int32_t item = ItemId(id);
    // Rejects an id or quantity that does not fit an int32_t, and a quantity of 0.
    if (item < 0 || quantity == 0 || quantity > static_cast<uint32_t>(INT32_MAX)) return 0;
    const int32_t n = static_cast<int32_t>(quantity);
    if (INVEN_SaveItemData(item, n) == 0) return 0;
    if (SAVE_Save() == 0) {
        // When the save fails, the items are taken back out, so the inventory matches the saved
        // game.
        INVEN_RemoveItemData(item, n);
        return 0;
    }
    return 1;
}

void SystemMenuAdventureShop_GoToTheGemStore(uint64_t) {
    // Already there: the list to return to stays the item tab.
    if (adshopState == 1) return;
    if (itemPopup.bOpen) SystemMenuAdventureShop_UnsetItemPopup(&itemPopup);
    Store_AppInitialize(1);
}

// ---- Wrapped text ----

namespace {

// The text image's alignment for a draw anchor.
int32_t ImageAlignment(int32_t anchor) { return anchor == 2 ? 4 : anchor == 1 ? 1 : 0; }

// The wrapped text image of a text wider than width; null for one line.
SGL_Texture_Text* WrappedImage(const char* text, int32_t width, int32_t font, int32_t anchor) {
    const int32_t textWidth = GRPX_GetTextWidthWithFont(text, -1, font);
    if (width <= 0 || textWidth <= 0) return nullptr;
    const int32_t lines = textWidth / width + 1;
    // Text narrower than the width gives one line and no image, so the caller draws it directly.
    if (lines <= 1) return nullptr;
    const uint32_t language = GetConfigLanguage();
    const int32_t wrap = textWidth / lines + (language == 0 || language == 3 ? width / 5 : 10);
    // The wrap width is the average line width plus a margin. Example: text 250 wide in width 100
    // gives 3 lines and 250 / 3 + 100 / 5 = 103 for languages 0 and 3, or 83 + 10 = 93 for the
    // others.
    return GRPX_CreateStringImage(text, wrap, ImageAlignment(anchor), font);
}

// The left edge of a box of width w placed by the anchor at x.
int32_t AnchoredLeft(int32_t x, int32_t w, int32_t anchor) { return anchor == 2 ? x - w / 2 : anchor == 1 ? x - w : x; }

}  // namespace

void DrawStringWithWidth(const char* text, int32_t x, int32_t y, int32_t width, int32_t font, int32_t anchor) {
    if (text == nullptr || text[0] == '\0') return;
    SGL_Texture_Text* image = WrappedImage(text, width, font, anchor);
    if (image == nullptr) {
        GRPX_DrawStringWithFont(text, x, y, anchor, font);
        return;
    }
    // The image is made and destroyed on every draw.
    GRPX_DrawStringImage(image, x, y, anchor);
    GRPX_DestroyStringImage(image);
}

void DrawStringWithWidthAtClip(const char* text, int32_t x, int32_t y, int32_t width, int32_t font, int32_t anchor,
                               int32_t clipLeft, int32_t clipTop, int32_t, int32_t) {
    if (text == nullptr || text[0] == '\0') return;
    SGL_Texture_Text* image = WrappedImage(text, width, font, anchor);
    if (image == nullptr) {
        GRPX_DrawStringWithFont(text, x, y, anchor, font);
        return;
    }
    const int32_t w = GRPX_GetStringImageWidth(image), h = GRPX_GetStringImageHeight(image);
    const int32_t left = AnchoredLeft(x, w, anchor);
    // Only the clip's left and top edges are applied here, by cutting the image's source; the last
    // two clip arguments are not read. Example: an image left at 60 with clipLeft 76 is drawn from
    // source x 16 at screen x 76.
    const int32_t sx = std::max(0, clipLeft - left), sy = std::max(0, clipTop - y);
    if (sx < w && sy < h) GRPX_DrawStringImageEx(image, left + sx, y + sy, sx, sy, w - sx, h - sy, 0);
    GRPX_DestroyStringImage(image);
}

// ---- Builders ----

void CreateAdventureShopUserInterface(const char (*names)[128], int32_t count) {
    // At most five tabs are made, one per name.
    const int32_t n = std::clamp(count, 0, kTabs);
    ADShopListSet.nCount = static_cast<uint32_t>(kTabs);
    // The set's rectangle covers the strip of all tabs, 430 wide from x 54.
    ADShopListSet.rect = PopupRect{kTabLeft, kTabLeft + 430, kTabTop, kTabTop + kTabHeight, 430, kTabHeight};
    for (int32_t i = 0; i < n; ++i) {
        MENULIST* list = AllocList();
        if (list == nullptr) break;
        char name[NETSTORE_GROUP_NAME + 1] = "";
        // Names are read with the same bounded copy that
        // SystemMenu_HandleAdventureShopTapMenuTouchEvent uses, so the two comparisons agree.
        if (names != nullptr) GroupName(names[i], name);
        const size_t size = std::strlen(name) + 1;
        // The name lives in the pool. When the allocation fails, pName stays as AllocList left it
        // and the tab is drawn without text.
        list->pName = static_cast<char*>(MEM_Malloc(static_cast<uint32_t>(size)));
        if (list->pName != nullptr) std::memcpy(list->pName, name, size);
        // Tab i starts at 54 + 74 i, so tab 4 spans 350 to 424.
        const int32_t left = kTabLeft + kTabWidth * i;
        list->rect = PopupRect{left, left + kTabWidth, kTabTop, kTabTop + kTabHeight, kTabWidth, kTabHeight};
        AddAdventureShopList(list);
    }
}

void AddAdventureShopList(MENULIST* list) {
    if (list == nullptr) return;
    list->pNext = nullptr;
    if (ADShopListSet.pHead == nullptr) {
        ADShopListSet.pHead = list;
        return;
    }
    // Walks to the tail so that tabs keep the order in which they were added.
    MENULIST* last = ADShopListSet.pHead;
    while (last->pNext != nullptr) last = last->pNext;
    last->pNext = list;
}

void CreateAdventureShopItemList(MENULIST* list, const NETSTOREITEM* records, uint32_t count) {
    if (list == nullptr) return;
    // The old nodes are freed before the list is refilled, so calling this again replaces the
    // rows.
    DestroyList(list);
    // The shop data holds 50 records, whatever count the server sent.
    const uint32_t n = records != nullptr ? std::min<uint32_t>(count, NETSTORE_ITEM_COUNT) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        MENUNODE* node = AllocNode();
        if (node == nullptr) break;
        node->id = records[i].nItemID;
        node->nData[0] = records[i].nPrice;
        node->nData[1] = records[i].nCount;
        node->nData[2] = i;
        AddCashItemNode(list, node);
    }
    list->nCount = static_cast<uint32_t>(GetListCount(list));
    // The filled list becomes current with nothing highlighted.
    curList = list;
    cursor = nullptr;
}

void AddCashItemNode(MENULIST* list, MENUNODE* node) {
    if (list == nullptr || node == nullptr) return;
    MENUNODE* last = GetLastNode(list);
    // Each row goes 50 below the current top of the last row, so rows added after a scroll line up
    // with the scrolled ones. Example: tops 74, 124, 174.
    const int32_t top = last != nullptr ? last->rect.y1 + kRowHeight : kAreaTop;
    node->rect = PopupRect{kAreaLeft, kAreaLeft + kAreaWidth, top, top + kRowHeight, kAreaWidth, kRowHeight};
    node->pNext = nullptr;
    if (last != nullptr)
        last->pNext = node;
    else
        list->pHead = node;
}

void AddGemNode(MENUNODE* node) {
    if (node == nullptr) return;
    MENUNODE* last = GetLastNode(&gemList);
    // Each card starts 2 pixels past the right edge of the previous one: lefts 2, 161, 320, 479.
    const int32_t left = last != nullptr ? last->rect.x2 + kGemGap : kGemLeft;
    node->rect = PopupRect{left, left + kGemWidth, kGemTop, kGemTop + kGemHeight, kGemWidth, kGemHeight};
    node->pNext = nullptr;
    if (last != nullptr)
        last->pNext = node;
    else
        gemList.pHead = node;
}

// ---- Drawing ----

void SystemMenuAdventureShop_DrawTapMenu() {
    for (const MENULIST* tab = ADShopListSet.pHead; tab != nullptr; tab = tab->pNext) {
        // Each tab's part is drawn 10 pixels left of its rectangle, and its name is centred at 37,
        // half the 74-pixel tab width.
        DrawPart(kHelpUnit, tab->rect.x1 - 10, tab->rect.y1, 7, 0);
        if (tab->pName == nullptr || tab->pName[0] == '\0') continue;
        GRPX_SetFontColor(0xFFFFFFFFu);
        GRPX_DrawStringWithFont(tab->pName, tab->rect.x1 + 37, tab->rect.y1 + 21, 2, 1);
    }
}

void SystemMenuAdventureShop_DrawFocusTapMenu() {
    for (const MENULIST* tab = ADShopListSet.pHead; tab != nullptr; tab = tab->pNext) {
        if (tab == curList) DrawPart(kHelpUnit, tab->rect.x1 - 10, tab->rect.y1, 8, 0);
    }
}

void SystemMenuAdventureShop_DrawBackgroundFrame() { DrawPart(2, W() / 2, 51, 1, 2); }

void SystemMenuAdventureShop_DrawEmptyItems() {
    // Four placeholder rows, drawn at transparency 50.
    for (int32_t i = 0; i < 4; ++i) DrawPart(kHelpUnit, kAreaLeft, kAreaTop + kRowHeight * i, 9, 0, 50);
}

void SystemMenuAdventureShop_DrawItems() {
    if (curList == nullptr) return;
    if (curList->pHead == nullptr) {
        SystemMenuAdventureShop_DrawEmptyItems();
        return;
    }
    GRPX_SetClip(76, 73, 403, 200);
    for (const MENUNODE* n = curList->pHead; n != nullptr; n = n->pNext) {
        const int32_t left = n->rect.x1, top = n->rect.y1;
        DrawPart(kHelpUnit, left, top, 9, 0);
        // Every row's background is drawn, but rows whose top is outside 44 to 304 get no icon,
        // text or highlight.
        if (top < 44 || top > 304) continue;
        if (n == cursor) DrawPart(kHelpUnit, left, top, 10, 0, OverlayTransparency(MENU_ANI_TOUCHED));
        ITEM_DrawWithIcon(ItemIcon(n->id), left + 10, top + 5, 1, 100, 0);
        char text[32];
        std::snprintf(text, sizeof text, "x%u", static_cast<unsigned>(n->nData[1]));
        GRPX_SetFontColorFromRGB(75, 50, 25);
        GRPX_DrawStringWithFont(text, left + 38, top + 22, 0, 1);
        const char* name = ItemName(n->id);
        // A name at least 190 wide wraps onto two lines, so it starts at top + 4 instead of top +
        // 14.
        const int32_t nameY = GRPX_GetTextWidthInRectWithFont(name, -1, 1000, 3) >= 190 ? top + 4 : top + 14;
        GRPX_SetFontColor(0xFFFFFFFFu);
        // The wrapped name image is cut at the clip's left and top. The right and bottom edges are
        // handled by the GRPX_SetClip above.
        DrawStringWithWidthAtClip(name, left + n->rect.width / 2, nameY, 190, 3, 2, 76, 73, 403, 200);
        std::snprintf(text, sizeof text, "%u X ", static_cast<unsigned>(n->nData[0]));
        GRPX_DrawStringWithFont(text, left + 286, top + 14, 1, 3);
        DrawPart(kHelpUnit, left + 300, top + 22, 19, 0);
        // The sparkle shows on the highlighted row while the touched slot is animating.
        if (n == cursor && aniArray[MENU_ANI_TOUCHED][0] != MENU_ANI_IDLE) DrawSparkle(left + 300, top + 22);
    }
    GRPX_ReSetClip();
    const int32_t count = static_cast<int32_t>(curList->nCount);
    // The thumb moves with the scroll: with the first row scrolled up 100 to -26 and 10 rows, it
    // sits at 74 + 100 × 4 / 10 = 114.
    const int32_t thumb = count > 0 ? kAreaTop + (kAreaTop - curList->pHead->rect.y1) * 4 / count : 0;
    DrawScrollBar(407, 74, 195, thumb, count, 4, 1, 0);
    if (GetConfigLanguage() == kKorean) DrawScaled(16, W() / 2 + 120, H() / 2 + 130, 0, 40);
}

void SystemMenuAdventureShop_DrawPurchaseGem() {
    static const char kDefaultTitle[] = "Item Name", kDefaultDesc[] = "Increases your current Gem by XX",
                      kDefaultPrice[] = "Price";
    for (const MENUNODE* n = gemList.pHead; n != nullptr; n = n->pNext) {
        // The product id picks the card's shop image part and its store texts, and shifts the
        // centre by its remainder mod 3: +20 for 0, -20 for 2.
        const int32_t p = static_cast<int32_t>(std::min<uint32_t>(n->id, INT32_MAX));
        int32_t cx = n->rect.x1 + n->rect.width / 2;
        if (p % 3 == 0) cx += 20;
        if (p % 3 == 2) cx -= 20;
        const int32_t top = n->rect.y1, bottom = n->rect.y2;
        GRPX_SetFontColorFromRGB(99, 56, 0);
        DrawPart(kHelpUnit, cx, top, 11, 2);
        DrawPart(kShopUnit, cx, top + 40, p, 2);
        char text[kGemText];
        // Store field 2 is shown as the title, field 3 as the description and field 0 as the
        // price. Each has a fixed fallback for an empty text.
        StoreText(2, p, text);
        GRPX_DrawStringWithFont(text[0] != '\0' ? text : kDefaultTitle, cx, top + 18, 2, 3);
        StoreText(3, p, text);
        char head[kGemText], tail[kGemText];
        if (text[0] == '\0') {
            DrawStringWithWidth(kDefaultDesc, cx, top + 36, 100, 1, 2);
        } else if (SplitStringFromChar(text, head, tail)) {
            GRPX_DrawStringWithFont(head, cx, top + 36, 2, 3);
            GRPX_DrawStringWithFont(tail, cx, top + 50, 2, 3);
        } else {
            DrawStringWithWidth(text, cx, top + 36, 100, 1, 2);
        }
        StoreText(0, p, text);
        const char* price = text[0] != '\0' ? text : kDefaultPrice;
        DrawPart(kHelpUnit, cx, bottom - 40, 12, 2);
        GRPX_SetFontColorFromRGB(188, 155, 97);
        GRPX_DrawStringWithFont(price, cx, bottom - 35, 2, 3);
        // The highlighted card gets the button overlay, with the price redrawn in the dark colour
        // over it.
        if (n == cursor) {
            DrawPart(kHelpUnit, cx, bottom - 40, 13, 2, OverlayTransparency(kSlotGemBuy));
            GRPX_SetFontColorFromRGB(99, 56, 0);
            GRPX_DrawStringWithFont(price, cx, bottom - 35, 2, 3);
        }
    }
    // The page arrows show only while no page scroll is running. They wobble by 0 to 4 pixels with
    // the frame counter, and each appears only when there is a page on its side.
    if (aniArray[MENU_ANI_SCROLL][0] == MENU_ANI_IDLE) {
        const int32_t wobble = static_cast<int32_t>(g_nGlobalFrame % 5);
        if (gemStorePageIdx > 1) DrawPart(2, 15 + wobble, 140, 51, 2);
        if (gemStorePageIdx < GemPages()) DrawPart(2, W() - 15 - wobble, 140, 53, 2);
    }
    // For language 1 only, a scaled badge and a fixed text line are drawn.
    // SystemMenu_HandleAdventureShopRightBtnTouchEvent takes touches in the badge's box.
    if (GetConfigLanguage() == kKorean) {
        DrawScaled(15, 410, 257, 0, 30);
        GRPX_SetFontColor(0xFFFFFFFFu);
        GRPX_DrawStringWithFont(
            "\xEA\xB5\xAC\xEB\xA7\xA4 \xED\x9B\x84 \xEC\x83\x81\xED\x92\x88\xEC\x9D\x84 \xEC\x82\xAC\xEC\x9A\xA9\xED"
            "\x95\x98\xEC\xA7\x80 \xEC\x95\x8A\xEC\x9D\x80 \xEA\xB2\xBD\xEC\x9A\xB0 7\xEC\x9D\xBC \xEC\x9D\xB4\xEB"
            "\x82\xB4 \xEC\xB2\xAD\xEC\x95\xBD\xEC\xB2\xA0\xED\x9A\x8C \xEA\xB0\x80\xEB\x8A\xA5, \xEB\xB2\x95\xEC"
            "\xA0\x95\xEB\x8C\x80\xEB\xA6\xAC\xEC\x9D\xB8\xEC\x9D\x98 \xEB\x8F\x99\xEC\x9D\x98\xEB\xA5\xBC \xEB\xB0"
            "\x9B\xEC\xA7\x80 \xEC\x95\x8A\xEC\x9D\x80 \xEB\xAF\xB8\xEC\x84\xB1\xEB\x85\x84\xEC\x9E\x90 \xEA\xB1\xB0"
            "\xEB\x9E\x98\xEB\x8A\x94 \xEC\xB7\xA8\xEC\x86\x8C \xEA\xB0\x80\xEB\x8A\xA5",
            222, 262, 2, 4);
    }
}

void GameMenu_DrawBackIcon(int32_t x, int32_t y) {
    DrawPart(1, x, y, 28, 0);
    // The pressed overlay follows the back slot's animation and is hidden while that slot is idle.
    DrawPart(1, x, y, 29, 0, OverlayTransparency(kSlotBack));
}

void SystemMenuAdventureShop_DrawIcon() {
    // Hidden in the gem store unless isMemorized is set, matching
    // GameMenu_HandleBackIconTouchEvent.
    if (adshopState == 1 && !isMemorized) return;
    GameMenu_DrawBackIcon(W() - 45, 4);
}

void SystemMenuAdventureShop_DrawImgNumber(int32_t x, int32_t y, uint32_t number, int32_t digitSet, int32_t alignment,
                                           int32_t transparency) {
    // Digit set 0 uses parts 21 to 30; any other set uses parts 32 to 41.
    const int32_t first = digitSet == 0 ? 21 : 32;
    char digits[16];
    const int32_t n = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(number));
    if (n <= 0) return;
    // Each digit advances by its part's width minus 2, so neighbouring digits overlap by 2 pixels.
    auto step = [first](char d) {
        const IMGLOC* loc = IMGSYS_GetLoc(kHelpUnit, first + (d - '0'));
        return loc != nullptr ? loc->w - 2 : 0;
    };
    int32_t right = x;
    // Alignment 1 treats x as the right edge. Any other alignment treats x as the left edge, so
    // the total width is added first.
    if (alignment != 1) {
        for (int32_t i = 0; i < n; ++i) right += step(digits[i]);
    }
    // Drawn from the last digit back. Example: "120" with 12-wide parts at x 100 and alignment 0
    // gives right edge 130, then '0' at 120, '2' at 110, '1' at 100.
    for (int32_t i = n - 1; i >= 0; --i) {
        right -= step(digits[i]);
        DrawPart(kHelpUnit, right, y, first + (digits[i] - '0'), 0, transparency);
    }
}

void SystemMenuAdventureShop_DrawButton() {
    const int32_t w = W(), h = H();
    // The gem balance is right-aligned to end just left of the gem part.
    SystemMenuAdventureShop_DrawImgNumber(w - 46, h - 30, g_NetStore.nGemBalance, 0, 1, 0);
    DrawPart(kHelpUnit, w - 44, h - 30, 31, 0);
    if (isMemorized) {
        DrawPart(kHelpUnit, w - 20, h - 20, 19, 0);
        return;
    }
    const bool items = adshopState == 0;
    // The bottom button shows part 14 with the items and part 16 in the gem store. Its pressed
    // overlay (15 or 17) and the sparkle appear only while its slot is animating.
    DrawPart(kHelpUnit, w / 2, h - 30, items ? 14 : 16, 2);
    if (aniArray[kSlotBottom][0] == MENU_ANI_IDLE) {
        DrawPart(kHelpUnit, w - 20, h - 20, 19, 0);
        return;
    }
    DrawPart(kHelpUnit, w / 2, h - 30, items ? 15 : 17, 2, OverlayTransparency(kSlotBottom));
    DrawSparkle(w - 20, h - 20);
}

// ---- Touch ----

int32_t SystemMenu_HandleAdventureShopTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Touches stay blocked after a button release until isValidTouchEvent is set again.
    if (!isValidTouchEvent) return 0;
    const bool items = adshopState == 0;
    // While the item pop-up is open, it takes every touch of the item state.
    if (items && itemPopup.bOpen) {
        if (itemPopup.fpTouch != nullptr) itemPopup.fpTouch(&itemPopup, event, x, y);
        return 1;
    }
    if (items) {
        if (SystemMenu_HandleAdventureShopItemsTouchEvent(event, x, y)) return 1;
        if (SystemMenu_HandleAdventureShopTapMenuTouchEvent(event, x, y)) return 1;
    } else if (SystemMenu_HandleAdventureShopGemsTouchEvent(event, x, y)) {
        return 1;
    }
    // Handlers run in a fixed order and the first one that takes the touch ends the search. The
    // tab and gem handlers come before the buttons.
    if (!isMemorized && SystemMenu_HandleAdventureShopGemIconTouchEvent(event, x, y)) return 1;
    if (GameMenu_HandleBackIconTouchEvent(event, x, y)) return 1;
    if (!items && SystemMenu_HandleAdventureShopRightBtnTouchEvent(event, x, y)) return 1;
    if (items && SystemMenu_HandleAdventureShopProbabilityBtnTouchEvent(event, x, y)) return 1;
    // A touch that no handler took pauses the back slot, which drops its press when the finger
    // leaves the icon.
    SetAnimationPause(kSlotBack);
    return 0;
}

int32_t SystemMenu_HandleAdventureShopItemsTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Every touch is logged with its type and coordinates.
    RZ_knlPrintk("type: %d, x: %d, y: %d\n", static_cast<int>(event), static_cast<int>(x), static_cast<int>(y));
    if (curList == nullptr || curList->pHead == nullptr) return 0;
    MENULIST_TrackListDrag(event, x, y);
    if (isScrolled && event == TOUCHUI_MOVE) {
        cursor = nullptr;
        // While dragging, the highlight is cleared and the rows follow the finger's vertical
        // movement since the last point.
        ScrollList(curList, 0, y - srcCoordinate[1], &border);
        SetCoordinate(x, y);
        return 1;
    }
    if (isScrolled && event == TOUCHUI_RELEASE && cursor == nullptr) {
        // The end of a drag: the rows snap back into the area.
        isScrolled = 0;
        SetAnimationPause(MENU_ANI_TOUCHED);
        const MENUNODE* first = curList->pHead;
        const MENUNODE* last = GetLastNode(curList);
        // Example: a first row at 90 is moved up by 16 to 74. A last row ending above 274 is moved
        // down to end at 274.
        if (first->rect.y1 > kAreaTop) {
            ScrollList(curList, 0, kAreaTop - first->rect.y1, &border);
            srcCoordinate[1] = kAreaTop;
        } else if (last != nullptr && last->rect.y2 < kAreaBottom) {
            ScrollList(curList, 0, kAreaBottom - last->rect.y2, &border);
            srcCoordinate[1] = kAreaBottom;
        }
        // The scrollbar's fade is finished unless a page scroll is running.
        if (aniArray[MENU_ANI_SCROLL][0] != MENU_ANI_RUNNING) SetAnimationFinish(MENU_ANI_SCROLLBAR);
        return 1;
    }
    // A touch outside the row area clears the highlight and goes on to the other handlers.
    if (!InBox(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight, x, y)) {
        cursor = nullptr;
        SetAnimationPause(MENU_ANI_TOUCHED);
        return 0;
    }
    MENUNODE* row = nullptr;
    for (MENUNODE* n = curList->pHead; n != nullptr && row == nullptr; n = n->pNext) {
        if (InRect(n->rect, x, y)) row = n;
    }
    if (row == nullptr) return 0;
    switch (event) {
    case TOUCHUI_PRESS:
        cursor = row;
        SetAnimationStart(MENU_ANI_TOUCHED, 2);
        return 1;
    case TOUCHUI_MOVE:
        if (row != cursor) {
            cursor = row;
            SetAnimationProgress(MENU_ANI_TOUCHED);
        }
        return 1;
    case TOUCHUI_RELEASE:
        isScrolled = 0;
        // A release on a row blocks touches and finishes the touched slot's animation with the row
        // highlighted.
        isValidTouchEvent = 0;
        cursor = row;
        SetAnimationFinish(MENU_ANI_SCROLLBAR);
        SetAnimationFinish(MENU_ANI_TOUCHED);
        return 1;
    default: return 0;
    }
}

int32_t SystemMenu_HandleAdventureShopTapMenuTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Tabs react to a press only, and a press on the current tab is not taken.
    if (event != TOUCHUI_PRESS) return 0;
    MENULIST* tab = ADShopListSet.pHead;
    while (tab != nullptr && !InRect(tab->rect, x, y)) tab = tab->pNext;
    if (tab == nullptr || tab == curList) return 0;
    SetAnimationPause(MENU_ANI_SCROLL);
    // The current tab's rows are freed before switching, so the new tab starts empty.
    DestroyList(curList);
    curList = tab;
    int32_t group = 0;
    const char* name = tab->pName != nullptr ? tab->pName : "";
    // The group index is found by matching the tab's name against each group name. With no match
    // it stays 0.
    for (int32_t g = 0; g < NETSTORE_GROUP_COUNT; ++g) {
        char field[NETSTORE_GROUP_NAME + 1];
        GroupName(g_NetStore.groupName[g], field);
        if (std::strcmp(field, name) == 0) {
            group = g;
            break;
        }
    }
    // The items request is sent only for an index below the server's group count.
    if (group < g_NetStore.nGroupCount) Network_SendData(kCmdItems, group);
    return 1;
}

int32_t SystemMenu_HandleAdventureShopGemsTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Touches are ignored while a page scroll is running.
    if (gemList.pHead == nullptr || aniArray[MENU_ANI_SCROLL][0] == MENU_ANI_RUNNING) return 0;
    const int32_t w = W(), h = H();
    MENUNODE* button = GemButtonAt(x, y);
    switch (event) {
    case TOUCHUI_PRESS:
        if (button != nullptr) {
            cursor = button;
            SetAnimationStart(kSlotGemBuy, 2);
            return 1;
        }
        // The arrows are 50 by 100 strips at the left and right edges, centred vertically. Each
        // works only when there is a page on its side.
        if (gemStorePageIdx > 1 && InBox(0, h / 2 - 50, 50, 100, x, y)) {
            TurnGemPage(-1, x, y);
            return 1;
        }
        if (gemStorePageIdx < GemPages() && InBox(w - 50, h / 2 - 50, 50, 100, x, y)) {
            TurnGemPage(1, x, y);
            return 1;
        }
        cursor = nullptr;
        SetAnimationPause(kSlotGemBuy);
        // A press elsewhere in the card band, y 50 to 251, starts a swipe from that point.
        if (InBox(0, kGemTop, w, kGemHeight, x, y)) {
            SetCoordinate(x, y);
            SetScrollBorder(0);
            scrollMovedY = 0;
            isScrolled = 1;
            return 1;
        }
        return 0;
    case TOUCHUI_RELEASE:
        if (button != nullptr) {
            cursor = button;
            SetAnimationFinish(kSlotGemBuy);
            isValidTouchEvent = 0;
            isScrolled = 0;
            return 1;
        }
        isScrolled = 0;
        cursor = nullptr;
        SetAnimationPause(kSlotGemBuy);
        return 0;
    case TOUCHUI_MOVE:
        if (!isScrolled) {
            if (!InBox(w / 2 - 50, h / 2 + 40, 100, 50, x, y)) SetAnimationPause(kSlotGemBuy);
            return 0;
        }
        scrollMovedY = x - srcCoordinate[0];
        // Example: a swipe that started at x 300 and is now at 200 gives -100, past -78, so the
        // next page is shown. A movement within 78 either way does nothing yet.
        if (scrollMovedY > -kSwipe && scrollMovedY < kSwipe) return 1;
        if (scrollMovedY > 0 && gemStorePageIdx > 1)
            TurnGemPage(-1, x, y);
        else if (scrollMovedY < 0 && gemStorePageIdx < GemPages())
            TurnGemPage(1, x, y);
        SetCoordinate(x, y);
        // The swipe ends after one page turn, so a long drag turns only one page.
        isScrolled = 0;
        return 1;
    default: return 0;
    }
}

int32_t SystemMenu_HandleAdventureShopGemIconTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (isMemorized) return 0;
    // The bottom button's box is 200 by 35, centred at the bottom edge.
    if (!InBox(W() / 2 - 100, H() - 35, 200, 35, x, y)) return 0;
    PressButton(kSlotBottom, event);
    return 1;
}

int32_t GameMenu_HandleBackIconTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Disabled in the gem store unless isMemorized is set, like its draw.
    if (adshopState == 1 && !isMemorized) return 0;
    if (!InBox(W() - 50, 0, 50, 50, x, y)) return 0;
    PressButton(kSlotBack, event);
    return 1;
}

int32_t SystemMenu_HandleAdventureShopRightBtnTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Language 1 only. Every event inside the box is taken, but only a release opens the view.
    if (GetConfigLanguage() != kKorean || !InBox(410, 257, 117, 59, x, y)) return 0;
    if (event == TOUCHUI_RELEASE) GotoRightCancelView();
    return 1;
}

int32_t SystemMenu_HandleAdventureShopProbabilityBtnTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (GetConfigLanguage() != kKorean || !InBox(W() / 2 + 120, H() / 2 + 130, 117, 43, x, y)) return 0;
    if (event == TOUCHUI_RELEASE) GotoProbabilityView();
    return 1;
}

// ---- The item pop-up ----

void SystemMenuAdventureShop_SetItem(uint32_t id, uint32_t quantity, uint32_t price, const char* text,
                                     uint32_t length) {
    SystemMenuAdventureShop_UnsetItem();
    adShopItem.nItemID = id;
    adShopItem.nQuantity = quantity;
    adShopItem.nPrice = price;
    // length is a byte count. The copy is cut back to the last whole UTF-8 character within it.
    const size_t n = text != nullptr ? WholeCharacters(text, length) : 0;
    auto* copy = static_cast<char*>(MEM_Malloc(static_cast<uint32_t>(n + 1)));
    // When the pool has no room, the fields are set but pDesc stays null, because
    // SystemMenuAdventureShop_UnsetItem cleared it.
    if (copy == nullptr) return;
    if (n > 0) std::memcpy(copy, text, n);
    copy[n] = '\0';
    adShopItem.pDesc = copy;
}

void SystemMenuAdventureShop_UnsetItem() {
    if (adShopItem.pDesc != nullptr) MEM_Free(adShopItem.pDesc);
    adShopItem = ADSHOPITEM{};
}

void SystemMenuAdventureShop_SetItemPopup(ADSHOPPOPUP* popup, uint32_t id, uint32_t quantity, uint32_t price,
                                          const char* text, uint32_t length) {
    if (popup == nullptr) return;
    if (popup->bOpen) DeallocPopup(popup);
    SystemMenuAdventureShop_SetItem(id, quantity, price, text, length);
    // The pop-up always points at the global adShopItem.
    InitPopupWithFormat(popup, &adShopItem, SystemMenuAdventureShop_InitItemPopup,
                        SystemMenuAdventureShop_DeallocItemPopup, SystemMenuAdventureShop_DrawItemPopup,
                        SystemMenuAdventureShop_HandleItemPopupTouchEvent);
}

void InitPopupWithFormat(ADSHOPPOPUP* popup, ADSHOPITEM* item, void (*init)(ADSHOPPOPUP*),
                         void (*dealloc)(ADSHOPPOPUP*), void (*draw)(ADSHOPPOPUP*, int32_t, int32_t),
                         int32_t (*touch)(ADSHOPPOPUP*, int32_t, int32_t, int32_t)) {
    if (popup == nullptr) return;
    ICGInitRect(&popup->rect);
    popup->bOpen = 1;
    popup->pButton = nullptr;
    popup->pItem = item;
    popup->fpInit = init;
    popup->fpDealloc = dealloc;
    popup->fpDraw = draw;
    popup->fpTouch = touch;
    // init runs last, after the button list is cleared, so the buttons it adds start a fresh list.
    if (init != nullptr) init(popup);
}

void SystemMenuAdventureShop_InitItemPopup(ADSHOPPOPUP* popup) {
    if (popup == nullptr || popup->pItem == nullptr) return;
    const int32_t w = W(), h = H();
    // The inner width is the name's width but at least 200. The pop-up adds 25 on each side and is
    // centred on the screen.
    const int32_t inner = std::max(GRPX_GetTextWidthWithFont(ItemName(popup->pItem->nItemID), -1, 3), 200);
    const int32_t width = inner + 50, x = (w - width) / 2;
    SetTextControl(&popup->text, popup->pItem->pDesc, x + 25, 0, inner, 10, 0, 1, 0xFFFFE61Eu, 0, 0, 0);
    // The description's height is known only after SetTextControl, so the vertical layout and the
    // text's y are set afterwards. Example: a 320-high screen with text 40 high gives height 210,
    // y 55, text at 140, buttons at 195.
    const int32_t height = popup->text.nVisibleHeight + 170, y = (h - height) / 2;
    popup->text.y = y + 85;
    ICGMakeRect(&popup->rect, x, y, width, height);
    // The two buttons sit at fixed x 150 and 240 and 70 pixels above the pop-up's bottom.
    AddPopupButton(popup, CreateButtonWithFormat(150, y + height - 70, 90, 60, SystemMenuAdventureShop_DrawBuyButton,
                                                 SystemMenuAdventureShop_CallbackBuyButton));
    AddPopupButton(popup, CreateButtonWithFormat(240, y + height - 70, 90, 60, SystemMenuAdventureShop_DrawCancelButton,
                                                 SystemMenuAdventureShop_CallbackCancelButton));
}

void SystemMenuAdventureShop_DeallocItemPopup(ADSHOPPOPUP* popup) {
    if (popup != nullptr) DestroyTextControl(&popup->text);
}

void SystemMenuAdventureShop_DrawItemPopup(ADSHOPPOPUP* popup, int32_t dx, int32_t dy) {
    if (popup == nullptr || popup->pItem == nullptr) return;
    const ICGRect& r = popup->rect;
    const ADSHOPITEM& item = *popup->pItem;
    TouchUIView_DrawRoundRect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
    // The price is right-aligned 55 from the right edge, with the gem part after it. The icon,
    // quantity and name are at the left.
    const int32_t X = r.origin.x + dx + r.size.width - 55, Y = r.origin.y + dy + 25;
    char text[32];
    std::snprintf(text, sizeof text, "%u X", static_cast<unsigned>(item.nPrice));
    GRPX_SetFontColor(0xFFFFFFFFu);
    GRPX_DrawStringWithFont(text, X, Y + 8, 1, 3);
    DrawPart(kHelpUnit, X + 15, Y + 16, 19, 0);
    const int32_t X2 = r.origin.x + dx + 25;
    ITEM_DrawWithIcon(ItemIcon(item.nItemID), X2, Y, 1, 100, 0);
    std::snprintf(text, sizeof text, "X %u", static_cast<unsigned>(item.nQuantity));
    GRPX_DrawStringWithFont(text, X2 + 33, Y + 8, 0, 3);
    GRPX_SetFontColor(0xFFFFFFFFu);
    GRPX_DrawStringWithFont(ItemName(item.nItemID), X2, Y + 35, 0, 3);
    if (popup->text.fpDraw != nullptr) popup->text.fpDraw(&popup->text);
    DrawPopupButtons(popup->pButton);
}

int32_t SystemMenuAdventureShop_HandleItemPopupTouchEvent(ADSHOPPOPUP* popup, int32_t event, int32_t x, int32_t y) {
    if (popup == nullptr) return 0;
    int32_t used = 0;
    for (ADSHOPBUTTON* b = popup->pButton; b != nullptr; b = b->pNext) {
        // A touch outside a button clears that button's pressed state.
        if (!ICGIsInAtRect(&b->rect, x, y)) {
            b->bPressed = 0;
            continue;
        }
        used = 1;
        if (event == TOUCHUI_PRESS || event == TOUCHUI_MOVE) {
            b->bPressed = 1;
        } else if (event == TOUCHUI_RELEASE) {
            b->bPressed = 0;
            // The callback may close the pop-up and free its buttons: nothing is read after it.
            if (b->fpCallback != nullptr) b->fpCallback();
            break;
        }
    }
    return used;
}

void SystemMenuAdventureShop_UnsetItemPopup(ADSHOPPOPUP* popup) {
    // The item is cleared first. Because it is zeroed, DeallocPopup then finds no description to
    // free a second time.
    SystemMenuAdventureShop_UnsetItem();
    DeallocPopup(popup);
}

void DeallocPopup(ADSHOPPOPUP* popup) {
    if (popup == nullptr) return;
    // fpDealloc runs before the fields are cleared, while the pop-up still holds its text control.
    if (popup->fpDealloc != nullptr) popup->fpDealloc(popup);
    popup->bOpen = 0;
    DeletePopupButtons(&popup->pButton);
    if (popup->pItem != nullptr && popup->pItem->pDesc != nullptr) {
        MEM_Free(popup->pItem->pDesc);
        popup->pItem->pDesc = nullptr;
    }
    popup->pItem = nullptr;
    popup->fpInit = nullptr;
    popup->fpDealloc = nullptr;
    popup->fpDraw = nullptr;
    popup->fpTouch = nullptr;
}

ADSHOPBUTTON* CreateButtonWithFormat(int32_t x, int32_t y, int32_t w, int32_t h, void (*draw)(const ADSHOPBUTTON*),
                                     void (*callback)()) {
    // Returns null when the pool has no room. AddPopupButton ignores a null button.
    auto* button = static_cast<ADSHOPBUTTON*>(MEM_Malloc(sizeof(ADSHOPBUTTON)));
    if (button == nullptr) return nullptr;
    *button = ADSHOPBUTTON{};
    ICGMakeRect(&button->rect, x, y, w, h);
    button->fpDraw = draw;
    button->fpCallback = callback;
    return button;
}

void AddPopupButton(ADSHOPPOPUP* popup, ADSHOPBUTTON* button) {
    if (popup == nullptr || button == nullptr) return;
    button->pNext = nullptr;
    // Walks the link fields to the tail, so buttons keep the order in which they were added.
    ADSHOPBUTTON** at = &popup->pButton;
    while (*at != nullptr) at = &(*at)->pNext;
    *at = button;
}

void DrawPopupButtons(const ADSHOPBUTTON* first) {
    for (const ADSHOPBUTTON* b = first; b != nullptr; b = b->pNext) {
        if (b->fpDraw != nullptr) b->fpDraw(b);
    }
}

void DeletePopupButtons(ADSHOPBUTTON** first) {
    if (first == nullptr) return;
    ADSHOPBUTTON* b = *first;
    *first = nullptr;
    while (b != nullptr) {
        ADSHOPBUTTON* next = b->pNext;
        MEM_Free(b);
        b = next;
    }
}

namespace {
void DrawPopupButton(const ADSHOPBUTTON* button, int32_t part) {
    if (button == nullptr) return;
    // The part is centred on the button and 7 below its top. A pressed button draws the part a
    // second time.
    const int32_t x = button->rect.origin.x + button->rect.size.width / 2, y = button->rect.origin.y + 7;
    DrawPart(0, x, y, part, 2);
    if (button->bPressed) DrawPart(0, x, y, part, 2);
}
}  // namespace

void SystemMenuAdventureShop_DrawBuyButton(const ADSHOPBUTTON* button) { DrawPopupButton(button, 39); }
void SystemMenuAdventureShop_DrawCancelButton(const ADSHOPBUTTON* button) { DrawPopupButton(button, 48); }

int32_t SystemMenuAdventureShop_CreateItemCheck() { return INVEN_IsHavingEmptySlot(1, 0); }

void SystemMenuAdventureShop_CallbackBuyButton() {
    // The buy request is sent only when the bag has an empty slot. Otherwise a message is shown
    // and the pop-up stays open.
    if (SystemMenuAdventureShop_CreateItemCheck())
        Network_SendData(kCmdItemBuy, -1);
    else
        POPUPMSG_CreateOKFromTextData(kTextBagFull, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

void SystemMenuAdventureShop_CallbackCancelButton() { SystemMenuAdventureShop_UnsetItemPopup(&itemPopup); }

// Sets the shop's globals back to their starting values without freeing any pool blocks.
void ADSHOP_Reset() {
    adshopState = 0;
    prevList = nullptr;
    gemStorePageIdx = 0;
    scrollMovedY = 0;
    itemPopup = ADSHOPPOPUP{};
    adShopItem = ADSHOPITEM{};
}
