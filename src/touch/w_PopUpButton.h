// The context pop-up: the action buttons the description panel offers under the described thing,
// placed away from the finger, drawn, and run a few frames after the touch.
#pragma once
#include <cstdint>

struct CHARACTER;

enum {
    POPUPBUTTON_COUNT = 5,
    POPUPBUTTON_NORMAL = 0,    // in the row under the description
    POPUPBUTTON_DISABLED = 1,  // drawn faint; a touch on it is taken but presses nothing
    POPUPBUTTON_TOGGLE = 2,    // the skill-information toggle at the panel's top-left; runs at once
    POPUPBUTTON_CORNER = 3,    // at the panel's top-right
};

// One action button; action -1 is a free slot. Its picture is image unit 0 part action + 18.
struct POPUPBUTTON {
    int32_t x, y, width, height;
    int32_t nAction;
    int32_t nKind;
};

struct POPUPBUTTONS {
    POPUPBUTTON button[POPUPBUTTON_COUNT];
    int32_t nFrame;    // frames processed (the toggle's blinking)
    int32_t nPress;    // frames since the press, 0..2
    int32_t nCount;    // buttons in use
    int32_t nPressed;  // index of the pressed button, -1 none
    int32_t bReady;    // 1 when the pressed button's action runs in this frame
    CHARACTER* pTarget;  // the character the actions apply to
};
extern POPUPBUTTONS g_popUpButton;
extern uint8_t isAddSkillSlot;  // the shortcut page registers a skill (1) or an item (0)
extern int32_t selectedSkill;   // the act id the shortcut page registers

// All five slots free, counters 0, nothing pressed, no target.
void PopUpButton_Init();
// Adds an action (once; a sixth is ignored) with its kind, sized as its picture.
void PopUpButton_SetButton(int32_t action, int32_t kind);
int32_t PopUpButton_GetCount();
// Moves the description panel away from the touch point, lays its buttons out in it and keeps
// the target.
void PopUpButton_SetPosition(int32_t x, int32_t y, CHARACTER* target);
// Draws the buttons.
void PopUpButton_Draw();
// One frame: the press counts up and the pressed button's action runs.
void PopUpButton_Process();
// A touch press: 1 when it lies on a used button (a disabled one only takes it).
int32_t PopUpButton_Touch(int32_t x, int32_t y);
// Where button slot i answers touches: {left, top, right, bottom}; false for a free slot.
bool PopUpButton_GetRect(int32_t i, int32_t rect[4]);
