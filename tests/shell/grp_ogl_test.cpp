// The GL back end's mapping between the origin space and device pixels, its touches and the
// answers that need no GL: origin to screen and back under the four view types, rectangles, the
// areas of copies, the packed touch events, fonts and texture sizes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/grp_ogl.h"
#include "shell/grp_renderers.h"

namespace grp_ogl_test {

namespace {

struct Sent {
    uint32_t event;
    int32_t a, b;
};
std::vector<Sent> g_sent;
void Record(uint32_t event, int32_t* point, int32_t) {
    g_sent.push_back({event, point ? point[0] : 0, point ? point[1] : 0});
}

class OglSpace : public ::testing::Test {
protected:
    void SetUp() override {
        RZ_grpResetDisplay();
        RZ_grpSetEngineEventSink(Record);
        g_sent.clear();
        // 480 x 320 drawn on 960 x 640 pixels.
        __ORIGIN_WIDTH = 480;
        __ORIGIN_HEIGHT = 320;
        __VIEWPORT_WIDTH = 960;
        __VIEWPORT_HEIGHT = 640;
        __DEVICE_HEIGHT = 640;
    }
    void TearDown() override { RZ_grpResetDisplay(); }
};

TEST_F(OglSpace, OriginPointsMapToTheScreenAndBackUnderEachViewType) {
    struct {
        int64_t viewType;
        std::array<int32_t, 2> screen;
    } cases[] = {
        {0, {20, 40}},
        {1, {600, 20}},   // 640 - 40, 20
        {2, {940, 600}},  // 960 - 20, 640 - 40
        {3, {40, 940}},   // 40, 960 - 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewType);
        __viewType = c.viewType;
        const int32_t origin[2] = {10, 20};
        int32_t screen[2] = {0, 0};
        __utilGetPtOrigin2Screen(origin, screen);
        EXPECT_EQ(screen[0], c.screen[0]);
        EXPECT_EQ(screen[1], c.screen[1]);
        int32_t back[2] = {0, 0};
        __utilGetPtScreen2Origin(screen, back);
        EXPECT_EQ(back[0], 10);
        EXPECT_EQ(back[1], 20);
    }
    // The device offsets move the screen point and are taken off again.
    __viewType = 0;
    __DEVICE_X = 7;
    __DEVICE_Y = 3;
    const int32_t origin[2] = {10, 20};
    int32_t screen[2] = {0, 0}, back[2] = {0, 0};
    __utilGetPtOrigin2Screen(origin, screen);
    EXPECT_EQ(screen[0], 27);
    EXPECT_EQ(screen[1], 43);
    __utilGetPtScreen2Origin(screen, back);
    EXPECT_EQ(back[0], 10);
    EXPECT_EQ(back[1], 20);
    // Another view type only adds the offsets; null arguments do nothing; no size gives 0.
    __viewType = 9;
    int32_t kept[2] = {100, 200};
    __utilGetPtOrigin2Screen(origin, kept);
    EXPECT_EQ(kept[0], 107);
    EXPECT_EQ(kept[1], 203);
    __utilGetPtOrigin2Screen(nullptr, kept);
    __utilGetPtOrigin2Screen(origin, nullptr);
    EXPECT_EQ(kept[0], 107);
    __viewType = 0;
    __DEVICE_X = __DEVICE_Y = 0;
    __ORIGIN_WIDTH = 0;
    __utilGetPtOrigin2Screen(origin, screen);
    EXPECT_EQ(screen[0], 0);
}

TEST_F(OglSpace, RectanglesAreOrderedLeftTopRightBottomForEachViewType) {
    struct {
        int64_t viewType;
        std::array<int32_t, 4> screen;
    } cases[] = {
        {0, {20, 40, 220, 140}},
        {1, {500, 20, 600, 220}},
        {2, {740, 500, 940, 600}},
        {3, {40, 740, 140, 940}},
    };
    const int32_t rect[4] = {10, 20, 110, 70};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewType);
        __viewType = c.viewType;
        int32_t out[4] = {0, 0, 0, 0};
        __utilGetRectOrigin2Screen(rect, out);
        EXPECT_EQ((std::array<int32_t, 4>{out[0], out[1], out[2], out[3]}), c.screen);
        EXPECT_LT(out[0], out[2]);
        EXPECT_LT(out[1], out[3]);
    }
}

TEST_F(OglSpace, CopiesNameTheScreenAreaOfTheirRectangle) {
    // View type 0 without offsets: the second corner stands for the size; otherwise the mapped
    // rectangle of the two corners, its sides the size.
    struct {
        int64_t viewType;
        int64_t deviceX;
        std::array<int32_t, 4> area;  // left, top, width, height
    } cases[] = {
        {0, 0, {20, 40, 200, 100}},
        {0, 5, {25, 40, 200, 100}},
        {1, 0, {500, 20, 100, 200}},
        {2, 0, {740, 500, 200, 100}},
        {3, 0, {40, 740, 100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewType * 10 + c.deviceX);
        __viewType = c.viewType;
        __DEVICE_X = c.deviceX;
        int32_t area[4] = {0, 0, 0, 0};
        __utilGetCopyArea(10, 20, 100, 50, area);
        EXPECT_EQ((std::array<int32_t, 4>{area[0], area[1], area[2], area[3]}), c.area);
    }
}

TEST_F(OglSpace, TouchesReachTheEngineInOriginSpace) {
    handleCletEventOriginal2Device(0x80000001u, 200, 200);  // press at origin (100, 100)
    handleCletEventOriginal2Device(0x80000002u, 206, 196);  // move to (103, 98)
    handleCletEventOriginal2Device(0x80000003u, 206, 196);  // release
    handleCletEventOriginal2Device(0x80000002u, 20, 20);    // a move after the release: from (0, 0)
    handleCletEventOriginal2Device(0x80000004u, 5, (200 << 16) | 100);
    handleCletEventOriginal2Device(0x80000005u, 6, (40 << 16) | 60);
    handleCletEventOriginal2Device(0x80000006u, 7, (2 << 16) | 4);
    handleCletEventOriginal2Device(0x80000007u, 1, 1);      // not a touch
    ASSERT_EQ(g_sent.size(), 7u);
    const Sent want[] = {
        {0x80000001u, 100, 100}, {0x80000002u, 3, -2}, {0x80000003u, 103, 98}, {0x80000002u, 10, 10},
        {0x80000004u, 5, (100 << 16) | 50}, {0x80000005u, 6, (20 << 16) | 30}, {0x80000006u, 7, (1 << 16) | 2},
    };
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_sent[i].event, want[i].event);
        EXPECT_EQ(g_sent[i].a, want[i].a);
        EXPECT_EQ(g_sent[i].b, want[i].b);
    }
}

TEST_F(OglSpace, FontsAndTheirHeights) {
    struct {
        RZ_Int size;
        RZ_Handle font;
        RZ_Int height;
    } cases[] = {
        {0, 1, 18}, {8, 2, 12}, {16, 3, 24}, {0x0114, 0x0114, 0x14}, {7, 0, -12}, {0x2000, 0x2000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(RZOGL_grpGetFont(0, c.size, 0), c.font);
        EXPECT_EQ(RZOGL_grpGetFontHeight(c.font), c.height);
    }
}

TEST_F(OglSpace, TextureSidesArePowersOfTwo) {
    const std::pair<int64_t, int64_t> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {50, 64},
                                                 {100, 128}, {512, 512}, {513, 1024}};
    for (const auto& [n, size] : cases) EXPECT_EQ(__utilGetGLSize(n), size) << n;
}

TEST_F(OglSpace, RenderAreaIsKeptAndReadBack) {
    RZOGL_grpSetDeviceRenderArea(10, 20, 100, 50);
    int64_t area[4] = {0, 0, 0, 0};
    RZOGL_grpGetDeviceRenderArea(area);
    EXPECT_EQ(area[0], 10);
    EXPECT_EQ(area[1], 20);
    EXPECT_EQ(area[2], 100);
    EXPECT_EQ(area[3], 50);
    RZOGL_grpGetDeviceRenderArea(nullptr);
}

}  // namespace

}  // namespace grp_ogl_test
