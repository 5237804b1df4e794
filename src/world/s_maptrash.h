// Removed objects: up to 64 marks of NPCs and spawn points that events took off a map for good.
// The map loader skips marked objects; the marks are saved raw with the game.
//
// Mark (u32): bit 31 used, bits 21-30 map id, bits 16-20 kind (1 a monster's spawn point, 2 an
// NPC or object), bits 0-15 object id.
#pragma once
#include <cstdint>

enum {
    MAPTRASH_COUNT = 64,
    MAPTRASH_KIND_SPAWN = 1,
    MAPTRASH_KIND_NPC = 2,
};

extern uint32_t* MAPTRASHSYSTEM_pTrash;  // the 64 marks (256 bytes); null when they could not be made

// Makes the 64 marks, all cleared (once, at loading).
void MAPTRASHSYSTEM_Create();
// Clears every mark.
void MAPTRASHSYSTEM_Initialize();
// Index of the used mark of (map, kind, id); -1 when none.
int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id);
// The first unused mark; -1 when all 64 are used.
int32_t MAPTRASHSYSTEM_FindEmptySlot();
// Writes the fields and the used bit into the mark; 1, or 0 for a slot outside the marks.
int32_t MAPTRASHSYSTEM_SetTrash(int32_t slot, int32_t map, int32_t kind, int32_t id);
// Marks (map, kind, id); 1 when present or added, 0 when all 64 are used.
int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id);
// Clears the mark of (map, kind, id); 1 when one was cleared, else 0.
int32_t MAPTRASHSYSTEM_Remove(int32_t map, int32_t kind, int32_t id);
// Nothing: the map loader consults the marks itself.
void MAPTRASHSYSTEM_Apply();
// Forgets the marks without touching the memory pool (tests).
void MAPTRASHSYSTEM_Reset();
