// Combat: what one physical or magic blow does. One roll walks a ladder of chance bands built from
// the attacker's and the defender's attributes; the outcome goes through defence, shield, critical
// and bonus steps, fires the side effects the attributes grant, plays the hit sound and is applied
// with its feedback (hate, effects, floating numbers, the life line of events).
#pragma once
#include <cstdint>

#include "engine/i_math.h"

struct CHARACTER;

// Outcomes of a blow.
enum {
    CHAR_RESULT_HIT = 0,
    CHAR_RESULT_CRITICAL = 1,
    CHAR_RESULT_SURE_EVASION = 2,
    CHAR_RESULT_PIERCE = 3,       // no shield, no defence
    CHAR_RESULT_MISS = 4,
    CHAR_RESULT_DODGE = 5,
    CHAR_RESULT_PARRY = 6,        // physical blows only
    CHAR_RESULT_BLOCK = 7,        // a shield
    CHAR_RESULT_PERIODIC = 8,     // damage of a buff over time; never rolled
};

// Attributes with a meaning in combat (besides those of s_character_attr.h).
enum {
    CHAR_ATTR_ATTACK_RATING = 0,
    CHAR_ATTR_DEFENSE_RATING = 1,
    CHAR_ATTR_DAMAGE_BONUS = 3,
    CHAR_ATTR_ACCURACY = 4,
    CHAR_ATTR_DODGE = 6,
    CHAR_ATTR_DEFENSE = 7,
    CHAR_ATTR_DEFENSE_POWER = 8,
    CHAR_ATTR_CRITICAL_BONUS = 10,
    CHAR_ATTR_CRITICAL = 11,
    CHAR_ATTR_PHYSICAL_POWER = 12,
    CHAR_ATTR_MAGIC_BONUS = 13,
    CHAR_ATTR_MAGIC_RESIST = 16,
    CHAR_ATTR_MAGIC_CRITICAL = 17,
    CHAR_ATTR_MAGIC_POWER = 18,
    CHAR_ATTR_PIERCE = 25,
    CHAR_ATTR_SURE_EVASION = 26,
    CHAR_ATTR_FOCUS = 28,
    CHAR_ATTR_PARRY = 34,
};

// One physical or magic blow of an act with a base damage: the damage dealt; 0 when it did not
// land or either character is missing.
int32_t CHAR_Act_DD(CHARACTER* att, CHARACTER* def, int32_t base, int32_t act);
int32_t CHAR_Act_M_DD(CHARACTER* att, CHARACTER* def, int32_t base, int32_t act);
// The outcome of one roll of the band ladder (CHAR_RESULT_*).
int32_t CHAR_GetBlowResult(CHARACTER* att, CHARACTER* def, int32_t act, bool magic);
// Applies damage with its feedback; nothing for 0 or less or an invulnerable defender.
void CHAR_AddDamage(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t result, bool skill);
// A critical blow's damage.
int32_t CHAR_GetCriticalDamage(CHARACTER* att, CHARACTER* def, int32_t damage);

// What the outcomes set off; those given the damage return it, changed where they change it.
void CHAR_SuccessOnEvasion(CHARACTER* att, CHARACTER* def);
void CHAR_SuccessOnWeaponBlock(CHARACTER* att, CHARACTER* def);
int32_t CHAR_SuccessOnShieldBlock(CHARACTER* att, CHARACTER* def, int32_t damage);
int32_t CHAR_SuccessOnDefense(CHARACTER* att, CHARACTER* def, int32_t damage);
int32_t CHAR_SuccessOnPhysicCritical(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act);
int32_t CHAR_SuccessOnMagicCritical(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act);
int32_t CHAR_SuccessOnPhysicAttack(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act);
int32_t CHAR_SuccessOnMagicAttack(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act);

// The sound of a blow's outcome, by who strikes whom with what.
void CHAR_PlayHitSound(CHARACTER* att, CHARACTER* def, int32_t act, int32_t result);
// A floating number over the character; consecutive numbers fan out.
void CHAR_AddDamageEffect(CHARACTER* ch, int32_t damage, bool critical);
// The active player, or a monster it summoned.
bool CHAR_IsActivePlayerGroup(const CHARACTER* ch);
// A damage or life amount worked out wider, held within 32 bits.
inline int32_t CHAR_ClampAmount(int64_t v) { return MATH_Clamp32(v); }
