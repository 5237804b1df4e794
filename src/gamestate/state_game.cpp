/*
 * Runs the in-game part of the program as a table of sub-states, each a row of enter, exit,
 * process, draw and key handlers plus an extra step. GAMESTATE_SetState does the following in
 * order: runs the old exit, frees list boxes, does the row's extra step, installs the row's
 * handlers into the shared function pointers, runs the new enter and records the number.
 * STATE_ProcessGame is the frame of top-level state 8 and calls the key, process and draw steps in
 * that order. Each step returns at once when its handler is null. An open popup or a surface gets
 * keys and frames before the sub-state does.
 */
#include "gamestate/state_game.h"

#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/m_state.h"
#include "frontend/statemainmenu_selectclass.h"
#include "gamestate/gamestate_ai.h"
#include "gamestate/gamestate_character.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/gamestate_equip.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_help.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_mercenary.h"
#include "gamestate/gamestate_mercenary_info.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/gamestate_option.h"
#include "gamestate/gamestate_party.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/gamestate_quest.h"
#include "gamestate/gamestate_skill.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/gamestate_worldmap.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "world/s_event.h"
#include "world/s_mapdraw.h"

// Number last recorded by GAMESTATE_SetState; it may name a row with no handlers, such as 3, 51 or
// an out-of-range number.
int32_t GAMESTATE_nState;
// Handlers of the current sub-state, always replaced together by GAMESTATE_SetState; any of them
// may be null and each caller checks before calling.
GAMESTATE_Handler GAMESTATE_fpEnter;
GAMESTATE_Handler GAMESTATE_fpExit;
GAMESTATE_Handler GAMESTATE_fpProcess;
GAMESTATE_Handler GAMESTATE_fpDraw;
GAMESTATE_KeyHandler GAMESTATE_fpPressKey;
uint8_t isStateChanged;
uint8_t GAMESTATE_bNetworkMode;

namespace {

// Previous top-level state after which STATE_EnterGame starts a new game before building the view.
constexpr int32_t kClassConfirmation = 23;

// What a switch does before installing a sub-state's handlers.
enum Extra { kNone, kSaveScreen, kOpenGameMenu, kExitToMenu };
constexpr int32_t kFirstKeyPage = 4;  // the key pages of the menu's tabs: sub-states 4 to 10

// One row of kSubStates: the handlers GAMESTATE_SetState installs and the extra step it runs
// first; null entries are installed as null.
struct SubState {
    GAMESTATE_Handler enter, exit, process, draw;
    GAMESTATE_KeyHandler pressKey;
    Extra extra;
};

// FULL fills all five handlers from the name, while MENU leaves process null so GAMESTATE_Process
// does nothing for that sub-state; e.g. MENU(Skill) gives GAMESTATE_EnterSkill,
// GAMESTATE_ExitSkill, null, GAMESTATE_DrawSkill, GAMESTATE_PressKeySkill.
#define FULL(n) {GAMESTATE_Enter##n, GAMESTATE_Exit##n, GAMESTATE_Process##n, GAMESTATE_Draw##n, GAMESTATE_PressKey##n, kNone}
#define MENU(n) {GAMESTATE_Enter##n, GAMESTATE_Exit##n, nullptr, GAMESTATE_Draw##n, GAMESTATE_PressKey##n, kNone}
// Indexed by sub-state number. The empty rows (0, 1, 17 to 30, 46, 47) install no handlers, so a
// switch to one of them leaves a sub-state that neither draws nor takes keys. Row 3, the game
// menu, has only its extra step and is driven by STATE_ProcessGame through the touch view.
const SubState kSubStates[GAMESTATE_COUNT] = {
    /* 0, 1 */ {}, {},
    /* 2 */ {GAMESTATE_EnterPlay, nullptr, GAMESTATE_ProcessPlay, GAMESTATE_DrawPlay, GAMESTATE_PressKeyPlay, kNone},
    /* 3 */ {nullptr, nullptr, nullptr, nullptr, nullptr, kOpenGameMenu},
    /* 4 */ {GAMESTATE_EnterCharacter, nullptr, nullptr, GAMESTATE_DrawCharacter, GAMESTATE_PressKeyCharacter, kNone},
    /* 5 */ MENU(Equip),
    /* 6 */ FULL(Inven),
    /* 7 */ {GAMESTATE_EnterParty, nullptr, nullptr, GAMESTATE_DrawParty, GAMESTATE_PressKeyParty, kNone},
    /* 8 */ MENU(Skill),
    /* 9 */ MENU(Quest),
    /* 10 */ MENU(System),
    /* 11 */ MENU(Option),
    /* 12 */ MENU(Help),
    /* 13 */ {GAMESTATE_EnterEvent, GAMESTATE_ExitEvent, GAMESTATE_ProcessEvent, GAMESTATE_DrawEvent, EVTSYSTEM_PressKey, kNone},
    /* 14 */ MENU(NPC),
    /* 15 */ MENU(NPCQuest),
    /* 16 */ {GAMESTATE_EnterStore, GAMESTATE_ExitStore, nullptr, GAMESTATE_DrawStore, GAMESTATE_PressKeyStore, kSaveScreen},
    /* 17 - 30 */ {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 31 */ {GAMESTATE_EnterMixture, GAMESTATE_ExitMixture, GAMESTATE_ProcessMixture, GAMESTATE_DrawMixture,
              GAMESTATE_PressKeyMixture, kSaveScreen},
    /* 32 */ {GAMESTATE_EnterRest, nullptr, GAMESTATE_ProcessRest, GAMESTATE_DrawRest, nullptr, kNone},
    /* 33 */ {GAMESTATE_EnterWipeout, nullptr, GAMESTATE_ProcessWipeout, GAMESTATE_DrawWipeout, GAMESTATE_PressKeyWipeout, kNone},
    /* 34 */ {GAMESTATE_EnterRevive, nullptr, GAMESTATE_ProcessRevive, GAMESTATE_DrawRevive, nullptr, kNone},
    /* 35 */ FULL(Mercenary),
    /* 36 */ FULL(MiniMap),
    /* 37 */ FULL(WorldMap),
    /* 38 */ FULL(Choice),
    /* 39 */ FULL(MercenaryManager),
    /* 40 */ FULL(MercenaryInfo),
    /* 41 */ FULL(AI),
    /* 42 */ FULL(AISkill),
    /* 43 */ FULL(MapChange),
    /* 44 */ FULL(Dice),
    /* 45 */ FULL(SiegeItem),
    /* 46, 47 */ {}, {},
    /* 48 */ FULL(Portal),
    /* 49 */ MENU(ChatForce),
    /* 50 */ FULL(MineLevel),
    /* 51 */ {nullptr, nullptr, nullptr, nullptr, nullptr, kExitToMenu},
};
#undef FULL
#undef MENU

// A code counts as a direction key when it matches one of the first four entries of KEYSET_nData.
bool IsDirectionKey(int32_t code) {
    for (int32_t i = 0; i < 4; ++i) {
        if (KEYSET_nData[i] == code) return true;
    }
    return false;
}

// Key step while playing. A released direction key stops walking and is passed to the handler once
// more so it sees the release, and both flags are cleared. Otherwise a pending press is passed on:
// a non-direction press is consumed, while a direction press stays pending.
void PressKeyPlay() {
    if (KEY_bReleased && IsDirectionKey(KEY_nCode)) {
        GAMEPLAY_StopWalk();
        GAMESTATE_fpPressKey(KEY_nCode);
        KEY_bPressed = 0;
        KEY_bReleased = 0;
        return;
    }
    // A release of any key other than a direction key is dropped here.
    KEY_bReleased = 0;
    if (!KEY_bPressed) return;
    const int32_t code = KEY_nCode;
    GAMESTATE_fpPressKey(code);
    // A held direction key is handed over again every frame until it is released.
    if (!IsDirectionKey(code)) KEY_bPressed = 0;
}

}  // namespace

void GAMESTATE_SetState(int32_t n) {
    // The old exit runs while the old handlers and GAMESTATE_nState are still in place.
    if (GAMESTATE_fpExit) GAMESTATE_fpExit();
    if (WipeOutPopup.nFlags & 1) TerminateWipePopup();
    // Handlers are cleared before the lookup, so an out-of-range n leaves none installed, runs no
    // enter and is still recorded.
    GAMESTATE_fpEnter = nullptr;
    GAMESTATE_fpExit = nullptr;
    GAMESTATE_fpProcess = nullptr;
    GAMESTATE_fpDraw = nullptr;
    GAMESTATE_fpPressKey = nullptr;
    LISTBOXPOOL_FreeAll();
    if (n >= 0 && n < GAMESTATE_COUNT) {
        const SubState& row = kSubStates[n];
        // GAMESTATE_nState still holds the sub-state being left, so this tells whether the switch
        // comes from one of the key pages 4 to 10.
        const bool fromKeyPage = GAMESTATE_nState >= kFirstKeyPage && GAMESTATE_nState <= GAMESTATE_SYSTEM;
        switch (row.extra) {
        case kSaveScreen: GRP_SaveLCD(); break;
        case kOpenGameMenu:
            // The saved screen takes the back buffer that held the play field's painted ground
            // (coming back from a key page it is that page): play paints the ground anew.
            // Back from a key page the buffer holds that page's frame and empty boxes, whose
            // panels were textured: the field is painted under the menu again before it is kept.
            if (fromKeyPage) {
                MAP_nPaintType = MAP_PAINT_ALL;
                GAMEPLAY_DrawField();
            }
            GRP_SaveLCD();
            MAP_nPaintType = MAP_PAINT_ALL;
            TouchUIView_SetState(0);
            // Back from a key page the keyboard is still at work: its tab strip shows at once.
            if (fromKeyPage) TouchUIView_bKeyTabs = 1;
            break;
        // Row 51 installs no handlers: the game is closed and the top-level state goes back to the
        // menu, yet 51 is still recorded below.
        case kExitToMenu:
            GAME_Exit();
            STATE_Set(STATE_MENU);
            break;
        case kNone: break;
        }
        GAMESTATE_fpEnter = row.enter;
        GAMESTATE_fpExit = row.exit;
        GAMESTATE_fpProcess = row.process;
        GAMESTATE_fpDraw = row.draw;
        GAMESTATE_fpPressKey = row.pressKey;
    }
    // The enter may itself call GAMESTATE_SetState. When it leaves isStateChanged set, the flag is
    // cleared and GAMESTATE_nState keeps the number the nested switch recorded instead of n.
    if (GAMESTATE_fpEnter) GAMESTATE_fpEnter();
    if (isStateChanged) {
        isStateChanged = 0;
    } else {
        GAMESTATE_nState = n;
    }
}

// With no key handler the key flags stay pending. An open popup takes a pending press, and a
// surface that claims the key stops it. Play has its own handling of held direction keys; every
// other sub-state gets each press once.
void GAMESTATE_PressKey() {
    if (GAMESTATE_fpPressKey == nullptr) return;
    if (POPUPMSG_bOn & 1) {
        if (KEY_bPressed) {
            POPUPMSG_PressKey(KEY_nCode);
            KEY_bPressed = 0;
        }
        return;
    }
    if (SURFACE_CheckPressKey()) return;
    if (GAMESTATE_nState == GAMESTATE_PLAY) {
        PressKeyPlay();
    } else if (KEY_bPressed) {
        GAMESTATE_fpPressKey(KEY_nCode);
        KEY_bPressed = 0;
    }
}

// The sub-state's process step is paused while a surface claims the frame or a popup is open.
void GAMESTATE_Process() {
    if (GAMESTATE_fpProcess == nullptr || SURFACE_CheckProcess() || (POPUPMSG_bOn & 1)) return;
    GAMESTATE_fpProcess();
}

void GAMESTATE_Draw() {
    if (GAMESTATE_fpDraw == nullptr) return;
    const int32_t n = GAMESTATE_nState;
    // Sub-states other than play, event and map change are drawn over a freshly drawn play field,
    // unless isSaveLcdOn has been set by GRP_SaveLCD.
    if (n != GAMESTATE_PLAY && n != GAMESTATE_EVENT && n != GAMESTATE_MAP_CHANGE && !isSaveLcdOn) {
        GAMESTATE_DrawPlay();
    }
    GAMESTATE_fpDraw();
    // Surface and popup are drawn after the sub-state so they lie on top; GRPX_End then closes the
    // frame.
    if (SURFACE_nType != 0) SURFACE_Process();
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
}

void GAMESTATE_SetNetworkModeOff() {}

void GAMESTATE_Reset() {
    // Clearing the number too means the next GAMESTATE_SetState sees no key page being left.
    GAMESTATE_nState = 0;
    GAMESTATE_fpEnter = GAMESTATE_fpExit = GAMESTATE_fpProcess = GAMESTATE_fpDraw = nullptr;
    GAMESTATE_fpPressKey = nullptr;
    isStateChanged = 0;
    GAMESTATE_bNetworkMode = 0;
}

// ---- Top-level state 8 ----

int32_t STATE_EnterGame() {
    // Coming from class confirmation, the selection screen is closed and a new game is started in
    // the active slot with the focused class, before the view is built.
    if (STATE_nPrevState == kClassConfirmation) {
        GAME_ExitSelectCharacter();
        GAME_StartNewGame(GAMEINFO_nActiveSlot, CREATECHARACTER_nFocusClass, "", 0);
    }
    // External images are then unloaded and the view, its objects and the touch view are set up;
    // no sub-state is chosen here.
    IMGSYS_ExternalUnload();
    VP_Create();
    VP_ObjectInit();
    TouchUIView_Init();
    return 0;
}

// Network play is never switched on, so leaving the game has nothing to close.
int32_t STATE_ExitGame() { return 0; }

// One frame, keys first. A key that switches sub-state is therefore processed and drawn by the new
// handlers in the same frame. The game menu has no handlers, so it is then drawn and handled
// through the touch view, popup touches and the inventory task.
int32_t STATE_ProcessGame() {
    if (GAMESTATE_fpPressKey) GAMESTATE_PressKey();
    if (GAMESTATE_fpProcess) GAMESTATE_Process();
    if (GAMESTATE_fpDraw) GAMESTATE_Draw();
    if (GAMESTATE_nState == GAMESTATE_GAME_MENU) {
        TouchUIView_Draw();
        POPUPMSG_TouchEvent();
        if (INVENTASK_IsOn()) INVENTASK_Process();
    }
    return 0;
}

// Keys are taken inside the frame from the pending-key flags.
int32_t STATE_PressKeyGame(int32_t) { return 0; }
int32_t STATE_ReleaseKeyGame(int32_t) { return 0; }
