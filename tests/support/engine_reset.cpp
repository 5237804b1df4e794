/*
 * Returns the engine, platform and host subsystems the tests touch to their starting state, and
 * drives the virtual clock and run loop between test steps. ResetEngine runs before each test: it
 * clears globals and pools, switches the host clock to virtual time and installs an exit hook that
 * throws ExitCalled. RunFor and AdvanceVirtual move that clock forward and fire the timers falling
 * due. RunUntil and PumpVirtual pump work under a real-time limit, the latter without moving
 * virtual time. StartTextScreen builds a software screen for tests that draw message boxes.
 */
#include "support/engine_reset.h"

#include <chrono>
#include <thread>

#include "account/ActiveUserModuleManager.h"
#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_inputqueue.h"
#include "engine/i_key.h"
#include "engine/i_sound.h"
#include "engine/i_touch.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "engine/m_state.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/state_game.h"
#include "gamestate/gamestate_wipeout.h"
#include "online/Network.h"
#include "touch/w_AdventureShop.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_net.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_sound.h"
#include "host/host_trace.h"
#include "online/s_network.h"
#include "online/sns_buttons.h"
#include "frontend/state_init.h"
#include "frontend/state_menu.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "shell/velmargl2AppDelegate.h"
#include "purchase/StoreObserver.h"
#include "host/host_store.h"
#include "shell/w_Extend.h"
#include "touch/vp_control.h"
#include "touch/w_MiniMap.h"
#include "touch/w_MenuList.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_SystemPages.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_control2.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_pinput.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "ui/s_ui_textctrl2.h"
#include "ui/s_ui_textinput.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_weather.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"
#include "world/s_simplenotifier.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "account/ActiveUserModuleManager.h"
#include "host/host_alert.h"
#include "host/host_window.h"
#include "online/hub_glue.h"
#include "hub/QuorInnerTimer.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialDialog.h"
#include "hub/QuorSocialURLGenerator.h"
#include "online/s_network.h"
#include "shell/velmargl2AppDelegate.h"

namespace testsupport {
namespace {
// Installed as the kernel exit hook in ResetEngine; the throw carries the status out to the test
// instead of ending the process, so the hook never returns.
[[noreturn]] void ThrowOnExit(int32_t status) { throw ExitCalled{status}; }
}  // namespace

// Each call returns one subsystem or global to its start; the main loop, the state machine and the
// app are torn down first, before the host and engine layers below.
void ResetEngine(int64_t start_ms) {
    Main_Reset();
    STATE_Reset();
    UninitializeApp();
    // The hub the title initialises, with its dialogs and timers.
    QuorSocial::reset();
    QuorInnerTimer::resetSchedules();
    QuorSocialURLConfiguration::resetSharedInstance();
    host::http_reset();
    host::loop_reset();
    // The clock counts microseconds, so start_ms is scaled by 1000: the default 1700000000000 ms
    // becomes 1700000000000000 µs.
    host::clock_set_virtual(true, start_ms * 1000);
    host::device_profile_reset();
    host::net_reset();
    Extend_Reset();
    host::alerts_reset();
    host::app_window_reset();
    SetHubFirstLoginState(0);
    g_Notice = NoticeRecord{};
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    FILEPACK_Reset();
    SNASYS_Reset();
    GAMELOADER_Reset();
    // Called only for its effect; its result is discarded.
    host::trace_take();
    RZ_cpufbReset();
    RZ_grpResetTable();
    IMGSYS_UnLoad();
    GRPX_Reset();
    RZ_knlSetExitHook(ThrowOnExit);
    APPINFO_Reset();
    host::settings_reset();
    // Key, play-key and touch input globals are zeroed directly rather than through a reset call.
    KEY_bActive = KEY_bPressed = KEY_bReleased = 0;
    KEY_nCode = 0;
    PLAYKEY_bPressed = 0;
    PLAYKEY_nCode = 0;
    KEYSET_nType = 0;
    g_sTouchInfo = TOUCHINFO{};
    // The key images are cleared first, so KEYSET_Update(0) builds from zeros and not from the
    // previous test's layout.
    for (uint16_t& image : KEYSET_nImage) image = 0;
    KEYSET_Update(0);  // the layout the boot sets up by default
    for (uint32_t& colour : COLOR_nValue) colour = 0;  // the colour key among them, as at process start
    LINKEDLIST_reset(&g_lnkInputQueue, nullptr, nullptr);
    SOUNDSYSTEM_Reset();
    // After the sound system reset, output goes back to SOUND_OUTPUT_AUTO and MP3 playback is
    // turned off.
    host::sound_output_set(host::SOUND_OUTPUT_AUTO);
    host::system_sounds_take();
    Set_MP3Play(0);
    GAMESTATE_Reset();
    NW_Reset();
    isChoicePopupActive = 0;
    WipeOutPopup = WIPEOUTPOPUP{};
    WIPEOUT_Reset();
    NPCBOX_Reset();
    DESC_Reset();
    POPUPMSG_Reset();
    TEXTCTRLSYSTEM2_Reset();
    NW_nState = 0;
    NW_fpDisconnectNextTask = nullptr;
    Network_Reset();
    ADSHOP_Reset();
    NRV_SNSReset();
    HubGlue_SetAuthUser(0);
    HubGlue_Reset();
    TouchUIView_bAIConfig = 0;
    g_uiView = TOUCHUIVIEW{};
    g_TouchEffect = TOUCHEFFECT{};
    MENULIST_Reset();
    SystemPages_Reset();
    PadCustomize_Reset();
    TEXTINPUTSYSTEM_Reset();
    FORM_ResetPools();
    LISTBOXPOOL_Reset();
    INSTANTMSGSYSTEM_Reset();
    IMGFONT_Reset();
    CONTROL2_Reset();
    PMENU_Init();
    PINPUT_Destroy();
    SURFACE_Command(SURFACE_OFF, 0, 0);
    mainMenuFrameCnt = 0;
    EVTSYSTEM_nEventBGM = -1;
    // The map is freed from the heap before MAP_nID and the map system are reset.
    MAP_DestroyFromHeap();
    MAP_nID = -1;
    MAPSYSTEM_Reset();
    MAP_nPaintType = MAP_PAINT_NONE;
    MAP_nBaseEffect = 0;
    MAP_bFocusMove = 0;
    MAP_InitializeShake();
    MAPFEATURESYSTEM_Reset();
    MAPPALETTE_Reset();
    MAPTRASHSYSTEM_Reset();
    WEATHERSYSTEM_Reset();
    OBJVIEWPOOL_Reset();
    GOBJPOOL_Initialize();
    INITSTATE_nState = 0;
    INITSTATE_FrameCnt = 0;
    INITSTATE_LoadFrameCnt = 0;
    RZ_ActiveUserReset();
    CHARSYSTEM_Reset();
    SIMPLENOTIFIER_Reset();
    ACTPOOL_Reset();
    BUFFPOOL_Reset();
    EFFECTPOOL_Reset();
    HATESYSTEM_Reset();
    ASSYSTEM_Reset();
    EFFECTSYSTEM_Reset();
    CHARSTATEPOOL_Reset();
    QUESTSYSTEM_pState = nullptr;
    QUESTSYSTEM_nCount = 0;
    EVTSYSTEM_Reset();
    CHOICE_nID = -1;
    CHOICE_nFocusIndex = 0;
    CHOICE_Reset();
    CHARLOCSYSTEM_Reset();
    UI_listControl = UICONTROLLIST{};
    MiniMap_Reset();
    VP_Reset();
    PARTY_Initialize();
    PLAYER_Initialize();
    INVEN_Initialize();
    ITEMSYSTEM_Reset();
    SAVE_Reset();
    HubSave_Reset();
    // The purchase module the gem store starts, and the simulated store behind it.
    StoreObserver::reset();
    host::store_reset();
}

// ms becomes microseconds: RunFor(250) runs the timers up to now + 250000 µs.
void RunFor(int64_t ms) { host::run_virtual_until(host::clock_now_us() + ms * 1000); }

bool RunUntil(const std::function<bool()>& done, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // done() is checked before the deadline, so a condition that is already true returns true even
    // with timeout_ms 0; the deadline is measured on steady_clock, not on the virtual clock.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // When run_once answers false, the loop sleeps 1 ms before polling again instead of
        // spinning.
        if (!host::run_once(0.01)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool StartTextScreen() {
    RZ_grpResetTable();
    // Each step must answer 1; && stops at the first failure, so later steps never run and false
    // comes back.
    if (InitializeRendererFunctions(6) != 1 || RZ_cpufbInstall(480, 320) != 1 || GRP_Initialize() != 1) return false;
    // Clears any text controls left from an earlier screen before Create.
    TEXTCTRLSYSTEM2_Reset();
    return TEXTCTRLSYSTEM2_Create() == 1;
}

bool PumpVirtual(const std::function<bool()>& done, double real_seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    for (;;) {
        // Runs what is due at the current virtual time without advancing it; done() is checked
        // after each pass, so the last pass before the deadline still counts.
        host::run_virtual_until(host::clock_now_us());
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void AdvanceVirtual(double seconds) {
    // Seconds become microseconds, rounded to the nearest for non-negative values: 1.25 s adds
    // 1250000 µs, and 0.0000016 s adds 2 µs.
    host::run_virtual_until(host::clock_now_us() + static_cast<int64_t>(seconds * 1e6 + 0.5));
}

}  // namespace testsupport
