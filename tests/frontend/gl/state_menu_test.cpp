// The main menu on the sample bundle, headless on the virtual clock: its opening animation, a
// touch that skips it, the more-games button without a save, the notice of a fake notice server
// shown once on the tenth frame; and the front end's transitions between its screens.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <cstdint>
#include <string>
#include <vector>

#include "hub/QuorSocial.h"
#include "engine/i_game.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/state_logo.h"
#include "frontend/state_menu.h"
#include "frontend/statemainmenu_saveslot.h"
#include "frontend/statemainmenu_selectclass.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_alert.h"
#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_log.h"
#include "host/host_settings.h"
#include "host/host_trace.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "shell/run_script.h"
#include "shell/velmargl2AppDelegate.h"
#include "shell/w_Extend.h"
#include "support/front_applet.h"
#include "support/http_server.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"

namespace {

constexpr int32_t kNewGame[2] = {240, 142}, kContinue[2] = {240, 190}, kCredits[2] = {240, 238},
                  kMoreGames[2] = {240, 286}, kConfig[2] = {451, 289};

class Menu : public testsupport::FrontApplet {
protected:
    void EnterMenu() {
        BootToTitle();
        Key(-5);
        ASSERT_EQ(STATE_nState, STATE_MENU);
    }
public:
    // A tap on a big button and the frames of its press animation.
    void Press(const int32_t* at) {
        Tap(at[0], at[1]);
        Step(4);
    }
protected:
};

// Frame by frame the title shrinks to half its size and rises, and the buttons and the effect
// circle fade in over ten frames.
TEST_F(Menu, TheOpeningAnimationFrameByFrame) {
    const int32_t scales[] = {100, 98, 96, 94, 92, 88, 84, 76, 68, 50, 50, 50};
    for (int32_t n = 0; n < 12; ++n) EXPECT_EQ(MAINMENU_TitleScale(n), scales[n]) << n;
    EnterMenu();
    const IMGLOC* frame = IMGSYS_GetLoc(8, 1);
    ASSERT_NE(frame, nullptr);
    // A point on the new-game button's frame, away from its label, and the background under it
    // as the first frame shows it (the buttons fully transparent).
    const int32_t x = 124 + frame->ox + 6, y = 117 + frame->oy + frame->h / 2;
    std::vector<int> seen;
    for (int32_t n = 0; n <= 11; ++n) {
        Step();
        EXPECT_EQ(mainMenuFrameCnt, n + 1);
        seen.push_back(Brightness(x, y));
    }
    // Fading in over ten frames, then steady.
    EXPECT_NE(seen[0], seen[10]);
    EXPECT_NE(seen[4], seen[10]);
    EXPECT_EQ(seen[10], seen[11]);
}

TEST_F(Menu, ATouchDuringTheOpeningOnlyEndsIt) {
    EnterMenu();
    Step(3);
    Tap(kNewGame[0], kNewGame[1]);
    EXPECT_EQ(mainMenuFrameCnt, 10);
    EXPECT_EQ(uiControlCursor, nullptr);
    Step(6);
    EXPECT_EQ(STATE_nState, STATE_MENU);
}

TEST_F(Menu, WithoutASaveOrALoginMoreGamesDoesNothing) {
    EnterMenu();
    Step(12);
    EXPECT_EQ(saveFileExistFlag, 0u);
    std::string log;
    host::log_capture(&log);
    Press(kMoreGames);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(LastHubPage(log), "");
    // With a save it opens the hub's more-games page over the application's window (which, with no
    // hub server named, tells the player that the hub could not be reached).
    const std::shared_ptr<host::Window> window = host::Window::make();
    window->set_root_view_controller(std::make_shared<host::ViewController>());
    window->make_key_and_visible();
    saveFileExistFlag = 1;
    Press(kMoreGames);
    host::log_capture(nullptr);
    EXPECT_EQ(LastHubPage(log), "game");
    EXPECT_TRUE(POPUPMSG_bOn & 1);
}

TEST_F(Menu, AReleaseOutsideTheButtonRunsNothing) {
    EnterMenu();
    Step(12);
    Touch(kPress, kCredits[0], kCredits[1]);
    Touch(kMove, 20, 20);
    Touch(kRelease, 20, 20);
    Step(4);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(uiControlCursor, nullptr);
}

// The front end's transitions, each from its screen entered afresh.
TEST_F(Menu, TheFrontEndsTransitions) {
    struct Case {
        const char* what;
        uint16_t from;
        void (*act)(Menu*);
        uint16_t to;
        int32_t enterType;  // the save slots' enter type after it; -1 not checked
    };
    const Case cases[] = {
        {"menu: new game", STATE_MENU, [](Menu* t) { t->Press(kNewGame); }, STATE_SAVESLOT, 0},
        {"menu: continue", STATE_MENU, [](Menu* t) { t->Press(kContinue); }, STATE_SAVESLOT, 1},
        {"menu: credits", STATE_MENU, [](Menu* t) { t->Press(kCredits); }, STATE_CREDIT, -1},
        {"menu: configuration", STATE_MENU, [](Menu*) { Tap(kConfig[0], kConfig[1]); }, STATE_CONFIG, -1},
        {"credits: back", STATE_CREDIT, [](Menu*) { Tap(456, 24); }, STATE_MENU, -1},
        {"configuration: back", STATE_CONFIG, [](Menu*) { Tap(456, 24); }, STATE_MENU, -1},
        {"save slots: back", STATE_SAVESLOT, [](Menu*) { Tap(456, 24); }, STATE_MENU, -1},
        {"save slots: an empty slot for a new game", STATE_SAVESLOT, [](Menu*) { Tap(240, 89); Step(4); }, STATE_SELECTCLASS, -1},
        {"class selection: back", STATE_SELECTCLASS, [](Menu*) { Tap(456, 24); }, STATE_SAVESLOT, -1},
        {"scenario: new game", STATE_SCENARIO, [](Menu*) { Tap(240, 132); Step(4); }, STATE_SAVESLOT, 0},
        {"scenario: continue", STATE_SCENARIO, [](Menu*) { Tap(240, 184); Step(4); }, STATE_SAVESLOT, 1},
        {"scenario: back", STATE_SCENARIO, [](Menu*) { Tap(456, 24); }, STATE_MENU, -1},
        {"hub invitation: later", STATE_HUB, [](Menu*) { Tap(165, 269); Step(4); }, STATE_MENU, -1},
    };
    BootToTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STATESAVESLOT_nEnterType = 0;
        CREATECHARACTER_nLoadType = 0;
        STATE_Set(c.from);
        // Past the menu's opening, whose touches only end it.
        Step(c.from == STATE_MENU ? 12 : 1);
        c.act(this);
        EXPECT_EQ(STATE_nState, c.to);
        if (c.enterType >= 0) {
            EXPECT_EQ(STATESAVESLOT_nEnterType, c.enterType);
        }
    }
}

TEST_F(Menu, TheLogoFadesInAndLeadsToTheTitle) {
    BootToTitle();
    STATE_Set(STATE_LOGO);
    EXPECT_EQ(LOGO_nState, 1);
    EXPECT_EQ(LOGOSTATE_GetAnimationID(), 253);
    Step(19);
    EXPECT_EQ(STATE_nState, STATE_LOGO);
    Step(1);
    EXPECT_EQ(STATE_nState, STATE_TITLE);
    // The animation before it: select jumps to its last four frames, then the logo follows.
    STATE_Set(STATE_LOGO);
    LOGO_nState = 0;
    EXPECT_EQ(LOGOSTATE_GetAnimationID(), 254);
    Key(-5);
    Step(30);
    EXPECT_EQ(LOGO_nState, 1);
}

// ---- The game notice ----

class MenuNotice : public Menu {
protected:
    void SetUp() override {
        Menu::SetUp();
        g_AppDelegate = &delegate;
    }
    void TearDown() override {
        g_AppDelegate = nullptr;
        Menu::TearDown();
    }
    velmargl2AppDelegate delegate{nullptr, nullptr, nullptr};
};

// The fake notice server named in the settings answers the request of the boot; the notice shows
// once, on the menu's tenth frame, and a run script's alert line answers it.
TEST_F(MenuNotice, TheNoticeOfTheServerShowsOnceOnTheTenthFrame) {
    testsupport::FakeHttpServer server([](const testsupport::HttpExchange& r) {
        testsupport::HttpReply reply;
        reply.body = r.path() == "/game/velmar3/notice.php" ? "OK|Maintenance|Servers are down tonight" : "NO";
        return reply;
    });
    tmp.write("home/settings.ini", "notice_server = http://127.0.0.1:" + std::to_string(server.port()) + "\n");
    ASSERT_TRUE(host::settings_load(tmp.path() + "/home/settings.ini"));
    BootToTitle();
    // The request of the boot is answered on the main loop.
    ASSERT_TRUE(server.wait_for_requests(1));
    // A generous real-time limit: a loaded machine can hold the answer's thread up for seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host::http_pending() > 0 && std::chrono::steady_clock::now() < end) {
        host::run_once(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g_Notice.flag, 1);
    EXPECT_EQ(server.requests()[0].target.find("lang=eng&udid=none&appid=com.malvik.velmar3") != std::string::npos, true);
    Key(-5);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    Step(10);
    EXPECT_TRUE(host::alerts_shown().empty());
    Step(1);
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "Maintenance");
    EXPECT_EQ(host::alerts_shown()[0].message, "Servers are down tonight");
    // The script answers it; the menu entered again shows nothing more.
    std::string error;
    ASSERT_TRUE(RunScript_Parse("0 alert 0\n", &script, &error));
    EXPECT_TRUE(RunScript_HandGameEvent(script[0]));
    EXPECT_EQ(host::alert_open(), nullptr);
    STATE_Set(STATE_CREDIT);
    STATE_Set(STATE_MENU);
    Step(15);
    EXPECT_EQ(host::alerts_shown().size(), 1u);
}

TEST_F(MenuNotice, ATouchBeforeTheTenthFrameBringsTheNoticeForward) {
    EnterMenu();
    g_Notice.flag = 1;
    g_Notice.title = "T";
    g_Notice.message = "M";
    Step(2);
    Tap(10, 10);
    EXPECT_TRUE(host::alerts_shown().empty());
    Step(1);
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(g_Notice.flag, 0);
}

}  // namespace
