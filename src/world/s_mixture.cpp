// Least form until this module lands.
#include "world/s_mixture.h"

void MIXSYSTEM_Create() {}
void MIXSYSTEM_Initialize() {}
