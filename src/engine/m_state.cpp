/*
 * Maps each of the 29 top-level state numbers to its handlers through a constant table, and
 * switches states by rewriting the global handler pointers. STATE_Set runs the old exit handler,
 * clears all five pointers, loads the new row, records the previous and current numbers, then runs
 * the new enter handler. Only the game state gets a release-key handler, and rows left empty run
 * no handlers at all.
 */
#include "engine/m_state.h"

#include "frontend/state_agree.h"
#include "frontend/state_config.h"
#include "frontend/state_credit.h"
#include "frontend/state_hub.h"
#include "frontend/state_init.h"
#include "frontend/state_logo.h"
#include "frontend/state_menu.h"
#include "frontend/state_title.h"
#include "frontend/statemainmenu_confirmchar.h"
#include "frontend/statemainmenu_saveslot.h"
#include "frontend/statemainmenu_scenario.h"
#include "frontend/statemainmenu_selectclass.h"
#include "frontend/statemainmenu_unused.h"
#include "gamestate/state_game.h"
#include "online/state_restore.h"
#include "platform/RZ_kernel.h"

uint16_t STATE_nState;
uint16_t STATE_nPrevState;
STATE_Handler STATE_fpEnter;
STATE_Handler STATE_fpExit;
STATE_Handler STATE_fpProcess;
STATE_KeyHandler STATE_fpPressKey;
STATE_KeyHandler STATE_fpReleaseKey;

namespace {
// One table row per state; the release-key handler has no column because STATE_Set assigns it
// itself.
struct StateRow {
    STATE_Handler enter, exit, process;
    STATE_KeyHandler pressKey;
};

// Pastes prefix, role and name together, e.g. ROW(STATE_, Logo) gives STATE_EnterLogo,
// STATE_ExitLogo, STATE_ProcessLogo and STATE_PressKeyLogo; ROW_NOKEY leaves the key handler null.
#define ROW(prefix, name) {prefix##Enter##name, prefix##Exit##name, prefix##Process##name, prefix##PressKey##name}
#define ROW_NOKEY(prefix, name) {prefix##Enter##name, prefix##Exit##name, prefix##Process##name, nullptr}
// Indexed by state number. Rows 7, 12, 13, 22 and 26 are empty, so switching to them installs no
// handlers, and rows 27 and 28 share the same handlers.
const StateRow kStates[STATE_COUNT] = {
    /* 0 */ ROW(STATE_, Init),
    /* 1 */ ROW(STATEMAINMENU_, Grade),
    /* 2 */ ROW(STATE_, Logo),
    /* 3 */ ROW_NOKEY(STATE_, Agree),
    /* 4 */ ROW_NOKEY(STATE_, Hub),
    /* 5 */ ROW(STATE_, Title),
    /* 6 */ ROW(STATE_, Menu),
    /* 7 */ {},
    /* 8 */ ROW(STATE_, Game),
    /* 9 */ ROW(STATE_, Credit),
    /* 10 */ ROW(STATE_, Config),
    /* 11 */ ROW(STATE_, Restore),
    /* 12 */ {},
    /* 13 */ {},
    /* 14 */ ROW(STATEMAINMENU_, Scenario),
    /* 15 */ ROW(STATEMAINMENU_, NewGame),
    /* 16 */ ROW(STATEMAINMENU_, Network),
    /* 17 */ ROW(STATEMAINMENU_, SaveSlot),
    /* 18 */ ROW(STATEMAINMENU_, ChargeGuide),
    /* 19 */ ROW(STATEMAINMENU_, Help),
    /* 20 */ ROW(STATEMAINMENU_, SetupEnv),
    /* 21 */ ROW(STATEMAINMENU_, SelectClass),
    /* 22 */ {},
    /* 23 */ ROW(STATEMAINMENU_, ConfirmChar),
    /* 24 */ ROW(STATEMAINMENU_, HelpKeyset),
    /* 25 */ ROW(STATEMAINMENU_, Gift),
    /* 26 */ {},
    /* 27 */ ROW(STATEMAINMENU_, GameZone),
    /* 28 */ ROW(STATEMAINMENU_, GameZone),
};
#undef ROW
#undef ROW_NOKEY
}  // namespace

// The old exit runs before anything changes, so it still sees the old STATE_nState. A number at or
// above STATE_COUNT leaves every handler null but is still stored as the current state.
void STATE_Set(uint32_t state) {
    if (STATE_fpExit) STATE_fpExit();
    STATE_fpEnter = nullptr;
    STATE_fpExit = nullptr;
    STATE_fpProcess = nullptr;
    STATE_fpPressKey = nullptr;
    STATE_fpReleaseKey = nullptr;
    if (state < STATE_COUNT) {
        // State 26 asks the kernel to end the process before its empty row is read.
        if (state == STATE_QUIT) RZ_knlExit(0);
        const StateRow& row = kStates[state];
        STATE_fpEnter = row.enter;
        STATE_fpExit = row.exit;
        STATE_fpProcess = row.process;
        STATE_fpPressKey = row.pressKey;
        if (state == STATE_GAME) STATE_fpReleaseKey = STATE_ReleaseKeyGame;
    }
    // The previous number is stored before the enter handler runs, so enter can see where it came
    // from; switching to the same state makes both equal.
    STATE_nPrevState = STATE_nState;
    STATE_nState = static_cast<uint16_t>(state);
    if (STATE_fpEnter) STATE_fpEnter();
}

// Runs no exit handler; the pointers are simply dropped.
void STATE_Reset() {
    STATE_nState = 0;
    STATE_nPrevState = 0;
    STATE_fpEnter = STATE_fpExit = STATE_fpProcess = nullptr;
    STATE_fpPressKey = STATE_fpReleaseKey = nullptr;
}
