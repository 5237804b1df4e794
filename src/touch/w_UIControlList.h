// Lists of touch controls: each control has a draw position, a hit area around its centre, a
// drawer and an event routine; touches are tested from the last control added down.
#pragma once
#include <cstdint>

enum { UICONTROL_PRESS = 23, UICONTROL_RELEASE = 24, UICONTROL_MOVE = 25 };

struct UICONTROL {
    int32_t x, y;            // draw position
    int32_t cx, cy;          // centre of the hit area
    int32_t w, h;            // hit size
    int32_t nExtra;          // the screen's number for the control (button, slot, class...)
    int32_t nState;          // 1 while pressed
    void (*fpDraw)(UICONTROL* control);
    void (*fpEvent)(UICONTROL* control, int32_t event);
    int32_t nAniCnt;         // press animation step 0..2 of screens that animate their buttons
};

struct UICONTROLLIST {
    int32_t nCount;
    int32_t nCapacity;
    UICONTROL* pControl;  // pool block of nCapacity controls; null when none
    int32_t nFirst;       // first visible control (draws and routing with flag 1)
};
extern UICONTROLLIST UI_listControl;  // the control list of the current screen
// The control being touched or playing out its press animation; null when none. A pressed control
// that the finger leaves, or the list's end, clears it.
extern UICONTROL* uiControlCursor;

// State, id, both callbacks and the animation step cleared.
void UICONTROL_Init(UICONTROL* control);
// 1 when (x, y) lies in the control's hit rectangle, its edges included.
int32_t UICONTROL_IsInEventArea(const UICONTROL* control, int32_t x, int32_t y);
// An empty list without room; clears uiControlCursor.
void UICONTROLLIST_Init(UICONTROLLIST* list);
// Room for capacity controls (a block the list held is returned first); 1, or 0 for a null
// list, a capacity of 0 or less or a short pool, which leave the list empty.
int32_t UICONTROLLIST_Create(UICONTROLLIST* list, int32_t capacity);
// Appends a copy of the control, not pressed and with its animation step 0; 1, or 0 when the
// list is full or an argument is missing.
int32_t UICONTROLLIST_Add(UICONTROLLIST* list, const UICONTROL* control);
// Calls every control's drawer in order (flag 1: from the first visible control).
void UICONTROLLIST_Draw(UICONTROLLIST* list, int32_t flag);
// Returns the room to the pool and empties the list.
void UICONTROLLIST_Destroy(UICONTROLLIST* list);
// Delivers a touch event (23 press, 24 release, 25 move) at a logical point to every control
// under it, the last added first (flag 1: down to the first visible control). The walk ends at
// once when a callback destroyed the list, whether or not another list was created after it.
void UICONTROLLIST_Event(UICONTROLLIST* list, int32_t event, int32_t x, int32_t y, uint32_t flag);
// Draws the pressed part of the image unit while the control is pressed, else the normal part,
// centred on the control.
void UICONTROL_DrawDefault(UICONTROL* control, int32_t unit, int32_t normal, int32_t pressed);
