// The loading-screen frame through the draw recorder (the spinner's turn, the lit dots, the
// background-only mode) and the staged loader's steps over the sample bundle: which steps draw,
// which create their pools, and the image units of the last steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "frontend/state_init.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/flat_fixture.h"
#include "support/platform_start.h"
#include "support/temp_dir.h"
#include "world/s_map.h"

namespace {

using flattest::Px;
using glrec::Draw;
using testsupport::SampleBundle;

class Loader : public flattest::FlatTest {
protected:
    void SetUp() override {
        // The platform layer starts first, as in the application: the loader reads the bundle's
        // resources through its heap.
        testsupport::ResetEngine();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", SampleBundle()));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        FlatTest::SetUp();
        MEM_Reset();
        MEM_Create();
        // The software frame buffer's pixel format, which sprites (the image font's) are made in.
        ASSERT_EQ(GRP_Initialize(), 1);
        GRPX_ReSetClip();
        IMGSYS_UnitLoad(7);
        IMGSYS_UnitLoad(8);
        ASSERT_NE(IMGSYS_GetGroup(7), nullptr);
        ASSERT_NE(IMGSYS_GetGroup(8), nullptr);
        g_nGlobalFrame = 0;
        INITSTATE_FrameCnt = 0;
        INITSTATE_LoadFrameCnt = 0;
    }
    void TearDown() override {
        MAP_DestroyFromHeap();
        SNASYS_Reset();
        FILEPACK_Reset();
        GAMELOADER_Reset();
        EXCELDATA_Reset();
        MEMORYTEXT_Reset();
        g_nGlobalFrame = 0;
        INITSTATE_FrameCnt = 0;
        INITSTATE_LoadFrameCnt = 0;
        testsupport::ResetEngine();
        FlatTest::TearDown();
        host::paths_reset();
        MEM_Reset();
    }

    // Game data, texts, the message block and the install, as the init state has them before
    // its staged load.
    void Install() {
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(GMAELOADER_LanguageSetting());
        ASSERT_TRUE(GAMELOADER_ProcessPreLoad());
        ASSERT_TRUE(GAMELOADER_ProcessInstall()) << GAMELOADER_pText;
    }

    std::vector<Draw> Frame(int32_t mode) {
        return Record([&] { GAMELOADER_FlushProgress(nullptr, mode); });
    }
    static bool Uses(const Draw& d, int32_t unit) { return d.texture0 == IMGSYS_GetGroup(unit)->GetName(); }
    // Width of a drawn quad along its top edge, in logical pixels.
    static double Width(const Draw& d) { return std::hypot(Px(d.vertex[4] - d.vertex[0]), Px(d.vertex[5] - d.vertex[1])); }
    // The draws of unit 7 of the given width.
    static std::vector<Draw> PartsOfWidth(const std::vector<Draw>& draws, double width) {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (Uses(d, 7) && std::fabs(Width(d) - width) < 0.01) out.push_back(d);
        return out;
    }

    testsupport::TempDir tmp;
};

TEST_F(Loader, SpinnerTurnsNineDegreesAFrame) {
    double centreX = 0, centreY = 0;
    for (uint32_t frame : {0u, 1u, 2u, 10u, 39u, 40u, 41u, 79u}) {
        SCOPED_TRACE(frame);
        g_nGlobalFrame = frame;
        const std::vector<Draw> spinner = PartsOfWidth(Frame(0), 40);
        ASSERT_EQ(spinner.size(), 1u);
        const Draw& d = spinner[0];
        double angle = std::atan2(Px(d.vertex[5] - d.vertex[1]), Px(d.vertex[4] - d.vertex[0])) * 180 / M_PI;
        if (angle < -0.01) angle += 360;
        EXPECT_NEAR(angle, (frame % 40) * 9.0, 0.01);
        // It turns in place: the quad's centre stays where it is.
        const double cx = (Px(d.vertex[0]) + Px(d.vertex[6])) / 2, cy = (Px(d.vertex[1]) + Px(d.vertex[7])) / 2;
        if (frame == 0) {
            centreX = cx, centreY = cy;
        } else {
            EXPECT_NEAR(cx, centreX, 0.01);
            EXPECT_NEAR(cy, centreY, 0.01);
        }
    }
    EXPECT_EQ(GRPX_Rotate, 0);  // set back after the spinner
}

TEST_F(Loader, OneToThreeDotsLitByTheInitStateFrameCount) {
    for (int32_t count = 0; count < 7; ++count) {
        SCOPED_TRACE(count);
        INITSTATE_FrameCnt = count;
        int lit = 0, dimmed = 0;
        std::set<int> litX;
        for (const Draw& d : PartsOfWidth(Frame(0), 4)) {
            if (d.color[3] == 0x10000) {
                ++lit;
                litX.insert(static_cast<int>(std::lround(Px(d.vertex[0]))));
            } else {
                EXPECT_NEAR(d.color[3] / 65536.0, 0.5, 0.01);
                ++dimmed;
            }
        }
        EXPECT_EQ(dimmed, 3);
        EXPECT_EQ(lit, count % 3 + 1);
        // Lit from the left.
        std::set<int> expected;
        for (int i = 0; i < count % 3 + 1; ++i) expected.insert(312 + 5 * i);
        EXPECT_EQ(litX, expected);
    }
}

// The sample art lays the screen out around the fixed points: the word "LOADING" centred under
// the wheel's centre, ending just before the first dot and standing on the dots' bottom line.
TEST_F(Loader, TheWordSitsUnderTheWheelAndBeforeTheDots) {
    INITSTATE_FrameCnt = 2;  // all three dots lit
    const std::vector<Draw> spinner = PartsOfWidth(Frame(0), 40);
    ASSERT_EQ(spinner.size(), 1u);
    const double wheelX = (Px(spinner[0].vertex[0]) + Px(spinner[0].vertex[6])) / 2;
    // The word's ink: the bright pixels between the wheel's bottom and the dots' line, left of
    // the dots (the screen has 2 x 2 device pixels a logical pixel).
    std::vector<uint8_t> screen(960 * 640 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 960, 640, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    int left = 960, right = -1, bottom = -1;
    for (int y = 2 * 226; y < 2 * 270; ++y) {
        for (int x = 2 * 150; x < 2 * 311; ++x) {
            const uint8_t* p = &screen[(static_cast<size_t>(639 - y) * 960 + x) * 4];
            if (p[0] < 200 || p[1] < 200 || p[2] < 200) continue;
            left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "no word drawn";
    EXPECT_NEAR((left + right + 1) / 4.0, wheelX, 2.0);
    EXPECT_GE(312 - (right + 1) / 2.0, 2.0);  // a gap before the first dot, and a small one
    EXPECT_LE(312 - (right + 1) / 2.0, 8.0);
    EXPECT_NEAR(bottom / 2, 245 + 4 - 1, 1);  // the dots' bottom row
}

TEST_F(Loader, FramesShowTheBackgroundAndPresentOnce) {
    struct Case {
        int32_t mode;
        bool progress;
    } cases[] = {{-1, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const int before = display->presents;
        const std::vector<Draw> draws = Frame(c.mode);
        EXPECT_EQ(display->presents, before + 1);
        int background = 0, progress = 0;
        for (const Draw& d : draws) {
            if (Uses(d, 8) && std::fabs(Width(d) - 480) < 0.01) ++background;
            if (Uses(d, 7)) ++progress;
        }
        EXPECT_EQ(background, 1);
        EXPECT_EQ(progress, c.progress ? 1 + 1 + 3 + 1 : 0);  // spinner, label, dots
    }
}

TEST_F(Loader, StepsDrawOneFrameAndCreateTheirPools) {
    Install();
    const std::set<int32_t> drawOnly = {1, 16, 23, 25, 28, 29};
    const std::vector<std::pair<int32_t, int32_t>> unitSteps = {{30, 2}, {31, 1}, {32, 6}};
    for (int32_t step = 1; step <= 36; ++step) {
        SCOPED_TRACE(step);
        INITSTATE_LoadFrameCnt = step;
        const int presents = display->presents;
        const uint32_t used = MEM_GetUsedPoolSize();
        std::set<int> units;
        for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u)
            if (IMGSYS_GetGroup(u) != nullptr) units.insert(u);

        EXPECT_EQ(GAMELOADER_ProcessLoad(), 1);

        EXPECT_EQ(display->presents, presents + (step <= 32 ? 1 : 0));
        if (drawOnly.count(step) != 0 || step > 32) { EXPECT_EQ(MEM_GetUsedPoolSize(), used); }
        std::set<int> now;
        for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u)
            if (IMGSYS_GetGroup(u) != nullptr) now.insert(u);
        for (const auto& [at, unit] : unitSteps)
            if (at == step) units.insert(unit);
        EXPECT_EQ(now, units);
        if (step == 2) {
            // The sprite pools and the group tables of every pack.
            EXPECT_NE(SNASYS_poolSprite.pNode, nullptr);
            EXPECT_NE(SNASYS_poolPalette.pNode, nullptr);
            for (int p = 0; p < SNASYS_PACK_COUNT; ++p) {
                if (SNASYS_groupSprite[p].nCount > 0) { EXPECT_NE(SNASYS_groupSprite[p].pSlot, nullptr) << p; }
            }
            EXPECT_GT(SNASYS_groupSprite[2].nCount, 0);  // the heroes' pack has sprites
        }
    }
}

// map.dat is decoded and checked whole at the map step, as game.dat is at its own: a file that
// is missing or damaged stops the load there with its name.
TEST_F(Loader, TheMapStepChecksMapDat) {
    Install();
    std::string sample;
    {
        std::ifstream in(SampleBundle() + "/map.dat", std::ios::binary);
        sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(sample.size(), 64u);
    std::string random(sample.size(), '\0');
    uint32_t seed = 76;
    for (char& b : random) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    std::string flipped = sample;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"the sample", true, sample, nullptr},
        {"missing", false, "", "map.dat: the file is missing"},
        {"truncated", true, sample.substr(0, sample.size() / 2), "map.dat: the file is damaged"},
        {"random", true, random, "map.dat: the file is damaged"},
        {"a bit flipped", true, flipped, "map.dat: the file is damaged"},
    };
    // The bundle of the test's own: the sample with map.dat replaced.
    const std::string bundle = tmp.path() + "/bundle";
    std::filesystem::create_directories(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(SampleBundle()))
        std::filesystem::copy(entry.path(), bundle + "/" + entry.path().filename().string());
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", bundle));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAP_DestroyFromHeap();
        std::filesystem::remove(bundle + "/map.dat");
        if (c.present) tmp.write("bundle/map.dat", c.bytes);
        // Each case is a load of its own, which names its bad file afresh.
        GAMELOADER_ForgetReportedFiles();
        GAMELOADER_pText[0] = '\0';
        INITSTATE_LoadFrameCnt = 6;
        testing::internal::CaptureStderr();
        const int32_t result = GAMELOADER_ProcessLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.message == nullptr ? 1 : 0);
        EXPECT_STREQ(GAMELOADER_pText, c.message == nullptr ? "" : c.message);
        EXPECT_EQ(err, c.message == nullptr ? "" : "velmar: " + std::string(c.message) + "\n");
        EXPECT_EQ(MAP_nHeapID != -1, c.message == nullptr);
    }
}

TEST_F(Loader, AMissingImageUnitStopsTheLoadWithItsName) {
    Install();
    // The bundle of the test's own: everything but UI1.png, the unit of step 30.
    std::filesystem::create_directories(tmp.path() + "/bundle");
    for (const auto& entry : std::filesystem::directory_iterator(SampleBundle()))
        if (entry.path().filename() != "UI1.png")
            std::filesystem::copy(entry.path(), tmp.path() + "/bundle/" + entry.path().filename().string());
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    INITSTATE_LoadFrameCnt = 30;
    EXPECT_EQ(GAMELOADER_ProcessLoad(), 0);
    EXPECT_STREQ(GAMELOADER_pText, "UI1.png: the file is missing");
}

}  // namespace
