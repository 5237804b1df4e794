// Least form until this module lands.
#include "engine/i_appinfo.h"

#include "engine/i_file.h"

uint16_t APPINFO_nTimer = 0;
void APPINFO_Initialize() { APPINFO_nTimer = 66; }
int32_t APPINFO_GetKeyType() { return 0; }
int32_t GMAELOADER_DownLoadCheck() { return FILE_IsExist("agree.dat") ? 1 : 0; }
