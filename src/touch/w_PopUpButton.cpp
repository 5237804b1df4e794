// Least form until this module lands: the buttons set are recorded, nothing is placed, drawn or run.
#include "touch/w_PopUpButton.h"

#include "character/s_character.h"
#include "gamestate/gamestate_inven.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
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

void PopUpButton_SetPosition(int32_t, int32_t, CHARACTER* target) { g_popUpButton.pTarget = target; }
void PopUpButton_Draw() {}
void PopUpButton_Process() {}

// ---- The inventory's actions by touch ----

namespace {

enum { kInvenEquip = 1, kInvenUse = 5, kInvenUseConfirm = 6, kInvenUseBook = 18 };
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
    default:
        return 0;
    }
}
