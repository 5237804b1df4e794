// Text input fields: a pool of 10 fields for numbers or text, one of which may have the focus,
// and the input-mode icon that forms show beside a text field.
#pragma once
#include <cstdint>

enum {
    TEXTINPUT_POOL_SIZE = 10,
    TEXTINPUT_TEXT_SIZE = 512,   // bytes of a field's text buffer
    TEXTINPUT_FLAG_USED = 0x01,
    TEXTINPUT_FLAG_IN_FORM = 0x02,  // drawn by a form
    TEXTINPUT_FLAG_LINES = 0x04,    // several lines
    TEXTINPUT_MODE_DIGITS = 0,
    TEXTINPUT_MODE_TEXT = 1,
};

struct TEXTINPUT {
    int16_t x;
    int16_t y;
    int16_t nWidth;
    int16_t nHeight;
    uint8_t nFlag;        // TEXTINPUT_FLAG_*
    uint8_t nMode;        // TEXTINPUT_MODE_*
    uint16_t nMaxLength;
    uint32_t nNumber;     // the number value
    int32_t nNumberMax;
    uint8_t nTextCtrl;    // the rich-text slot taken with the field
    uint8_t nLineCount;
    uint8_t nLineGap;
    int16_t nModeX;       // where a form shows the input-mode icon; -1, -1 for none
    int16_t nModeY;
    char pText[TEXTINPUT_TEXT_SIZE];
};

// The 10 fields, there from start-up.
extern TEXTINPUT* TEXTINPUTSYSTEM_POOL;
extern TEXTINPUT* TEXTINPUTSYSTEM_pActiveTextInput;  // the field with the focus, or null
extern uint8_t TEXTINPUTSYSTEM_bOn;                  // set while a field has the focus
extern uint8_t TEXTINPUTSYSTEM_bEditMode;            // read by forms; nothing sets it

// The first free field, initialised, with a rich-text slot, marked used; null when none is free.
TEXTINPUT* TEXTINPUTSYSTEM_Allocate();
// Gives the field's rich-text slot back and frees it.
void TEXTINPUTSYSTEM_Free(TEXTINPUT* field);
// A new field's values: text mode, 256 characters, number 0 of at most 0x7FFFFFFF, no icon.
void TEXTINPUT_Initialize(TEXTINPUT* field);
// Clears the used and drawn-in-form bits and gives the rich-text slot back.
void TEXTINPUT_Destroy(TEXTINPUT* field);
// Width 6 a digit, height 10, maximum 10^digits - 1 (at most 0x7FFFFFFF).
void TEXTINPUT_SetDigitNumber(TEXTINPUT* field, int32_t digits);
// Width 9 a character.
void TEXTINPUT_SetWidthHanText(TEXTINPUT* field, int32_t characters);
// Lines and gap; height 13 a line and the gaps between.
void TEXTINPUT_SetHeightMultiLine(TEXTINPUT* field, int32_t lines, int32_t gap);

// The field becomes the active one and input goes on.
void TEXTINPUTSYSTEM_FocusOn(TEXTINPUT* field);
// No active field, input off.
void TEXTINPUTSYSTEM_FocusOff();
void TEXTINPUTSYSTEM_SetOn();
void TEXTINPUTSYSTEM_SetOff();
int32_t TEXTINPUTSYSTEM_IsEditMode();
// The field's text buffer; null for a null field.
char* TEXTINPUTSYSTEM_GetText(TEXTINPUT* field);
// Draws a field: its value is shown by its owner, so nothing is drawn.
void TEXTINPUTSYSTEM_Draw(TEXTINPUT* field);
// The input-mode icon at (x, y): the frame sprite 113 (focused) or 114 of pack 9 with the letter
// of the mode ("n" 0, "s" 1, "o" 2, "p" others) centred on it.
void TEXTINPUT_DrawMode(int32_t x, int32_t y, int32_t mode, int32_t focused);

// Frees every field and clears the system's state (tests).
void TEXTINPUTSYSTEM_Reset();
