// The hub glue's tests: the game's systems over the sample bundle in a home folder of the test's
// own, the platform's settings store, the message box on the software screen, and the real hub
// stack initialised by the glue against a fake hub on 127.0.0.1 (plain HTTP) with the game's
// endpoints, and the application's window that the hub's pages present over (without one, a
// loaded page ends its dialog at once). The main loop runs on the virtual clock: it is pumped without moving the clock while
// the network works, and the clock moves only when a test says so.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "host/host_defaults.h"
#include "host/host_log.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_view_controller.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialURLGenerator.h"
#include "online/hub_glue.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "shell/w_Extend.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/fake_hub.h"
#include "support/platform_start.h"
#include "support/save_world.h"
#include "support/stored_did.h"
#include "support/temp_dir.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"

class HubGlueTest : public ::testing::Test {
public:
    // A login result with the whole identity.
    static constexpr const char* kLogin =
        R"({"error_code":0,"type":"auth","uid":"U-4711","did":"D-0815","sessionkey":"S-secret-42","auth_by":"hub"})";

protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::defaults_reset();
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
        // The settings store, where a login leaves the identity.
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        // The screen and the text controls the message boxes need.
        ASSERT_TRUE(testsupport::StartTextScreen());
        if (!MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0))) FAIL() << "no text table";
        POPUPMSG_Reset();
        testsupport::StoreDid("27182818284");
        hub = std::make_unique<testsupport::FakeHubServer>();
        hub->route();
        host::settings_set(host::kSettingHubProtocolType, "0");
        QuorSocialURLConfiguration::resetSharedInstance();
        game = std::make_unique<testsupport::FakeHubGame>(*hub);
        window = host::Window::make();
        window->set_root_view_controller(std::make_shared<host::ViewController>());
        window->make_key_and_visible();
        host::log_capture(&log);
    }
    void TearDown() override {
        host::log_capture(nullptr);
        POPUPMSG_Free();
        QuorSocial::reset();
        window.reset();
        hub.reset();
        MEMORYTEXT_Reset();
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
        host::defaults_reset();
    }

    // Runs posted tasks and due timers without moving the clock until done() holds (at most 10 s
    // of real time).
    static bool Pump(const std::function<bool()>& done, double real_seconds = 10) {
        return testsupport::PumpVirtual(done, real_seconds);
    }
    // Moves the virtual clock on, firing the timers due on the way.
    static void Advance(double seconds) { testsupport::AdvanceVirtual(seconds); }
    // Pumps until the log holds the text.
    bool PumpFor(const std::string& text) {
        return Pump([&] { return log.find(text) != std::string::npos; });
    }
    // Pumps until a message box is open.
    static bool PumpForBox() {
        return Pump([] { return (POPUPMSG_bOn & 1) != 0; });
    }
    // Answers the open box as the player does: it closes, then its Yes/OK or No action runs.
    static void Answer(bool yes) {
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        const POPUPMSG_Callback action = yes ? POPUPMSG_fpOK : POPUPMSG_fpCancel;
        const uint64_t param = POPUPMSG_nParam;
        POPUPMSG_Free();
        if (action != nullptr) action(param);
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static std::string Row(int32_t row) {
        const char* text = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
        return text != nullptr ? text : "";
    }
    static std::string Config(const char* key) { return GetStringFromPlist("config", key, 0); }
    // A property of the settings store; nothing when it is absent.
    static std::optional<std::string> Property(const char* key) {
        char value[256] = {};
        if (RZ_hlpGetAppProperty(key, value, sizeof value, nullptr) != 0) return std::nullopt;
        return std::string(value);
    }
    // The hub page open over the game ("" for none).
    static std::string ShownPage() {
        const std::shared_ptr<QuorSocial> q = QuorSocial::sharedInstance();
        return q && q->quorDialog() ? q->quorDialog()->subPath() : "";
    }
    static void ClosePage() {
        if (const std::shared_ptr<QuorSocial> q = QuorSocial::sharedInstance()) q->setQuorDialog(nullptr);
    }
    // Initialises the hub as the title does, and logs in with the whole identity; the hub id
    // arrives from "user/me".
    void LogIn() {
        ASSERT_EQ(NRV_HubInit(), 1);
        hubCallbackAuth(kLogin, nullptr);
        ASSERT_EQ(isAuthUser(), 1);
        ASSERT_TRUE(Pump([] { return Property("userHubID").has_value(); }));
    }
    // A game saved in a slot under the current key, with money to tell it by.
    static void SaveGame(int slot, uint32_t money) {
        testsupport::BuildSaveWorld();
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        INVEN_nMoney = money;
        ASSERT_EQ(SAVE_Save(), 1);
    }
    // The bytes of each slot's file (empty when missing).
    static std::vector<std::vector<uint8_t>> Slots() {
        std::vector<std::vector<uint8_t>> out;
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) out.push_back(testsupport::ReadDocument(testsupport::SlotFile(slot)));
        return out;
    }
    static bool AnySlot() { return SAVE_CheckFile() == 1; }

    testsupport::TempDir tmp;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::unique_ptr<testsupport::FakeHubGame> game;
    std::shared_ptr<host::Window> window;
    std::string log;
};
