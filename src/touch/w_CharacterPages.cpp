// The game menu's status, equipment and skill pages.
#include "touch/w_CharacterPages.h"

#include <cstdint>
#include <cstdio>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
#include "character/s_character_stat.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_inven.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_AIConfig.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_Portrait.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mixture.h"
#include "world/s_money.h"
#include "world/s_party.h"

// Set while a touch holds the status page's AI config button. It selects the pressed frame of that
// button.
uint8_t isPressed;
// Skill cursor look: 1 shows the empty-cell cursor and 0 the cursor for a cell holding an open
// skill.
uint8_t SkillCursorState;
// Drag source on the equipment page. Type 1 means a bag cell, 3 an equipment slot, 4 a bag slot, 5
// a description button and 6 a tab. Item holds the pressed index only when an item was under it,
// else -1. Bag and Cursor give the source bag and cell, or the equipment slot.
int32_t Equip_Select_Type, Equip_Select_Item = -1, Equip_Select_Bag = -1, Equip_Select_Cursor = -1;
// The last touch position, where the dragged item is drawn.
int32_t Equip_Select_Posx, Equip_Select_Posy;
// Set by a move after a press on a bag cell or equipment slot that held an item. Release moves
// items only while this is set, and EndDrag clears it.
uint8_t EquipDragMode;

namespace {

// View indexes 0 to 15 are bag cells, 16 to 23 equipment slots (slot = index - 16) and 24 to 28
// bag slots (bag = index - 24). kPouchBag is the bag whose cells trade only within itself.
enum {
    kSoundSelect = 6, kSoundEquip = 12, kSoundEquipMetal = 13, kSoundBag = 15,
    kTextNoApplyHere = 50, kFrench = 3, kPouchBag = 4,
    kBagCells = 16, kEquipFirst = 16, kEquipLast = 23, kBagFirst = 24, kBagLast = 28,
};
// Attribute ids read through CHAR_GetAttr for the status page's combat figures.
enum { kAttrDodge = 6, kAttrDefence = 7, kAttrDefenceRate = 8, kAttrCriticalBase = 10, kAttrCritical = 11,
       kAttrMagicDefence = 15, kAttrMagicDodge = 16, kAttrMagicCritical = 17 };

void Brown() { GRPX_SetFontColorFromRGB(75, 57, 45); }
void Red() { GRPX_SetFontColorFromRGB(140, 28, 28); }
void Pale() { GRPX_SetFontColorFromRGB(229, 221, 201); }

// A null text is drawn as an empty string.
void Text(const char* text, int32_t x, int32_t y, int32_t anchor, int32_t font) {
    GRPX_DrawStringWithFont(text != nullptr ? text : "", x, y, anchor, font);
}

// A missing class name becomes an empty string, so the %s in LevelLine's format is never handed
// null.
const char* ClassName(const CHARACTER* c) {
    const char* name = UI_GetTableText(EXCELDATA_CHARCLASSBASE, c->nClass);
    return name != nullptr ? name : "";
}

// The format must take an int for the level and then a string for the class name, in that order.
void LevelLine(const CHARACTER* c, const char* format, int32_t x, int32_t y, int32_t anchor) {
    char line[96];
    std::snprintf(line, sizeof line, format, static_cast<int>(c->nLevel), ClassName(c));
    Red();
    Text(line, x, y, anchor, 1);
}

void Number(int32_t value, int32_t x, int32_t y) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    Text(text, x, y, 0, 1);
}

void PerMille(int32_t value, int32_t x, int32_t y) {
    char text[24];
    TouchUIView_FormatPerMille(text, sizeof text, value);
    Text(text, x, y, 0, 1);
}

// The rectangle's top-left corner of the current table.
bool Corner(const TOUCHUIVIEW* view, int32_t index, int32_t* x, int32_t* y) {
    // The index is checked against nTouchCount. On false, x and y keep whatever the caller set.
    if (view == nullptr || view->pTouch == nullptr || index < 0 || static_cast<uint32_t>(index) >= view->nTouchCount)
        return false;
    *x = static_cast<int32_t>(view->pTouch[index].left);
    *y = static_cast<int32_t>(view->pTouch[index].top);
    return true;
}

// -1 is the no-selection value; both cursor drawers skip it.
void ClearSelection() { g_uiView.nSelection = -1; }

void EndDrag() {
    Equip_Select_Item = Equip_Select_Bag = Equip_Select_Cursor = -1;
    Equip_Select_Type = 0;
    EquipDragMode = 0;
}

// Item kinds that are applied onto the target item when a plain move fails, instead of swapping
// places with it.
bool IsMaterial(const ITEM* item) {
    const uint32_t id = ITEM_GetItemData(item);
    return ITEMSYSTEM_IsEnchantScroll(id) || ITEMSYSTEM_IsRepairTool(id) || ITEMSYSTEM_IsEther(id) ||
           ITEMSYSTEM_IsUpgradeGrade(id) || ITEMSYSTEM_IsChangeOption(id) || ITEMSYSTEM_IsRestoreChaos(id);
}

// Whether the description's pop-up buttons take the press.
bool DescriptionButtons(int32_t x, int32_t y) { return DESC_bOn && DESC_bDisplay && PopUpButton_Touch(x, y); }

// The cell is narrowed to int8_t to fit nFocus.
void SetFocus(LISTBOX* box, int32_t cell) {
    if (box != nullptr) box->nFocus = static_cast<int8_t>(cell);
}

// The item held by the source of the drag.
ITEM* DraggedItem(CHARACTER* ch) {
    // An equipment source reads its slot. A bag source with its bag or cell out of range gives
    // null.
    if (Equip_Select_Type == 3) return CHAR_GetEquipItem(ch, Equip_Select_Cursor);
    if (Equip_Select_Bag < 0 || Equip_Select_Bag >= INVEN_BAG_COUNT || Equip_Select_Cursor < 0 ||
        Equip_Select_Cursor >= INVEN_BAG_SLOT_COUNT)
        return nullptr;
    return INVEN_pItem[Equip_Select_Bag][Equip_Select_Cursor];
}

void DescriptionAtActiveBox(LISTBOX* box) {
    if (box != nullptr) DESC_Draw(box->nFocusX, box->nFocusY);
}

}  // namespace

// Example: 125 gives "12.5%" and -7 gives "-0.7%". The magnitude is taken in 64 bits, so negating
// INT32_MIN cannot overflow.
void TouchUIView_FormatPerMille(char* out, int32_t size, int32_t value) {
    if (out == nullptr || size <= 0) return;
    const int64_t v = value, magnitude = v < 0 ? -v : v;
    std::snprintf(out, static_cast<size_t>(size), "%s%lld.%lld%%", v < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 10), static_cast<long long>(magnitude % 10));
}

// Only presses are handled. A press on a tab button goes to that tab; any other press goes to the
// menu.
void TouchUIView_TouchOutside(int32_t x, int32_t y, int32_t event) {
    if (event != TOUCHUI_PRESS) return;
    const int32_t tab = TouchUIView_TapButton(&g_uiView, x, y);
    if (tab >= 0)
        TouchUIView_TouchTap(static_cast<int32_t>(g_uiView.nPage), tab);
    else
        TouchUIView_TouchMenu(x, y, event);
}

// Clears all state of the three pages: the button press, the cursor look, the drag and the drag
// position.
void TouchUIView_ResetCharacterPages() {
    isPressed = 0;
    SkillCursorState = 0;
    EndDrag();
    Equip_Select_Posx = Equip_Select_Posy = 0;
}

// ---- Status ----

void TouchUIView_InitStatus() { isPressed = 0; }

void TouchUIView_DrawStatus() {
    TouchUIView_DrawBack();
    CHARACTER* c = PARTY_GetMenuCharacter();
    if (c != nullptr) {
        Portrait_DrawUI(c->nKind, c->nDataID, 42, 255);
        Brown();
        Text(CHAR_GetName(c), 163, 40, 0, 2);
        LevelLine(c, "Lv.%d %s", 163, 63, 0);
        Brown();
        Text(" HP", 160, 90, 0, 1);
        Text(" MP", 160, 110, 0, 1);
        Text("EXP", 160, 130, 0, 1);
        // These gauge calls take the maximum before the current value. The experience values are
        // cut to int32.
        TouchUIView_DrawGauge(&g_uiView, 185, 92, 0, CHAR_GetAttr(c, CHAR_ATTR_MAX_LIFE), c->nLife);
        TouchUIView_DrawGauge(&g_uiView, 185, 112, 1, CHAR_GetAttr(c, CHAR_ATTR_MAX_MANA), c->nMana);
        TouchUIView_DrawGauge(&g_uiView, 185, 132, 2, static_cast<int32_t>(CHAR_GetNextExperience(c)),
                              static_cast<int32_t>(CHAR_GetExperience(c)));
        X_DrawPartEx(2, 158, 149, 2, 0, 1, 0);

        // The defence rate is per mille on top of the base. Example: defence 200 with rate 250
        // shows 200*1250/1000 = 250. The product is formed in 64 bits.
        const int64_t defence = int64_t{CHAR_GetAttr(c, kAttrDefence)} * (CHAR_GetAttr(c, kAttrDefenceRate) + 1000) / 1000;
        const char* labels[8] = {"DMG", "CRT", "DEF", "EVD", "M.DMG", "M.CRT", "M.DEF", "M.EVD"};
        for (int32_t i = 0; i < 8; ++i) {
            // Labels 0 to 3 form the left column (labels at 173, values at 203) and labels 4 to 7
            // the right (241 and 286), with rows 13 pixels apart from y 169.
            const int32_t lx = i < 4 ? 173 : 241, vx = i < 4 ? 203 : 286, y = 169 + 13 * (i % 4);
            Brown();
            Text(labels[i], lx, y, 0, 1);
            Pale();
            switch (i) {
            case 0: Number(CHAR_GetNormalDamage(c), vx, y); break;
            // Both critical figures add the shared base attribute and are shown through PerMille.
            case 1: PerMille(CHAR_GetAttr(c, kAttrCritical) + CHAR_GetAttr(c, kAttrCriticalBase), vx, y); break;
            case 2: Number(static_cast<int32_t>(defence), vx, y); break;
            case 3: PerMille(CHAR_GetAttr(c, kAttrDodge), vx, y); break;
            case 4: Number(CHAR_GetNormalMagicDamage(c), vx, y); break;
            case 5: PerMille(CHAR_GetAttr(c, kAttrMagicCritical) + CHAR_GetAttr(c, kAttrCriticalBase), vx, y); break;
            case 6: Number(CHAR_GetAttr(c, kAttrMagicDefence), vx, y); break;
            default: PerMille(CHAR_GetAttr(c, kAttrMagicDodge), vx, y); break;
            }
        }
        static const char* const kStats[5] = {"STR", "DEX", "VIT", "INT", "MEN"};
        static const char* const kStatsFrench[5] = {"FOR", "DEX", "VIT", "INT", "ESP"};
        // The French names differ from the default only for the first and fifth stats.
        const char* const* names = GetConfigLanguage() == kFrench ? kStatsFrench : kStats;
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t y = 169 + 13 * i;
            Brown();
            Text(names[i], 324, y, 0, 1);
            char value[32];
            // The first number is base plus main plus bonus; the sub value is shown after the plus
            // sign.
            std::snprintf(value, sizeof value, "%d+%d",
                          static_cast<int>(CHAR_GetStatBase(c, i) + CHAR_GetStatMain(c, i) + CHAR_GetStatBonus(c, i)),
                          static_cast<int>(CHAR_GetStatSub(c, i)));
            Pale();
            Text(value, 354, y, 0, 1);
        }
    }
    X_DrawPartEx(8, 104, 216, isPressed ? 22 : 21, 2, 1, 0);
    TouchUIView_DrawIconSel();
    // Only bit 0 of TouchUIView_bAIConfig decides whether the AI config panel is drawn over the
    // page.
    if (TouchUIView_bAIConfig & 1) TouchUIView_DrawAIConfig();
}

void TouchUIView_TouchStatus(int32_t x, int32_t y, int32_t event) {
    // The AI button covers x 40 to 159 and y 210 to 249. A press or move over it shows the pressed
    // frame, and a release over it opens the AI config for the menu's character. A touch anywhere
    // else clears the pressed look, so sliding off cancels the button.
    if (x >= 40 && x < 160 && y >= 210 && y < 250) {
        if (event == TOUCHUI_PRESS || event == TOUCHUI_MOVE) {
            isPressed = 1;
        } else if (event == TOUCHUI_RELEASE) {
            isPressed = 0;
            TouchUIView_OpenAIConfig(PARTY_GetMenuCharacter());
        }
        return;
    }
    isPressed = 0;
    TouchUIView_TouchOutside(x, y, event);
}

// ---- Equipment ----

void TouchUIView_InitEquip() {
    // The cursor is reset, then the inventory and equipment UIs are rebuilt for the menu's
    // character. The page starts in the bag area with focus on cell 0, no description, the
    // inventory task off and no drag.
    INVENCURSOR_Initialize();
    INVENUI_Destroy();
    INVENUI_Create();
    EQUIPUI_Destroy();
    EQUIPUI_Create(PARTY_GetMenuCharacter(), 0, 0);
    INVENMENU_SetActiveArea(1);
    SetFocus(INVENUI_pItemBox, 0);
    DESC_bDisplay = 0;
    INVENTASK_SetOff();
    EndDrag();
}

void TouchUIView_TerminateEquip() {
    INVENUI_Destroy();
    EQUIPUI_Destroy();
    EndDrag();
}

void TouchUIView_DrawCursor(TOUCHUIVIEW* view, int32_t index) {
    int32_t x = 0, y = 0;
    if (index == -1 || !Corner(view, index, &x, &y)) return;
    // While an item is dragged from a bag cell, the cursor is hidden once a different bag than the
    // source is open.
    if (EquipDragMode && Equip_Select_Type == 1 && Equip_Select_Bag != INVEN_nBagSlotSelected) return;
    X_DrawPartEx(2, x, y, 39, 0, 1, 50);
    // The outer frame's transparency cycles 0, 10, 20, 30, 40 with the view's frame count.
    X_DrawPartEx(2, x - 3, y - 3, 40, 0, 1, static_cast<int32_t>((view->nFrame % 5) * 10));
}

void TouchUIView_DrawEquip() {
    TouchUIView_DrawBack();
    TouchUIView_DrawIconSel();
    CHARACTER* c = PARTY_GetMenuCharacter();
    if (c != nullptr) {
        Brown();
        Text(CHAR_GetName(c), 134, 40, 2, 2);
        LevelLine(c, "Lv.%d  %s", 134, 230, 2);
    }
    EQUIPUI_Draw(60, 74);
    INVENUI_Draw(235, 34);
    TouchUIView_DrawCursor(&g_uiView, g_uiView.nSelection);
    // The dragged item is drawn offset up and to the left of the touch point by 18 and 19 pixels.
    if (EquipDragMode) ITEM_DrawEx2(DraggedItem(c), Equip_Select_Posx - 18, Equip_Select_Posy - 19, 0);
    // Only one overlay is drawn: the recipe book first, else the inventory task, else the active
    // box's description.
    if (MIXSYSTEM_pRecipeBox != nullptr)
        MIXSYSTEM_DrawBook();
    else if (INVENTASK_IsOn())
        INVENTASK_Draw();
    else
        DescriptionAtActiveBox(INVENMENU_GetActiveBox());
}

void TouchUIView_TouchEquip(int32_t x, int32_t y, int32_t event) {
    // While the recipe book is open it takes every touch event, and the page's own handlers are
    // skipped.
    if (MIXSYSTEM_pRecipeBox != nullptr) {
        MIXSYSTEM_Touch(event, x, y);
        return;
    }
    switch (event) {
    case TOUCHUI_PRESS: TouchUIView_TouchEquipPress(&g_uiView, x, y); break;
    case TOUCHUI_RELEASE: TouchUIView_TouchEquipRelease(&g_uiView, x, y); break;
    case TOUCHUI_MOVE: TouchUIView_TouchEquipMove(&g_uiView, x, y); break;
    default: break;
    }
}

void TouchUIView_TouchEquipPress(TOUCHUIVIEW* view, int32_t x, int32_t y) {
    CHARACTER* ch = PARTY_GetMenuCharacter();
    // The description's buttons take the press first. Type 5 keeps a later move from starting a
    // drag, since moves start drags only for types 1 to 3.
    if (DescriptionButtons(x, y)) {
        Equip_Select_Type = 5;
        return;
    }
    const int32_t index = TouchUIView_SelectButton(view, x, y);
    if (index < 0) {
        const int32_t tab = TouchUIView_TapButton(view, x, y);
        if (tab >= 0) {
            TouchUIView_TouchTap(static_cast<int32_t>(view->nPage), tab);
            Equip_Select_Type = 6;
        } else {
            TouchUIView_TouchMenu(x, y, TOUCHUI_PRESS);
        }
        return;
    }
    const int32_t old = view->nSelection;
    if (index < kBagCells || (index >= kEquipFirst && index <= kEquipLast)) {
        const bool bagCell = index < kBagCells;
        const int32_t bag = INVEN_nBagSlotSelected, cell = bagCell ? index : index - kEquipFirst;
        // A cell past the open bag's size is ignored entirely, and the old selection and drag
        // state are kept.
        if (bagCell && cell >= INVEN_GetBagSize(bag)) return;
        view->nSelection = index;
        INVENMENU_SetActiveArea(bagCell ? 1 : 0);
        INVENUI_nActiveArea = 1;
        SetFocus(bagCell ? INVENUI_pItemBox : EQUIPUI_pEquipBox, cell);
        ITEM* item = bagCell ? (bag >= 0 && bag < INVEN_BAG_COUNT ? INVEN_pItem[bag][cell] : nullptr)
                             : CHAR_GetEquipItem(ch, cell);
        // An empty cell leaves Equip_Select_Item at -1, so the following moves cannot start a drag
        // from it.
        Equip_Select_Item = item != nullptr ? index : -1;
        if (item == nullptr) DESC_bDisplay = 0;
        Equip_Select_Type = bagCell ? 1 : 3;
        Equip_Select_Posx = x;
        Equip_Select_Posy = y;
        Equip_Select_Bag = bag;
        Equip_Select_Cursor = cell;
        if (item == nullptr) return;
        // A newly selected cell is described and plays the select sound. Pressing the same cell
        // again re-describes it only when descriptions are on but hidden.
        if (old != index) {
            DESC_SetRemake(0, reinterpret_cast<uintptr_t>(item), ch);
            SOUNDSYSTEM_Play(kSoundSelect);
        } else if (DESC_bOn && !DESC_bDisplay) {
            DESC_SetRemake(0, reinterpret_cast<uintptr_t>(item), ch);
        }
        return;
    }
    // A press on a bag slot holding a bag opens that bag. A second press on the same slot shows
    // the bag's own description instead.
    if (index >= kBagFirst && index <= kBagLast) {
        const int32_t bag = index - kBagFirst;
        ITEM* bagItem = INVEN_pBagSlot[bag];
        if (bagItem == nullptr) return;
        if (old != index) {
            view->nSelection = index;
            INVENMENU_SetActiveArea(1);
            INVENUI_nActiveArea = 0;
            INVENUI_OpenBag(bag);
            Equip_Select_Type = 4;
            SetFocus(INVENUI_pBagBox, bag);
            DESC_bDisplay = 0;
            SOUNDSYSTEM_Play(kSoundBag);
        } else if (!DESC_bDisplay) {
            DESC_SetRemake(0, reinterpret_cast<uintptr_t>(bagItem), ch);
        }
    }
}

void TouchUIView_TouchEquipMove(TOUCHUIVIEW* view, int32_t x, int32_t y) {
    Equip_Select_Posx = x;
    Equip_Select_Posy = y;
    // Any move hides the description, even when no drag is under way.
    DESC_bDisplay = 0;
    if (Equip_Select_Item == -1) return;
    const int32_t index = TouchUIView_SelectButton(view, x, y);
    if (index < 0) return;
    // Dragging a bag item over a filled bag slot opens that bag, so the item can be dropped into
    // its cells.
    if (Equip_Select_Type == 1 && index >= kBagFirst && index <= kBagLast && INVEN_pBagSlot[index - kBagFirst] != nullptr)
        INVENUI_OpenBag(index - kBagFirst);
    if (Equip_Select_Type >= 1 && Equip_Select_Type <= 3) EquipDragMode = 1;
}

void TouchUIView_TouchEquipRelease(TOUCHUIVIEW* view, int32_t x, int32_t y) {
    // A release without a drag leaves the selection and state untouched.
    if (!EquipDragMode) return;
    CHARACTER* ch = PARTY_GetMenuCharacter();
    const int32_t target = TouchUIView_SelectButton(view, x, y);
    if (Equip_Select_Type == 1) {
        // from and fromCell are the source; open is the bag shown now, which differs from the
        // source if a move opened another bag.
        const int32_t from = Equip_Select_Bag, fromCell = Equip_Select_Cursor, open = INVEN_nBagSlotSelected;
        ITEM* s = DraggedItem(ch);
        if (target >= 0 && target < kBagCells) {
            INVENMENU_SetActiveArea(1);
            // The drop is refused when the open bag or the source bag is the pouch and the two
            // differ, when the target cell is past the open bag's size, or when there is no source
            // item.
            if (((open == kPouchBag || from == kPouchBag) && open != from) || target >= INVEN_GetBagSize(open) ||
                s == nullptr) {
                ClearSelection();
            } else {
                ITEM* t = INVEN_pItem[open][target];
                bool describe = true;
                // An empty target cell takes the item by moving the pointer, and the source cell
                // is emptied.
                if (t == nullptr) {
                    INVEN_pItem[open][target] = s;
                    INVEN_pItem[from][fromCell] = nullptr;
                } else if (t == s) {
                    describe = false;
                } else if (!INVEN_MoveItem(s, ITEM_GetCumulateCount(s), open, target)) {
                    if (IsMaterial(s)) {
                        // Materials are applied only when SAVE_IsOK allows it. Otherwise an OK
                        // pop-up shows text 50 and nothing is moved.
                        if (SAVE_IsOK()) {
                            view->nSelection = target;
                            INVENMENU_StartApplyStuff(t, s, static_cast<int32_t>(g_EquipButton[target].left),
                                                      static_cast<int32_t>(g_EquipButton[target].top));
                            DESC_bDisplay = 0;
                        } else {
                            POPUPMSG_CreateOKFromTextData(kTextNoApplyHere, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
                        }
                        // This path ends the drag and returns early, so the selection and focus
                        // updates below are skipped.
                        EndDrag();
                        return;
                    }
                    INVEN_pItem[open][target] = s;
                    INVEN_pItem[from][fromCell] = t;
                }
                view->nSelection = target;
                SetFocus(INVENUI_pItemBox, target);
                if (describe && INVEN_pItem[open][target] != nullptr)
                    DESC_SetRemake(0, reinterpret_cast<uintptr_t>(INVEN_pItem[open][target]), ch);
            }
        } else if (target >= kBagFirst && target <= kBagLast) {
            ClearSelection();
        } else if (x > 60 && x < 210 && y > 74 && y < 224) {
            INVENUI_nActiveArea = 0;
            if (s != nullptr && CHAR_EquipItemFromInven(ch, from, fromCell)) {
                ClearSelection();
                const uint8_t* cls = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(s))));
                const bool metal = cls != nullptr && (MEM_ReadUint8(cls + 2) & 0x02) != 0;
                SOUNDSYSTEM_Play(metal ? kSoundEquipMetal : kSoundEquip);
            } else if (from != open) {
                ClearSelection();
            }
        } else if (target < 0) {
            ClearSelection();
        }
    } else if (Equip_Select_Type == 3) {
        // An equipped item dropped on the inventory area (x 236 to 434, y 35 to 233) is unequipped
        // into the inventory, but only if the character may take it off.
        if (x >= 236 && x < 435 && y >= 35 && y < 234) {
            ITEM* item = CHAR_GetEquipItem(ch, Equip_Select_Cursor);
            if (item != nullptr && CHAR_CanUnequipItem(ch, item) && CHAR_UnequipItemToInven(ch, Equip_Select_Cursor))
                ClearSelection();
        }
    } else {
        // Drags of types other than 1 and 3 just clear the selection.
        ClearSelection();
    }
    // Every release that had a drag ends it here, except the material path, which already ended
    // it.
    EndDrag();
}

// ---- Skills ----

namespace {

// A cell with no entry, or whose entry lacks the open flag, counts as empty.
bool SkillCellEmpty(LISTBOX* box, int32_t cell) {
    const auto* e = static_cast<const SKILLUI_ENTRY*>(LISTBOX_GetItem(box, cell));
    return e == nullptr || (e->nFlags & SKILLUI_FLAG_OPEN) == 0;
}

}  // namespace

// The skill UI is rebuilt for the menu's character, with the selection on cell 0. The cursor look
// depends on whether the first active cell is empty.
void TouchUIView_InitSkill() {
    SKILLUI_Destroy();
    SKILLUI_CreateEx(PARTY_GetMenuCharacter(), 1, 0);
    g_uiView.nSelection = 0;
    DESC_bDisplay = 0;
    SkillCursorState = SkillCellEmpty(SKILLUI_pActiveSkillBox, 0) ? 1 : 0;
}

void TouchUIView_TerminateSkill() { SKILLUI_Destroy(); }

void TouchUIView_DrawSkillUI(CHARACTER*, int32_t x, int32_t y) {
    Brown();
    if (SKILLUI_pActiveSkillBox != nullptr) LISTBOX_Draw(SKILLUI_pActiveSkillBox, x, y);
    Text("ACTIVE SKILL", x + 43, y - 20, 2, 1);
    if (SKILLUI_pPassiveSkillBox != nullptr) LISTBOX_Draw(SKILLUI_pPassiveSkillBox, x + 115, y);
    Brown();
    Text("PASSIVE SKILL", x + 158, y - 20, 2, 1);
}

void TouchUIView_DrawSkillCursor(TOUCHUIVIEW* view, int32_t index) {
    int32_t x = 0, y = 0;
    if (index == -1 || !Corner(view, index, &x, &y)) return;
    // Part 52 is the empty-cell cursor and 53 the skill cursor. The transparency cycles 0, 15, 30,
    // 45 and changes every four frames.
    X_DrawPartEx(0, x, y, SkillCursorState == 1 ? 52 : 53, 0, 1, static_cast<int32_t>(((view->nFrame / 4) % 4) * 15));
}

void TouchUIView_DrawSkill() {
    TouchUIView_DrawBack();
    TouchUIView_DrawIconSel();
    CHARACTER* c = PARTY_GetMenuCharacter();
    if (c != nullptr) {
        GRPX_Scale = 82;
        Portrait_DrawUI(c->nKind, c->nDataID, 43, 255);
        GRPX_Scale = 100;
        Brown();
        Text(CHAR_GetName(c), 55, 41, 0, 2);
        LevelLine(c, "Lv.%d %s", 55, 64, 0);
    }
    X_DrawPartEx(2, 183, 20, 61, 1, 1, 0);
    X_DrawPartEx(2, 299, 20, 61, 1, 1, 0);
    MONEY_DrawBox(52, 80, 110);
    if (c != nullptr) {
        char points[48];
        const int32_t free = CHAR_GetSkillPoint(c);
        // The line shows free points out of free plus used points.
        std::snprintf(points, sizeof points, "SKILL POINT %d/%d", static_cast<int>(free),
                      static_cast<int>(free + CHAR_GetUsedSkillPoint(c)));
        GRPX_SetFontColorFromRGB(255, 255, 255);
        Text(points, 108, 82, 2, 0);
    }
    TouchUIView_DrawSkillUI(c, 192, 63);
    TouchUIView_DrawSkillCursor(&g_uiView, g_uiView.nSelection);
    DescriptionAtActiveBox(SKILLUI_GetActiveBox());
}

void TouchUIView_TouchSkill(int32_t x, int32_t y, int32_t event) {
    if (event != TOUCHUI_PRESS) return;
    if (DescriptionButtons(x, y)) return;
    const int32_t index = TouchUIView_SelectButton(&g_uiView, x, y);
    // Only indexes 0 to 15 are skill cells: 0 to 7 active and 8 to 15 passive. Any other press
    // goes to the tab and menu handling.
    if (index < 0 || index > 15) {
        TouchUIView_TouchOutside(x, y, event);
        return;
    }
    g_uiView.nSelection = index;
    SkillCursorState = 1;
    const bool active = index < 8;
    const int32_t cell = active ? index : index - 8;
    SKILLUI_SetActiveArea(active ? 0 : 1);
    LISTBOX* box = active ? SKILLUI_pActiveSkillBox : SKILLUI_pPassiveSkillBox;
    SetFocus(box, cell);
    void* item = LISTBOX_GetItem(box, cell);
    // Any list entry is described, even one that is not open. The cursor switches to the skill
    // look only when the cell holds an open skill.
    if (item != nullptr) DESC_SetRemake(1, reinterpret_cast<uintptr_t>(item), PARTY_GetMenuCharacter());
    if (!SkillCellEmpty(box, cell)) SkillCursorState = 0;
}
