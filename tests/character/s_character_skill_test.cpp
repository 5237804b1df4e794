// Starting acts: the quick-slot keys, act states and cool-downs, the fallback of a free-enemy act,
// needed levels, the resets and the skill-open mask.
#include "character/s_character_skill.h"

#include <algorithm>

#include "ai_fixture.h"
#include "character/s_character_ai.h"
#include "character/s_character_stat.h"
#include "character/s_checktime.h"
#include "engine/i_key.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

namespace s_character_skill_test {

namespace {

using namespace aitest;

// The item that the stunned hero may still use from the bar. AddTables gives it a row of its own
// in the item table.
constexpr int kCureItem = 878;
// An item that the stunned hero may not use from the bar. It stays in the bag after its key is
// pressed.
constexpr int kOtherItem = 30;

// Every test starts with a key-controlled level-12 hero as the active player and a hostile wolf
// beside it. The tests press bar keys or call the start and state functions directly, then read
// the act that began.
class Starting : public AITest {
protected:
    // The parent's tables are added first, so this row is laid over the shared sample data rather
    // than replacing it.
    void AddTables(GameTables& t) override {
        AITest::AddTables(t);
        // The bags hold only items of the item table.
        t.At(EXCELDATA_ITEMDATABASE, kCureItem).u8(2, 11);
    }
    // The message system is created before anything can post to it; the summon test reads its
    // pool.
    void SetUp() override {
        AITest::SetUp();
        INSTANTMSGSYSTEM_Create();
        hero = Make(CHAR_SIDE_PLAYER, 200, 200);
        hero->nControl = CHAR_CONTROL_KEYS;
        // The reset test checks its skill and status point totals against this level.
        hero->nLevel = 12;
        PLAYER_SetActivePlayer(hero);
        wolf = Make(CHAR_SIDE_HOSTILE, 208, 200);  // one step to the right
    }
    // Each bag slot is handed back to the item pool and cleared, so the next test starts with
    // empty bags. Messages are reset before the base fixture tears down.
    void TearDown() override {
        for (auto& bag : INVEN_pItem) {
            for (ITEM*& item : bag) {
                ITEMPOOL_Free(item);
                item = nullptr;
            }
        }
        INSTANTMSGSYSTEM_Reset();
        AITest::TearDown();
    }
    // Puts an act or item into bar slot i, worked out afresh.
    void Bar(int i, int type, int id, int count = 0) {
        PLAYER_PutShortcut(hero, i, type, id);
        PLAYER_ShortcutBar[i].nCount = count;
        // The state is set last, over whatever PutShortcut stored, so a state left from an earlier
        // case cannot carry into this one.
        PLAYER_ShortcutBar[i].nState = SHORTCUT_STATE_UNKNOWN;
    }
    // The shortcut key of bar column c.
    static int Key(int c) { return KEYSET_nData[5 + c]; }
    // The item goes into the first slot of the first bag, replacing that pointer. The cure test
    // reads that slot becoming null as the sign the item was used up.
    void Carry(int id) {
        ITEM* item = ITEMPOOL_Allocate();
        ASSERT_NE(item, nullptr);
        ITEM_SetItemData(item, static_cast<uint32_t>(id));
        INVEN_pItem[0][0] = item;
    }
    CHARACTER* hero = nullptr;
    CHARACTER* wolf = nullptr;
};

TEST_F(Starting, OnlyTheSixShortcutKeysAreTakenAndAnEmptySlotStartsNothing) {
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(c))) << c;
    // Index 4 of the key set lies just before the six bar keys, so this call is not taken as a
    // shortcut.
    EXPECT_FALSE(CHAR_ProcessShortcut(hero, KEYSET_nData[4]));
    EXPECT_EQ(ActOf(hero), kActStand);
    // The second half of the bar answers the same keys.
    Learn(hero, kActStrike);
    Bar(7, SHORTCUT_TYPE_ACT, kActStrike);
    // With the bar's offset at 6, column 1 reaches slot 6 + 1 = 7, where the strike was put.
    PLAYER_nShortcutIndex = 6;
    EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(1)));
    EXPECT_EQ(Started(hero), kActStrike);
    // No target was given; the strike picks the only hostile character, one step away.
    EXPECT_EQ(hero->pTarget, wolf);
}

TEST_F(Starting, ASkillOnTheBarWaitsWhileStunnedHitPendingOrCooling) {
    ACT* strike = Learn(hero, kActStrike);
    struct Case {
        const char* name;
        uint32_t states;
        uint8_t flags;
        uint32_t coolEnd;
        int act;
    } cases[] = {
        {"stunned", 1u << 3, 0, 0, kActStand},
        {"confused", 1u << 5, 0, 0, kActStand},
        {"hit pending", 0, 1, 0, kActStand},
        {"cooling", 0, 0, 50, kActStand},
        {"ready", 0, 0, 0, kActStrike},
    };
    // Each case starts from standing and puts the strike back on slot 0. The slot's state then
    // reflects only this case's statuses, flags and cool-down.
    for (const Case& c : cases) {
        hero->pAction = CHAR_FindAction(hero, kActStand);
        hero->nStateMask = c.states;
        hero->nFlags = c.flags;
        strike->nCoolEnd = c.coolEnd;
        Bar(0, SHORTCUT_TYPE_ACT, kActStrike);
        // The key counts as taken even when the skill has to wait.
        EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(0))) << c.name;
        EXPECT_EQ(Started(hero), c.act) << c.name;
    }
}

TEST_F(Starting, TheCureIsUsedFromTheBarWhileStunnedAndOtherItemsAreNot) {
    Status(hero, 3);
    g_nGlobalCoolTimeCount = 1;  // past the potions' wait
    for (int id : {kOtherItem, kCureItem}) {
        Carry(id);
        Bar(1, SHORTCUT_TYPE_ITEM, id, 1);
        // Cleared before each key press, so the value checked below comes only from this use.
        CHECKTIME_nFreeWillTick = 0;
        EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(1)));
        // The cure is used up and starts its wait; the other item stays in the bag.
        const bool used = INVEN_pItem[0][0] == nullptr;
        EXPECT_EQ(used, id == kCureItem) << id;
        // With the global count at 1, the cure's wait ends at 1 + 180 = 181. The other item leaves
        // the tick at 0.
        EXPECT_EQ(CHECKTIME_nFreeWillTick, id == kCureItem ? g_nGlobalCoolTimeCount + 180 : 0u) << id;
        // Frees the item that was not used; after the cure the slot is already null.
        ITEMPOOL_Free(INVEN_pItem[0][0]);
        INVEN_pItem[0][0] = nullptr;
    }
}

TEST_F(Starting, ACommandToASummonNeedsOne) {
    Learn(hero, kActSummonBurst);
    Bar(2, SHORTCUT_TYPE_ACT, kActSummonBurst);
    EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(2)));
    // The command is refused while the hero has no summon, so the hero keeps standing.
    EXPECT_EQ(ActOf(hero), kActStand);
    ASSERT_NE(INSTANTMSGSYSTEM_pPool, nullptr);
    ASSERT_GE(INSTANTMSGSYSTEM_nLastAddSlot, 0);
    const INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot];
    EXPECT_EQ(msg.nKind, INSTANTMSG_CENTER);
    ASSERT_NE(msg.pText, nullptr);
    EXPECT_STREQ(msg.pText, kNoSummonText);
    // With a summon of its own the command starts.
    CHARACTER* imp = Make(CHAR_SIDE_PLAYER, 184, 200);
    // Status 12 linked to the hero is what makes the imp count as the hero's summon here.
    Status(imp, 12, hero);
    // Put again so the slot's state, left by the refused try, is worked out afresh.
    Bar(2, SHORTCUT_TYPE_ACT, kActSummonBurst);
    EXPECT_TRUE(CHAR_ProcessShortcut(hero, Key(2)));
    EXPECT_EQ(Started(hero), kActSummonBurst);
}

TEST_F(Starting, ANextSkillStillCoolingGivesWayToTheDefaultAttack) {
    ACT* strike = Learn(hero, kActStrike);
    hero->pNextAction = strike;
    // Any cool-down end above zero counts as still cooling here, so the default melee attack runs
    // against the wolf instead.
    strike->nCoolEnd = 10;
    EXPECT_TRUE(CHAR_StartActionNext(hero));
    EXPECT_EQ(Started(hero), kActMelee);
    EXPECT_EQ(hero->pTarget, wolf);
    // Without a next act the character stands.
    hero->pNextAction = nullptr;
    EXPECT_FALSE(CHAR_StartActionNext(hero));
    EXPECT_EQ(ActOf(hero), kActStand);
}

TEST_F(Starting, AnAttackOnTheGazeTargetClearsItAndNamesTheTarget) {
    PLAYER_pGazeTarget = wolf;
    SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
    EXPECT_TRUE(CHAR_StartActionEx(hero, hero->pDefaultAttack, true));
    EXPECT_EQ(hero->pTarget, wolf);
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);
    EXPECT_EQ(SCROLLTEXT_Target.pChar, wolf);
    // No enemy: it stands.
    CHARSYSTEM_Free(wolf);
    // Cleared by hand so the freed wolf's record is not offered as the target.
    hero->pTarget = nullptr;
    EXPECT_FALSE(CHAR_StartActionEx(hero, hero->pDefaultAttack, true));
    EXPECT_EQ(ActOf(hero), kActStand);
}

// The strike reports no mana at 4 and is ready at 50, so its cost lies between the two. Silence
// (bit 8) blocks the skill but not the default attack, even with no mana.
TEST_F(Starting, ActStatesAndCoolDowns) {
    ACT* strike = Learn(hero, kActStrike);
    ACT* sealed = Learn(hero, kActSealed);
    struct Case {
        const char* name;
        ACT* act;
        int mana;
        uint32_t coolEnd, states;
        int state;
    } cases[] = {
        {"ready", strike, 50, 0, 0, CHAR_ACTION_READY},
        {"no mana", strike, 4, 0, 0, CHAR_ACTION_NO_MANA},
        {"cooling", strike, 50, 1, 0, CHAR_ACTION_COOLING},
        {"silenced skill", strike, 50, 0, 1u << 8, CHAR_ACTION_SILENCED},
        {"silence spares attacks", hero->pDefaultAttack, 0, 0, 1u << 8, CHAR_ACTION_READY},
        {"condition", sealed, 50, 0, 0, CHAR_ACTION_CONDITION},
        {"no act", nullptr, 50, 0, 0, CHAR_ACTION_NONE},
    };
    for (const Case& c : cases) {
        hero->nMana = c.mana;
        hero->nStateMask = c.states;
        // The "no act" case has nothing to set; the state call itself receives the null act.
        if (c.act != nullptr) c.act->nCoolEnd = c.coolEnd;
        EXPECT_EQ(CHAR_GetActionState(hero, c.act), c.state) << c.name;
    }
}

TEST_F(Starting, CoolDownsInFrames) {
    struct Case {
        const char* name;
        int act, override, haste;
        int frames;
    } cases[] = {
        {"a skill", kActStrike, 0, 0, 30},
        {"override 2", kActStrike, 2, 0, 30},
        {"override 2, act 100 keeps its own", kActKept, 2, 0, 90},
        {"override 2 on the summoning", kActSummon, 2, 3, 30},
        {"the summoning", kActSummon, 0, 0, 150},
        {"haste level 1", kActSummon, 0, 1, 90},
        {"haste level 3: at least 15", kActSummon, 0, 3, 15},
        {"an attack ignores the override", kActMelee, 4, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh character per case, so learned acts and the cool-time attribute do not carry
        // from one case to the next.
        CHARACTER* ch = Make(CHAR_SIDE_PLAYER, 100, 100);
        ACT* act = Learn(ch, c.act);
        // The haste act is learned at the case's level. Level 1 cuts the summoning from 150 to 90
        // frames, and level 3 is held at the floor of 15.
        if (c.haste > 0) Learn(ch, kActSummonBoost, c.haste);
        CHAR_SetAttribute(ch, CHAR_ATTR_COOL_TIME, c.override);
        EXPECT_EQ(CHAR_GetActionCoolTime(ch, act), c.frames) << c.name;
        CHARSYSTEM_Free(ch);
    }
}

TEST_F(Starting, NeededLevelsGrowByTheStepOfTheSkillsRow) {
    EXPECT_EQ(CHAR_GetNeededLevelForSkill(hero, kActStrike, 1), 10);
    // From 10 at level 1 to 19 at level 4, each further skill level needs 3 more: 10 + 3 × 3 = 19.
    EXPECT_EQ(CHAR_GetNeededLevelForSkill(hero, kActStrike, 4), 19);
    EXPECT_EQ(CHAR_GetNeededLevelForSkill(hero, kActMelee, 3), 0);  // no training row
    EXPECT_EQ(CHAR_GetNeededLevelForSkill(hero, 999, 1), 0);        // no act
}

TEST_F(Starting, TheResetsForgetSkillsAndGiveThePointsBack) {
    Learn(hero, kActStrike, 3);
    Learn(hero, kActWard, 2);
    // The skill levels, 3 and 2, add up to the 5 points used.
    EXPECT_EQ(CHAR_GetUsedSkillPoint(hero), 5);
    hero->nSkillPoint = 1;
    hero->pNextAction = CHAR_FindAction(hero, kActStrike);
    hero->pAction = CHAR_FindAction(hero, kActWard);
    // Learning put the strike on the bar. After the reset, no slot may still hold an act.
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ACT);
    CHAR_InitializeSkill(hero);
    EXPECT_EQ(CHAR_FindAction(hero, kActStrike), nullptr);
    EXPECT_EQ(CHAR_FindAction(hero, kActWard), nullptr);
    for (int id : {kActStand, kActWalk, kActMelee}) EXPECT_NE(CHAR_FindAction(hero, id), nullptr) << id;
    EXPECT_EQ(CHAR_GetUsedSkillPoint(hero), 0);
    // The single point in hand becomes 12 after the reset, for this level-12 hero.
    EXPECT_EQ(hero->nSkillPoint, 12);
    EXPECT_EQ(ActOf(hero), kActStand);
    EXPECT_EQ(hero->pNextAction, nullptr);
    for (const SHORTCUT& slot : PLAYER_ShortcutBar) EXPECT_NE(slot.nType, SHORTCUT_TYPE_ACT);
    EXPECT_TRUE(CHAR_UseSkillPointAdd(hero));
    EXPECT_EQ(hero->nSkillPoint, 13);
    // A null character is refused rather than given a point.
    EXPECT_FALSE(CHAR_UseSkillPointAdd(nullptr));
    // The status reset.
    for (int i = 0; i < CHAR_STAT_COUNT; ++i) CHAR_SetStatMain(hero, i, 5 + i);
    CHAR_InitializeStatus(hero);
    for (int i = 0; i < CHAR_STAT_COUNT; ++i) EXPECT_EQ(CHAR_GetStatMain(hero, i), 0) << i;
    EXPECT_EQ(hero->nStatusPoint, 11);
}

TEST_F(Starting, AThirteenthSkillIsLearnedWithoutAShortcut) {
    CHARACTER* mate = Make(CHAR_SIDE_PLAYER, 100, 100);
    // All CHAR_SHORTCUT_COUNT slots are filled with items first, so the new skill has no free slot
    // to take.
    for (int i = 0; i < CHAR_SHORTCUT_COUNT; ++i) ASSERT_TRUE(CHAR_AddShortcut(mate, SHORTCUT_TYPE_ITEM, 100 + i));
    ASSERT_NE(CHAR_LearnActionDirect(mate, kActStrike, 1), nullptr);
    EXPECT_NE(CHAR_FindAction(mate, kActStrike), nullptr);
    for (int i = 0; i < CHAR_SHORTCUT_COUNT; ++i) EXPECT_EQ(mate->pShortcutType[i], SHORTCUT_TYPE_ITEM);
}

// A free-enemy act that finds nobody falls back on the next act once; when that is the act itself
// (its own follow-up) or the one running, the character stands instead of calling itself forever.
TEST_F(Starting, AFreeEnemyActWithoutEnemiesFallsBackOnce) {
    // With the wolf gone, no enemy is left for the free-enemy act to find.
    CHARSYSTEM_Free(wolf);
    ACT* sweep = Learn(hero, kActSweep);
    ACT* ward = Learn(hero, kActWard);
    // Its own follow-up, running.
    CHAR_SetAction(hero, sweep, nullptr);
    // Setting the sweep as the current act makes it its own follow-up, which is the loop this test
    // guards against.
    ASSERT_EQ(hero->pNextAction, sweep);
    EXPECT_FALSE(CHAR_StartActionNext(hero));
    EXPECT_EQ(ActOf(hero), kActStand);
    EXPECT_FALSE(CHAR_StartActionEx(hero, sweep, true));
    EXPECT_EQ(ActOf(hero), kActStand);
    // The one running, started from elsewhere.
    hero->pAction = sweep;
    hero->pNextAction = sweep;
    EXPECT_FALSE(CHAR_StartActionID(hero, kActSweep));
    EXPECT_EQ(ActOf(hero), kActStand);
    // Another next act starts.
    hero->pAction = CHAR_FindAction(hero, kActStand);
    hero->pNextAction = ward;
    // The call reports failure even though the fallback ward did start.
    EXPECT_FALSE(CHAR_StartActionEx(hero, sweep, true));
    EXPECT_EQ(ActOf(hero), kActWard);
    // With an enemy in reach it starts without a target.
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 208, 200);
    hero->pTarget = bear;
    EXPECT_TRUE(CHAR_StartActionEx(hero, sweep, true));
    EXPECT_EQ(hero->pAction, sweep);
    // A free-enemy act starts with its target cleared, even when one was set.
    EXPECT_EQ(hero->pTarget, nullptr);
}

// Slots come from a byte of the tables; the mask has sixteen.
TEST_F(Starting, TheSkillOpenMaskHasSixteenSlots) {
    struct Case {
        int slot;
        bool inside;
    } cases[] = {{0, true}, {7, true}, {15, true}, {16, false}, {200, false}, {-1, false}};
    for (const Case& c : cases) {
        hero->nSkillOpen = 0;
        CHAR_SetSkillOpenOn(hero, c.slot);
        EXPECT_EQ(CHAR_IsSkillOpen(hero, c.slot), c.inside ? 1 : 0) << c.slot;
        EXPECT_EQ(hero->nSkillOpen, c.inside ? 1u << c.slot : 0u) << c.slot;
        // All sixteen bits are set, so the clear shows exactly which bit it takes.
        hero->nSkillOpen = 0xFFFF;
        CHAR_SetSkillOpenOff(hero, c.slot);
        EXPECT_EQ(hero->nSkillOpen, c.inside ? 0xFFFFu & ~(1u << c.slot) : 0xFFFFu) << c.slot;
        // An out-of-range slot reads as closed, even while every bit of the mask is set.
        EXPECT_EQ(CHAR_IsSkillOpen(hero, c.slot), 0) << c.slot;
    }
    CHAR_OpenAllSkill(hero);
    EXPECT_TRUE(CHAR_IsSkillOpenAll(hero));
    CHAR_SetSkillOpenOff(hero, 3);
    // Clearing a single slot is enough for the all-open check to fail.
    EXPECT_FALSE(CHAR_IsSkillOpenAll(hero));
    CHAR_CloseAllSkill(hero);
    EXPECT_EQ(hero->nSkillOpen, 0);
}

}  // namespace

}  // namespace s_character_skill_test
