// The context pop-up's buttons: placement beside the description panel, drawing, touches and the
// actions they run.
#include "touch/w_PopUpButton.h"

#include "character/s_character.h"
#include "character/s_character_move.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_skill.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_ItemDivide.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mapitem.h"
#include "world/s_mixture.h"
#include "world/s_money.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"
#include "world/s_skillseal.h"

// The one pop-up's shared state. SetButton fills its slots, SetPosition places them, Touch marks a
// press, Process runs it, and Draw shows it, all reading and writing this object.
POPUPBUTTONS g_popUpButton;
uint8_t isAddSkillSlot;
int32_t selectedSkill;

namespace {

// Each action's picture is part action + 18 of image unit 0, so kDice (22) draws part 40; the
// action numbers double as picture offsets.
constexpr int32_t kButtonUnit = 0, kFirstButtonPart = 18;
// kEdge is the panel's inner margin, kRowPitch the horizontal step each row button takes, and
// kRowHeight the height the button row adds below the description.
constexpr int32_t kEdge = 15, kRowPitch = 67, kRowHeight = 44;

enum {
    kDrop = 0, kEquip = 1, kUnequip = 2, kBagOn = 3, kBagOff = 4, kUse = 5, kUseConfirm = 6, kChaos = 7,
    kSkillSeal = 8, kOpen = 9, kRecipeBook = 10, kMercenary = 11, kItemShortcut = 12, kItemShortcutOff = 13,
    kSkillShortcut = 14, kSkillShortcutOff = 15, kLearnRecipe = 16, kRepair = 17, kUseBook = 18, kLearnSkill = 19,
    kSell = 20, kBuy = 21, kDice = 22, kSkillInfo = 24,
};
enum {
    kTextNoBagSlot = 1, kTextBagNotEmpty = 2, kTextAskBuy = 3, kTextAskSell = 4, kTextAskRepair = 5,
    kTextBookFailed = 18, kTextCannotEquip = 32, kTextNoSave = 50,
};
enum { kSymbolLearnSkill = 94 };
enum { kSoundDrop = 6, kSoundEquip = 12, kSoundEquipMetal = 13 };
constexpr int32_t kShortcutPage = 12;
constexpr int32_t kDiceState = 44;
constexpr uint32_t kBlessedDice = 812;

// Zero rectangle, action -1 (the free-slot mark that every loop skips) and kind 0.
void Free(POPUPBUTTON* b) { *b = POPUPBUTTON{0, 0, 0, 0, -1, 0}; }

// Null unless the description panel shows an item, so each item action quietly does nothing on a
// skill description.
ITEM* DescribedItem() {
    return DESC_nType == DESC_TYPE_ITEM ? reinterpret_cast<ITEM*>(DESC_pData) : nullptr;
}
const SKILLUI_ENTRY* DescribedSkill() {
    return DESC_nType == DESC_TYPE_SKILL ? reinterpret_cast<const SKILLUI_ENTRY*>(DESC_pData) : nullptr;
}
// -1 for a null item.
int32_t DataId(const ITEM* item) { return item != nullptr ? static_cast<int32_t>(ITEM_GetItemData(item)) : -1; }

void Ok(int32_t text) { POPUPMSG_CreateOKFromTextData(text, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// When saving is not allowed it shows the no-save message and the caller stops before changing
// anything.
bool SaveAllowed() {
    if (SAVE_IsOK()) return true;
    Ok(kTextNoSave);
    return false;
}

// The description shows whatever now lies in the inventory place.
void Remake(int32_t bag, int32_t slot) {
    // An out-of-range bag or slot gives a null item, so the description is remade empty rather
    // than indexing outside INVEN_pItem.
    ITEM* now = bag >= 0 && bag < INVEN_BAG_COUNT && slot >= 0 && slot < INVEN_BAG_SLOT_COUNT ? INVEN_pItem[bag][slot]
                                                                                               : nullptr;
    DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(now), DESC_pViewer);
}

// Where a dropped item lands: at the character, or for a dead party member at the first other
// member that is not dead.
const CHARACTER* DropSite(const CHARACTER* ch) {
    // A null, living, or non-party character keeps its own place. If every other member is dead or
    // missing, the dead member's place is used anyway.
    if (ch == nullptr || ch->nSituation != CHAR_SITUATION_DEAD_MEMBER || !PARTY_IsMember(ch))
        return ch;
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        const CHARACTER* other = PARTY_GetMember(i);
        if (other != nullptr && other != ch && other->nSituation != CHAR_SITUATION_DEAD_MEMBER) return other;
    }
    return ch;
}

void Drop(CHARACTER* ch, ITEM* item) {
    INVENPOS pos = 0;
    if (item == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    // The inventory position packs the bag above the low five bits and the slot in them: pos 70
    // gives bag 2, slot 6.
    const int32_t bag = pos >> 5, slot = pos & 31;
    // Kind and stack size are read before the item leaves the inventory; the quest event and the
    // shortcut refresh below use them.
    const int32_t id = DataId(item);
    const int32_t count = ITEM_GetCumulateCount(item);
    INVEN_RemoveItemDirect(bag, slot);
    Remake(bag, slot);
    QUESTSYSTEM_OnEvent(3, static_cast<uint32_t>(id), static_cast<uint32_t>(count));
    PLAYER_UpdateShortcut(id);
    const CHARACTER* site = DropSite(ch);
    // The same item object is put on the map at the drop site's coordinates.
    if (site != nullptr) MAPITEMSYSTEM_Add(item, site->x, site->y);
    SOUNDSYSTEM_Play(kSoundDrop);
}

void Equip(CHARACTER* ch, ITEM* item) {
    INVENPOS pos = 0;
    if (ch == nullptr || item == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    const uint8_t* classRow = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(DataId(item)));
    // Bit value 2 of byte +2 of the item's class row picks sound 13 over sound 12; a missing class
    // row counts as unset.
    const bool metal = classRow != nullptr && (MEM_ReadUint8(classRow + 2) & 2) != 0;
    // On failure only the message shows; the description is not remade.
    if (!CHAR_EquipItemFromInven(ch, pos >> 5, pos & 31)) {
        Ok(kTextCannotEquip);
        return;
    }
    // The description is remade from the place the item left, which may now be empty or hold
    // another item.
    Remake(pos >> 5, pos & 31);
    SOUNDSYSTEM_Play(metal ? kSoundEquipMetal : kSoundEquip);
}

void Unequip(CHARACTER* ch, ITEM* item) {
    if (ch == nullptr || item == nullptr) return;
    // The exact item pointer is searched among the equipment slots. The first match ends the
    // search whether or not unequipping succeeds, and only success clears the description.
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        if (CHAR_GetEquipItem(ch, slot) != item) continue;
        if (CHAR_UnequipItemToInven(ch, slot)) DESC_SetRemake(DESC_TYPE_ITEM, 0, DESC_pViewer);
        return;
    }
}

void BagOn(ITEM* item) {
    INVENPOS pos = 0;
    if (item == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    const int32_t free = INVEN_GetEmptyBagSlot();
    if (free < 0) {
        Ok(kTextNoBagSlot);
        return;
    }
    // The item moves to the free bag slot and its inventory place is emptied.
    INVEN_pBagSlot[free] = item;
    INVEN_pItem[pos >> 5][pos & 31] = nullptr;
}

void BagOff(ITEM* item) {
    // Only the bag currently shown can be taken off, and only when this item is in that bag slot.
    const int32_t shown = INVEN_nBagSlotSelected;
    if (item == nullptr || shown < 0 || shown >= INVEN_BAG_COUNT || INVEN_pBagSlot[shown] != item) return;
    if (!INVEN_IsEmptyBag(shown)) {
        Ok(kTextBagNotEmpty);
        return;
    }
    // The bag slot is cleared before a place is sought. If no place is found or saving fails, the
    // slot is restored and the message shown, so the bag stays where it was.
    INVEN_pBagSlot[shown] = nullptr;
    INVENPOS pos = 0;
    if (!INVEN_FindSaveSlot(item, &pos) || !INVEN_SaveItem(item)) {
        INVEN_pBagSlot[shown] = item;
        Ok(kTextNoBagSlot);
        return;
    }
    // Opens the bag the item landed in and describes its new place.
    INVENUI_OpenBag(pos >> 5);
    Remake(pos >> 5, pos & 31);
}

void Use(CHARACTER* ch, ITEM* item) {
    INVENPOS pos = 0;
    if (ch == nullptr || item == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    if (CHAR_UseItem(ch, item)) Remake(pos >> 5, pos & 31);
}

void Open(CHARACTER* ch, ITEM* item) {
    if (item == nullptr) return;
    const uint32_t id = ITEM_GetItemData(item);
    // Items that are not sealed are simply used.
    if (!ITEMSYSTEM_IsSealed(id)) {
        Use(ch, item);
        return;
    }
    if (!SaveAllowed()) return;
    INVENPOS pos = 0;
    // The place is found before the item is consumed, since the description is remade for the
    // place the item occupied.
    const bool placed = INVEN_FindItemSlot(item, &pos) != 0;
    if (ITEMSYSTEM_ReleaseSealed(id)) {
        INVEN_ConsumeItem(item);
        // The game is saved at once after a successful release and consumption.
        SAVE_Save();
        if (placed) Remake(pos >> 5, pos & 31);
    }
}

void LearnRecipe(ITEM* item) {
    INVENPOS pos = 0;
    const bool placed = item != nullptr && INVEN_FindItemSlot(item, &pos) != 0;
    if (MIXSYSTEM_LearnRecipe(item) && placed) Remake(pos >> 5, pos & 31);
}

void Sell(ITEM* item) {
    if (item == nullptr) return;
    const int32_t count = ITEM_GetCumulateCount(item);
    // Non-stacking items or a single piece ask a yes/no question at count 1 with the sell price.
    // Larger stacks open the divide dialog from 1 to the stack size.
    if (ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item)) == 0 || count <= 1) {
        STOREMENU_nCount = 1;
        POPUPMSG_CreateYesNOFromTextData(kTextAskSell, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_SellItem, nullptr,
                                         ITEM_GetSellPrice(item));
        return;
    }
    UI_ItemDivideSetting(0, item, 1, count, STOREMENU_PressDivideOK);
}

void Buy(ITEM* item) {
    if (item == nullptr) return;
    // Non-stacking items, or ones DEALSYSTEM_FindStatic finds, are bought one at a time. Other
    // stacking items get the divide dialog from 1 to 99.
    if (ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item)) == 0 || DEALSYSTEM_FindStatic(item) != nullptr) {
        STOREMENU_nCount = 1;
        POPUPMSG_CreateYesNOFromTextData(kTextAskBuy, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_BuyItem, nullptr,
                                         ITEM_GetBuyPrice(item));
        return;
    }
    UI_ItemDivideSetting(1, item, 1, 99, STOREMENU_PressDivideOK);
}

// Runs an action; false when it keeps the panel open.
bool Run(int32_t action) {
    // Target, item and skill are read once. Item cases do nothing when the description is not an
    // item, and skill cases do nothing when it is not a skill.
    CHARACTER* ch = g_popUpButton.pTarget;
    ITEM* item = DescribedItem();
    const SKILLUI_ENTRY* skill = DescribedSkill();
    switch (action) {
    case kDrop: Drop(ch, item); break;
    case kEquip: Equip(ch, item); break;
    case kUnequip: Unequip(ch, item); break;
    case kBagOn: BagOn(item); break;
    case kBagOff: BagOff(item); break;
    case kUse: Use(ch, item); break;
    // Both actions go through the same use confirmation.
    case kUseConfirm:
    case kUseBook:
        if (ch != nullptr && item != nullptr) INVENMENU_ConfirmUseItem(ch, item);
        break;
    case kChaos: GAMESTATE_TouchAddChaosItem(); break;
    case kSkillSeal:
        if (ch != nullptr && item != nullptr) SKILLSEAL_Open(ch, item);
        break;
    case kOpen: Open(ch, item); break;
    case kRecipeBook:
        if (!MIXSYSTEM_OpenBook()) Ok(kTextBookFailed);
        break;
    case kMercenary:
        if (item != nullptr) INVENMENU_UseMercenarySeal(item);
        break;
    case kItemShortcut:
        if (item == nullptr) break;
        // Marks an item registration (0) for the shortcut page before switching to page 12; Run
        // then returns true, so the panel closes as well.
        isAddSkillSlot = 0;
        selectedSkillId = DataId(item);
        TouchUIView_SetState(kShortcutPage);
        break;
    case kItemShortcutOff:
        // Removes every shortcut of that item's data id, passing kind 2; skills below pass kind 1
        // with the act id.
        if (item != nullptr) PLAYER_RemoveShortcutAll(ch, 2, DataId(item));
        break;
    case kSkillShortcut:
        if (skill == nullptr) break;
        isAddSkillSlot = 1;
        selectedSkill = skill->nActID;
        TouchUIView_SetState(kShortcutPage);
        break;
    case kSkillShortcutOff:
        if (skill != nullptr) PLAYER_RemoveShortcutAll(ch, 1, skill->nActID);
        break;
    case kLearnRecipe: LearnRecipe(item); break;
    case kRepair:
        if (item != nullptr)
            POPUPMSG_CreateYesNOFromTextData(kTextAskRepair, POPUPMSG_DISPLAY_MONEY_ABOVE, STORE_RepairItem, nullptr,
                                             ITEM_GetRepairPrice(item));
        break;
    case kLearnSkill:
        POPUPMSG_CreateYesNO(UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolLearnSkill), 0, POPUPMSG_DISPLAY_PLAIN,
                             SKILLMENU_LearnSkill, nullptr, 0);
        break;
    case kSell: Sell(item); break;
    case kBuy: Buy(item); break;
    case kDice:
        if (item == nullptr || !SaveAllowed()) break;
        // The dice state gets type 1 for data id 812 and 0 for any other item.
        STATUSDICE_nType = ITEM_GetItemData(item) == kBlessedDice ? 1 : 0;
        GAMESTATE_SetState(kDiceState);
        break;
    case kSkillInfo:
        // The only action that returns false: the description stays open with its buttons, and
        // only the skill-information flag flips.
        bDESC_SkillInfo = bDESC_SkillInfo ? 0 : 1;
        return false;
    default: break;
    }
    return true;
}

}  // namespace

void PopUpButton_Init() {
    for (POPUPBUTTON& b : g_popUpButton.button) Free(&b);
    g_popUpButton.nFrame = 0;
    g_popUpButton.nPress = 0;
    g_popUpButton.nCount = 0;
    g_popUpButton.nPressed = -1;
    g_popUpButton.bReady = 0;
    g_popUpButton.pTarget = nullptr;
}

// Negative actions and ones already present are ignored. The first free slot takes the action,
// sized to its picture (0 by 0 if none). With all five slots used, it is dropped.
void PopUpButton_SetButton(int32_t action, int32_t kind) {
    if (action < 0) return;
    for (const POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction == action) return;
    }
    for (POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction != -1) continue;
        const IMGLOC* picture = IMGSYS_GetLoc(kButtonUnit, action + kFirstButtonPart);
        b = POPUPBUTTON{0, 0, picture != nullptr ? picture->w : 0, picture != nullptr ? picture->h : 0, action, kind};
        ++g_popUpButton.nCount;
        return;
    }
}

int32_t PopUpButton_GetCount() { return g_popUpButton.nCount; }

void PopUpButton_SetPosition(int32_t x, int32_t y, CHARACTER* target) {
    // The target is kept even when no buttons exist, but nothing is placed then.
    g_popUpButton.pTarget = target;
    if (g_popUpButton.nCount <= 0) return;
    const int32_t W = GRPX_GetScreenWidth(), H = GRPX_GetScreenHeight();
    int32_t width = DESC_nWidth, height = DESC_nHeight;
    // The button row sits just under the description. If row + 67 would reach the screen bottom,
    // the row is pulled up to H - 75, then moved 8 down. With H 320 and description height 300:
    // row 285, 352 ≥ 320 so row 245, then 253; the panel height becomes 253 + 44 + 15 = 312.
    int32_t row = height - kEdge;
    if (row + 67 >= H) row = H - 75;
    row += 8;
    int32_t rowCount = 0;
    for (const POPUPBUTTON& b : g_popUpButton.button) {
        // Normal and disabled buttons share the row; the toggle and corner buttons sit on the
        // panel's top edge.
        if (b.nAction >= 0 && b.nKind != POPUPBUTTON_TOGGLE && b.nKind != POPUPBUTTON_CORNER) ++rowCount;
    }
    if (rowCount > 0) height = row + kRowHeight + kEdge;
    // The panel goes to the side away from the touch: a touch in the left half puts it flush right
    // (x = W - width), otherwise at x 0; the vertical side is chosen the same way.
    const int32_t px = x <= W / 2 ? W - width : 0;
    const int32_t py = y <= H / 2 ? H - height : 0;
    // Equal gaps around the row buttons. With width 400 and three buttons, gap = (400 - 30 - 201)
    // / 4 = 42, giving x offsets 57, 166 and 275. With no row buttons the gap is never used.
    const int32_t gap = (width - 2 * kEdge - kRowPitch * rowCount) / (rowCount + 1);
    int32_t i = 0;
    for (POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction < 0) continue;
        if (b.nKind == POPUPBUTTON_CORNER) {
            // The corner button is right-aligned inside the margin by its own width; the toggle
            // sits at a fixed 68 from the left.
            b.x = px + width - b.width - kEdge;
            b.y = py + kEdge;
        } else if (b.nKind == POPUPBUTTON_TOGGLE) {
            b.x = px + 68;
            b.y = py + kEdge;
        } else {
            b.x = px + kEdge + gap * (i + 1) + kRowPitch * i;
            b.y = py + row;
            ++i;
        }
    }
    // The final panel rectangle is written back to the description globals, narrowed to 16 bits.
    DESC_nX = static_cast<int16_t>(px);
    DESC_nY = static_cast<int16_t>(py);
    DESC_nWidth = static_cast<int16_t>(width);
    DESC_nHeight = static_cast<int16_t>(height);
}

bool PopUpButton_GetRect(int32_t i, int32_t rect[4]) {
    if (i < 0 || i >= POPUPBUTTON_COUNT || g_popUpButton.button[i].nAction < 0) return false;
    const POPUPBUTTON& b = g_popUpButton.button[i];
    // The right and bottom edges are exclusive.
    rect[0] = b.x;
    rect[1] = b.y;
    rect[2] = b.x + b.width;
    rect[3] = b.y + b.height;
    return true;
}

void PopUpButton_Draw() {
    SGL_Texture* unit = IMGSYS_GetGroup(kButtonUnit);
    if (unit == nullptr) return;
    for (int32_t i = 0; i < POPUPBUTTON_COUNT; ++i) {
        const POPUPBUTTON& b = g_popUpButton.button[i];
        if (b.nAction < 0) continue;
        int32_t part = b.nAction + kFirstButtonPart;
        if (b.nKind == POPUPBUTTON_TOGGLE) {
            // The toggle blinks between two pictures every four frames: 45 and 46 while skill
            // information shows, 43 and 44 otherwise.
            const bool second = (g_popUpButton.nFrame / 4) % 2 != 0;
            part = bDESC_SkillInfo ? (second ? 46 : 45) : (second ? 44 : 43);
        }
        const IMGLOC* loc = IMGSYS_GetLoc(kButtonUnit, part);
        if (loc == nullptr) continue;
        // Disabled buttons are drawn at transparency 51.
        const int32_t transparency = b.nKind == POPUPBUTTON_DISABLED ? 51 : 0;
        GRPX_DrawPart(unit, b.x, b.y, loc, 0, 1, transparency);
        // A pressed button's picture is drawn twice more on the same spot.
        if (i == g_popUpButton.nPressed) {
            GRPX_DrawPart(unit, b.x, b.y, loc, 0, 1, transparency);
            GRPX_DrawPart(unit, b.x, b.y, loc, 0, 1, transparency);
        }
    }
}

int32_t PopUpButton_Touch(int32_t x, int32_t y) {
    for (int32_t i = 0; i < POPUPBUTTON_COUNT; ++i) {
        const POPUPBUTTON& b = g_popUpButton.button[i];
        if (b.nAction < 0) continue;
        // The touch area reaches 3 pixels beyond each side and 7 above and below the picture; the
        // lowest-indexed slot that matches wins.
        if (x < b.x - 3 || x >= b.x + b.width + 3 || y < b.y - 7 || y >= b.y + b.height + 7) continue;
        // The touch is consumed, so nothing behind it reacts, but no press starts.
        if (b.nKind == POPUPBUTTON_DISABLED) return 1;
        g_popUpButton.nPressed = i;
        // A toggle starts at count 2, so the next Process runs it. Other buttons start at 0 and
        // run on the third Process call, after two frames of pressed drawing.
        g_popUpButton.nPress = b.nKind == POPUPBUTTON_TOGGLE ? 2 : 0;
        g_popUpButton.bReady = 0;
        return 1;
    }
    return 0;
}

void PopUpButton_Process() {
    // Counted on every call, pressed or not, for the toggle's blinking.
    ++g_popUpButton.nFrame;
    const int32_t pressed = g_popUpButton.nPressed;
    if (pressed < 0 || pressed >= POPUPBUTTON_COUNT) return;
    if (g_popUpButton.nPress < 2) {
        ++g_popUpButton.nPress;
        return;
    }
    g_popUpButton.bReady = 1;
    const int32_t action = g_popUpButton.button[pressed].nAction;
    // The press is cleared before the action runs, so the pop-up is idle whichever way Run
    // returns.
    g_popUpButton.nPressed = -1;
    g_popUpButton.nPress = 0;
    g_popUpButton.bReady = 0;
    if (!Run(action)) return;
    // Every action but the skill-information toggle closes the description and frees all buttons
    // and the target.
    DESC_bDisplay = 0;
    PopUpButton_Init();
}
