// The player: main and active characters with the camera, the shortcut bar and its slot states,
// the assign pop-up's keys, and the combat meter.
#include "party_fixture.h"

#include "engine/i_key.h"
#include "gamestate/state_game.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_scrolltext.h"

namespace s_player_test {

namespace {

using partytest::PartyTest;
using namespace partytest;

TEST_F(PartyTest, TheMainPlayerJoinsThePartyOnThePlayersSide) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0, 1, CHAR_SIDE_NEUTRAL);
    hero->nSituation = CHAR_SITUATION_HIDDEN;
    EXPECT_EQ(PLAYER_SetMainPlayer(hero), 1);
    EXPECT_EQ(PLAYER_pMainPlayer, hero);
    EXPECT_EQ(PARTY_pChar[0], hero);
    EXPECT_EQ(hero->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(PLAYER_SetMainPlayer(nullptr), 1);
    EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PARTY_pChar[0], hero);
}

// A member that is walking stops, the held key is let go and the camera jumps to it; a standing
// one is panned to at 12 pixels a frame.
TEST_F(PartyTest, SwitchingTheActivePlayerSnapsOrPansTheCamera) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* mate = Make(CHAR_KIND_HERO);
    hero->x = 320, hero->y = 240;
    mate->x = 200, mate->y = 240;
    ASSERT_EQ(PLAYER_SetActivePlayer(hero), 1);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_KEYS);
    EXPECT_EQ(PLAYER_SetActivePlayer(nullptr), 0);

    EXPECT_EQ(PLAYER_SetActivePlayer(mate), 1);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_AI);
    EXPECT_EQ(mate->nControl, CHAR_CONTROL_KEYS);
    EXPECT_EQ(MAP_bFocusMove, 1);
    EXPECT_EQ(MAP_nFocusMoveGap, 12);
    EXPECT_EQ(MAP_nFocusMoveEX, 240);  // the nearest focus the map allows
    EXPECT_EQ(MAP_nFocusMoveEY, 240);
    EXPECT_EQ(MAP_nFocusX, 320);  // not moved yet
    MAP_MoveFocus();
    EXPECT_EQ(MAP_nFocusX, 308);

    ACT stand{0, 1, 0, 8, 1, 0, nullptr};
    ACT walk{1, 1, 0, 8, 1, 0, &stand};
    hero->pActList = &walk;
    hero->pAction = &walk;
    PLAYKEY_bPressed = 1;
    host::trace_take();
    EXPECT_EQ(PLAYER_SetActivePlayer(hero), 1);
    EXPECT_EQ(MAP_bFocusMove, 0);
    EXPECT_EQ(MAP_nFocusX, 320);
    EXPECT_EQ(MAP_nFocusY, 240);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    EXPECT_EQ(PLAYKEY_bPressed, 0);
    EXPECT_EQ(hero->pAction, &stand);  // it stops
    hero->pActList = hero->pAction = nullptr;
}

TEST_F(PartyTest, TheTargetLineRestartsForTheNewLeadersTarget) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, 1, CHAR_SIDE_HOSTILE);
    hero->pTarget = wolf;
    SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
    SCROLLTEXT_SetTarget(wolf);
    SCROLLTEXT_Target.nOffset = -40;
    PLAYER_SetActivePlayer(hero);
    EXPECT_EQ(SCROLLTEXT_Target.nOffset, 0);
    EXPECT_EQ(SCROLLTEXT_Target.pChar, wolf);
    // A leader whose target the line does not name (the lead passes to a companion that
    // targets a party mate while the line still names the wolf): the line names its target.
    CHARACTER* mate = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    mate->pTarget = hero;
    SCROLLTEXT_Target.nOffset = -40;
    PLAYER_SetActivePlayer(mate);
    EXPECT_EQ(SCROLLTEXT_Target.nOffset, 0);
    EXPECT_EQ(SCROLLTEXT_Target.pChar, hero);
    // Without a target the line is left alone (the plate is not drawn).
    mate->pTarget = nullptr;
    SCROLLTEXT_Target.nOffset = -40;
    PLAYER_SetActivePlayer(mate);
    EXPECT_EQ(SCROLLTEXT_Target.nOffset, -40);
    EXPECT_EQ(SCROLLTEXT_Target.pChar, hero);
}

TEST_F(PartyTest, TheBarMirrorsTheActivePlayersTable) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* mate = Make(CHAR_KIND_HERO);
    ACT* act = Learn(hero, kActA);
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(testsupport::kItemBag);  // a bag of 16 slots to save into
    ITEM* potion = ITEMSYSTEM_CreateItem(kPotionA);
    ASSERT_NE(potion, nullptr);
    INVEN_SaveItem(potion);
    CHAR_SetShortcutType(hero, 0, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(hero, 0, kActA);
    CHAR_SetShortcutType(hero, 7, SHORTCUT_TYPE_ITEM);
    CHAR_SetShortcutID(hero, 7, kPotionA);
    CHAR_SetShortcutType(mate, 3, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(mate, 3, kActB);

    PLAYER_SetActivePlayer(hero);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ACT);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nIcon, 7);
    EXPECT_EQ(PLAYER_ShortcutBar[0].pAct, act);
    EXPECT_EQ(PLAYER_ShortcutBar[7].nIcon, 30);
    EXPECT_EQ(PLAYER_ShortcutBar[7].nCount, 1);
    EXPECT_EQ(PLAYER_FindShortcut(SHORTCUT_TYPE_ITEM, kPotionA), 7);
    EXPECT_EQ(PLAYER_FindShortcut(SHORTCUT_TYPE_ACT, kPotionA), -1);

    PLAYER_SetActivePlayer(mate);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_EMPTY);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nType, SHORTCUT_TYPE_ACT);
    EXPECT_EQ(PLAYER_ShortcutBar[3].pAct, nullptr);  // the mate never learned it
    EXPECT_EQ(PLAYER_ShortcutBar[7].nType, SHORTCUT_TYPE_EMPTY);

    // Counts follow the inventory.
    PLAYER_SetActivePlayer(hero);
    INVEN_SaveItem(ITEMSYSTEM_CreateItem(kPotionA));
    PLAYER_UpdateShortcut(kPotionA);
    EXPECT_EQ(PLAYER_ShortcutBar[7].nCount, 2);
    INVEN_RemoveItemData(kPotionA, 2);
    PLAYER_UpdateShortcut(kPotionA);
    EXPECT_EQ(PLAYER_ShortcutBar[7].nCount, 0);
}

TEST_F(PartyTest, AddingFindingAndRemovingSlots) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    PLAYER_SetActivePlayer(hero);
    for (int i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        ASSERT_EQ(PLAYER_AddShortcut(hero, i % 2 == 0 ? SHORTCUT_TYPE_ITEM : SHORTCUT_TYPE_ACT, i % 4), 1);
    }
    EXPECT_EQ(PLAYER_AddShortcut(hero, SHORTCUT_TYPE_ITEM, kPlainItem), 0);  // a full bar
    EXPECT_EQ(PLAYER_FindShortcut(SHORTCUT_TYPE_ITEM, kPlainItem), -1);
    EXPECT_EQ(PLAYER_PutShortcut(hero, 12, SHORTCUT_TYPE_ITEM, kPlainItem), 0);
    EXPECT_EQ(PLAYER_PutShortcut(hero, -1, SHORTCUT_TYPE_ITEM, kPlainItem), 0);

    // Slots 0, 4, 8 hold item 0; 2, 6, 10 item 2; the odd ones acts 1 and 3.
    PLAYER_RemoveShortcutAll(hero, SHORTCUT_TYPE_ITEM, 2);
    for (int i : {2, 6, 10}) {
        EXPECT_EQ(PLAYER_ShortcutBar[i].nType, SHORTCUT_TYPE_EMPTY) << i;
        EXPECT_EQ(CHAR_GetShortcutType(hero, i), SHORTCUT_TYPE_EMPTY) << i;
    }
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ITEM);
    PLAYER_RemoveShortcutType(hero, SHORTCUT_TYPE_ACT);
    for (int i = 1; i < 12; i += 2) EXPECT_EQ(CHAR_GetShortcutType(hero, i), SHORTCUT_TYPE_EMPTY) << i;
    PLAYER_RemoveShortcut(hero, 4);
    PLAYER_RemoveShortcut(hero, 12);
    EXPECT_EQ(CHAR_GetShortcutType(hero, 4), SHORTCUT_TYPE_EMPTY);
    EXPECT_EQ(PLAYER_AddShortcut(hero, SHORTCUT_TYPE_ITEM, kPlainItem), 1);
    EXPECT_EQ(PLAYER_FindShortcut(SHORTCUT_TYPE_ITEM, kPlainItem), 1);
    EXPECT_EQ(CHAR_GetShortcutID(hero, 1), kPlainItem);

    EXPECT_EQ(PLAYER_nShortcutIndex, 0);
    PLAYER_ScrollShortcut();
    EXPECT_EQ(PLAYER_nShortcutIndex, 6);
    PLAYER_ScrollShortcut();
    EXPECT_EQ(PLAYER_nShortcutIndex, 0);
}

// Item slots: two potions share one timer; the siege, free-will and buff items have their own;
// any other item with a count is ready at once and never blinks; none left is unavailable.
TEST_F(PartyTest, ItemSlotStatesByTimer) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    PLAYER_SetActivePlayer(hero);
    struct Case {
        int id, count;
        uint32_t* timer;
        int cooling, ready;
        bool blinks;
    };
    const Case cases[] = {
        {kPotionA, 3, &CHECKTIME_nPotionTick, SHORTCUT_STATE_WAIT, SHORTCUT_STATE_READY, true},
        {kPotionB, 1, &CHECKTIME_nPotionTick, SHORTCUT_STATE_WAIT, SHORTCUT_STATE_READY, true},
        {kBuffItem, 1, &CHECKTIME_nBuffItemTick, SHORTCUT_STATE_WAIT, SHORTCUT_STATE_READY, true},
        {kSiege, 1, &CHECKTIME_nSiegeItemTick, SHORTCUT_STATE_WAIT, SHORTCUT_STATE_READY, true},
        {kFreeWill, 1, &CHECKTIME_nFreeWillTick, SHORTCUT_STATE_WAIT, SHORTCUT_STATE_READY, true},
        {kPlainItem, 1, &CHECKTIME_nPotionTick, SHORTCUT_STATE_READY, SHORTCUT_STATE_READY, false},
        {kPotionA, 0, &CHECKTIME_nPotionTick, SHORTCUT_STATE_UNAVAILABLE, SHORTCUT_STATE_UNAVAILABLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PLAYER_PutShortcut(hero, 0, SHORTCUT_TYPE_ITEM, c.id);
        SHORTCUT* slot = &PLAYER_ShortcutBar[0];
        slot->nCount = c.count;
        SHORTCUT_ResetState(slot);
        slot->nPrevState = SHORTCUT_STATE_WAIT;
        *c.timer = 100;  // not below the counter: cooling down
        EXPECT_EQ(SHORTCUT_GetState(hero, slot), c.cooling);
        SHORTCUT_ResetState(slot);
        *c.timer = 99;
        EXPECT_EQ(SHORTCUT_GetState(hero, slot), c.ready);
        EXPECT_EQ(slot->nBlink, c.blinks ? 3 : 0);
        *c.timer = 0;
        slot->nBlink = 0;
    }
    // The other potion reads the same timer.
    PLAYER_PutShortcut(hero, 1, SHORTCUT_TYPE_ITEM, kPotionA);
    PLAYER_PutShortcut(hero, 2, SHORTCUT_TYPE_ITEM, kPotionB);
    PLAYER_ShortcutBar[1].nCount = PLAYER_ShortcutBar[2].nCount = 1;
    CHECKTIME_nPotionTick = 500;
    EXPECT_EQ(SHORTCUT_GetState(hero, &PLAYER_ShortcutBar[1]), SHORTCUT_STATE_WAIT);
    EXPECT_EQ(SHORTCUT_GetState(hero, &PLAYER_ShortcutBar[2]), SHORTCUT_STATE_WAIT);
    EXPECT_EQ(SHORTCUT_GetState(hero, &PLAYER_ShortcutBar[5]), SHORTCUT_STATE_EMPTY);
    EXPECT_EQ(SHORTCUT_GetState(hero, nullptr), SHORTCUT_STATE_EMPTY);
}

// A skill blinks for 3 frames once when its cool-down ends, and not again while it stays ready;
// the state is worked out once a frame.
TEST_F(PartyTest, ASkillBlinksOnceWhenItBecomesReady) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    Learn(hero, kActA, 103);
    CHAR_SetShortcutType(hero, 2, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(hero, 2, kActA);
    CHAR_SetShortcutType(hero, 3, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(hero, 3, kActB);  // not learned
    PLAYER_SetActivePlayer(hero);
    SHORTCUT* slot = &PLAYER_ShortcutBar[2];
    std::vector<int> states, blinks;
    for (uint32_t frame = 100; frame < 107; ++frame) {
        g_nGlobalCoolTimeCount = frame;
        SHORTCUT_ResetState(slot);
        states.push_back(SHORTCUT_GetState(hero, slot));
        g_nGlobalCoolTimeCount = 0;  // later reads this frame keep the worked-out state
        EXPECT_EQ(SHORTCUT_GetState(hero, slot), states.back());
        blinks.push_back(slot->nBlink);
        if (slot->nBlink > 0) --slot->nBlink;  // as the display counts it down
    }
    EXPECT_EQ(states, (std::vector<int>{4, 4, 4, 0, 0, 0, 0}));
    EXPECT_EQ(blinks, (std::vector<int>{0, 0, 0, 3, 2, 1, 0}));
    EXPECT_EQ(SHORTCUT_GetState(hero, &PLAYER_ShortcutBar[3]), SHORTCUT_STATE_UNAVAILABLE);
}

// The meter rises only while the wait of the previous gain runs, and falls one a frame once 20
// frames pass without one; at 3 gains change nothing, so it drops 20 frames after reaching 3.
TEST_F(PartyTest, TheCombatMeterRisesAndFalls) {
    std::vector<int> meter;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            PLAYER_ProcessHate();
            meter.push_back(PLAYER_nHate);
        }
    };
    PLAYER_AddHate();
    frames(10);
    PLAYER_AddHate();
    frames(10);
    PLAYER_AddHate();
    EXPECT_EQ(PLAYER_IsHateOn(), 1);
    frames(10);
    PLAYER_AddHate();  // at 3: the wait is not renewed
    frames(13);
    EXPECT_EQ(meter[19], 2);
    EXPECT_EQ(meter[20], 3);
    EXPECT_EQ(std::vector<int>(meter.begin() + 39, meter.end()), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(PLAYER_IsHateOn(), 0);
    frames(3);
    EXPECT_EQ(PLAYER_nHate, 0);

    // Gains far apart never reach 3.
    meter.clear();
    for (int i = 0; i < 3; ++i) {
        PLAYER_AddHate();
        frames(22);
    }
    EXPECT_EQ(*std::max_element(meter.begin(), meter.end()), 1);
    PLAYER_AddHate();
    PLAYER_AddHate();
    PLAYER_InitializeHate();
    EXPECT_EQ(PLAYER_nHate, 0);
    EXPECT_EQ(PLAYER_nHateWaitFrame, 0);
}

TEST_F(PartyTest, TheAssignPopUpPutsTheIdIntoTheChosenSlot) {
    LISTBOXPOOL_Create();
    KEYSET_Update(0);
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    PLAYER_SetActivePlayer(hero);
    PMENU_pChar = hero;
    GAMESTATE_nState = 6;
    PLAYER_MakeChangeShortcutUI(2, kPotionB);
    ASSERT_TRUE(POPUPMSG_bOn);
    ASSERT_NE(PLAYER_pShortcutListBox, nullptr);
    EXPECT_EQ(POPUPMSG_nParam, static_cast<uint64_t>(kPotionB));
    EXPECT_EQ(PLAYER_GetShortcutItem(PLAYER_pShortcutListBox, 11), &PLAYER_ShortcutBar[11]);
    EXPECT_EQ(PLAYER_GetShortcutItem(PLAYER_pShortcutListBox, 12), nullptr);

    // Right twice, down once: slot 8; the keys are all taken.
    for (int32_t key : {KEYSET_nData[1], KEYSET_nData[1], KEYSET_nData[3], 12345}) EXPECT_EQ(POPUPMSG_PressKey(key), 1);
    EXPECT_EQ(PLAYER_pShortcutListBox->nFocus, 8);
    EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[4]), 1);
    EXPECT_FALSE(POPUPMSG_bOn);
    EXPECT_EQ(PLAYER_pShortcutListBox, nullptr);
    EXPECT_EQ(PLAYER_ShortcutBar[8].nType, SHORTCUT_TYPE_ITEM);
    EXPECT_EQ(CHAR_GetShortcutID(hero, 8), kPotionB);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LISTBOXPOOL_pPool[i].bUsed, 0) << i;

    // On the skill screen the id is an act; back closes without a change.
    GAMESTATE_nState = 8;
    PLAYER_MakeChangeShortcutUI(0, kActA);
    EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[0]), 1);  // left wraps to the last slot
    EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[4]), 1);
    EXPECT_EQ(CHAR_GetShortcutType(hero, 11), SHORTCUT_TYPE_ACT);
    EXPECT_EQ(CHAR_GetShortcutID(hero, 11), kActA);
    PLAYER_MakeChangeShortcutUI(0, kActB);
    EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[18]), 1);
    EXPECT_FALSE(POPUPMSG_bOn);
    EXPECT_EQ(PLAYER_FindShortcut(SHORTCUT_TYPE_ACT, kActB), -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LISTBOXPOOL_pPool[i].bUsed, 0) << i;
    GAMESTATE_nState = 0;
    PMENU_pChar = nullptr;
}

}  // namespace

}  // namespace s_player_test
