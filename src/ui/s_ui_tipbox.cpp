// Least form until this module lands.
#include "ui/s_ui_tipbox.h"

void TIPBOX_Create(TIPBOX*) {}
