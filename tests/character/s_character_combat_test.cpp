/*
 * Tests the combat routines: the one roll that picks a blow's outcome from ordered bands, the
 * damage chain through defence, resistance, critical, bonus and reduction, and what damage sets
 * off (life steal, hate, waking, life events, floating numbers, hit sounds). Each test builds
 * fighters through the combat fixture, sets attributes by their index and checks the returned
 * value and the characters' fields. Cases are built so that each band or factor is tested at its
 * edge, where a change to the order or rounding of a step would change the result.
 */
#include "character/s_character_combat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "character/combat_fixture.h"
#include "gamestate/state_game.h"
#include "support/event_tables.h"
#include "world/s_event.h"
#include "support/sound_fixture.h"
#include "world/s_item.h"

namespace {

using combattest::CombatTest;

// ---- The roll ----

struct LadderCase {
    // Used as the test's name suffix through the instantiation lambda and PrintTo, so it must stay
    // a plain identifier and unique across the table.
    const char* name;
    // Attribute index and value pairs, set on the attacker and the defender before the roll.
    std::vector<std::pair<int, int>> att, def;
    // Picks the magic branch of the roll, which halves the dodge band and skips the parry band in
    // the cases below.
    bool magic;
    int roll;   // the main roll, 0..999
    int focus;  // the focus in play, -1 none: its roll (1..999) takes when below it
    // Whether the focus roll must land below the focus value; it is read only when focus is not
    // -1.
    bool takes;
    int result;
};

// Test listings name a case by its name, not by its bytes.
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

// Combines the combat fixture with a LadderCase parameter so each table row runs as its own test.
class Ladder : public CombatTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(Ladder, OneRollFallsIntoTheFirstBandThatHoldsIt) {
    const LadderCase& c = GetParam();
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
    for (const auto& a : c.att) CHAR_SetAttribute(att, a.first, a.second);
    for (const auto& d : c.def) CHAR_SetAttribute(def, d.first, d.second);
    // A seed is accepted only if its first draw in 0..999 equals the case's roll and, when a focus
    // is in play, its second draw in 1..999 falls below the focus exactly when the case says it
    // takes. The roll is expected to draw in this same order.
    SeedWhere([&] {
        if (MATH_GetRandom(0, 999) != c.roll) return false;
        return c.focus < 0 || (MATH_GetRandom(1, 999) < c.focus) == c.takes;
    });
    EXPECT_EQ(CHAR_GetBlowResult(att, def, 2, c.magic), c.result);
}

// Short name for the accuracy index, which nearly every case sets.
constexpr int kAcc = CHAR_ATTR_ACCURACY;
// Every band is checked at its first and last roll and just past it, so shifting a band by one
// changes a result.
const LadderCase kLadder[] = {
    // Accuracy 1000 with equal ratings: the miss band is 0 and skipped.
    {"SureHitFirst", {{kAcc, 1000}}, {}, false, 0, -1, false, CHAR_RESULT_HIT},
    {"SureHitLast", {{kAcc, 1000}}, {}, false, 999, -1, false, CHAR_RESULT_HIT},
    {"CriticalBandEnd", {{kAcc, 1000}, {11, 30}, {10, 20}}, {}, false, 49, -1, false, CHAR_RESULT_CRITICAL},
    {"PastTheCriticalBand", {{kAcc, 1000}, {11, 30}, {10, 20}}, {}, false, 50, -1, false, CHAR_RESULT_HIT},
    {"MagicCriticalBand", {{kAcc, 1000}, {17, 30}, {11, 500}}, {}, true, 29, -1, false, CHAR_RESULT_CRITICAL},
    // Accuracy 900 against a sure evasion of 50: 0..49 evade, 50..149 miss, the rest goes on.
    {"SureEvasionFirst", {{kAcc, 900}}, {{26, 50}}, false, 0, -1, false, CHAR_RESULT_SURE_EVASION},
    {"SureEvasionLast", {{kAcc, 900}}, {{26, 50}}, false, 49, -1, false, CHAR_RESULT_SURE_EVASION},
    {"MissFirst", {{kAcc, 900}}, {{26, 50}}, false, 50, -1, false, CHAR_RESULT_MISS},
    {"MissLast", {{kAcc, 900}}, {{26, 50}}, false, 149, -1, false, CHAR_RESULT_MISS},
    {"PastTheMiss", {{kAcc, 900}}, {{26, 50}}, false, 150, -1, false, CHAR_RESULT_HIT},
    {"Pierce", {{kAcc, 1000}, {25, 10}}, {}, false, 9, -1, false, CHAR_RESULT_PIERCE},
    // A magic dodge band is halved: 1 becomes 0 and is skipped, 3 becomes 1.
    {"MagicDodgeOne", {{kAcc, 1000}}, {{6, 1}}, true, 0, -1, false, CHAR_RESULT_HIT},
    {"MagicDodgeThree", {{kAcc, 1000}}, {{6, 3}}, true, 0, -1, false, CHAR_RESULT_DODGE},
    {"MagicDodgeThreeEnds", {{kAcc, 1000}}, {{6, 3}}, true, 1, -1, false, CHAR_RESULT_HIT},
    {"PhysicalDodgeOne", {{kAcc, 1000}}, {{6, 1}}, false, 0, -1, false, CHAR_RESULT_DODGE},
    // Focus halves the miss band with a roll of its own; the main roll stays.
    {"FocusHalvesTheMiss", {{kAcc, 800}, {28, 500}}, {}, false, 150, 500, true, CHAR_RESULT_HIT},
    {"FocusFails", {{kAcc, 800}, {28, 500}}, {}, false, 150, 500, false, CHAR_RESULT_MISS},
    // Parry: physical blows only, doubled by the defender's focus.
    {"Parry", {{kAcc, 1000}}, {{34, 100}}, false, 99, -1, false, CHAR_RESULT_PARRY},
    {"NoParryOfMagic", {{kAcc, 1000}}, {{34, 100}}, true, 99, -1, false, CHAR_RESULT_HIT},
    {"FocusDoublesTheParry", {{kAcc, 1000}}, {{34, 100}, {28, 999}}, false, 150, 999, true, CHAR_RESULT_PARRY},
    {"ParryNotDoubled", {{kAcc, 1000}}, {{34, 100}, {28, 999}}, false, 150, 999, false, CHAR_RESULT_HIT},
    {"ShieldBlock", {{kAcc, 1000}}, {{CHAR_ATTR_SHIELD_BLOCK, 100}}, false, 99, -1, false, CHAR_RESULT_BLOCK},
    // The ratings move every band: dodge 40 - 30 and critical 0 + 30.
    {"RatingsShrinkTheDodge", {{kAcc, 1000}, {0, 50}}, {{1, 20}, {6, 40}}, false, 9, -1, false, CHAR_RESULT_DODGE},
    {"RatingsMakeACritical", {{kAcc, 1000}, {0, 50}}, {{1, 20}, {6, 40}}, false, 39, -1, false, CHAR_RESULT_CRITICAL},
    {"PastTheRatedBands", {{kAcc, 1000}, {0, 50}}, {{1, 20}, {6, 40}}, false, 40, -1, false, CHAR_RESULT_HIT},
};

// The lambda names each instance by its case name, so a failure shows, for example,
// Bands/Ladder.MissLast.
INSTANTIATE_TEST_SUITE_P(Bands, Ladder, ::testing::ValuesIn(kLadder),
                         [](const ::testing::TestParamInfo<LadderCase>& info) { return std::string(info.param.name); });

// ---- Damage ----

TEST_F(CombatTest, APhysicalCriticalGoesThroughDefenceCriticalBonusAndReduction) {
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
    def->nLife = 500;
    Attrs(att, {{kAcc, 1000}, {11, 1000}, {51, 10}, {39, 500}, {38, 5}, {12, 100}, {82, 100}});
    Attrs(def, {{7, 20}, {8, 500}, {40, 200}, {32, 100}});
    // 100 + 10 = 110; defence 20 raised by half is 30 %: 77; critical 77 + (38 + 5) x 80 %: 111;
    // the bonus 10 %: 122; the defender's reduction 10 %: 109.
    EXPECT_EQ(CHAR_Act_DD(att, def, 100, 2), 109);
    EXPECT_EQ(def->nLife, 391);
    // The fighter starts at 100 life and attribute 82 at 100 returns a tenth of the 109 dealt,
    // rounded down to 10.
    EXPECT_EQ(att->nLife, 110);  // a tenth stolen
    // Flag 4 on the attacker goes with a blow that dealt damage, as the case loop below checks for
    // each outcome.
    EXPECT_NE(att->nFlags & 4, 0);
    EXPECT_NE(def->bHitFlash & 1, 0);
}

TEST_F(CombatTest, PiercingAndShieldBlocksTakeDifferentWaysThroughTheDefence) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> att, def;
        int dealt;
    } cases[] = {
        // A piercing blow ignores the defence: 100.
        {"pierce", {{kAcc, 1000}, {25, 1000}}, {{7, 20}, {8, 500}}, 100},
        // A plain hit: 30 % off.
        {"hit", {{kAcc, 1000}}, {{7, 20}, {8, 500}}, 70},
        // A block: the shield (10 x 2, raised by half) takes 30 %, then the defence 30 % more.
        {"block", {{kAcc, 1000}}, {{CHAR_ATTR_SHIELD_BLOCK, 1000}, {36, 10}, {7, 20}, {8, 500}}, 49},
        // Missed, evaded and parried blows deal nothing.
        {"miss", {}, {{7, 20}}, 0},
        {"parry", {{kAcc, 1000}}, {{34, 1000}}, 0},
    };
    // Fresh fighters for each case, freed at its end, so no attribute carries from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
        CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
        def->nLife = 500;
        for (const auto& a : c.att) CHAR_SetAttribute(att, a.first, a.second);
        for (const auto& d : c.def) CHAR_SetAttribute(def, d.first, d.second);
        EXPECT_EQ(CHAR_Act_DD(att, def, 100, 2), c.dealt);
        EXPECT_EQ(def->nLife, 500 - c.dealt);
        EXPECT_EQ((att->nFlags & 4) != 0, c.dealt > 0);
        CHARSYSTEM_Free(att);
        CHARSYSTEM_Free(def);
    }
    // A null attacker or a null defender deals 0 by either the physical or the magic routine.
    EXPECT_EQ(CHAR_Act_DD(nullptr, Fighter(CHAR_SIDE_HOSTILE), 100, 2), 0);
    EXPECT_EQ(CHAR_Act_M_DD(Fighter(CHAR_SIDE_PLAYER), nullptr, 100, 2), 0);
}

TEST_F(CombatTest, AMagicCriticalGoesThroughResistanceAndIgnoresTheDefence) {
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
    def->nLife = 500;
    Attrs(att, {{kAcc, 1000}, {17, 1000}, {64, 500}, {51, 10}, {39, 500}, {18, 200}, {82, 500}});
    Attrs(def, {{16, 250}, {32, 100}, {7, 999}});
    // Act 87 raises the base by half: 150, + 10 = 160; resistance 25 %: 120; critical + half: 180;
    // magic bonus 20 %: 216; reduction 10 %: 194. Magic steals no life.
    EXPECT_EQ(CHAR_Act_M_DD(att, def, 100, 87), 194);
    EXPECT_EQ(def->nLife, 306);
    EXPECT_EQ(att->nLife, 100);
    // Resistance is capped at 1000: nothing of a plain hit is left.
    CHARACTER* wall = Fighter(CHAR_SIDE_HOSTILE);
    // Clearing attribute 17 removes the magic critical, so the blow against the wall is a plain
    // hit.
    Attrs(att, {{17, 0}});
    Attrs(wall, {{16, 4000}});
    // A resistance of 4000 is clamped to 1000, which takes the whole 100 and leaves the wall's
    // life at 100.
    EXPECT_EQ(CHAR_Act_M_DD(att, wall, 100, 2), 0);
    EXPECT_EQ(wall->nLife, 100);
}

// What stays of 50 against each defence: 0 keeps all 50, 40 takes 40 % and leaves 30, 100 takes
// everything, and 150 leaves 1 rather than nothing.
TEST_F(CombatTest, TheDefenceFormulaMayLeaveOneOrNothing) {
    const struct {
        int defence, dealt;
    } cases[] = {{0, 50}, {40, 30}, {100, 0}, {150, 1}};
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defence);
        CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
        Attrs(def, {{7, c.defence}});
        EXPECT_EQ(CHAR_SuccessOnDefense(att, def, 50), c.dealt);
    }
}

// Shield 10 absorbs 20 % of a 40 blow, 8, leaving 32. Reflection 500 sends back half of the
// absorbed 8, that is 4. With nothing absorbed a reflection still sends back 1.
TEST_F(CombatTest, AShieldWithReflectionSendsBackAtLeastOne) {
    const struct {
        int shield, reflect, kept, back;
    } cases[] = {
        {0, 10, 40, 1},     // nothing absorbed: still 1 back
        {10, 500, 32, 4},   // 20 % of 40 absorbed, half of it back
        {10, 0, 32, 0},     // no reflection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shield * 1000 + c.reflect);
        CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
        CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
        Attrs(def, {{36, c.shield}, {49, c.reflect}});
        EXPECT_EQ(CHAR_SuccessOnShieldBlock(att, def, 40), c.kept);
        EXPECT_EQ(att->nLife, 100 - c.back);
    }
}

// Act 1 is the walking act that blocks the counterblow; with act 0 the defender's sure hit of 7
// takes the attacker from 100 to 93.
TEST_F(CombatTest, AParryStrikesBackUnlessTheDefenderIsWalking) {
    for (int act : {0, 1}) {
        SCOPED_TRACE(act);
        CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
        CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
        SureHit(def, 7);
        def->pAction = Learn(def, act);
        CHAR_SuccessOnWeaponBlock(att, def);
        EXPECT_EQ(att->nLife, act == 1 ? 100 : 93);
    }
}

TEST_F(CombatTest, AnInvulnerableDefenderTakesNothingButTheSideEffectsStillRun) {
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
    Status(def, combattest::kStatusInvulnerable);
    Attrs(att, {{kAcc, 1000}, {82, 100}, {75, 3}});
    // The full 50 is returned as dealt while the defender's life stays at 100. The attacker still
    // steals a tenth, 5, reaching 105.
    EXPECT_EQ(CHAR_Act_DD(att, def, 50, 2), 50);
    EXPECT_EQ(def->nLife, 100);
    EXPECT_EQ(att->nLife, 105);
    EXPECT_NE(CHAR_FindBuff(att, 6), nullptr);  // the striker's buff of a landed blow
    const std::vector<std::string> names = Names();
    // No hate is recorded and no damage number is turned on for the invulnerable defender.
    EXPECT_EQ(std::count(names.begin(), names.end(), "HATESYSTEM_Add"), 0);
    EXPECT_EQ(EFFECTSYSTEM_bDamageOn, 0);
}

TEST_F(CombatTest, DamageFeedsHateSelfDamageAndWakesTheSleeper) {
    CHARACTER* att = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* def = Fighter(CHAR_SIDE_HOSTILE);
    // Attribute 78 at 2000 doubles the hate of the blow. Attribute 85 at 10 returns a tenth of the
    // 30 to the striker, taking it from 100 to 97.
    Attrs(att, {{78, 2000}, {85, 10}});
    // State 2 is the sleep that the first blow clears.
    Status(def, 2);
    CHAR_AddDamage(att, def, 30, CHAR_RESULT_HIT, false);
    EXPECT_EQ(def->nLife, 70);
    EXPECT_EQ(att->nLife, 97);
    ASSERT_GE(HATESYSTEM_Find(def, att), 0);
    EXPECT_EQ(HATESYSTEM_pPool[HATESYSTEM_Find(def, att)].nHate, 60);  // 30 at the hate factor of 2000
    EXPECT_EQ(def->nStateMask & (1u << 2), 0u);  // the blow woke it
    // Nothing at all for no damage.
    CHAR_AddDamage(att, def, 0, CHAR_RESULT_HIT, false);
    CHAR_AddDamage(att, def, -5, CHAR_RESULT_HIT, false);
    EXPECT_EQ(def->nLife, 70);
    // Zero and negative damage leave no call in the trace at all.
    EXPECT_TRUE(host::trace_take().empty());
}

TEST_F(CombatTest, LifeCrossingTheThirtyPercentLineTriesItsEvent) {
    // An in-place event on a hero's life falling under its line; a case without it finds it done.
    testsupport::EventTables events;
    // Adds one event and keeps its id so each case can arm it, or mark it done, through its state.
    const int lifeEvent = events.Add(2, {{6, CHAR_KIND_HERO, 0}}, {{28}});
    events.Install();
    struct Case {
        int before, blow;
        bool armed;
        int after;
        bool started;
    } cases[] = {
        {31, 40, false, 0, false},  // no event: the blow kills
        {31, 40, true, 1, true},    // an event starts: 1 life is kept
        {31, 10, true, 21, true},   // no lower than the blow takes it
        {30, 40, true, 0, false},   // already on the line: nothing tried
        {60, 10, true, 50, false},  // still above it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 100 + c.blow);
        CHARACTER* ch = Fighter(CHAR_SIDE_PLAYER);
        Attrs(ch, {{CHAR_ATTR_MAX_LIFE, 100}});
        ch->nLife = c.before;
        // State 0 arms the event; 1 marks it already done, so crossing the line starts nothing.
        EVTSYSTEM_SetEventState(lifeEvent, c.armed ? 0 : 1);
        EVTSYSTEM_pObject = nullptr;
        GAMESTATE_nState = GAMESTATE_PLAY;
        // For 31 less 40 with the event armed, life stops at 1 instead of 0. For 31 less 10 it is
        // already above that and ends at 21.
        CHAR_AddLife(ch, -c.blow);
        EXPECT_EQ(ch->nLife, c.after);
        EXPECT_EQ(GAMESTATE_nState, c.started ? GAMESTATE_EVENT : GAMESTATE_PLAY);
        EXPECT_EQ(EVTSYSTEM_pObject, c.started ? ch : nullptr);
        if (c.started) {
            EXPECT_EQ(EVTSYSTEM_nID, lifeEvent);
        }
        // Returns to play and clears the event system so the next case starts with no event
        // object.
        GAMESTATE_SetState(GAMESTATE_PLAY);
        EVTSYSTEM_Initialize();
    }
    GAMESTATE_SetState(0);
    // Drops the trace from the event cases so the clamp checks below start from nothing.
    host::trace_take();
    // Life and mana stay within 0 and their maxima.
    CHARACTER* ch = Fighter(CHAR_SIDE_PLAYER);
    // Life is clamped to the fighter's maximum of 1000 and mana to 0.
    CHAR_AddLife(ch, 5000);
    CHAR_AddMana(ch, -5000);
    EXPECT_EQ(ch->nLife, 1000);
    EXPECT_EQ(ch->nMana, 0);
}

TEST_F(CombatTest, NumbersOverOneCharacterFanOutAndCriticalsStandOut) {
    CHARACTER* player = Fighter(CHAR_SIDE_PLAYER, 200, 300);
    CHARACTER* monster = Fighter(CHAR_SIDE_HOSTILE, 100, 100, CHAR_KIND_MONSTER);
    CHARACTER* other = Fighter(CHAR_SIDE_HOSTILE, 50, 50, CHAR_KIND_MONSTER);
    PLAYER_pActivePlayer = player;
    // The monster stands at 100,100. Numbers rise 35 above it and step through x offsets 0, +3, -3
    // with y offsets 0, +2, -2, so the fourth number is back at 100,65.
    for (int i = 0; i < 4; ++i) CHAR_AddDamage(player, monster, 5 + i, CHAR_RESULT_HIT, false);
    // The critical takes the next slot of the cycle, 103,67, and is drawn 3 lower at 103,70 with
    // kind 2.
    CHAR_AddDamage(player, monster, 9, CHAR_RESULT_CRITICAL, false);
    CHAR_AddDamage(monster, player, 3, CHAR_RESULT_HIT, false);
    // Neither character here belongs to the active player's group, so no number appears for this
    // blow.
    CHAR_AddDamage(monster, other, 3, CHAR_RESULT_HIT, false);  // nobody of the player's group
    std::vector<std::vector<long>> numbers;
    for (int i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) {
        const EFFECTDAMAGE& n = EFFECTSYSTEM_pDamage[i];
        if (n.nKind != 0) numbers.push_back({n.nKind, n.nValue, n.x, n.y});
    }
    const std::vector<std::vector<long>> expected = {
        {1, 5, 100, 65}, {1, 6, 103, 67}, {1, 7, 97, 63}, {1, 8, 100, 65},
        {2, 9, 103, 70},   // a critical: kind 2, 3 lower
        {3, 3, 200, 265},  // on the player's side: kind 3
    };
    EXPECT_EQ(numbers, expected);
}

// Status 12 links a summon to its owner. Only a summon linked directly to the active player counts
// as its group; one linked to that summon does not.
TEST_F(CombatTest, ASummonOfTheActivePlayerBelongsToItsGroup) {
    CHARACTER* player = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* summon = Fighter(CHAR_SIDE_PLAYER, 100, 100, CHAR_KIND_MONSTER);
    CHARACTER* stray = Fighter(CHAR_SIDE_PLAYER, 100, 100, CHAR_KIND_MONSTER);
    // With no active player set, even the player is outside the group.
    EXPECT_FALSE(CHAR_IsActivePlayerGroup(player));
    PLAYER_pActivePlayer = player;
    Status(summon, 12, player);
    Status(stray, 12, summon);
    EXPECT_TRUE(CHAR_IsActivePlayerGroup(player));
    EXPECT_TRUE(CHAR_IsActivePlayerGroup(summon));
    EXPECT_FALSE(CHAR_IsActivePlayerGroup(stray));
    EXPECT_FALSE(CHAR_IsActivePlayerGroup(nullptr));
}

// ---- Hit sounds ----

TEST_F(CombatTest, HitSoundsByOutcomeAndWeapon) {
    // Records the names of the sounds started, which TakeStarted returns and clears after each
    // case.
    testsupport::SoundStage sound;
    enum Setup { kMonsterOnPlayer, kHeroOnPlayer, kBare, kUnarmed, kSword, kOffHand };
    struct Case {
        Setup setup;
        int act, result;
        const char* heard;  // null: silence
    } cases[] = {
        {kMonsterOnPlayer, 2, CHAR_RESULT_HIT, "SE/e11"},
        {kMonsterOnPlayer, 2, CHAR_RESULT_CRITICAL, "SE/e11"},
        {kMonsterOnPlayer, 2, CHAR_RESULT_PIERCE, "SE/e11"},
        {kMonsterOnPlayer, 2, CHAR_RESULT_PARRY, "SE/e57"},
        {kMonsterOnPlayer, 2, CHAR_RESULT_BLOCK, "SE/e56"},
        {kMonsterOnPlayer, 2, CHAR_RESULT_MISS, nullptr},
        {kHeroOnPlayer, 2, CHAR_RESULT_HIT, nullptr},
        {kBare, 2, CHAR_RESULT_HIT, "SE/e42"},
        {kBare, 2, CHAR_RESULT_CRITICAL, "SE/e43"},
        {kBare, 2, CHAR_RESULT_PIERCE, "SE/e43"},
        {kBare, 2, CHAR_RESULT_BLOCK, "SE/e42"},
        {kBare, 2, CHAR_RESULT_SURE_EVASION, "SE/e55"},
        {kBare, 2, CHAR_RESULT_PARRY, "SE/e57"},
        {kUnarmed, 2, CHAR_RESULT_HIT, "SE/e45"},
        {kUnarmed, 2, CHAR_RESULT_CRITICAL, "SE/e44"},
        {kUnarmed, 2, CHAR_RESULT_BLOCK, "SE/e56"},
        {kUnarmed, 2, CHAR_RESULT_MISS, "SE/e55"},
        {kSword, 2, CHAR_RESULT_HIT, "SE/e21"},
        {kSword, 2, CHAR_RESULT_CRITICAL, "SE/e22"},
        {kSword, 2, CHAR_RESULT_BLOCK, "SE/e56"},
        {kSword, 2, CHAR_RESULT_DODGE, "SE/e23"},
        {kSword, 2, CHAR_RESULT_PARRY, "SE/e57"},
        {kSword, combattest::kActSounding, CHAR_RESULT_HIT, "SE/e9"},    // the act's own sound
        {kSword, combattest::kActSounding, CHAR_RESULT_BLOCK, "SE/e9"},
        {kSword, combattest::kActSounding, CHAR_RESULT_MISS, "SE/e23"},
        {kOffHand, 11, CHAR_RESULT_HIT, "SE/e21"},  // the double attack swings the off hand
        {kOffHand, 2, CHAR_RESULT_HIT, "SE/e45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setup << " " << c.act << " " << c.result);
        CHARACTER* att = Fighter(CHAR_SIDE_HOSTILE);
        CHARACTER* def = Fighter(CHAR_SIDE_PLAYER);
        // Each setup changes only what picks the sound: a monster with data id 1 on the active
        // player, a hero on the active player, class 4, no weapon, a sword in slot 6, or a sword
        // in slot 7 that act 11 swings.
        switch (c.setup) {
        case kMonsterOnPlayer:
            att->nKind = CHAR_KIND_MONSTER;
            att->nDataID = 1;
            PLAYER_pActivePlayer = def;
            break;
        case kHeroOnPlayer: PLAYER_pActivePlayer = def; break;
        case kBare: att->nClass = 4; break;
        case kUnarmed: break;
        case kSword: att->pEquip[6] = ITEMSYSTEM_CreateItem(testsupport::kItemSword); break;
        case kOffHand: att->pEquip[7] = ITEMSYSTEM_CreateItem(testsupport::kItemSword); break;
        }
        CHAR_PlayHitSound(att, def, c.act, c.result);
        EXPECT_EQ(sound.TakeStarted(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
        // Clears the active player so the next case starts with none.
        PLAYER_pActivePlayer = nullptr;
        CHARSYSTEM_Free(att);
        CHARSYSTEM_Free(def);
    }
}

}  // namespace
