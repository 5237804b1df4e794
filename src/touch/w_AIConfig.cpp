// The party AI dialog: a list of touch controls over the status page.
#include "touch/w_AIConfig.h"

#include <cstring>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_skill.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_skill.h"

// The dialog's one working copy. AIConfig_MakeConfig sets it, and TouchUIView_CloseAIConfig frees
// it and sets it back to null. The draw and touch callbacks test it for null to know whether the
// dialog is open.
AICONFIG* AIConfig_pSave;

namespace {

// Rows of the symbol text table, read through Symbol.
enum {
    kTitleUsage = 73, kTitleAttack = 76, kTitleSkillAI = 77,
    kOff = 59, kOn = 60, kAttackOff = 61, kAttackOn = 62, kValueNormal = 79, kValueOften = 80,
};
// Ids of the four option buttons: skill usage off and on, auto attack off and on. Chosen,
// DrawOption and EventOption all switch on this id.
enum { kOptUsageOff = 1, kOptUsageOn = 2, kOptAttackOff = 4, kOptAttackOn = 5 };
constexpr int32_t kCapacity = 25, kPanelW = 460, kPanelH = 300, kFont = 3;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kYellow = 0xFF80FFFFu;

// Left edge that centres the 460-wide panel. On an 800-wide screen this gives (800 - 460) / 2 =
// 170.
int32_t X0() { return (GRPX_GetScreenWidth() - kPanelW) / 2; }
int32_t Y0() { return (GRPX_GetScreenHeight() - kPanelH) / 2; }

// A missing row becomes an empty string, so the string draws never receive null.
const char* Symbol(int32_t row) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, row);
    return text != nullptr ? text : "";
}

void DrawTitle(UICONTROL* c) {
    // Indexed by the title control's nExtra. Only entries 0, 3 and 6 name a row, and the check
    // below keeps nExtra within 0 to 6.
    const int32_t rows[] = {kTitleUsage, 0, 0, kTitleAttack, 0, 0, kTitleSkillAI};
    if (c->nExtra < 0 || c->nExtra > 6) return;
    GRPX_SetFontColor(kWhite);
    GRPX_DrawStringWithFont(Symbol(rows[c->nExtra]), c->x, c->y, 2, kFont);
}

// Whether option button id is the chosen one.
bool Chosen(int32_t id) {
    if (AIConfig_pSave == nullptr) return false;
    switch (id) {
    case kOptUsageOff: return AIConfig_pSave->nSkillUsage == 0;
    case kOptUsageOn: return AIConfig_pSave->nSkillUsage == 1;
    case kOptAttackOff: return AIConfig_pSave->nAutoAttack == 0;
    case kOptAttackOn: return AIConfig_pSave->nAutoAttack == 1;
    default: return false;
    }
}

void DrawOption(UICONTROL* c) {
    int32_t row = kOff;
    switch (c->nExtra) {
    case kOptUsageOff: row = kOff; break;
    case kOptUsageOn: row = kOn; break;
    case kOptAttackOff: row = kAttackOff; break;
    case kOptAttackOn: row = kAttackOn; break;
    default: return;
    }
    // An 80 by 40 frame centred on the control's point.
    TouchUIView_DrawRoundRect(c->x - 40, c->y - 20, 80, 40);
    // Yellow while the option is the stored choice or is pressed (nState 1), white otherwise.
    GRPX_SetFontColor(Chosen(c->nExtra) || c->nState == 1 ? kYellow : kWhite);
    GRPX_DrawStringWithFont(Symbol(row), c->x, c->y - GRPX_GetFontHeight(kFont) / 2, 2, kFont);
}

void EventOption(UICONTROL* c, int32_t event) {
    // A release changes only the working copy. The character itself is written only by
    // AIConfig_Apply.
    if (event != UICONTROL_RELEASE || AIConfig_pSave == nullptr) return;
    switch (c->nExtra) {
    case kOptUsageOff: AIConfig_pSave->nSkillUsage = 0; break;
    case kOptUsageOn: AIConfig_pSave->nSkillUsage = 1; break;
    case kOptAttackOff: AIConfig_pSave->nAutoAttack = 0; break;
    case kOptAttackOn: AIConfig_pSave->nAutoAttack = 1; break;
    default: break;
    }
}

void DrawOK(UICONTROL* c) { UICONTROL_DrawDefault(c, AICONFIG_UNIT, 22, 23); }
void DrawCancel(UICONTROL* c) { UICONTROL_DrawDefault(c, AICONFIG_UNIT, 24, 25); }

void EventOK(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE) return;
    // Apply must run before the close, because closing frees the working copy that Apply reads.
    AIConfig_Apply();
    TouchUIView_CloseAIConfig();
}
// Cancel closes without Apply, so every change made in the dialog is dropped.
void EventCancel(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) TouchUIView_CloseAIConfig();
}

void BuildControls() {
    const int32_t x0 = X0(), y0 = Y0();
    // Any earlier control list is destroyed before a new one with room for 25 controls is made.
    UICONTROLLIST_Destroy(&UI_listControl);
    UICONTROLLIST_Create(&UI_listControl, kCapacity);
    MENUSTATEUTIL_AddControlAt(0, x0 + 120, y0 + 30, x0 + 120, y0 + 30, 0, 0, DrawTitle, nullptr);
    MENUSTATEUTIL_AddControlAt(kOptUsageOff, x0 + 80, y0 + 80, x0 + 80, y0 + 80, 80, 50, DrawOption, EventOption);
    MENUSTATEUTIL_AddControlAt(kOptUsageOn, x0 + 160, y0 + 80, x0 + 160, y0 + 80, 80, 50, DrawOption, EventOption);
    MENUSTATEUTIL_AddControlAt(3, x0 + 120, y0 + 140, x0 + 120, y0 + 140, 0, 0, DrawTitle, nullptr);
    MENUSTATEUTIL_AddControlAt(kOptAttackOff, x0 + 80, y0 + 190, x0 + 80, y0 + 190, 80, 50, DrawOption, EventOption);
    MENUSTATEUTIL_AddControlAt(kOptAttackOn, x0 + 160, y0 + 190, x0 + 160, y0 + 190, 80, 50, DrawOption, EventOption);
    MENUSTATEUTIL_AddControlAt(6, x0 + 320, y0 + 30, x0 + 320, y0 + 30, 0, 0, DrawTitle, nullptr);
    // The skill places form a grid of two columns and four rows to the right of the options.
    for (int32_t i = 0; i < AICONFIG_SKILL_PLACES; ++i) {
        // Example: i = 5 gives column 1 and row 2, so the place sits at x0 + 340, y0 + 150. Its
        // second point is offset by 19 on both axes.
        const int32_t x = x0 + 240 + 100 * (i % 2), y = y0 + 60 + 45 * (i / 2);
        MENUSTATEUTIL_AddControlAt(i, x, y, x + 19, y + 19, 50, 45, AIConfig_DrawSkillAI, AIConfig_EventSkillAI);
    }
    MENUSTATEUTIL_AddControlAt(1, x0 + 180, y0 + 270, x0 + 180, y0 + 270, 80, 50, DrawOK, EventOK);
    MENUSTATEUTIL_AddControlAt(1, x0 + 280, y0 + 270, x0 + 280, y0 + 270, 80, 50, DrawCancel, EventCancel);
}

// Maps a skill-place control to its entry. Returns null while the dialog is closed or when nExtra
// is outside 0 to 7.
SKILLUI_ENTRY* Place(const UICONTROL* c) {
    if (AIConfig_pSave == nullptr || c == nullptr || c->nExtra < 0 || c->nExtra >= AICONFIG_SKILL_PLACES) return nullptr;
    return &AIConfig_pSave->pSkill[c->nExtra];
}

// An entry has a skill when its open flag is set. It takes an AI setting only when the learned
// flag is also set.
bool HasSkill(const SKILLUI_ENTRY* e) { return (e->nFlags & SKILLUI_FLAG_OPEN) != 0; }
bool TakesSetting(const SKILLUI_ENTRY* e) { return HasSkill(e) && (e->nFlags & SKILLUI_FLAG_LEARNED) != 0; }

}  // namespace

int32_t AIConfig_MakeConfig(CHARACTER* character) {
    if (character == nullptr) return 0;
    // One block holds the AICONFIG with the eight entries right after it, so the single MEM_Free
    // in TouchUIView_CloseAIConfig releases both.
    const uint32_t size = sizeof(AICONFIG) + sizeof(SKILLUI_ENTRY) * AICONFIG_SKILL_PLACES;
    auto* block = static_cast<uint8_t*>(MEM_Malloc(size));
    if (block == nullptr) return 0;
    std::memset(block, 0, size);
    auto* save = reinterpret_cast<AICONFIG*>(block);
    save->pCharacter = character;
    // Any nonzero value from the character is stored as 1, which keeps the 0 or 1 that the option
    // buttons compare against.
    save->nSkillUsage = CHAR_GetSkillUsage(character) != 0 ? 1 : 0;
    save->nAutoAttack = CHAR_GetAutoAttack(character) != 0 ? 1 : 0;
    save->pSkill = reinterpret_cast<SKILLUI_ENTRY*>(block + sizeof(AICONFIG));
    SKILLUI_MakeInfoEx(character, 0, save->pSkill, AICONFIG_SKILL_PLACES);
    AIConfig_pSave = save;
    return 1;
}

void TouchUIView_OpenAIConfig(CHARACTER* character) {
    // An open dialog is closed first, so its block and its image unit are released before the new
    // copy is made.
    if (AIConfig_pSave != nullptr) TouchUIView_CloseAIConfig();
    if (!AIConfig_MakeConfig(character)) return;
    IMGSYS_UnitLoad(AICONFIG_UNIT);
    // Bit 0 records that AICONFIG_UNIT is loaded. Close unloads the unit only when this bit is
    // set, so a failed open or a second close releases nothing.
    TouchUIView_bAIConfig = 1;
    BuildControls();
}

// Each step checks its own state, so this can run while the dialog is already closed.
void TouchUIView_CloseAIConfig() {
    if (AIConfig_pSave != nullptr) {
        MEM_Free(AIConfig_pSave);
        AIConfig_pSave = nullptr;
    }
    UICONTROLLIST_Destroy(&UI_listControl);
    if (TouchUIView_bAIConfig & 1) IMGSYS_UnitUnload(AICONFIG_UNIT);
    TouchUIView_bAIConfig = 0;
}

void TouchUIView_DrawAIConfig() {
    if (AIConfig_pSave == nullptr) return;
    TouchUIView_DrawRoundRect(X0(), Y0(), kPanelW, kPanelH);
    UICONTROLLIST_Draw(&UI_listControl, 0);
}

void AIConfig_Apply() {
    AICONFIG* save = AIConfig_pSave;
    if (save == nullptr || save->pCharacter == nullptr) return;
    CHARACTER* ch = save->pCharacter;
    CHAR_SetSkillUsage(ch, save->nSkillUsage);
    CHAR_SetAutoAttack(ch, save->nAutoAttack);
    for (int32_t i = 0; i < AICONFIG_SKILL_PLACES; ++i) {
        const SKILLUI_ENTRY& e = save->pSkill[i];
        // A place whose skill is not open in the character, or whose entry lacks either flag,
        // leaves the action's own AI value unchanged.
        if (!CHAR_IsSkillOpen(ch, i) || !TakesSetting(&e)) continue;
        if (ACT* act = CHAR_FindAction(ch, e.nActID); act != nullptr) act->nAIUse = e.nAIUse;
    }
    // The game is written only where SAVE_IsOK allows saving.
    if (SAVE_IsOK()) SAVE_Save();
}

void AIConfig_DrawSkillAI(UICONTROL* c) {
    const SKILLUI_ENTRY* e = Place(c);
    if (e == nullptr) return;
    SKILLUI_DrawItemAsSkillInfo(e, c->x, c->y);
    if (!HasSkill(e)) return;
    // nAIUse 1 and 2 pick their own value rows; any other value shows the off text.
    const int32_t row = e->nAIUse == 1 ? kValueNormal : e->nAIUse == 2 ? kValueOften : kOff;
    // Grey when the place takes no setting or skill usage is off; these are exactly the cases in
    // which AIConfig_EventSkillAI ignores touches. Yellow while pressed.
    if (!TakesSetting(e) || AIConfig_pSave->nSkillUsage == 0)
        GRPX_SetFontColorFromRGB(128, 128, 128);
    else if (c->nState == 1)
        GRPX_SetFontColorFromRGB(255, 255, 128);
    else
        GRPX_SetFontColorFromRGB(255, 255, 255);
    // Left-aligned 45 pixels right of the icon and centred vertically in a 38-pixel band.
    GRPX_DrawStringWithFont(Symbol(row), c->x + 45, c->y + (38 - GRPX_GetFontHeight(kFont)) / 2, 0, kFont);
}

void AIConfig_EventSkillAI(UICONTROL* c, int32_t event) {
    SKILLUI_ENTRY* e = Place(c);
    if (event != UICONTROL_RELEASE || e == nullptr || AIConfig_pSave->nSkillUsage == 0 || !TakesSetting(e)) return;
    // Cycles 1 to 2, 2 to 0, and 0 or any other value to 1.
    e->nAIUse = static_cast<uint8_t>(e->nAIUse == 1 ? 2 : e->nAIUse == 2 ? 0 : 1);
}
