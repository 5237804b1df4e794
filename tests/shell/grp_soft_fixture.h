// The software 2D back end started on counting memory hooks, with pixel reads and an ASCII view
// of a frame buffer, for the back end's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/RZ_graphic.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"

namespace softtest {

// Memory hooks that count the blocks they hand out and take back.
struct Counter {
    static inline int live = 0;
    static inline int allocs = 0;
    static inline int lookups = 0;
    static void* Alloc(uint32_t size) {
        ++live;
        ++allocs;
        return std::calloc(1, size);
    }
    static void Free(void* block) {
        --live;
        std::free(block);
    }
    static void* Address(void* handle) {
        ++lookups;
        return handle;
    }
    static void Reset() { live = allocs = lookups = 0; }
};
inline const RZ_GrpMemoryFunctions kCounting = {Counter::Alloc, Counter::Free, Counter::Address};

// The two pixel families, through the formats that select them.
struct Family {
    const char* name;
    int64_t format;
};
inline const Family kFamilies[] = {{"16-bit", RZFB_FORMAT_000565}, {"32-bit", RZFB_FORMAT_B8G8R8AX}};

class SoftTest : public ::testing::Test {
public:
    void SetUp() override { Counter::Reset(); }
    void TearDown() override {
        RZFB_grpUninitialize();
        EXPECT_EQ(Counter::live, 0) << "blocks left after teardown";
    }

    // Starts the back end with a screen of w x h in the format; the screen is the target.
    void Start(int64_t format, int64_t w, int64_t h) {
        RZFB_grpUninitialize();
        const int64_t size[2] = {w, h};
        ASSERT_EQ(RZFB_Initialize(size, size, &kCounting, nullptr, format, 0), 1);
        fb = RZFB_grpGetScreenFrameBuffer(0);
        ASSERT_NE(fb, 0);
        RZFB_grpInitContext(Ctx());
        white = RZFB_grpGetPixelFromRGB(255, 255, 255);
        RZFB_grpSetContext(Ctx(), 1, white);
    }

    RZ_Handle Ctx() { return reinterpret_cast<RZ_Handle>(&ctx); }

    static uint32_t PixelOf(RZ_Handle target, int64_t x, int64_t y) {
        const void* p = RZFB_GRP_GET_FRAME_BUFFER_POINTER(target);
        const int64_t w = RZFB_GRP_GET_FRAME_BUFFER_WIDTH(target);
        if (RZFB_GRP_GET_FRAME_BUFFER_BPP(target) == 16) return static_cast<const uint16_t*>(p)[y * w + x];
        return static_cast<const uint32_t*>(p)[y * w + x];
    }
    uint32_t At(int64_t x, int64_t y) const { return PixelOf(fb, x, y); }

    // The frame buffer as rows of '#' (the drawing colour) and '.' (anything else).
    static std::string Art(RZ_Handle target, uint32_t ink) {
        std::string out;
        const int64_t w = RZFB_GRP_GET_FRAME_BUFFER_WIDTH(target), h = RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(target);
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) out += PixelOf(target, x, y) == ink ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    std::string Art() const { return Art(fb, static_cast<uint32_t>(white)); }

    // Zeroes every pixel of a frame buffer.
    static void Clear(RZ_Handle target) {
        std::memset(RZFB_GRP_GET_FRAME_BUFFER_POINTER(target), 0,
                    static_cast<size_t>(RZFB_GRP_GET_FRAME_BUFFER_BPL(target) *
                                        RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(target)));
    }

    RZ_Handle fb = 0;
    RZ_GrpContext ctx{};
    RZ_Int white = 0;
};

}  // namespace softtest
