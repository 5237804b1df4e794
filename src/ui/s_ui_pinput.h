// The input form: a paper box with a title, one number or text field and OK and Cancel buttons,
// built as a form of two buttons and a text input.
#pragma once
#include <cstdint>

struct BUTTON;
struct FORM;
struct TEXTINPUT;

enum { PINPUT_NUMBER = 0, PINPUT_TEXT = 1 };

// Gets the field's number value.
typedef void (*PINPUT_FUNC)(uint32_t value);

extern uint8_t PINPUT_bOn;          // the form is open
extern int32_t PINPUT_nType;        // PINPUT_NUMBER or PINPUT_TEXT
extern const char* PINPUT_pTitle;   // the title, or null
extern PINPUT_FUNC PINPUT_fpOK;
extern PINPUT_FUNC PINPUT_fpCancel; // cleared when a form opens
extern int32_t PINPUT_nParam1;      // digits; or characters a line
extern int32_t PINPUT_nParam2;      // unused; or lines
extern FORM* PINPUT_pFormMain;
extern TEXTINPUT* PINPUT_pTextInput;
extern BUTTON* PINPUT_pButtonOK;
extern BUTTON* PINPUT_pButtonCancel;

// Builds and opens the form centred on the display: 1, or 0 when no form, two buttons and a field
// are free (nothing opens and nothing stays taken).
int32_t PINPUT_Create(int32_t type, const char* title, PINPUT_FUNC ok, int32_t param1, int32_t param2);
// Draws the box, then the form's controls.
void PINPUT_Draw();
// A key for the form.
int32_t PINPUT_KeyPressed(int32_t key);
// Frees form, buttons and field and switches input off.
void PINPUT_Destroy();

// The form's callbacks.
void PINPUT_FormDraw(FORM* form);
void PINPUT_FormCancel(FORM* form);
void PINPUT_ButtonOKPressed(BUTTON* button, int32_t focused);
void PINPUT_ButtonCancelPressed(BUTTON* button, int32_t focused);
void PINPUT_ButtonDraw(BUTTON* button);
