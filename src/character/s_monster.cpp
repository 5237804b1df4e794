// Least form until this module lands.
#include "character/s_monster.h"

void MONSYSTEM_Create() {}
