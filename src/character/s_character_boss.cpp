// Least form until this module lands.
#include "character/s_character_boss.h"

#include "host/host_trace.h"

int32_t ACTGROUPSYS_Create() { return 1; }
void ACTGROUPSYS_Destroy() {}

void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level) {
    host::trace("CHARBOSS_LearnAction", ch != nullptr, act, level);
}

void CHARBOSS_DrawEx(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    host::trace("CHARBOSS_DrawEx", x, y, direction, define, frame);
}

void CHARBOSS_DrawInternalDarkness(CHARACTER* ch) { host::trace("CHARBOSS_DrawInternalDarkness", ch != nullptr); }

// Least form until this module lands: no monster is a boss or a guard.
void CHARBOSS_GetSight(const CHARACTER*, int32_t*) {}
void CHARGUARD_GetSight(const CHARACTER*, int32_t*) {}
bool CHARBOSS_MakeDefaultAttack(CHARACTER*) { return false; }
