// Least form until this module lands.
#include "ui/s_ui_npcbox.h"

int32_t IsInAtNPCPopupButton(int32_t, int32_t, int32_t) { return 0; }
