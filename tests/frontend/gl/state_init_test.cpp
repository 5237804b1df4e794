// The init state over the sample bundle on the GL test display: the boot from an empty home
// folder to the title, the first-launch statistics, the wait for the terms, the frame on which
// the title follows, and the error screen for an exhausted pool, a failed install and missing or
// damaged bundle files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "account/ActiveUser.h"
#include "account/ActiveUserModuleManager.h"
#include "account/ActiveUserRootViewController.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/state_init.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic_Info.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_device.h"
#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "host/host_trace.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/sound_fixture.h"
#include "support/flat_fixture.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SampleBundle;

class InitState : public flattest::FlatTest {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        // The platform layer starts first, as in the application, with the sample bundle's sound
        // project; then the 2D library.
        UseBundle(SampleBundle());
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        FlatTest::SetUp();
        MEM_Reset();
        MEM_Create();
        // First launches report to the statistics server: this one.
        ASSERT_TRUE(host::settings_set(host::kSettingStatisticsServer, statistics.url("")));
    }
    void TearDown() override {
        testsupport::ResetEngine();
        FlatTest::TearDown();
        host::paths_reset();
        MEM_Reset();
    }

    void UseBundle(const std::string& bundle) {
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", bundle));
    }
    // A copy of the sample bundle in the test's folder, with files replaced (empty content:
    // left out), in use from now on.
    void UseChangedBundle(const std::vector<std::pair<std::string, std::string>>& changes) {
        const std::string own = tmp.path() + "/bundle";
        fs::create_directories(own);
        for (const auto& entry : fs::directory_iterator(SampleBundle()))
            fs::copy(entry.path(), own + "/" + entry.path().filename().string(), fs::copy_options::overwrite_existing);
        for (const auto& [name, bytes] : changes) {
            fs::remove(own + "/" + name);
            if (!bytes.empty()) tmp.write("bundle/" + name, bytes);
        }
        UseBundle(own);
    }
    static std::string ReadSample(const std::string& name) {
        std::ifstream in(SampleBundle() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Doc(const std::string& name) const { return tmp.path() + "/home/Documents/" + name; }

    // What the boot steps before the first frame leave: the software renderer with its font and
    // colours, and the title background's unit. Then the init state is entered.
    void EnterDirectly() {
        if (GRP_BackFrameBuffer == 0) StartSoftwareRenderer();
        FONT_Load();
        COLOR_Initialize();
        IMGSYS_UnitLoad(8);
        STATE_Set(STATE_INIT);
    }
    // Runs the init state's frames until it leaves the boot frames or n frames have run.
    void Frames(int n) {
        for (int i = 0; i < n && STATE_nState == STATE_INIT; ++i) STATE_fpProcess();
    }

    // White pixels of the software frame buffer in rows [y0, y1).
    static int WhiteInRows(int y0, int y1) {
        const uint8_t* fb = g_pSGLFrameBuffer->GetBuffer();
        const int bpl = g_pSGLFrameBuffer->GetBPL(), w = g_pSGLFrameBuffer->GetWidth();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) n += (fb[y * bpl + 2 * x] | fb[y * bpl + 2 * x + 1] << 8) == 0xFFFF;
        return n;
    }

    testsupport::TempDir tmp;
    testsupport::FakeHttpServer statistics;
};

TEST_F(InitState, BootsFromAnEmptyHomeToTheTitle) {
    DelegateCall_startClet();
    int installedOn = 0, titleOn = 0;
    while (titleOn == 0 && g_nGlobalFrame < 100) {
        const uint32_t frame = g_nGlobalFrame;
        testsupport::RunFor(10);
        if (g_nGlobalFrame == frame) continue;
        if (installedOn == 0 && STATE_nState == STATE_INIT && INITSTATE_nState == INITSTATE_LOAD)
            installedOn = static_cast<int>(g_nGlobalFrame);
        if (STATE_nState == STATE_TITLE) titleOn = static_cast<int>(g_nGlobalFrame);
    }
    // Twelve boot frames, the install, then the 34 staged-loader frames.
    EXPECT_EQ(installedOn, 13);
    EXPECT_EQ(titleOn, installedOn + 34);
    for (const char* name : {"i_pack.dat", "i_tile.dat", "i_mapfeature.dat"}) EXPECT_TRUE(fs::exists(Doc(name))) << name;
    EXPECT_EQ(GAMELOADER_pText, nullptr);  // given back when the title took over
    // The loader created the effects, and the title plays music row 0.
    EXPECT_EQ(testsupport::PlayingEvents(), (std::vector<std::string>{"BGM/bgm_title"}));
    // First launch (no agree.dat): the install statistics went out.
    ASSERT_TRUE(statistics.wait_for_requests(1));
    EXPECT_EQ(statistics.requests()[0].target, "/app/boot/");
    EXPECT_EQ(statistics.requests()[0].body.rfind("gameindex=1062&", 0), 0u);

    // The title's own frame shows its background where nothing of the title stands over it (the
    // left of the screen above the version line).
    const uint32_t frame = g_nGlobalFrame;
    while (g_nGlobalFrame == frame) testsupport::RunFor(10);
    const testsupport::Match m = testsupport::CompareScreen(testsupport::BundleAtlas("MainMenu.png"), 2, 2, 150, 290, 0, 0);
    EXPECT_GE(m.compared, 20);
    EXPECT_EQ(m.matched, m.compared);
}

TEST_F(InitState, StatisticsAreSentOnlyWithoutAnAgreementFile) {
    for (bool agreed : {false, true}) {
        SCOPED_TRACE(agreed);
        if (agreed) tmp.write("home/Documents/agree.dat", std::string("\x01\x00\x00", 3));
        const size_t before = statistics.request_count();
        EnterDirectly();
        Frames(2);
        ASSERT_EQ(INITSTATE_LoadFrameCnt, 2);
        EXPECT_EQ(statistics.wait_for_requests(before + 1, agreed ? 300 : 20000), !agreed);
        EXPECT_EQ(statistics.request_count(), before + (agreed ? 0 : 1));
        STATE_Reset();
    }
}

TEST_F(InitState, WaitsForTheTermsAndInstallsOnTheNextFrame) {
    EnterDirectly();
    // The account module agrees from inside its start: the install runs in the very next frame.
    Frames(12);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_INSTALL);
    EXPECT_FALSE(fs::exists(Doc("i_pack.dat")));
    Frames(1);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_LOAD);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 1);
    EXPECT_TRUE(fs::exists(Doc("i_pack.dat")));
    // An agreement reported again while loading changes nothing.
    Frames(3);
    UserAgreeCallBack(0);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_LOAD);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 4);

    // Waiting after the start: frames pass without counting, and only an agreement moves on.
    INITSTATE_nState = INITSTATE_BOOT;
    INITSTATE_LoadFrameCnt = 12;
    const int32_t frames = INITSTATE_FrameCnt;
    Frames(5);
    UserAgreeCallBack(1);
    Frames(5);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_BOOT);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 12);
    EXPECT_EQ(INITSTATE_FrameCnt, frames);
    UserAgreeCallBack(0);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_INSTALL);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 0);
}

// On a device of the local terms table's country the agreement page opens at the start and the
// boot waits; a page that reports both agreements tells the game twice, and the install still
// runs once.
TEST_F(InitState, APageReportingBothAgreementsInstallsOnce) {
    host::device_profile_mut().mcc = "450";
    EnterDirectly();
    Frames(20);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_BOOT);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 12);
    ASSERT_NE(ActiveUser::shared().activeUserRootViewController(), nullptr);
    host::notification_post(kPostUserAgreeNotification);
    host::notification_post(kPostSmsAgreeNotification);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_INSTALL);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 0);
    Frames(3);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_LOAD);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 3);
    ActiveUser::shared().downloadQueue().drain();
}

TEST_F(InitState, TitleFollowsOnTheFrameThatCountsThirtyFour) {
    EnterDirectly();
    Frames(13);
    ASSERT_EQ(INITSTATE_nState, INITSTATE_LOAD);
    INITSTATE_LoadFrameCnt = 33;
    Frames(1);
    EXPECT_EQ(STATE_nState, STATE_INIT);
    EXPECT_EQ(INITSTATE_LoadFrameCnt, 34);
    STATE_fpProcess();
    EXPECT_EQ(STATE_nState, STATE_TITLE);
}

TEST_F(InitState, ExhaustedPoolShowsMemoryError) {
    EnterDirectly();
    Frames(11);
    ASSERT_EQ(INITSTATE_LoadFrameCnt, 11);
    while (MEM_Malloc(4096) != nullptr) {
    }
    while (MEM_Malloc(8) != nullptr) {
    }
    Frames(1);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
    EXPECT_EQ(GAMELOADER_pText, nullptr);
    Frames(3);  // the error screen stays; nothing leaves it
    EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
    EXPECT_EQ(STATE_nState, STATE_INIT);
    const int h = g_pSGLFrameBuffer->GetHeight();
    EXPECT_GT(WhiteInRows(h / 2 - 40, h / 2 - 28), 0);  // "Memory error!"
    EXPECT_EQ(WhiteInRows(h / 2 - 20, h / 2 + 20), 0);
    EXPECT_GT(WhiteInRows(h - 30, h - 18), 0);  // "OK"
}

TEST_F(InitState, FailedInstallShowsTheInstallersMessageAndLeavesNothingHalfWritten) {
    UseChangedBundle({{"i_sprite3.dat", std::string("\x01garbage that is no LZMA stream at all", 38)}});
    EnterDirectly();
    testing::internal::CaptureStderr();
    Frames(13);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
    EXPECT_STREQ(GAMELOADER_pText, "Installation failed. (6)");
    EXPECT_NE(err.find("i_sprite3.dat"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Doc("i_pack.dat")));
    Frames(1);
    const int h = g_pSGLFrameBuffer->GetHeight();
    EXPECT_EQ(WhiteInRows(h / 2 - 40, h / 2 - 28), 0);
    EXPECT_GT(WhiteInRows(h / 2 - 12, h / 2 + 12), 0);  // the message, centred
    EXPECT_GT(WhiteInRows(h - 30, h - 18), 0);
}

TEST_F(InitState, MissingOrDamagedBundleFilesShowTheErrorScreen) {
    const std::string map = ReadSample("map.dat"), font = ReadSample("font.fnt");
    std::string flipped = map;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;
        std::string file, message;
    } cases[] = {
        {{{"game.dat", std::string(300, '\x5a')}}, "game.dat", "game.dat: the file is damaged"},
        {{{"game.dat", ""}}, "game.dat", "game.dat: the file is missing"},
        {{{"memorytext_e.dat", ""}}, "memorytext_e.dat", "memorytext_e.dat: the file is missing"},
        {{{"memorytext_en.dat", std::string("\x01\x02\x03", 3)}}, "memorytext_en.dat", "memorytext_en.dat: the file is damaged"},
        {{{"Title.png", ""}}, "Title.png", "Title.png: the file is missing"},
        {{{"i_tile.dat", std::string("\x01no stream", 10)}}, "i_tile.dat", "Installation failed. (0)"},
        {{{"map.dat", ""}}, "map.dat", "map.dat: the file is missing"},
        {{{"map.dat", map.substr(0, map.size() - 100)}}, "map.dat", "map.dat: the file is damaged"},
        {{{"map.dat", flipped}}, "map.dat", "map.dat: the file is damaged"},
        {{{"font.fnt", ""}}, "font.fnt", "font.fnt: the file is missing"},
        {{{"font.fnt", font.substr(0, 1000)}}, "font.fnt", "font.fnt: the file is damaged"},
        // The font goes first: the screen cannot draw the message without it, standard error can.
        {{{"font.fnt", font + font}, {"game.dat", std::string(300, '\x5a')}}, "font.fnt", "font.fnt: the file is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.message);
        UseChangedBundle(c.changes);
        EnterDirectly();
        testing::internal::CaptureStderr();
        Frames(20);  // the boot frames, the install and the staged loader's steps up to map.dat's
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
        ASSERT_NE(GAMELOADER_pText, nullptr);
        EXPECT_EQ(std::string(GAMELOADER_pText), c.message);
        // One line on standard error names the file.
        EXPECT_NE(err.find("velmar: " + c.file + ": "), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // No copy is left half written.
        EXPECT_FALSE(fs::exists(Doc("i_tile.dat")) && c.file == "i_tile.dat");
        STATE_Set(STATE_TITLE);  // leaves the init state, giving its message block back
        STATE_Reset();
        IMGSYS_UnLoad();
        MAP_DestroyFromHeap();
        GAMELOADER_ForgetReportedFiles();  // each case is a run of its own
        fs::remove_all(tmp.path() + "/home/Documents");
        fs::remove_all(tmp.path() + "/bundle");
    }
}

// A bad file is named once a run: when the game goes on past the error screen (as a run script's
// new game once took it) and the file is read again, by a screen loading its image unit or by a
// map change reading map.dat, nothing more is said.
TEST_F(InitState, ABadFileIsNamedOnceWhenTheGameReadsItAgain) {
    for (const std::string file : {"UI.png", "MainMenu.png", "skillicon.png", "map.dat"}) {
        SCOPED_TRACE(file);
        UseChangedBundle({{file, "junk\n"}});
        testing::internal::CaptureStderr();
        EnterDirectly();
        Frames(60);
        ASSERT_EQ(INITSTATE_nState, INITSTATE_ERROR);
        STATE_Set(STATE_TITLE);
        if (file == "map.dat") {
            MAPSYSTEM_ChangeMap(0, 3, 3, 0);
        } else {
            for (int32_t unit = 0; unit < IMGSYS_UNIT_COUNT; ++unit) {
                if (file != gImgUIFileName[unit]) continue;
                IMGSYS_UnitUnload(unit);
                IMGSYS_UnitLoad(unit);
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "velmar: " + file + ": the file is damaged\n");
        // The reader stopped the game on the error screen again.
        EXPECT_EQ(STATE_nState, STATE_INIT);
        EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
        STATE_ExitInit();
        STATE_Reset();
        IMGSYS_UnLoad();
        MAP_DestroyFromHeap();
        GAMELOADER_ForgetReportedFiles();
        fs::remove_all(tmp.path() + "/home/Documents");
        fs::remove_all(tmp.path() + "/bundle");
    }
}

// A map that cannot be loaded once the game runs (here an id that map.dat does not hold) stops on
// the init state's error screen with the file and the map named, not on a black screen.
TEST_F(InitState, AMapThatCannotBeLoadedAtAMapChangeStopsOnTheErrorScreen) {
    DelegateCall_startClet();
    while (STATE_nState != STATE_TITLE && g_nGlobalFrame < 100) testsupport::RunFor(10);
    ASSERT_EQ(STATE_nState, STATE_TITLE);
    testing::internal::CaptureStderr();
    MAPSYSTEM_ChangeMap(999, 3, 3, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "velmar: map.dat: map 999 could not be loaded\n");
    EXPECT_EQ(STATE_nState, STATE_INIT);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
    ASSERT_NE(GAMELOADER_pText, nullptr);
    EXPECT_STREQ(GAMELOADER_pText, "map.dat: map 999 could not be loaded");
    // The next frame draws the message, and the screen stays.
    const uint32_t frame = g_nGlobalFrame;
    while (g_nGlobalFrame < frame + 3) testsupport::RunFor(10);
    EXPECT_EQ(STATE_nState, STATE_INIT);
    EXPECT_EQ(INITSTATE_nState, INITSTATE_ERROR);
    const int h = g_pSGLFrameBuffer->GetHeight();
    EXPECT_GT(WhiteInRows(h / 2 - 24, h / 2 + 24), 0);
    EXPECT_GT(WhiteInRows(h - 30, h - 18), 0);  // "OK"
}

}  // namespace
