/*
 * The equipment page lets the focused menu member change what each equipment slot holds. Focus
 * sits on one of two boxes: the equipment panel's slot box, or a one-row list of bag items that
 * fit the focused slot, held in g_list. The select key on a slot builds that list with
 * EQUIPMENU_MakeItemList and moves focus to it. Select on the list equips the chosen item, or
 * takes the worn item off when the trailing empty entry is chosen, and EQUIPMENU_CloseItemList
 * then hands focus back to the slots. Focus changes call Describe so the description follows the
 * focused cell.
 */
#include "gamestate/gamestate_equip.h"

#include <algorithm>

#include "character/s_character.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_player.h"

// The page opens on the slots; EQUIPMENU_SetActiveArea is the only writer here and keeps
// EQUIPUI_nActiveArea in step.
int32_t EQUIPMENU_nActiveArea = EQUIPMENU_AREA_SLOTS;
// g_list->pItems points straight at this array, so the list box reads these entries in place;
// entries after the candidates stay nullptr.
ITEM* EQUIPMENU_pItemList[EQUIPMENU_LIST_SIZE];
// Includes the trailing empty entry except when all 24 places hold candidates.
int32_t EQUIPMENU_nItemCount = 0;

namespace {

// Indexes into KEYSET_nData for the select and back roles.
constexpr int32_t kKeySelect = 4, kKeyBack = 18;
// The TEXTDATABASE row shown when the worn item may not be taken off.
constexpr int32_t kCannotTakeOff = 32;
constexpr int32_t kOffHandSlot = 7;
// Byte offsets into an item class row and the flag bit that Fits reads from them.
constexpr int32_t kClassSlot = 4, kClassFlags = 2, kOffHandCapable = 0x20;
// List geometry: 20-pixel cells with 2-pixel gaps, six columns visible at once.
constexpr int32_t kCell = 20, kGap = 2, kVisible = 6;
// The paper panel behind the list, in frame units; the arrow sprite is drawn at both of its ends.
constexpr int32_t kPanelW = 170, kPanelH = 38;
constexpr int32_t kArrowSprite = 94;

// The item list box, taken from the list box pool by EQUIPMENU_MakeItemList; null whenever no list
// is open.
LISTBOX* g_list = nullptr;


// Falls back to slot 0 when there is no equipment box or it has no focus, so callers never index
// with a negative slot.
int32_t FocusedSlot() {
    return EQUIPUI_pEquipBox != nullptr && EQUIPUI_pEquipBox->nFocus >= 0 ? EQUIPUI_pEquipBox->nFocus : 0;
}

// Null for a missing box, a negative focus, or the list's empty entry, whose stored pointer is
// nullptr.
ITEM* FocusedEntry(LISTBOX* box) {
    if (box == nullptr || box->nFocus < 0) return nullptr;
    return static_cast<ITEM*>(LISTBOX_GetItem(box, box->nFocus));
}

// Rebuilds the item description for whatever the active box focuses, passing the pointer as an
// integer; a null entry goes through as 0.
void Describe() {
    LISTBOX* box = EQUIPMENU_GetActiveBox();
    DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(FocusedEntry(box)), PARTY_GetMenuCharacter());
}

// The equipment slot an item's class goes to, and whether the class may go to the off hand.
int32_t ClassByte(const ITEM* item, int32_t offset) {
    // Item, then its data id, then its class, then that class's row; -1 when the class has no row.
    const uint8_t* row = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item))));
    return row != nullptr ? MEM_ReadUint8(row + offset) : -1;
}

// An item fits when the member may equip it and either its class names this slot, or the slot is
// the off hand (7), the member's class is 0 or 2 and the class flags carry 0x20. For example a
// class 2 member's off hand takes an item whose class names another slot but carries bit 0x20.
bool Fits(const CHARACTER* member, const ITEM* item, int32_t slot) {
    if (item == nullptr || !CHAR_CanEquipItem(member, item)) return false;
    if (ClassByte(item, kClassSlot) == slot) return true;
    const bool offHandClass = member->nClass == 0 || member->nClass == 2;
    return slot == kOffHandSlot && offHandClass && (ClassByte(item, kClassFlags) & kOffHandCapable) != 0;
}

}  // namespace

// The equipment panel gets 0 only for the slots and 1 for any other area.
void EQUIPMENU_SetActiveArea(int32_t area) {
    EQUIPMENU_nActiveArea = area;
    EQUIPUI_nActiveArea = static_cast<int8_t>(area == EQUIPMENU_AREA_SLOTS ? 0 : 1);
}

LISTBOX* EQUIPMENU_GetActiveBox() {
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_SLOTS) return EQUIPUI_pEquipBox;
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_LIST) return g_list;
    return nullptr;
}

// Scans the bags in order and each bag's cells in order, up to the smaller of the bag's size and
// the slot count, and stops at 24 candidates. The previous list box is freed before a new one is
// taken, so repeated calls hold one pool box at most. On allocation failure the array and the
// count are already filled, but g_list stays null and 0 is returned.
int32_t EQUIPMENU_MakeItemList(int32_t slot) {
    CHARACTER* member = PARTY_GetMenuCharacter();
    int32_t taken = 0;
    for (ITEM*& entry : EQUIPMENU_pItemList) entry = nullptr;
    for (int32_t bag = 0; member != nullptr && bag < INVEN_BAG_COUNT && taken < EQUIPMENU_LIST_SIZE; ++bag) {
        const int32_t size = std::min<int32_t>(INVEN_GetBagSize(bag), INVEN_BAG_SLOT_COUNT);
        for (int32_t cell = 0; cell < size && taken < EQUIPMENU_LIST_SIZE; ++cell) {
            ITEM* item = INVEN_pItem[bag][cell];
            if (Fits(member, item, slot)) EQUIPMENU_pItemList[taken++] = item;
        }
    }
    // Five fitting items give a count of 6, the sixth entry being nullptr; 24 fitting items give
    // 24 and no empty entry.
    EQUIPMENU_nItemCount = taken < EQUIPMENU_LIST_SIZE ? taken + 1 : taken;  // the empty entry
    if (g_list != nullptr) LISTBOXPOOL_Free(g_list);
    g_list = LISTBOXPOOL_Allocate();
    if (g_list == nullptr) return 0;
    // A single row of nItemCount columns; the count is at most 24, so the uint8_t casts keep it
    // whole.
    g_list->nColumns = static_cast<uint8_t>(EQUIPMENU_nItemCount);
    g_list->nRows = 1;
    g_list->nVisibleColumns = kVisible;
    g_list->nVisibleRows = 1;
    g_list->nFirstColumn = g_list->nFirstRow = 0;
    g_list->nCellWidth = g_list->nCellHeight = kCell;
    g_list->nGapX = g_list->nGapY = kGap;
    g_list->nCount = static_cast<uint8_t>(EQUIPMENU_nItemCount);
    g_list->pItems = reinterpret_cast<void**>(EQUIPMENU_pItemList);
    g_list->fpDrawItem = INVENUI_DrawItem;
    g_list->fpDrawFocus = INVENUI_DrawItemFocus;
    g_list->nFocus = 0;
    // The list is also published as INVENUI_pItemBox; whoever frees g_list clears that pointer
    // when it still names the list.
    INVENUI_pItemBox = g_list;
    return 1;
}

// The pointer comparison runs after the free but only compares values, so the shared pointer is
// cleared without touching the freed box.
void EQUIPMENU_CloseItemList() {
    if (g_list != nullptr) LISTBOXPOOL_Free(g_list);
    if (INVENUI_pItemBox == g_list) INVENUI_pItemBox = nullptr;
    g_list = nullptr;
    EQUIPMENU_SetActiveArea(EQUIPMENU_AREA_SLOTS);
    Describe();
}

// Picks the default member, builds the equipment panel for it, then focuses the first slot and
// describes it.
void GAMESTATE_EnterEquip() {
    PARTY_SetDefaultMenuIndex();
    EQUIPUI_Create(PARTY_GetMenuCharacter(), 0, 1);
    EQUIPMENU_SetActiveArea(EQUIPMENU_AREA_SLOTS);
    if (EQUIPUI_pEquipBox != nullptr) EQUIPUI_pEquipBox->nFocus = 0;
    Describe();
}

// Tears down the list as EQUIPMENU_CloseItemList does, but without describing anything, before the
// equipment panel goes.
void GAMESTATE_ExitEquip() {
    // The description's text image goes with the page.
    DestroyTextControl(&questTextControl);
    if (g_list != nullptr) {
        LISTBOXPOOL_Free(g_list);
        if (INVENUI_pItemBox == g_list) INVENUI_pItemBox = nullptr;
        g_list = nullptr;
    }
    EQUIPMENU_SetActiveArea(EQUIPMENU_AREA_SLOTS);
    EQUIPUI_Destroy();
}

// The software layer comes first: the frame, the member clipped to the portrait box, the party
// number and the decoration. In the list area it adds the paper panel with an arrow at each end,
// one flipped, and a button under its middle. GRP_Flush then puts that layer under the panels, and
// the focus frame and description go at the focused cell's position.
void GAMESTATE_DrawEquip() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    GAMEMENU_DrawBack();
    GRP_SetClip(GAMEMENU_SoftX(bx + 8), GAMEMENU_SoftY(by + 20), GAMEMENU_SoftX(bx + 67), GAMEMENU_SoftY(by + 43));
    PARTY_DrawMember(GAMEMENU_SoftX(bx + 21), GAMEMENU_SoftY(by + 57), 16);
    GRP_ResetClip();
    PARTY_DrawNumber(GAMEMENU_SoftX(bx + 12), GAMEMENU_SoftY(by + 43), 17);
    GAMEMENU_DrawDeco();
    // Centred across the frame and 16 above its bottom edge; a frame 300 wide gives px = bx + 65.
    const int32_t px = bx + (GAMEMENU_nFrameW - kPanelW) / 2, py = by + GAMEMENU_nFrameH - kPanelH - 16;
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_LIST) {
        // Width and height are differences of mapped edges, so the box ends exactly where the
        // mapped corners land.
        UI_DrawPaperBox(10, GAMEMENU_SoftX(px), GAMEMENU_SoftY(py), GAMEMENU_SoftX(px + kPanelW) - GAMEMENU_SoftX(px), GAMEMENU_SoftY(py + kPanelH) - GAMEMENU_SoftY(py));
        if (const SPRITE* arrow = SNASYS_GetSprite(UI_SPRITE_PACK, kArrowSprite)) {
            SPR_Draw(arrow, GAMEMENU_SoftX(px + 4), GAMEMENU_SoftY(py + 12));
            SPR_DrawFlip(arrow, GAMEMENU_SoftX(px + kPanelW - 5), GAMEMENU_SoftY(py + 12), 1);
        }
        UI_DrawButtonEx(0, 148, GAMEMENU_SoftX(px + kPanelW / 2), GAMEMENU_SoftY(py + kPanelH), 0);
    }
    GRP_Flush();
    EQUIPUI_Draw(bx + 20, by + 31);
    LISTBOX* box = EQUIPMENU_GetActiveBox();
    // The list sits 19 right and 9 down inside its panel.
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_LIST && g_list != nullptr) LISTBOX_Draw(g_list, px + 19, py + 9);
    if (box != nullptr && box->nFocus >= 0) {
        GAMEMENU_DrawFocusFrame(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
        DESC_Draw(box->nFocusX, box->nFocusY);
    }
}

// Handlers run in this order: the description, back, the party keys (slots only), box movement for
// any non-select key, then select.
void GAMESTATE_PressKeyEquip(int32_t key) {
    if (DESC_PressKey(key)) return;
    CHARACTER* member = PARTY_GetMenuCharacter();
    // Back closes the list when one is open, and only leaves for the game menu from the slots.
    if (key == KEYSET_nData[kKeyBack]) {
        if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_SLOTS) GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        else EQUIPMENU_CloseItemList();
        return;
    }
    // The party keys act only while the slots have focus, so an open list always belongs to the
    // member it was built for.
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_SLOTS && PARTY_PressKey(key)) {
        EQUIPUI_SetCharacter(PARTY_GetMenuCharacter());
        PLAYER_MakeShortcut(PARTY_GetMenuCharacter());
        Describe();
        return;
    }
    if (key != KEYSET_nData[kKeySelect]) {
        LISTBOX* box = EQUIPMENU_GetActiveBox();
        if (box != nullptr && LISTBOX_PressKey(box, key)) Describe();
        return;
    }
    if (member == nullptr) return;
    const int32_t slot = FocusedSlot();
    // A slot past the equipment count counts as empty.
    ITEM* worn = slot < CHAR_EQUIP_COUNT ? member->pEquip[slot] : nullptr;
    if (EQUIPMENU_nActiveArea == EQUIPMENU_AREA_SLOTS) {
        // A worn item that may not come off stops the list from opening and shows a message
        // instead.
        if (worn != nullptr && !CHAR_CanUnequipItem(member, worn)) {
            POPUPMSG_CreateOKFromTextData(kCannotTakeOff, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            return;
        }
        // When no list box is free, focus stays on the slots.
        if (!EQUIPMENU_MakeItemList(slot)) return;
        EQUIPMENU_SetActiveArea(EQUIPMENU_AREA_LIST);
        Describe();
        return;
    }
    // A chosen item found in the bags is equipped from its packed position: bag in the bits above
    // 5, cell in the low 5, so pos 70 gives bag 2, cell 6. The empty entry takes off a worn item.
    // Any other case changes nothing, and the list closes either way.
    ITEM* chosen = FocusedEntry(g_list);
    INVENPOS pos = 0;
    if (chosen != nullptr && INVEN_FindItemSlot(chosen, &pos)) {
        CHAR_EquipItemFromInvenToSlot(member, pos >> 5, pos & 31, slot);
    } else if (chosen == nullptr && worn != nullptr) {
        CHAR_UnequipItemToInven(member, slot);
    }
    EQUIPMENU_CloseItemList();
}
