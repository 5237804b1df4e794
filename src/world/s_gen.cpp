// Least form until this module lands.
#include "world/s_gen.h"

void GENSYSTEM_Create() {}
void GENSYSTEM_Initialize() {}
void GOBJSYSTEM_Create() {}
void GOBJPOOL_Initialize() {}
void DROPSYSTEM_Create() {}
