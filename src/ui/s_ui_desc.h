// The description panel: explains the item, skill or recipe under the cursor in the menu screens.
// Its text is built once into one rich-text string whenever the subject changes, measured to size
// the panel, and drawn with questTextControl; building an item or skill text also chooses the
// action buttons the context pop-up offers. Owners call DESC_SetRemake when the selection
// changes and DESC_Draw every frame.
#pragma once
#include <cstdint>

#include "ui/s_ui_textctrl2.h"

struct CHARACTER;
struct ITEM;
struct SKILLUI_ENTRY;

enum {
    DESC_TYPE_ITEM = 0,
    DESC_TYPE_SKILL = 1,
    DESC_TYPE_RECIPE = 2,
    DESC_TYPE_EQUIPSTUFF = 3,  // the crafting screen's fixed hint
    DESC_TEXT_SIZE = 512,      // the built text stays within 511 bytes
};

extern uint8_t DESC_bOn;          // switched on (toggled by its key)
extern uint8_t DESC_bDisplay;     // may be shown
extern uint8_t DESC_bRemake;      // the text is built again before the next draw
extern uint8_t DESC_bDisplayed;   // cleared whenever the text is built
extern uint8_t bDESC_SkillInfo;   // the skill panel shows the level-up comparison instead of the text
extern uint8_t DESC_nType;        // DESC_TYPE_*
extern uintptr_t DESC_pData;      // the subject: an ITEM, a SKILLUI_ENTRY or a MIXTUREBASE row number
extern CHARACTER* DESC_pViewer;   // the character for whom requirements are judged; may be null
extern int8_t DESC_nWaitFrame;    // frames to wait before the panel is shown
extern int16_t DESC_nX, DESC_nY;  // panel position, set by the owning screen
extern int16_t DESC_nWidth, DESC_nHeight;  // panel size, worked out when the text is built
extern int16_t DESC_nLineCount;   // text lines shown
extern char DESC_pText[DESC_TEXT_SIZE];
// The rich-text control that counts the lines of a description.
extern TEXTCTRL2 DESC_TextCtrl;

// On, rebuild pending, may display, no subject or viewer; resets the context pop-up.
void DESC_Initialize();
// A new subject: rebuild pending, on and displayable after the wait frames; the context pop-up
// reset and questTextControl cleared so that it takes the new text.
void DESC_SetRemakeEx(int32_t type, uintptr_t data, CHARACTER* viewer, int32_t waitFrames);
// DESC_SetRemakeEx waiting one frame.
void DESC_SetRemake(int32_t type, uintptr_t data, CHARACTER* viewer);
// Builds the text and the panel size; (x, y) places the context pop-up.
void DESC_Make(int32_t x, int32_t y);
// The text builders, each writing from the start of DESC_pText.
void DESC_MakeItem(ITEM* item, CHARACTER* viewer);
void DESC_MakeSkill(const SKILLUI_ENTRY* entry, CHARACTER* viewer);
void DESC_MakeRecipe(int32_t row);
void DESC_MakeEquipStuff(CHARACTER* viewer);
// Draws the panel at DESC_nX, DESC_nY (building it first when pending); (x, y) places the pop-up.
void DESC_Draw(int32_t x, int32_t y);
// The panel key toggles DESC_bOn: 1; any other key 0.
int32_t DESC_PressKey(int32_t key);

// An item's colour as a colour id (3 to 9), its markup letter and its frame-buffer pixel.
int32_t DESC_GetItemTextCtrlColorID(const ITEM* item);
int32_t DESC_GetItemColorCode(const ITEM* item);
uint32_t DESC_GetItemColor(const ITEM* item);
// A formula's value for two variables (level, base level): 0 at level 0; divided by 10 toward
// zero when divide is set.
int32_t DESC_GetSkillAbility(const char* formula, const int32_t* variables, int32_t divide);
// Size of the level-up comparison: height in the upper 16 bits, width in the lower.
int32_t DESC_DrawSkillLevelUpInfoHeight(const SKILLUI_ENTRY* entry, CHARACTER* viewer);
// Draws the level-up comparison with its top at y, centred in the panel whose text starts at x.
void DESC_DrawSkillLevelUpInfo(const SKILLUI_ENTRY* entry, CHARACTER* viewer, int32_t x, int32_t y);

// Forgets the module's state without touching the memory pool (tests).
void DESC_Reset();
