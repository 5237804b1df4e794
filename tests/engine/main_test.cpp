#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_sound.h"
#include "engine/i_inputqueue.h"
#include "engine/i_key.h"
#include "engine/main.h"
#include "frontend/state_credit.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/state_menu.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "gamestate/gamestate_wipeout.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_trace.h"
#include "online/s_network.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "online/sns_buttons.h"
#include "gamedata_fixture.h"
#include "support/engine_reset.h"
#include "support/list_builder.h"
#include "support/platform_start.h"
#include "support/sound_fixture.h"
#include "world/s_map.h"
#include "support/sample_bundle.h"
#include "support/temp_dir.h"
#include "touch/vp_control.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"

namespace {

using testsupport::RunFor;

class Applet : public ::testing::Test {
protected:
    // Boot step 4 reads and writes the settings files of a home folder; every boot creates the
    // pool afresh.
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        ASSERT_TRUE(host::paths_init(home.path()));
    }
    void TearDown() override {
        testsupport::ResetEngine();
        host::paths_reset();
        MEM_Reset();
    }
    testsupport::TempDir home;

    // Launches and runs the boot until the first frame has run.
    void Boot() {
        InstallFrameBuffer();
        DelegateCall_startClet();
        RunFor(100 + 4 + 100 + 100);  // boot ticks, startClet, first frame
        ASSERT_EQ(g_nGlobalFrame, 1u);
        host::trace_take();
    }
    static void InstallFrameBuffer() {
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT);
    }
    // The game data and texts of the sample bundle, and the rich-text pool the message box needs.
    void UseSampleData() {
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_TRUE(testsupport::LoadSampleData());
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
    }
    static int64_t NextFrameIn() {
        return static_cast<int64_t>(host::timer_fire_date(static_cast<host::LoopTimer*>(g_MainTimer.handle)) * 1000) -
               RZ_knlCurrentTime();
    }
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (auto& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
    testsupport::TempDir tmp;
};

TEST_F(Applet, BootStepsRunOnConsecutiveTicksAfter100ms) {
    InstallFrameBuffer();
    EXPECT_EQ(DelegateCall_startClet(), 0);
    RunFor(99);
    EXPECT_EQ(g_StartCletCnt, 0);
    RunFor(1);
    EXPECT_EQ(g_StartCletCnt, 1);
    RunFor(3);
    EXPECT_EQ(g_StartCletCnt, 4);
    EXPECT_EQ(APPINFO_nTimer, 66);  // step 4 loads the settings
    EXPECT_EQ(KEY_bActive, 1);
    RunFor(1);
    EXPECT_EQ(g_StartCletCnt, 5);
    EXPECT_EQ(g_StartTimer.handle, nullptr);  // the start timer is removed
    RunFor(50);
    EXPECT_EQ(g_StartCletCnt, 5);
    EXPECT_EQ(STATE_fpProcess, nullptr);  // startClet comes 100 ms after step 5
    RunFor(50);
    EXPECT_EQ(STATE_nState, 0);
    EXPECT_NE(STATE_fpProcess, nullptr);
    EXPECT_EQ(g_nGlobalFrame, 0u);
    RunFor(99);
    EXPECT_EQ(g_nGlobalFrame, 0u);
    RunFor(1);
    EXPECT_EQ(g_nGlobalFrame, 1u);
}

TEST_F(Applet, BootWithoutAFrameBufferFailsWithANonZeroStatus) {
    // The minimal renderer set has no screen frame buffer: the software renderer cannot start.
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    DelegateCall_startClet();
    try {
        RunFor(200);
        FAIL() << "the boot went on without a frame buffer";
    } catch (const testsupport::ExitCalled& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(g_StartCletCnt, 2);
}

TEST_F(Applet, StartCletGuardsReEntry) {
    startClet_count = 1;
    RZ_knlDefTimer(&g_MainTimer, startClet);
    RZ_knlSetTimer(&g_MainTimer, 0, nullptr);
    RunFor(5);
    EXPECT_EQ(g_MainTimer.handle, nullptr);  // the main timer stays removed
    EXPECT_EQ(STATE_fpProcess, nullptr);
    EXPECT_EQ(startClet_count, 2);
}

int32_t g_slowFrameMs;
int32_t g_processRuns;
int32_t SlowProcess() {
    ++g_processRuns;
    host::clock_advance_us(g_slowFrameMs * 1000);
    return 0;
}

TEST_F(Applet, FramePeriod) {
    Boot();
    EXPECT_EQ(NextFrameIn(), 120);  // the init state runs slower
    STATE_Set(STATE_TITLE);
    STATE_fpProcess = SlowProcess;
    struct Case {
        int32_t work;
        int64_t next;
    } cases[] = {{0, 66}, {20, 46}, {56, 10}, {60, 10}, {200, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        g_slowFrameMs = c.work;
        g_processRuns = 0;
        RunFor(NextFrameIn());
        EXPECT_EQ(g_processRuns, 1);
        EXPECT_EQ(NextFrameIn(), c.next);
    }
    // Asleep: the frame timer polls every 100 ms and runs nothing.
    pauseClet();
    uint32_t frame = g_nGlobalFrame;
    RunFor(NextFrameIn());
    EXPECT_EQ(NextFrameIn(), 100);
    EXPECT_EQ(g_nGlobalFrame, frame);
    resumeClet();
    EXPECT_EQ(NextFrameIn(), 10);  // the next frame comes 10 ms after resuming
}

// The control tree's only control answers 2 to the first event it sees and 1 to the others.
int32_t g_treeEvents;
int32_t StopAtFirst(CONTROL2*, int32_t, int32_t, int32_t) { return ++g_treeEvents == 1 ? 2 : 1; }

TEST_F(Applet, TheControlTreeCanLeaveTheFramesOtherEventsQueued) {
    Boot();
    STATE_Set(STATE_TITLE);
    STATE_fpProcess = SlowProcess;  // counts the process steps
    g_slowFrameMs = 0;
    g_processRuns = 0;
    g_treeEvents = 0;
    ASSERT_NE(testsupport::AddControl(nullptr, false, StopAtFirst), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* e = static_cast<INPUTEVENT*>(MEM_Malloc(sizeof(INPUTEVENT)));
        auto* item = static_cast<LINKEDLISTITEM*>(MEM_Malloc(sizeof(LINKEDLISTITEM)));
        ASSERT_TRUE(e != nullptr && item != nullptr);
        *e = INPUTEVENT{};
        e->nEvent = 24;
        e->nTime = static_cast<uint64_t>(RZ_knlCurrentTime());
        testsupport::AppendItem(&g_lnkInputQueue, item, e);
    }
    // The answer 2 ends the frame's events at the first: the other two wait, and the state did
    // not run for it.
    MainProcess(&g_MainTimer, nullptr);
    EXPECT_EQ(g_treeEvents, 1);
    EXPECT_EQ(INPUTQUEUE_GetSize(), 2u);
    EXPECT_EQ(g_processRuns, 0);
    // The next frame offers both, and the state runs once for each.
    MainProcess(&g_MainTimer, nullptr);
    EXPECT_EQ(g_treeEvents, 3);
    EXPECT_EQ(INPUTQUEUE_GetSize(), 0u);
    EXPECT_EQ(g_processRuns, 2);
}

TEST_F(Applet, PlayIdleOpensTheGameMenuAfterTenMinutes) {
    Boot();
    STATE_Set(STATE_GAME);
    GAMESTATE_nState = 2;
    int64_t now = RZ_knlCurrentTime();
    struct Case {
        int64_t idle;
        uint8_t popup;
        bool opens;
    } cases[] = {{600000, 0, false}, {600001, 1, false}, {600001, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        GAMESTATE_nState = 2;
        POPUPMSG_bOn = c.popup;
        CHECKTIME_nLastInputTime = static_cast<uint64_t>(now - c.idle);
        CHECKTIME_nUnitTick = 0;
        MainProcess(&g_MainTimer, nullptr);
        EXPECT_EQ(GAMESTATE_nState, c.opens ? 3 : 2);
        if (c.opens) { EXPECT_EQ(CHECKTIME_nLastInputTime, CHECKTIME_nCurrentTime); }
        EXPECT_EQ(CHECKTIME_nUnitTick, g_nGlobalFrame + 15);
    }
}

void NotCalled() { ADD_FAILURE() << "the disconnect task should have been cleared"; }

TEST_F(Applet, NetworkIdleDisconnectsAfterThreeMinutes) {
    Boot();
    UseSampleData();
    const char* const again =
        "일정시간 동안 입력이 없어서, 접속을 종료합니다. 다시 시도 해 주시기 바랍니다.";
    const char* const restart =
        "일정시간 동안 입력이 없어서, 접속을 종료합니다. 다시 시작 해 주시기 바랍니다.";
    const char* const saveOrLeave = MEMORYTEXT_GetText(MEM_ReadUint16(EXCELDATA_GetRow(EXCELDATA_TEXTDATABASE, 161)));
    ASSERT_NE(saveOrLeave, nullptr);
    ASSERT_NE(*saveOrLeave, 0);
    struct Case {
        uint16_t state;
        uint8_t networkMode;
        uint8_t type;
        const char* text;
        POPUPMSG_Callback yes;
        POPUPMSG_Callback no;
    } cases[] = {{STATE_RESTORE, 0, 0, restart, NW_PopupNetworkError, nullptr},
                 {STATE_GAME, 1, 1, saveOrLeave, NW_PopupSaveNoKey, NW_NoKeyInput},
                 {STATE_SETUPENV, 0, 0, "일정시간 동안 입력이 없어서, 접속을 종료합니다.", nullptr, nullptr},
                 {STATE_MENU, 0, 0, again, NW_PopupNetworkError, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        POPUPMSG_Free();
        STATE_nState = c.state;
        GAMESTATE_bNetworkMode = c.networkMode;
        NW_nState = 2;
        NW_fpDisconnectNextTask = NotCalled;
        int64_t now = RZ_knlCurrentTime();
        CHECKTIME_nLastInputTime = static_cast<uint64_t>(now - 180000);
        CHECKTIME_nUnitTick = 0;
        MainProcess(&g_MainTimer, nullptr);
        EXPECT_EQ(NW_nState, 2);  // exactly three minutes: nothing yet
        EXPECT_EQ(POPUPMSG_bOn, 0);
        CHECKTIME_nLastInputTime = static_cast<uint64_t>(now - 180001);
        CHECKTIME_nUnitTick = 0;
        MainProcess(&g_MainTimer, nullptr);
        EXPECT_EQ(NW_nState, 0);
        EXPECT_EQ(NW_fpDisconnectNextTask, nullptr);
        EXPECT_EQ(CHECKTIME_nLastInputTime, CHECKTIME_nCurrentTime);
        // The box is open with its text and the disconnect's answers.
        ASSERT_EQ(POPUPMSG_bOn, 1);
        EXPECT_EQ(POPUPMSG_nType, c.type);
        EXPECT_EQ(POPUPMSG_nDisplayType, 0);
        ASSERT_NE(POPUPMSG_pText, nullptr);
        EXPECT_STREQ(POPUPMSG_pText, c.text);
        EXPECT_EQ(POPUPMSG_fpOK, c.yes);
        EXPECT_EQ(POPUPMSG_fpCancel, c.no);
    }
    POPUPMSG_Free();
}

TEST_F(Applet, IdleChecksRunEvery15Frames) {
    Boot();
    STATE_Set(STATE_GAME);
    CHECKTIME_nUnitTick = g_nGlobalFrame + 15;
    GAMESTATE_nState = 2;
    // The check runs on the first frame past the unit tick.
    for (int i = 0; i < 16; ++i) {
        CHECKTIME_nLastInputTime = 0;  // idle for ages
        MainProcess(&g_MainTimer, nullptr);
        if (i < 15) { EXPECT_EQ(GAMESTATE_nState, 2) << i; }
    }
    EXPECT_EQ(GAMESTATE_nState, 3);
}

TEST_F(Applet, TouchesRefreshTheIdleClockAndKeysDoNot) {
    Boot();
    CHECKTIME_nCurrentTime = 5000;
    CHECKTIME_nLastInputTime = 1;
    KEY_bActive = 1;
    handleCletEvent_Key(2, -1);
    EXPECT_EQ(CHECKTIME_nLastInputTime, 1u);
    handleCletEvent(2, nullptr, 0);  // event 2 with a key code for a point: the idle clock only
    EXPECT_EQ(CHECKTIME_nLastInputTime, 5000u);
    EXPECT_TRUE(Calls().empty());
    gAppSleepInfoTouch = 1;
    CHECKTIME_nCurrentTime = 6000;
    int32_t p[2] = {10, 10};
    handleCletEvent(23, p, 0);
    EXPECT_EQ(CHECKTIME_nLastInputTime, 5000u);  // ignored while touches sleep
}

// Receivers of the control list and the pad at one logical point, noting each touch they get
// with the point it arrived at (the list and the pad themselves record nothing).
void ReceiveAt(int32_t x, int32_t y) {
    static UICONTROL control;
    control = UICONTROL{};
    control.cx = x;
    control.cy = y;
    control.fpEvent = [](UICONTROL* c, int32_t event) { host::trace("UICONTROLLIST_Event", event, c->cx, c->cy); };
    UI_listControl = UICONTROLLIST{1, 1, &control, 0};
    VP_Reset();
    VPOBJECT& menu = gVpControl[VP_MENU];
    menu.used = 1;
    menu.hitX = x;
    menu.hitY = y;
    menu.touch = [](int32_t, int32_t px, int32_t py) { host::trace("VP_TouchEvent", 23, px, py); };
}

TEST_F(Applet, TouchRoutingOrder) {
    Boot();
    int32_t point[2] = {200, 100};  // device pixels; logical (100, 50)
    struct Case {
        const char* what;
        uint32_t event;
        void (*setup)();
        const char* expect;  // first call, or "" for a dropped touch
    } cases[] = {
        // A drawn social button under the point takes the press (its refused login resumes the loop).
        {"social buttons on press", 23,
         [] {
             gSNSShow = 1;
             pSNSImage = reinterpret_cast<SGL_Texture*>(&gSNSData);  // a sheet counts as loaded
             NRV_SNSSetButton(2, 90, 40);
             POPUPMSG_bOn = 1;
             gAppSleepInfo = 1;
         },
         ""},
        {"message box keeps it from the rest", 25, [] { gSNSShow = 1; POPUPMSG_bOn = 1; NPCPopup.nFlags = 1; }, ""},
        {"npc popup keeps it from the rest", 24, [] { NPCPopup.nFlags = 1; isChoicePopupActive = 1; }, ""},
        // The choice box takes it (and records nothing); the wipe-out pop-up behind it does not.
        {"choice popup keeps it from the rest", 23, [] { isChoicePopupActive = 1; WipeOutPopup.nFlags = 1; GAMESTATE_nState = 2; STATE_nState = 8; }, ""},
        // The wipe-out pop-up takes the release and hands it nowhere else (its own answer is below).
        {"wipe-out on release", 24, [] { WipeOutPopup.nFlags = 1; GAMESTATE_nState = 2; STATE_nState = 8; }, ""},
        {"wipe-out press falls through", 23, [] { WipeOutPopup.nFlags = 1; GAMESTATE_nState = 2; STATE_nState = 8; }, "VP_TouchEvent"},
        {"isReleased bypasses popups", 23, [] { isReleased = 1; POPUPMSG_bOn = 1; GAMESTATE_nState = 3; STATE_nState = 5; g_uiView.fpTouch = [](int32_t x, int32_t y, int32_t e) { host::trace("menu page touch", e, x, y); }; }, "menu page touch"},
        // The crafting screen takes its touches itself (its own tests follow them); nothing else does.
        {"mixture", 25, [] { GAMESTATE_nState = 31; STATE_nState = 8; }, ""},
        {"other sub-state drops", 23, [] { GAMESTATE_nState = 40; STATE_nState = 8; }, ""},
        {"control list screens", 23, [] { STATE_nState = 10; }, "UICONTROLLIST_Event"},
        {"event sub-state uses the list", 23, [] { STATE_nState = 8; GAMESTATE_nState = 13; }, "UICONTROLLIST_Event"},
        {"AI page uses the list", 23, [] { STATE_nState = 8; GAMESTATE_nState = 2; TouchUIView_bAIConfig = 1; }, "UICONTROLLIST_Event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ResetEngine();
        ReceiveAt(100, 50);
        c.setup();
        handleCletEvent(c.event, point, 0);
        auto calls = host::trace_take();
        // The social button's refused like wakes the loop again through the shell.
        if (std::string(c.what) == "social buttons on press") {
            EXPECT_EQ(gAppSleepInfo, 0);
        }
        if (*c.expect == 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].name, c.expect);
        EXPECT_EQ(calls.size(), 1u);
        // Every consumer gets the point on the logical screen.
        long x = calls[0].b;
        EXPECT_EQ(x, 100);
    }
}

TEST_F(Applet, TheStoreTakesPressesOnTheLogicalScreenAndDropsMoves) {
    Boot();
    int32_t point[2] = {200, 100};  // device pixels; logical (100, 50)
    for (uint32_t event : {25u, 23u}) {
        SCOPED_TRACE(event);
        testsupport::ResetEngine();
        GAMESTATE_nState = 16;
        STATE_nState = 8;
        // The previous-page button under the logical point, on the second of two pages.
        STOREMENU_Reset();
        const int32_t prev[4] = {98, 48, 102, 52};
        for (int k = 0; k < 4; ++k) g_GameStoreButton[STORE_AREA_PREV][k] = prev[k];
        gStoreListPageCur = gStoreListPageTotal = 2;
        handleCletEvent(event, point, 0);
        EXPECT_EQ(gStoreListPageCur, event == 23 ? 1 : 2);
    }
    STOREMENU_Reset();
}

TEST_F(Applet, AReleaseOnTheWipeOutPopupReachesItsButtonsOnTheLogicalScreen) {
    Boot();
    int32_t point[2] = {200, 100};  // device pixels; logical (100, 50)
    for (uint32_t event : {23u, 25u, 24u}) {
        SCOPED_TRACE(event);
        testsupport::ResetEngine();
        GAMESTATE_nState = 33;
        STATE_nState = 8;
        WipeOutPopup.nFlags = 1;
        TakePositionRect(&WipeOutPopup.button[1].rect, 100, 50, 1, 1);
        handleCletEvent(event, point, 0);
        // Only the release chooses the button; presses and moves go on to the other consumers.
        EXPECT_EQ(WIPEOUT_nMenuIndex, event == 24 ? 1 : 0);
    }
}

int32_t g_pressed;
int32_t RecordKey(int32_t key) {
    g_pressed = key;
    return 0;
}

int32_t g_answers;
void CountAnswer(uint64_t param) { g_answers += static_cast<int32_t>(param); }

TEST_F(Applet, MessageBoxTakesTouchesBeforeTheOtherPopups) {
    Boot();
    ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
    g_answers = 0;
    POPUPMSG_CreateOK("Saved.", 0, 0, CountAnswer, 7);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    POPUPMSG_Draw();
    POPUPMSG_Draw();  // opened: the box takes touches from here on
    NPCPopup.nFlags = 1;
    gSNSShow = 1;
    const PopupRect& ok = popup.button[0].rect;
    // Device pixels are twice the logical ones.
    int32_t point[2] = {2 * (ok.x1 + 5), 2 * (ok.y1 + 5)};
    handleCletEvent(23, point, 0);
    EXPECT_TRUE(Calls().empty());  // undrawn social buttons take nothing
    EXPECT_EQ(popup.button[0].pImage, IMGSYS_GetLoc(6, 73));            // pressed (null without the unit)
    EXPECT_EQ(POPUPMSG_bOn, 1);
    handleCletEvent(24, point, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(g_answers, 7);
    // Closed, the NPC popup gets the next touch: a release on its close button in the NPC talk
    // screen sends the back key to the screen.
    InitNPCPopup();
    GAMESTATE_nState = 14;
    STATE_fpPressKey = RecordKey;
    KEY_bActive = 1;
    g_pressed = 0;
    const PopupRect& close = NPCPopup.button[1].rect;
    int32_t onClose[2] = {2 * (close.x1 + 5), 2 * (close.y1 + 5)};
    handleCletEvent(24, onClose, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(g_pressed, KEYSET_nData[18]);
    EXPECT_EQ(isReleased, 0);
    // A touch beside the window is the window's too: nothing reaches the screen.
    g_pressed = 0;
    int32_t beside[2] = {10, 10};
    handleCletEvent(24, beside, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(g_pressed, 0);
}

TEST_F(Applet, MainMenuOpeningSwallowsTheFirstTouch) {
    Boot();
    STATE_nState = STATE_MENU;
    mainMenuFrameCnt = 3;
    ReceiveAt(10, 10);
    int32_t point[2] = {20, 20};
    handleCletEvent(23, point, 0);
    EXPECT_EQ(mainMenuFrameCnt, 10);
    EXPECT_TRUE(Calls().empty());
    handleCletEvent(23, point, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"UICONTROLLIST_Event"});
    UI_listControl = UICONTROLLIST{};
}

TEST_F(Applet, KeysAreRecordedOnlyWhileActive) {
    STATE_fpPressKey = RecordKey;
    g_pressed = 0;
    KEY_bActive = 0;
    handleCletEvent_Key(2, -4);
    EXPECT_EQ(KEY_bPressed, 0);
    EXPECT_EQ(g_pressed, 0);
    KEY_bActive = 1;
    handleCletEvent_Key(2, -4);
    EXPECT_EQ(KEY_bPressed, 1);
    EXPECT_EQ(KEY_bReleased, 0);
    EXPECT_EQ(KEY_nCode, -4);
    EXPECT_EQ(g_pressed, -4);
    g_pressed = 0;
    handleCletEvent_Key(3, -4);
    EXPECT_EQ(KEY_bReleased, 1);
    EXPECT_EQ(g_pressed, 0);  // a release calls no handler
    handleCletEvent_Key(7, -1);
    EXPECT_EQ(KEY_nCode, -4);
}

uint8_t g_releasedInAnswer;
void NoteAnswer(uint64_t) {
    ++g_answers;
    g_releasedInAnswer = isReleased;
}

TEST_F(Applet, PauseAndResumeActOnceEach) {
    Boot();
    ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
    STATE_nState = STATE_GAME;
    GAMESTATE_nState = 2;
    g_answers = 0;
    g_releasedInAnswer = 0;
    POPUPMSG_CreateOK("Quest accepted.", 0, 6, NoteAnswer, 0);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    pauseClet();
    pauseClet();
    EXPECT_EQ(g_nPauseResumeFlag, 1);
    EXPECT_EQ(gAppSleepInfo, 1);
    EXPECT_EQ(KEY_bActive, 0);
    EXPECT_EQ(GAMESTATE_nState, 3);  // the game menu opens on its first page
    EXPECT_EQ(TouchUIView_getState(), 0);
    Calls();
    // The OK box is confirmed with the select key, sent while isReleased is set.
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(g_answers, 1);
    EXPECT_EQ(g_releasedInAnswer, 1);
    EXPECT_EQ(KEY_nCode, -5);
    EXPECT_EQ(isReleased, 0);
    resumeClet();
    resumeClet();
    EXPECT_EQ(g_nPauseResumeFlag, 0);
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_EQ(KEY_bActive, 1);
}

// The sample bundle's game data and sound project, with its effects created.
class AppletSound : public gamedata::GameDataTest {
protected:
    void SetUp() override {
        gamedata::GameDataTest::SetUp();
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        envInfoData[0] = 0x06;  // sound on, as the settings' defaults have it
        Credit_nOstIndex = 0;   // the credits start on their first piece (an earlier test may have moved it)
        SOUNDSYSTEM_Create();
    }
};

TEST_F(AppletSound, PauseStopsTheSoundAndResumePlaysTheMusicOfTheScreen) {
    struct Case {
        uint16_t state;
        int8_t eventBgm;
        int32_t map;
        std::vector<std::string> playing;
    } cases[] = {
        {STATE_TITLE, -1, -1, {"BGM/bgm_title"}},
        {STATE_CREDIT, -1, -1, {"BGM/bgm_ost_gate"}},  // the credits' current piece
        {STATE_GAME, 5, 0, {"BGM/bgm_event"}},      // the event's music wins over the map's
        {STATE_GAME, -1, 0, {"BGM/bgm_town", "SE/amb_town"}},
        {STATE_GAME, -1, -1, {}},                   // no map: no music
    };
    for (const Case& c : cases) {
        STATE_nState = c.state;
        GAMESTATE_nState = 0;
        EVTSYSTEM_nEventBGM = c.eventBgm;
        MAP_nID = c.map;
        for (int round = 0; round < 2; ++round) {  // the same music restarts after every pause
            pauseClet();
            EXPECT_TRUE(testsupport::PlayingEvents().empty());
            resumeClet();
            EXPECT_EQ(testsupport::PlayingEvents(), c.playing) << "state " << c.state << " round " << round;
        }
        pauseClet();
        resumeClet();
        pauseClet();
    }
}

TEST_F(Applet, DestroyTearsDown) {
    Boot();
    startClet_count = 1;
    destroyClet();
    EXPECT_EQ(Main_ChecKEnterDestroyClet(), 1);
    EXPECT_EQ(g_MainTimer.handle, nullptr);
    EXPECT_EQ(startClet_count, 0);
    uint32_t frame = g_nGlobalFrame;
    RunFor(1000);
    EXPECT_EQ(g_nGlobalFrame, frame);
}

}  // namespace
