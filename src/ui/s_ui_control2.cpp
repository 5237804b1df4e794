// Least form until this module lands.
#include "ui/s_ui_control2.h"

int32_t CONTROL2_navigateKeyProc(int32_t, int32_t, int32_t) { return 0; }
