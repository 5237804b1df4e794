// Least form until this module lands.
#include "character/s_character_boss.h"

#include "host/host_trace.h"

int32_t ACTGROUPSYS_Create() { return 1; }
void ACTGROUPSYS_Destroy() {}

// Least form until this module lands: no monster is a boss or a guard.
void CHARBOSS_GetSight(const CHARACTER*, int32_t*) {}
void CHARGUARD_GetSight(const CHARACTER*, int32_t*) {}

// Least form until this module lands.
void CHARBOSS_SetDisappear(CHARACTER* ch) { host::trace("CHARBOSS_SetDisappear", ch != nullptr); }
