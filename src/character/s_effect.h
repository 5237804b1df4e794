// Visual effects and damage numbers.
#pragma once
#include <cstdint>

struct EFFECT;

// Makes the 200 effects and 16 damage numbers (once, at loading) and empties them.
void EFFECTSYSTEM_Create();
void EFFECTSYSTEM_initialize();
// Adds an effect animation of sprite group 1 at a map pixel on layer 0 (top) or 3 (ground).
bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored);
// Returns every node of a list to the pool.
void EFFECTPOOL_FreeList(EFFECT* head);
// One frame of every effect; the effects of the ground and of the top layer drawn.
void EFFECTSYSTEM_Process();
void EFFECTSYSTEM_DrawGround();
void EFFECTSYSTEM_DrawTop();
