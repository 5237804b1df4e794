// Least form until this module lands.
#include "character/s_character_boss.h"

int32_t ACTGROUPSYS_Create() { return 1; }
void ACTGROUPSYS_Destroy() {}
