/*
 * Tests STATE_Set, which installs a numbered state's enter, exit, process and key handlers, runs
 * the old exit handler first, and records the previous and current state numbers. The engine is
 * reset before and after each test, so handler pointers and state numbers never carry over between
 * tests. State 26 ends the process, so the table loop skips it and its own test catches the exit
 * raised by the test support.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/m_state.h"
#include "frontend/state_init.h"
#include "frontend/statemainmenu_selectclass.h"
#include "frontend/statemainmenu_unused.h"
#include "gamestate/state_game.h"
#include "support/engine_reset.h"

namespace {

// Calls of the substitute exit handler; cleared in SetUp so each test sees only its own.
std::vector<std::string> g_log;

int32_t ExitA() { g_log.push_back("exitA"); return 0; }

class StateSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        g_log.clear();
    }
    void TearDown() override { testsupport::ResetEngine(); }
};

TEST_F(StateSwitch, InstallsTheHandlersOfEachState) {
    // Which handlers each of the 29 states installs: E enter, X exit, P process, K press key,
    // R release key; "-" for none. The class confirmation (23) goes on into the game (8) as it
    // is entered: its handlers are those of where it leads.
    const char* expected[29] = {
        "EXPK", "EXPK", "EXPK", "EXP", "EXP", "EXPK", "EXPK", "-",    "EXPKR", "EXPK",
        "EXPK", "EXPK", "-",    "-",   "EXPK", "EXPK", "EXPK", "EXPK", "EXPK", "EXPK",
        "EXPK", "EXPK", "-",    "EXPKR", "EXPK", "EXPK", "",    "EXPK", "EXPK"};
    for (uint32_t n = 0; n < 29; ++n) {
        // Switching to the quit state would end the process mid-loop, so its own test covers it.
        if (n == STATE_QUIT) continue;
        SCOPED_TRACE(n);
        STATE_Set(n);
        std::string got;
        if (STATE_fpEnter) got += 'E';
        if (STATE_fpExit) got += 'X';
        if (STATE_fpProcess) got += 'P';
        if (STATE_fpPressKey) got += 'K';
        if (STATE_fpReleaseKey) got += 'R';
        if (got.empty()) got = "-";
        EXPECT_EQ(got, expected[n]);
        // State 23 moves straight on into state 8, so STATE_nState then reads 8 rather than 23.
        EXPECT_EQ(STATE_nState, n == STATE_CONFIRMCHAR ? static_cast<int>(STATE_GAME) : n);
    }
    STATE_Set(0);
    EXPECT_EQ(STATE_fpProcess, &STATE_ProcessInit);
    STATE_Set(21);
    EXPECT_EQ(STATE_fpPressKey, &STATEMAINMENU_PressKeySelectClass);
    STATE_Set(8);
    EXPECT_EQ(STATE_fpReleaseKey, &STATE_ReleaseKeyGame);
    STATE_Set(28);
    EXPECT_EQ(STATE_fpEnter, &STATEMAINMENU_EnterGameZone);
    EXPECT_EQ(STATEMAINMENU_ProcessGameZone(), 0);
}

TEST_F(StateSwitch, ExitRunsFirstAndPreviousStateIsRecorded) {
    STATE_Set(21);
    // The exit handler installed at switch time is the one that runs, not the one the table gives
    // state 21.
    STATE_fpExit = ExitA;
    STATE_Set(10);
    EXPECT_EQ(g_log, std::vector<std::string>{"exitA"});
    EXPECT_EQ(STATE_nPrevState, 21);
    EXPECT_EQ(STATE_nState, 10);
    // Switching to the state already current still records it as the previous one.
    STATE_Set(10);
    EXPECT_EQ(STATE_nPrevState, 10);
}

TEST_F(StateSwitch, StatesWithoutHandlersAndNumbersPastTheTable) {
    // States 7 and 22 have no handlers; 29 and 300 lie past the 29 table entries and get none
    // either.
    for (uint32_t n : {7u, 22u, 29u, 300u}) {
        STATE_Set(5);
        STATE_Set(n);
        EXPECT_EQ(STATE_fpEnter, nullptr);
        EXPECT_EQ(STATE_fpExit, nullptr);
        EXPECT_EQ(STATE_fpProcess, nullptr);
        EXPECT_EQ(STATE_fpPressKey, nullptr);
        EXPECT_EQ(STATE_nPrevState, 5);
        EXPECT_EQ(STATE_nState, static_cast<uint16_t>(n));
    }
    STATE_Set(65536 + 5);  // recorded truncated to 16 bits
    EXPECT_EQ(STATE_nState, 5);
}

TEST_F(StateSwitch, State26RunsTheOldExitAndEndsTheProcessWithStatus0) {
    STATE_Set(5);
    STATE_fpExit = ExitA;
    try {
        STATE_Set(STATE_QUIT);
        FAIL() << "state 26 did not end the process";
    } catch (const testsupport::ExitCalled& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(g_log, std::vector<std::string>{"exitA"});
}

}  // namespace
