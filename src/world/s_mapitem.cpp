// Least form until this module lands.
#include "world/s_mapitem.h"

void MAPITEMSYSTEM_Initialize() {}
void MAPITEMSYSTEM_Unload() {}
