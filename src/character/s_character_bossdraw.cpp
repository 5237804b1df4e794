// Least form until the boss drawing lands.
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "host/host_trace.h"
#include "world/s_simplenotifier.h"

int32_t ACTGROUPSYS_Create() { return 1; }
void ACTGROUPSYS_Destroy() {}

void CHARBOSS_DrawEx(CHARACTER*, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    host::trace("CHARBOSS_DrawEx", x, y, direction, define, frame);
}

void CHARBOSS_DrawInternalDarkness(CHARACTER* ch) { host::trace("CHARBOSS_DrawInternalDarkness", ch != nullptr); }

void CHARBOSS_PushFilter(void (*)(uint32_t), uint32_t, void (*)()) {}
void CHARBOSS_PopFilter() {}
void CHARBOSS_AddFilter() {}
void CHARBOSS_RemoveFilter() {}
void CHARBOSS_AddGammaFilter(NOTIFIER*) {}
void CHARBOSS_DeleteGammaFilter(NOTIFIER*) {}
ACTGROUP* ACTGROUP_AddGroupbyActID(CHARACTER*, int32_t) { return nullptr; }
void CHARBOSS_RemoveActGroupSys(NOTIFIER*) {}

// The trail of a boss's flight is recorded, none drawn.
void CHARBOSS_AddEffectTail(ACTTRANS* slot, int32_t x, int32_t y) {
    host::trace("CHARBOSS_AddEffectTail", slot != nullptr ? slot->nActID : -1, x, y);
}

// The follow-up effects of an impact are recorded.
void CHARBOSS_AddEffectHolyBless(ACTTRANS* slot) {
    host::trace("CHARBOSS_AddEffectHolyBless", slot != nullptr ? slot->nActID : -1, slot != nullptr ? slot->x : 0,
                slot != nullptr ? slot->y : 0);
}
