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
// The boss disappearance routine, run when a character's vanishing status ends.
void CHARBOSS_SetDisappear(CHARACTER* ch);
