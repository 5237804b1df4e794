// Least form until this module lands.
#include "ui/s_ui_desc.h"

void DESC_Initialize() {}
