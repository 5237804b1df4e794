// Least form until this module lands: the buttons set are recorded, nothing is placed, drawn or run.
#include "touch/w_PopUpButton.h"

#include "character/s_character.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_money.h"
#include "world/s_party.h"

POPUPBUTTONS g_popUpButton;

void PopUpButton_Init() {
    for (POPUPBUTTON& b : g_popUpButton.button) b = POPUPBUTTON{-1, 0};
    g_popUpButton.nCount = 0;
    g_popUpButton.pTarget = nullptr;
}

void PopUpButton_SetButton(int32_t action, int32_t kind) {
    for (const POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction == action) return;
    }
    for (POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction != -1) continue;
        b = POPUPBUTTON{action, kind};
        ++g_popUpButton.nCount;
        return;
    }
}

namespace {
// Least form of the buttons' places: the set buttons side by side from the position given.
int32_t placeX, placeY;
constexpr int32_t kButtonW = 40, kButtonH = 24, kButtonStep = 44;
}  // namespace

void PopUpButton_SetPosition(int32_t x, int32_t y, CHARACTER* target) {
    placeX = x;
    placeY = y;
    g_popUpButton.pTarget = target;
}

bool PopUpButton_GetRect(int32_t i, int32_t rect[4]) {
    if (i < 0 || i >= POPUPBUTTON_COUNT || g_popUpButton.button[i].nAction < 0) return false;
    rect[0] = placeX + i * kButtonStep;
    rect[1] = placeY;
    rect[2] = rect[0] + kButtonW;
    rect[3] = rect[1] + kButtonH;
    return true;
}
void PopUpButton_Draw() {}
void PopUpButton_Process() {}

// ---- The store's actions ----
namespace {
enum { kActionRepair = 17, kActionSell = 20, kActionBuy = 21 };
enum { kAskBuy = 3, kAskSell = 4, kAskRepair = 5 };

// Least form of the split dialog: it answers a count of 1 at once.
void SplitDialog(ITEM* item) { STOREMENU_PressDivideOK(item, 1); }

void StoreAction(int32_t action, ITEM* item) {
    if (item == nullptr) return;
    const bool stackable = ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item)) != 0;
    switch (action) {
    case kActionBuy:
        if (!stackable || DEALSYSTEM_FindStatic(item) != nullptr) {
            POPUPMSG_CreateYesNOFromTextData(kAskBuy, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_BuyItem, nullptr,
                                             ITEM_GetBuyPrice(item));
        } else {
            SplitDialog(item);
        }
        return;
    case kActionSell:
        if (!stackable || ITEM_GetCumulateCount(item) <= 1) {
            STOREMENU_nCount = 1;
            POPUPMSG_CreateYesNOFromTextData(kAskSell, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_SellItem, nullptr,
                                             ITEM_GetSellPrice(item));
        } else {
            SplitDialog(item);
        }
        return;
    case kActionRepair:
        POPUPMSG_CreateYesNOFromTextData(kAskRepair, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_RepairItem, nullptr,
                                         ITEM_GetRepairPrice(item));
        return;
    default: return;
    }
}
}  // namespace

int32_t PopUpButton_Touch(int32_t x, int32_t y) {
    for (int32_t i = 0; i < POPUPBUTTON_COUNT; ++i) {
        int32_t r[4];
        if (!PopUpButton_GetRect(i, r) || x < r[0] || x >= r[2] || y < r[1] || y >= r[3]) continue;
        const POPUPBUTTON& b = g_popUpButton.button[i];
        if (b.nKind == 1) return 1;  // not available
        ITEM* item = DESC_nType == DESC_TYPE_ITEM ? reinterpret_cast<ITEM*>(DESC_pData) : nullptr;
        if (GAMESTATE_nState == GAMESTATE_STORE) StoreAction(b.nAction, item);
        return 1;
    }
    return 0;
}

// ---- The inventory's actions by touch ----

namespace {

enum { kInvenEquip = 1, kInvenUse = 5, kInvenUseConfirm = 6, kInvenHire = 11, kInvenUseBook = 18, kInvenDice = 22 };
enum { kNotAvailable = 1 };
constexpr int32_t kCannotEquipText = 32;  // TEXTDATABASE

}  // namespace

int32_t PopUpButton_TouchInven(int32_t slot) {
    if (slot < 0 || slot >= POPUPBUTTON_COUNT) return 0;
    const POPUPBUTTON& b = g_popUpButton.button[slot];
    if (b.nAction == -1 || b.nKind == kNotAvailable || selectedItem == nullptr) return 0;
    CHARACTER* ch = g_popUpButton.pTarget != nullptr ? g_popUpButton.pTarget : PARTY_GetMenuCharacter();
    if (ch == nullptr) return 0;
    ITEM* item = selectedItem;
    INVENPOS pos = 0;
    switch (b.nAction) {
    case kInvenEquip:
        if (!INVEN_FindItemSlot(item, &pos)) return 0;
        if (!CHAR_EquipItemFromInven(ch, pos >> 5, pos & 31)) {
            POPUPMSG_CreateOKFromTextData(kCannotEquipText, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            return 1;
        }
        selectedItem = INVEN_pItem[pos >> 5][pos & 31];
        return 1;
    case kInvenUse:
    case kInvenUseBook:
        if (!INVEN_FindItemSlot(item, &pos)) return 0;
        if (CHAR_UseItem(ch, item)) selectedItem = INVEN_pItem[pos >> 5][pos & 31];
        return 1;
    case kInvenUseConfirm:
        INVENMENU_ConfirmUseItem(ch, item);
        return 1;
    case kInvenHire:
        if (INVENMENU_UseMercenarySeal(item)) selectedItem = nullptr;
        return 1;
    case kInvenDice:
        INVENMENU_UseDice(item);
        return 1;
    default:
        return 0;
    }
}
