// Text input fields.
#pragma once
#include <cstdint>

struct TEXTINPUT;
extern TEXTINPUT* TEXTINPUTSYSTEM_pActiveTextInput;  // the field with the focus, or null
void TEXTINPUTSYSTEM_FocusOff();
