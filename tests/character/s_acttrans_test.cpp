// Travelling effects over the combat tables: when an effect at its target hits and ends, how
// flights step, home in, turn their sprite and radiate, where a flight to a point strikes, the
// full pool, the spreading buff of act 140, and a flight whose animation is missing.
#include <cmath>
#include <string>
#include <vector>

#include "acttrans_fixture.h"
#include "character/s_character_process.h"
#include "character_fixture.h"
#include "engine/i_math.h"
#include "world/s_mapview.h"

namespace s_acttrans_test {

namespace {

using namespace transtest;

// Fixture with a player-side archer at (100,100) made to hit for 30 and a hostile monster wolf 40
// pixels below at (100,140). Most tests read a hit as the wolf's life falling from 100 to 70.
class ActTrans : public TransTest {
protected:
    void SetUp() override {
        TransTest::SetUp();
        // If the base setup failed fatally, the fighters are not made; gtest then skips the test
        // body, so no test runs with null fighters.
        if (HasFatalFailure()) return;
        archer = Fighter(CHAR_SIDE_PLAYER, 100, 100);
        SureHit(archer, 30);
        wolf = Fighter(CHAR_SIDE_HOSTILE, 100, 140, CHAR_KIND_MONSTER);
        wolf->nDataID = 1;
        host::trace_take();
    }
    // Processes until the slot is freed (at most limit frames); the number of frames.
    static int RunOut(int limit = 100) {
        int frames = 0;
        while (ACTTRANSSYSTEM_nUsedInfo != 0 && frames < limit) {
            ACTTRANSSYSTEM_Process();
            ++frames;
        }
        return frames;
    }
    CHARACTER* archer = nullptr;
    CHARACTER* wolf = nullptr;
};

// The effect is placed on the target's point with a six-frame animation. The hit lands on the
// fourth Process call, where life drops and the state moves from 1 to 2. The slot outlives the
// sixth call and is freed on the seventh.
TEST_F(ActTrans, AnEffectAtItsTargetHitsOnTheFourthCallAndEndsWithItsAnimation) {
    ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActAtTarget, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->x, wolf->x);
    EXPECT_EQ(slot->y, wolf->y);
    EXPECT_EQ(slot->nFrameCount, 6);
    std::vector<int> lives, states;
    for (int call = 1; call <= 6; ++call) {
        ACTTRANSSYSTEM_Process();
        lives.push_back(wolf->nLife);
        states.push_back(slot->nState);
    }
    EXPECT_EQ(lives, (std::vector<int>{100, 100, 100, 70, 70, 70}));
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    // After six calls the bit of slot 0 is still set, so the slot is held until its counter
    // reaches the frame count.
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 1u);
    ACTTRANSSYSTEM_Process();  // the counter reaches the frame count
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    // Freeing clears pSource; other tests read a null pSource as the sign that the slot was
    // released.
    EXPECT_EQ(slot->pSource, nullptr);
}

// CHAR_ProcessAction launches one slot per target the act lists, in list order: the wolf first,
// then the second monster.
TEST_F(ActTrans, AnActOfTheTravellingDeliveryLaunchesOneEffectAtEachTargetItLists) {
    CHARACTER* second = Fighter(CHAR_SIDE_HOSTILE, 130, 100, CHAR_KIND_MONSTER);
    second->nDataID = 1;
    archer->pAction = Learn(archer, kActMultiShot);  // every enemy within reach
    archer->pTarget = wolf;
    CHAR_ProcessAction(archer);
    const std::vector<ACTTRANS*> used = Used();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->pTarget, wolf);
    EXPECT_EQ(used[1]->pTarget, second);
    // Launching deals nothing; the damage waits for each slot's hit frame, reached inside RunOut.
    EXPECT_EQ(wolf->nLife, 100);
    RunOut();
    EXPECT_EQ(wolf->nLife, 70);
    EXPECT_EQ(second->nLife, 70);
}

// The hit frame lies beyond the animation, so the slot runs its 3 frames and is freed without the
// hit ever being dealt.
TEST_F(ActTrans, AHitFramePastTheAnimationIsFreedWithoutItsUnits) {
    ASSERT_NE(ACTTRANSSYSTEM_Make(archer, wolf, kActLateHit, 1), nullptr);
    EXPECT_EQ(RunOut(), 3);
    EXPECT_EQ(wolf->nLife, 100);
}

// The bolt steps 12 pixels per call: 100 to 112 to 124. With 6 left, less than a step, it lands on
// 130 and hits in that same call.
TEST_F(ActTrans, AHomingBoltMovesTwelveThenTwelveThenJumpsOntoItsAimAndHits) {
    // The aim point lies 10 pixels above the wolf's foot: 30 pixels straight below the start.
    wolf->y = 140;
    ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActHoming, 1);
    ASSERT_NE(slot, nullptr);
    std::vector<int> ys;
    for (int call = 1; call <= 3; ++call) {
        EXPECT_EQ(wolf->nLife, 100);
        ACTTRANSSYSTEM_Process();
        ys.push_back(slot->y);
        EXPECT_EQ(slot->x, 100);
    }
    EXPECT_EQ(ys, (std::vector<int>{112, 124, 130}));
    EXPECT_EQ(slot->nState, ACTTRANS_STATE_ARRIVED);
    EXPECT_EQ(wolf->nLife, 70);
    // The impact effect stands where the bolt struck, on the layer of its row.
    ASSERT_NE(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->nID, kEffectImpact);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->x, 100);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->y, 130);
    ACTTRANSSYSTEM_Process();
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
}

// The flight starts 15 above the shooter (y 85) and its first step of 12 brings it to 97. When the
// wolf moves to (60,120), later steps aim at the wolf's new position and still hit.
TEST_F(ActTrans, AHomingBoltFollowsItsTargetAndAHomingArrowWithoutAddRowRisesFromTheShooter) {
    ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActBareFlight, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->x, 100);
    EXPECT_EQ(slot->y, 85);
    ACTTRANSSYSTEM_Process();
    EXPECT_EQ(slot->y, 97);
    wolf->x = 60;  // it runs; the arrow bends after it
    wolf->y = 120;
    RunOut();
    EXPECT_EQ(wolf->nLife, 70);
}

TEST_F(ActTrans, FlightsTurnTheirSpriteWithTheirDirection) {
    // dx, dy of the flight, then the variant added to the sprite and the angle.
    struct Case {
        int dx, dy, variant, angle;
    } cases[] = {
        {10, 0, 0, 270},   {-10, 0, 0, 90},   {0, 10, 0, 0},     {0, -10, 0, 180},  {0, 0, 0, 180},
        {10, 10, 2, 0},    {-10, -10, 2, 180}, {-10, 10, 2, 90},  {10, -10, 2, 270},
        {10, 20, 1, 0},    {-10, 20, 3, 90},  {10, -20, 3, 270}, {-10, -20, 1, 180},
        {20, 10, 3, 0},    {-20, 10, 1, 90},  {20, -10, 1, 270}, {-20, -10, 3, 180},
        {100, 5, 0, 270},  {100, 21, 3, 0},   {100, 504, 0, 0},  {100, 503, 1, 0},
        {100, 68, 2, 0},   {100, 67, 3, 0},   {100, 151, 1, 0},  {100, 150, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // Each case starts from a zeroed slot with base sprite 40, so the added variant reads as
        // the difference.
        ACTTRANS slot{};
        slot.nEffectID = 40;
        ACTTRANSSYSTEM_SetSprite(&slot, c.dx, c.dy);
        EXPECT_EQ(slot.nEffectID, 40 + c.variant);
        EXPECT_EQ(slot.nAngle, c.angle);
    }
    // Launched: a turning sprite takes the direction from the shooter to the target.
    wolf->x = 200;
    wolf->y = 100;
    ACTTRANS* right = ACTTRANSSYSTEM_Make(archer, wolf, kActHoming, 1);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->nEffectID, 0);
    EXPECT_EQ(right->nAngle, 270);
    wolf->x = 150;
    wolf->y = 150;
    ACTTRANS* diagonal = ACTTRANSSYSTEM_Make(archer, wolf, kActHoming, 1);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(diagonal->nEffectID, 2);
    EXPECT_EQ(diagonal->nAngle, 0);
}

// ACTTRANS_Step moves in whole pixels toward the aim. Mirrored aims give mirrored steps: (30,40)
// gives (6,7), (40,30) gives (7,6) and (-40,-30) gives (-7,-6). An aim almost straight down, at
// (1,100), still moves 1 in x.
TEST_F(ActTrans, AStepTowardTheAimPointKeepsToTheLineThroughIt) {
    struct Case {
        int x, y, aimX, aimY, speed, toX, toY;
    } cases[] = {
        {0, 0, 0, 30, 12, 0, 12},    {0, 0, 0, -30, 12, 0, -12},  {0, 0, 30, 0, 12, 12, 0},
        {0, 0, -30, 0, 12, -12, 0},  {0, 0, 30, 40, 12, 6, 7},    {0, 0, 40, 30, 12, 7, 6},
        {0, 0, -40, -30, 12, -7, -6}, {10, 10, 0, 40, 12, 6, 20}, {0, 0, 30, 30, 12, 6, 6},
        {0, 0, 1, 100, 12, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aimX - c.x) + ", " + std::to_string(c.aimY - c.y));
        int x = c.x, y = c.y;
        ACTTRANS_Step(&x, &y, c.aimX, c.aimY, c.speed);
        EXPECT_EQ(x, c.toX);
        EXPECT_EQ(y, c.toY);
    }
}

TEST_F(ActTrans, ARadiatingActMakesItsCopiesAtEqualAngles) {
    // A fixed random seed makes the copies' radii and variants repeatable between runs.
    MATH_SetRandom(5);
    ACTTRANS* main = ACTTRANSSYSTEM_Make(archer, wolf, kActRadiate, 1);
    ASSERT_NE(main, nullptr);
    // The copies 1..5 take the slots after the main effect.
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0x3Fu);
    EXPECT_EQ(main, ACTTRANSSYSTEM_GetSlot(0));
    // The main effect heads 40 pixels right of the shooter, at angle 0, not toward the wolf below;
    // the copies follow at 60, 120 and so on up to 300 degrees.
    EXPECT_EQ(main->nDestX, 140);
    EXPECT_EQ(main->nDestY, 100);
    EXPECT_EQ(main->nEffectID, 4);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ACTTRANS* copy = ACTTRANSSYSTEM_GetSlot(i);
        EXPECT_EQ(copy->nKind, ACTTRANS_KIND_POSITION);
        EXPECT_EQ(copy->x, 100);
        EXPECT_EQ(copy->y, 100);
        const double dx = copy->nDestX - 100, dy = copy->nDestY - 100;
        // atan2 gives -180 to 180; adding 360 and taking fmod maps copy 5 to 300 instead of -60.
        const double degrees = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 360);
        EXPECT_NEAR(degrees, i * 60, 3.0);
        const double radius = std::hypot(dx, dy);
        EXPECT_GE(radius, 39);
        EXPECT_LE(radius, 57);
        EXPECT_TRUE(copy->nEffectID == 4 || copy->nEffectID == 5);
    }
    RunOut();
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
}

// The destination is fixed at the target's launch position (200,100). After the wolf runs off and
// the other monster steps onto that point, the strike hurts whoever stands there on arrival.
TEST_F(ActTrans, AFlightToAPointStrikesWhereItsTargetStoodAtLaunch) {
    wolf->x = 200;
    wolf->y = 100;
    CHARACTER* other = Fighter(CHAR_SIDE_HOSTILE, 200, 100, CHAR_KIND_MONSTER);
    other->nDataID = 1;
    ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActToPoint, 1);
    ASSERT_NE(slot, nullptr);
    other->x = 60;  // the other one is not there at launch...
    ACTTRANSSYSTEM_Process();
    wolf->x = 300;  // ...the target runs off, and the other one steps in
    other->x = 200;
    RunOut();
    EXPECT_EQ(slot->pSource, nullptr);
    EXPECT_EQ(wolf->nLife, 100);
    EXPECT_EQ(other->nLife, 70);
}

TEST_F(ActTrans, TheThirtyThirdEffectIsNotMadeNorAreWaysWithoutADestination) {
    // All 32 slots filled set every bit; the next Make returns null and Allocate returns -1.
    for (int i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) ASSERT_NE(ACTTRANSSYSTEM_Make(archer, wolf, kActAtTarget, 1), nullptr);
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0xFFFFFFFFu);
    EXPECT_EQ(ACTTRANSSYSTEM_Make(archer, wolf, kActAtTarget, 1), nullptr);
    EXPECT_EQ(ACTTRANSSYSTEM_Allocate(), -1);
    ACTTRANSSYSTEM_Free(7);
    // Freeing slot 7 leaves it the only free slot, so the next Make must reuse it.
    EXPECT_EQ(ACTTRANSSYSTEM_Make(archer, wolf, kActAtTarget, 1), ACTTRANSSYSTEM_GetSlot(7));
    ACTTRANSSYSTEM_RemoveAll();
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);

    // Acts that cannot travel: nothing is made and no slot is held.
    for (int act : {int{kActNoAdd}, int{kActBadType}, int{kActNoWay}, 2, 9999}) {
        SCOPED_TRACE(act);
        EXPECT_EQ(ACTTRANSSYSTEM_Make(archer, wolf, act, 1), nullptr);
        EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    }
    EXPECT_EQ(ACTTRANSSYSTEM_Make(nullptr, wolf, kActAtTarget, 1), nullptr);
    EXPECT_EQ(ACTTRANSSYSTEM_Make(archer, nullptr, kActAtTarget, 1), nullptr);
}

// The struck wolf carries the spreading buff. Its hostile friends within 30 pixels (near at about
// 22, bare at 30) get it renewed or newly given, with the archer as caster and level 2. Far, at
// 40, keeps the old caster, and the player-side hero gets none.
TEST_F(ActTrans, ActOneFortyRenewsTheSpreadingBuffOnTheFriendsOfWhoCarriesIt) {
    CHARACTER* near = Fighter(CHAR_SIDE_HOSTILE, 120, 150, CHAR_KIND_MONSTER);     // 22 px away
    CHARACTER* bare = Fighter(CHAR_SIDE_HOSTILE, 100, 170, CHAR_KIND_MONSTER);     // 30 px, no buff yet
    CHARACTER* far = Fighter(CHAR_SIDE_HOSTILE, 140, 140, CHAR_KIND_MONSTER);      // 40 px away
    CHARACTER* hero = Fighter(CHAR_SIDE_PLAYER, 110, 140);                          // no friend of the wolf
    CHARACTER* old = Fighter(CHAR_SIDE_HOSTILE, 0, 0, CHAR_KIND_MONSTER);
    // The buffs start at level 1 from another caster, so a changed caster and level show which
    // buffs were renewed.
    for (CHARACTER* c : {wolf, near, far}) ASSERT_TRUE(CHAR_CreateBuff(old, c, kBuffSpreading, 1));
    ASSERT_NE(ACTTRANSSYSTEM_Make(archer, wolf, kActSpreading, 1), nullptr);
    RunOut();
    const auto buff = [](const CHARACTER* c) -> const BUFF* {
        for (const BUFF* b = c->pBuffList; b != nullptr; b = b->pNext)
            if (b->nID == kBuffSpreading) return b;
        return nullptr;
    };
    for (CHARACTER* c : {wolf, near, bare}) {
        ASSERT_NE(buff(c), nullptr);
        EXPECT_EQ(buff(c)->pCaster, archer);
        EXPECT_EQ(buff(c)->nLevel, 2);
    }
    EXPECT_EQ(buff(far)->pCaster, old);
    EXPECT_EQ(buff(hero), nullptr);
    EXPECT_LT(wolf->nLife, 100);

    // Without the buff on the one struck, nobody's is touched.
    CHAR_RemoveBuffAll(wolf);
    CHAR_RemoveBuffAll(near);
    ASSERT_TRUE(CHAR_CreateBuff(old, near, kBuffSpreading, 1));
    ASSERT_NE(ACTTRANSSYSTEM_Make(archer, wolf, kActSpreading, 1), nullptr);
    RunOut();
    EXPECT_EQ(buff(near)->pCaster, old);
    EXPECT_EQ(buff(wolf), nullptr);
}

TEST_F(ActTrans, AFlightWhoseAnimationIsMissingDrawsNothingYetFliesAndHits) {
    ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActBareFlight, 1);
    ASSERT_NE(slot, nullptr);
    // A frame count of 0 marks the missing animation; the loop alternates Draw and Process to show
    // that neither call stalls on it.
    EXPECT_EQ(slot->nFrameCount, 0);
    for (int frame = 0; frame < 10 && ACTTRANSSYSTEM_nUsedInfo != 0; ++frame) {
        ACTTRANSSYSTEM_Draw();
        ACTTRANSSYSTEM_Process();
    }
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    EXPECT_EQ(wolf->nLife, 70);
    // Not even the boss trail of its act is laid.
    EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
}

// Kind 7 matches no known way, and either Process or Draw alone frees the slot. Each pass frees
// its slot before the next Make, and no pass deals damage.
TEST_F(ActTrans, ASlotOfAnUnknownKindIsFreedByBothProcessAndDraw) {
    for (bool draw : {false, true}) {
        SCOPED_TRACE(draw);
        ACTTRANS* slot = ACTTRANSSYSTEM_Make(archer, wolf, kActHoming, 1);
        ASSERT_NE(slot, nullptr);
        slot->nKind = 7;
        if (draw) {
            ACTTRANSSYSTEM_Draw();
        } else {
            ACTTRANSSYSTEM_Process();
        }
        EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    }
    EXPECT_EQ(wolf->nLife, 100);
}

}  // namespace

// ---- The sample game's ways of travelling ----

namespace {

// Runs the sample game's tables with a freshly created transit system, the archer at (100,100) and
// the wolf straight to its right at (200,100). TearDown resets the system before the base
// teardown.
class SampleTrans : public chartest::SampleCharacterTest {
protected:
    void SetUp() override {
        SampleCharacterTest::SetUp();
        if (HasFatalFailure()) return;
        ACTTRANSSYSTEM_Create();
        ASSERT_NE(ACTTRANSSYSTEM_pPool, nullptr);
        archer = CHARSYSTEM_Allocate();
        wolf = CHARSYSTEM_Allocate();
        ASSERT_NE(wolf, nullptr);
        archer->nSide = CHAR_SIDE_PLAYER;
        wolf->nSide = CHAR_SIDE_HOSTILE;
        archer->x = 100;
        archer->y = 100;
        wolf->x = 200;
        wolf->y = 100;
        MAP_nDisplayBX = MAP_nDisplayBY = MAP_nDisplayBTX = MAP_nDisplayBTY = 0;  // map pixel = screen pixel
    }
    void TearDown() override {
        ACTTRANSSYSTEM_Reset();
        SampleCharacterTest::TearDown();
    }
    // Pixels of the frame buffer other than the background within a square around a point.
    int Drawn(int cx, int cy, int half) const {
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) n += Pixels()[y * Width() + x] != 0 ? 1 : 0;
        return n;
    }
    CHARACTER* archer = nullptr;
    CHARACTER* wolf = nullptr;
};

TEST_F(SampleTrans, TheAimedShotFliesAsATurningArrowAndTheFireBoltFallsOnItsTarget) {
    // Act 31 travels as a trace starting 12 above the shooter (y 88). It is drawn where the arrow
    // is, not yet at the wolf.
    ACTTRANS* arrow = ACTTRANSSYSTEM_Make(archer, wolf, 31, 1);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->nKind, ACTTRANS_KIND_TRACE);
    EXPECT_EQ(arrow->nEffectID, 300);  // flying right: the straight arrow turned by 270 degrees
    EXPECT_EQ(arrow->nAngle, 270);
    EXPECT_EQ(arrow->y, 88);
    Fill(0);
    ACTTRANSSYSTEM_Draw();
    EXPECT_GT(Drawn(arrow->x, arrow->y, 8), 0);
    EXPECT_EQ(Drawn(wolf->x, wolf->y - 10, 8), 0);

    ACTTRANS* bolt = ACTTRANSSYSTEM_Make(archer, wolf, 33, 1);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->nKind, ACTTRANS_KIND_EFFECT);
    // Unlike the late-hit case, the hit frame falls inside the animation, so the hit is dealt
    // before the slot ends. Drawing shows the bolt at its target from the start.
    EXPECT_GT(bolt->nFrameCount, bolt->nHitFrame);
    Fill(0);
    ACTTRANSSYSTEM_Draw();
    EXPECT_GT(Drawn(wolf->x, wolf->y - 8, 12), 0);
}

TEST_F(SampleTrans, TheRadiatingSpellSpreadsSixCopiesOfItsTwoVariants) {
    // Checks that the sample table has a third way row before act 33 is pointed at it.
    const uint8_t* way = EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMITBASE, 2, ACTTRANSMIT_ROW_SIZE);
    ASSERT_NE(way, nullptr);
    // Act 33 borrowed to travel the third way.
    testsupport::PokeU8(EXCELDATA_ACTDATABASE, 33, 8, 2);
    ASSERT_NE(ACTTRANSSYSTEM_Make(archer, wolf, 33, 1), nullptr);
    // The borrowed way radiates into six slots; each uses one of its two sprites and has a
    // nonempty animation.
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0x3Fu);
    for (int i = 0; i < 6; ++i) {
        const ACTTRANS* slot = ACTTRANSSYSTEM_GetSlot(i);
        EXPECT_TRUE(slot->nEffectID == 91 || slot->nEffectID == 92);
        EXPECT_GT(slot->nFrameCount, 0);
    }
}

}  // namespace

}  // namespace s_acttrans_test
