/*
 * Settles a blow between two characters. CHAR_GetBlowResult rolls one outcome from stacked
 * per-mille bands. The private RollBlow plays the outcome's sound and ends evasions and parries.
 * CHAR_Act_DD and CHAR_Act_M_DD turn the base damage into the final amount through defence,
 * critical, power and reduction steps. The CHAR_SuccessOn routines run each outcome's side
 * effects, and CHAR_AddDamage applies the result to life, hate, hit effects and floating numbers.
 * Life and mana are clamped to their maxima, and life that drops past 30 % of the maximum can be
 * held at 1 by a quest or event.
 */
#include "character/s_character_combat.h"

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "world/s_event.h"
#include "world/s_item.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {
// Attributes read only here.
enum {
    // Indexes passed to CHAR_GetAttr. Each value's scale, per mille or per cent, is set where it
    // is read.
    kAttrSelfHurt = 85,
    kAttrHate = 78,
    kAttrLifeSteal = 82,
    kAttrManaSteal = 83,
    kAttrFlatDamage = 51,
    kAttrCriticalFlat = 38,
    kAttrCriticalPower = 39,
    kAttrCriticalResist = 40,
    kAttrBonusStrike = 42,
    kAttrCoolReset = 44,
    kAttrDrain = 45,
    kAttrDrainMana = 46,
    kAttrStrikePower = 47,
    kAttrReflect = 49,
    kAttrStrikeArea = 50,
    kAttrCriticalBuff = 52,
    kAttrEvadeBuff = 53,
    kAttrStruckCriticalBuff = 54,
    kAttrStun = 55,
    kAttrStunTime = 56,
    kAttrAimedMiss = 57,
    kAttrVanish = 58,
    kAttrCriticalMana = 59,
    kAttrKnockback = 60,
    kAttrRodPower = 64,
    kAttrBuff30Chance = 67,
    kAttrBuff30Level = 68,
    kAttrBuff44Chance = 70,
    kAttrBuff44Level = 71,
    kAttrVolleyPower = 72,
    kAttrVolleyMiss = 73,
    kAttrPartyBuff = 75,
    kAttrBuff9Chance = 76,
    kAttrBuff9Level = 77,
    kAttrBuff15Chance = 79,
    kAttrBuff15Level = 80,
};

// Acts with rules of their own here.
constexpr int32_t kActWalk = 1, kActDoubleAttack = 11, kActAimed = 47, kActVolley = 62,
                  kActRain = 68, kActRodA = 87, kActRodB = 103, kActStunBolt = 79;
// Effects (EFFECTINFOBASE rows).
constexpr int32_t kEffectHit = 0, kEffectCritical = 1, kEffectSkill = 2, kEffectEvade = 3, kEffectStrike = 34,
                  kEffectStrikeArea = 35, kEffectReflect = 36, kEffectVanish = 44, kEffectCoolReset = 47,
                  kEffectMana = 17, kEffectDrain = 59;
// Buffs (BUFFDATABASE rows).
constexpr int32_t kBuffSelfOnHit = 6, kBuffPartyOnHit = 7, kBuffStruck9 = 9, kBuffStruck15 = 15,
                  kBuffOnCritical = 19, kBuffOnEvade = 20, kBuffStruckCritical = 21, kBuffStruck30 = 30,
                  kBuffStruck44 = 44;
// Statuses.
constexpr int32_t kStatusSleep = 2, kStatusStun = 3, kStatusVanish = 6, kStatusInvulnerable = 9, kStatusSummoned = 12;
// Bit masks tested against nStateMask and passed to CHAR_CancelStateGroup.
constexpr uint32_t kSleepGroup = 0x4, kConfusionGroup = 0x30;
// Sounds (SOUNDEFFECTBASE rows).
constexpr int32_t kSoundBareHit = 42, kSoundBareCritical = 43, kSoundCritical = 44, kSoundHit = 45, kSoundBlock = 56,
                  kSoundParry = 57, kSoundEvaded = 55;
// Sound volumes: loud when the active player takes part, quiet otherwise.
constexpr int32_t kLoud = 100, kQuiet = 30;
// Tables of the damage reduction.
constexpr int32_t kReductionFormula = 1, kShieldFactor = 3;
// The number of bytes read from each row, passed to the sized row getters.
constexpr int32_t kActRowBytes = ACTDATA_ROW_SIZE, kMonsterRowBytes = 35, kItemClassRowBytes = 14;
// Places of the floating numbers, by the character's number slot.
constexpr int32_t kNumberDX[3] = {0, 3, -3}, kNumberDY[3] = {0, 2, -2};

int32_t Attr(CHARACTER* ch, int32_t index) { return CHAR_GetAttr(ch, index); }
// A side effect's chance: tried only when positive.
bool Chance(int32_t perMille) { return perMille > 0 && MATH_GetRandom(1, 999) < perMille; }
// The outcomes that void a blow as an evasion. A parry is handled separately.
bool Evaded(int32_t result) {
    return result == CHAR_RESULT_SURE_EVASION || result == CHAR_RESULT_MISS || result == CHAR_RESULT_DODGE;
}
// value x (1000 + perMille) / 1000 and value x perMille / 1000, truncated towards zero; worked
// out wide so that a large blow cannot wrap round.
int32_t PerMille(int32_t value, int64_t perMille) { return CHAR_ClampAmount(value * (1000 + perMille) / 1000); }
// Share(230, 50) gives 11. PerMille(200, 150) above gives 230, and PerMille(200, -300) gives 140.
int32_t Share(int32_t value, int64_t perMille) { return CHAR_ClampAmount(value * perMille / 1000); }

// The per-cent reduction of the damage by a defence value at the defender's level; a negative
// result becomes 1, 0 stays 0.
int32_t Reduce(CHARACTER* def, int32_t damage, int32_t defence) {
    // The formula takes the defence first, then the level. A 30 % result takes 100 damage to 70; a
    // 120 % result gives -20, which becomes 1.
    const int32_t values[2] = {defence, def->nLevel};
    const int32_t percent = EXPRESSBASE_Calculate(kReductionFormula, values, 2);
    const int32_t reduced = CHAR_ClampAmount(static_cast<int64_t>(damage) * (100 - static_cast<int64_t>(percent)) / 100);
    return reduced < 0 ? 1 : reduced;
}

// Buff on a character cast by itself at a level.
void SelfBuff(CHARACTER* ch, int32_t buff, int32_t level) { CHAR_CreateBuff(ch, ch, buff, level); }

// The struck defender's own chances of buffs.
void StruckBuffs(CHARACTER* def) {
    // Four independent rolls, each granting its buff at the level from its own attribute.
    if (Chance(Attr(def, kAttrBuff9Chance))) SelfBuff(def, kBuffStruck9, Attr(def, kAttrBuff9Level));
    if (Chance(Attr(def, kAttrBuff15Chance))) SelfBuff(def, kBuffStruck15, Attr(def, kAttrBuff15Level));
    if (Chance(Attr(def, kAttrBuff30Chance))) SelfBuff(def, kBuffStruck30, Attr(def, kAttrBuff30Level));
    if (Chance(Attr(def, kAttrBuff44Chance))) SelfBuff(def, kBuffStruck44, Attr(def, kAttrBuff44Level));
}

// Mana and its glow on a critical.
void CriticalMana(CHARACTER* att) {
    const int32_t mana = Attr(att, kAttrCriticalMana);
    if (mana <= 0) return;
    CHAR_AddMana(att, mana);
    CHAR_AddActEffect(att, att, kEffectMana);
}

// A sound field of an ITEMCLASSBASE row; -1 without the row.
int32_t ClassSound(int32_t itemClass, int32_t offset) {
    // The offset picks the sound: +8 for a hit, +10 for a critical and +12 for an evasion, as
    // CHAR_PlayHitSound reads them.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMCLASSBASE, itemClass, kItemClassRowBytes);
    return row != nullptr ? MEM_ReadInt16(row + offset) : -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The roll

int32_t CHAR_GetBlowResult(CHARACTER* att, CHARACTER* def, int32_t act, bool magic) {
    // The roll runs from 0 to 999. Bands stack in the order checked below, and a roll beyond all
    // of them is a plain hit. For example, sure evasion 50, pierce 30 and miss 50 stack to 50, 80
    // and 130, so a roll of 100 is a miss.
    const int64_t r = MATH_GetRandom(0, 999);
    int64_t sum = 0;
    // A band of 0 or less adds nothing; otherwise the roll falls into it or goes on down.
    auto in = [&](int64_t band) {
        if (band <= 0) return false;
        sum += band;
        return r < sum;
    };
    // A higher rating shrinks the miss, parry, dodge and shield bands and widens the critical
    // band.
    const int64_t rating = static_cast<int64_t>(Attr(att, CHAR_ATTR_ATTACK_RATING)) - Attr(def, CHAR_ATTR_DEFENSE_RATING);
    if (in(Attr(def, CHAR_ATTR_SURE_EVASION))) return CHAR_RESULT_SURE_EVASION;
    if (in(Attr(att, CHAR_ATTR_PIERCE))) return CHAR_RESULT_PIERCE;
    // Accuracy 900 with a rating of 50 leaves a miss band of 50. A band of 1000 or more makes
    // every roll beyond the first two bands a miss.
    int64_t miss = 1000 - (Attr(att, CHAR_ATTR_ACCURACY) + rating);
    if (!magic) {
        if (act == kActAimed) miss += Attr(att, kAttrAimedMiss);
        if (act == kActVolley || act == kActRain) miss += Attr(att, kAttrVolleyMiss);
    }
    // A focus roll halves a positive miss band. Further down, the defender's focus roll doubles a
    // positive parry band.
    if (miss > 0 && MATH_GetRandom(1, 999) < Attr(att, CHAR_ATTR_FOCUS)) miss >>= 1;
    if (in(miss)) return CHAR_RESULT_MISS;
    // Magic cannot be parried, and its dodge band is halved.
    if (!magic) {
        int64_t parry = Attr(def, CHAR_ATTR_PARRY) - rating;
        if (parry > 0 && MATH_GetRandom(1, 999) < Attr(def, CHAR_ATTR_FOCUS)) parry *= 2;
        if (in(parry)) return CHAR_RESULT_PARRY;
    }
    int64_t dodge = Attr(def, CHAR_ATTR_DODGE) - rating;
    if (magic) dodge >>= 1;
    if (in(dodge)) return CHAR_RESULT_DODGE;
    const int64_t shield = Attr(def, CHAR_ATTR_SHIELD_BLOCK);
    // The shield band exists only when the block value is positive, and the rating then shrinks
    // it.
    if (shield > 0 && in(shield - rating)) return CHAR_RESULT_BLOCK;
    const int64_t critical = static_cast<int64_t>(Attr(att, magic ? CHAR_ATTR_MAGIC_CRITICAL : CHAR_ATTR_CRITICAL)) +
                             Attr(att, CHAR_ATTR_CRITICAL_BONUS) + rating;
    if (in(critical)) return CHAR_RESULT_CRITICAL;
    return CHAR_RESULT_HIT;
}

// ---------------------------------------------------------------------------------------------
// Blows

namespace {
// Rolls a blow and plays its sound; a blow evaded or parried sets off what that does and gives -1.
int32_t RollBlow(CHARACTER* att, CHARACTER* def, int32_t act, bool magic) {
    // The sound is requested for every outcome, before any reaction runs.
    const int32_t result = CHAR_GetBlowResult(att, def, act, magic);
    CHAR_PlayHitSound(att, def, act, result);
    if (Evaded(result)) {
        CHAR_SuccessOnEvasion(att, def);
        return -1;
    }
    if (result == CHAR_RESULT_PARRY) {
        CHAR_SuccessOnWeaponBlock(att, def);
        return -1;
    }
    return result;
}

// Applies a landed blow's damage; the attacker is in combat. The damage.
int32_t Land(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t result, int32_t act) {
    // ACTDATA_IsSkill decides whether CHAR_AddDamage adds the skill effect.
    CHAR_AddDamage(att, def, damage, result, ACTDATA_IsSkill(act));
    att->nFlags = static_cast<uint8_t>(att->nFlags | 4u);
    return damage;
}
}  // namespace

// Physical blow; a voided blow returns 0. The steps run in this order: flat damage, shield block
// (followed by the defence step as well), defence, critical, physical and volley power, the
// defender's damage reduction, on-hit effects, steals, and finally landing. A pierce skips block
// and defence but not the critical step.
int32_t CHAR_Act_DD(CHARACTER* att, CHARACTER* def, int32_t base, int32_t act) {
    if (att == nullptr || def == nullptr) return 0;
    const int32_t result = RollBlow(att, def, act, false);
    if (result < 0) return 0;
    int32_t d = CHAR_ClampAmount(static_cast<int64_t>(base) + Attr(att, kAttrFlatDamage));
    if (result != CHAR_RESULT_PIERCE) {
        if (result == CHAR_RESULT_BLOCK) d = CHAR_SuccessOnShieldBlock(att, def, d);
        d = CHAR_SuccessOnDefense(att, def, d);
    }
    if (result == CHAR_RESULT_CRITICAL) {
        d = CHAR_GetCriticalDamage(att, def, d);
        CHAR_SuccessOnPhysicCritical(att, def, d, act);
    }
    int64_t bonus = Attr(att, CHAR_ATTR_PHYSICAL_POWER);
    if (act == kActVolley || act == kActRain) bonus += Attr(att, kAttrVolleyPower);
    // Power 150 takes 200 to 230; a damage reduction of 300 then takes 230 to 161.
    if (bonus != 0) d = PerMille(d, bonus);
    if (const int64_t taken = Attr(def, CHAR_ATTR_DAMAGE_REDUCTION); taken != 0) d = PerMille(d, -taken);
    CHAR_SuccessOnPhysicAttack(att, def, d, act);
    // Steals are worked out from the final damage, after the on-hit effects have run.
    if (const int32_t steal = Attr(att, kAttrLifeSteal); steal != 0) CHAR_AddLife(att, Share(d, steal));
    if (const int32_t steal = Attr(att, kAttrManaSteal); steal != 0) CHAR_AddMana(att, Share(d, steal));
    return Land(att, def, d, result, act);
}

// Magic blow, shaped like CHAR_Act_DD, except that rod acts scale the base first, magic resist
// replaces defence, and there are no steals.
int32_t CHAR_Act_M_DD(CHARACTER* att, CHARACTER* def, int32_t base, int32_t act) {
    if (att == nullptr || def == nullptr) return 0;
    const int32_t result = RollBlow(att, def, act, true);
    if (result < 0) return 0;
    if (act == kActRodA || act == kActRodB) base = PerMille(base, Attr(att, kAttrRodPower));
    int32_t d = CHAR_ClampAmount(static_cast<int64_t>(base) + Attr(att, kAttrFlatDamage));
    if (result != CHAR_RESULT_PIERCE) {
        if (result == CHAR_RESULT_BLOCK) d = CHAR_SuccessOnShieldBlock(att, def, d);
        const int64_t resist = Attr(def, CHAR_ATTR_MAGIC_RESIST);
        // Resist is capped at 1000, so at most it brings the damage to 0. Resist 250 takes 200 to
        // 150.
        if (resist > 0) d = PerMille(d, -(resist < 1000 ? resist : 1000));
    }
    if (result == CHAR_RESULT_CRITICAL) {
        d = CHAR_GetCriticalDamage(att, def, d);
        CHAR_SuccessOnMagicCritical(att, def, d, act);
    }
    if (const int32_t power = Attr(att, CHAR_ATTR_MAGIC_POWER); power != 0) d = PerMille(d, power);
    if (const int64_t taken = Attr(def, CHAR_ATTR_DAMAGE_REDUCTION); taken != 0) d = PerMille(d, -taken);
    CHAR_SuccessOnMagicAttack(att, def, d, act);
    return Land(att, def, d, result, act);
}

// Adds the power's per-mille share of the damage plus a flat extra, scaled down by the defender's
// critical resist; resist of 1000 or more leaves the damage unchanged. Damage 100, power 500, flat
// 10 and resist 200 give 100 + 60 x 800 / 1000 = 148.
int32_t CHAR_GetCriticalDamage(CHARACTER* att, CHARACTER* def, int32_t damage) {
    const int64_t resist = 1000 - static_cast<int64_t>(Attr(def, kAttrCriticalResist));
    const int64_t extra = static_cast<int64_t>(damage) * Attr(att, kAttrCriticalPower) / 1000 + Attr(att, kAttrCriticalFlat);
    return CHAR_ClampAmount(damage + extra * (resist > 0 ? resist : 0) / 1000);
}

// ---------------------------------------------------------------------------------------------
// What the outcomes set off

void CHAR_SuccessOnEvasion(CHARACTER* att, CHARACTER* def) {
    // The evade effect shows on every evasion; the evade buff is added only when its level is
    // positive.
    CHAR_AddActEffect(att, def, kEffectEvade);
    if (const int32_t level = Attr(def, kAttrEvadeBuff); level > 0) SelfBuff(def, kBuffOnEvade, level);
}

// On a parry, the active player's parried blow shows the evade effect, and a defender whose action
// is not a walk strikes back with its attack damage.
void CHAR_SuccessOnWeaponBlock(CHARACTER* att, CHARACTER* def) {
    if (att != nullptr && att == PLAYER_pActivePlayer) CHAR_AddActEffect(att, def, kEffectEvade);
    // A defender that is walking has no hand free to strike back.
    if (def->pAction != nullptr && def->pAction->nID != kActWalk) {
        CHAR_AddDamage(def, att, CHAR_GetAttackDamage(def), CHAR_RESULT_HIT, false);
    }
}

// Blocked damage goes through Reduce using shield defence times the kShieldFactor constant, raised
// per mille by defence power. Reflect sends back a per-mille share of what the shield took off, at
// least 1 even when the shield took off nothing.
int32_t CHAR_SuccessOnShieldBlock(CHARACTER* att, CHARACTER* def, int32_t damage) {
    int32_t kept = damage;
    if (const int32_t shield = Attr(def, CHAR_ATTR_SHIELD_DEFENSE); shield > 0) {
        const int64_t value = static_cast<int64_t>(shield) * CONSTBASE_GetValue(kShieldFactor);
        kept = Reduce(def, damage, PerMille(CHAR_ClampAmount(value), Attr(def, CHAR_ATTR_DEFENSE_POWER)));
    }
    if (const int32_t reflect = Attr(def, kAttrReflect); reflect > 0) {
        int32_t back = Share(CHAR_ClampAmount(static_cast<int64_t>(damage) - kept), reflect);
        if (back < 1) back = 1;
        CHAR_AddDamage(def, att, back, CHAR_RESULT_HIT, false);
        CHAR_AddActEffect(def, def, kEffectReflect);
    }
    return kept;
}

// Defence, raised per mille by defence power, feeds Reduce. When defence is not positive, the
// damage passes through unchanged.
int32_t CHAR_SuccessOnDefense(CHARACTER* att, CHARACTER* def, int32_t damage) {
    (void)att;
    const int32_t defence = Attr(def, CHAR_ATTR_DEFENSE);
    if (defence <= 0) return damage;
    return Reduce(def, damage, PerMille(defence, Attr(def, CHAR_ATTR_DEFENSE_POWER)));
}

// Only side effects happen here; the damage is returned unchanged. Vanish lasts 3 and comes from a
// chance roll, while the critical buffs depend on positive levels.
int32_t CHAR_SuccessOnPhysicCritical(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act) {
    (void)act;
    if (const int32_t level = Attr(att, kAttrCriticalBuff); level > 0) SelfBuff(att, kBuffOnCritical, level);
    if (Chance(Attr(att, kAttrVanish))) {
        CHAR_AddActEffect(att, att, kEffectVanish);
        CHAR_SetCharState(att, att, kStatusVanish, 3);
    }
    CriticalMana(att);
    if (const int32_t level = Attr(def, kAttrStruckCriticalBuff); level > 0) SelfBuff(def, kBuffStruckCritical, level);
    return damage;
}

int32_t CHAR_SuccessOnMagicCritical(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act) {
    // Only the stun bolt act stuns on a magic critical, lasting 2.
    if (act == kActStunBolt) CHAR_SetCharState(att, def, kStatusStun, 2);
    CriticalMana(att);
    return damage;
}

// Drain heals at least 1 and may add a fixed amount of mana. The party buff goes to the attacker
// and to party slots 0 to 2. A bonus strike hits either the defender alone or an area list around
// it, each target taking max damage x (magic power + strike power) / 1000.
int32_t CHAR_SuccessOnPhysicAttack(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act) {
    (void)act;
    if (const int32_t drain = Attr(att, kAttrDrain); drain > 0) {
        const int32_t heal = Share(damage, drain);
        CHAR_AddLife(att, heal < 1 ? 1 : heal);
        CHAR_AddActEffect(att, att, kEffectDrain);
        if (const int32_t mana = Attr(att, kAttrDrainMana); mana > 0) CHAR_AddMana(att, mana);
    }
    if (const int32_t level = Attr(att, kAttrPartyBuff); level > 0) {
        SelfBuff(att, kBuffSelfOnHit, level);
        for (int32_t i = 0; i < 3; ++i) CHAR_CreateBuff(att, PARTY_GetMember(i), kBuffPartyOnHit, level);
    }
    if (Chance(Attr(att, kAttrCoolReset))) {
        CHAR_InitCoolTime(att);
        CHAR_AddActEffect(att, att, kEffectCoolReset);
    }
    if (Chance(Attr(att, kAttrBonusStrike))) {
        CHARACTER* list[ACT_TARGET_LIST_SIZE];
        int32_t count = 0;
        if (Chance(Attr(att, kAttrStrikeArea))) {
            count = CHAR_MakeTargetList(att, def, def->x, def->y, 3, 8, list, ACT_TARGET_LIST_SIZE);
            CHAR_AddActEffect(att, def, kEffectStrikeArea);
        } else {
            list[count++] = def;
            CHAR_AddActEffect(att, def, kEffectStrike);
        }
        const int64_t power = static_cast<int64_t>(Attr(att, CHAR_ATTR_MAGIC_POWER)) + Attr(att, kAttrStrikePower);
        const int32_t strike = CHAR_ClampAmount(Attr(att, CHAR_ATTR_MAX_DAMAGE) * power / 1000);
        for (int32_t i = 0; i < count; ++i) CHAR_AddDamage(att, list[i], strike, CHAR_RESULT_HIT, false);
    }
    // The stun's duration comes from its own attribute.
    if (Chance(Attr(att, kAttrStun))) CHAR_SetCharState(att, def, kStatusStun, Attr(att, kAttrStunTime));
    if (Chance(Attr(att, kAttrKnockback))) CHAR_Knockback(att, def);
    // The defender's struck buffs roll last, after all of the attacker's effects.
    StruckBuffs(def);
    return damage;
}

// Magic hits only roll the defender's struck buffs.
int32_t CHAR_SuccessOnMagicAttack(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t act) {
    (void)att;
    (void)act;
    StruckBuffs(def);
    return damage;
}

// ---------------------------------------------------------------------------------------------
// Applying damage, life and mana

void CHAR_AddDamage(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t result, bool skill) {
    // Nothing happens for a null defender, damage of 0 or less, or an invulnerable defender, so no
    // effect or floating number shows either.
    if (def == nullptr || damage <= 0 || CHAR_HasStatus(def, kStatusInvulnerable)) return;
    CHAR_AddLife(def, -damage);
    if (att != nullptr) {
        // Self hurt is per cent, not per mille: 20 on a blow of 150 costs the attacker 30 life.
        // Hate is added as a per-mille share of the damage.
        if (const int32_t self = Attr(att, kAttrSelfHurt); self > 0) {
            CHAR_AddLife(att, CHAR_ClampAmount(-(static_cast<int64_t>(damage) * self / 100)));
        }
        HATESYSTEM_Add(def, att, Share(damage, Attr(att, kAttrHate)));
    }
    // Only a hit or a critical adds the hit or critical effect; other results add neither.
    if (result == CHAR_RESULT_HIT) {
        CHAR_AddActEffect(att, def, kEffectHit);
    } else if (result == CHAR_RESULT_CRITICAL) {
        // With critical effects switched off, a critical looks like a hit but still vibrates.
        if (APPINFO_GetCriticalEffect()) {
            CHAR_AddActEffect(att, def, kEffectCritical);
            if (att != nullptr && att == PLAYER_pActivePlayer) MAP_SetShake(1);
        } else {
            CHAR_AddActEffect(att, def, kEffectHit);
        }
        VIBRATION_Play(3);
    }
    if (skill) CHAR_AddActEffect(att, def, kEffectSkill);
    def->bHitFlash = static_cast<uint8_t>(def->bHitFlash | 1u);
    // Floating numbers appear only when the active player or its summon takes part.
    if (CHAR_IsActivePlayerGroup(att) || CHAR_IsActivePlayerGroup(def)) {
        CHAR_AddDamageEffect(def, damage, result == CHAR_RESULT_CRITICAL);
    }
    // Any hit wakes a sleeper. Otherwise, a confused defender sheds confusion when a roll of 1 to
    // 99 falls under 20.
    if (CHAR_HasStatus(def, kStatusSleep)) {
        CHAR_CancelStateGroup(def, kSleepGroup);
    } else if ((def->nStateMask & kConfusionGroup) != 0 && MATH_GetRandom(1, 99) < 20) {
        CHAR_CancelStateGroup(def, kConfusionGroup);
    }
}

// Clamps life to the range from 0 to the maximum. A maximum of 1000 puts the line at 300: a hit
// from 350 to 250 crosses it, while a hit starting at 250 does not.
void CHAR_AddLife(CHARACTER* ch, int32_t delta) {
    if (ch == nullptr) return;
    const int64_t most = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
    const int64_t line = most * 3 / 10;
    int64_t life = static_cast<int64_t>(ch->nLife) + delta;
    if (delta < 0 && ch->nLife > line && life <= line) {
        // Falling under the 30 % line may turn a monster or start an event; either keeps it alive.
        if (QUESTSYSTEM_CheckQuestObjectChange(ch)) {
            if (life < 1) life = 1;
        } else {
            EVTSYSTEM_pObject = ch;
            // A result of -1 means no event fired: the event object is cleared and the life falls
            // as it otherwise would. Any other result leaves the object set and keeps the
            // character at 1 life or more.
            if (EVTSYSTEM_DoCheckAllEvent(4) == -1) {
                EVTSYSTEM_pObject = nullptr;
            } else if (life < 1) {
                life = 1;
            }
        }
    }
    ch->nLife = static_cast<int32_t>(life < 0 ? 0 : life > most ? most : life);
}

// Adds the delta and clamps mana to the range from 0 to the maximum, worked out wide so that a
// large delta cannot wrap.
void CHAR_AddMana(CHARACTER* ch, int32_t delta) {
    if (ch == nullptr) return;
    const int64_t mana = static_cast<int64_t>(ch->nMana) + delta;
    const int64_t most = CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA);
    ch->nMana = static_cast<int32_t>(mana < 0 ? 0 : mana > most ? most : mana);
}

// Player numbers use kind 3 and all others kind 1; a critical uses the next kind and shifts y by
// 3. Slots cycle 0, 1, 2, and a negative stored slot is folded into that range first.
void CHAR_AddDamageEffect(CHARACTER* ch, int32_t damage, bool critical) {
    if (ch == nullptr) return;
    int32_t kind = ch->nSide == CHAR_SIDE_PLAYER ? 3 : 1;
    const int32_t slot = ((ch->nDamageSlot % 3) + 3) % 3;
    int32_t y = ch->y - 35 + kNumberDY[slot];
    if (critical) {
        kind += 1;
        y += 3;
    }
    EFFECTSYSTEM_AddDamage(kind, damage, ch->x + kNumberDX[slot], y);
    ch->nDamageSlot = static_cast<int8_t>((slot + 1) % 3);
}

// True for the active player, and for a summon whose summoned status links to the active player.
bool CHAR_IsActivePlayerGroup(const CHARACTER* ch) {
    if (ch == nullptr || PLAYER_pActivePlayer == nullptr) return false;
    if (ch == PLAYER_pActivePlayer) return true;
    if (!CHAR_HasStatus(ch, kStatusSummoned)) return false;
    const CHARSTATE* bond = CHAR_FindCharState(ch, kStatusSummoned);
    return bond != nullptr && bond->pLinked == PLAYER_pActivePlayer;
}

// ---------------------------------------------------------------------------------------------
// Hit sounds

void CHAR_PlayHitSound(CHARACTER* att, CHARACTER* def, int32_t act, int32_t result) {
    // Picks at most one sound. When the active player defends, a monster attacker's hit, critical
    // or pierce uses the sound at +33 of its monster row, parry and block use fixed sounds, and
    // non-monster attackers make no sound. Otherwise the act's own sound at +28 takes precedence
    // for landed and blocked blows, and if it is unset the sound comes from bare-handedness or the
    // weapon class.
    if (att == nullptr || def == nullptr) return;
    const bool player = att == PLAYER_pActivePlayer || def == PLAYER_pActivePlayer;
    int32_t sound = -1;
    if (def == PLAYER_pActivePlayer) {
        if (att->nKind == CHAR_KIND_MONSTER) {
            const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, att->nDataID, kMonsterRowBytes);
            switch (result) {
            case CHAR_RESULT_HIT:
            case CHAR_RESULT_CRITICAL:
            case CHAR_RESULT_PIERCE: sound = monster != nullptr ? MEM_ReadInt16(monster + 33) : -1; break;
            case CHAR_RESULT_PARRY: sound = kSoundParry; break;
            case CHAR_RESULT_BLOCK: sound = kSoundBlock; break;
            default: break;
            }
        }
    } else {
        // Classes 4 and 5 count as bare-handed. The double attack takes its weapon from equip slot
        // 7; all other acts take it from slot 6.
        const bool bare = att->nClass == 4 || att->nClass == 5;
        const ITEM* weapon = CHAR_GetEquipItem(att, act == kActDoubleAttack ? 7 : 6);
        const int32_t weaponClass = weapon != nullptr ? ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(weapon))) : -1;
        const uint8_t* actRow = ACTDATA_GetRow(act, kActRowBytes);
        const int32_t actSound = actRow != nullptr ? MEM_ReadInt16(actRow + 28) : -1;
        switch (result) {
        case CHAR_RESULT_HIT:
        case CHAR_RESULT_CRITICAL:
        case CHAR_RESULT_PIERCE:
        case CHAR_RESULT_BLOCK:
            if (actSound != -1) {
                sound = actSound;
            } else if (result == CHAR_RESULT_HIT) {
                sound = bare ? kSoundBareHit : weapon == nullptr ? kSoundHit : ClassSound(weaponClass, 8);
            } else if (result == CHAR_RESULT_BLOCK) {
                sound = bare ? kSoundBareHit : kSoundBlock;
            } else {
                sound = bare ? kSoundBareCritical : weapon == nullptr ? kSoundCritical : ClassSound(weaponClass, 10);
            }
            break;
        case CHAR_RESULT_SURE_EVASION:
        case CHAR_RESULT_MISS:
        case CHAR_RESULT_DODGE: sound = bare || weapon == nullptr ? kSoundEvaded : ClassSound(weaponClass, 12); break;
        case CHAR_RESULT_PARRY: sound = kSoundParry; break;
        default: break;
        }
    }
    // A sound of -1, from a missing row or an unset field, plays nothing.
    if (sound != -1) SOUNDSYSTEM_PlayWithVolume(sound, player ? kLoud : kQuiet);
}
