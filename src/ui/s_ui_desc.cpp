/*
 * Builds and draws the description pop-up for an item, a skill, a recipe or a prompt to pick
 * equipment. DESC_SetRemake or DESC_SetRemakeEx stores the subject in the DESC_ globals and marks
 * the panel for rebuilding. Each DESC_Draw then waits out DESC_nWaitFrame frames and calls
 * DESC_Make once. DESC_Make builds the marked-up text into DESC_pText, lays it out in
 * DESC_TextCtrl and sizes the panel. The draw then shows the panel, the header, the body text and
 * the pop-up buttons. The text builders choose the buttons as they go, and the body text reaches
 * the screen through questTextControl, which each remake request destroys.
 */
#include "ui/s_ui_desc.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_skill.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_mixture.h"
#include "world/s_money.h"
#include "world/s_npc.h"
#include "world/s_player.h"

// DESC_PressKey toggles this. DESC_Draw draws only when both this and DESC_bDisplay are set.
uint8_t DESC_bOn;
uint8_t DESC_bDisplay;
// Set by every remake request; DESC_Draw clears it once DESC_Make has rebuilt the text and size.
uint8_t DESC_bRemake;
uint8_t DESC_bDisplayed;
// For a skill, picks the level-up comparison over the body text; DESC_Make clears it on every
// rebuild.
uint8_t bDESC_SkillInfo;
uint8_t DESC_nType;
// The subject, read by DESC_nType: an ITEM pointer, a SKILLUI_ENTRY pointer or a MIXTUREBASE row
// number.
uintptr_t DESC_pData;
CHARACTER* DESC_pViewer;
// Frames DESC_Draw skips before building; DESC_SetRemake asks for 1.
int8_t DESC_nWaitFrame;
// The panel corner DESC_Draw draws at. Here it is only read, and DESC_Reset zeroes it.
int16_t DESC_nX, DESC_nY;
int16_t DESC_nWidth, DESC_nHeight;
int16_t DESC_nLineCount;
char DESC_pText[DESC_TEXT_SIZE];
TEXTCTRL2 DESC_TextCtrl;

namespace {

constexpr int32_t kFontHeight = 14;      // line height of font 1
constexpr int32_t kFont = 1;
constexpr int32_t kNameWidth = 172;      // an item name at least this wide is wrapped
constexpr int32_t kLineGap = 2;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kEtherColorID = 11;
constexpr int32_t kOptionStatDisplay = 28;
constexpr int32_t kRecipeBookItem = 32;
constexpr int32_t kBlessedSealItem = 857;
constexpr int32_t kSkillIconScale = 80;

// SYMBOLBASE rows of the labels.
enum {
    kLabelLevel = 16,
    kLabelClass = 17,
    kLabelMercenary = 18,
    kLabelDamage = 19,
    kLabelDefense = 20,
    kLabelNeeded = 37,
    kLabelMana = 92,
    kLabelAbility = 93,
    kLabelCoolTime = 95,
    kLabelSeconds = 96,
    kLabelSpeed = 98,
    kLabelFee = 111,
    kLabelApply = 148,
};

// Context pop-up actions.
enum {
    kButtonDrop = 0, kButtonEquip = 1, kButtonUnequip = 2, kButtonBagOn = 3, kButtonBagOff = 4, kButtonUse = 5,
    kButtonUseConfirm = 6, kButtonChaos = 7, kButtonSkillSeal = 8, kButtonOpen = 9, kButtonRecipeBook = 10,
    kButtonMercenary = 11, kButtonItemShortcut = 12, kButtonItemShortcutOff = 13, kButtonSkillShortcut = 14,
    kButtonSkillShortcutOff = 15, kButtonLearnRecipe = 16, kButtonRepair = 17, kButtonUseBook = 18,
    kButtonLearnSkill = 19, kButtonSell = 20, kButtonBuy = 21, kButtonDice = 22, kButtonClose = 23,
    kButtonSkillInfo = 24,
};

// The text being built: appended piece by piece, whole characters only, and nothing more after
// the first piece that did not fit.
int32_t g_length;
// Once set, Append and AppendF drop every later piece until ResetText, so a short piece never
// follows one that was dropped.
bool g_cut;

void ResetText() {
    DESC_pText[0] = '\0';
    g_length = 0;
    g_cut = false;
}

void Append(const char* text) {
    if (g_cut || text == nullptr) return;
    // UTIL_AppendText keeps g_length at the end of the text and reports a piece that does not fit
    // in DESC_TEXT_SIZE.
    if (!UTIL_AppendText(DESC_pText, DESC_TEXT_SIZE, &g_length, text)) g_cut = true;
}

// Appends a piece made from one of this file's own formats.
__attribute__((format(printf, 1, 2))) void AppendF(const char* format, ...) {
    if (g_cut) return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass, with a null buffer, only measures. The list was copied beforehand because
    // each vsnprintf call uses up its own va_list.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n >= 0) {
        // The extra byte is for the terminating null; for example, 5 characters need 6 bytes.
        std::vector<char> piece(static_cast<size_t>(n) + 1);
        std::vsnprintf(piece.data(), piece.size(), format, again);
        Append(piece.data());
    }
    va_end(again);
}

// A text that may be missing prints as empty.
const char* Text(const char* text) { return text != nullptr ? text : ""; }
const char* Label(int32_t row) { return Text(UI_GetTableText(EXCELDATA_SYMBOLBASE, row)); }
// The name (the text of the u16 at offset 0) of a table row.
const char* RowName(int32_t table, int32_t row) { return Text(UI_GetTableText(table, row)); }

uint32_t Packed(int32_t r, int32_t g, int32_t b) {
    // Red goes in the low byte and blue in the third, fully opaque. For example, Packed(191, 0, 0)
    // is 0xFF0000BF.
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(r);
}

int32_t ItemID(const ITEM* item) { return static_cast<int32_t>(ITEM_GetItemData(item)); }
const uint8_t* ItemClassRow(const ITEM* item) { return ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(ItemID(item))); }
// A missing row reads as 0 instead of being read.
int32_t Byte(const uint8_t* row, int32_t offset) { return row != nullptr ? MEM_ReadUint8(row + offset) : 0; }

bool ClassAllows(const uint8_t* itemClass, const CHARACTER* ch) {
    // Byte 5 of the class row holds one bit per character class, so class 3 is allowed when bit 3
    // is set. A class outside 0 to 7, a missing row or a null viewer all disallow.
    return ch != nullptr && itemClass != nullptr && ch->nClass >= 0 && ch->nClass < 8 &&
           ((MEM_ReadUint8(itemClass + 5) >> ch->nClass) & 1) != 0;
}

// The flavour text line of an item's ITEMDESCBASE row.
void AppendFlavour(int32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMDESCBASE, ITEMSYSTEM_FindDescID(id), 4);
    // Bytes 2-3 of the description row hold the text id.
    if (row != nullptr) AppendF("$S%s$B&N", Text(MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 2)))));
}

// The option's value in tenths with its sign in front, as "12.5" or "-0.5".
void AppendTenths(const char* name, int32_t value) {
    // The sign is written apart because -5 / 10 is 0 and would lose it: -5 prints "-0.5%" and 125
    // prints "12.5%".
    const int32_t magnitude = value < 0 ? -value : value;
    AppendF("%s: %s%d.%d%%", name, value < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

// One option line of an item.
void AppendOption(const ITEM* item, const ITEMOPT* node, CHARACTER* viewer) {
    const int32_t id = ITEMOPT_GetID(node), kind = ITEMOPT_GetKind(node);
    const int32_t value = ITEM_GetOptionValue(item, node);
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTINFOBASE, id, 7);
    const char* name = RowName(EXCELDATA_ITEMOPTINFOBASE, id);
    // Byte 2 of the option info row equal to 2 marks a skill option. Its value is then a
    // SKILLTRAINBASE row, whose byte 1 names the act and byte 0 the class.
    if (info != nullptr && MEM_ReadUint8(info + 2) == 2) {
        // A skill option: the skill of the training row its value names, and that row's class.
        const uint8_t* train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, value, 2);
        AppendF("%s(%s)", RowName(EXCELDATA_ACTDATABASE, Byte(train, 1)), RowName(EXCELDATA_CHARCLASSBASE, Byte(train, 0)));
    } else if (id == kOptionStatDisplay) {
        AppendF("%s: ", name);
        const uint8_t* itemClass = ItemClassRow(item);
        // The stat shows only when the viewer wears this very item in the slot given by byte 4 of
        // its class row.
        const bool worn = viewer != nullptr && (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0 &&
                          itemClass != nullptr && CHAR_GetEquipItem(viewer, MEM_ReadUint8(itemClass + 4)) == item;
        if (worn)
            AppendF("%d", CHAR_GetStat(viewer, 5));
        else
            Append("??");
    } else {
        // Kind 1 options are written in the ether colour and closed with $B after the value.
        if (kind == 1) AppendF("$%c", TEXTCTRL2_GetCodeFromColorID(kEtherColorID));
        // Bit 0 of byte 6 of the info row marks a value kept in tenths.
        if (info != nullptr && (MEM_ReadUint8(info + 6) & 1) != 0)
            AppendTenths(name, value);
        else
            AppendF("%s: %d", name, value);
        if (kind == 1) Append("$B");
    }
    // Each option ends its own line.
    Append("&N");
}

// The use button of an item, first that applies.
void SetUseButton(int32_t id) {
    const uint32_t u = static_cast<uint32_t>(id);
    // Only the first match adds a button, so an item that is both sealed and a recipe book gets
    // only the open button.
    if (ITEMSYSTEM_IsSealed(u)) {
        PopUpButton_SetButton(kButtonOpen, 0);
    } else if (ITEMSYSTEM_IsRecipeBook(u)) {
        PopUpButton_SetButton(kButtonRecipeBook, 0);
    } else if (ITEMSYSTEM_IsUseAfterConfirm(u)) {
        PopUpButton_SetButton(kButtonUseConfirm, 0);
    } else if (ITEMSYSTEM_IsSkillBook(u)) {
        PopUpButton_SetButton(kButtonUseBook, 0);
    } else if ((ITEMDATABASE_GetFlag6(id) & ITEMDATA_FLAG6_SKILL_SEAL) != 0) {
        PopUpButton_SetButton(kButtonSkillSeal, 0);
    } else if (ITEMSYSTEM_IsShortcutUse(u)) {
        PopUpButton_SetButton(kButtonUse, 0);
        // The shortcut button toggles: if a type 2 shortcut already holds this item, the off
        // button is offered instead.
        PopUpButton_SetButton(PLAYER_FindShortcut(2, id) >= 0 ? kButtonItemShortcutOff : kButtonItemShortcut, 0);
    } else if (ITEMSYSTEM_IsDice(u)) {
        PopUpButton_SetButton(kButtonDice, 0);
    } else if (ITEMSYSTEM_IsMercenarySeal(u)) {
        PopUpButton_SetButton(kButtonMercenary, 0);
    } else if (ITEMSYSTEM_IsPackItem(u)) {
        PopUpButton_SetButton(kButtonOpen, 0);
    } else if (id == 949 || id == 1075 || id == 1076) {
        PopUpButton_SetButton(kButtonUse, 0);
    }
}

// The shop and the crafting screen offer their own buttons.
void SetScreenButtons(const ITEM* item) {
    const int32_t id = ItemID(item);
    // Each of these screens calls PopUpButton_Init before adding its own buttons, starting with
    // close at 3.
    if (GAMESTATE_nState == GAMESTATE_STORE) {
        PopUpButton_Init();
        PopUpButton_SetButton(kButtonClose, 3);
        // Sell and repair are offered only when the sell area is active and the item comes from
        // the inventory. The argument 1 goes to sell for a no-sell item and to repair for an item
        // at full durability.
        if (STOREMENU_nActiveArea == 1 && INVENUI_nActiveArea != 0) {
            PopUpButton_SetButton(kButtonSell, ITEMDATABASE_IsNoSell(id) ? 1 : 0);
            if (NPCTASKLIST_nSelectedType == 1 || NPCTASKLIST_nSelectedType == 2) {
                const bool damaged = (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0 &&
                                     ITEM_GetDurability(item) < ITEM_INTACT_DURABILITY;
                PopUpButton_SetButton(kButtonRepair, damaged ? 0 : 1);
            }
        } else if (STOREMENU_nActiveArea == 0) {
            PopUpButton_SetButton(kButtonBuy, 0);
        }
    } else if (GAMESTATE_nState == GAMESTATE_MIXTURE) {
        PopUpButton_Init();
        PopUpButton_SetButton(kButtonClose, 3);
        if (MIXMENU_FindItemInStuffSlot(item) && (ITEMDATABASE_GetFlag6(id) & ITEMDATA_FLAG6_CHAOS_TARGET) != 0)
            PopUpButton_SetButton(kButtonChaos, 0);
    }
}

// The skill's rows: its act row, its SKILLTRAINBASE row (null for none) and its SKILLDESCBASE row.
struct SkillRows {
    const uint8_t* act = nullptr;
    const uint8_t* train = nullptr;
    const uint8_t* desc = nullptr;
    // Records whether the act's training index fell inside SKILLTRAINBASE. Without it,
    // DESC_MakeSkill writes no description and adds none of the later buttons.
    bool trainInTable = false;
};

SkillRows GetSkillRows(const SKILLUI_ENTRY* entry) {
    SkillRows rows;
    rows.act = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, entry->nActID, 23);
    if (rows.act == nullptr) return rows;
    // Byte 22 of the act row is a signed training index, so a value such as -1 gives no training
    // row.
    const int32_t train = MEM_ReadInt8(rows.act + 22);
    rows.trainInTable = train >= 0 && train < SKILLTRAINBASE_nRecordCount;
    rows.train = rows.trainInTable ? EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, train, 9) : nullptr;
    rows.desc = EXCELDATA_GetRowSized(EXCELDATA_SKILLDESCBASE, ACTSYSTEM_FindDescID(entry->nActID), 16);
    return rows;
}

// An unlearned skill at level 0 is described as level 1.
int32_t SkillLevel(const SKILLUI_ENTRY* entry) { return entry->nLevel == 0 ? 1 : entry->nLevel; }
// Bit 1 of byte 10 of the act row marks a passive skill, which shows no mana or cool time.
bool IsPassive(const uint8_t* act) { return act != nullptr && (MEM_ReadUint8(act + 10) & 2) != 0; }
int32_t BaseLevel(const SkillRows& rows) { return rows.train != nullptr ? MEM_ReadUint8(rows.train + 4) : 0; }

// Formula k (0 to 2) of a SKILLDESCBASE row, its label and its divide flag.
// A formula or label id of 0 names none: text 0 of either table is some other text, which would
// count as a formula and be drawn as its label.
const char* DescFormula(const uint8_t* desc, int32_t k) {
    // The three formula ids sit at bytes 4, 6 and 8; for example, k = 1 reads bytes 6-7.
    const int32_t id = desc != nullptr ? static_cast<int32_t>(MEM_ReadUint16(desc + 4 + 2 * k)) : 0;
    return id != 0 ? MEMORYTEXT_GetText_E(id) : nullptr;
}
const char* DescLabel(const uint8_t* desc, int32_t k) {
    // The three label ids follow at bytes 10, 12 and 14.
    const int32_t id = desc != nullptr ? static_cast<int32_t>(MEM_ReadUint16(desc + 10 + 2 * k)) : 0;
    return id != 0 ? MEMORYTEXT_GetText(id) : nullptr;
}
// Bit k of byte 3; for example, 0b101 sets divide for formulas 0 and 2.
int32_t DescDivide(const uint8_t* desc, int32_t k) { return desc != nullptr ? (MEM_ReadUint8(desc + 3) >> k) & 1 : 0; }

// A text line in font 1 centred on x.
void DrawCentred(const char* text, int32_t x, int32_t y) { GRPX_DrawSubStringWithFont2(Text(text), -1, x, y, 2, kFont); }

// The item's name under its icon: on one line when narrow enough, else wrapped in a rich-text
// control of the pool; the y below it.
int32_t DrawItemName(const ITEM* item, int32_t x, int32_t y) {
    char name[ITEM_NAME_SIZE];
    name[0] = '\0';
    ITEM_GetName(item, name, sizeof name);
    // Only a name at least kNameWidth wide takes a wrapping control from the pool.
    const bool narrow = GRPX_GetTextWidthWithFont(name, -1, kFont) < kNameWidth;
    const int32_t slot = narrow ? -1 : TEXTCTRLSYSTEM2_Allocate();
    TEXTCTRL2* wrap = TEXTCTRLSYSTEM2_Get(slot);
    if (wrap == nullptr) {
        // Narrow, or no free control: the name stands on one line (in the wrapped name's room).
        GRPX_SetFontColor(GRPX_GetColorFromGRP(static_cast<int32_t>(DESC_GetItemColor(item))));
        GRPX_DrawSubStringWithFont2(name, -1, x, y, 0, kFont);
        // A name on one line takes 24 pixels. A wide one that got no control still takes 34, so
        // the text below sits where it would after a two-line name.
        return y + (narrow ? 24 : 34);
    }
    // The height is two lines of font 1 plus the gap: 2 * 14 + 2 = 30 pixels.
    TEXTCTRL2_Set(wrap, name, kNameWidth, 2 * kFontHeight + kLineGap, 0, 2, 0, DESC_GetItemColor(item), kFont);
    TEXTCTRL2_Draw(wrap, x, y);
    // The control goes back to the pool right after drawing, so every frame allocates one again.
    TEXTCTRLSYSTEM2_Free(slot);
    return y + 34;
}

void DrawSkillIcon(const SKILLUI_ENTRY* entry, int32_t x, int32_t y) {
    // The icon is drawn at 80 percent, and the global scale goes back to 100 so later drawing is
    // not shrunk.
    GRPX_Scale = kSkillIconScale;
    selectedSkillId = SKILLUI_DrawIcon(entry->nActID, x, y, 0);
    GRPX_Scale = 100;
}

// The built text in the quest text control, set up on the first frame it is shown.
void DrawBodyText(int32_t x, int32_t y) {
    // DESC_SetRemakeEx destroys this control, so a new subject's text is laid out again on its
    // first drawn frame.
    if (!questTextControl.bActive)
        SetTextControl(&questTextControl, DESC_pText, x, y, DESC_nWidth - 30, 15, 0, kFont, kWhite, 0, 0, 1);
    // The text was laid out where the panel stood then; an owner may have moved the panel since
    // (the recipe book places it beside its rows), and the text goes with it.
    questTextControl.x = x;
    questTextControl.y = y;
    if (questTextControl.fpDraw != nullptr) questTextControl.fpDraw(&questTextControl);
}

}  // namespace

// ---- State ----

void DESC_Initialize() {
    // This shows the panel and marks it for building but sets no subject, so DESC_Draw draws
    // nothing for the item and skill types until data is given.
    DESC_bOn = 1;
    DESC_bRemake = 1;
    DESC_bDisplay = 1;
    DESC_pData = 0;
    DESC_pViewer = nullptr;
    DESC_nLineCount = 0;
    DESC_bDisplayed = 0;
    bDESC_SkillInfo = 0;
    PopUpButton_Init();
}

void DESC_SetRemakeEx(int32_t type, uintptr_t data, CHARACTER* viewer, int32_t waitFrames) {
    DESC_nType = static_cast<uint8_t>(type);
    DESC_pData = data;
    DESC_pViewer = viewer;
    DESC_nWaitFrame = static_cast<int8_t>(waitFrames);
    DESC_bRemake = 1;
    DESC_bOn = 1;
    DESC_bDisplay = 1;
    PopUpButton_Init();
    // The control still holds the old text. Destroying it makes DrawBodyText set it up from the
    // rebuilt text.
    if (questTextControl.bActive) DestroyTextControl(&questTextControl);
}

void DESC_SetRemake(int32_t type, uintptr_t data, CHARACTER* viewer) { DESC_SetRemakeEx(type, data, viewer, 1); }

int32_t DESC_PressKey(int32_t key) {
    // Only the key stored in KEYSET_nData[17] toggles the panel; it returns 1 when taken, 0
    // otherwise.
    if (key != KEYSET_nData[17]) return 0;
    DESC_bOn = DESC_bOn ? 0 : 1;
    return 1;
}

void DESC_Reset() {
    DESC_bOn = DESC_bDisplay = DESC_bRemake = DESC_bDisplayed = bDESC_SkillInfo = 0;
    DESC_nType = 0;
    DESC_pData = 0;
    DESC_pViewer = nullptr;
    DESC_nWaitFrame = 0;
    DESC_nX = DESC_nY = DESC_nWidth = DESC_nHeight = DESC_nLineCount = 0;
    ResetText();
    // The units are the control's own; its line and page tables go with the memory pool.
    fvector_clear(&DESC_TextCtrl.units);
    DESC_TextCtrl = TEXTCTRL2{};
}

// ---- Colours ----

int32_t DESC_GetItemTextCtrlColorID(const ITEM* item) {
    const int32_t flag = ITEM_GetClassFlag(item);
    if (item == nullptr || (flag & ITEMCLASS_FLAG_EQUIP) == 0) return 8;
    // The checks run in priority order, so a damaged item gets 9 even when it carries chaos marks
    // or options.
    if (ITEM_GetDurability(item) < ITEM_INTACT_DURABILITY) return 9;
    const int32_t chaos = ITEM_GetChaosMark(item);
    if ((chaos & 1) != 0) return 7;
    if ((chaos & 2) != 0) return 6;
    const int32_t flag5 = ITEMDATABASE_GetFlag5(ItemID(item));
    if ((flag5 & ITEMDATA_FLAG5_ABILITY_10) != 0) return 5;
    if ((flag5 & ITEMDATA_FLAG5_UNIQUE) != 0) return 4;
    if (ITEM_GetOptionCount(item) > 0) return 3;
    return 8;
}

int32_t DESC_GetItemColorCode(const ITEM* item) { return TEXTCTRL2_GetCodeFromColorID(DESC_GetItemTextCtrlColorID(item)); }

uint32_t DESC_GetItemColor(const ITEM* item) { return TEXTCTRL2_GetColorFromColorID(DESC_GetItemTextCtrlColorID(item)); }

// ---- Text builders ----

void DESC_MakeItem(ITEM* item, CHARACTER* viewer) {
    ResetText();
    if (item == nullptr) return;
    const int32_t id = ItemID(item);
    const uint32_t uid = static_cast<uint32_t>(id);
    const uint8_t* itemClass = ItemClassRow(item);
    const int32_t classFlag = ITEM_GetClassFlag(item);
    const int32_t flag6 = ITEMDATABASE_GetFlag6(id);
    // Area 0 is the equipment side, which offers unequip instead of the equip, drop and bag
    // buttons.
    const bool equipArea = INVENMENU_nActiveArea == 0;

    PopUpButton_SetButton(kButtonClose, 3);
    if (!equipArea) {
        if (INVENUI_nActiveArea != 0)
            PopUpButton_SetButton(kButtonDrop, (flag6 & ITEMDATA_FLAG6_NO_DROP) != 0 ? 1 : 0);
        else if (INVEN_nBagSlotSelected != 0 && INVEN_nBagSlotSelected != 4)
            PopUpButton_SetButton(kButtonBagOff, 0);
        // Items 1 to 4 viewed in inventory area 1 also get the bag-on button.
        if (id >= 1 && id <= 4 && INVENUI_nActiveArea == 1) PopUpButton_SetButton(kButtonBagOn, 0);
    }

    if ((classFlag & ITEMCLASS_FLAG_EQUIP) != 0) {
        const int32_t equipLevel = ITEM_GetEquipLevel(item);
        AppendF("%s: ", Label(kLabelLevel));
        // The level is red when the viewer is below it; for example, level 30 gear seen by a level
        // 25 viewer.
        Append(viewer != nullptr && equipLevel > viewer->nLevel ? "$R" : "$B");
        AppendF("%d$B&N", equipLevel);
        AppendF("%s: ", Label(kLabelClass));
        Append(ClassAllows(itemClass, viewer) ? "$B" : "$R");
        AppendF("%s$B&N", RowName(EXCELDATA_ITEMCLASSBASE, ITEMDATABASE_GetClass(id)));
        const bool broken = ITEM_IsRealBroken(item) != 0;
        if (equipArea)
            PopUpButton_SetButton(kButtonUnequip, CHAR_CanUnequipItem(viewer, item) ? 0 : 1);
        else
            PopUpButton_SetButton(kButtonEquip, CHAR_CanEquipItem(viewer, item) && !broken ? 0 : 1);
        // A really broken item stops here with no stats, options or flavour text, only the screen
        // buttons.
        if (broken) {
            SetScreenButtons(item);
            return;
        }
        if ((classFlag & ITEMCLASS_FLAG_WEAPON) != 0) {
            const int32_t damage = ITEM_GetDamage(item);
            const int32_t least = ITEM_GetMinDamage(item, damage);
            // A range appears only when the minimum differs, as "8~12" against a plain "12".
            if (least != damage)
                AppendF("%s: %d~%d&N", Label(kLabelDamage), least, damage);
            else
                AppendF("%s: %d&N", Label(kLabelDamage), damage);
            AppendF("%s: %s&N", Label(kLabelSpeed), Text(ITEM_GetAttackFrameDesc(item)));
        } else if ((classFlag & ITEMCLASS_FLAG_ARMOUR) != 0) {
            AppendF("%s: %d&N", Label(kLabelDefense), ITEM_GetDefense(item));
        }
    }

    if ((flag6 & ITEMDATA_FLAG6_RECIPE) != 0) {
        DESC_MakeRecipe(ITEMSYSTEM_GetRecipeID(id));
        PopUpButton_SetButton(kButtonLearnRecipe, INVEN_HaveItem(kRecipeBookItem) ? 0 : 1);
    } else if (ITEMSYSTEM_IsEther(uid)) {
        // The ether's option row is packed into nValue between the HI and LO bit positions.
        const int32_t row = static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_ETHER_ROW_HI, ITEM_VALUE_ETHER_ROW_LO));
        AppendF("$%c%s: ??$B&N", TEXTCTRL2_GetCodeFromColorID(kEtherColorID), RowName(EXCELDATA_ITEMOPTINFOBASE, row));
    } else if (ITEMSYSTEM_IsMercenarySeal(uid) && id != kBlessedSealItem) {
        AppendF("%s: %s&N", Label(kLabelMercenary),
                RowName(EXCELDATA_CHARCLASSBASE, static_cast<int32_t>(UTIL_GetBitValue(item->nValue, 7, 0))));
    }

    // All options are written in the item's colour code, and $B after the last one resets it.
    AppendF("$%c", DESC_GetItemColorCode(item));
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) AppendOption(item, node, viewer);
    Append("$B");

    int32_t packRows[4], packCount = 0;
    // At most four pack rows; each line shows a content's name and the count from byte 4 of its
    // row.
    if (ITEMSYSTEM_GetPackInfoList(id, packRows, &packCount)) {
        Append("$S");
        for (int32_t i = 0; i < packCount; ++i) {
            const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMPACKBASE, packRows[i], 5);
            if (row == nullptr) continue;
            AppendF("*%s:%d&N", Text(ITEMSYSTEM_GetSimpleName(MEM_ReadUint16(row + 2))), MEM_ReadUint8(row + 4));
        }
        Append("$B");
    }
    AppendFlavour(id);
    // Items used on other items end with the apply label.
    if (ITEMSYSTEM_IsEnchantScroll(uid) || ITEMSYSTEM_IsRepairTool(uid) || ITEMSYSTEM_IsChangeOption(uid) ||
        ITEMSYSTEM_IsRestoreChaos(uid) || ITEMSYSTEM_IsUpgradeGrade(uid) || ITEMSYSTEM_IsEther(uid))
        AppendF("(%s)&N", Label(kLabelApply));
    SetUseButton(id);
    // Runs last, after every other button has been chosen.
    SetScreenButtons(item);
}

void DESC_MakeRecipe(int32_t row) {
    ResetText();
    PopUpButton_SetButton(kButtonClose, 3);
    const uint8_t* recipe = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, row, 6);
    if (recipe == nullptr) return;
    // Bytes 4-5 of the recipe row name the product item.
    const int32_t product = MEM_ReadUint16(recipe + 4);
    AppendF("%s&N", Text(ITEMSYSTEM_GetSimpleName(product)));
    AppendFlavour(product);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t count = MIXSYSTEM_GetStuffCount(row, i);
        // Four stuff slots; a slot with a count of zero is left out.
        if (count > 0) AppendF("-%s(%d)&N", Text(ITEMSYSTEM_GetSimpleName(MIXSYSTEM_GetStuffItem(row, i))), count);
    }
}

void DESC_MakeEquipStuff(CHARACTER*) {
    ResetText();
    // A fixed prompt; DESC_Make gives its panel 110 by 56.
    Append("인벤토리에서&N착용가능한 장비를&N선택해주세요.&N");
}

void DESC_MakeSkill(const SKILLUI_ENTRY* entry, CHARACTER* viewer) {
    ResetText();
    if (entry == nullptr) return;
    const SkillRows rows = GetSkillRows(entry);
    const int32_t level = SkillLevel(entry);
    const bool learned = (entry->nFlags & SKILLUI_FLAG_LEARNED) != 0;
    const bool atMaximum = (entry->nFlags & SKILLUI_FLAG_MAXIMUM) != 0;

    PopUpButton_SetButton(kButtonClose, 3);
    if (atMaximum) {
        AppendF("%s: %d&N", Label(kLabelLevel), level);
    } else {
        // A learned skill checks the requirement for the next level, an unlearned one for its
        // current level; for example, learned level 3 asks for level 4's requirement.
        const int32_t needed = CHAR_GetNeededLevelForSkill(viewer, entry->nActID, learned ? level + 1 : level);
        if (viewer != nullptr && viewer->nLevel >= needed)
            AppendF("%s: %d&N", Label(kLabelLevel), level);
        else
            AppendF("%s: %d ( $R%s %d$B )&N", Label(kLabelLevel), level, Label(kLabelNeeded), needed);
    }
    const bool active = rows.act != nullptr && !IsPassive(rows.act);
    if (active) {
        AppendF("%s: %d&N", Label(kLabelMana), ACTDATA_GetMana(rows.act, level));
        // The cool time comes from bytes 14-15 of the act row, followed by the seconds label.
        AppendF("%s: %d%s&N", Label(kLabelCoolTime), MEM_ReadUint16(rows.act + 14), Label(kLabelSeconds));
    }
    // Without a description or training row, the text ends after level, mana and cool time, and no
    // info, learn or shortcut button is added.
    if (rows.desc == nullptr || !rows.trainInTable) return;

    // The description's format text comes from the text tables: only its integer conversions
    // take the three values.
    int32_t values[3];
    // The formulas see two variables: the skill level and byte 4 of the training row.
    const int32_t variables[2] = {level, BaseLevel(rows)};
    for (int32_t k = 0; k < 3; ++k) values[k] = DESC_GetSkillAbility(DescFormula(rows.desc, k), variables, DescDivide(rows.desc, k));
    char line[DESC_TEXT_SIZE];
    // Bytes 1-2 of the description row hold the format text id.
    UTIL_FormatInts(line, sizeof line, MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(rows.desc + 1))), values, 3);
    Append(line);

    if (!atMaximum) PopUpButton_SetButton(kButtonSkillInfo, 2);
    // The learn button is left out on page 4 while Party_state is 1.
    if (!(g_uiView.nPage == 4 && Party_state == 1))
        PopUpButton_SetButton(kButtonLearnSkill, (entry->nFlags & SKILLUI_FLAG_RAISE) != 0 ? 0 : 1);
    if (learned && active)
        PopUpButton_SetButton(PLAYER_FindShortcut(1, entry->nActID) >= 0 ? kButtonSkillShortcutOff : kButtonSkillShortcut,
                              0);
}

int32_t DESC_GetSkillAbility(const char* formula, const int32_t* variables, int32_t divide) {
    // A null variable list or a level of 0 gives 0 without evaluating the formula.
    if (variables == nullptr || variables[0] == 0) return 0;
    const int32_t value = CAL_Calculate(formula, variables, 2);
    // With divide set, the value is in tenths and truncated; for example, 57 becomes 5.
    return divide ? value / 10 : value;
}

// ---- Level-up comparison ----

int32_t DESC_DrawSkillLevelUpInfoHeight(const SKILLUI_ENTRY* entry, CHARACTER*) {
    if (entry == nullptr) return 0;
    const SkillRows rows = GetSkillRows(entry);
    int32_t n = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const char* formula = DescFormula(rows.desc, k);
        if (formula != nullptr && formula[0] != '\0') ++n;
    }
    const int32_t f = kFontHeight;
    // An active skill with 2 formulas gives 20 + 14 + 20 + 14 + 2 * 2 * 14 = 124. A passive one
    // drops the mana label and its compare row.
    const int32_t height = (IsPassive(rows.act) ? 20 : 20 + f + 20) + f + n * 2 * f;
    int32_t width = 0;
    // The width is the widest of the first n labels, plus a 30-pixel margin.
    for (int32_t k = 0; k < n; ++k) width = std::max(width, GRPX_GetTextWidthWithFont(Text(DescLabel(rows.desc, k)), -1, kFont));
    width += 30;
    // Height goes in the high 16 bits and width in the low; 124 and 90 pack to 0x007C005A.
    return (height << 16) | (width & 0xFFFF);
}

void DESC_DrawSkillLevelUpInfo(const SKILLUI_ENTRY* entry, CHARACTER*, int32_t x, int32_t y) {
    if (entry == nullptr) return;
    const SkillRows rows = GetSkillRows(entry);
    const int32_t level = SkillLevel(entry);
    // This is the centre of the text area, which is the panel width less its 30 pixels of margin.
    const int32_t cx = x + ((DESC_nWidth - 30) >> 1);
    char now[128], next[128];

    GRPX_SetFontColor(Packed(191, 0, 0));
    std::snprintf(now, sizeof now, "%s%d", Label(kLabelNeeded), level);
    std::snprintf(next, sizeof next, "%s%d", Label(kLabelNeeded), level + 1);
    UI_DrawValueCompareEx(cx, y, now, next);
    y += 20;
    if (rows.act != nullptr && !IsPassive(rows.act)) {
        GRPX_SetFontColor(GRPX_GetColorFromGRP(static_cast<int32_t>(COLOR_nValue[5])));
        DrawCentred(Label(kLabelMana), cx, y);
        y += kFontHeight;
        std::snprintf(now, sizeof now, "%d", ACTDATA_GetMana(rows.act, level));
        std::snprintf(next, sizeof next, "%d", ACTDATA_GetMana(rows.act, level + 1));
        UI_DrawValueCompareEx(cx, y, now, next);
        y += 20;
    }
    GRPX_SetFontColor(Packed(191, 0, 0));
    DrawCentred(Label(kLabelAbility), cx, y);
    y += kFontHeight;
    GRPX_SetFontColor(kWhite);
    for (int32_t k = 0; k < 3; ++k) {
        // Each formula that SKILLMENU_DrawSkillAbilityEx reports as drawn moves down two lines.
        if (SKILLMENU_DrawSkillAbilityEx(cx, y, DescLabel(rows.desc, k), DescFormula(rows.desc, k), level, BaseLevel(rows),
                                         DescDivide(rows.desc, k)))
            y += 2 * kFontHeight;
    }
}

// ---- Building and drawing ----

void DESC_Make(int32_t x, int32_t y) {
    const int32_t screenH = GRPX_GetScreenHeight();
    // top and extra add header and bottom room per type. Each type below either replaces the
    // height or sets both sizes.
    int32_t width = 202, height = (screenH >> 4) + 202, top = 0, extra = 0;
    const SKILLUI_ENTRY* skill = reinterpret_cast<const SKILLUI_ENTRY*>(DESC_pData);
    ITEM* item = reinterpret_cast<ITEM*>(DESC_pData);
    switch (DESC_nType) {
    case DESC_TYPE_ITEM:
        DESC_MakeItem(item, DESC_pViewer);
        top = 32;
        break;
    case DESC_TYPE_SKILL:
        width = 224;
        DESC_MakeSkill(skill, DESC_pViewer);
        top = 38;
        extra = 20;
        bDESC_SkillInfo = 0;
        break;
    case DESC_TYPE_RECIPE:
        width = 250;
        DESC_MakeRecipe(static_cast<int32_t>(DESC_pData));
        extra = 20;
        break;
    default:
        DESC_MakeEquipStuff(DESC_pViewer);
        width = 110;
        height = 56;
        break;
    }

    TEXTCTRL2_Initialize(&DESC_TextCtrl);
    // The text is laid out at the panel width less 30, with the screen height as the page limit.
    TEXTCTRL2_Set(&DESC_TextCtrl, DESC_pText, width - 30, screenH, kLineGap, 2, 0, COLOR_nValue[0], kFont);
    DESC_TextCtrl.bPageShown = 1;
    // Lines past the first page are not counted toward the panel height.
    const int32_t lines = std::min<int32_t>(DESC_TextCtrl.nLineCount, DESC_TextCtrl.nLinesPerPage);

    if (DESC_nType == DESC_TYPE_ITEM || DESC_nType == DESC_TYPE_SKILL) {
        // An item with 6 lines gives 32 + 39 + 84 + 15 + 0 = 170, plus 20 in the shop for the
        // price.
        height = top + 39 + lines * kFontHeight + 15 + extra;
        if (GAMESTATE_nState == GAMESTATE_STORE) height += 20;
        if (DESC_nType == DESC_TYPE_SKILL && skill != nullptr) {
            const int32_t size = DESC_DrawSkillLevelUpInfoHeight(skill, DESC_pViewer);
            const int32_t infoW = size & 0xFFFF, infoH = size >> 16;
            // The panel is sized for both the body text and the level-up comparison, so either
            // fits in it.
            height = std::max(height, top + 39 + infoH + 15 + extra);
            const char* name = RowName(EXCELDATA_ACTDATABASE, skill->nActID);
            width = std::max(width, std::max(infoW, GRPX_GetTextWidthWithFont(name, -1, kFont) + 30));
        } else if (item != nullptr) {
            char name[ITEM_NAME_SIZE];
            name[0] = '\0';
            ITEM_GetName(item, name, sizeof name);
            // A name that DrawItemName wraps needs 14 more pixels.
            if (GRPX_GetTextWidthWithFont(name, -1, kFont) >= kNameWidth) height += 14;
        }
    } else if (DESC_nType == DESC_TYPE_RECIPE) {
        height = lines * kFontHeight + 30 + extra;
        const uint8_t* recipe = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, static_cast<int32_t>(DESC_pData), 29);
        // A recipe with a fee in bytes 25-28 gets room for the fee line.
        if (recipe != nullptr && MEM_ReadUint32(recipe + 25) > 0) height += 20;
    }
    DESC_nWidth = static_cast<int16_t>(width);
    DESC_nHeight = static_cast<int16_t>(height);
    DESC_nLineCount = static_cast<int16_t>(lines);
    DESC_bDisplayed = 0;
    // The buttons are placed from the caller's position, not from DESC_nX and DESC_nY.
    PopUpButton_SetPosition(x, y, DESC_pViewer);
}

void DESC_Draw(int32_t x, int32_t y) {
    // The buttons are processed every frame, even while the panel is hidden or waiting.
    PopUpButton_Process();
    if (!DESC_bOn || !DESC_bDisplay) return;
    const bool needsSubject = DESC_nType == DESC_TYPE_ITEM || DESC_nType == DESC_TYPE_SKILL;
    if (needsSubject && DESC_pData == 0) return;
    const SKILLUI_ENTRY* skill = reinterpret_cast<const SKILLUI_ENTRY*>(DESC_pData);
    // A skill panel appears only for entries flagged open.
    if (DESC_nType == DESC_TYPE_SKILL && (skill->nFlags & SKILLUI_FLAG_OPEN) == 0) return;
    // The wait counts down before the rebuild, so the text is built on the frame the panel first
    // shows.
    if (DESC_nWaitFrame > 0) {
        --DESC_nWaitFrame;
        return;
    }
    if (DESC_bRemake) {
        DESC_Make(x, y);
        DESC_bRemake = 0;
    }
    const int32_t px = DESC_nX, py = DESC_nY;
    TouchUIView_DrawRoundRect(px, py, DESC_nWidth, DESC_nHeight);

    int32_t tx = px + 15, ty = py + 25;
    if (DESC_nType == DESC_TYPE_ITEM) {
        ITEM* item = reinterpret_cast<ITEM*>(DESC_pData);
        selectedItem = item;
        ITEM_DrawEx2(item, px + 15, py + 15, 0);
        // The body text starts below the name, at whatever height DrawItemName returns.
        ty = DrawItemName(item, px + 15, py + 15 + 32);
    } else if (DESC_nType == DESC_TYPE_SKILL) {
        DrawSkillIcon(skill, px + 15, py + 15);
        if ((skill->nFlags & SKILLUI_FLAG_LEARNED) != 0)
            GRPX_SetFontColor(Packed(255, 247, 214));
        else
            GRPX_SetFontColor(Packed(128, 128, 128));
        GRPX_DrawSubStringWithFont2(RowName(EXCELDATA_ACTDATABASE, skill->nActID), -1, px + 15, py + 15 + 38, 0, kFont);
        ty = py + 15 + 38 + 24;
        // A skill draws its own buttons and returns early, so the fee and price drawing below
        // never applies to it.
        if (bDESC_SkillInfo) {
            DESC_DrawSkillLevelUpInfo(skill, DESC_pViewer, tx, ty);
        } else {
            DrawBodyText(tx, ty);
        }
        PopUpButton_Draw();
        return;
    } else if (DESC_nType != DESC_TYPE_RECIPE) {
        // The equip prompt's text starts at the panel edge with a small top offset.
        tx = px;
        ty = py + 4;
    }

    DrawBodyText(tx, ty);

    if (DESC_nType == DESC_TYPE_RECIPE) {
        const uint8_t* recipe = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, static_cast<int32_t>(DESC_pData), 29);
        const uint32_t fee = recipe != nullptr ? MEM_ReadUint32(recipe + 25) : 0;
        if (fee > 0) {
            char label[128];
            std::snprintf(label, sizeof label, "-%s: ", Label(kLabelFee));
            const uint32_t color = GRPX_GetColorFromGRP(static_cast<int32_t>(DESC_TextCtrl.nDefaultColor));
            // The fee goes on the last laid-out line; with 5 lines it sits 4 * (2 + 14) = 64
            // pixels below ty.
            const int32_t lineY = ty + (kLineGap + kFontHeight) * (DESC_nLineCount - 1);
            GRPX_SetFontColor(color);
            GRPX_DrawSubStringWithFont2(label, -1, tx, lineY, 0, kFont);
            // A negative width counts as 0, so the amount never starts left of tx.
            const int32_t labelWidth = std::max(0, GRPX_GetTextWidthWithFont(label, -1, kFont));
            MONEY_Draw(fee, tx + labelWidth, lineY, 2, 0, 0, 0, color);
        }
    }

    PopUpButton_Draw();
    if (GAMESTATE_nState == GAMESTATE_STORE && DESC_nType == DESC_TYPE_ITEM) {
        const ITEM* item = reinterpret_cast<const ITEM*>(DESC_pData);
        // In the shop, the sell price shows when the sell area is active and the buy price
        // otherwise, centred near the panel's bottom.
        const uint32_t price = STOREMENU_nActiveArea == 1 ? ITEM_GetSellPrice(item) : ITEM_GetBuyPrice(item);
        const int32_t cx = px + DESC_nWidth / 2, bottom = py + DESC_nHeight;
        X_DrawPartEx(1, cx, bottom - 85, 26, 2, 1, 0);
        MONEY_Draw(price, cx, bottom - 82, 2, 0, 2, 0, kWhite);
    }
}
