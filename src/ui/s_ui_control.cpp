// Least form until the forms and controls land.
#include "ui/s_ui_control.h"

uint16_t COLOR_nValue[16];
void COLOR_Initialize() {}
