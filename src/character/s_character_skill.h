// Starting acts: quick-slot keys, the next act after an animation, starting an act by its id.
#pragma once
#include <cstdint>

struct ACT;
struct CHARACTER;

// True when the key is one of the six quick-slot keys (whether or not something started).
bool CHAR_ProcessShortcut(CHARACTER* ch, int32_t key);
// Starts the character's next act; without one it stands and the result is false.
bool CHAR_StartActionNext(CHARACTER* ch);
// Starts an act on a target its target kind chooses (search: a target may be looked for);
// false when it could not start.
bool CHAR_StartActionEx(CHARACTER* ch, ACT* act, bool search);
// The act's cool-down in play frames.
int32_t CHAR_GetActionCoolTime(CHARACTER* ch, const ACT* act);
// Starts the learned act of the id.
bool CHAR_StartActionID(CHARACTER* ch, int32_t id);
// True while the current act is a skill.
bool CHAR_IsSkillOn(const CHARACTER* ch);
