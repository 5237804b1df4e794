// Least form until this module lands.
#include "character/s_effect.h"

void EFFECTSYSTEM_Create() {}
void EFFECTSYSTEM_initialize() {}
