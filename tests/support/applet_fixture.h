// The applet booted headless on the virtual clock over the built sample bundle, on the flat
// interface's test view, with the events of a run script handed in at their frames as velmar
// hands them in, and hashes of the software frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/flat_fixture.h"
#include "support/rest_watch.h"
#include "support/temp_dir.h"
#include "touch/w_Portrait.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"

namespace testsupport {

class AppletTest : public flattest::FlatTest {
protected:
    void SetUp() override {
        ResetEngine();
        FlatTest::SetUp();
        MEM_Reset();
        MEM_Create();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", SampleBundle()));
    }
    void TearDown() override {
        if (watch.watching()) {
            EXPECT_EQ(watch.Faults(), std::vector<std::string>{}) << "where the characters rested";
        }
        ReleasePlay();
        ResetEngine();
        FlatTest::TearDown();
        host::paths_reset();
        MEM_Reset();
    }

    // Frees what the run left that lives in the memory pool or holds its own memory (the open
    // message and talk boxes' text lines, the bubbles' text images, the portrait file), before
    // the pool is reset.
    static void ReleasePlay() {
        POPUPMSG_Free();
        NPCBOX_Destroy();
        INSTANTMSGSYSTEM_Unload();
        Portrait_Unload();
    }

    // Reads the run script tests/scripts/<name> of the source tree; RunUntil hands its events in.
    // A script plays the same only from the same HOME: what an earlier run left in Documents
    // (appinfo.dat, init.dat, environment.inf, app.conf, the installed packs) changes the start,
    // so every script starts from an empty one.
    void LoadScript(const std::string& name) {
        ASSERT_TRUE(std::filesystem::is_empty(host::app_paths().documents)) << host::app_paths().documents;
        ParseScript(name);
    }
    // Boots a new game of town_walk.txt: it stands on the town's square, its opening skipped.
    void StartInTown() {
        LoadScript("town_walk.txt");
        DelegateCall_startClet();
        RunUntil(75);
        ASSERT_EQ(GAMESTATE_nState, 2);
    }
    // Starts the applet again over the same home, as a second run of velmar would, with a script.
    void Restart(const std::string& name) {
        ReleasePlay();
        ResetEngine();
        FlatTest::TearDown();
        MEM_Reset();
        ResetEngine();
        FlatTest::SetUp();
        MEM_Create();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", SampleBundle()));
        ParseScript(name);
    }
    void ParseScript(const std::string& name) {
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        const std::string text = ReadWholeFile(std::string(source != nullptr ? source : ".") + "/tests/scripts/" + name);
        ASSERT_FALSE(text.empty()) << name;
        std::string error;
        script.clear();
        next = 0;
        ASSERT_TRUE(RunScript_Parse(text, &script, &error)) << error;
    }

    // Runs the applet until frames frames have run, handing in the script's events once their
    // frame has run.
    void RunUntil(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
                if (RunScript_HandGameEvent(script[next])) continue;
                handleCletEvent_Key(static_cast<uint32_t>(script[next].nEvent), script[next].a);
            }
            RunFor(10);
            watch.Frame();
        }
    }

    // As RunUntil, with the script's touches handed in as the window hands them: in device pixels.
    // Moves go in as touches too with moves, else as keys.
    void RunWithTouches(uint32_t frames, bool moves = false) {
        while (g_nGlobalFrame < frames) {
            HandDueEvents(moves);
            RunFor(10);
            watch.Frame();
        }
    }
    // Hands in the script's events whose frame has run, touches as RunWithTouches does.
    void HandDueEvents(bool moves = false) {
        for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
            const RunScriptEvent& e = script[next];
            if (RunScript_HandGameEvent(e)) continue;
            if (e.nEvent == RUNSCRIPT_TOUCH_DOWN || e.nEvent == RUNSCRIPT_TOUCH_UP ||
                (moves && e.nEvent == RUNSCRIPT_TOUCH_MOVE)) {
                int32_t point[2] = {ToDevice(e.a, SGL_GetDeviceWidth(), SGL_GetScreenWidth()),
                                    ToDevice(e.b, SGL_GetDeviceHeight(), SGL_GetScreenHeight())};
                handleCletEventOriginal2Device1(static_cast<uint32_t>(e.nEvent), reinterpret_cast<intptr_t>(point), 0);
            } else {
                handleCletEvent_Key(static_cast<uint32_t>(e.nEvent), e.a);
            }
        }
    }
    static int32_t ToDevice(int32_t v, int32_t device, int32_t screen) { return screen > 0 ? v * device / screen : v; }

    // A pixel of the software frame and of the saved one.
    static uint16_t Px(int x, int y) { return PixelOf(GRP_MainFrameBuffer, x, y); }
    static uint16_t Back(int x, int y) { return PixelOf(GRP_BackFrameBuffer, x, y); }
    static uint16_t PixelOf(RZ_Handle fb, int x, int y) {
        return static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(fb))[y * GRP_nScreenWidth + x];
    }

    // FNV-1a of a software frame buffer's pixels.
    static uint64_t Hash(RZ_Handle fb) {
        const uint8_t* p = static_cast<const uint8_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(fb));
        uint64_t h = 1469598103934665603ull;
        for (uint32_t i = 0; i < GRP_nBPL * GRP_nScreenHeight; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return h;
    }

    TempDir tmp;
    // Where the characters rest while the run plays (off unless a test turns it on); what it saw
    // is checked when the test ends.
    RestWatch watch;
    std::vector<RunScriptEvent> script;
    size_t next = 0;
};

}  // namespace testsupport
