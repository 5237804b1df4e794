/*
 * Tests renderer type 6, which keeps no GL object, and the calls shared by the RZFB_ and RZOGL_
 * sets: the screen it records, startup records it refuses, display information, device parameters,
 * rotation and the named RZ_grp dispatchers. Each test starts from a reset engine, function table
 * and display. An event sink records the number of every engine event, so rotations can be
 * checked. InitializeRendererFunctions must pick a set before GraphicManager::initialize or any
 * RZ_grp dispatcher is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"
#include "shell/grp_ogl_pact.h"
#include "shell/grp_renderers.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"

namespace grp_renderers_test {

namespace {

// Event numbers seen by the sink, in arrival order; tests clear it before the call they check.
std::vector<uint32_t> g_events;
void Record(uint32_t event, int32_t*, int32_t) { g_events.push_back(event); }

class Renderers : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        RZ_grpSetEngineEventSink(Record);
        g_events.clear();
    }
    void TearDown() override {
        RZ_grpResetDisplay();
        RZ_grpResetTable();
        testsupport::ResetEngine();
    }
};

TEST_F(Renderers, TypeSixRecordsTheScreenAndMakesNoGLObject) {
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    GraphicManager g;
    // A null view is accepted for type 6: the screen is 1136 × 640, the frame buffer 480 × 320,
    // the screen depth 24.
    ASSERT_EQ(g.initialize(nullptr, 1136, 640, 480, 320, 24, 0, 6, 0), 1);
    EXPECT_EQ(__VIEWPORT_WIDTH, 1136);
    EXPECT_EQ(__VIEWPORT_HEIGHT, 640);
    EXPECT_EQ(__DEVICE_HEIGHT, 640);
    EXPECT_EQ(__viewType, 0);
    EXPECT_EQ(g.renderer()->context(), nullptr);
    EXPECT_EQ(g.renderer()->viewFramebuffer(), 0u);
    // The pitch is 480 pixels × 2 bytes = 960 because the frame buffer stays at 16 bits even with
    // a 24-bit screen.
    EXPECT_EQ(g.getPitch(), 960);
    EXPECT_EQ(g.getFrameBufferBPP(), 16);
    EXPECT_EQ(g.getScreenBPP(), 24);
    // A second start keeps the renderer.
    OpenGL* renderer = g.renderer();
    EXPECT_EQ(g.initialize(nullptr, 1, 1, 1, 1, 16, 0, 6, 0), 1);
    EXPECT_EQ(g.renderer(), renderer);
}

TEST_F(Renderers, RecordsTheRendererCannotUseAreRefused) {
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    // A valid record set for 960 × 640; each case below breaks one field of its graphic record.
    StartupRecords r = MakeStartupRecords(nullptr, 960, 640);
    struct {
        const char* what;
        uint32_t size, sw, sh, fw, fh;
    } cases[] = {
        {"record of 48 bytes", 48, 960, 640, 480, 320}, {"no screen width", 44, 0, 640, 480, 320},
        {"no screen height", 44, 960, 0, 480, 320},     {"no frame-buffer width", 44, 960, 640, 0, 320},
        {"no frame-buffer height", 44, 960, 640, 480, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RZ_GraphicConf conf = r.graphic;
        conf.size = c.size;
        conf.sw = c.sw;
        conf.sh = c.sh;
        conf.fw = c.fw;
        conf.fh = c.fh;
        GraphicManager g;
        // GraphicManager and InitializeAppEx both turn down the same record, leaving neither a
        // renderer nor theApp.
        EXPECT_EQ(g.initialize(&conf, 0), 0);
        EXPECT_EQ(g.renderer(), nullptr);
        // The platform layer does not start on it either.
        EXPECT_EQ(InitializeAppEx(nullptr, &conf, &r.sound, &r.app), 0);
        EXPECT_EQ(theApp, nullptr);
    }
    // Without a GL surface types 0 to 5 cannot start: the renderer is not kept.
    GraphicManager g;
    // Type 2 with a null view fails.
    EXPECT_EQ(g.initialize(nullptr, 960, 640, 480, 320, 16, 0, 2, 0), 0);
    EXPECT_EQ(g.renderer(), nullptr);
}

TEST_F(Renderers, DisplayInformationForSixteenAndThirtyTwoBits) {
    struct {
        uint32_t bpp;
        RZ_GrpDisplayInfo want;
    } cases[] = {
        {16, {16, 16, 480, 320, 960, 1, 0xF800, 0x1F, 0x7E0}},
        {32, {32, 32, 480, 320, 1920, 1, 0xFF, 0xFF0000, 0xFF00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        StartupRecords r = MakeStartupRecords(nullptr, 960, 640);
        r.graphic.bpp = c.bpp;
        ASSERT_EQ(testsupport::StartPlatformWith(r), 1);
        // Both sets must fill the record byte for byte the same.
        for (auto fn : {&RZFB_grpGetDisplayInfo, &RZOGL_grpGetDisplayInfo}) {
            RZ_GrpDisplayInfo info{};
            EXPECT_EQ(fn(0, &info), 1);
            EXPECT_EQ(0, std::memcmp(&info, &c.want, sizeof info));
            // Only display 0 answers; any other index or a null record gives 0.
            EXPECT_EQ(fn(1, &info), 0);
            EXPECT_EQ(fn(0, nullptr), 0);
        }
        UninitializeApp();
    }
}

TEST_F(Renderers, DeviceParametersSetTheViewport) {
    // The globals are set directly, without starting the platform.
    __DEVICE_HEIGHT = 640;
    __VIEWPORT_WIDTH = 960;
    __VIEWPORT_HEIGHT = 640;
    __ORIGIN_WIDTH = 480;
    __ORIGIN_HEIGHT = 320;
    RZOGL_grpSetDeviceRenderArea(0, 0, 480, 320);
    struct {
        int64_t param;
        // The cases run in order and keep earlier settings, so the x offset 10 stays in every
        // later row; each y equals 640 minus the offset 20 minus the viewport height: 640 − 20 −
        // 640 = −20, 640 − 20 − 300 = 320, and 640 − 20 − 400 = 220 once the sides swap.
        int64_t values[2];
        int32_t viewport[4];
    } cases[] = {
        {1, {10, 20}, {10, -20, 960, 640}},      // the device offset moves the area
        {2, {400, 300}, {10, 320, 400, 300}},    // the viewport's size
        {3, {1, 0}, {10, 220, 300, 400}},        // the view type turns the area a quarter
        {4, {1, 0}, {10, 220, 300, 400}},        // automatic rotation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        int64_t values[2] = {c.values[0], c.values[1]};
        RZOGL_grpSetDeviceParam(c.param, values);
        EXPECT_EQ(g_vpX, c.viewport[0]);
        EXPECT_EQ(g_vpY, c.viewport[1]);
        EXPECT_EQ(g_vpW, c.viewport[2]);
        EXPECT_EQ(g_vpH, c.viewport[3]);
    }
    // Parameters 3 and 4 leave view type 1 and automatic rotation on after the loop.
    EXPECT_EQ(__viewType, 1);
    EXPECT_EQ(g_rotateViewType, 1);
    EXPECT_EQ(__AUTOROTATE, 1);
}

TEST_F(Renderers, RotationHonoursTheAutomaticBitOnlyWhenAllowed) {
    ASSERT_EQ(testsupport::StartPlatform(), 1);
    struct {
        int64_t autorotate;
        RZ_Int code;
        bool rotates;
        uint32_t event;
    } cases[] = {
        {0, 0x11, false, 0}, {1, 0x11, true, 0x80000008u}, {0, 0x03, true, 0x8000000Au}, {1, 0x12, true, 0x80000009u},
    };
    // Both sets must answer every case alike.
    for (auto fn : {&RZFB_grpDeviceRotate, &RZOGL_grpDeviceRotate}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            g_events.clear();
            __AUTOROTATE = c.autorotate;
            fn(c.code);
            if (c.rotates)
                EXPECT_EQ(g_events, std::vector<uint32_t>{c.event});
            else
                EXPECT_TRUE(g_events.empty());
        }
    }
    // The GL set swaps the viewport's sides on a quarter turn and sets the screen viewport.
    RZ_grpResetDisplay();
    RZ_grpSetEngineEventSink(Record);
    __VIEWPORT_WIDTH = __ORIGIN_WIDTH = 960;
    __VIEWPORT_HEIGHT = __ORIGIN_HEIGHT = 640;
    // A quarter turn swaps the viewport's sides: width 960 becomes 640, origin height 640 becomes
    // 960.
    RZOGL_grpDeviceRotate(1);
    EXPECT_EQ(__viewType, 1);
    EXPECT_EQ(__VIEWPORT_WIDTH, 640);
    EXPECT_EQ(__ORIGIN_HEIGHT, 960);
    EXPECT_EQ(g_originW, 640);
    EXPECT_EQ(g_vpW, 960);
    EXPECT_EQ(g_vpH, 640);
    // From view type 1, code 3 leaves the width at 640; it is not swapped a second time.
    RZOGL_grpDeviceRotate(3);
    EXPECT_EQ(__VIEWPORT_WIDTH, 640);
    UninitializeApp();
}

TEST_F(Renderers, NamedDispatchersJumpThroughEachSet) {
    for (uint32_t type : {0u, 2u, 6u}) {
        SCOPED_TRACE(type);
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        RZ_grpSetEngineEventSink(Record);
        ASSERT_EQ(InitializeRendererFunctions(type), 1);
        RZ_GrpSize screen{800, 600};
        // The screen size is handed in as a pointer to an RZ_GrpSize; only type 6 records its
        // width, types 0 and 2 leave it 0.
        RZ_grpInitialize(0, reinterpret_cast<RZ_Handle>(&screen), 0, 0, 0, 0);
        EXPECT_EQ(__VIEWPORT_WIDTH, type == 6 ? 800 : 0);
        int64_t v[2] = {1, 0};
        RZ_grpSetDeviceParam(4, v);
        // Parameter 4 turns automatic rotation on in types 0 and 2 but leaves it 0 in type 6.
        EXPECT_EQ(__AUTOROTATE, type == 6 ? 0 : 1);
        g_events.clear();
        RZ_grpDeviceRotate(2);
        // Only types 0 and 2 send an event for rotation code 2.
        EXPECT_EQ(g_events.size(), type == 6 ? 0u : 1u);
        RZ_grpBegin();
        RZ_grpEnd();
        RZ_grpUninitialize();
        // The GL set refuses data that decodes to nothing.
        RZ_Handle image = 5;
        // A null block with size 0 gives −6 in type 2 and 0 in types 0 and 6.
        const RZ_Int refused = type == 2 ? -6 : 0;
        EXPECT_EQ(RZ_grpCreateImage(&image, nullptr, 0, 0), refused);
        // The Ex call runs only when the chosen set fills that table entry.
        if (__RZ_grpCreateImageEx) {
            EXPECT_EQ(RZ_grpCreateImageEx(&image, nullptr, 0, 0, 0), refused);
        }
        // Frame buffer 0 yields id 0 in every type.
        EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_ID(0), 0);
    }
}

}  // namespace

}  // namespace grp_renderers_test
