/*
 * Runs the skill page of the game menu. Enter builds the skill panel for the menu member and
 * describes its focused entry. PressKey routes keys in priority order: the pop-up menu, the
 * description, back, member switching, select (which opens the pop-up) and finally the panel. The
 * pop-up is built from the focused entry's flags; its learn item opens a yes/no question drawn by
 * SKILLMENU_DrawConfirmLearn, whose yes calls SKILLMENU_LearnSkill. Each of these re-reads the
 * focus through FocusedEntry, so they act on whatever entry the active box focuses at that moment.
 * Old-to-new value comparisons are drawn for the question in both the plain and the image font.
 */
#include "gamestate/gamestate_skill.h"

#include <cstdio>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

// Layout roles that index KEYSET_nData.
constexpr int32_t kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kShortcutTypeAct = 1;
// Learning either of these acts rebuilds the member's default attack.
constexpr int32_t kRemakeAttackA = 87, kRemakeAttackB = 103;
// The question box is 142 wide, and its height follows SKILLMENU_GetConfirmHeight.
constexpr int32_t kConfirmW = 142, kConfirmBaseH = 156, kAbilityStep = 24;
constexpr int32_t kCompareArrow = 103;
// SYMBOLBASE rows of the question.
constexpr int32_t kLevelLabel = 37, kManaLabel = 92, kAbilityLabel = 93, kQuestion = 94;
// Requested row sizes cover every read below: the act is read at bytes 10 and 22, the description
// up to byte 15, and the training row at byte 4.
constexpr int32_t kActRowSize = 23, kDescRowSize = 16, kTrainRowSize = 9;


void SetRGB(int32_t r, int32_t g, int32_t b) { GRP_nColor = GRP_GetPixelFromRGB(r, g, b); }

// Missing text becomes an empty string, so the draw calls never receive null.
const char* Symbol(int32_t row) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, row);
    return text != nullptr ? text : "";
}

SKILLUI_ENTRY* FocusedEntry() {
    LISTBOX* box = SKILLUI_GetActiveBox();
    // Null when there is no active box or when its focus is negative.
    if (box == nullptr || box->nFocus < 0) return nullptr;
    return static_cast<SKILLUI_ENTRY*>(LISTBOX_GetItem(box, box->nFocus));
}

void DescribeFocus() {
    // The entry pointer travels as an integer and may be null.
    DESC_SetRemake(DESC_TYPE_SKILL, reinterpret_cast<uintptr_t>(FocusedEntry()), PARTY_GetMenuCharacter());
}

// The rows a skill's question reads: its act, its SKILLDESCBASE row and its training row.
struct Rows {
    const uint8_t* act = nullptr;
    const uint8_t* desc = nullptr;
    const uint8_t* train = nullptr;
};
Rows RowsOf(const SKILLUI_ENTRY* entry) {
    Rows rows;
    if (entry == nullptr) return rows;
    rows.act = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, entry->nActID, kActRowSize);
    rows.desc = EXCELDATA_GetRowSized(EXCELDATA_SKILLDESCBASE, ACTSYSTEM_FindDescID(entry->nActID), kDescRowSize);
    // Act byte 22 is read signed: a negative value means no training row, and the base then stays
    // 0.
    if (rows.act != nullptr && MEM_ReadInt8(rows.act + 22) >= 0)
        rows.train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, MEM_ReadInt8(rows.act + 22), kTrainRowSize);
    return rows;
}
// A formula or label id of 0 names none: text 0 of either table is some other text, which would
// count as a formula and be drawn as its label.
const char* Formula(const uint8_t* desc, int32_t k) {
    // Formula ids sit at bytes 4, 6 and 8 and their labels at 10, 12 and 14; for example, k = 2
    // reads bytes 8-9 and 14-15.
    const uint16_t id = desc != nullptr ? MEM_ReadUint16(desc + 4 + 2 * k) : 0;
    return id != 0 ? MEMORYTEXT_GetText_E(id) : nullptr;
}
const char* FormulaLabel(const uint8_t* desc, int32_t k) {
    const uint16_t id = desc != nullptr ? MEM_ReadUint16(desc + 10 + 2 * k) : 0;
    return id != 0 ? MEMORYTEXT_GetText(id) : nullptr;
}
// Bits 0-2 of byte 3 mark percent formulas: a byte of 5 marks formulas 0 and 2.
int32_t Percent(const uint8_t* desc, int32_t k) { return desc != nullptr ? (MEM_ReadUint8(desc + 3) >> k) & 1 : 0; }
int32_t FormulaCount(const uint8_t* desc) {
    // Counts only non-empty formulas, the same ones the question draws, so the box height matches
    // its lines.
    int32_t n = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const char* f = Formula(desc, k);
        if (f != nullptr && f[0] != '\0') ++n;
    }
    return n;
}
// Bit 1 of act byte 10 marks a passive act, which has no mana line in the question.
bool IsPassive(const uint8_t* act) { return act != nullptr && (MEM_ReadUint8(act + 10) & 2) != 0; }

// "%s%d" of a label from the tables and a number, bounded.
void LabelNumber(char* out, int32_t size, const char* label, int32_t value) {
    const UTIL_FORMATARG args[] = {UTIL_TextArg(label), UTIL_IntArg(value)};
    UTIL_FormatArgs(out, size, "%s%d", args, 2);
}

void AbilityValues(char* now, char* next, int32_t size, const char* formula, int32_t level, int32_t second,
                   int32_t divide) {
    // The second argument stays the same for both levels; only the level goes up by one.
    const int32_t at[2] = {level, second}, following[2] = {level + 1, second};
    // At level 0 the current value shows as 0 rather than being computed.
    const int32_t a = level == 0 ? 0 : DESC_GetSkillAbility(formula, at, divide);
    const int32_t b = DESC_GetSkillAbility(formula, following, divide);
    // A percent formula prints like "15%".
    const char* form = divide ? "%d%%" : "%d";
    UTIL_FormatInts(now, size, form, &a, 1);
    UTIL_FormatInts(next, size, form, &b, 1);
}

}  // namespace

// ---- Comparisons ----

void UI_DrawValueCompare(int32_t x, int32_t y, const char* oldText, const char* newText, int32_t gap) {
    // The colour is restored after the arrow, so both texts keep the caller's colour. The old
    // value sits right-aligned, gap pixels left of x; the new value sits left-aligned, gap pixels
    // right of it.
    const uint32_t colour = GRP_nColor;
    if (const SPRITE* arrow = SNASYS_GetSprite(UI_SPRITE_PACK, kCompareArrow))
        SPR_DrawFlip(arrow, x + arrow->nWidth / 2, y, 1);
    GRP_nColor = colour;
    if (oldText != nullptr) GRP_DrawString(oldText, x - gap, y, GRP_ANCHOR_RIGHT);
    if (newText != nullptr) GRP_DrawString(newText, x + gap, y, GRP_ANCHOR_LEFT);
}

void UI_DrawValueCompareEx(int32_t x, int32_t y, const char* oldText, const char* newText) {
    // The image-font form uses part 75 of unit 0 as the arrow, with values 10 pixels either side.
    GRPX_DrawPart(IMGSYS_GetGroup(0), x, y + 2, IMGSYS_GetLoc(0, 75), 2, 1, 0);
    if (oldText != nullptr) GRPX_DrawSubStringWithFont2(oldText, -1, x - 10, y, 1, 1);
    if (newText != nullptr) GRPX_DrawSubStringWithFont2(newText, -1, x + 10, y, 0, 1);
}

int32_t SKILLMENU_DrawSkillAbility(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                   int32_t second, int32_t divide) {
    // Returns 0 and draws nothing without a label or with an empty formula, so the caller does not
    // advance its line.
    if (label == nullptr || formula == nullptr || formula[0] == '\0') return 0;
    GRP_DrawString(label, x, y, GRP_ANCHOR_CENTER);
    char now[16], next[16];
    AbilityValues(now, next, sizeof now, formula, level, second, divide);
    UI_DrawValueCompare(x, y + 12, now, next, 10);
    return 1;
}

int32_t SKILLMENU_DrawSkillAbilityEx(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                     int32_t second, int32_t divide) {
    if (label == nullptr || formula == nullptr || formula[0] == '\0') return 0;
    GRPX_DrawSubStringWithFont2(label, -1, x, y, 2, 1);
    char now[16], next[16];
    AbilityValues(now, next, sizeof now, formula, level, second, divide);
    UI_DrawValueCompareEx(x, y + GRPX_GetFontHeight(1), now, next);
    return 1;
}

// ---- The pop-up menu and learning ----

int32_t SKILLMENU_GetActiveArea() { return SKILLUI_nActiveArea; }
LISTBOX* SKILLMENU_GetActiveBox() { return SKILLUI_GetActiveBox(); }

void SKILLMENU_MakePMenu(const SKILLUI_ENTRY* entry, CHARACTER* character, int32_t) {
    // The menu is reset first, so a closed entry or a missing member leaves no menu open.
    PMENU_Init();
    if (entry == nullptr || character == nullptr || (entry->nFlags & SKILLUI_FLAG_OPEN) == 0) return;
    PMENU_pChar = character;
    // The learn and shortcut items are added with a second argument that follows the raise and
    // active flags; the clear item is added only when the act already has a shortcut.
    PMENU_Add(SKILLMENU_ACT_LEARN, (entry->nFlags & SKILLUI_FLAG_RAISE) != 0);
    PMENU_Add(SKILLMENU_ACT_SHORTCUT, (entry->nFlags & SKILLUI_FLAG_ACTIVE) != 0);
    if (PLAYER_FindShortcut(kShortcutTypeAct, entry->nActID) >= 0) PMENU_Add(SKILLMENU_ACT_CLEAR_SHORTCUTS, 1);
    PMENU_fpPressOK = SKILLMENU_PressOK;
}

// For example, 3 formulas give 156 + 24 = 180, and 0 formulas give 108.
int32_t SKILLMENU_GetConfirmHeight(int32_t formulas) { return kConfirmBaseH + (formulas - 2) * kAbilityStep; }

void SKILLMENU_PressOK(int32_t action) {
    const SKILLUI_ENTRY* entry = FocusedEntry();
    CHARACTER* member = PARTY_GetMenuCharacter();
    if (entry == nullptr) return;
    switch (action) {
    case SKILLMENU_ACT_SHORTCUT:
        PLAYER_MakeChangeShortcutUI(kShortcutTypeAct, entry->nActID);
        break;
    case SKILLMENU_ACT_CLEAR_SHORTCUTS:
        PLAYER_RemoveShortcutAll(member, kShortcutTypeAct, entry->nActID);
        break;
    case SKILLMENU_ACT_LEARN:
        POPUPMSG_CreateDisplayFree(POPUPMSG_TYPE_YESNO, 0, SKILLMENU_DrawConfirmLearn);
        // The yes handler is set only if the question actually opened.
        if (POPUPMSG_bOn & 1) POPUPMSG_fpOK = SKILLMENU_LearnSkill;
        break;
    default:
        break;
    }
}

void SKILLMENU_DrawConfirmLearn(uint64_t) {
    const SKILLUI_ENTRY* entry = FocusedEntry();
    if (entry == nullptr) return;
    const Rows rows = RowsOf(entry);
    // The training row's byte 4, or 0 without that row, becomes the second argument of every
    // formula.
    const int32_t level = entry->nLevel, base = rows.train != nullptr ? MEM_ReadUint8(rows.train + 4) : 0;
    const int32_t w = kConfirmW, h = SKILLMENU_GetConfirmHeight(FormulaCount(rows.desc));
    // The box is centred: on a 240-wide screen, x = (240 - 142) / 2 = 49.
    const int32_t x = (static_cast<int32_t>(GRP_nScreenWidth) - w) / 2;
    const int32_t top = (static_cast<int32_t>(GRP_nScreenHeight) - h) / 2;
    const int32_t cx = x + w / 2;
    SetRect(&popup.frame, x, top, w, h);
    UI_DrawPaperBox(10, x, top, w, h);
    UI_DrawOutlineDeco(x + 5, top + 5, w - 10, h - 10);
    // Yes and no in the button style that shows focus, so the answer select gives is seen.
    UI_DrawButtonEx(1, 167, cx - 30, top + h - 14, POPUPMSG_nIndex == 0);
    UI_DrawButtonEx(1, 168, cx + 30, top + h - 14, POPUPMSG_nIndex == 1);
    char now[64], next[64];
    int32_t y = top + 12;
    // The question's lines stand on light paper: dark, the default dark text colour.
    GRP_nColor = COLOR_nValue[1];
    LabelNumber(now, sizeof now, Symbol(kLevelLabel), level);
    LabelNumber(next, sizeof next, Symbol(kLevelLabel), level + 1);
    UI_DrawValueCompare(cx, y, now, next, 10);
    SetRGB(180, 171, 155);
    UI_DrawHDotLine(x + 10, y + 16, w - 20);
    y += 20;
    // Only non-passive acts show the mana line; the 24 pixels cover its label and its values.
    if (rows.act != nullptr && !IsPassive(rows.act)) {
        GRP_nColor = COLOR_nValue[5];
        GRP_DrawString(Symbol(kManaLabel), cx, y, GRP_ANCHOR_CENTER);
        const int32_t a = ACTDATA_GetMana(rows.act, level), b = ACTDATA_GetMana(rows.act, level + 1);
        UTIL_FormatInts(now, sizeof now, "%d", &a, 1);
        UTIL_FormatInts(next, sizeof next, "%d", &b, 1);
        GRP_nColor = COLOR_nValue[1];
        UI_DrawValueCompare(cx, y + 12, now, next, 10);
        y += 24;
    }
    SetRGB(191, 0, 0);
    GRP_DrawString(Symbol(kAbilityLabel), cx, y, GRP_ANCHOR_CENTER);
    y += 14;
    GRP_nColor = COLOR_nValue[1];
    for (int32_t k = 0; k < 3; ++k) {
        // Each drawn formula moves down by kAbilityStep, matching the height added per formula.
        if (SKILLMENU_DrawSkillAbility(cx, y, FormulaLabel(rows.desc, k), Formula(rows.desc, k), level, base,
                                       Percent(rows.desc, k)))
            y += kAbilityStep;
    }
    GRP_nColor = COLOR_nValue[1];
    GRP_DrawString(Symbol(kQuestion), cx, y, GRP_ANCHOR_CENTER);
    GRP_Flush();
}

void SKILLMENU_LearnSkill(uint64_t) {
    CHARACTER* member = PARTY_GetMenuCharacter();
    const SKILLUI_ENTRY* entry = FocusedEntry();
    // A level costs a point: without one nothing is learned (the points would wrap round).
    if (member == nullptr || entry == nullptr || CHAR_GetSkillPoint(member) == 0) return;
    const int32_t act = entry->nActID;
    // If learning fails, no point is spent.
    if (!CHAR_LearnAction(member, act, entry->nLevel + 1)) return;
    if (act == kRemakeAttackA || act == kRemakeAttackB) CHAR_MakeDefaultAttack(member);
    // The point is taken only after the level is learned.
    CHAR_SetSkillPoint(member, CHAR_GetSkillPoint(member) - 1);
    // The panel's info is rebuilt before the description, so the description reads the new level.
    SKILLUI_MakeInfo(member);
    DescribeFocus();
}

// ---- The sub-state ----

void GAMESTATE_EnterSkill() {
    // The menu member is set before the panel is built for it.
    PARTY_SetDefaultMenuIndex();
    PMENU_Init();
    SKILLUI_Create(PARTY_GetMenuCharacter(), 1);
    DescribeFocus();
}

void GAMESTATE_ExitSkill() {
    // The description's text image goes with the page.
    DestroyTextControl(&questTextControl);
    PMENU_Init();
    SKILLUI_Destroy();
}

void GAMESTATE_DrawSkill() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    GAMEMENU_DrawBack();
    // The clip limits the member's figure to the portrait window.
    GRP_SetClip(GAMEMENU_SoftX(bx + 8), GAMEMENU_SoftY(by + 20), GAMEMENU_SoftX(bx + 67), GAMEMENU_SoftY(by + 43));
    PARTY_DrawMember(GAMEMENU_SoftX(bx + 21), GAMEMENU_SoftY(by + 57), 16);
    GRP_ResetClip();
    PARTY_DrawNumber(GAMEMENU_SoftX(bx + 12), GAMEMENU_SoftY(by + 43), 17);
    LISTBOX* box = SKILLUI_GetActiveBox();
    GRP_Flush();
    SKILLUI_Draw(PARTY_GetMenuCharacter(), bx + 19, by + 58);
    // The panel marks its focus in the software layer, under its icons: the page frames it here.
    if (box != nullptr && box->nFocus >= 0) GAMEMENU_DrawFocusFrame(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
    // The description is hidden while the pop-up menu is open.
    if (box != nullptr && box->nFocus >= 0 && PMENU_nMenuCount == 0) DESC_Draw(box->nFocusX, box->nFocusY);
    // Last the pop-up menu, over the panel, right of the focused cell.
    if (PMENU_nMenuCount > 0 && box != nullptr)
        PMENU_DrawOverPanels(GAMEMENU_SoftX(box->nFocusX + box->nCellWidth + 4), GAMEMENU_SoftY(box->nFocusY));
}

void GAMESTATE_PressKeySkill(int32_t key) {
    // An open pop-up menu takes every key.
    if (PMENU_nMenuCount > 0) {
        PMENU_PressKey(key);
        return;
    }
    if (DESC_PressKey(key)) return;
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        return;
    }
    // Switching member rebuilds the panel, the shortcut bar and the description for the new
    // member.
    if (PARTY_PressKey(key)) {
        CHARACTER* member = PARTY_GetMenuCharacter();
        SKILLUI_SetCharacter(member);
        PLAYER_MakeShortcut(member);
        DescribeFocus();
        return;
    }
    if (key == KEYSET_nData[kKeySelect]) {
        SKILLMENU_MakePMenu(FocusedEntry(), PARTY_GetMenuCharacter(), SKILLMENU_GetActiveArea());
        return;
    }
    // The description is refreshed only when the panel used the key.
    if (SKILLUI_PressKey(key)) DescribeFocus();
}
