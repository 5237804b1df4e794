/*
 * Tests the act rules through the combat tables: mana costs, unit lookups, description, training
 * and buff rows, damage getters, cool-down resets, single act units, the hit frame's sounds and
 * shakes, and two whole fights in the sample game. CombatTest supplies small tables and fighters
 * whose attributes are all zero unless set, so each expected number follows from the values a case
 * sets. Rolls are fixed by seeding the generator with SeedWhere or NextRoll just before the call
 * under test, so the first draw the code makes is the one the seed was chosen for. Each TEST_F
 * runs on a fresh pool and fresh tables.
 */
#include "character/s_act.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_fixture.h"
#include "character/combat_fixture.h"
#include "character/s_character_system.h"
#include "character/s_path.h"
#include "engine/i_key.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "support/game_tables.h"
#include "support/sound_fixture.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace s_act_test {

namespace {

using combattest::CombatTest;
using namespace combattest;

// ---- The act tables ----

TEST_F(CombatTest, ManaCostsDescriptionsTrainingRowsAndBuffsOfActs) {
    const uint8_t* bolt = ACTDATA_GetRow(kActFireBolt, ACTDATA_ROW_SIZE);
    ASSERT_NE(bolt, nullptr);
    // The mana formula 60 is "a 3 * b +", with a the level and b the training row's value 5: level
    // 2 gives 2 x 3 + 5 = 11. Level 0 gives 0, not the formula's 5.
    EXPECT_EQ(ACTDATA_GetMana(bolt, 2), 11);  // 2 x 3 + the training value 5
    EXPECT_EQ(ACTDATA_GetMana(bolt, 0), 0);
    EXPECT_EQ(ACTDATA_GetMana(nullptr, 2), 0);
    ACT learned{kActFireBolt, 3, 0, 6, 1, 0, nullptr};
    // The brace order puts level 3 in the node, so 3 x 3 + 5 = 14. With the training byte set to
    // 0xFF, b falls back to 1, giving 3 x 3 + 1 = 10.
    EXPECT_EQ(ACT_GetMana(&learned), 14);
    testsupport::PokeU8(EXCELDATA_ACTDATABASE, kActFireBolt, 22, 0xFF);  // no training row: b is 1
    EXPECT_EQ(ACT_GetMana(&learned), 10);
    // The fire bolt's two units are units 6 and 7, so only indexes 0 and 1 resolve. Index 2 and
    // negative indexes give null.
    EXPECT_NE(ACTDATA_GetActUnit(bolt, 1), nullptr);
    EXPECT_EQ(ACTDATA_GetActUnit(bolt, 2), nullptr);
    EXPECT_EQ(ACTDATA_GetActUnit(bolt, -1), nullptr);
    // Description row 1 holds act 16. No row holds the blow, so its lookup gives -1.
    EXPECT_EQ(ACTSYSTEM_FindDescID(kActFireBolt), 1);
    EXPECT_EQ(ACTSYSTEM_FindDescID(kActBlow), -1);
    // Training row 1 has 1 in byte 0 and 4 in byte 8, so it matches (1, 4). Row 0 has 3 and 2, so
    // nothing matches (3, 4).
    EXPECT_EQ(ACTSYSTEM_FindTrainID(1, 4), 1);
    EXPECT_EQ(ACTSYSTEM_FindTrainID(3, 4), -1);
    // The buff id comes from the fire bolt's buff unit 7, whose parameter is 7. The blow has no
    // buff unit, and 999 lies past the 30 act rows.
    EXPECT_EQ(ACTSYSTEM_FindBuffID(kActFireBolt), 7);
    EXPECT_EQ(ACTSYSTEM_FindBuffID(kActBlow), -1);
    EXPECT_EQ(ACTSYSTEM_FindBuffID(999), -1);
}

TEST_F(CombatTest, DamageGettersRollBetweenTheMinimumAndTheMaximum) {
    CHARACTER* ch = Fighter(CHAR_SIDE_PLAYER);
    Attrs(ch, {{CHAR_ATTR_MIN_DAMAGE, 5}, {CHAR_ATTR_MAX_DAMAGE, 9}, {CHAR_ATTR_DAMAGE_BONUS, 2},
               {CHAR_ATTR_MAGIC_BONUS, 4}, {CHAR_ATTR_PHYSICAL_POWER, 500}});
    for (int roll : {5, 9}) {
        SCOPED_TRACE(roll);
        // The seed is found by drawing over the same range 5..9, so the getter's own draw returns
        // the chosen roll.
        SeedWhere([roll] { return MATH_GetRandom(5, 9) == roll; });
        // The attack damage is the roll plus the damage bonus 2; the magic damage is the roll plus
        // the magic bonus 4.
        EXPECT_EQ(CHAR_GetAttackDamage(ch), roll + 2);
        SeedWhere([roll] { return MATH_GetRandom(5, 9) == roll; });
        EXPECT_EQ(CHAR_GetMagicAttackDamage(ch), roll + 4);
    }
    // The two defaults match the midpoint 7 of 5..9 plus the damage bonus 2 and the magic bonus 4.
    EXPECT_EQ(CHAR_GetDefaultDamage(ch), 9);
    EXPECT_EQ(CHAR_GetDefaultMagicDamage(ch), 11);
    EXPECT_EQ(CHAR_GetNormalDamage(ch), 13);
}

TEST_F(CombatTest, EveryLearnedActBecomesReady) {
    CHARACTER* ch = Fighter(CHAR_SIDE_PLAYER);
    // Running this on an empty act list, and on null at the end, must not fail.
    CHAR_InitCoolTime(ch);  // nothing learned: nothing happens
    Learn(ch, kActBlow)->nCoolEnd = 40;
    Learn(ch, kActFireBolt)->nCoolEnd = 90;
    CHAR_InitCoolTime(ch);
    for (const ACT* a = ch->pActList; a != nullptr; a = a->pNext) EXPECT_EQ(a->nCoolEnd, 0u);
    CHAR_InitCoolTime(nullptr);
}

// ---- Units ----

TEST_F(CombatTest, AStatusFollowsOnlyABlowThatLandedOnATargetStillStanding) {
    struct Case {
        const char* name;
        int accuracy, life;
        bool status;
        int lifeAfter;
    } cases[] = {
        {"hit", 1000, 100, true, 90},
        {"miss", 0, 100, false, 100},
        {"killed", 1000, 6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARACTER* a = Fighter(CHAR_SIDE_PLAYER);
        CHARACTER* t = Fighter(CHAR_SIDE_HOSTILE, 116, 100);
        SureHit(a, 10);
        Attrs(a, {{CHAR_ATTR_ACCURACY, c.accuracy}});
        t->nLife = c.life;
        host::trace_take();
        EXPECT_EQ(CHAR_ProcessActionDirect(a, t, a->x, a->y, kActStunCut, 1, 2), 1);
        EXPECT_EQ(t->nLife, c.lifeAfter);
        // The sure stun, for 2 units of 15 frames.
        EXPECT_EQ((t->nStateMask >> kStatusStun) & 1u, c.status ? 1u : 0u);
        // Formula 52 gives 2 units, and each unit is 15 frames, so the duration is 30.
        if (c.status) { EXPECT_EQ(CHAR_FindCharState(t, kStatusStun)->nDuration, 30); }
        CHARSYSTEM_Free(a);
        CHARSYSTEM_Free(t);
    }
}

TEST_F(CombatTest, AUnitThatLandsShowsItsEffectOnItsTarget) {
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* t = Fighter(CHAR_SIDE_HOSTILE, 116, 100);
    SureHit(a, 10);
    CHAR_ProcessActionDirect(a, t, a->x, a->y, kActBlow, 1, 2);
    ASSERT_NE(t->pEffectList, nullptr);
    // Unit 0 names effect 0, whose animation in the effect table is 1400 + 0.
    EXPECT_EQ(t->pEffectList->nID, 0);
    EXPECT_EQ(t->pEffectList->nAnimation, 1400);
    EXPECT_EQ(t->pEffectList->nFrame, 0);
    // A missed blow shows nothing.
    Attrs(a, {{CHAR_ATTR_ACCURACY, 0}});
    EFFECT* before = t->pEffectList;
    CHAR_ProcessActionDirect(a, t, a->x, a->y, kActBlow, 1, 2);
    EXPECT_EQ(t->pEffectList, before);
    // The plain hit effects of the hostile side are not shown on the player's side; others are.
    CHARACTER* player = Fighter(CHAR_SIDE_PLAYER);
    // Hit effects from the hostile t reach the player only for id 2; ids 0 and 1, the plain hit
    // and the critical, are dropped.
    for (int id : {0, 1, 2}) CHAR_AddEffect(t, player, id);
    ASSERT_NE(player->pEffectList, nullptr);
    EXPECT_EQ(player->pEffectList->nID, 2);
    EXPECT_EQ(player->pEffectList->pNext, nullptr);
    CHAR_AddEffect(a, player, 99);  // no such effect
    EXPECT_EQ(player->pEffectList->pNext, nullptr);
}

TEST_F(CombatTest, AnEmptyEffectPoolLeavesTheEffectOut) {
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* t = Fighter(CHAR_SIDE_HOSTILE, 116, 100);
    SureHit(a, 10);
    std::vector<EFFECT*> taken;
    while (EFFECT* e = EFFECTPOOL_Allocate()) taken.push_back(e);
    EXPECT_EQ(taken.size(), static_cast<size_t>(EFFECTPOOL_SIZE));
    CHAR_AddEffect(a, t, 0);
    EXPECT_EQ(t->pEffectList, nullptr);
    // The blow itself still lands.
    CHAR_ProcessActionDirect(a, t, a->x, a->y, kActBlow, 1, 2);
    // The blow still takes 10 of 100 even though no spark node could be given.
    EXPECT_EQ(t->nLife, 90);
    EXPECT_EQ(t->pEffectList, nullptr);
    for (EFFECT* e : taken) EFFECTPOOL_Free(e);
    CHAR_AddEffect(a, t, 0);
    EXPECT_NE(t->pEffectList, nullptr);
}

// Removing an effect takes every node of that id off the character's list, wherever it lies, and
// gives the nodes back to the pool.
TEST_F(CombatTest, RemovingAnEffectTakesEveryNodeOfItsId) {
    CHARACTER* t = Fighter(CHAR_SIDE_PLAYER);
    // Each effect is added at the head, which is why the list reads in reverse order of adding.
    for (int id : {2, 0, 2, 1, 2}) CHAR_AddEffect(t, t, id);  // the list reads 2 1 2 0 2
    CHAR_RemoveEffect(t, 2);
    std::vector<int> left;
    for (const EFFECT* e = t->pEffectList; e != nullptr; e = e->pNext) left.push_back(e->nID);
    EXPECT_EQ(left, (std::vector<int>{1, 0}));
    CHAR_RemoveEffect(t, 7);  // none of that id
    CHAR_RemoveEffect(nullptr, 1);
    CHAR_RemoveEffect(t, 1);
    CHAR_RemoveEffect(t, 0);
    EXPECT_EQ(t->pEffectList, nullptr);
    // Getting the pool's full size back shows that every removed node was returned to it.
    std::vector<EFFECT*> taken;
    while (EFFECT* e = EFFECTPOOL_Allocate()) taken.push_back(e);
    EXPECT_EQ(taken.size(), static_cast<size_t>(EFFECTPOOL_SIZE));
    for (EFFECT* e : taken) EFFECTPOOL_Free(e);
}

TEST_F(CombatTest, ABuffUnitTakesItsChance) {
    struct Case {
        int chance, roll;  // roll -1: not drawn
        bool lands;
    } cases[] = {{1000, -1, true}, {0, 1, false}, {500, 499, true}, {500, 500, false}};
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* t = Fighter(CHAR_SIDE_PLAYER);
    for (const Case& c : cases) {
        // Packs chance and roll into one number so a failing case can be told apart.
        SCOPED_TRACE(c.chance * 1000 + c.roll);
        // Each case is seeded before the call only when that case draws.
        if (c.roll >= 0) SeedWhere([&c] { return MATH_GetRandom(1, 999) == c.roll; });
        EXPECT_EQ(CHAR_ProcessActUnit(a, t, kActBlow, ACTUNIT_BUFF, 7, 0, 3, c.chance), c.lands);
        const BUFF* buff = CHAR_FindBuff(t, 7);
        EXPECT_EQ(buff != nullptr, c.lands);
        if (buff != nullptr) { EXPECT_EQ(buff->nLevel, 3); }
        CHAR_RemoveBuffbyID(t, 7);
    }
}

TEST_F(CombatTest, UnitsOnTheUserRunOncePerListedTarget) {
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER, 100, 100);
    Fighter(CHAR_SIDE_HOSTILE, 116, 100);
    Fighter(CHAR_SIDE_HOSTILE, 100, 132);
    Fighter(CHAR_SIDE_HOSTILE, 300, 100);   // beyond the reach of 8 steps
    Fighter(CHAR_SIDE_NEUTRAL, 108, 100);   // not an enemy
    // Attribute 11 starts at 5 and gains 10 for each of the two enemies within 8 steps: 5 + 10 +
    // 10 = 25. The enemy 200 pixels away and the neutral one add nothing.
    Attrs(a, {{11, 5}, {4, 70}});
    CHAR_ProcessActionDirect(a, nullptr, a->x, a->y, kActSelf, 1, 8);
    EXPECT_EQ(CHAR_GetAttr(a, 11), 25);  // + 10 for each of the two enemies in reach
    // The stale unit clears the updated mark of attribute 4, which was set to 70 just above.
    EXPECT_FALSE(CHAR_IsAttrUpdated(a, 4));
}

TEST_F(CombatTest, TheRushHitsHarderTheFartherTheTargetStoodFromItsStart) {
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER, 100, 100);
    CHARACTER* atStart = Fighter(CHAR_SIDE_HOSTILE, 100, 100);
    CHARACTER* fourAway = Fighter(CHAR_SIDE_HOSTILE, 132, 100);
    atStart->nLife = fourAway->nLife = 500;
    SureHit(a, 50);
    // The rush start packs x in the high 16 bits and y in the low 16 bits, here (100, 100).
    a->nRushFrom = (100u << 16) | 100u;
    CHAR_ProcessActionDirect(a, nullptr, a->x, a->y, kActRush, 1, 8);
    // The enemy at the start takes 80 and the one four steps (32 pixels) away takes 120, so each
    // step away adds 10.
    EXPECT_EQ(atStart->nLife, 500 - 80);
    EXPECT_EQ(fourAway->nLife, 500 - 120);
}

TEST_F(CombatTest, UnitGuardsAndTheUsersOwnStatuses) {
    CHARACTER* a = Fighter(CHAR_SIDE_PLAYER);
    CHARACTER* t = Fighter(CHAR_SIDE_HOSTILE, 116, 100, CHAR_KIND_MONSTER);
    t->nDataID = 1;
    SureHit(a, 10);
    // An inactive user does nothing; an invulnerable enemy takes nothing.
    a->nSituation = CHAR_SITUATION_DYING;
    EXPECT_FALSE(CHAR_ProcessActUnit(a, t, kActBlow, ACTUNIT_PHYSICAL, 0, 2, 0, 0));
    a->nSituation = CHAR_SITUATION_ACTIVE;
    t->nStateMask = 1u << kStatusInvulnerable;
    EXPECT_FALSE(CHAR_ProcessActUnit(a, t, kActBlow, ACTUNIT_PHYSICAL, 0, 2, 0, 0));
    EXPECT_EQ(t->nLife, 100);
    t->nStateMask = 0;
    // Self-hurt: the user takes the same damage; the mirror of a monster heals its kind by 4 %.
    Status(a, kStatusSelfHurt);
    CHARACTER* kin = Fighter(CHAR_SIDE_HOSTILE, 0, 0, CHAR_KIND_MONSTER);
    kin->nDataID = 1;
    Status(a, kStatusMirror, kin);
    // The last value 5 adds to the 10 damage, giving 15. Self-hurt deals the same 15 to the user,
    // leaving 85. The mirror, linked to a monster of data 1, heals the target by 4 % of that row's
    // maximum life 200, which is 8.
    EXPECT_TRUE(CHAR_ProcessActUnit(a, t, kActBlow, ACTUNIT_PHYSICAL, 0, 2, 0, 5));
    EXPECT_EQ(a->nLife, 85);
    EXPECT_EQ(t->nLife, 100 - 15 + 8);
    // A cool-down reset makes the target's act ready.
    ACT* bolt = Learn(t, kActFireBolt);
    bolt->nCoolEnd = 70;
    // A cool-down reset names the act by its parameter and clears that act's cool end on the
    // target.
    EXPECT_TRUE(CHAR_ProcessActUnit(a, t, kActBlow, ACTUNIT_COOL_RESET, kActFireBolt, 0, 1000, 0));
    EXPECT_EQ(bolt->nCoolEnd, 0u);
    EXPECT_FALSE(CHAR_ProcessActUnit(nullptr, t, kActBlow, ACTUNIT_PHYSICAL, 0, 2, 0, 0));
}

// ---- The hit frame ----

TEST_F(CombatTest, TheHitFrameSoundsShakesAndEndsVanishingByActAndActor) {
    testsupport::SoundStage sound;
    enum Actor { kPlayer, kShaker, kMonster };
    struct Case {
        const char* name;
        Actor actor;
        int act;
        std::vector<std::string> heard;
        int shake;
        bool endsVanish;
    } cases[] = {
        {"delivery 0 is silent", kPlayer, kActSilent, {}, 0, false},
        // The blow misses (no accuracy) with the sound of a bare miss, then the act sounds.
        {"the player's act", kPlayer, kActLoud, {"SE/e55", "SE/e7"}, 1, true},
        {"monster 296 shakes too", kShaker, kActLoud, {"SE/e55", "SE/e7"}, 1, true},
        {"other monsters do not", kMonster, kActLoud, {"SE/e55", "SE/e7"}, 0, true},
        {"travelling", kPlayer, kActTravel, {"SE/e6"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARACTER* ch = Fighter(c.actor == kPlayer ? CHAR_SIDE_PLAYER : CHAR_SIDE_HOSTILE, 100, 100,
                                c.actor == kPlayer ? CHAR_KIND_HERO : CHAR_KIND_MONSTER);
        ch->nDataID = static_cast<uint16_t>(c.actor == kShaker ? 296 : c.actor == kMonster ? 1 : 0);
        CHARACTER* enemy = Fighter(c.actor == kPlayer ? CHAR_SIDE_HOSTILE : CHAR_SIDE_PLAYER, 116, 100);
        // Only the player's case sets the active player, which decides whether the player's act
        // shakes the screen.
        if (c.actor == kPlayer) PLAYER_pActivePlayer = ch;
        ch->pAction = Learn(ch, c.act);
        ch->pTarget = enemy;
        // Status 6 stands for the vanishing state that the hit frame of a delivery-1 act ends. The
        // silent act (delivery 0) and the travelling act (delivery 2) leave it on.
        Status(ch, 6);
        MAP_InitializeShake();
        host::trace_take();
        CHAR_ProcessAction(ch);
        // With accuracy 0 the blow misses, giving "SE/e55", and then the act's own sound 7
        // follows. The silent act plays nothing at all.
        EXPECT_EQ(sound.TakeStarted(), c.heard);
        // Among monsters only data 296 has the screen shake; monster 1 does not, even with the
        // same act.
        EXPECT_EQ(MAP_nShakeType, c.shake);
        EXPECT_EQ((ch->nStateMask >> 6) & 1u, c.endsVanish ? 0u : 1u);
        // A travelling act does not strike at the hit frame: its effects do, where they arrive.
        if (c.act == kActTravel) {
            EXPECT_EQ(enemy->nLife, 100);
        }
        PLAYER_pActivePlayer = nullptr;
        CHARSYSTEM_Free(ch);
        CHARSYSTEM_Free(enemy);
    }
    // A null character must simply be ignored.
    CHAR_ProcessAction(nullptr);
}

// ---- A fight on the sample game ----

using chartest::SampleCharacterTest;

// The floating numbers shown.
int Shown() {
    int n = 0;
    // A damage slot with a non-zero kind counts as a number on screen.
    for (int i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) n += EFFECTSYSTEM_pDamage[i].nKind != 0 ? 1 : 0;
    return n;
}

TEST_F(SampleCharacterTest, TheWarriorCutsDownASlimeBlowByBlow) {
    testsupport::SoundStage sound;
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(slime, nullptr);
    PLAYER_pActivePlayer = PLAYER_pMainPlayer = hero;
    hero->x = 200;
    hero->y = 200;
    slime->x = 216;
    slime->y = 200;
    ASSERT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    EXPECT_EQ(hero->pAction, hero->pDefaultAttack);
    EXPECT_EQ(hero->nDir, UTIL_DIR_RIGHT);
    EFFECTSYSTEM_Create();
    // A fixed seed makes the blow sequence repeat exactly on every run.
    MATH_SetRandom(3);
    int blows = 0, landed = 0;
    // The cap of 40 ends the loop even if the slime never dies.
    while (slime->nLife > 0 && blows < 40) {
        const int before = slime->nLife;
        EFFECT* sparks = slime->pEffectList;
        const int shownBefore = Shown();
        CHAR_ProcessAction(hero);
        ++blows;
        // Only a lowered life counts as a landed blow; a miss must add no floating number.
        if (slime->nLife < before) {
            ++landed;
            // A spark on the slime and a number over it for every blow that lands.
            EXPECT_NE(slime->pEffectList, sparks);
            EXPECT_EQ(slime->pEffectList->nID, 0);
            EXPECT_EQ(Shown(), shownBefore + 1);
        } else {
            EXPECT_EQ(Shown(), shownBefore);
        }
    }
    EXPECT_EQ(slime->nLife, 0);
    EXPECT_GT(landed, 1);
    EXPECT_LT(blows, 40);
    EXPECT_FALSE(sound.TakeStarted().empty());
    EXPECT_NE(hero->nFlags & 4, 0);
}

// Select in the field: the hero takes the nearest enemy in sight, walks up to it on a found path
// and strikes until it dies, fades and leaves the pool; its enemy gone, the hero stands.
TEST_F(SampleCharacterTest, SelectSendsTheHeroToCutDownTheNearestSlime) {
    ASSYSTEM_Create();
    PATHPOOL_Create();
    EFFECTSYSTEM_Create();
    MAP_nW = MAP_nH = 30;
    for (auto& row : MAP_nBaseInfo)
        for (uint8_t& cell : row) cell = 0;
    MAP_nDisplayBTX = MAP_nDisplayBTY = 0;
    MAP_nDisplayETX = MAP_nDisplayETY = 30;
    GAMESTATE_nState = 2;
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    CHARACTER* far = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    hero->x = 104;
    hero->y = 200;
    // Key control lets the hero act on the simulated select press.
    hero->nControl = CHAR_CONTROL_KEYS;
    PLAYER_pActivePlayer = PLAYER_pMainPlayer = hero;
    PARTY_Include(hero);
    slime->x = 152;  // six steps east
    slime->y = 200;
    far->x = 104;    // out of sight
    far->y = 392;
    // Event control keeps the monsters from acting on their own.
    for (CHARACTER* monster : {slime, far}) monster->nControl = CHAR_CONTROL_EVENT;  // they stand still
    MATH_SetRandom(5);
    // Simulates a press of the key in slot 4 of the key set. The loop stops once the slime has
    // gone back to the pool.
    PLAYKEY_bPressed = 1;
    PLAYKEY_nCode = KEYSET_nData[4];
    bool walked = false, faded = false;
    int landed = 0, lastLife = slime->nLife;
    for (int frame = 0; frame < 400 && slime->nSituation != CHAR_SITUATION_FREE; ++frame) {
        CHARSYSTEM_Process();
        // Walking counts only when act 1 runs while the hero is approaching.
        walked |= hero->pAction != nullptr && hero->pAction->nID == 1 && hero->bApproach != 0;
        faded |= slime->nSituation == CHAR_SITUATION_DYING;
        if (slime->nSituation == CHAR_SITUATION_ACTIVE && slime->nLife < lastLife) {
            ++landed;
            lastLife = slime->nLife;
            EXPECT_EQ(hero->pTarget, slime);
        }
    }
    // The press is consumed by the hero's handling of it.
    EXPECT_EQ(PLAYKEY_bPressed, 0);
    EXPECT_TRUE(walked);
    EXPECT_GT(landed, 1);
    EXPECT_TRUE(faded);
    EXPECT_EQ(slime->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(far->nSituation, CHAR_SITUATION_ACTIVE);
    // The far slime stays untouched at its full life, because it was out of sight.
    EXPECT_EQ(far->nLife, CHAR_GetAttr(far, CHAR_ATTR_MAX_LIFE));
    EXPECT_EQ(hero->pTarget, nullptr);
    // Twenty more frames let the hero settle back to standing once its target is gone.
    for (int frame = 0; frame < 20; ++frame) CHARSYSTEM_Process();
    EXPECT_EQ(hero->pAction->nID, 0);
    // A standing hero's x lies on the 8-pixel grid.
    EXPECT_EQ(hero->x % 8, 0);  // it stands on the grid
    GAMESTATE_nState = 0;
    MAP_nW = MAP_nH = 0;
    PLAYER_pActivePlayer = PLAYER_pMainPlayer = nullptr;
    ASSYSTEM_Reset();
}

}  // namespace

}  // namespace s_act_test
