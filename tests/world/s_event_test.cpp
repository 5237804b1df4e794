#include "world/s_event.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/i_key.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/state_game.h"
#include "party_fixture.h"
#include "frontend/s_save.h"
#include "support/save_world.h"
#include "support/event_tables.h"
#include "ui/s_ui_surface.h"
#include "world/s_quest.h"

namespace {

using partytest::PartyTest;
using testsupport::EventArea;
using testsupport::EventCommand;
using testsupport::EventCondition;
using testsupport::EventTables;

// Event flags.
enum : uint8_t { kNoSkip = 1, kInPlace = 2, kRepeat = 4, kNotTalk = 8 };
// Triggers.
enum { kTalk = 1, kArea = 2, kAfter = 3, kLife = 4, kKey = 5, kDeath = 6, kChoice = 7 };
// A command that does nothing and is done at once, and one that waits p3 frames.
const EventCommand kNothing{28};
EventCommand Wait(uint32_t frames) { return EventCommand{14, 0, 0, frames}; }

constexpr int kMap = 5;

class EventTest : public PartyTest {
protected:
    void AddTables(testsupport::GameTables& t) override {
        PartyTest::AddTables(t);
        t.Size(EXCELDATA_QUESTINFOBASE, 1);
        for (int q = 0; q < 3; ++q) t.At(EXCELDATA_QUESTINFOBASE, q).u8(0, 0);
    }
    void SetUp() override {
        PartyTest::SetUp();
        QUESTSYSTEM_Create();
        KEYSET_Update(0);
        EVTSYSTEM_Initialize();
        GAMESTATE_nState = GAMESTATE_PLAY;
        MAP_nID = kMap;
        MAP_nBGM = -1;
        SURFACE_Command(SURFACE_OFF, 0, 0);
        hero = Make(CHAR_KIND_HERO, 0, 10);
        hero->x = 10 * 16 + 8;
        hero->y = 12 * 16 + 8;
        PLAYER_SetMainPlayer(hero);
        PLAYER_SetActivePlayer(hero);
        PARTY_SetMember(0, hero);
        MAP_bFocusMove = 0;  // the camera stands on the hero
        MAP_SetFocus(hero->x, hero->y);
    }
    void TearDown() override {
        if (GAMESTATE_nState == GAMESTATE_EVENT) GAMESTATE_SetState(GAMESTATE_PLAY);
        EVTSYSTEM_Initialize();
        CHOICE_nID = -1;
        CHOICE_nFocusIndex = 0;
        PartyTest::TearDown();
    }

    // Runs frames of the interpreter (the fade of the screen counts as over at once, as the
    // sub-state is not processed while one runs); the phase after each.
    static std::vector<int> Frames(int n) {
        std::vector<int> phases;
        for (int i = 0; i < n; ++i) {
            if (SURFACE_CheckProcess()) SURFACE_Command(SURFACE_OFF, 0, 0);
            EVTSYSTEM_Process();
            phases.push_back(EVTSYSTEM_nState);
        }
        return phases;
    }
    // Frames until the running event has ended: the interpreter is idle, or the end of the event
    // started another (at most 100 frames).
    static int RunToEnd() {
        for (int i = 1; i <= 100; ++i) {
            const int before = EVTSYSTEM_nState;
            Frames(1);
            if (EVTSYSTEM_nState == 0 || (EVTSYSTEM_nState == 1 && before != 1)) return i;
        }
        return -1;
    }
    // Whether the commands of this build wait (a wait of 3 frames is not done at once).
    static bool CommandsWait() {
        EVTSYSTEM_nDataBufFrame[0] = 0;
        const bool waits = EVTSYSTEM_RunCommand(0, 14, 0, 0, 3, nullptr) != EVTCMD_FINISHED;
        EVTSYSTEM_nDataBufFrame[0] = 0;
        return waits;
    }
    // Frames the frame-size counter takes to grow from 0 and to shrink from its limit.
    static int GrowFrames() {
        EVTUI_nFrameSize = 0;
        int n = 1;
        while (EVTUI_ProcessFrame(1) && n < 100) ++n;
        EVTUI_nFrameSize = 0;
        return n;
    }
    static int ShrinkFrames() {
        EVTUI_nFrameSize = EVTUI_nFrameSizeLimit;
        int n = 1;
        while (EVTUI_ProcessFrame(0) && n < 100) ++n;
        EVTUI_nFrameSize = 0;
        return n;
    }
    static int Key(int role) { return KEYSET_nData[role]; }

    CHARACTER* hero = nullptr;
    testsupport::SlotWatch slotFile;  // the active slot's file, for the saves
};

TEST_F(EventTest, ConditionsOfEveryKindHoldOnlyForTheirTriggers) {
    EventTables events;
    const int doneEvent = events.Add(0, {}, {kNothing});
    CHARACTER* villager = Make(CHAR_KIND_NPC, partytest::kOrdinaryNpc);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, partytest::kMonster, 1, CHAR_SIDE_HOSTILE);
    struct Case {
        const char* what;
        std::vector<EventCondition> conditions;
        int trigger;
        std::function<void()> setup;
        int holds;
    } cases[] = {
        {"area: inside", {{0, kMap, EventArea(9, 11, 10, 12)}}, kArea, nullptr, 1},
        {"area: any trigger", {{0, kMap, EventArea(10, 12, 10, 12)}}, kChoice, nullptr, 1},
        {"area: another map", {{0, kMap + 1, EventArea(9, 11, 10, 12)}}, kArea, nullptr, 0},
        {"area: outside", {{0, kMap, EventArea(11, 12, 12, 13)}}, kArea, nullptr, 0},
        {"area: no active player", {{0, kMap, EventArea(9, 11, 10, 12)}}, kArea, [] { PLAYER_pActivePlayer = nullptr; }, 0},
        {"done bit set", {{1, 1, static_cast<uint32_t>(doneEvent)}}, kArea, nullptr, 1},
        {"done bit clear", {{1, 0, static_cast<uint32_t>(doneEvent)}}, kArea, nullptr, 0},
        {"quest state allowed", {{2, 0x04, 1}}, kKey, nullptr, 1},
        {"quest state not allowed", {{2, 0x0B, 1}}, kKey, nullptr, 0},
        {"quest past the table", {{2, 0xFF, 3}}, kKey, nullptr, 0},
        {"talk to that NPC", {{3, 2, partytest::kOrdinaryNpc}}, kTalk, [&] { PLAYER_pNearNPC = villager; }, 1},
        {"talk without a near NPC", {{3, 2, 9}}, kTalk, nullptr, 1},
        {"talk to another NPC", {{3, 2, 9}}, kTalk, [&] { PLAYER_pNearNPC = villager; }, 0},
        {"talk of another kind", {{3, 1, partytest::kOrdinaryNpc}}, kTalk, nullptr, 0},
        {"talk on an area step", {{3, 2, partytest::kOrdinaryNpc}}, kArea, nullptr, 0},
        {"death matches", {{4, 1, 9}}, kDeath, [] { EVTSYSTEM_nObjectType = 1; EVTSYSTEM_nObjectID = 9; }, 1},
        {"death ends the test", {{4, 1, 9}, {5, 0, 0}}, kDeath, [] { EVTSYSTEM_nObjectType = 1; EVTSYSTEM_nObjectID = 9; }, 1},
        {"another death", {{4, 1, 9}}, kDeath, [] { EVTSYSTEM_nObjectType = 1; EVTSYSTEM_nObjectID = 8; }, 0},
        {"death stops other triggers", {{0, kMap, EventArea(0, 0, 39, 29)}, {4, 1, 9}}, kArea,
         [] { EVTSYSTEM_nObjectType = 1; EVTSYSTEM_nObjectID = 9; }, 0},
        {"kind 5 never", {{5, 0, 0}}, kArea, nullptr, 0},
        {"life of that monster", {{6, 1, partytest::kMonster}}, kLife, [&] { EVTSYSTEM_pObject = wolf; }, 1},
        {"life of any hero", {{6, 0, 77}}, kLife, [&] { EVTSYSTEM_pObject = hero; }, 1},
        {"life of another monster", {{6, 1, 7}}, kLife, [&] { EVTSYSTEM_pObject = wolf; }, 0},
        {"life without a character", {{6, 1, partytest::kMonster}}, kLife, nullptr, 0},
        {"life on another trigger", {{6, 1, partytest::kMonster}}, kArea, [&] { EVTSYSTEM_pObject = wolf; }, 0},
        {"NPC key", {{7, 0, 0}}, kKey, nullptr, 1},
        {"NPC key on a talk", {{7, 0, 0}}, kTalk, nullptr, 0},
        {"choice", {{8, 2, 40}}, kChoice, [] { CHOICE_nID = 40; CHOICE_nFocusIndex = 2; }, 1},
        {"choice of another answer", {{8, 2, 40}}, kChoice, [] { CHOICE_nID = 40; CHOICE_nFocusIndex = 1; }, 0},
        {"choice of another id", {{8, 2, 40}}, kChoice, [] { CHOICE_nID = 41; CHOICE_nFocusIndex = 2; }, 0},
        {"a kind above 8", {{9, 0, 0}}, kArea, nullptr, 0},
        {"no conditions", {}, kArea, nullptr, 0},
        {"the second fails", {{7, 0, 0}, {1, 0, static_cast<uint32_t>(doneEvent)}}, kKey, nullptr, 0},
    };
    std::vector<int> ids;
    for (const Case& c : cases) ids.push_back(events.Add(0, c.conditions, {kNothing}));
    events.Install();
    EVTSYSTEM_SetEventState(doneEvent, 1);
    QUESTSYSTEM_pState[1] = 2;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLAYER_pActivePlayer = hero;
        PLAYER_pNearNPC = nullptr;
        EVTSYSTEM_pObject = nullptr;
        EVTSYSTEM_nObjectType = 0;
        EVTSYSTEM_nObjectID = 0;
        CHOICE_nID = -1;
        CHOICE_nFocusIndex = 0;
        if (c.setup) c.setup();
        EXPECT_EQ(EVTSYSTEM_CheckCondition(ids[static_cast<size_t>(i++)], c.trigger), c.holds);
    }
    EXPECT_EQ(EVTSYSTEM_CheckCondition(-1, kArea), 0);
    EXPECT_EQ(EVTSYSTEM_CheckCondition(static_cast<int>(ids.size()) + 1, kArea), 0);
}

TEST_F(EventTest, ATriggerStartsTheLowestEventNotYetDoneAndNeverNests) {
    EventTables events;
    const int first = events.Add(0, {{7, 0, 0}}, {kNothing});
    const int second = events.Add(0, {{7, 0, 0}}, {kNothing});
    const int unconditioned = events.Add(0, {}, {kNothing});
    events.Install();
    EXPECT_EQ(EVTSYSTEM_CheckAllEvent(kKey), first);
    EVTSYSTEM_SetEventState(first, 1);
    EXPECT_EQ(EVTSYSTEM_CheckAllEvent(kKey), second);
    EXPECT_EQ(EVTSYSTEM_CheckAllEvent(kTalk), -1);
    EXPECT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), second);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, second);
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    // While the event runs, no trigger starts anything.
    EVTSYSTEM_SetEventState(first, 0);
    EXPECT_EQ(EVTSYSTEM_CheckAllEvent(kKey), -1);
    // An event without conditions starts only when asked for by id.
    GAMESTATE_SetState(GAMESTATE_PLAY);
    for (int e : {first, second}) EVTSYSTEM_SetEventState(e, 1);
    EXPECT_EQ(EVTSYSTEM_CheckAllEvent(kKey), -1);
    EVTSYSTEM_SetReady(unconditioned);
    EXPECT_EQ(EVTSYSTEM_nID, unconditioned);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
}

TEST_F(EventTest, DoneBitsAndIdsOutsideTheTablesAreSafe) {
    EventTables events;
    for (int i = 0; i < 10; ++i) events.Add(0, {}, {kNothing});
    const int broken = events.AddRaw(0, 0, 0, 11, 0);  // commands past the table
    events.Install();
    EXPECT_EQ(EVTSYSTEM_nEventStateSize, 2);
    EVTSYSTEM_SetEventState(9, 1);
    EXPECT_EQ(EVTSYSTEM_pEventState[1], 0x02);
    EXPECT_EQ(EVTSYSTEM_GetEventState(9), 1);
    EVTSYSTEM_SetEventState(9, 0);
    EXPECT_EQ(EVTSYSTEM_GetEventState(9), 0);
    for (int id : {-1, broken + 1, 5000}) {
        SCOPED_TRACE(id);
        EVTSYSTEM_SetEventState(id, 1);
        EXPECT_EQ(EVTSYSTEM_GetEventState(id), 0);
        EVTSYSTEM_SetReady(id);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        EXPECT_EQ(EVTSYSTEM_LoadEvent(id), 0);
    }
    EXPECT_EQ(EVTSYSTEM_pEventState[0], 0);
    EXPECT_EQ(EVTSYSTEM_pEventState[1], 0);
    // A range leaving the table is not started, and reads as a finished script.
    EVTSYSTEM_SetReady(broken);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(EVTSYSTEM_nState, 0);
    EXPECT_EQ(EVTSYSTEM_nIndex, EVTSYSTEM_nDataCount);
}

TEST_F(EventTest, ANormalEventGoesThroughItsPhasesFrameByFrame) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {kNothing, kNothing, kNothing});
    events.Install();
    const int grow = GrowFrames(), shrink = ShrinkFrames();
    CHARACTER* spawned = Make(CHAR_KIND_MONSTER, partytest::kMonster, 1, CHAR_SIDE_HOSTILE);
    spawned->nOrigin = 1;
    MAP_nBGM = 4;
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_EVENT);
    EXPECT_EQ(spawned->nSituation, CHAR_SITUATION_HIDING);  // spawned monsters leave the scene
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    // Begin, the frame growing in, the whole script in one frame, the frame shrinking, the end.
    std::vector<int> expected{2};
    expected.insert(expected.end(), static_cast<size_t>(grow - 1), 2);
    expected.push_back(3);
    expected.push_back(4);  // the script of instantaneous commands closes in the frame it is loaded
    expected.insert(expected.end(), static_cast<size_t>(shrink - 1), 4);
    expected.push_back(5);
    expected.push_back(0);
    EXPECT_EQ(Frames(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(EVTSYSTEM_nIndex, EVTSYSTEM_nDataCount);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(EVTSYSTEM_GetEventState(e), 1);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_KEYS);
    EXPECT_EQ(spawned->nControl, CHAR_CONTROL_AI);
}

TEST_F(EventTest, AnInPlaceEventHasNoFramePhasesAndLeavesTheSceneAlone) {
    EventTables events;
    const int e = events.Add(kInPlace, {{7, 0, 0}}, {kNothing});
    events.Install();
    CHARACTER* spawned = Make(CHAR_KIND_MONSTER, partytest::kMonster, 1, CHAR_SIDE_HOSTILE);
    spawned->nOrigin = 1;
    CHARACTER* follower = Make(CHAR_KIND_NPC, partytest::kSpecialNpc);
    PARTY_SetMember(1, follower);
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EXPECT_EQ(spawned->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(follower->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(Frames(4), (std::vector<int>{3, 4, 5, 0}));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(EventTest, FollowersHideForTheSceneAndWalkBackOutAfterIt) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {kNothing});
    events.Install();
    CHARACTER* follower = Make(CHAR_KIND_NPC, partytest::kSpecialNpc);
    PARTY_SetMember(1, follower);
    hero->nLife = 0;  // a fallen main player is brought back for the scene
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EXPECT_EQ(follower->nSituation, CHAR_SITUATION_HIDING);
    EXPECT_GT(hero->nLife, 0);
    while (EVTSYSTEM_nState != 4) ASSERT_LT(Frames(1).size(), 2u);
    // The closing waits while a follower is still hiding.
    for (int i = 0; i < 10; ++i) Frames(1);
    EXPECT_EQ(EVTSYSTEM_nState, 4);
    follower->nSituation = CHAR_SITUATION_HIDDEN;
    Frames(1);
    ASSERT_EQ(EVTSYSTEM_nState, 5);
    EXPECT_EQ(follower->nSituation, CHAR_SITUATION_ACTIVE);
    // It walks out from the active player; the event ends once it stands.
    if (follower->pAction != nullptr && follower->pAction->nID != 0) {
        Frames(1);
        EXPECT_EQ(EVTSYSTEM_nState, 5);  // still walking
    }
    CHAR_SetActionID(follower, 0, nullptr);
    follower->pAction = nullptr;
    Frames(1);
    EXPECT_EQ(EVTSYSTEM_nState, 0);
}

TEST_F(EventTest, AChoiceOpensAfterTheEventAndTheAfterEventTriggerIsStillTested) {
    EventTables chained;
    const int lead = chained.Add(0, {}, {kNothing});
    const int next = chained.Add(0, {{1, 1, static_cast<uint32_t>(lead)}}, {kNothing});
    chained.Install();
    // The choice opens instead of play, and the after-event trigger is still tested: the event it
    // starts takes over from the choice, whose leaving forgets it, so play follows that event.
    CHOICE_nID = 3;
    EVTSYSTEM_SetReady(lead);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, next);
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(CHOICE_nID, -1);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    // Once the after-event is done the choice stays open.
    CHOICE_nID = 3;
    EVTSYSTEM_SetReady(lead);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(GAMESTATE_nState, 38);
    EXPECT_EQ(CHOICE_nID, 3);
    EXPECT_EQ(EVTSYSTEM_GetEventState(lead), 1);
    EXPECT_EQ(EVTSYSTEM_GetEventState(next), 1);
}

TEST_F(EventTest, EventsFourFifteenAndSixteenSaveAsTheyEnd) {
    EventTables events;
    for (int i = 0; i < 415; ++i) events.Add(0, {}, {kNothing});
    ASSERT_EQ(events.Add(0, {}, {kNothing}), 415);
    ASSERT_EQ(events.Add(0, {{1, 1, 1}}, {kNothing}), 416);  // follows event 1
    events.Install();
    struct Case {
        int start;
        std::vector<int> saves;  // saves at the end of each event played
    } cases[] = {
        {415, {1}},     // ends with no event after it
        {1, {1, 1}},    // 416 follows: saved as it starts, and as it ends
        {3, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EVTSYSTEM_InitializeVariable();
        GAMESTATE_SetState(GAMESTATE_PLAY);
        slotFile.Start();
        EVTSYSTEM_SetReady(c.start);
        std::vector<int> saves;
        for (size_t run = 0; run < c.saves.size(); ++run) {
            ASSERT_GT(RunToEnd(), 0);
            saves.push_back(slotFile.Written() ? 1 : 0);
        }
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    }
}

TEST_F(EventTest, ARepeatableEventStartsAgainAfterItselfWhileItsConditionsHold) {
    EventTables events;
    const int repeat = events.Add(kRepeat | kInPlace, {{0, kMap, EventArea(10, 12, 10, 12)}}, {kNothing});
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kArea), repeat);
    ASSERT_GT(RunToEnd(), 0);
    // Its end raises the after-event trigger, which starts it again at once.
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(EVTSYSTEM_nID, repeat);
    EXPECT_EQ(EVTSYSTEM_GetEventState(repeat), 0);
    // Off the area it ends for good.
    hero->x = 0;
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(EVTSYSTEM_nState, 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(EventTest, AnAreaEventStartsRightAfterAnotherWhileThePlayerStandsInIt) {
    EventTables events;
    const int first = events.Add(0, {{7, 0, 0}}, {kNothing});
    const int area = events.Add(0, {{0, kMap, EventArea(10, 12, 10, 12)}}, {kNothing});
    events.Install();
    EVTSYSTEM_SetEventState(area, 1);
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), first);
    EVTSYSTEM_SetEventState(area, 0);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(EVTSYSTEM_nID, area);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
}

TEST_F(EventTest, TheSkipKeyFadesToBlackFinishesTheScriptAndFadesBackIn) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {kNothing, kNothing});
    const int fixed = events.Add(kNoSkip, {{7, 0, 0}}, {kNothing});
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EVTSYSTEM_PressKey(Key(22));
    EXPECT_EQ(EVTSYSTEM_nState, 7);
    EXPECT_EQ(EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP, 1);
    EXPECT_EQ(SURFACE_nType, SURFACE_FADE_OUT);
    // A second press changes nothing.
    SURFACE_nParam2 = 50;
    EVTSYSTEM_PressKey(Key(22));
    EXPECT_EQ(EVTSYSTEM_nState, 7);
    EXPECT_EQ(SURFACE_nParam2, 50);
    // The fade over: black is held while the rest runs in its finish forms, then a fade in.
    EXPECT_EQ(Frames(1), std::vector<int>{3});
    EXPECT_EQ(SURFACE_nType, SURFACE_HOLD);
    EXPECT_EQ(SURFACE_nParam2, 0);
    EVTSYSTEM_Process();
    EXPECT_EQ(EVTSYSTEM_nState, 8);
    EXPECT_EQ(SURFACE_nType, SURFACE_FADE_IN);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));
    EXPECT_EQ(Frames(1), std::vector<int>{0});
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(EVTSYSTEM_GetEventState(e), 1);
    // An event that cannot be skipped ignores the key.
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), fixed);
    EVTSYSTEM_PressKey(Key(22));
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP, 0);
}

TEST_F(EventTest, SkippingAnInPlaceEventLiftsTheBlackWithAFadeIn) {
    EventTables events;
    const int e = events.Add(kInPlace, {{7, 0, 0}}, {kNothing});
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EVTSYSTEM_PressKey(Key(22));
    Frames(1);
    EXPECT_EQ(SURFACE_nType, SURFACE_HOLD);
    EVTSYSTEM_Process();
    EXPECT_EQ(EVTSYSTEM_nState, 8);
    EXPECT_EQ(SURFACE_nType, SURFACE_FADE_IN);
    EXPECT_EQ(Frames(1), std::vector<int>{0});
}

TEST_F(EventTest, AMapChangeWhileSkippingEndsTheSkipAndTheRestPlays) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {kNothing, kNothing});
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    EVTSYSTEM_PressKey(Key(22));
    Frames(1);
    ASSERT_EQ(EVTSYSTEM_nState, 3);
    // The map change of the script cuts the skip: fade in, the frame fully open, skipping off.
    EVTSYSTEM_SetState(9);
    EXPECT_EQ(SURFACE_nType, SURFACE_FADE_IN);
    EXPECT_EQ(EVTUI_nFrameSize, EVTUI_nFrameSizeLimit);
    EXPECT_EQ(EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP, 0);
    EVTSYSTEM_Process();
    EXPECT_EQ(EVTSYSTEM_nState, 9);  // the fade runs
    // On the new map the rest plays and closes as a normal event does.
    EXPECT_EQ(Frames(2), (std::vector<int>{3, 4}));
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(EventTest, ABracketRunsItsFirstEightTogetherAndTheRestOneByOne) {
    if (!CommandsWait()) GTEST_SKIP() << "the commands of this build finish at once";
    EventTables events;
    std::vector<EventCommand> script{{19}};
    for (int i = 0; i < 10; ++i) script.push_back(Wait(2));
    script.push_back({20});
    const int e = events.Add(kInPlace, {{7, 0, 0}}, script);
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    Frames(2);  // begin, then the first block is loaded and run
    EXPECT_EQ(EVTSYSTEM_nDataBufSize, 8);
    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[7], 1);
    // Each wait runs three frames: the block of eight ends together, then the ninth and the tenth
    // rows run one block each, and the closing bracket ends the script.
    std::vector<int> sizes, rows, phases;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        sizes.push_back(EVTSYSTEM_nDataBufSize);
        const uint8_t* first = EVTSYSTEM_pDataBuf[0];
        rows.push_back(first == nullptr ? -1 : static_cast<int>((first - events.Command(0)) / 10));
        phases.push_back(EVTSYSTEM_nState);
    }
    EXPECT_EQ(sizes, (std::vector<int>{8, 1, 1, 1, 1, 0}));
    EXPECT_EQ(rows, (std::vector<int>{1, 9, 9, 10, 10, -1}));
    EXPECT_EQ(phases, (std::vector<int>{3, 3, 3, 3, 3, 4}));
}

TEST_F(EventTest, TheConfirmKeyCompletesTurnsAndEndsTheTextOnScreen) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {{2}, {45}});
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    // A dialogue of two pages typing in, as its command leaves it.
    TEXTCTRL2_LINE lines[2] = {};
    uint8_t pages[2] = {0, 1};
    TEXTCTRL2& text = EVTSYSTEM_TextCtrl;
    text.nTypingMode = 0;
    text.pLine = lines;
    text.nLineCount = 2;
    text.pPage = pages;
    text.nPageCount = 2;
    EVTSYSTEM_pDataBuf[0] = events.Command(0);
    EVTSYSTEM_nDataBufSize = 1;
    EVTSYSTEM_nDataBufFrame[0] = 4;
    EVTSYSTEM_nTextDataBuf = 0;
    EVTSYSTEM_pText = "page one&Ppage two";
    EVTSYSTEM_nSaveParam[1] = 2;
    EVTSYSTEM_nTextDisplayFrame = 3;
    struct Step {
        uint32_t shown;  // frames the whole text has shown before the press
        int page, pageShown, frame;
        uint32_t counter;
    } steps[] = {
        {3, 0, 1, 4, 0},   // the typing completes at once
        {6, 0, 1, 4, 6},   // too soon after it
        {7, 1, 0, 4, 0},   // the next page
        {7, 1, 1, 4, 0},   // completes the second page
        {7, 1, 1, -1, 7},  // the last page: the dialogue finishes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        EVTSYSTEM_nTextDisplayFrame = s.shown;
        EVTSYSTEM_PressKey(Key(4));
        EXPECT_EQ(text.nCurrentPage, s.page);
        EXPECT_EQ(text.bPageShown, s.pageShown);
        EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], s.frame);
        EXPECT_EQ(EVTSYSTEM_nTextDisplayFrame, s.counter);
    }
    // A narration: a press starts its fade-out, the next finishes it.
    EVTSYSTEM_pDataBuf[0] = events.Command(1);
    EVTSYSTEM_nSaveParam[1] = 45;
    EVTSYSTEM_nDataBufFrame[0] = 3;
    EVTSYSTEM_PressKey(Key(4));
    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], 6);
    EVTSYSTEM_PressKey(Key(4));
    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], -1);
    // Without a text on screen, or with its entry finished, the key does nothing.
    EVTSYSTEM_nDataBufFrame[0] = 3;
    EVTSYSTEM_pText = nullptr;
    EVTSYSTEM_PressKey(Key(4));
    EVTSYSTEM_pText = "gone";
    EVTSYSTEM_nTextDataBuf = 5;
    EVTSYSTEM_PressKey(Key(4));
    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], 3);
    EVTSYSTEM_pText = nullptr;
    text = TEXTCTRL2{};
}

TEST_F(EventTest, TheCameraDriftsUntilTheMapEdgeStopsIt) {
    struct Case {
        uint16_t direction;
        int x, y, dx, dy;
    } cases[] = {
        {0, 320, MAP_nFocusEY - 2, 0, 1},
        {1, MAP_nFocusBX + 2, 240, -1, 0},
        {2, 320, MAP_nFocusBY + 2, 0, -1},
        {3, MAP_nFocusEX - 2, 240, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        MAP_SetFocus(c.x, c.y);
        EVTSYSTEM_FocusInfo = EVTFOCUSINFO{c.direction, 1};
        Frames(1);
        EXPECT_EQ(MAP_nFocusX, c.x + c.dx);
        EXPECT_EQ(MAP_nFocusY, c.y + c.dy);
        Frames(1);
        EXPECT_EQ(EVTSYSTEM_FocusInfo.bOn, 1);
        Frames(1);  // at the edge: the focus stays and the drift stops
        EXPECT_EQ(MAP_nFocusX, c.x + 2 * c.dx);
        EXPECT_EQ(MAP_nFocusY, c.y + 2 * c.dy);
        EXPECT_EQ(EVTSYSTEM_FocusInfo.bOn, 0);
    }
}

TEST_F(EventTest, AreasAreArmedOnMapLoadAndDisarmedByEvent) {
    MAP_nW = 20;
    MAP_nH = 10;
    for (auto& row : MAP_nBaseInfo)
        for (uint8_t& cell : row) cell = 0;
    EventTables events;
    const int gate = events.Add(0, {{7, 0, 0}, {0, kMap, EventArea(2, 3, 3, 4)}}, {kNothing});
    const int done = events.Add(0, {{0, kMap, EventArea(5, 5, 5, 5)}}, {kNothing});
    const int elsewhere = events.Add(0, {{0, kMap + 1, EventArea(7, 7, 7, 7)}}, {kNothing});
    const int edge = events.Add(0, {{0, kMap, EventArea(18, 8, 30, 40)}}, {kNothing});
    events.Install();
    EVTSYSTEM_SetEventState(done, 1);
    EVTSYSTEM_CheckOnMapLoad();
    auto armed = [](int x, int y) { return (MAP_nBaseInfo[y][x] & MAP_CELL_EVENT) != 0; };
    EXPECT_TRUE(armed(2, 3) && armed(3, 3) && armed(2, 4) && armed(3, 4));
    EXPECT_FALSE(armed(4, 3) || armed(2, 5));
    EXPECT_FALSE(armed(5, 5));
    EXPECT_FALSE(armed(7, 7));
    EXPECT_TRUE(armed(19, 9));  // clipped to the map
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(EVTSYSTEM_GetEventArea(elsewhere, kMap + 1, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(EVTSYSTEM_GetEventArea(elsewhere, kMap, &x1, &y1, &x2, &y2), 0);
    EVTSYSTEM_SetEventAreaOff(gate, kMap);
    EXPECT_FALSE(armed(2, 3) || armed(3, 4));
    EVTSYSTEM_SetEventAreaOff(edge, kMap);
    EXPECT_FALSE(armed(19, 9));
}

TEST_F(EventTest, TheTalkMarkerFindsOnlyPlainTalkEventsWhoseOtherConditionsHold) {
    EventTables events;
    const int flag = events.Add(0, {}, {kNothing});
    const int notTalk = events.Add(kNotTalk, {{3, 2, 4}}, {kNothing});
    const int withArea = events.Add(0, {{3, 2, 4}, {0, kMap, EventArea(0, 0, 39, 29)}}, {kNothing});
    const int guarded = events.Add(0, {{1, 1, static_cast<uint32_t>(flag)}, {3, 2, 4}}, {kNothing});
    const int plain = events.Add(0, {{3, 2, 4}}, {kNothing});
    events.Install();
    (void)notTalk;
    (void)withArea;
    EXPECT_EQ(EVTSYSTEM_GetTalkEvent(4), plain);
    EVTSYSTEM_SetEventState(flag, 1);
    EXPECT_EQ(EVTSYSTEM_GetTalkEvent(4), guarded);
    EVTSYSTEM_SetEventState(guarded, 1);
    EVTSYSTEM_SetEventState(plain, 1);
    EXPECT_EQ(EVTSYSTEM_GetTalkEvent(4), -1);
    EXPECT_EQ(EVTSYSTEM_GetTalkEvent(5), -1);
    EXPECT_EQ(EVTSYSTEM_GetTalkEvent(-1), -1);
}

TEST_F(EventTest, CharactersAreFoundMadeOrRevivedForTheScript) {
    CHARACTER* npc = Make(CHAR_KIND_NPC, partytest::kOrdinaryNpc);
    EXPECT_EQ(EVTSYSTEM_FindCharacter(CHAR_KIND_NPC, partytest::kOrdinaryNpc), npc);
    CHARACTER* made = EVTSYSTEM_FindCharacter(CHAR_KIND_NPC, partytest::kSpecialNpc);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->nOrigin, 2);
    EXPECT_EQ(made->nDataID, partytest::kSpecialNpc);
    npc->nLife = 0;
    npc->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(EVTSYSTEM_FindCharacterSure(CHAR_KIND_NPC, partytest::kOrdinaryNpc), npc);
    EXPECT_GT(npc->nLife, 0);
    EXPECT_EQ(npc->x, hero->x);
    EXPECT_EQ(npc->y, hero->y);
    // A hired mercenary away from the map is asked of the save by its slot; with no save that
    // holds it, it is made afresh.
    MERCENARYSLOT& slot = MERCENARYSYSTEM_pSlotList[3];
    slot.nFlags = 1;
    slot.nKind = CHAR_KIND_NPC;
    slot.nDataID = 9;
    CHARACTER* fresh = EVTSYSTEM_FindCharacter(CHAR_KIND_NPC, 9);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->nDataID, 9);
    EXPECT_EQ(fresh->nOrigin, 2) << "no save holds it: made afresh";
    // Saved at level 7 in its slot and gone from the map: it comes back from the save.
    fresh->nLevel = 7;
    fresh->nMercenarySlot = 3;
    fresh->nOrigin = 0;
    ASSERT_EQ(SAVE_Save(), 1);
    CHARSYSTEM_Free(fresh);
    CHARACTER* hired = EVTSYSTEM_FindCharacter(CHAR_KIND_NPC, 9);
    ASSERT_NE(hired, nullptr);
    EXPECT_EQ(hired->nDataID, 9);
    EXPECT_EQ(hired->nLevel, 7) << "the saved record";
    EXPECT_EQ(hired->nMercenarySlot, 3);
    EXPECT_NE(hired->nOrigin, 2);
    slot = MERCENARYSLOT{};
    // A full pool makes nobody.
    while (CHARSYSTEM_Allocate() != nullptr) {
    }
    EXPECT_EQ(EVTSYSTEM_FindCharacter(CHAR_KIND_MONSTER, partytest::kMonster), nullptr);
    EXPECT_EQ(EVTSYSTEM_FindCharacterSure(CHAR_KIND_MONSTER, partytest::kMonster), nullptr);
}

TEST_F(EventTest, AJumpToAnEventWhoseCommandsLeaveTheTableEndsTheScript) {
    EventTables events;
    const int e = events.Add(0, {{7, 0, 0}}, {kNothing, kNothing});
    const int broken = events.AddRaw(0, 0, 1, 40, 0);
    events.Install();
    ASSERT_EQ(EVTSYSTEM_DoCheckAllEvent(kKey), e);
    Frames(1);
    // What the jump command does: the old event counts as done, the new one fails to load.
    EVTSYSTEM_UnloadEvent();
    EXPECT_EQ(EVTSYSTEM_LoadEvent(broken), 0);
    EXPECT_EQ(EVTSYSTEM_nID, broken);
    EVTSYSTEM_nState = 3;
    EXPECT_EQ(Frames(1), std::vector<int>{4});
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(EVTSYSTEM_GetEventState(e), 1);
    EXPECT_EQ(EVTSYSTEM_GetEventState(broken), 1);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(EventTest, LoadingAnEventResetsTheScriptState) {
    EventTables events;
    const int e = events.Add(0, {}, {kNothing, kNothing});
    const int second = events.Add(0, {}, {kNothing});
    events.Install();
    EVTSYSTEM_nEventBGM = 7;
    EVTSYSTEM_FocusInfo.bOn = 1;
    EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
    EVTSYSTEM_pFocusChar = hero;
    EVTSYSTEM_nFillTrans = 0;
    EVTSYSTEM_pDataBuf[3] = events.Command(0);
    EVTSYSTEM_nDataBufSize = 4;
    ASSERT_EQ(EVTSYSTEM_LoadEvent(second), 1);
    EXPECT_EQ(EVTSYSTEM_nID, second);
    EXPECT_EQ(EVTSYSTEM_nIndex, 2);
    EXPECT_EQ(EVTSYSTEM_nDataCount, 3);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, -1);
    EXPECT_EQ(EVTSYSTEM_FocusInfo.bOn, 0);
    EXPECT_EQ(EVTSYSTEM_nInfo, 0);
    EXPECT_EQ(EVTSYSTEM_pFocusChar, nullptr);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 100);
    EXPECT_EQ(EVTSYSTEM_nDataBufSize, 0);
    EXPECT_EQ(EVTSYSTEM_pDataBuf[3], nullptr);
    // Unloading marks it done.
    EVTSYSTEM_UnloadEvent();
    EXPECT_EQ(EVTSYSTEM_GetEventState(second), 1);
    EXPECT_EQ(EVTSYSTEM_GetEventState(e), 0);
}

}  // namespace
