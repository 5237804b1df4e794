// Least form until this module lands.
#include "character/s_path.h"

void ASSYSTEM_Create() {}
void ASSYSTEM_Initialize() {}
void PATHPOOL_Create() {}
void PATHPOOL_Initialize() {}
