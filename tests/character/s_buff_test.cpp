// Buffs: the node pool, applying, stacking and replacing, the units, periodic ticks, removal.
#include "buff_fixture.h"

namespace s_buff_test {

namespace {

using bufftest::BuffTest;
using namespace bufftest;

TEST_F(BuffTest, NodesComeLastFirstUntilThePoolIsEmpty) {
    for (int i = BUFFPOOL_SIZE - 1; i >= 0; --i) {
        BUFF* node = BUFFPOOL_Allocate();
        ASSERT_EQ(node, &BUFFPOOL_pPool[i]);
        EXPECT_EQ(node->pNext, nullptr);
        node->nStack = 3;
        node->pCaster = CHARSYSTEM_pPool;
    }
    EXPECT_EQ(BUFFPOOL_Allocate(), nullptr);
    BUFFPOOL_Free(&BUFFPOOL_pPool[7]);
    EXPECT_EQ(BUFFPOOL_pPool[7].nStack, 0);
    EXPECT_EQ(BUFFPOOL_pPool[7].pCaster, nullptr);
    EXPECT_EQ(BUFFPOOL_Allocate(), &BUFFPOOL_pPool[7]);

    // Lists: push, pop, remove from the middle and the head, free the rest.
    BUFFPOOL_Initialize();
    BUFF* list = nullptr;
    BUFF* nodes[3];
    for (BUFF*& n : nodes) {
        n = BUFFPOOL_Allocate();
        BUFFPOOL_AddHead(&list, n);
    }
    BUFFPOOL_AddHead(&list, nullptr);
    EXPECT_EQ(BUFFPOOL_RemoveNode(&list, nodes[2], nodes[1]), nodes[0]);
    EXPECT_EQ(nodes[2]->pNext, nodes[0]);
    EXPECT_EQ(BUFFPOOL_pListPool, nodes[1]);
    EXPECT_EQ(BUFFPOOL_RemoveNode(&list, nullptr, nullptr), nullptr);
    BUFF* head = BUFFPOOL_PopHead(&list);
    EXPECT_EQ(head, nodes[2]);
    EXPECT_EQ(head->pNext, nullptr);
    BUFFPOOL_FreeList(list);
    BUFFPOOL_Free(head);
    list = nullptr;
    EXPECT_EQ(BUFFPOOL_PopHead(&list), nullptr);
    EXPECT_EQ(FreeBuffNodes(), BUFFPOOL_SIZE);

    BUFFPOOL_pPool = nullptr;
    BUFFPOOL_Initialize();
    EXPECT_EQ(BUFFPOOL_Allocate(), nullptr);
}

TEST_F(BuffTest, ReapplyingStacksUpToTheRowsMaximumAndRestartsTheDuration) {
    CHARACTER* caster = Make(CHAR_KIND_HERO);
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    host::trace_take();
    for (int expected : {1, 2, 2}) {
        ASSERT_TRUE(CHAR_CreateBuff(caster, hero, kStacking, 3));
        ASSERT_EQ(BuffCount(hero), 1);
        BUFF* b = hero->pBuffList;
        EXPECT_EQ(b->nStack, expected);
        EXPECT_EQ(b->nDuration, 3 * 10 * 15);
        EXPECT_EQ(b->nElapsed, 0);
        EXPECT_EQ(b->pCaster, caster);
        EXPECT_EQ(CHAR_GetAttr(hero, 37), 8 + expected * 3);
        EXPECT_EQ(CHAR_GetStat(hero, 1), expected * 4);
        b->nElapsed = 100;
    }
    EXPECT_EQ(FreeBuffNodes(), BUFFPOOL_SIZE - 1);

    // A row whose maximum stack is 0 gives stack 0: every unit value times 0.
    ASSERT_TRUE(CHAR_CreateBuff(caster, caster, kNoStack, 4));
    EXPECT_EQ(caster->pBuffList->nStack, 0);
    EXPECT_EQ(CHAR_GetAttr(caster, 37), 8);
}

TEST_F(BuffTest, ALowerLevelIsRefusedAndTheSameLevelReplaces) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 5));
    BUFF* first = hero->pBuffList;
    first->nElapsed = 40;
    EXPECT_FALSE(CHAR_CreateBuff(nullptr, hero, kStacking, 4));
    EXPECT_EQ(hero->pBuffList, first);
    EXPECT_EQ(first->nElapsed, 40);
    EXPECT_EQ(first->nLevel, 5);
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8 + 5);

    EXPECT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 5));
    EXPECT_EQ(BuffCount(hero), 1);
    EXPECT_EQ(hero->pBuffList->nElapsed, 0);
    EXPECT_EQ(hero->pBuffList->nStack, 2);
    EXPECT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 7));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8 + 2 * 7);
}

TEST_F(BuffTest, BuffsAreRefusedToImmuneTargetsAndForBadIds) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 100);
    CHARACTER* immune = Make(CHAR_KIND_MONSTER, kImmune, CHAR_SIDE_HOSTILE);
    CHARACTER* monster = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE, 100);
    EXPECT_FALSE(CHAR_CreateBuff(hero, nullptr, kStacking, 1));
    EXPECT_FALSE(CHAR_CreateBuff(hero, hero, -1, 1));
    EXPECT_FALSE(CHAR_CreateBuff(hero, hero, BUFFDATABASE_nRecordCount, 1));
    EXPECT_FALSE(CHAR_CreateBuff(hero, immune, kStacking, 1));
    EXPECT_FALSE(CHAR_CreateBuff(hero, hero, kCapped, 1));
    EXPECT_TRUE(CHAR_CreateBuff(hero, monster, kStacking, 1));
    monster->nLevel = 99;
    EXPECT_TRUE(CHAR_CreateBuff(hero, monster, kCapped, 1));
    EXPECT_EQ(hero->pBuffList, nullptr);
    EXPECT_EQ(immune->pBuffList, nullptr);
}

TEST_F(BuffTest, AnExhaustedPoolFailsAfterTheOldNodeIsGone) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 2));
    std::vector<BUFF*> taken;
    while (BUFF* b = BUFFPOOL_Allocate()) taken.push_back(b);
    // The old node goes back first, so re-applying finds it again.
    EXPECT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 2));
    EXPECT_FALSE(CHAR_CreateBuff(nullptr, hero, kRegen, 1));
    EXPECT_EQ(BuffCount(hero), 1);
    for (BUFF* b : taken) BUFFPOOL_Free(b);
}

TEST_F(BuffTest, PeriodicTicksDamageThroughTheDamageRoutineAndHeal) {
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(wolf, hero, kPoison, 1));
    ASSERT_TRUE(CHAR_CreateBuff(wolf, hero, kPoison, 1));
    BUFF* poison = CHAR_FindBuff(hero, kPoison);
    ASSERT_EQ(poison->nStack, 2);
    EXPECT_EQ(hero->nLife, 100);  // periodic life units do nothing when applied
    host::trace_take();

    CHAR_ApplyDot(hero, poison);
    EXPECT_EQ(hero->nLife, 80);
    // Through the damage routine: the bearer hates the caster by the damage at its hate factor.
    EXPECT_EQ(Hate(hero, wolf), 20 * 500 / 1000);
    CHAR_ApplyDot(hero, poison);
    EXPECT_EQ(Hate(hero, wolf), 2 * 20 * 500 / 1000);
    EXPECT_EQ(hero->nLife, 60);

    // A status that takes no damage blocks the tick.
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 9, 10));
    CHAR_ApplyDot(hero, poison);
    EXPECT_EQ(hero->nLife, 60);

    ASSERT_TRUE(CHAR_CreateBuff(hero, hero, kRegen, 1));
    CHAR_ApplyDot(hero, CHAR_FindBuff(hero, kRegen));
    EXPECT_EQ(hero->nLife, 70);
    // A buff that is not periodic does not tick.
    ASSERT_TRUE(CHAR_CreateBuff(hero, hero, kLifeMana, 1));
    EXPECT_EQ(hero->nLife, 100);
    hero->nLife = 50;
    CHAR_ApplyDot(hero, CHAR_FindBuff(hero, kLifeMana));
    EXPECT_EQ(hero->nLife, 50);
}

TEST_F(BuffTest, UnitsOnApplicationAndRemoval) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    hero->nLife = 40;
    hero->nMana = 10;
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kLifeMana, 1));
    EXPECT_EQ(hero->nLife, 70);
    EXPECT_EQ(hero->nMana, 30);
    CHAR_RemoveBuffbyID(hero, kLifeMana);  // nothing to undo for life and mana
    EXPECT_EQ(hero->nLife, 70);
    EXPECT_EQ(hero->pBuffList, nullptr);

    // The hate unit multiplies every entry the bearer holds by 2, once.
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, CHAR_SIDE_HOSTILE);
    ASSERT_TRUE(HATESYSTEM_Add(hero, wolf, 15));
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kHate, 1));
    EXPECT_EQ(Hate(hero, wolf), 30);
    CHAR_RemoveBuffbyID(hero, kHate);
    EXPECT_EQ(Hate(hero, wolf), 30);

    // Attribute and stat units make their values stale both ways.
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 2));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 10);
    EXPECT_EQ(CHAR_GetStat(hero, 1), 4);
    CHAR_RemoveBuffbyID(hero, kStacking);
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8);
    EXPECT_EQ(CHAR_GetStat(hero, 1), 0);
    EXPECT_EQ(FreeBuffNodes(), BUFFPOOL_SIZE);
}

TEST_F(BuffTest, ACancellingUnitStopsTheLaterUnitsOfItsBuff) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kPoison, 1));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kCancel, 1));
    EXPECT_EQ(CHAR_FindBuff(hero, kPoison), nullptr);
    EXPECT_TRUE(CHAR_IsAttrUpdated(hero, 37));  // the speed unit after the cancel was not run

    // Without a poison to cancel, the later unit runs.
    CHAR_RemoveBuffbyID(hero, kCancel);
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 8);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kCancel, 1));
    EXPECT_FALSE(CHAR_IsAttrUpdated(hero, 37));
    EXPECT_EQ(CHAR_GetAttr(hero, 37), 13);
}

TEST_F(BuffTest, HarmfulBuffsAreRemovedTogether) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kStacking, 1));
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kPoison, 1));
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kRegen, 1));
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kPoison + 0, 1));
    CHAR_RemoveBadState(hero);
    ASSERT_EQ(BuffCount(hero), 2);
    EXPECT_EQ(hero->pBuffList->nID, kRegen);
    EXPECT_EQ(hero->pBuffList->pNext->nID, kStacking);
    CHAR_RemoveBuffAll(hero);
    EXPECT_EQ(FreeBuffNodes(), BUFFPOOL_SIZE);
}

// The maximum-life unit raises life by its share of the maximum and takes the same back when the
// buff ends; life never falls below 1 through it, and a share of -1000 per mille or less takes
// nothing back instead of dividing by zero.
TEST_F(BuffTest, MaximumLifeUnitsGiveAndTakeBack) {
    struct Case {
        int buff, applications, life_before, life_with, max_with, life_after;
    };
    const Case cases[] = {
        {kMaxLife, 1, 100, 120, 120, 100},
        {kMaxLife, 2, 100, 140, 140, 100},  // stack 2: + 400 per mille of the raised maximum, capped
        {kMaxLife, 1, 30, 50, 120, 30},
        {kLifeLoss, 2, 100, 50, 100, 50},   // stack 2: s x v = -1000 takes nothing back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buff " << c.buff << " x" << c.applications << " from " << c.life_before);
        CHARACTER* hero = Make(CHAR_KIND_HERO);
        hero->nLife = c.life_before;
        for (int i = 0; i < c.applications; ++i) ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, c.buff, 1));
        EXPECT_EQ(CHAR_GetAttr(hero, 21), c.max_with);
        EXPECT_EQ(hero->nLife, std::min(c.life_with, c.max_with));
        CHAR_RemoveBuffbyID(hero, c.buff);
        EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
        EXPECT_EQ(hero->nLife, c.life_after);
        CHARSYSTEM_Free(hero);
    }
}

// A buff's duration and the status its unit passes on are worked out wide: a duration above what
// the fields hold keeps the largest value instead of wrapping to a short or negative one.
TEST_F(BuffTest, LongDurationsKeepTheLargestTheFieldsHold) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kLongStun, 1));
    EXPECT_EQ(hero->pBuffList->nDuration, 65535);
    const CHARSTATE* stun = CHAR_FindCharState(hero, kStun);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->nDuration, 32767);
    EXPECT_TRUE(CHAR_IsInStateGroup(hero, 1u << kStun));
    CHAR_RemoveBuffbyID(hero, kLongStun);
    EXPECT_EQ(CHAR_FindCharState(hero, kStun), nullptr);
    EXPECT_EQ(hero->nStateMask, 0u);
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, kStun, 3000));
    EXPECT_EQ(CHAR_FindCharState(hero, kStun)->nDuration, 32767);
}

// A status unit with an id outside 0 to 20 sets nothing and, when its buff ends, clears nothing.
TEST_F(BuffTest, StatusUnitsWithBadIdsLeaveTheMaskAlone) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 20, 10));
    ASSERT_TRUE(CHAR_SetCharState(nullptr, hero, 9, 10));
    hero->nStateMask |= 0x80000000u;  // a bit no status owns
    const uint32_t mask = hero->nStateMask;
    ASSERT_TRUE(CHAR_CreateBuff(nullptr, hero, kBadStatus, 1));
    EXPECT_EQ(hero->nStateMask, mask);
    CHAR_RemoveBuffbyID(hero, kBadStatus);
    EXPECT_EQ(hero->nStateMask, mask);
    for (int bad : {-1, 21, 31, 32, 40}) {
        CHAR_RemoveState(hero, bad);
        CHAR_SetCharStateOff(hero, bad);
        EXPECT_EQ(hero->nStateMask, mask) << bad;
        CHAR_SetCharStateOn(hero, bad);
        EXPECT_EQ(hero->nStateMask, mask) << bad;
    }
}

}  // namespace

}  // namespace s_buff_test
