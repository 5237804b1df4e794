// What characters do next: the AI that runs when an animation ends, and target cycling.
#pragma once
#include <cstdint>

struct CHARACTER;

// Chooses the character's next act; called when its current act's animation has ended.
void CHAR_ProcessAI(CHARACTER* ch);
// The next gaze target when the player cycles targets.
CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze);
