// Bosses: the boss action groups.
#pragma once
#include <cstdint>

struct CHARACTER;

// Clears the boss action-group table; 1 on success.
int32_t ACTGROUPSYS_Create();
// Destroys the boss action groups.
void ACTGROUPSYS_Destroy();
// Overwrite a monster's computed sight: bosses and the map guards see further.
void CHARBOSS_GetSight(const CHARACTER* ch, int32_t* sight);
void CHARGUARD_GetSight(const CHARACTER* ch, int32_t* sight);
// 1 for a monster on the boss list, else 0.
int32_t CHARBOSS_IsBoss(const CHARACTER* ch);
// A boss's death; 1 when it is handled, 0 when the boss is processed on.
int32_t CHARBOSS_SetBossDying(CHARACTER* boss);
