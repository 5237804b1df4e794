// The skill page of the key menu: the chosen member's active and passive skills, the focused
// skill's description, and a pop-up menu to learn its next level or put it on the shortcut bar;
// the level-up question and the ability comparison also serve the touch menu and the description.
#pragma once
#include <cstdint>

struct CHARACTER;
struct LISTBOX;
struct SKILLUI_ENTRY;

enum {
    SKILLMENU_ACT_SHORTCUT = 9,         // put on a shortcut
    SKILLMENU_ACT_CLEAR_SHORTCUTS = 10,  // take off the shortcuts
    SKILLMENU_ACT_LEARN = 11,            // learn the next level
};

// The skill panel's active list (0 active, 1 passive) and its list box.
int32_t SKILLMENU_GetActiveArea();
LISTBOX* SKILLMENU_GetActiveBox();
// The pop-up menu for an entry of the character, only for an entry open for the class.
void SKILLMENU_MakePMenu(const SKILLUI_ENTRY* entry, CHARACTER* character, int32_t area);
// The pop-up menu's handler.
void SKILLMENU_PressOK(int32_t action);
// Draws the level-up question of the focused skill of the menu character.
void SKILLMENU_DrawConfirmLearn(uint64_t param);
// Yes-callback of the level-up question: the focused skill is learned one level higher.
void SKILLMENU_LearnSkill(uint64_t param);
// The height of the level-up question for a number of ability formulas.
int32_t SKILLMENU_GetConfirmHeight(int32_t formulas);

// The arrow (sprite 103 of pack 9, mirrored) centred at x with the old text right-aligned gap
// pixels left of it and the new text gap pixels right of it, in the software frame buffer.
void UI_DrawValueCompare(int32_t x, int32_t y, const char* oldText, const char* newText, int32_t gap);
// The arrow of image unit 0 at (x, y) with the old text right-aligned 10 pixels left of it and the
// new text 10 pixels right of it, in the current font colour.
void UI_DrawValueCompareEx(int32_t x, int32_t y, const char* oldText, const char* newText);
// One ability line centred on x: the label, and 12 lower the formula's value at the level
// compared with the next level; 1 when drawn, 0 for a missing label or formula.
int32_t SKILLMENU_DrawSkillAbility(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                   int32_t second, int32_t divide);
// The same with the textured font, the comparison one font height below the label.
int32_t SKILLMENU_DrawSkillAbilityEx(int32_t x, int32_t y, const char* label, const char* formula, int32_t level,
                                     int32_t second, int32_t divide);
// Sub-state handlers.
void GAMESTATE_EnterSkill();
void GAMESTATE_ExitSkill();
void GAMESTATE_DrawSkill();
void GAMESTATE_PressKeySkill(int32_t key);
