// Items lying on the current map.
#pragma once
#include <cstdint>

struct CHARACTER;

// Makes the ground-item slots (boot).
void MAPITEMSYSTEM_Create();
// Lays the dead-mercenary token of the character at its position; 1 when laid.
int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch);
