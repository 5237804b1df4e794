/*
 * Boots the program through kernel timers, runs the frame loop, routes touches and keys, and
 * handles pause, resume and destroy. DelegateCall_startClet arms g_StartTimer, whose callback runs
 * one boot step per tick and in its fifth step hands g_MainTimer to startClet. startClet enters
 * state 0 once, after which MainProcess re-arms g_MainTimer every frame. handleCletEvent stamps
 * the last input time, MainProcess stamps the current time, and IdleChecks compares the two every
 * 16 frames. pauseClet and resumeClet share g_nPauseResumeFlag, so a pause is undone by exactly
 * one resume.
 */
#include "engine/main.h"

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_gameloader.h"
#include "engine/i_inputqueue.h"
#include "engine/i_key.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_touch.h"
#include "engine/i_util.h"
#include "engine/m_state.h"
#include "frontend/state_credit.h"
#include "frontend/state_menu.h"
#include "frontend/statemainmenu_saveslot.h"
#include "frontend/statemainmenu_unused.h"
#include "frontend/w_HubSave.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/state_game.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/gamestate_wipeout.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/hub_glue.h"
#include "online/s_network.h"
#include "online/sns_buttons.h"
#include "platform/RZ_graphic.h"
#include "touch/vp_control.h"
#include "touch/w_MiniMap.h"
#include "touch/w_Portrait.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_control2.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textinput.h"
#include "world/s_event.h"
#include "world/s_map.h"
#include "world/s_simplenotifier.h"

// Drives the boot steps in StartCletProcess.
RZ_KnlTimer g_StartTimer;
// Calls startClet first, then MainProcess for every later frame.
RZ_KnlTimer g_MainTimer;
// Counts boot ticks; ticks after the fifth do nothing.
int32_t g_StartCletCnt;
// Nonzero while startClet is entering state 0, so a nested call returns at once.
int8_t startClet_count;
uint8_t g_IsDestroyClet;
// 0 while running, 1 while paused.
int32_t g_nPauseResumeFlag;
// While set, MainProcess only re-arms its timer.
uint8_t gAppSleepInfo;
// While set, handleCletEvent drops every touch.
uint8_t gAppSleepInfoTouch;
uint64_t CHECKTIME_nCurrentTime;
uint64_t CHECKTIME_nLastInputTime;
// Frame number after which IdleChecks runs next.
uint32_t CHECKTIME_nUnitTick;
uint32_t g_nGlobalFrame;
uint32_t g_nGlobalCoolTimeCount;

namespace {
const uint64_t kPlayIdleMs = 600000;     // ten minutes without input in play opens the menu
const uint64_t kNetworkIdleMs = 180000;  // three minutes while the network is busy disconnects
// Key code fed to an open popup when the game pauses.
const int32_t kSelectKey = -5;
// Text-table entry of the save-or-leave question shown when a network game times out.
const int32_t kTextIdleSaveOrLeave = 161;

// Idle messages: this one for the restore state, the next for the setup-environment state, the
// third for any other state.
const char* const kIdleRestore =
    "일정시간 동안 입력이 없어서, 접속을 종료합니다. 다시 시작 해 주시기 바랍니다.";
const char* const kIdleSetupEnv = "일정시간 동안 입력이 없어서, 접속을 종료합니다.";
const char* const kIdleOther =
    "일정시간 동안 입력이 없어서, 접속을 종료합니다. 다시 시도 해 주시기 바랍니다.";

// Two timeouts. While NW_nState is below 2 only the play timeout applies; otherwise the network
// one does. Example: current 700000 and last input 50000 give 650000, over ten minutes, so an
// unblocked play state opens the game menu.
void IdleChecks() {
    uint64_t idle = CHECKTIME_nCurrentTime - CHECKTIME_nLastInputTime;
    // A clock that went backwards gives 0, not a huge unsigned wrap.
    if (CHECKTIME_nCurrentTime < CHECKTIME_nLastInputTime) idle = 0;
    if (NW_nState < 2) {
        if (STATE_nState == STATE_GAME && GAMESTATE_nState == GAMESTATE_PLAY && (POPUPMSG_bOn & 1) == 0 &&
            idle > kPlayIdleMs) {
            GAMESTATE_SetState(GAMESTATE_GAME_MENU);
            // Restamping stops the menu from reopening at the next check.
            CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
        }
        return;
    }
    if (idle <= kNetworkIdleMs) return;
    // The stamp is reset before the teardown, so the next timeout needs another full three idle
    // minutes.
    CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
    NW_fpDisconnectNextTask = nullptr;
    NW_Disconnect();
    NW_Destroy();
    if (TEXTINPUTSYSTEM_pActiveTextInput) TEXTINPUTSYSTEM_FocusOff();
    if (STATE_nState == STATE_RESTORE) {
        POPUPMSG_CreateOK(kIdleRestore, 1, 0, NW_PopupNetworkError, 0);
    } else if (STATE_nState == STATE_GAME && (GAMESTATE_bNetworkMode & 1)) {
        POPUPMSG_CreateYesNOFromTextData(kTextIdleSaveOrLeave, 0, NW_PopupSaveNoKey, NW_NoKeyInput, 0);
    } else if (STATE_nState == STATE_SETUPENV) {
        STATEMAINMENU_EndBackup();
        POPUPMSG_CreateOK(kIdleSetupEnv, 1, 0, nullptr, 0);
    } else {
        POPUPMSG_CreateOK(kIdleOther, 1, 0, NW_PopupNetworkError, 0);
    }
}

// A copy of a device point converted to the logical screen.
void ToLogical(const int32_t* point, int32_t& x, int32_t& y) {
    x = point[0];
    y = point[1];
    SGL_ChangeOrientationPosition(&x, &y);
}

// Events 23 to 25 are the only touch kinds; every touch path ignores other numbers.
bool IsTouch(uint32_t event) { return event >= 23 && event <= 25; }
}  // namespace

// ---- Launch and boot ----

int DelegateCall_startClet() {
    // Clears the boot counter and both sleep flags before arming the start timer, so a relaunch
    // starts again at step 1.
    GRPX_ReSetClip();
    IMGSYS_UnitLoad(8);
    GAMELOADER_FlushProgress(nullptr, -1);
    g_StartCletCnt = 0;
    gAppSleepInfo = 0;
    gAppSleepInfoTouch = 0;
    RZ_knlDefTimer(&g_StartTimer, StartCletProcess);
    return RZ_knlSetTimer(&g_StartTimer, 100, nullptr);
}

// Steps run in order because later ones use earlier ones: filters and fonts need the renderer from
// step 2, and the key system needs the app info read just before it.
void StartCletProcess(RZ_KnlTimer*, void*) {
    ++g_StartCletCnt;
    switch (g_StartCletCnt) {
    case 1:
        MEM_Create();
        HubSave_ProcessInitialize();
        break;
    case 2:
        if (!GRP_Initialize()) {
            // Without a frame buffer nothing can be drawn: the boot has failed.
            RZ_knlPrintk("[%s %s:%d] %s\n", "main", "StartCletProcess", __LINE__,
                         "the software renderer could not be initialised; stopping");
            RZ_knlExit(1);
        }
        break;
    case 3: {
        static const int32_t kFilters[] = {5, 6, 1, 11, 14, 15, 16, 17, 18};
        for (int32_t f : kFilters) GRP_MakeDefinedFilter(f);
        COLOR_Initialize();
        FONT_Load();
        break;
    }
    case 4:
        MiniMap_CreateFirst();
        // Seeds the random numbers with the current kernel time, so runs differ.
        MATH_SetRandom(static_cast<uint64_t>(RZ_knlCurrentTime()));
        UTIL_LoadPhoneNumber(UTIL_pPhoneNumber);
        APPINFO_Initialize();
        KEYSYSTEM_Create(APPINFO_GetKeyType());
        break;
    case 5:
        // The start timer is unset before the main timer is armed, so no boot step runs again.
        RZ_knlUnsetTimer(&g_StartTimer);
        RZ_knlDefTimer(&g_MainTimer, startClet);
        RZ_knlSetTimer(&g_MainTimer, 100, nullptr);
        break;
    default:
        break;
    }
}

// Unsets the main timer first, because this callback arms it again with MainProcess.
void startClet(RZ_KnlTimer*, void*) {
    RZ_knlUnsetTimer(&g_MainTimer);
    int8_t was = startClet_count++;
    // Only a call that finds the count at 0 runs the body. The count stays raised while STATE_Set
    // enters state 0 and drops back afterwards.
    if (was != 0) return;
    TOUCH_Create();
    STATE_Set(STATE_INIT);
    if (startClet_count > 0) --startClet_count;
    Main_SetEnterDestroyClet(0);
    RZ_knlDefTimer(&g_MainTimer, MainProcess);
    RZ_knlSetTimer(&g_MainTimer, 100, nullptr);
}

// ---- Frame ----

void MainProcess(RZ_KnlTimer*, void*) {
    // While asleep nothing runs; the timer is only re-armed every 100.
    if (gAppSleepInfo) {
        RZ_knlSetTimer(&g_MainTimer, 100, nullptr);
        return;
    }
    CHECKTIME_nCurrentTime = static_cast<uint64_t>(RZ_knlCurrentTime());
    // Frame deadline: the per-frame budget APPINFO_nTimer past the frame's start.
    uint64_t deadline = CHECKTIME_nCurrentTime + APPINFO_nTimer;

    INPUTEVENT entry{};
    int32_t taken = INPUTQUEUE_Get(&entry);
    // Runs the state's process once per queued event, and once with none. Example: 3 queued events
    // give 3 process calls, an empty queue gives 1.
    do {
        // Navigation keys go to the control system outside the game state, or during its event
        // sub-state.
        if (taken && (STATE_nState != STATE_GAME || GAMESTATE_nState == GAMESTATE_EVENT)) {
            // A result of 2 ends the frame at once, skipping this round's process and leaving
            // later events queued for the next frame.
            if (CONTROL2_navigateKeyProc(entry.nEvent, entry.nParam1, entry.nParam2) == 2) break;
        }
        if (STATE_fpProcess) {
            STATE_fpProcess();
            SIMPLENOTIFIER_Process();
        }
        taken = INPUTQUEUE_Get(&entry);
    } while (taken);

    SOUNDSYSTEM_Process();
    ++g_nGlobalFrame;
    // The check runs when the frame count passes the tick, and the tick is set 15 ahead, so it
    // runs every 16 frames.
    if (CHECKTIME_nUnitTick < g_nGlobalFrame) {
        IdleChecks();
        CHECKTIME_nUnitTick = g_nGlobalFrame + 15;
    }
    // Waits out what is left of the budget, never less than 10. Example: budget 50 and a 45-long
    // frame leave 5, raised to 10. State 0 always waits 120.
    int32_t rest = static_cast<int32_t>(static_cast<int64_t>(deadline) - RZ_knlCurrentTime());
    if (rest < 10) rest = 10;
    RZ_knlSetTimer(&g_MainTimer, STATE_nState == STATE_INIT ? 120 : rest, nullptr);
}

// ---- Touches and keys ----

int32_t IsIfreeEvent() {
    // 1 when touches go to the shared control list: the listed front-end states, game sub-states
    // 13, 37, 44, 48 and 50, or any state while the AI-config bit is on.
    switch (STATE_nState) {
    case 3: case 4: case 5: case 6: case 9: case 10: case 14: case 17: case 21: case 23:
        return 1;
    case STATE_GAME:
        switch (GAMESTATE_nState) {
        case 13: case 37: case 44: case 48: case 50:
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return TouchUIView_bAIConfig & 1;
}

// The handlers below convert the device point to the logical screen and forward it; each returns 0
// for an event it ignores.
int32_t handleCletEventTouch_State_GamePlay(uint32_t event, const int32_t* point) {
    if (!IsTouch(event)) return 0;
    int32_t x, y;
    ToLogical(point, x, y);
    VP_TouchEvent(event, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return 1;
}

int32_t handleCletEventTouch_State_GameMenu(uint32_t event, const int32_t* point) {
    if (!IsTouch(event)) return 0;
    int32_t x, y;
    ToLogical(point, x, y);
    TouchUIView_TouchEvent(static_cast<int32_t>(event), static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return 1;
}

int32_t handleCletEventTouch_State_GameStore(uint32_t event, const int32_t* point) {
    // The store takes only event 23.
    if (event != 23) return 0;
    int32_t x, y;
    ToLogical(point, x, y);
    GAMESATE_TouchStore(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return 1;
}

int32_t handleCletEventTouch_State_GameMixture(uint32_t event, const int32_t* point) {
    if (!IsTouch(event)) return 0;
    int32_t x, y;
    ToLogical(point, x, y);
    GAMESATE_TouchMixture(event, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return 1;
}

// Every event stamps the input time before non-touch events are filtered out, so any input resets
// the idle timeouts.
void handleCletEvent(uint32_t event, int32_t* point, int32_t) {
    if (gAppSleepInfoTouch) return;
    CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
    if (!IsTouch(event) || point == nullptr) return;
    int32_t x, y;
    // A first handler that takes the touch ends it: the social overlay on event 23, then the
    // popup, NPC popup, choice popup and wipe popup. The first three take touches only while
    // isReleased is 0; the wipe popup takes only event 24.
    if (NRV_SNSStartON() && event == 23) {
        ToLogical(point, x, y);
        if (NRV_SNSTouchEvent(x, y) == 1) return;
    }
    if ((POPUPMSG_bOn & 1) && !isReleased) {
        ToLogical(point, x, y);
        IsInAtPopupButton(static_cast<int32_t>(event), x, y);
        return;
    }
    if ((NPCPopup.nFlags & 1) && !isReleased) {
        ToLogical(point, x, y);
        IsInAtNPCPopupButton(static_cast<int32_t>(event), x, y);
        return;
    }
    if ((isChoicePopupActive & 1) && !isReleased) {
        ToLogical(point, x, y);
        IsInAtChoiceButton(static_cast<int32_t>(event), static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        return;
    }
    if ((WipeOutPopup.nFlags & 1) && event == 24) {
        ToLogical(point, x, y);
        IsInAtWipePopupButton(event, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        return;
    }
    // Outside the control-list states, the touch is routed by game sub-state; sub-states other
    // than 2, 3, 16 and 31 drop it.
    if (isReleased || !IsIfreeEvent()) {
        switch (GAMESTATE_nState) {
        case 2: handleCletEventTouch_State_GamePlay(event, point); break;
        case 3: handleCletEventTouch_State_GameMenu(event, point); break;
        case 16: handleCletEventTouch_State_GameStore(event, point); break;
        case 31: handleCletEventTouch_State_GameMixture(event, point); break;
        default: break;
        }
        return;
    }
    ToLogical(point, x, y);
    if (STATE_nState == STATE_MENU && mainMenuFrameCnt < 10) {
        mainMenuFrameCnt = 10;  // a touch during the opening only ends the opening animation
        return;
    }
    // The touch goes to the shared control list in logical coordinates.
    UICONTROLLIST_Event(&UI_listControl, static_cast<int32_t>(event), x, y, 0);
}

void handleCletEvent_Key(uint32_t event, int32_t code) {
    // Keys are ignored while bit 0 of KEY_bActive is clear, which pause clears and resume sets.
    if ((KEY_bActive & 1) == 0) return;
    // A press records the code and calls the state's press handler. A release only sets the flag;
    // STATE_fpReleaseKey is not called from here.
    if (event == 2) {
        KEY_bPressed = 1;
        KEY_bReleased = 0;
        KEY_nCode = code;
        if (STATE_fpPressKey) STATE_fpPressKey(code);
    } else if (event == 3) {
        KEY_bReleased = 1;
    }
}

// ---- Lifecycle ----

void Main_SetEnterDestroyClet(int32_t flag) { g_IsDestroyClet = static_cast<uint8_t>(flag & 1); }
// Set by destroyClet, cleared again by startClet.
int32_t Main_ChecKEnterDestroyClet() { return g_IsDestroyClet; }

// Runs only from flag 0, so repeated pauses do not stack.
void ProcessPause(int32_t* flag) {
    if (*flag != 0) return;
    if (GAMESTATE_nState == GAMESTATE_PLAY) {
        if (NW_nState < 2) {
            GAMESTATE_SetState(GAMESTATE_GAME_MENU);
            CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
        }
        // An open OK-type popup of display type 1 or 6 is answered by pressing the select key on
        // it, with isReleased raised meanwhile.
        if ((POPUPMSG_bOn & 1) && POPUPMSG_nType == 0 && (POPUPMSG_nDisplayType == 1 || POPUPMSG_nDisplayType == 6)) {
            isReleased = 1;
            KEY_SetCode(kSelectKey);
            POPUPMSG_PressKey(KEY_nCode);
            isReleased = 0;
        }
    }
    KEY_ResetActive();
    SOUNDSYSTEM_StopAll();
    *flag += 1;
}

// Picks the music to restart. Title, menu and config play track 0, credits play their own track,
// then a running event's music, else the current map's record. In the map record, byte 8 is a
// signed music number and bytes 6 and 7 a little-endian ambient number: 0x34 and 0x12 give 0x1234.
// Records shorter than 9 bytes are skipped.
void ProcessSoundResume() {
    if (STATE_nState == STATE_TITLE || STATE_nState == STATE_MENU || STATE_nState == STATE_CONFIG) {
        SOUNDSYSTEM_PlayBGM_IPHONE(0);
    } else if (STATE_nState == STATE_CREDIT) {
        SOUNDSYSTEM_PlayBGM_IPHONE(Credit_GetOstID());
    } else if (EVTSYSTEM_nEventBGM >= 0) {
        SOUNDSYSTEM_PlayBGM_IPHONE(EVTSYSTEM_nEventBGM);
    } else if (MAP_nID >= 0) {
        const uint8_t* row = MAPINFOBASE_GetRow(MAP_nID);
        if (row != nullptr && MAPINFOBASE_nRecordSize >= 9) {
            int8_t music = static_cast<int8_t>(row[8]);
            int16_t ambient = static_cast<int16_t>(row[6] | (row[7] << 8));
            SOUNDSYSTEM_PlayBGM_IPHONE(music);
            SOUNDSYSTEM_PlayBGM_Ambient(ambient);
        }
    }
}

// Runs only from flag 1. The short 10 delay brings the next frame in soon after waking.
void ProcessResume(int32_t* flag) {
    if (*flag != 1) return;
    ProcessSoundResume();
    KEY_SetActive();
    RZ_knlSetTimer(&g_MainTimer, 10, nullptr);
    *flag -= 1;
}

void pauseClet() {
    // The sleep flag is raised before pausing, so MainProcess stops working at once.
    gAppSleepInfo = 1;
    ProcessPause(&g_nPauseResumeFlag);
}

void resumeClet() {
    gAppSleepInfo = 0;
    ProcessResume(&g_nPauseResumeFlag);
}

// The main timer is unset before the teardown, so MainProcess runs no more, and sound is stopped
// before it is destroyed.
void destroyClet() {
    Main_SetEnterDestroyClet(1);
    NRV_HubUninitialize();
    gAppSleepInfo = 0;
    RZ_knlUnsetTimer(&g_MainTimer);
    SOUNDSYSTEM_StopAll();
    SOUNDSYSTEM_Destroy();
    SIMPLENOTIFIER_Destroy();
    RZ_miscBackLight(0, 3, 0xFFFFFF, 0xFFFFFF);
    SOUNDSYSTEM_RestoreKeyTone();
    TOUCH_Destroy();
    VP_Destroy();
    MiniMap_Destroy();
    GRPI_UnloadImage(&gImgPortrait);
    GRPI_UnloadImage(&gImgUI3);
    GAME_Destory();
    GRPX_Destroy();
    NRV_SNSDestroy();
    if (startClet_count > 0) --startClet_count;
}

// The tests' reset: both timers are unset before their structs are zeroed, and every flag and
// counter is cleared.
void Main_Reset() {
    RZ_knlUnsetTimer(&g_StartTimer);
    RZ_knlUnsetTimer(&g_MainTimer);
    g_StartTimer = RZ_KnlTimer{};
    g_MainTimer = RZ_KnlTimer{};
    g_StartCletCnt = 0;
    startClet_count = 0;
    g_IsDestroyClet = 0;
    g_nPauseResumeFlag = 0;
    gAppSleepInfo = 0;
    gAppSleepInfoTouch = 0;
    CHECKTIME_nCurrentTime = 0;
    CHECKTIME_nLastInputTime = 0;
    CHECKTIME_nUnitTick = 0;
    g_nGlobalFrame = 0;
    g_nGlobalCoolTimeCount = 0;
}
