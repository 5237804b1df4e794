// Removed objects: NPCs and spawn points that events took off a map for good.
#pragma once
#include <cstdint>

// Clears every mark.
void MAPTRASHSYSTEM_Initialize();
// Index of the mark of (map, kind 1 spawn point or 2 NPC, id), -1 when none.
int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id);
// Marks (map, kind, id); 1 when present or added, 0 when full.
int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id);
