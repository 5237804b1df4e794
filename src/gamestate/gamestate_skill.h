// The skill sub-state.
#pragma once
#include <cstdint>

// The arrow of image unit 0 at (x, y) with the old text right-aligned 10 pixels left of it and the
// new text 10 pixels right of it, in the current font colour.
void UI_DrawValueCompareEx(int32_t x, int32_t y, const char* oldText, const char* newText);
// One ability line centred on x: the label, and one font height lower the formula's value at the
// level compared with the next level; 1 when drawn, 0 for a missing label or formula.
int32_t SKILLMENU_DrawSkillAbilityEx(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                     int32_t second, int32_t divide);
// Sub-state handlers.
void GAMESTATE_EnterSkill();
void GAMESTATE_ExitSkill();
void GAMESTATE_DrawSkill();
void GAMESTATE_PressKeySkill(int32_t key);
