// Least form until this module lands.
#include "engine/i_appinfo.h"

uint16_t APPINFO_nTimer = 0;
void APPINFO_Initialize() { APPINFO_nTimer = 66; }
int32_t APPINFO_GetKeyType() { return 0; }
