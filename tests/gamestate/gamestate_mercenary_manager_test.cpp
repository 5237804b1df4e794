// The mercenary manager: which entries a slot allows, moving over the slots and entries, joining,
// leaving (and where a newcomer's slot says it stands) and dismissing.
#include <gtest/gtest.h>

#include "frontend/s_save.h"
#include "gamestate/gamestate_mercenary_info.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "mercenary_fixture.h"
#include "world/s_map.h"

namespace gamestate_mercenary_manager_test {

namespace {

using namespace mercenarytest;

// The state numbers the manager moves between: back from the manager lands in 7, and choosing the
// information entry opens 40.
constexpr int kManagerState = 39, kInfoState = 40, kPartyState = 7;
// Key codes fed to KeyOf: left and right step over the slots, up and down over the entries.
enum { kLeftKey = 0, kRightKey = 1, kUpKey = 2, kDownKey = 3, kSelectKey = 4, kBackKey = 18 };
// The entries are bit flags, so an expected set of entries is written by or-ing them into the
// value compared with MERCENARYMANAGERMENU_nMenuOn.
enum { kJoin = MERCENARYMANAGER_JOIN, kLeave = MERCENARYMANAGER_LEAVE, kInfo = MERCENARYMANAGER_INFO,
       kDismiss = MERCENARYMANAGER_DISMISS };

class Manager : public MercenaryScreens {
protected:
    // ASSERT_EQ in a void helper only returns from the helper, so a failed entry stops the rest of
    // Enter but not the test that called it.
    void Enter() {
        GAMESTATE_SetState(kManagerState);
        ASSERT_EQ(GAMESTATE_nState, kManagerState);
    }
    // Sets the entry index directly and then presses select, so a test reaches any entry without
    // stepping to it; 0 joins, 1 leaves, 2 opens the information and 3 dismisses.
    static void Choose(int entry) {
        MERCENARYMANAGERMENU_nIndex = entry;
        KeyOf(kSelectKey);
    }
};

TEST_F(Manager, AllowedEntriesFollowTheMemberAndTheSlot) {
    struct Case {
        const char* what;
        int id;            // kWarrior hired, kPlainNpc not
        bool member;
        int situation;
        int life;
        bool fixed, block;
        int entries;
    } cases[] = {
        {"a parked hired mercenary", kWarrior, false, CHAR_SITUATION_PARKED, 50, false, false, kJoin | kInfo | kDismiss},
        {"a plain NPC outside the party", kPlainNpc, false, CHAR_SITUATION_PARKED, 50, false, false, kJoin | kInfo},
        {"a standing member", kWarrior, true, CHAR_SITUATION_ACTIVE, 50, false, false, kLeave | kInfo},
        {"a dying member", kWarrior, true, CHAR_SITUATION_DYING, 50, false, false, kInfo},
        {"a dead member", kWarrior, true, CHAR_SITUATION_DEAD_MEMBER, 0, false, false, kInfo},
        {"a member without life", kWarrior, true, CHAR_SITUATION_ACTIVE, 0, false, false, kInfo},
        {"a fixed slot", kWarrior, false, CHAR_SITUATION_PARKED, 50, true, false, kInfo},
        {"during an event's scene", kWarrior, true, CHAR_SITUATION_ACTIVE, 50, false, true, kInfo},
    };
    // Each case hires a fresh character and, once checked, removes it from the party and releases
    // its slot, so the next case starts with no slot held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* ch = Hire(c.id, c.member);
        CHAR_SetSituation(ch, c.situation);
        ch->nLife = c.life;
        const int slot = ch->nMercenarySlot;
        if (c.fixed) MERCENARYSYSTEM_pSlotList[slot].nFlags |= MERCENARYSLOT_FIXED;
        MERCENARYSYSTEM_bEventBlock = c.block ? 1 : 0;
        MERCENARYMANAGERMENU_SetSlot(slot);
        EXPECT_EQ(MERCENARYMANAGERMENU_pCharacter, ch);
        EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn, c.entries);
        // Cleared before the cleanup so the event block of one case does not refuse the next
        // case's entries.
        MERCENARYSYSTEM_bEventBlock = 0;
        PARTY_Exclude(ch, 1);
        MERCENARYSYSTEM_Release(static_cast<uint64_t>(slot));
    }
    // The main player and an empty slot.
    MERCENARYMANAGERMENU_UpdateMenuInfo(0, hero);
    // The hero of slot 0 is never offered leave.
    EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn & kLeave, 0);
    // Slot 9 is empty here, so no character is chosen and no entry allowed.
    MERCENARYMANAGERMENU_SetSlot(9);
    EXPECT_EQ(MERCENARYMANAGERMENU_pCharacter, nullptr);
    EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn, 0);
}

TEST_F(Manager, KeysWrapOverSlotsAndEntries) {
    Enter();
    // Entering the manager starts on slot 1.
    EXPECT_EQ(MERCENARYMANAGERMENU_nSlot, 1);
    const struct {
        int key, slot, index;
    } steps[] = {{kLeftKey, 15, 0}, {kRightKey, 1, 0}, {kRightKey, 2, 0}, {kUpKey, 2, 3},
                 {kDownKey, 2, 0}, {kDownKey, 2, 1}};
    for (const auto& s : steps) {
        KeyOf(s.key);
        EXPECT_EQ(MERCENARYMANAGERMENU_nSlot, s.slot);
        EXPECT_EQ(MERCENARYMANAGERMENU_nIndex, s.index);
    }
    KeyOf(kBackKey);
    EXPECT_EQ(GAMESTATE_nState, kPartyState);
}

TEST_F(Manager, JoiningLeavingAndTheInformation) {
    CHARACTER* ch = Hire(kWarrior, false);
    Enter();
    ASSERT_EQ(MERCENARYMANAGERMENU_pCharacter, ch);
    Choose(0);
    EXPECT_EQ(PARTY_IsMember(ch), 1);
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);
    // Once joined, join and dismiss are withdrawn and leave is offered.
    EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn, kLeave | kInfo);
    Choose(1);
    EXPECT_EQ(PARTY_IsMember(ch), 0);
    // Leaving puts the character in the vanishing situation, not back to parked.
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_VANISHING);
    EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn, kJoin | kInfo | kDismiss);
    Choose(2);
    EXPECT_EQ(GAMESTATE_nState, kInfoState);
    EXPECT_EQ(MERCENARYINFO_pCharacter, ch);
    EXPECT_EQ(MERCENARYINFO_nReturnState, kManagerState);
}

TEST_F(Manager, AFullPartyAndALastStandingMemberAreRefused) {
    CHARACTER* outside = Hire(kWarrior, false);
    Hire(kArcher, true);
    // With the archer and this NPC in the party it has no room for another member, so joining
    // returns 0 and shows message 175.
    ASSERT_EQ(PARTY_Include(Npc(kPlainNpc, 0, 0)), 1);
    EXPECT_EQ(MERCENARYMANAGERMENU_IncludeParty(outside), 0);
    EXPECT_EQ(Box(), MessageText(175));
    // Closed so that the next check reads the box of the leave refusal, not this one.
    CloseBox();
    // Alone in the party, a member cannot leave.
    PARTY_Initialize();
    ASSERT_EQ(PARTY_SetMember(0, outside), 1);
    CHAR_SetSituation(outside, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(MERCENARYMANAGERMENU_ExcludeParty(outside), 0);
    EXPECT_EQ(Box(), MessageText(57));
}

TEST_F(Manager, DismissingAsksFirstAndMovesToTheLowestSlotStillHeld) {
    Hire(kArcher, false);                // slot 1
    CHARACTER* ch = Hire(kWarrior, false);  // slot 2
    Enter();
    KeyOf(kRightKey);
    ASSERT_EQ(MERCENARYMANAGERMENU_nSlot, 2);
    Choose(3);
    EXPECT_EQ(Box(), MessageText(29));
    // The question opens with index 1, No, focused, so AnswerYes must move to Yes before
    // confirming.
    EXPECT_EQ(POPUPMSG_nIndex, 1);  // No is focused
    AnswerYes();
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[2].nFlags & MERCENARYSLOT_USED, 0);
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_FREE);
    // With slot 2 freed, the choice moves to slot 1, the lowest slot still held.
    EXPECT_EQ(MERCENARYMANAGERMENU_nSlot, 1);
    // Dismissing the last one leaves the choice where it was.
    Choose(3);
    AnswerYes();
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[1].nFlags & MERCENARYSLOT_USED, 0);
    EXPECT_EQ(MERCENARYMANAGERMENU_nSlot, 1);
    EXPECT_EQ(MERCENARYMANAGERMENU_pCharacter, nullptr);
    EXPECT_EQ(MERCENARYMANAGERMENU_nMenuOn, 0);
}

TEST_F(Manager, JoiningWhereSavingIsNotAllowedTakesThePlaceOfTheMemberAliveAtTheLastLoad) {
    // The hero's slot holds where the party was stored; the newcomer's slot where it was left.
    const int live = hero->nMercenarySlot;
    ASSERT_GE(live, 0);
    struct Case {
        const char* what;
        int map;
        int liveSlot;
        bool moved;
    } cases[] = {
        {"on a map where saving is allowed", playtest::kTown, live, false},
        {"where saving is not allowed", playtest::kNoSave, live, true},
        {"where saving is not allowed, nobody alive at the last load", playtest::kNoSave, 255, false},
        {"where saving is not allowed, a live slot beyond the roster", playtest::kNoSave, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* ch = Hire(kWarrior, false);
        MERCENARYSLOT& own = MERCENARYSYSTEM_pSlotList[ch->nMercenarySlot];
        own.nMapID = 5;
        own.x = 40;
        own.y = 56;
        MERCENARYSLOT& stored = MERCENARYSYSTEM_pSlotList[live];
        stored.nMapID = 1;
        stored.x = 312;
        stored.y = 184;
        SAVE_nLiveMercenarySlot = static_cast<uint8_t>(c.liveSlot);
        MAP_nID = c.map;
        EXPECT_EQ(MERCENARYMANAGERMENU_IncludeParty(ch), 1);
        // Set back to the town right after the call, so the rest of the case runs on a map where
        // saving is allowed.
        MAP_nID = playtest::kTown;
        EXPECT_EQ(PARTY_IsMember(ch), 1);
        EXPECT_EQ(own.nMapID, c.moved ? 1 : 5);
        EXPECT_EQ(own.x, c.moved ? 312 : 40);
        EXPECT_EQ(own.y, c.moved ? 184 : 56);
        // The stored place itself is left as it was.
        EXPECT_EQ(stored.nMapID, 1);
        EXPECT_EQ(stored.x, 312);
        const int slot = ch->nMercenarySlot;
        PARTY_Exclude(ch, 1);
        MERCENARYSYSTEM_Release(static_cast<uint64_t>(slot));
    }
    // Reset to 255, nobody alive at the last load, so later tests do not see the last case's
    // value.
    SAVE_nLiveMercenarySlot = 255;
}

}  // namespace

}  // namespace gamestate_mercenary_manager_test
