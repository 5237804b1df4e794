/*
 * The inventory page shows the menu member's equipment panel (area 0) and bag panel (area 1); the
 * party keys change the member. Select opens a pop-up menu whose entries FillMenu picks by area
 * and item kind, and INVENMENU_PressOK carries out the chosen entry. Move and apply entries put
 * the item on the inventory cursor, and the next select either moves it or starts the apply task.
 * That task is a short white flash whose INVENTASK_APPLY_FRAME applies the item, consumes it and
 * saves. INVENMENU_SetActiveArea keeps this page's, the bag panel's and the equipment panel's
 * areas in step, and DescribeFocus refreshes the description after changes.
 */
#include "gamestate/gamestate_inven.h"

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "host/host_trace.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "touch/w_TouchUIView.h"
#include "world/s_inventory.h"
#include "world/s_skillseal.h"
#include "world/s_item.h"
#include "world/s_mixture.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

// The one apply task: on flag, kind, frame counter, flash position and the carried item.
INVENTASK INVENTASK_Task;
// 0 the equipment panel, 1 the bag panel; the page opens on 1.
int8_t INVENMENU_nActiveArea;

namespace {

// TEXTDATABASE rows of the messages.
constexpr int32_t kMsgNoBagPlace = 1, kMsgBagNotEmpty = 2, kMsgFailed = 8, kMsgRecipeFailed = 16,
                  kMsgNoRecipeBook = 17, kMsgBookFailed = 18, kMsgCannotEquip = 32, kMsgNoSave = 50,
                  kMsgOnlyHero = 74, kMsgNoChaos = 80, kMsgTopLevel = 81, kMsgNoRepairTool = 197;
// Data ids with a part in the menu's actions.
constexpr uint32_t kBoostScroll = 832, kBoostStone = 968, kRepairTool = 720, kRecipeBook = 32,
                   kHeroOnlyItem = 831, kBlessedDice = 812;
// The grade at which an upgrade is refused.
constexpr int32_t kHighestGradeOf = 5;
constexpr int32_t kMaxEnchantRow = 7;  // CONSTBASE: the highest enchant level
// Played when an apply task starts.
constexpr int32_t kApplySound = 11;
// Item classes with a part here: the two helmet classes get the show or hide entry; the bag class
// gets the put-on entry.
constexpr int32_t kHelmetClassA = 17, kHelmetClassB = 18, kBagClass = 35;
// Bag index 4 is never offered for take-off, like bag 0.
constexpr int32_t kFifthBag = 4;
// The sub-state entered to roll the status dice.
constexpr int32_t kDiceState = 44;
// Passed to TouchUIView_SetState after hiring a member into the party.
constexpr int32_t kCloseMenuPage = 11;
constexpr int32_t kSymbolHiredIntoParty = 112, kSymbolHiredIntoRoster = 146;  // SYMBOLBASE
constexpr uint8_t kHireBubbleFrames = 10, kHireNoticeFrames = 30;
// Cast to int8_t, it is stored as -1.
constexpr int32_t kNoFocus = 255;
// The upgrade log's kinds in network play.
constexpr int32_t kLogEnchant = 1, kLogGrade = 12;
// Requests of the network cash items.
constexpr int32_t kCashRequests[4] = {56, 124, 237, 236};

uint32_t IdOf(const ITEM* item) { return ITEM_GetItemData(item); }

bool IsEquipment(const ITEM* item) { return (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0; }

void OkMessage(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// Shows the no-save message when saving is not allowed.
bool SaveAllowed() {
    if (SAVE_IsOK()) return true;
    OkMessage(kMsgNoSave);
    return false;
}

ITEM* FocusedItem(LISTBOX* box) {
    if (box == nullptr || box->nFocus < 0) return nullptr;
    return static_cast<ITEM*>(LISTBOX_GetItem(box, box->nFocus));
}

// The menu's item is shown again in the description: whatever fills its place now.
void DescribeFocus() {
    DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(FocusedItem(INVENMENU_GetActiveBox())),
                   PARTY_GetMenuCharacter());
}

// The question's TEXTDATABASE row by the item's data id.
int32_t ConfirmRow(uint32_t id) {
    if (id == 22 || ITEMSYSTEM_IsSuperPotion(id)) return 64;
    if (id == 366) return 63;
    if (id == 830) return 59;
    if (id == 831) return 58;
    return 83;
}

// The item pointer comes back through the 64-bit parameter given to the yes/no box.
void ConfirmYes(uint64_t param) { INVENMENU_PressOKConfirmUseItem(reinterpret_cast<ITEM*>(param)); }

// The pop-up entries of an item in the item grid.
void AddGridEntries(const ITEM* item, const CHARACTER* ch) {
    // Only the first kind that matches adds its entries. Every item then gets move (4) and drop
    // (3), and drop is enabled unless the item is flagged no-drop. An enchant scroll with a boost
    // scroll but no boost stone gets 18 on, 19 on and 20 off.
    const uint32_t id = IdOf(item);
    const int32_t row = static_cast<int32_t>(id);
    const int32_t flag6 = ITEMDATABASE_GetFlag6(row);
    if (ITEM_IsRealBroken(item)) {
        PMENU_Add(30, 1);
    } else if (IsEquipment(item)) {
        PMENU_Add(1, CHAR_CanEquipItem(ch, item));
    } else if (ITEMDATABASE_GetClass(row) == kBagClass) {
        PMENU_Add(5, 1);
    } else if (ITEMSYSTEM_IsShortcutUse(id)) {
        PMENU_Add(0, 1);
        PMENU_Add(PMENU_ROW_SET_SHORTCUT, 1);
        if (PLAYER_FindShortcut(SHORTCUT_TYPE_ITEM, row) >= 0) PMENU_Add(PMENU_ROW_CLEAR_SHORTCUTS, 1);
    } else if ((flag6 & ITEMDATA_FLAG6_RECIPE) != 0) {
        PMENU_Add(16, 1);
    } else if ((flag6 & ITEMDATA_FLAG6_SKILL_SEAL) != 0) {
        PMENU_Add(37, 1);
    } else if (ITEMSYSTEM_IsEnchantScroll(id)) {
        const bool scroll = INVEN_HaveItem(kBoostScroll) != 0;
        PMENU_Add(18, 1);
        PMENU_Add(19, scroll);
        PMENU_Add(20, scroll && INVEN_HaveItem(kBoostStone) != 0);
    } else if (ITEMSYSTEM_IsRepairTool(id)) {
        PMENU_Add(38, 1);
    } else if (ITEMSYSTEM_IsDice(id)) {
        PMENU_Add(39, 1);
    } else if (ITEMSYSTEM_IsSealed(id)) {
        PMENU_Add(41, 1);
    } else if (ITEMSYSTEM_IsRecipeBook(id)) {
        PMENU_Add(17, 1);
    } else if (ITEMSYSTEM_IsEther(id) || ITEMSYSTEM_IsUpgradeGrade(id) || ITEMSYSTEM_IsChangeOption(id) ||
               ITEMSYSTEM_IsRestoreChaos(id)) {
        PMENU_Add(42, 1);
    } else if (ITEMSYSTEM_IsUseAfterConfirm(id)) {
        PMENU_Add(43, 1);
    } else if (ITEMSYSTEM_IsSkillBook(id)) {
        PMENU_Add(44, 1);
    } else if (ITEMSYSTEM_IsSpeaker(id)) {
        PMENU_Add(48, 1);
    } else if (ITEMSYSTEM_IsPackItem(id) || id == 949) {
        PMENU_Add(0, 1);
    }
    PMENU_Add(4, 1);
    PMENU_Add(3, (flag6 & ITEMDATA_FLAG6_NO_DROP) == 0);
}

// On the equipment panel: unequip (enabled when allowed) and, for helmets, 36 while shown or 35
// while hidden. On the bag panel's item grid: the grid entries. On its bag row: take-off (6)
// except for the first and fifth bags; TakeOffBag refuses any other bag it cannot handle.
void FillMenu(ITEM* item, CHARACTER* ch, int32_t area, ITEM*, PMENU_OKFUNC) {
    if (area == 0) {
        PMENU_Add(2, CHAR_CanUnequipItem(ch, item));
        const int32_t itemClass = ITEMDATABASE_GetClass(static_cast<int32_t>(IdOf(item)));
        if (itemClass == kHelmetClassA || itemClass == kHelmetClassB) PMENU_Add(ch->bShowHelmet ? 36 : 35, 1);
        return;
    }
    if (INVENUI_nActiveArea == 1) {
        AddGridEntries(item, ch);
        return;
    }
    const int32_t bag = INVENUI_pBagBox != nullptr ? INVENUI_pBagBox->nFocus : -1;
    if (bag != 0 && bag != kFifthBag) PMENU_Add(6, 1);
}

// The packed position holds the bag above the low 5 bits and the cell in them: 37 gives bag 1,
// cell 5.
bool ItemPlace(const ITEM* item, int32_t* bag, int32_t* slot) {
    INVENPOS pos = 0;
    if (item == nullptr || !INVEN_FindItemSlot(item, &pos)) return false;
    *bag = pos >> 5;
    *slot = pos & 31;
    return true;
}

// The item leaves its slot whole and lies at the character's feet.
void DropItem(ITEM* item, CHARACTER* ch) {
    int32_t bag = 0, slot = 0;
    if (!ItemPlace(item, &bag, &slot)) return;
    const uint32_t id = IdOf(item);
    // The cell is emptied and the quest system hears of the whole stack's count before the map
    // receives the item.
    INVEN_pItem[bag][slot] = nullptr;
    QUESTSYSTEM_OnEvent(3, id, static_cast<uint32_t>(ITEM_GetCumulateCount(item)));
    PLAYER_UpdateShortcut(static_cast<int32_t>(id));
    MAPITEMSYSTEM_Add(item, ch->x, ch->y);
    DescribeFocus();
}

// A stack of more than one first asks how many; the prompt answers through
// INVENMENU_PressDivideMove. Anything else goes onto the cursor as a count of 1.
void MoveItem(ITEM* item) {
    const int32_t count = ITEM_GetCumulateCount(item);
    if (ITEMSYSTEM_IsCumulate(IdOf(item)) && count > 1) {
        INVENCURSOR_ChangeDivideType(item, 1, count, INVENMENU_PressDivideMove);
        return;
    }
    INVENCURSOR_ChangeType(INVENCURSOR_MOVE, item, 1);
}

// A free bag slot is checked before the item is looked up; the item leaves its cell for that slot.
void PutOnBag(ITEM* item) {
    const int32_t place = INVEN_GetEmptyBagSlot();
    int32_t bag = 0, slot = 0;
    if (place < 0) {
        OkMessage(kMsgNoBagPlace);
        return;
    }
    if (!ItemPlace(item, &bag, &slot)) return;
    INVEN_pItem[bag][slot] = nullptr;
    INVEN_pBagSlot[place] = item;
    DescribeFocus();
}

// Only bags 1 to 3, or higher below INVEN_BAG_COUNT except 4, that hold a bag item can come off,
// and only when empty. The slot is cleared before a place is sought and refilled when none is
// found, so a failed search leaves the bag where it was. On success the bag panel opens the bag
// the item landed in.
void TakeOffBag() {
    const int32_t bag = INVENUI_pBagBox != nullptr ? INVENUI_pBagBox->nFocus : -1;
    if (bag <= 0 || bag == kFifthBag || bag >= INVEN_BAG_COUNT || INVEN_pBagSlot[bag] == nullptr) return;
    if (!INVEN_IsEmptyBag(bag)) {
        OkMessage(kMsgBagNotEmpty);
        return;
    }
    ITEM* bagItem = INVEN_pBagSlot[bag];
    INVEN_pBagSlot[bag] = nullptr;
    INVENPOS pos = 0;
    if (!INVEN_FindSaveSlot(bagItem, &pos)) {
        INVEN_pBagSlot[bag] = bagItem;
        OkMessage(kMsgNoBagPlace);
        return;
    }
    INVEN_SaveItemDirect(bagItem, pos >> 5, pos & 31);
    INVENUI_OpenBag(pos >> 5);
}

// The repair tool is used up only after the repair succeeds, and the game is saved only then.
void RepairWithTool(ITEM* item) {
    if (!INVEN_HaveItem(kRepairTool)) {
        OkMessage(kMsgNoRepairTool);
        return;
    }
    if (!ITEMSYSTEM_Repair(item)) {
        OkMessage(kMsgFailed);
        return;
    }
    INVEN_RemoveItemData(kRepairTool, 1);
    SAVE_Save();
    DescribeFocus();
}

// The cell the focus is on: its screen position at the last draw.
void FocusCell(int32_t* x, int32_t* y) {
    // Gives (0, 0) when there is no active box.
    const LISTBOX* box = INVENMENU_GetActiveBox();
    *x = box != nullptr ? box->nFocusX : 0;
    *y = box != nullptr ? box->nFocusY : 0;
}

// With the apply cursor, the carried item is applied to the focused cell. With the move cursor,
// choosing an empty cursor or the same item cancels; otherwise a move is tried only within the bag
// grid, and the cursor stays when INVEN_MoveItem fails. With no cursor, a focused item opens its
// pop-up menu, and an empty cell does nothing.
void SelectKey() {
    LISTBOX* box = INVENMENU_GetActiveBox();
    if (box == nullptr) return;
    ITEM* focused = FocusedItem(box);
    INVENCURSOR& c = INVENCURSOR_Cursor;
    if (c.nMode == INVENCURSOR_APPLY) {
        INVENMENU_StartApplyStuff(focused, c.pItem, box->nFocusX, box->nFocusY);
        return;
    }
    if (c.nMode == INVENCURSOR_MOVE) {
        if (c.pItem == nullptr || c.pItem == focused) {
            INVENCURSOR_Initialize();
            return;
        }
        if (INVENMENU_nActiveArea == 1 && INVENUI_nActiveArea == 1 &&
            INVEN_MoveItem(c.pItem, c.nValue, INVEN_nBagSlotSelected, box->nFocus))
            INVENCURSOR_Initialize();
        return;
    }
    if (focused != nullptr) INVENMENU_MakePMenu(focused, PARTY_GetMenuCharacter(), INVENMENU_nActiveArea);
}

// KEY_MoveCursor reports whether the key moves at all and whether it hit the grid's edge. At the
// edge, role 0 from the item grid moves focus into the equipment box, and role 1 from the
// equipment box moves it into the item box. Any other move stays inside the active box.
void MoveKey(int32_t key) {
    LISTBOX* box = INVENMENU_GetActiveBox();
    if (box == nullptr) return;
    int32_t cell = box->nFocus;
    uint8_t edge = 0;
    if (!KEY_MoveCursor(key, box->nColumns, box->nRows, &cell, &edge)) return;
    if (edge && INVENMENU_nActiveArea == 1 && INVENUI_nActiveArea == 1 && key == KEYSET_nData[0] &&
        EQUIPUI_pEquipBox != nullptr) {
        LISTBOX_MoveArea(box, EQUIPUI_pEquipBox, box->nFocus, 1);
        INVENMENU_SetActiveArea(0);
    } else if (edge && INVENMENU_nActiveArea == 0 && key == KEYSET_nData[1] && INVENUI_pItemBox != nullptr) {
        LISTBOX_MoveArea(box, INVENUI_pItemBox, box->nFocus, 3);
        INVENMENU_SetActiveArea(1);
    } else {
        LISTBOX_PressKey(box, key);
    }
    DescribeFocus();
}

// The figure between the equipment panel's columns (pack 9), centred on the gap: the panel at
// (16, 66) from the frame, cells 37 x 34 with a gap of 75 across and 2 down, four rows.
constexpr int32_t kEquipmentFigureSprite = 250;
// Traced: x = 16 + 37 + 37 = 90, y = 66 + (136 + 6) / 2 = 137.
constexpr int32_t kEquipFigureX = 16 + 37 + 75 / 2, kEquipFigureY = 66 + (4 * 34 + 3 * 2) / 2;

// Maps both corners and takes their difference, so the box edges match other mapped drawing.
void SoftContentBox(int32_t x, int32_t y, int32_t w, int32_t h) {
    UI_DrawGameMenuContentBox(GAMEMENU_SoftX(x), GAMEMENU_SoftY(y), GAMEMENU_SoftX(x + w) - GAMEMENU_SoftX(x), GAMEMENU_SoftY(y + h) - GAMEMENU_SoftY(y), 0);
}

// Roles 0 to 3 of KEYSET_nData are the move keys.
bool IsMoveKey(int32_t key) {
    for (int32_t i = 0; i < 4; ++i) {
        if (key == KEYSET_nData[i]) return true;
    }
    return false;
}

}  // namespace

// ---- The apply task ----

void INVENTASK_Enter(int32_t kind, ITEM* item, int32_t x, int32_t y) {
    // Keys are held off while the task runs; the flash position is narrowed to int16_t.
    KEY_ResetActive();
    INVENTASK_Task = INVENTASK{1, static_cast<uint8_t>(kind), 0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                               item};
}

// Gives the keys back before clearing the task.
void INVENTASK_Exit() {
    KEY_SetActive();
    INVENTASK_SetOff();
}

bool INVENTASK_IsOn() { return (INVENTASK_Task.bOn & 1) != 0; }

void INVENTASK_SetOff() { INVENTASK_Task = INVENTASK{}; }

// Each call counts one frame, and the task ends on the call after INVENTASK_FRAMES. Only kind 0
// applies, and only on INVENTASK_APPLY_FRAME, to the active box's focused item. The
// scroll-and-stone flag costs one of each; the scroll flag alone costs one scroll. Each flag is
// cleared once used.
void INVENTASK_Process() {
    INVENTASK& t = INVENTASK_Task;
    if (!INVENTASK_IsOn()) return;
    if (t.nFrame >= INVENTASK_FRAMES) {
        INVENTASK_Exit();
        return;
    }
    ++t.nFrame;
    if (t.nFrame != INVENTASK_APPLY_FRAME) return;
    LISTBOX* box = INVENMENU_GetActiveBox();
    if (box == nullptr || t.nKind != 0) return;
    ITEM* target = FocusedItem(box);
    ITEM* item = t.pItem;
    if (!INVENMENU_ProcessApplyStuff(target, item)) return;
    // The id is read before consuming, since the item's record may be gone afterwards.
    const int32_t applied = static_cast<int32_t>(IdOf(item));
    INVEN_ConsumeItem(item);
    t.pItem = nullptr;  // the last unit is gone with its record
    if (INVEN_nEnchantInfo & INVENMENU_BOOST_SCROLL_STONE) {
        INVEN_RemoveItemData(kBoostScroll, 1);
        INVEN_RemoveItemData(kBoostStone, 1);
        INVEN_nEnchantInfo &= ~static_cast<uint32_t>(INVENMENU_BOOST_SCROLL_STONE);
    } else if (INVEN_nEnchantInfo & INVENMENU_BOOST_SCROLL) {
        INVEN_RemoveItemData(kBoostScroll, 1);
        INVEN_nEnchantInfo &= ~static_cast<uint32_t>(INVENMENU_BOOST_SCROLL);
    }
    // The network log is sent only after a successful save.
    if (SAVE_Save()) INVENMENU_SendNetworkLog(target, applied);
    CHARACTER* ch = PARTY_GetMenuCharacter();
    DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(target), ch);
    // On the equipment panel the member is rebuilt from the changed equipment in the focused slot.
    if (INVENMENU_nActiveArea == 0 && ch != nullptr) CHAR_InitializeFromEquip(ch, target, box->nFocus);
}

// The table gives percent opacity per frame, scaled to 0-255: frame 0 gives 50 * 255 / 100 = 127,
// frame 1 gives 255. A zero value draws nothing; the colour is white with the alpha in the top
// byte.
void INVENTASK_Draw() {
    static constexpr uint8_t kAlpha[INVENTASK_FRAMES + 1] = {50, 100, 100, 75, 50, 25, 0};
    const INVENTASK& t = INVENTASK_Task;
    if (!INVENTASK_IsOn() || t.nFrame < 0 || t.nFrame > INVENTASK_FRAMES) return;
    const uint32_t alpha = kAlpha[t.nFrame] * 255u / 100u;
    if (alpha == 0) return;
    GRPX_FillRect(t.x, t.y, INVENTASK_SIZE, INVENTASK_SIZE, alpha << 24 | 0x00FFFFFFu);
}

// ---- Applying items ----

int32_t INVENMENU_StartApplyStuff(ITEM* target, ITEM* item, int32_t x, int32_t y) {
    if (target == nullptr) return 0;
    if (item == nullptr) {
        INVENCURSOR_Initialize();
        return 0;
    }
    if (!INVENMENU_IsApplyStuff(target, item)) return 0;
    INVENCURSOR_Initialize();
    if (!INVENMENU_CheckApplyStuff(target, item)) return 0;
    INVENTASK_Enter(0, item, x, y);
    SOUNDSYSTEM_Play(kApplySound);
    return 1;
}

// The first kind the carried item matches decides; any other item applies to nothing.
int32_t INVENMENU_IsApplyStuff(const ITEM* target, const ITEM* item) {
    if (target == nullptr || item == nullptr) return 0;
    const uint32_t id = IdOf(item);
    if (ITEMSYSTEM_IsEnchantScroll(id)) return ITEMSYSTEM_IsEnchantable(target, item) ? 1 : 0;
    if (ITEMSYSTEM_IsRepairTool(id)) return ITEM_IsRealBroken(target) ? 1 : 0;
    if (ITEMSYSTEM_IsChangeOption(id)) return ITEMSYSTEM_CanChangeOption(target) ? 1 : 0;
    if (ITEMSYSTEM_IsRestoreChaos(id)) return ITEMSYSTEM_CanRestoreChaos(target) ? 1 : 0;
    if (ITEMSYSTEM_IsUpgradeGrade(id)) return ITEMSYSTEM_CanUpgradeGrade(target) ? 1 : 0;
    if (ITEMSYSTEM_IsEther(id)) return ITEMSYSTEM_CanPutEhter(target) ? 1 : 0;
    return 0;
}

// Refuses an enchant at the CONSTBASE top level, a chaos restore without a chaos mark, and an
// upgrade at grade 5, each with its message.
int32_t INVENMENU_CheckApplyStuff(const ITEM* target, const ITEM* item) {
    const uint32_t id = IdOf(item);
    int32_t refusal = 0;
    if (ITEMSYSTEM_IsEnchantScroll(id) && ITEM_GetEnchant(target) == CONSTBASE_GetValue(kMaxEnchantRow))
        refusal = kMsgTopLevel;
    else if (ITEMSYSTEM_IsRestoreChaos(id) && ITEM_GetChaosMark(target) == 0)
        refusal = kMsgNoChaos;
    else if (ITEMSYSTEM_IsUpgradeGrade(id) && ITEM_GetGrade(target) == kHighestGradeOf)
        refusal = kMsgTopLevel;
    if (refusal == 0) return 1;
    OkMessage(refusal);
    return 0;
}

int32_t INVENMENU_ProcessApplyStuff(ITEM* target, ITEM* item) {
    if (target == nullptr || item == nullptr) return 0;
    const uint32_t id = IdOf(item);
    if (ITEMSYSTEM_IsEnchantScroll(id)) return ITEMSYSTEM_EnchantItem(target, item);
    if (ITEMSYSTEM_IsEther(id)) return ITEMSYSTEM_PutEther(target, item);
    if (ITEMSYSTEM_IsRepairTool(id)) return ITEMSYSTEM_Repair(target);
    if (ITEMSYSTEM_IsUpgradeGrade(id)) return ITEMSYSTEM_UpgradeGrade(target);
    if (ITEMSYSTEM_IsChangeOption(id)) return ITEMSYSTEM_ChangeOption(target);
    if (ITEMSYSTEM_IsRestoreChaos(id)) return ITEMSYSTEM_RestoreChaos(target);
    return 0;
}

// Only in network mode; the kind comes from the applied id, read before it was consumed.
void INVENMENU_SendNetworkLog(const ITEM* target, int32_t applied) {
    if (!(GAMESTATE_bNetworkMode & 1) || target == nullptr) return;
    const uint32_t id = static_cast<uint32_t>(applied);
    if (ITEMSYSTEM_IsEnchantScroll(id)) host::trace("INVENMENU_SendNetworkLog", kLogEnchant);
    else if (ITEMSYSTEM_IsUpgradeGrade(id)) host::trace("INVENMENU_SendNetworkLog", kLogGrade);
}

// ---- Confirm before use ----

int32_t INVENMENU_ConfirmUseItem(CHARACTER* character, ITEM* item) {
    const uint32_t id = IdOf(item);
    if (character == nullptr || item == nullptr || !ITEMSYSTEM_IsUseAfterConfirm(id)) {
        OkMessage(kMsgFailed);
        return 0;
    }
    if (id == kHeroOnlyItem && character != PLAYER_pMainPlayer) {
        OkMessage(kMsgOnlyHero);
        return 0;
    }
    char* text = static_cast<char*>(MEM_Malloc(INVENMENU_CONFIRM_SIZE));
    if (text == nullptr) {
        OkMessage(kMsgFailed);
        return 0;
    }
    const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, ConfirmRow(id));
    const UTIL_FORMATARG args[] = {UTIL_TextArg(CHAR_GetName(character)),
                                   UTIL_TextArg(UI_GetTableText(EXCELDATA_CHARCLASSBASE, character->nClass))};
    UTIL_FormatArgs(text, INVENMENU_CONFIRM_SIZE, format != nullptr ? format : "", args, 2);
    POPUPMSG_CreateYesNO(text, 2, POPUPMSG_DISPLAY_PLAIN, ConfirmYes, nullptr, reinterpret_cast<uint64_t>(item));
    // The box takes the text over only when it opened.
    if (!(POPUPMSG_bOn & 1) || POPUPMSG_pText != text) {
        MEM_Free(text);
        return 0;
    }
    POPUPMSG_nIndex = 1;
    return 1;
}

// The item must still be in the bags; after use, the description shows whatever fills that cell
// now.
void INVENMENU_PressOKConfirmUseItem(ITEM* item) {
    INVENPOS pos = 0;
    if (item == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    if (CHAR_UseItem(PARTY_GetMenuCharacter(), item))
        DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(INVEN_pItem[pos >> 5][pos & 31]),
                       PARTY_GetMenuCharacter());
}

// Kinds 0 to 3 pick a request; others are ignored.
void INVENMENU_UseNetCashItem(int32_t kind) {
    if (kind < 0 || kind > 3) return;
    INVENMENU_NetSend(kCashRequests[kind]);
}

void INVENMENU_NetSend(int32_t) {}
void INVENMENU_NetReceive() {}

// ---- Areas and the cursor ----

void INVENMENU_SetActiveArea(int32_t area) {
    INVENMENU_nActiveArea = static_cast<int8_t>(area);
    INVENUI_nActiveArea = static_cast<int8_t>(area == 1 ? 1 : kNoFocus);
    EQUIPUI_nActiveArea = static_cast<int8_t>(area == 0 ? 0 : 1);
}

LISTBOX* INVENMENU_GetActiveBox() {
    if (INVENMENU_nActiveArea == 0) return EQUIPUI_pEquipBox;
    if (INVENMENU_nActiveArea == 1) return INVENUI_GetActiveBox();
    return nullptr;
}

void INVENMENU_PressDivideMove(ITEM* item, int32_t count) {
    INVENCURSOR_ChangeType(INVENCURSOR_MOVE, item, count);
}

// ---- The pop-up menu ----

void INVENMENU_MakePMenu(ITEM* item, CHARACTER* character, int32_t area) {
    INVEN_nEnchantInfo &= ~static_cast<uint32_t>(INVENMENU_BOOST_SCROLL);
    if (INVENCURSOR_Cursor.nMode != INVENCURSOR_NONE || character == nullptr) {
        PMENU_Init();
        return;
    }
    PMENU_MakeMenu(item, character, area, FillMenu, INVENMENU_PressOK);
}

// PMENU_pItem and PMENU_pChar are the item and member the menu was built for; entry numbers match
// those FillMenu adds.
void INVENMENU_PressOK(int32_t entry) {
    ITEM* item = PMENU_pItem;
    CHARACTER* ch = PMENU_pChar;
    if (ch == nullptr) return;
    switch (entry) {
    case 0:
        if (item != nullptr && CHAR_UseItem(ch, item)) DescribeFocus();
        break;
    case 1: {
        int32_t bag = 0, slot = 0;
        if (!ItemPlace(item, &bag, &slot) || !CHAR_EquipItemFromInven(ch, bag, slot)) {
            OkMessage(kMsgCannotEquip);
            break;
        }
        DescribeFocus();
        break;
    }
    case 2: {
        const LISTBOX* box = EQUIPUI_pEquipBox;
        if (box != nullptr && box->nFocus >= 0 && CHAR_UnequipItemToInven(ch, box->nFocus)) DescribeFocus();
        break;
    }
    case 3:
        if (item != nullptr) DropItem(item, ch);
        break;
    case 4:
        if (item != nullptr) MoveItem(item);
        break;
    case 5:
        if (item != nullptr) PutOnBag(item);
        break;
    case 6:
        TakeOffBag();
        break;
    case 16:
        if (item != nullptr && MIXSYSTEM_LearnRecipe(item)) DescribeFocus();
        else if (item == nullptr) OkMessage(kMsgRecipeFailed);
        break;
    case 17:
        if (!MIXSYSTEM_OpenBook()) OkMessage(kMsgBookFailed);
        break;
    case 18:
    case 19:
    case 20:
    case 38:
    case 42:
        // These entries put the item on the apply cursor once saving is allowed; 19 and 20 also
        // set the boost flags that INVENTASK_Process spends.
        if (!SaveAllowed()) break;
        if (entry == 19) INVEN_nEnchantInfo |= INVENMENU_BOOST_SCROLL;
        if (entry == 20) INVEN_nEnchantInfo |= INVENMENU_BOOST_SCROLL_STONE;
        INVENCURSOR_ChangeType(INVENCURSOR_APPLY, item, 1);
        break;
    case 30:
        if (item != nullptr) RepairWithTool(item);
        break;
    case 35:
    case 36:
        // 35 shows the helmet, 36 hides it.
        CHAR_SetShowHelmet(ch, entry == 35);
        break;
    case 37:
        SKILLSEAL_Open(ch, item);
        break;
    case 39:
        if (!SaveAllowed()) break;
        // The blessed die (812) rolls as type 1, any other die as type 0.
        STATUSDICE_nType = IdOf(item) == kBlessedDice ? 1 : 0;
        GAMESTATE_SetState(kDiceState);
        break;
    case 41:
        if (!SaveAllowed() || item == nullptr) break;
        // The item is consumed and the game saved only when the release succeeds.
        if (ITEMSYSTEM_ReleaseSealed(IdOf(item))) {
            INVEN_ConsumeItem(item);
            SAVE_Save();
            DescribeFocus();
        }
        break;
    case 43:
    case 44:
        INVENMENU_ConfirmUseItem(ch, item);
        break;
    default:
        break;
    }
}

// ---- Hiring from the bags ----

int32_t INVENMENU_UseMercenarySeal(ITEM* seal) {
    // A member hired straight into the party appears beside the active player when they differ,
    // gets a bubble, and play resumes with the menu page closed. Otherwise a centred notice is
    // shown and the bag cell is described again. Either way the game is saved.
    if (seal == nullptr || !SaveAllowed()) return 0;
    CHARACTER* ch = MERCENARYSYSTEM_UseItem(seal);
    if (ch == nullptr) return 0;
    if (PARTY_IsMember(ch)) {
        if (PLAYER_pActivePlayer != nullptr && PLAYER_pActivePlayer != ch)
            CHAR_AppearFromCharacter(ch, PLAYER_pActivePlayer, 0, false);
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolHiredIntoParty), 0, 0, 0,
                             kHireBubbleFrames, 0, ch);
        TouchUIView_SetState(kCloseMenuPage);
        if (GAMESTATE_nState != GAMESTATE_PLAY) GAMESTATE_SetState(GAMESTATE_PLAY);
    } else {
        INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolHiredIntoRoster), 0, 0, 0,
                             kHireNoticeFrames, 0, nullptr);
        DescribeFocus();  // the seal is gone from its cell
    }
    SAVE_Save();
    return 1;
}

// Same path as the dice entry of the pop-up menu.
int32_t INVENMENU_UseDice(const ITEM* die) {
    if (die == nullptr || !SaveAllowed()) return 0;
    STATUSDICE_nType = IdOf(die) == kBlessedDice ? 1 : 0;
    GAMESTATE_SetState(kDiceState);
    return 1;
}

// ---- The sub-state ----

void GAMESTATE_EnterInven() {
    // Clears the cursor and menu before the panels are built, opens on the bag panel's first cell,
    // and clears any leftover task.
    PARTY_SetDefaultMenuIndex();
    INVENCURSOR_Initialize();
    PMENU_Init();
    INVENUI_Create();
    EQUIPUI_Create(PARTY_GetMenuCharacter(), 0, 0);
    INVENMENU_SetActiveArea(1);
    if (INVENUI_pItemBox != nullptr) INVENUI_pItemBox->nFocus = 0;
    INVENTASK_SetOff();
    DescribeFocus();
}

void GAMESTATE_ExitInven() {
    // The description's text image goes with the page.
    DestroyTextControl(&questTextControl);
    INVENUI_Destroy();
    EQUIPUI_Destroy();
    // A running task is ended through INVENTASK_Exit so the keys come back.
    INVENCURSOR_Initialize();
    PMENU_Init();
    if (INVENTASK_IsOn()) INVENTASK_Exit();
}

void GAMESTATE_ProcessInven() { INVENTASK_Process(); }

void GAMESTATE_DrawInven() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    // Software layer first: the frame, the party and the boxes, mapped from the screen the panels
    // use into the software frame buffer; then the buffer goes under the panels.
    GAMEMENU_DrawBack();
    GRP_SetClip(GAMEMENU_SoftX(bx + 8), GAMEMENU_SoftY(by + 20), GAMEMENU_SoftX(bx + 67), GAMEMENU_SoftY(by + 43));
    PARTY_DrawMember(GAMEMENU_SoftX(bx + 21), GAMEMENU_SoftY(by + 57), 16);
    GRP_ResetClip();
    PARTY_DrawNumber(GAMEMENU_SoftX(bx + 12), GAMEMENU_SoftY(by + 43), 17);
    // The equipment grid and the bags are wider than the boxes of a small screen: their boxes
    // keep the page's order and grow to hold them.
    SoftContentBox(bx + 11, by + 60, 160, 156);
    SoftContentBox(bx + 180, by + 31, 188, 240);
    // The grown equipment box leaves a gap between its two slot columns: a faint figure stands
    // there, under the slots, so the gap reads as the body they dress and not as a missing picture.
    if (const SPRITE* figure = SNASYS_GetSprite(UI_SPRITE_PACK, kEquipmentFigureSprite)) {
        SPR_Draw(figure, GAMEMENU_SoftX(bx + kEquipFigureX), GAMEMENU_SoftY(by + kEquipFigureY));
    }
    LISTBOX* box = INVENMENU_GetActiveBox();
    int32_t x = 0, y = 0;
    FocusCell(&x, &y);
    GRP_Flush();
    EQUIPUI_Draw(bx + 16, by + 66);
    INVENUI_Draw(bx + 184, by + 37);
    // The panels mark their focus in the software layer, under them: the page frames it here.
    if (box != nullptr && box->nFocus >= 0) GAMEMENU_DrawFocusFrame(x, y, box->nCellWidth, box->nCellHeight);
    const ITEM* under = FocusedItem(box);
    // The cursor mode decides the overlay: with none, the task flash, or else the description
    // while no pop-up is open; apply shows the cursor and description; move shows only the cursor.
    switch (INVENCURSOR_Cursor.nMode) {
    case INVENCURSOR_NONE:
        if (INVENTASK_IsOn()) INVENTASK_Draw();
        else if (box != nullptr && PMENU_nMenuCount == 0) DESC_Draw(x, y);
        break;
    case INVENCURSOR_APPLY:
        INVENCURSOR_DrawEx(x, y, under);
        DESC_Draw(x, y);
        break;
    case INVENCURSOR_MOVE:
        INVENCURSOR_DrawEx(x, y, under);
        break;
    default:
        DESC_Draw(x, y);
        INVENCURSOR_DrawEx(x, y, under);
        break;
    }
    // Last the popup menu, over the panels, 20 px right of the focused cell.
    if (PMENU_nMenuCount > 0) PMENU_DrawOverPanels(GAMEMENU_SoftX(x + 20), GAMEMENU_SoftY(y));
}

void GAMESTATE_PressKeyInven(int32_t key) {
    // The first handler that takes the key wins.
    if (INVENCURSOR_Cursor.nMode == INVENCURSOR_DIVIDE && INVENCURSOR_PressKey(key)) return;
    if (PMENU_nMenuCount > 0 && PMENU_PressKey(key)) return;
    if (DESC_PressKey(key)) return;
    if (INVENMENU_nActiveArea == 1 && INVENUI_PressKey(key)) {
        DescribeFocus();
        return;
    }
    // Back leaves the page from either area, unlike the equipment page's list.
    if (key == KEYSET_nData[18]) {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        return;
    }
    // The party keys change the member from either area.
    if (PARTY_PressKey(key)) {
        EQUIPUI_SetCharacter(PARTY_GetMenuCharacter());
        PLAYER_MakeShortcut(PARTY_GetMenuCharacter());
        DescribeFocus();
        return;
    }
    if (key == KEYSET_nData[4]) {
        SelectKey();
        return;
    }
    if (IsMoveKey(key)) MoveKey(key);
}

// Clears the task and sets the area to 0 without touching the panel areas.
void INVENMENU_Reset() {
    INVENTASK_Task = INVENTASK{};
    INVENMENU_nActiveArea = 0;
}
