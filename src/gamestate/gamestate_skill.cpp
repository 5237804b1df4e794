// Least form until this module lands.
#include "gamestate/gamestate_skill.h"

#include <cstdio>

#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"
#include "ui/s_ui_desc.h"

// Least form until this module lands.
void UI_DrawValueCompareEx(int32_t x, int32_t y, const char* oldText, const char* newText) {
    GRPX_DrawPart(IMGSYS_GetGroup(0), x, y + 2, IMGSYS_GetLoc(0, 75), 2, 1, 0);
    if (oldText != nullptr) GRPX_DrawSubStringWithFont2(oldText, -1, x - 10, y, 1, 1);
    if (newText != nullptr) GRPX_DrawSubStringWithFont2(newText, -1, x + 10, y, 0, 1);
}

// Least form until this module lands.
int32_t SKILLMENU_DrawSkillAbilityEx(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                     int32_t second, int32_t divide) {
    if (label == nullptr || formula == nullptr || formula[0] == '\0') return 0;
    GRPX_DrawSubStringWithFont2(label, -1, x, y, 2, 1);
    char now[16], next[16];
    const int32_t values[2] = {level, second}, following[2] = {level + 1, second};
    const char* form = divide ? "%d%%" : "%d";
    std::snprintf(now, sizeof now, form, DESC_GetSkillAbility(formula, values, divide));
    std::snprintf(next, sizeof next, form, DESC_GetSkillAbility(formula, following, divide));
    UI_DrawValueCompareEx(x, y + GRPX_GetFontHeight(1), now, next);
    return 1;
}

void GAMESTATE_EnterSkill() { host::trace("GAMESTATE_EnterSkill"); }
void GAMESTATE_ExitSkill() { host::trace("GAMESTATE_ExitSkill"); }
void GAMESTATE_DrawSkill() { host::trace("GAMESTATE_DrawSkill"); }
void GAMESTATE_PressKeySkill(int32_t key) { host::trace("GAMESTATE_PressKeySkill", key); }
