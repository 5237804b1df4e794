// Starting acts, shortcuts and skills: the quick-slot keys, whether an act can be used now, the
// start of an act on the target its kind chooses, the next act after an animation, cool-downs,
// the levels skills need, skill points, the status and skill resets and the skill-open mask.
#pragma once
#include <cstdint>

struct ACT;
struct CHARACTER;

// States of an act (CHAR_GetActionState).
enum {
    CHAR_ACTION_READY = 0,
    CHAR_ACTION_NO_MANA = 1,
    CHAR_ACTION_COOLING = 2,
    CHAR_ACTION_SILENCED = 3,   // a skill while status 8 is on
    CHAR_ACTION_CONDITION = 4,  // its condition fails
    CHAR_ACTION_NONE = 5,
};

// True when the key is one of the six quick-slot keys (whether or not something started).
bool CHAR_ProcessShortcut(CHARACTER* ch, int32_t key);
// Starts an act on a target its target kind chooses (search: the player's gaze target may be
// taken); false when it could not start.
bool CHAR_StartActionEx(CHARACTER* ch, ACT* act, bool search);
// Starts the character's next act (the default attack instead of a skill still cooling down);
// without one it stands and the result is false.
bool CHAR_StartActionNext(CHARACTER* ch);
// Starts the learned act of the id.
bool CHAR_StartActionID(CHARACTER* ch, int32_t id);
// Whether an act can be started now (CHAR_ACTION_*).
int32_t CHAR_GetActionState(CHARACTER* ch, ACT* act);
// True while the current act is a skill.
bool CHAR_IsSkillOn(const CHARACTER* ch);
// The act's cool-down in play frames.
int32_t CHAR_GetActionCoolTime(CHARACTER* ch, const ACT* act);
// The character level a skill level needs; 0 for an act without a training row.
int32_t CHAR_GetNeededLevelForSkill(CHARACTER* ch, int32_t act, int32_t level);
// The sum of the levels of the learned skills.
int32_t CHAR_GetUsedSkillPoint(const CHARACTER* ch);
// The status reset: main stats 0, status points level - 1.
void CHAR_InitializeStatus(CHARACTER* ch);
// The skill reset: every learned skill forgotten and its shortcuts removed, skill points back to
// the level (plus the blessing bonus).
void CHAR_InitializeSkill(CHARACTER* ch);
// One more skill point; false for none.
bool CHAR_UseSkillPointAdd(CHARACTER* ch);

// The skill-open mask: one bit per skill slot 0 to 15; a slot outside is never open and setting
// or clearing it changes nothing.
int32_t CHAR_IsSkillOpen(const CHARACTER* ch, int32_t slot);
void CHAR_SetSkillOpenOn(CHARACTER* ch, int32_t slot);
void CHAR_SetSkillOpenOff(CHARACTER* ch, int32_t slot);
bool CHAR_IsSkillOpenAll(const CHARACTER* ch);
void CHAR_OpenAllSkill(CHARACTER* ch);
void CHAR_CloseAllSkill(CHARACTER* ch);
