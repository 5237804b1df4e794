// Least form until this module lands.
#include "ui/s_ui_textinput.h"

TEXTINPUT* TEXTINPUTSYSTEM_pActiveTextInput = nullptr;
void TEXTINPUTSYSTEM_FocusOff() { TEXTINPUTSYSTEM_pActiveTextInput = nullptr; }
