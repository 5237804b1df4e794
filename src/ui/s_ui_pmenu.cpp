// Least form until this module lands.
#include "ui/s_ui_pmenu.h"

void PMENU_Init() {}
