// Least form until this module lands.
#include "world/s_npc.h"

void NPCSYSTEM_Create() {}
void NAMEHIDESYSTEM_Create() {}
void NAMEHIDESYSTEM_Initialize() {}
void POS_Initialize() {}
