// The context pop-up: the action buttons the description panel offers under the described thing.
#pragma once
#include <cstdint>

struct CHARACTER;

enum { POPUPBUTTON_COUNT = 5 };

// One action button; action -1 is a free slot.
struct POPUPBUTTON {
    int32_t nAction;
    int32_t nKind;  // 0 normal, 1 not available, 2 skill-information toggle, 3 corner button
};

struct POPUPBUTTONS {
    POPUPBUTTON button[POPUPBUTTON_COUNT];
    int32_t nCount;
    CHARACTER* pTarget;  // the character the actions apply to
};
extern POPUPBUTTONS g_popUpButton;

// All five slots free, no target.
void PopUpButton_Init();
// Adds an action (once; a sixth is ignored) with its kind.
void PopUpButton_SetButton(int32_t action, int32_t kind);
// Places the buttons beside the touch point and keeps the target.
void PopUpButton_SetPosition(int32_t x, int32_t y, CHARACTER* target);
// Draws the buttons.
void PopUpButton_Draw();
// Runs the action of a chosen button.
void PopUpButton_Process();
// A touch press: 1 when one of the buttons took it (and ran its action).
int32_t PopUpButton_Touch(int32_t x, int32_t y);
// Where button slot i answers touches: {left, top, right, bottom}; false for a free slot.
bool PopUpButton_GetRect(int32_t i, int32_t rect[4]);

// The inventory's actions by touch (least form until the pop-up lands): a touch on the button in
// slot i (0-4) runs its action on the described item (selectedItem) for the target character, or
// the menu's character without one: equip (1) puts it on from its bag slot, use (5, 18) uses it,
// use after a question (6) asks first, a mercenary seal (11) hires, a die (22) opens the dice screen. 1 when an inventory action ran; a button drawn as not
// available (kind 1), an empty slot or another screen's action runs nothing and gives 0.
int32_t PopUpButton_TouchInven(int32_t slot);
