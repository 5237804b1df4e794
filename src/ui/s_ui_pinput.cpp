/*
 * Builds one modal input form from pooled parts, a form, a text input and two buttons, held in
 * globals, and releases them through PINPUT_Destroy however the form ends. PINPUT_Create sizes the
 * field from its type and parameters, then centres the form around it and lines the buttons up
 * along its bottom. The form calls back into this file to draw its box and buttons and to cancel.
 * OK and Cancel each hand the field's number to their callback, when one is set, and then destroy
 * the form.
 */
#include "ui/s_ui_pinput.h"

#include <algorithm>

#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textinput.h"

uint8_t PINPUT_bOn = 0;
int32_t PINPUT_nType = PINPUT_NUMBER;
const char* PINPUT_pTitle = nullptr;
PINPUT_FUNC PINPUT_fpOK = nullptr;
PINPUT_FUNC PINPUT_fpCancel = nullptr;
int32_t PINPUT_nParam1 = 0;
int32_t PINPUT_nParam2 = 0;
FORM* PINPUT_pFormMain = nullptr;
TEXTINPUT* PINPUT_pTextInput = nullptr;
BUTTON* PINPUT_pButtonOK = nullptr;
BUTTON* PINPUT_pButtonCancel = nullptr;

namespace {
const int32_t kTooLongText = 112;  // TEXTDATABASE row: the text does not fit the field
}  // namespace

int32_t PINPUT_Create(int32_t type, const char* title, PINPUT_FUNC ok, int32_t param1, int32_t param2) {
    PINPUT_nType = type;
    PINPUT_pTitle = title;
    PINPUT_fpOK = ok;
    PINPUT_fpCancel = nullptr;
    PINPUT_nParam1 = param1;
    PINPUT_nParam2 = param2;
    PINPUT_pFormMain = FORM_New(0, 0, 0, PINPUT_FormCancel, PINPUT_FormDraw);
    PINPUT_pTextInput = TEXTINPUTSYSTEM_Allocate();
    PINPUT_pButtonOK = BUTTON_New(nullptr, 1, 0, 0);
    PINPUT_pButtonCancel = BUTTON_New(nullptr, 1, 0, 0);
    // If any part could not be taken, all four are released together, so no half-built form stays
    // open and PINPUT_bOn ends at 0.
    if (PINPUT_pFormMain == nullptr || PINPUT_pTextInput == nullptr || PINPUT_pButtonOK == nullptr ||
        PINPUT_pButtonCancel == nullptr) {
        PINPUT_Destroy();  // gives back whatever was taken
        return 0;
    }

    TEXTINPUT* field = PINPUT_pTextInput;
    if (type == PINPUT_NUMBER) {
        field->nMode = TEXTINPUT_MODE_DIGITS;
        // A number field holds param1 digits; param2 is not used.
        TEXTINPUT_SetDigitNumber(field, param1);
        field->nHeight = 13;
    } else {
        field->nMode = TEXTINPUT_MODE_TEXT;
        // More than one line turns on the lines flag. The maximum length is param1 × param2 × 2,
        // clamped to 0..65535, so 10 characters by 3 lines gives 60.
        if (param2 > 1) field->nFlag = static_cast<uint8_t>(field->nFlag | TEXTINPUT_FLAG_LINES);
        TEXTINPUT_SetWidthHanText(field, param1);
        TEXTINPUT_SetHeightMultiLine(field, param2, 2);
        field->nMaxLength = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{param1} * param2 * 2, 0, 0xFFFF));
    }
    const int32_t displayW = GRP_nDisplayW, displayH = GRP_nDisplayH;
    field->x = static_cast<int16_t>(displayW / 2 - field->nWidth / 2);
    FORM_AddControl(PINPUT_pFormMain, FORM_CONTROL_TEXTINPUT, field);

    FORM* form = PINPUT_pFormMain;
    // Title space is 32 with a title and 17 without. The form is at least 62 high and 120 wide, so
    // a 13-high field under a title makes it 32 + 13 + 30 = 75 high.
    const int32_t titleSpace = title != nullptr && title[0] != 0 ? 32 : 17;
    form->nHeight = static_cast<int16_t>(std::max(titleSpace + field->nHeight + 30, 62));
    form->y = static_cast<int16_t>(displayH / 2 - form->nHeight / 2);
    form->nWidth = static_cast<int16_t>(std::max(field->nWidth + 40, 120));
    form->x = static_cast<int16_t>(displayW / 2 - form->nWidth / 2);
    field->y = static_cast<int16_t>(form->y + titleSpace);
    // The input mode indicator sits at the form's top right, 13 in from its right edge.
    field->nModeX = static_cast<int16_t>(form->x + form->nWidth - 13);
    field->nModeY = static_cast<int16_t>(form->y + 2);

    const int32_t buttonY = form->y + form->nHeight - 15;
    BUTTON* buttons[2] = {PINPUT_pButtonOK, PINPUT_pButtonCancel};
    for (int i = 0; i < 2; ++i) {
        // OK sits 28 left of the display's centre and Cancel 28 right of it, both 15 above the
        // form's bottom.
        buttons[i]->x = static_cast<int16_t>(displayW / 2 + (i == 0 ? -28 : 28));
        buttons[i]->y = static_cast<int16_t>(buttonY);
        buttons[i]->fpPress = i == 0 ? PINPUT_ButtonOKPressed : PINPUT_ButtonCancelPressed;
        buttons[i]->fpDraw = PINPUT_ButtonDraw;
        FORM_AddControl(form, FORM_CONTROL_BUTTON, buttons[i]);
    }
    // Control 0 is the text input, the first control added.
    FORM_EnableControl(form, 0, 1);
    PINPUT_bOn = 1;
    return 1;
}

void PINPUT_Destroy() {
    // PINPUT_Create also calls this when an allocation failed, so some of these handles may be
    // null here.
    FORM_FreePool(&PINPUT_pFormMain);
    BUTTON_FreePool(&PINPUT_pButtonOK);
    BUTTON_FreePool(&PINPUT_pButtonCancel);
    TEXTINPUTSYSTEM_Free(PINPUT_pTextInput);
    PINPUT_pTextInput = nullptr;
    TEXTINPUTSYSTEM_FocusOff();
    PINPUT_bOn = 0;
}

void PINPUT_Draw() {
    if (PINPUT_pFormMain == nullptr) return;
    // The form's draw callback paints the box and the title first; FORM_DrawForm then draws the
    // controls over them.
    if (PINPUT_pFormMain->fpDraw != nullptr) PINPUT_pFormMain->fpDraw(PINPUT_pFormMain);
    FORM_DrawForm(PINPUT_pFormMain);
}

int32_t PINPUT_KeyPressed(int32_t key) { return FORM_KeyPressed(PINPUT_pFormMain, key); }

void PINPUT_FormDraw(FORM* form) {
    if (form == nullptr) return;
    UI_DrawPaperBox(10, form->x, form->y, form->nWidth, form->nHeight);
    UI_DrawOutlineDeco(form->x + 5, form->y + 5, form->nWidth - 10, form->nHeight - 10);
    if (PINPUT_pTitle != nullptr && PINPUT_pTitle[0] != 0) {
        GRP_nColor = COLOR_nValue[1];
        GRP_DrawString(PINPUT_pTitle, GRP_nDisplayW / 2, form->y + 10, GRP_ANCHOR_CENTER);
    }
}

void PINPUT_ButtonDraw(BUTTON* button) {
    if (button == nullptr) return;
    // The OK button is recognised by its pointer, and any other button is drawn with the Cancel
    // image.
    UI_DrawButtonEx(1, button == PINPUT_pButtonOK ? 122 : 123, button->x, button->y, button->bFocused);
}

void PINPUT_ButtonOKPressed(BUTTON*, int32_t) {
    TEXTINPUT* field = PINPUT_pTextInput;
    if (field == nullptr) return;
    // Text wider than 9 per character over all lines, less one, is refused: with 10 characters and
    // 3 lines, anything wider than 269 opens the message.
    if (PINPUT_nType == PINPUT_TEXT &&
        FONT_GetStringWidth(field->pText) > int64_t{9} * PINPUT_nParam1 * PINPUT_nParam2 - 1) {
        POPUPMSG_CreateOKFromTextData(kTooLongText, 0, nullptr, 0);  // the form stays open behind it
        return;
    }
    // The callback gets nNumber even for a text form.
    const uint32_t value = field->nNumber;
    if (PINPUT_fpOK != nullptr) PINPUT_fpOK(value);
    // The callback runs before the form is destroyed, so it can still read PINPUT_pTextInput.
    PINPUT_bOn = 0;
    PINPUT_Destroy();
}

void PINPUT_ButtonCancelPressed(BUTTON*, int32_t) { PINPUT_FormCancel(PINPUT_pFormMain); }

void PINPUT_FormCancel(FORM*) {
    // With no field the cancel callback gets 0.
    const uint32_t value = PINPUT_pTextInput != nullptr ? PINPUT_pTextInput->nNumber : 0;
    if (PINPUT_fpCancel != nullptr) PINPUT_fpCancel(value);
    PINPUT_bOn = 0;
    PINPUT_Destroy();
}
