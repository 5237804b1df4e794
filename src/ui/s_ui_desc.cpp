// Least form until this module lands: the embedded line-counting control and an empty reset.
#include "ui/s_ui_desc.h"

TEXTCTRL2 DESC_TextCtrl;

void DESC_Initialize() {}
