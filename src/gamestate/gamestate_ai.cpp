/*
 * Two in-game sub-states edit a party member's AI settings. State 41 draws a box with two on/off
 * settings, skill usage and auto attack, and a row that opens state 42. State 42 lists the
 * member's skills through SKILLUI and cycles an open, learned skill's AI use through three values,
 * writing it to the matching act. Each handler fetches the member from PARTY_GetMenuCharacter. The
 * row and skill indices are globals reset on entry. The skill list is allocated on entering 42 and
 * freed on leaving it.
 */
#include "gamestate/gamestate_ai.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_skill.h"
#include "world/s_party.h"

int8_t AIMENU_nIndex = 0;
int8_t AISKILL_nIndex = 0;
SKILLUI_ENTRY* AISKILL_pList = nullptr;

namespace {

// Indices into KEYSET_nData, which holds the key code for each logical key.
constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kPartyState = 7, kAIState = 41, kAISkillState = 42;
constexpr int32_t kBoxW = 154, kBoxH = 132;
// SYMBOLBASE rows.
constexpr int32_t kSkillUsageTitle = 73, kValueOff = 74, kValueOn = 75, kAutoAttackTitle = 76, kSkillEntry = 77;
enum { kRowSkillUsage = 0, kRowSkillEntry = 1, kRowAutoAttack = 2 };

const char* Symbol(int32_t row) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, row);
    return text != nullptr ? text : "";
}

// A setting's title and its two values on the row below, the current one marked.
void DrawSetting(int32_t title, int32_t value, bool focused, int32_t x0, int32_t y) {
    // Value 0 marks the first option and 1 the second; any other value marks neither.
    GRP_nColor = COLOR_nValue[0];
    GRP_DrawString(Symbol(title), x0 + 17, y, GRP_ANCHOR_LEFT);
    UI_DrawOptionText(Symbol(kValueOff), x0 + 17, y + 15, value == 0, focused);
    UI_DrawOptionText(Symbol(kValueOn), x0 + 62, y + 15, value == 1, focused);
}

void DottedLine(int32_t x, int32_t y) {
    GRP_nColor = COLOR_nValue[10];
    UI_DrawHDotLine(x, y, 124);
}

}  // namespace

// ---- Sub-state 41 ----

void GAMESTATE_EnterAI() { AIMENU_nIndex = 0; }
void GAMESTATE_ExitAI() {}
void GAMESTATE_ProcessAI() {}

void GAMESTATE_DrawAI() {
    CHARACTER* member = PARTY_GetMenuCharacter();
    // The 154x132 box is centred on the display. x0 + 77 below is its middle.
    const int32_t x0 = (GRP_nDisplayW - kBoxW) / 2, y0 = (GRP_nDisplayH - kBoxH) / 2;
    UI_DrawPaperBox(10, x0, y0, kBoxW, kBoxH);
    UI_DrawOutlineDeco(x0 + 5, y0 + 5, kBoxW - 10, kBoxH - 10);
    UI_DrawButtonEx(0, 148, x0 + 77, y0 + 127, 0);
    DrawSetting(kSkillUsageTitle, CHAR_GetSkillUsage(member), AIMENU_nIndex == kRowSkillUsage, x0, y0 + 16);
    DottedLine(x0 + 15, y0 + 49);
    UI_DrawOptionText(Symbol(kSkillEntry), x0 + 17, y0 + 54, 1, AIMENU_nIndex == kRowSkillEntry);
    DottedLine(x0 + 15, y0 + 72);
    DrawSetting(kAutoAttackTitle, CHAR_GetAutoAttack(member), AIMENU_nIndex == kRowAutoAttack, x0, y0 + 77);
    GRP_Flush();
}

void GAMESTATE_PressKeyAI(int32_t key) {
    CHARACTER* member = PARTY_GetMenuCharacter();
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(kPartyState);
    } else if (key == KEYSET_nData[kKeyUp]) {
        // Adding 2 modulo 3 steps up with wrap: row 0 goes to row 2.
        AIMENU_nIndex = static_cast<int8_t>((AIMENU_nIndex + 2) % 3);
    } else if (key == KEYSET_nData[kKeyDown]) {
        AIMENU_nIndex = static_cast<int8_t>((AIMENU_nIndex + 1) % 3);
    } else if (key == KEYSET_nData[kKeyLeft] || key == KEYSET_nData[kKeyRight]) {
        // Left and right both flip the focused setting between 0 and 1. The skill-entry row
        // ignores them.
        if (member == nullptr) return;
        if (AIMENU_nIndex == kRowSkillUsage) CHAR_SetSkillUsage(member, (CHAR_GetSkillUsage(member) + 1) % 2);
        if (AIMENU_nIndex == kRowAutoAttack) CHAR_SetAutoAttack(member, (CHAR_GetAutoAttack(member) + 1) % 2);
    } else if (key == KEYSET_nData[kKeySelect] && AIMENU_nIndex == kRowSkillEntry) {
        GAMESTATE_SetState(kAISkillState);
    }
}

// ---- Sub-state 42 ----

void GAMESTATE_EnterAISkill() {
    AISKILL_nIndex = 0;
    if (AISKILL_pList != nullptr) MEM_Free(AISKILL_pList);
    // Any earlier list is freed first. Entries start zeroed, so an entry SKILLUI leaves unfilled
    // has no flags and cannot be toggled.
    AISKILL_pList = static_cast<SKILLUI_ENTRY*>(MEM_Malloc(sizeof(SKILLUI_ENTRY) * AISKILL_ENTRY_COUNT));
    if (AISKILL_pList == nullptr) return;
    for (int32_t i = 0; i < AISKILL_ENTRY_COUNT; ++i) AISKILL_pList[i] = SKILLUI_ENTRY{0, 0, 0, 0};
    SKILLUI_MakeInfoEx(PARTY_GetMenuCharacter(), 0, AISKILL_pList, AISKILL_ENTRY_COUNT);
}

void GAMESTATE_ExitAISkill() {
    if (AISKILL_pList != nullptr) MEM_Free(AISKILL_pList);
    AISKILL_pList = nullptr;
}

void GAMESTATE_ProcessAISkill() {}
void GAMESTATE_DrawAISkill() {}

void GAMESTATE_PressKeyAISkill(int32_t key) {
    const int32_t focus = AISKILL_nIndex;
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(kAIState);
    } else if (key == KEYSET_nData[kKeyLeft]) {
        // Left and right step through every entry in index order, wrapping at both ends.
        AISKILL_nIndex = static_cast<int8_t>(focus == 0 ? AISKILL_ENTRY_COUNT - 1 : focus - 1);
    } else if (key == KEYSET_nData[kKeyRight]) {
        AISKILL_nIndex = static_cast<int8_t>(focus == AISKILL_ENTRY_COUNT - 1 ? 0 : focus + 1);
    } else if (key == KEYSET_nData[kKeyUp]) {
        // Up and down move by 2 and keep the column, which is the index's low bit. Up from index 0
        // or 1 jumps to 6 or 7. Down past the end returns to the column's first entry: with 8
        // entries, 7 goes to 1.
        AISKILL_nIndex = static_cast<int8_t>(focus - 2 < 0 ? (focus & 1) + 6 : focus - 2);
    } else if (key == KEYSET_nData[kKeyDown]) {
        AISKILL_nIndex = static_cast<int8_t>(focus + 2 >= AISKILL_ENTRY_COUNT ? (focus & 1) : focus + 2);
    } else if (key == KEYSET_nData[kKeySelect]) {
        if (AISKILL_pList == nullptr) return;
        SKILLUI_ENTRY& entry = AISKILL_pList[focus];
        // The skill must be both open and learned.
        const uint8_t known = SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED;
        if ((entry.nFlags & known) != known) return;
        // AI use cycles 0, 1, 2, 0. It is copied to the member's act of the same id so the
        // character uses the setting.
        entry.nAIUse = static_cast<uint8_t>((entry.nAIUse + 1) % 3);
        if (ACT* act = CHAR_FindAction(PARTY_GetMenuCharacter(), entry.nActID)) act->nAIUse = entry.nAIUse;
    }
}
