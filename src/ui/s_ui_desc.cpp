// Least form until this module lands: only the embedded line-counting control.
#include "ui/s_ui_desc.h"

TEXTCTRL2 DESC_TextCtrl;
