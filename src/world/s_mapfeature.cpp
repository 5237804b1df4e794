// Least form until this module lands.
#include "world/s_mapfeature.h"

void MAPFEATURESYSTEM_Destroy() {}
void MAPPALETTE_Initialize() {}
void MAPTRASHSYSTEM_Create() {}
void MAPTRASHSYSTEM_Initialize() {}
void WEATHERSYSTEM_Initialize() {}
