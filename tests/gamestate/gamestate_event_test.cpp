#include "gamestate/gamestate_event.h"

#include <string>
#include <vector>

#include "engine/i_key.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "play_fixture.h"
#include "support/event_tables.h"
#include "touch/vp_control.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"
#include "world/s_player.h"

namespace gamestate_event_test {

namespace {

using testsupport::EventCommand;
using testsupport::EventTables;

constexpr uint8_t kNoSkip = 1, kInPlace = 2;
constexpr int kKeyTrigger = 5;
const EventCommand kNothing{28};

class EventState : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Start();
    }
    void TearDown() override {
        EVTSYSTEM_TextCtrl = TEXTCTRL2{};
        EVTSYSTEM_Initialize();
        PlayTest::TearDown();
    }
    // Starts a new event of the flags, the earlier ones counting as done (the tables live as long
    // as the test).
    int Begin(uint8_t flags) {
        const int e = events.Add(flags, {{7, 0, 0}}, {kNothing});
        events.Install();
        for (int earlier = 0; earlier < e; ++earlier) EVTSYSTEM_SetEventState(earlier, 1);
        EXPECT_EQ(EVTSYSTEM_DoCheckAllEvent(kKeyTrigger), e);
        host::trace_take();
        return e;
    }
    // A tap (press and release) at a logical point.
    static void Tap(int x, int y) {
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_PRESS, x, y, 0);
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_RELEASE, x, y, 0);
    }
    // A dialogue of two pages typing in on block entry 0, as its command leaves it.
    void Dialogue() {
        text_rows_ = events.Command(0);
        EVTSYSTEM_pDataBuf[0] = text_rows_;
        EVTSYSTEM_nDataBufSize = 1;
        EVTSYSTEM_nDataBufFrame[0] = 1;
        EVTSYSTEM_nTextDataBuf = 0;
        EVTSYSTEM_nSaveParam[1] = 2;
        EVTSYSTEM_pText = "one&Ptwo";
        EVTSYSTEM_nTextDisplayFrame = 0;
        TEXTCTRL2& t = EVTSYSTEM_TextCtrl;
        t = TEXTCTRL2{};
        t.pLine = lines_;
        t.nLineCount = 2;
        t.pPage = pages_;
        t.nPageCount = 2;
    }

    EventTables events;

private:
    const uint8_t* text_rows_ = nullptr;
    TEXTCTRL2_LINE lines_[2] = {};
    uint8_t pages_[2] = {0, 1};
};

TEST_F(EventState, EnteringMakesTheScreenAndSkipControlsAndLeavingDropsThem) {
    Begin(0);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    ASSERT_EQ(UI_listControl.nCount, 2);
    const UICONTROL& screen = UI_listControl.pControl[0];
    const UICONTROL& skip = UI_listControl.pControl[1];
    EXPECT_EQ((std::vector<int>{screen.cx, screen.cy, screen.w, screen.h}), (std::vector<int>{240, 160, 480, 320}));
    EXPECT_EQ(screen.fpDraw, nullptr);
    EXPECT_EQ(screen.fpEvent, EVENTSTATE_EventOK);
    EXPECT_EQ((std::vector<int>{skip.cx, skip.cy, skip.w, skip.h}), (std::vector<int>{449, 17, 80, 50}));
    EXPECT_EQ(skip.fpDraw, EVENTSTATE_DrawSkip);
    EXPECT_EQ(skip.fpEvent, EVENTSTATE_EventSkip);
    GAMESTATE_SetState(GAMESTATE_PLAY);
    EXPECT_EQ(UI_listControl.nCount, 0);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
}

TEST_F(EventState, TheSkipButtonSkipsASkippableEventAndTheScreenConfirms) {
    struct Case {
        const char* what;
        uint8_t flags;
        int x, y;
        bool skips, confirms;
    } cases[] = {
        {"the button", 0, 449, 17, true, false},
        {"the button's corner", 0, 410, 41, true, false},
        {"just off the button", 0, 408, 17, false, true},
        {"elsewhere", 0, 100, 200, false, true},
        // The screen's control lies under the button and takes the touch too (every control under
        // a touch gets it): where nothing is skipped, the tap confirms like any other.
        {"the button of a fixed event", kNoSkip, 449, 17, false, true},
        {"elsewhere in a fixed event", kNoSkip, 100, 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.flags);
        Dialogue();
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_PRESS, c.x, c.y, 0);
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_MOVE, c.x, c.y, 0);
        EXPECT_EQ(EVTSYSTEM_nState, 1);  // nothing happens before the release
        EXPECT_EQ(EVTSYSTEM_TextCtrl.bPageShown, 0);
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_RELEASE, c.x, c.y, 0);
        EXPECT_EQ(EVTSYSTEM_nState, c.skips ? 7 : 1);
        EXPECT_EQ(EVTSYSTEM_TextCtrl.bPageShown, c.confirms ? 1 : 0);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        EVTSYSTEM_Initialize();
    }
}

TEST_F(EventState, ATapCompletesTheDialogueThenTurnsItsPageSevenFramesLater) {
    Begin(0);
    Dialogue();
    Tap(100, 200);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.bPageShown, 1);
    // The interpreter is held still while the frames count the whole text shown.
    EVTSYSTEM_nState = 0;
    std::vector<uint32_t> counted;
    for (int i = 0; i < 8; ++i) {
        GAMESTATE_ProcessEvent();
        counted.push_back(EVTSYSTEM_nTextDisplayFrame);
    }
    EXPECT_EQ(counted, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 7}));
    EVTSYSTEM_nState = 3;
    EVTSYSTEM_nTextDisplayFrame = 6;
    Tap(100, 200);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.nCurrentPage, 0);  // too soon
    EVTSYSTEM_nTextDisplayFrame = 7;
    Tap(100, 200);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.nCurrentPage, 1);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.bPageShown, 0);
    // While the page types in, and for a narration, nothing is counted.
    EVTSYSTEM_nState = 0;
    GAMESTATE_ProcessEvent();
    EXPECT_EQ(EVTSYSTEM_nTextDisplayFrame, 0u);
    EVTSYSTEM_TextCtrl.bPageShown = 1;
    EVTSYSTEM_nSaveParam[1] = 45;
    GAMESTATE_ProcessEvent();
    EXPECT_EQ(EVTSYSTEM_nTextDisplayFrame, 0u);
}

TEST_F(EventState, PlayTimeStandsStillAndTheHudShowsOnlyUnderInPlaceEvents) {
    struct Case {
        uint8_t flags;
        std::vector<std::string> draws;
    } cases[] = {
        {0, {}},
        {kInPlace, {"VP_Draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        Begin(c.flags);
        // One pad object that notes its drawing and runs an animation the pad's step would advance.
        VP_Reset();
        gVpControl[VP_MENU].used = 1;
        gVpControl[VP_MENU].backDraw = [](int32_t) { host::trace("VP_Draw"); };
        VP_ObjectSetAni(VP_MENU, VP_ANI_RUN, 100, 0);
        const auto cool = g_nGlobalCoolTimeCount;
        EVTSYSTEM_nState = 0;  // held still
        Frame();
        EXPECT_EQ(g_nGlobalCoolTimeCount, cool);
        std::vector<std::string> draws;
        for (const std::string& name : Calls()) {
            if (name == "VP_Draw") draws.push_back(name);
        }
        if (gVpControl[VP_MENU].aniCount != 0) draws.push_back("VP_Process");
        VP_Reset();
        EXPECT_EQ(draws, c.draws);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        EVTSYSTEM_Initialize();
    }
}

}  // namespace

}  // namespace gamestate_event_test
