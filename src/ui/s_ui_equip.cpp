/*
 * Builds the equipment grid as a pooled LISTBOX whose item array is the character's own pEquip
 * array. Create fills the grid's layout and hooks EQUIPUI_DrawItem as its cell drawer, which
 * LISTBOX_Draw calls for each visible cell. Drawing and key handling go straight to the LISTBOX
 * functions. Every call after Create works on the shared EQUIPUI_pEquipBox, and Destroy returns it
 * to the pool and nulls the pointer.
 */
#include "ui/s_ui_equip.h"

#include "character/s_character.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"

LISTBOX* EQUIPUI_pEquipBox;
int8_t EQUIPUI_nActiveArea;

namespace {
// Image unit 2 holds the slot frame (part 16) and one silhouette per slot from part 17, so slot s
// uses part 17 + s; for example, slot 3 uses part 20.
constexpr int32_t kMenuUnit = 2;
constexpr int32_t kSlotPart = 16, kFirstSilhouette = 17;
}  // namespace

void EQUIPUI_Create(CHARACTER* character, int32_t layout, int32_t focusFirst) {
    LISTBOX* box = LISTBOXPOOL_Allocate();
    EQUIPUI_pEquipBox = box;
    if (box == nullptr) return;
    // Layout 1 spaces the cells 88 pixels apart horizontally, and any other layout 75.
    box->nGapX = static_cast<int8_t>(layout == 1 ? 88 : 75);
    box->nGapY = 2;
    box->nCount = CHAR_EQUIP_COUNT;
    box->nColumns = box->nVisibleColumns = 2;
    box->nRows = box->nVisibleRows = 4;
    box->nFirstColumn = box->nFirstRow = 0;
    box->nCellWidth = 37;
    box->nCellHeight = 34;
    box->fpDrawItem = EQUIPUI_DrawItem;
    box->fpDrawFocus = INVENUI_DrawItemFocus;
    EQUIPUI_SetCharacter(character);
    if (focusFirst) {
        EQUIPUI_nActiveArea = 0;
        box->nFocus = 0;
        DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(CHAR_GetEquipItem(character, 0)), character);
    }
}

void EQUIPUI_SetCharacter(CHARACTER* character) {
    if (EQUIPUI_pEquipBox == nullptr) return;
    // The grid points into the character's array rather than copying it, so equipping or
    // unequipping shows without a rebuild. A null character leaves the grid with no items.
    EQUIPUI_pEquipBox->pItems = character != nullptr ? reinterpret_cast<void**>(character->pEquip) : nullptr;
}

LISTBOX* EQUIPUI_GetActiveBox() { return EQUIPUI_nActiveArea == 0 ? EQUIPUI_pEquipBox : nullptr; }

void EQUIPUI_Draw(int32_t x, int32_t y) { LISTBOX_Draw(EQUIPUI_pEquipBox, x, y); }

int32_t EQUIPUI_PressKey(int32_t key) { return LISTBOX_PressKey(EQUIPUI_pEquipBox, key); }

void EQUIPUI_Destroy() {
    LISTBOXPOOL_Free(EQUIPUI_pEquipBox);
    EQUIPUI_pEquipBox = nullptr;
}

void EQUIPUI_DrawItem(LISTBOX* box, int32_t slot, int32_t x, int32_t y) {
    SGL_Texture* unit = IMGSYS_GetGroup(kMenuUnit);
    GRPX_DrawPart(unit, x, y, IMGSYS_GetLoc(kMenuUnit, kSlotPart), 0, 1, 0);
    // The silhouette sits at (2, 1) inside the frame and the item icon at (2, 2), so the icon
    // covers the silhouette of an occupied slot.
    GRPX_DrawPart(unit, x + 2, y + 1, IMGSYS_GetLoc(kMenuUnit, kFirstSilhouette + slot), 0, 4, 0);
    const ITEM* item = static_cast<const ITEM*>(LISTBOX_GetItem(box, slot));
    if (item != nullptr) ITEM_DrawEx2(item, x + 2, y + 2, 0);
}
