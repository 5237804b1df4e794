// Least form until this module lands.
#include "engine/i_appinfo.h"

uint16_t APPINFO_nTimer = 0;
uint8_t envInfoData[114] = {0x06};
uint8_t g_sEnv[8];
void APPINFO_Initialize() { APPINFO_nTimer = 66; }
int32_t APPINFO_GetKeyType() { return g_sEnv[4]; }
int32_t APPINFO_GetVibration() { return g_sEnv[1]; }
