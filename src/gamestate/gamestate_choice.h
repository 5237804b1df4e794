// The choice sub-state (38): a question an event asks, with up to four answers (a CHOICEBASE row:
// question text, then the texts of answers 0 to 3; the answers in use are those before the first
// missing or empty text). The chosen answer raises event trigger 7; when no event answers, play
// resumes. Keys move the focus and confirm; a tapped answer fades its highlight and is then
// confirmed like a key press.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

enum { CHOICE_ITEM_MAX = 4 };

extern int32_t CHOICE_nID;          // the choice an event set up; -1 none
extern int32_t CHOICE_nFocusIndex;  // the answer chosen
extern const char* CHOICE_pMainText;                   // the question; null none
extern const char* CHOICE_pItemText[CHOICE_ITEM_MAX];  // the answers in use, then nulls
extern uint8_t CHOICE_nItemCount;                      // answers in use

// Touch state.
extern uint8_t isChoicePopupActive;  // bit 0: the choice box is open (the touch entry routes here)
extern int32_t choiceButtonCursor;   // answer under the finger; -1 none
extern int32_t choiceButtonAniCnt;   // 0..3, the press animation
extern uint8_t isChoiceButtonPressed;
extern PopupRect choiceButton[CHOICE_ITEM_MAX];  // hit rectangles of the answers, set as they are drawn

// Sub-state handlers.
void GAMESTATE_EnterChoice();
void GAMESTATE_ExitChoice();
void GAMESTATE_ProcessChoice();
void GAMESTATE_DrawChoice();
void GAMESTATE_PressKeyChoice(int32_t key);

// A touch (23 press, 24 release, 25 move) at a logical point: 1 when it was on an answer.
int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y);
// One frame of the press animation while a finger's answer is set; a finished release injects
// the confirm key.
void ProcessChoiceButtonAnimation();

// ---- Drawing ----

void DrawChoicePopup();
// The saved screen when there is one, and the box centred on the screen.
void DrawChoicePopupBackground();
// The answer's icon; a focused answer's icon moves with the frame count.
void DrawChoiceButtonIcon(int32_t x, int32_t y, int32_t focused);
// The focus bracket of an answer of that many lines, faded by the press animation.
void DrawChoiceButtonFocus(int32_t x, int32_t y, int32_t lines);
// Sets the hit rectangle of answer i (0 to 3; others are ignored).
void AddChoiceButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t i);

// Every global of this state back to its start (tests).
void CHOICE_Reset();
