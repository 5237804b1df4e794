// The status-node pool and its list operations.
#include "buff_fixture.h"
#include "character_fixture.h"
#include "engine/i_math.h"
#include "ui/s_ui_scrolltext.h"

namespace s_charstate_test {

namespace {

using chartest::CharacterTest;

// Every node is given a non-null pLinked as it is handed out, so that freeing one can be seen to
// clear the link. Allocation walks the pool from the highest index down to index 0 and then yields
// null.
TEST_F(CharacterTest, StatusNodesComeLastFirstUntilThePoolIsEmpty) {
    for (int i = CHARSTATEPOOL_SIZE - 1; i >= 0; --i) {
        CHARSTATE* node = CHARSTATEPOOL_Allocate();
        ASSERT_EQ(node, &CHARSTATEPOOL_pPool[i]);
        EXPECT_EQ(node->pNext, nullptr);
        EXPECT_EQ(node->pLinked, nullptr);
        node->pLinked = CHARSYSTEM_pPool;
    }
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), nullptr);
    // Freeing a node pushes it back on the free list with its link cleared, so it is the very next
    // node handed out.
    CHARSTATEPOOL_Free(&CHARSTATEPOOL_pPool[9]);
    EXPECT_EQ(CHARSTATEPOOL_pPool[9].pLinked, nullptr);
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), &CHARSTATEPOOL_pPool[9]);
    // Initialize rebuilds the full free list even while every node is still out, again starting
    // from the highest index.
    CHARSTATEPOOL_Initialize();
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), &CHARSTATEPOOL_pPool[CHARSTATEPOOL_SIZE - 1]);
    // With no pool array, Initialize leaves an empty free list, so allocation fails instead of
    // reading through a null pool.
    CHARSTATEPOOL_pPool = nullptr;
    CHARSTATEPOOL_Initialize();
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), nullptr);
}

// The three nodes, with IDs 10, 11 and 12, are pushed at the head, so the newest is found first.
TEST_F(CharacterTest, StatusListsPushPopRemoveAndFind) {
    CHARACTER ch{};
    CHARSTATE* nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = CHARSTATEPOOL_Allocate();
        nodes[i]->nID = static_cast<uint8_t>(10 + i);
        CHARSTATELIST_AddHead(&ch.pStateList, nodes[i]);
    }
    // A null node must leave the list untouched; the checks below still see 12, 11, 10.
    CHARSTATELIST_AddHead(&ch.pStateList, nullptr);
    // The list is 12, 11, 10 (newest first).
    EXPECT_EQ(CHAR_FindCharState(&ch, 11), nodes[1]);
    // An ID that no node carries gives null, and so does a null character.
    EXPECT_EQ(CHAR_FindCharState(&ch, 13), nullptr);
    EXPECT_EQ(CHAR_FindCharState(nullptr, 11), nullptr);

    // RemoveNode takes the node before the one to unlink, returns the node after it and puts the
    // removed node at the head of the pool's free list. Here it removes 11 between 12 and 10,
    // returns 10 and relinks 12 to 10.
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nodes[2], nodes[1]), nodes[0]);  // from the middle
    EXPECT_EQ(nodes[2]->pNext, nodes[0]);
    EXPECT_EQ(CHARSTATEPOOL_pListPool, nodes[1]);  // freed
    // A null previous node means the head is removed, and the list pointer moves to the returned
    // successor.
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, nodes[2]), nodes[0]);  // the head
    EXPECT_EQ(ch.pStateList, nodes[0]);
    // Nothing to remove gives null.
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, nullptr), nullptr);

    // PopHead detaches the head and clears its pNext, but the caller keeps the node, which is
    // pushed again below.
    CHARSTATE* head = CHARSTATELIST_PopHead(&ch.pStateList);
    EXPECT_EQ(head, nodes[0]);
    EXPECT_EQ(head->pNext, nullptr);
    EXPECT_EQ(ch.pStateList, nullptr);
    EXPECT_EQ(CHARSTATELIST_PopHead(&ch.pStateList), nullptr);
    // On an empty list RemoveNode returns null even when it is given a node.
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, head), nullptr);  // empty list

    CHARSTATELIST_AddHead(&ch.pStateList, head);
    CHARSTATELIST_AddHead(&ch.pStateList, CHARSTATEPOOL_Allocate());
    // FreeList returns the whole chain. Counting the free list then proves that all
    // CHARSTATEPOOL_SIZE nodes came back after the removes and the pop above.
    CHARSTATEPOOL_FreeList(ch.pStateList);
    int free_nodes = 0;
    for (CHARSTATE* n = CHARSTATEPOOL_pListPool; n != nullptr; n = n->pNext) ++free_nodes;
    EXPECT_EQ(free_nodes, CHARSTATEPOOL_SIZE);
}

TEST_F(CharacterTest, StatusesElevenAndNineteenKeepACharacterFromBeingActive) {
    EXPECT_TRUE(CHARSTATESYSTEM_IsNoActive(1u << 11));
    EXPECT_TRUE(CHARSTATESYSTEM_IsNoActive(1u << 19 | 1u));
    // 0x80800 is exactly bits 11 and 19, so every other bit set together still allows activity.
    EXPECT_FALSE(CHARSTATESYSTEM_IsNoActive(0xFFFFFFFFu & ~0x80800u));
}

using bufftest::BuffTest;
using namespace bufftest;

TEST_F(BuffTest, StatusesSetTheirBitAndTheAttributesTheyChange) {
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    // The fixture's hero starts with attribute 37 at 8, and Slow lowers it to 4 while it lasts.
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8);
    // Two units last 30 frames, that is 15 frames a unit, and the node records the caster in
    // pLinked.
    ASSERT_TRUE(CHAR_SetCharState(wolf, hero, kSlow, 2));
    EXPECT_TRUE(CHAR_IsInStateGroup(hero, 1u << kSlow));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 4);
    const CHARSTATE* node = CHAR_FindCharState(hero, kSlow);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->nDuration, 30);
    EXPECT_EQ(node->pLinked, wolf);

    // Again: the one node of the status is replaced.
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, kSlow, 4));
    EXPECT_EQ(CHAR_FindCharState(hero, kSlow)->nDuration, 60);
    EXPECT_EQ(FreeStateNodes(), CHARSTATEPOOL_SIZE - 1);

    // Removing the status clears its bit, restores the attribute to 8 and returns the node.
    CHAR_RemoveState(hero, kSlow);
    EXPECT_FALSE(CHAR_IsInStateGroup(hero, 0xFFFFFFFFu));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8);
    EXPECT_EQ(FreeStateNodes(), CHARSTATEPOOL_SIZE);
    // A null target is refused, and IDs outside 0..20 (here 21 and -1) create no node.
    EXPECT_FALSE(CHAR_SetCharState(nullptr, nullptr, kSlow, 2));
    EXPECT_EQ(CHAR_CreateCharState(nullptr, hero, 21, 10), nullptr);
    EXPECT_EQ(CHAR_CreateCharState(nullptr, hero, -1, 10), nullptr);
}

// Tougher monsters take statuses for a half (grade 2) or a quarter (grade 3) of the time and are
// immune to statuses whose row says so; one monster type takes none.
TEST_F(BuffTest, TougherMonstersTakeShorterStatuses) {
    struct Case {
        int monster, status, units;
        bool taken;
        int frames;
    };
    // Units are divided before the 15-frame scale is applied: grade 2 takes 9/2 = 4 units (60
    // frames) and grade 3 takes 9/4 = 2 units (30 frames). Both refuse kToughImmune, and kImmune
    // takes nothing.
    const Case cases[] = {
        {kMonster, kStun, 9, true, 135},  {kGrade2, kStun, 9, true, 60},  {kGrade3, kStun, 9, true, 30},
        {kMonster, kToughImmune, 8, true, 120}, {kGrade2, kToughImmune, 8, false, 0},
        {kGrade3, kToughImmune, 8, false, 0},   {kImmune, kStun, 8, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "monster " << c.monster << " status " << c.status);
        CHARACTER* m = Make(CHAR_KIND_MONSTER, c.monster, CHAR_SIDE_HOSTILE);
        EXPECT_EQ(CHAR_SetCharState(nullptr, m, c.status, c.units), c.taken);
        const CHARSTATE* node = CHAR_FindCharState(m, c.status);
        EXPECT_EQ(node != nullptr, c.taken);
        if (node != nullptr) { EXPECT_EQ(node->nDuration, c.frames); }
        // Each monster's statuses are cleared and it goes back to the character pool, so no case
        // sees nodes or characters left by the one before.
        CHAR_RemoveStateAll(m);
        CHARSYSTEM_Free(m);
    }
}

TEST_F(BuffTest, StatusesThatStopTheCurrentAct) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    // The attack act's last field points at the stand act, and the hero's act list starts at
    // attack.
    ACT stand{0, 1, 0, 8, 1, 0, nullptr};
    ACT attack{2, 1, 0, 8, 1, 0, &stand};
    hero->pActList = &attack;
    // Every ID from 0 to 20 is accepted. Only 0, 2, 3, 4, 5, 11, 15 and 19 switch the current act
    // from attack to stand.
    for (int status = 0; status <= 20; ++status) {
        hero->pAction = &attack;
        ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, status, 1)) << status;
        const bool stops = status == 0 || status == 2 || status == 3 || status == 4 || status == 5 || status == 11 ||
                           status == 15 || status == 19;
        EXPECT_EQ(hero->pAction, stops ? &stand : &attack) << status;
        CHAR_RemoveStateAll(hero);
    }
    EXPECT_EQ(hero->nStateMask, 0u);
    // The acts live on the stack, so the hero must not keep pointers to them after the test
    // returns.
    hero->pActList = hero->pAction = nullptr;
}

TEST_F(BuffTest, CancellingAGroupRemovesOnlyItsStatuses) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    for (int status : {2, 3, 4, 5, 6}) ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, status, 5));
    // 0x30 is bits 4 and 5, so only statuses 4 and 5 lose their bit and their node.
    CHAR_CancelStateGroup(hero, 0x30);
    EXPECT_EQ(hero->nStateMask, (1u << 2) | (1u << 3) | (1u << 6));
    EXPECT_EQ(CHAR_FindCharState(hero, 4), nullptr);
    EXPECT_EQ(CHAR_FindCharState(hero, 5), nullptr);
    // Bits 21 to 31 belong to no status, so cancelling them changes nothing.
    CHAR_CancelStateGroup(hero, 0xFFE00000u);  // bits of no status
    EXPECT_EQ(hero->nStateMask, (1u << 2) | (1u << 3) | (1u << 6));

    // Harmful statuses go together, the others keep their order.
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 4, 5));
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 8, 5));
    CHAR_RemoveDebuff(hero);
    std::vector<int> left;
    for (CHARSTATE* s = hero->pStateList; s != nullptr; s = s->pNext) left.push_back(s->nID);
    EXPECT_EQ(left, (std::vector<int>{8, 6, 2}));
    EXPECT_EQ(hero->nStateMask, (1u << 8) | (1u << 6) | (1u << 2));
    CHAR_RemoveStateAll(hero);
    EXPECT_EQ(hero->nStateMask, 0u);
    EXPECT_EQ(FreeStateNodes(), CHARSTATEPOOL_SIZE);
}

TEST_F(BuffTest, CharmMakesAMonsterFightForTheCasterUntilItEnds) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    CHARACTER* packmate = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    hero->pTarget = wolf;
    packmate->pTarget = wolf;
    // Charm (status 11) moves the wolf to the player's side, and every character that had it as a
    // target drops it.
    ASSERT_TRUE(CHAR_SetCharState(hero, wolf, 11, 10));
    EXPECT_EQ(wolf->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(hero->pTarget, nullptr);  // every character forgets it
    EXPECT_EQ(packmate->pTarget, nullptr);
    // A charmed character cannot charm.
    CHARACTER* other = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    // The wolf is still charmed, so its charm on another monster is refused.
    EXPECT_FALSE(CHAR_SetCharState(wolf, other, 11, 10));
    CHAR_RemoveState(wolf, 11);
    EXPECT_EQ(wolf->nSide, CHAR_SIDE_HOSTILE);

    // A charmed party member returns to the player's side; a neutral one stays neutral.
    ASSERT_TRUE(CHAR_SetCharState(wolf, hero, 11, 10));
    EXPECT_EQ(hero->nSide, CHAR_SIDE_HOSTILE);
    CHAR_RemoveState(hero, 11);
    EXPECT_EQ(hero->nSide, CHAR_SIDE_PLAYER);
    CHARACTER* npc = Make(CHAR_KIND_NPC, 1, CHAR_SIDE_NEUTRAL);
    // Switching charm off on a neutral NPC that never had it leaves the NPC neutral.
    CHAR_SetCharStateOff(npc, 11);
    EXPECT_EQ(npc->nSide, CHAR_SIDE_NEUTRAL);
    // A summoned character's status also forbids charming.
    ASSERT_TRUE(CHAR_SetCharState(hero, other, 12, 10));
    EXPECT_FALSE(CHAR_SetCharState(other, npc, 11, 10));
}

TEST_F(BuffTest, StatusesWithEndingsAndEffectsOfTheirOwn) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* summoned = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_SetCharState(hero, summoned, 12, 10));
    // Ending status 12 sets the summoned monster vanishing.
    CHAR_RemoveState(summoned, 12);
    EXPECT_EQ(summoned->nSituation, CHAR_SITUATION_VANISHING);

    // A shadow clone whose darkness (status 20) runs out strikes the hero it is bound to for the
    // life it has left, and dies.
    CHARACTER* clone = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    // The clone behaviour is keyed on this data ID.
    clone->nDataID = 319;
    ASSERT_TRUE(CHAR_SetCharState(hero, clone, 20, 10));
    // With 3 life left when darkness is switched off, the hero loses exactly 3 life and the clone
    // is set dying.
    clone->nLife = 3;
    const int32_t life = hero->nLife;
    CHAR_SetCharStateOff(clone, 20);
    EXPECT_EQ(hero->nLife, life - 3);
    EXPECT_EQ(clone->nSituation, CHAR_SITUATION_DYING);

    CHARACTER* hunter = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    CHARACTER* mate = Make(CHAR_KIND_HERO);
    hunter->pTarget = hero;
    mate->pTarget = hero;
    // Status 6 clears the hero as target only for characters hostile to it, so the allied hero
    // keeps its target.
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 6, 10));
    EXPECT_EQ(hunter->pTarget, nullptr);  // only the hostile ones forget it
    EXPECT_EQ(mate->pTarget, hero);

    // A taunted active player shows the taunter on the target line and attacks it.
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    // The hero gets a one-act list whose act is also its default attack, so a forced attack has an
    // act to switch to.
    ACTPOOL_Create();
    ACT* blow = ACTPOOL_Allocate();
    blow->nID = 2;
    blow->nAniDefine = 0;
    blow->nFrameCount = 6;
    ACTPOOL_AddTail(&hero->pActList, blow);
    hero->pDefaultAttack = blow;
    PLAYER_pActivePlayer = hero;
    SCROLLTEXT_Target.pChar = nullptr;
    host::trace_take();
    // On the active player, a taunt points the scroll-text target at the taunter and makes the
    // taunter the hero's target.
    ASSERT_TRUE(CHAR_SetCharState(wolf, hero, 13, 10));
    EXPECT_EQ(SCROLLTEXT_Target.pChar, wolf);
    EXPECT_EQ(hero->pAction, blow);  // the wolf stands on it: struck at once
    EXPECT_EQ(hero->pTarget, wolf);
    // The hero already targets the wolf, so a second taunt leaves the target line unset.
    hero->pTarget = wolf;
    SCROLLTEXT_Target.pChar = nullptr;
    ASSERT_TRUE(CHAR_SetCharState(wolf, hero, 13, 10));
    EXPECT_EQ(SCROLLTEXT_Target.pChar, nullptr);  // already its target
}

TEST_F(BuffTest, ControlPassesOnWhenTheActivePlayerMayNoLongerBeActive) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* friend1 = Make(CHAR_KIND_HERO);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    PARTY_pChar[0] = hero;
    PARTY_pChar[1] = friend1;
    PLAYER_pActivePlayer = hero;
    EXPECT_TRUE(CHAR_CanBeActive(hero));
    EXPECT_FALSE(CHAR_CanBeActive(wolf));
    // Status 19 on the active hero makes it unable to be active, so control passes to the next
    // party slot.
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 19, 10));
    EXPECT_FALSE(CHAR_CanBeActive(hero));
    EXPECT_EQ(PLAYER_pActivePlayer, friend1);
    // The charm on friend1 leaves it active, because the hero, still under status 19, cannot take
    // control back.
    ASSERT_TRUE(CHAR_SetCharState(wolf, friend1, 11, 10));
    EXPECT_EQ(PLAYER_pActivePlayer, friend1);  // nobody else may take it
    // A dead party member cannot be active even once its statuses are gone.
    friend1->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    CHAR_RemoveStateAll(friend1);
    EXPECT_FALSE(CHAR_CanBeActive(friend1));
}

// The status act rolls 1..999 below its chance; against a hostile target the chance is first
// lowered by the target's resistance and rolled once more, so 500 lands about one time in four.
TEST_F(BuffTest, StatusActsRollOnceOrTwiceUnderASeededGenerator) {
    // The hero is built at level 4, which enters the hate gain checked below.
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 4);
    CHARACTER* friend1 = Make(CHAR_KIND_HERO);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    // A fixed seed makes the counts below repeatable.
    MATH_SetRandom(12345);
    int hostile = 0, friendly = 0;
    for (int i = 0; i < 4000; ++i) {
        if (CHAR_Act_State(hero, wolf, kStun, 1, 500)) ++hostile;
        if (CHAR_Act_State(hero, friend1, kStun, 1, 500)) ++friendly;
    }
    // A friend rolls once at 500 per mille, about 4000 × 0.5 = 2000 hits. A hostile target rolls a
    // second time, about 4000 × 0.25 = 1000 hits.
    EXPECT_NEAR(hostile, 1000, 120);
    EXPECT_NEAR(friendly, 2000, 150);

    // A sure chance needs no roll against a friend; a hostile target still rolls once.
    MATH_SetRandom(7);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(CHAR_Act_State(hero, friend1, kStun, 1, 1000));
    const int before = Hate(wolf, hero);
    ASSERT_TRUE(CHAR_Act_State(hero, wolf, kStun, 2, 1000));
    // A landed status against a hostile target adds 3 × 4 × 1000 / 1000 = 12 hate for the caster.
    EXPECT_EQ(Hate(wolf, hero) - before, 3 * 4 * 1000 / 1000);  // factor 3 x level 4 x 1000 per mille
    // An out-of-range ID, a null caster and an immune monster all fail even at a sure chance.
    EXPECT_FALSE(CHAR_Act_State(hero, wolf, 21, 2, 1000));
    EXPECT_FALSE(CHAR_Act_State(nullptr, wolf, kStun, 2, 1000));
    EXPECT_FALSE(CHAR_Act_State(hero, Make(CHAR_KIND_MONSTER, kImmune, CHAR_SIDE_HOSTILE), kStun, 2, 1000));
}

}  // namespace

}  // namespace s_charstate_test
