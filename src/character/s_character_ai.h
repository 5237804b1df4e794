// Character AI: the side rules and wandering.
#pragma once
#include <cstdint>

struct CHARACTER;

// True only between the player side and the hostile side; null or neutral is never hostile.
bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b);
// True when both exist and share a side.
bool CHAR_IsFriendly(const CHARACTER* a, const CHARACTER* b);
// A standing character that can move sometimes walks a few steps on a found path, sometimes
// turns, and otherwise stands.
void CHAR_Wander(CHARACTER* ch);
