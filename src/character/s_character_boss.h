// Bosses: the boss action groups.
#pragma once
#include <cstdint>

// Clears the boss action-group table; 1 on success.
int32_t ACTGROUPSYS_Create();
// Destroys the boss action groups.
void ACTGROUPSYS_Destroy();
