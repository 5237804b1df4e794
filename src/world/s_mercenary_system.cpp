// Least form until this module lands.
#include "world/s_mercenary_system.h"

void MERCENARYSYSTEM_Initialize() {}
