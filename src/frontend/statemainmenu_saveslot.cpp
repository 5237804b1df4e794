// Least form until this module lands.
#include "frontend/statemainmenu_saveslot.h"

int32_t STATEMAINMENU_EnterSaveSlot() { return 0; }
int32_t STATEMAINMENU_ExitSaveSlot() { return 0; }
int32_t STATEMAINMENU_ProcessSaveSlot() { return 0; }
int32_t STATEMAINMENU_PressKeySaveSlot(int32_t) { return 0; }
GRPIIMAGE gImgUI3;
