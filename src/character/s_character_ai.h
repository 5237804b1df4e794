// Character AI: the side rules, the choice of the next act and wandering.
#pragma once
#include <cstdint>

struct CHARACTER;

// True only between the player side and the hostile side; null or neutral is never hostile.
bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b);
// True when both exist and share a side.
bool CHAR_IsFriendly(const CHARACTER* a, const CHARACTER* b);
// Chooses the next act of a character whose animation has ended.
void CHAR_ProcessAI(CHARACTER* ch);
// A standing character that can move sometimes walks a few steps on a found path, sometimes
// turns, and otherwise stands.
void CHAR_Wander(CHARACTER* ch);
// The characters an act's target kind names around a point, at most max; their number.
int32_t CHAR_MakeTargetList(CHARACTER* ch, CHARACTER* given, int32_t x, int32_t y, int32_t kind, int32_t range,
                            CHARACTER** out, int32_t max);
// The next gaze target when the player cycles targets.
CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze);
// A party member's turn behind its leader: join the leader's fight, else walk up to it when it
// is more than 4 away, else stand.
void CHAR_Follow(CHARACTER* ch, CHARACTER* leader);
