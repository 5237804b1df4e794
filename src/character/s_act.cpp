// Least form until this module lands.
#include "character/s_act.h"

void ACTSYSTEM_Create() {}
void ACTPOOL_Initialize() {}
void ACTTRANSSYSTEM_Initialize() {}
