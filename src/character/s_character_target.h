// Target selection: the best hostile target in sight, the one target of a single-target act, the
// enemy an act starts against (monsters stay on their victim unless another is clearly more
// hated), the character attacking someone and the friend most in need of healing.
#pragma once
#include <cstdint>

struct ACT;
struct CHARACTER;

// The catchable enemy with the highest score from the character's position and facing within
// sight x 8 pixels; on equal scores the earlier in the pool; null when no score is above 0.
CHARACTER* CHAR_FindBestTarget(CHARACTER* ch);
// Chooses and stores the target of a single-target act; false (the target left alone) when there
// is none within range.
bool CHAR_SetOneTarget(CHARACTER* ch, int32_t range);
// The enemy an act starts against; with useGaze the player's gaze target may be taken. Null when
// none. The act is not read.
CHARACTER* CHAR_GetEnemyTarget(CHARACTER* ch, ACT* act, bool useGaze);
// The hate holder's choice: the target of its most hated reachable entry, or current's own entry
// while the most hated is below 110 % of it; current when ch holds no reachable entry.
CHARACTER* CHAR_GetHatedTarget(CHARACTER* ch, CHARACTER* current);
// The first active character attacking ch with its default attack or a skill; null when none.
CHARACTER* CHAR_FindAttackCharacter(const CHARACTER* ch);
// The visible friend within range with the lowest life share; ch itself when nobody is below 100 %.
CHARACTER* CHAR_SelectHealTarget(CHARACTER* ch, int32_t range);
