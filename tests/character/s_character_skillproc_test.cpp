// The eight special skill processes frame by frame, as the per-frame processing drives them (the
// frame advances, then the process runs), under a seeded generator: repeating shots and missiles,
// the rush, the shadow attack, the double attack, the spreading poison and the arrow rain.
#include <set>
#include <string>
#include <vector>

#include "acttrans_fixture.h"
#include "character/s_character_attr.h"
#include "engine/i_math.h"
#include "world/s_item.h"

namespace s_character_skillproc_test {

namespace {

using namespace transtest;
using namespace combattest;

class SkillProc : public TransTest {
protected:
    void SetUp() override {
        TransTest::SetUp();
        if (HasFatalFailure()) return;
        hero = Fighter(CHAR_SIDE_PLAYER, 100, 100);
        SureHit(hero, 30);
        hero->pDefaultAttack = LearnWithHit(hero, 2, kDefineHit3);
        Learn(hero, kActStand);
        MATH_SetRandom(3);
    }
    CHARACTER* Enemy(int x, int y) {
        CHARACTER* e = Fighter(CHAR_SIDE_HOSTILE, x, y, CHAR_KIND_MONSTER);
        e->nDataID = 1;
        return e;
    }
    // Makes act the current act at frame 0, hit counter 0 and a hit pending.
    void Start(ACT* act, CHARACTER* target) {
        hero->pAction = act;
        hero->pTarget = target;
        hero->nHitCount = 0;
        hero->nFlags |= 1;
        CHAR_SetFrameNum(hero, 0);
    }
    // One frame of the per-frame processing: the frame advances (not on the first), the process runs.
    template <typename F>
    void Frame(int step, F process) {
        if (step > 0) CHAR_SetFrameNum(hero, hero->nFrame + 1);
        process();
    }
    bool Pending() const { return (hero->nFlags & 1) != 0; }
    CHARACTER* hero = nullptr;
};

// Three shots over two enemies land at steps 9, 11 and 13. They aim first, second, then first
// again. Each shot adds one transition slot, so three slots are used in all, and after the last
// one the pending hit is gone.
TEST_F(SkillProc, MultiShotAlternatesOverTwoEnemiesEverySecondFrameThenEnds) {
    CHAR_SetAttribute(hero, kAttrShots, 3);
    CHARACTER* first = Enemy(116, 100);
    CHARACTER* second = Enemy(100, 124);
    Start(LearnWithHit(hero, kActMultiShot, kDefineHit4), first);
    std::vector<CHARACTER*> victims;
    std::vector<int> steps;
    for (int step = 0; step < 20; ++step) {
        const int before = hero->nHitCount;
        // The lambda runs after any frame advance, so the process always sees the frame it is
        // meant to handle.
        Frame(step, [&] { CHAR_ProcessMultiShot(hero); });
        // A change in the hit counter marks a shot made this frame. The hero's target at that
        // moment is the enemy the process picked for the shot.
        if (hero->nHitCount != before) {
            victims.push_back(hero->pTarget);
            steps.push_back(step);
            // Used().back() is the newest transition slot. The shot it carries must aim at the
            // same character the hero now targets.
            EXPECT_EQ(Used().back()->pTarget, hero->pTarget);
        }
        // Before step 13 the hit must stay pending, so the flag may drop only with the last shot.
        if (step < 13) {
            EXPECT_TRUE(Pending());
        }
    }
    EXPECT_EQ(victims, (std::vector<CHARACTER*>{first, second, first}));
    EXPECT_EQ(steps, (std::vector<int>{9, 11, 13}));
    EXPECT_EQ(Used().size(), 3u);
    EXPECT_FALSE(Pending());
    // Facing the one shot at last: the first enemy stands to the right.
    EXPECT_EQ(hero->nDir, 3);
}

// With no target, by frame 9 the process has put the hero back on its stand act, cleared the
// target and used no transition slot at all.
TEST_F(SkillProc, MultiShotWithNobodyToShootStands) {
    CHAR_SetAttribute(hero, kAttrShots, 3);
    Start(LearnWithHit(hero, kActMultiShot, kDefineHit4), nullptr);
    for (int step = 0; step <= 9; ++step) Frame(step, [&] { CHAR_ProcessMultiShot(hero); });
    EXPECT_EQ(hero->pAction->nID, kActStand);
    EXPECT_EQ(hero->pTarget, nullptr);
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
}

// Five shots fire three frames apart, at steps 7 to 19. Each lies 0, -24 or +24 pixels across the
// facing, and every facing gives the same result.
TEST_F(SkillProc, MissileStormLeavesEveryThirdFrameShiftedSideways) {
    // Offsets across the flight: along x facing down or up, along y facing left or right.
    struct Case {
        int dir;
        bool alongX;
    } cases[] = {{0, true}, {2, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // The slot pool is emptied for each case so Used().back() is always a missile of this
        // case.
        ACTTRANSSYSTEM_RemoveAll();
        CHAR_SetAttribute(hero, kAttrShots, 5);
        CHARACTER* target = Enemy(100, 200);
        Start(LearnWithHit(hero, kActMissileStorm, kDefineHit4), target);
        // The facing is set after Start, and the process reads it to choose the axis of the
        // offset.
        hero->nDir = static_cast<int8_t>(c.dir);
        std::vector<int> offsets, steps;
        for (int step = 0; step < 30; ++step) {
            const int before = hero->nHitCount;
            Frame(step, [&] { CHAR_ProcessMissileStorm(hero, kActMissileStorm); });
            if (hero->nHitCount != before) {
                const ACTTRANS* slot = Used().back();
                // For facings 0 and 2 the offset is measured in x, for 1 and 3 in y, always as
                // missile minus hero.
                offsets.push_back(c.alongX ? slot->x - hero->x : slot->y - hero->y);
                steps.push_back(step);
            }
        }
        // The offset cycles 0, -24, +24 from shot to shot, so the fourth and fifth shots repeat
        // the first two.
        EXPECT_EQ(offsets, (std::vector<int>{0, -24, 24, 0, -24}));
        EXPECT_EQ(steps, (std::vector<int>{7, 10, 13, 16, 19}));
        EXPECT_FALSE(Pending());
        // The enemy is freed so the next case allocates its own.
        CHARSYSTEM_Free(target);
    }
}

// When the missile can't be made the hero falls back to standing. It still keeps its target, and
// the hit counter never moves off 0.
TEST_F(SkillProc, MissileStormWithoutATargetStandsKeepingItsTarget) {
    CHAR_SetAttribute(hero, kAttrShots, 5);
    CHARACTER* target = Enemy(100, 200);
    Start(LearnWithHit(hero, kActMissileStorm, kDefineHit4), target);
    // A full pool: the missile cannot be made.
    for (int i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) ACTTRANSSYSTEM_Allocate();
    // The loop runs up to step 7, where the first missile fires in the test above.
    for (int step = 0; step <= 7; ++step) Frame(step, [&] { CHAR_ProcessMissileStorm(hero, kActMissileStorm); });
    EXPECT_EQ(hero->pAction->nID, kActStand);
    EXPECT_EQ(hero->pTarget, target);
    EXPECT_EQ(hero->nHitCount, 0);
}

// The target is 16 pixels to the right. On frame 0 the hero steps 8 pixels back to x 92 and holds
// there for frame 1. Frame 2 brings it back to 100, and only frame 3 hurts the target.
TEST_F(SkillProc, TheRushAgainstAnAdjacentTargetStepsBackThenRushesOntoItsStartAndHits) {
    CHARACTER* target = Enemy(116, 100);
    hero->nDir = 3;  // facing right, toward the target
    Start(LearnWithHit(hero, kActRush, kDefineHit4), target);
    std::vector<int> xs;
    for (int step = 0; step <= 3; ++step) {
        Frame(step, [&] { CHAR_ProcessCrazyRush(hero); });
        xs.push_back(hero->x);
        if (step < 3) {
            EXPECT_EQ(target->nLife, 100);
        }
    }
    // The rush ends where it began: from 100 back to 92, held for one frame, then onto 100.
    EXPECT_EQ(xs, (std::vector<int>{92, 92, 100, 100}));
    EXPECT_EQ(hero->y, 100);
    // Both fields pack one coordinate into each 16-bit half. With x and y both 100 each field is
    // (100 << 16) | 100, so the rush starts and ends at the same point.
    EXPECT_EQ(hero->nRushFrom, (100u << 16) | 100u);
    EXPECT_EQ(hero->nRushTo, (100u << 16) | 100u);
    EXPECT_EQ(hero->nDir, 3);
    EXPECT_LT(target->nLife, 100);
    EXPECT_EQ(hero->nHitCount, 1);
    EXPECT_FALSE(Pending());
}

// On frame 0 alone the hero steps 8 pixels away from a target 16 pixels off in its facing. Facing
// 0 moves y to 92, facing 1 moves x to 108, facing 2 moves y to 108 and facing 3 moves x to 92.
// The facing itself is kept.
TEST_F(SkillProc, TheRushStepsBackAgainstEachFacing) {
    struct Case {
        int dir, x, y;
    } cases[] = {{0, 100, 92}, {1, 108, 100}, {2, 100, 108}, {3, 92, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // The position is reset because the previous case moved the hero.
        hero->x = hero->y = 100;
        hero->nDir = static_cast<int8_t>(c.dir);
        // The target sits 16 pixels away in the facing's direction: below for 0, left for 1, above
        // for 2 and right for 3.
        CHARACTER* target = Enemy(100 + (c.dir == 1 ? -16 : c.dir == 3 ? 16 : 0),
                                  100 + (c.dir == 0 ? 16 : c.dir == 2 ? -16 : 0));
        Start(LearnWithHit(hero, kActRush, kDefineHit4), target);
        CHAR_ProcessCrazyRush(hero);
        EXPECT_EQ(hero->x, c.x);
        EXPECT_EQ(hero->y, c.y);
        EXPECT_EQ(hero->nDir, c.dir);
        CHARSYSTEM_Free(target);
    }
    // Nobody to rush at: the hero stands.
    Start(LearnWithHit(hero, kActRush, kDefineHit4), nullptr);
    CHAR_ProcessCrazyRush(hero);
    EXPECT_EQ(hero->pAction->nID, kActStand);
}

TEST_F(SkillProc, AShadowAttackWithoutAPlaceBesideItsTargetDoesNotHit) {
    // No map: there is no free place around the target at all.
    CHARACTER* target = Enemy(116, 100);
    Start(LearnWithHit(hero, 48, kDefineHit4), target);
    for (int step = 0; step <= 6; ++step) Frame(step, [&] { CHAR_ProcessShadowAttack(hero); });
    // With no place to go there is no move and no damage, yet the pending hit below still clears,
    // so the skill ends anyway.
    EXPECT_EQ(target->nLife, 100);
    EXPECT_EQ(hero->x, 100);
    EXPECT_EQ(hero->y, 100);
    EXPECT_FALSE(Pending());
}

// With a sword in equipment slot 7, a second strike lands on step 4, right after the first on step
// 3. With nothing there, or with a shield, only the step-3 strike lands.
TEST_F(SkillProc, TheDoubleAttackStrikesAgainOnlyWithAWeaponInTheOffHand) {
    struct Case {
        const char* name;
        int item;  // -1 none
        int strikes;
    } cases[] = {{"no second weapon", -1, 1},
                 {"a sword", testsupport::kItemSword, 2},
                 {"a shield is no weapon", testsupport::kItemShield, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARACTER* target = Enemy(116, 100);
        // The target gets a huge life so no strike can kill it and every strike shows as a change
        // in life.
        CHAR_SetAttribute(target, CHAR_ATTR_MAX_LIFE, 100000);
        target->nLife = 100000;
        hero->pEquip[7] = c.item < 0 ? nullptr : ITEMSYSTEM_CreateItem(static_cast<uint16_t>(c.item));
        Start(LearnWithHit(hero, kActDoubleAttack, kDefineHit4), target);
        std::vector<int> struck;
        int life = target->nLife;
        for (int step = 0; step <= 8; ++step) {
            Frame(step, [&] { CHAR_ProcessDoubleAttack(hero); });
            // The test records each step on which life changed and compares against the life after
            // that step.
            if (target->nLife != life) struck.push_back(step);
            life = target->nLife;
        }
        EXPECT_EQ(struck, c.strikes == 2 ? (std::vector<int>{3, 4}) : (std::vector<int>{3}));
        // The item goes back to its pool and the slot is cleared, so the next case starts with no
        // weapon.
        if (hero->pEquip[7] != nullptr) ITEMPOOL_Free(hero->pEquip[7]);
        hero->pEquip[7] = nullptr;
        CHARSYSTEM_Free(target);
    }
}

// The hit lands in every case. The enemy beside is hurt only when the target carries status 14 and
// the hero knows kActPoisonSpread.
TEST_F(SkillProc, PoisonKillSpreadsOnlyFromATargetUnderStatusFourteen) {
    struct Case {
        const char* name;
        bool poisoned, knowsSpread;
        bool spreads;
    } cases[] = {{"not poisoned", false, true, false},
                 {"poisoned", true, true, true},
                 {"the spread not learned", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARACTER* target = Enemy(116, 100);
        // This enemy stands 16 pixels past the target. A drop in its life is the only sign that
        // the poison spread.
        CHARACTER* beside = Enemy(132, 100);
        if (c.poisoned) Status(target, 14);
        ACT* spread = c.knowsSpread ? Learn(hero, kActPoisonSpread) : nullptr;
        Start(LearnWithHit(hero, kActPoisonKill, kDefineHit3), target);
        for (int step = 0; step <= 5; ++step) Frame(step, [&] { CHAR_ProcessPoisonKill(hero, 0); });
        EXPECT_EQ(hero->nHitCount, 1);
        EXPECT_FALSE(Pending());
        EXPECT_LT(target->nLife, 100);
        EXPECT_EQ(beside->nLife < 100, c.spreads);
        if (spread != nullptr) spread->nID = 0;  // forgotten for the next case
        CHARSYSTEM_Free(target);
        CHARSYSTEM_Free(beside);
    }
}

// Three arrows fall on each of frames 0 to 3, covering a 3 by 4 grid of cells. The target's life
// is untouched until the hit at frame 8.
TEST_F(SkillProc, ArrowRainCoversAllTwelveCellsInFourFramesThenHitsAtFrameEight) {
    CHARACTER* target = Enemy(116, 100);
    Start(LearnWithHit(hero, kActArrowRain, kDefineHit4), target);
    // Which cells the arrows of each frame fall in: each arrow lies in the 70-pixel square from its
    // cell's corner, and the draws of the generator say where inside it.
    MATH_SetRandom(11);
    std::vector<int> draws;
    // There are two draws per arrow, x then y, for twelve arrows in all.
    for (int i = 0; i < 24; ++i) draws.push_back(MATH_GetRandom(0, 69));
    // Reseeding with the same value makes the process draw exactly the numbers recorded above.
    MATH_SetRandom(11);
    std::set<int> cells;
    for (int step = 0; step < 4; ++step) {
        // The old list head marks where this frame's effects end.
        EFFECT* before = EFFECTSYSTEM_pTopList;
        Frame(step, [&] { CHAR_ProcessArrowRain(hero); });
        std::vector<const EFFECT*> arrows;
        // New effects go on the head of the list. Walking from the head down to the old top and
        // inserting each at the front restores the order they were made in.
        for (const EFFECT* e = EFFECTSYSTEM_pTopList; e != before; e = e->pNext) arrows.insert(arrows.begin(), e);
        ASSERT_EQ(arrows.size(), 3u);
        for (int j = 0; j < 3; ++j) {
            const EFFECT* e = arrows[static_cast<size_t>(j)];
            EXPECT_EQ(e->nAnimation, kAnimRain);
            // This is the arrow's index over all four frames, so its draws sit at 2n and 2n + 1.
            const int n = 3 * step + j;
            const int cornerX = e->x - draws[static_cast<size_t>(2 * n)];
            const int cornerY = e->y - draws[static_cast<size_t>(2 * n + 1)];
            // Corners lie on a 42-pixel grid, with columns starting 32 pixels left of x 100 and
            // rows relative to y 100. For example, corner (26, 16) gives col (26 - 68) / 42 + 1 =
            // 0 and row (16 - 100) / 42 + 2 = 0, so it is cell 0.
            const int col = (cornerX - 100 + 32) / 42 + 1, row = (cornerY - 100) / 42 + 2;
            // These two checks fail unless the corner falls exactly on a grid point, that is,
            // unless the draws account for the whole offset.
            EXPECT_EQ(cornerX, 100 + (col - 1) * 42 - 32);
            EXPECT_EQ(cornerY, 100 + (row - 2) * 42);
            cells.insert(row * 3 + col);
        }
    }
    // Twelve arrows fill twelve distinct cells, so every cell is hit exactly once.
    EXPECT_EQ(cells, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(target->nLife, 100);
    for (int step = 4; step <= 8; ++step) Frame(step, [&] { CHAR_ProcessArrowRain(hero); });
    EXPECT_LT(target->nLife, 100);
    EXPECT_FALSE(Pending());
}

}  // namespace

}  // namespace s_character_skillproc_test
