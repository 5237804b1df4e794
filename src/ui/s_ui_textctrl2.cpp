// Least form until this module lands.
#include "ui/s_ui_textctrl2.h"

void TEXTCTRLSYSTEM2_Create() {}
