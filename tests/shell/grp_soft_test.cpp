// The software 2D back end: pixel formats and their blend, the drawing context, frame buffers
// through the memory hooks, set-up and teardown, and the faults it is guarded against.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grp_soft_fixture.h"
#include "platform/RZ_kernel.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"

namespace {

using softtest::Counter;
using softtest::SoftTest;

// Each format is started in turn. The table fixes its white pixel, the colour read back from that
// white, the pixel for (1, 2, 3), and a half blend. In format 0, white reads back as 31 << 3 = 248
// and 63 << 2 = 252, because the low bits are gone. (1, 2, 3) is 0 in formats 0 to 2 because every
// component shifts down to 0.
TEST_F(SoftTest, SixFormatsConvertAndBlendAsTheirTablesSay) {
    struct {
        int64_t format;
        RZ_Int white;            // pixel of (255, 255, 255)
        RZ_Int white_rgb[3];     // read back
        RZ_Int of123;            // pixel of (1, 2, 3)
        // With weight 16 of 32, each 8-bit component of white becomes 255 × 16 / 32 = 127 (0x7F),
        // the half dropped. In format 0 it becomes 15 in the five-bit red and blue, and 15 << 1 =
        // 30 in green.
        uint32_t half;           // black blended toward white with weight 16
    } cases[] = {
        {0, 0xFFFF, {248, 252, 248}, 0x0000, 0x7BCF},
        {1, 0x3FFFF, {252, 252, 252}, 0x0000, 0x279F7},
        {2, 0xC000FFFF, {252, 252, 252}, 0x0000, 0x800079F7},
        {3, 0xFFFFFF, {255, 255, 255}, 0x010203, 0x7F7F7F},
        {4, 0xFFFFFF, {255, 255, 255}, 0x030201, 0x7F7F7F},
        {5, 0xFFFFFF, {255, 255, 255}, 0x010203, 0x7F7F7F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Start also sets the context colour to white, and the screen is zeroed, so the blended
        // pixel is white over black.
        Start(c.format, 4, 4);
        EXPECT_EQ(RZFB_grpGetPixelFromRGB(255, 255, 255), c.white);
        RZ_Int rgb[3] = {-1, -1, -1};
        RZFB_grpGetRGBFromPixel(c.white, &rgb[0], &rgb[1], &rgb[2]);
        EXPECT_EQ(rgb[0], c.white_rgb[0]);
        EXPECT_EQ(rgb[1], c.white_rgb[1]);
        EXPECT_EQ(rgb[2], c.white_rgb[2]);
        EXPECT_EQ(RZFB_grpGetPixelFromRGB(1, 2, 3), c.of123);
        // The blend through the drawing calls: param1 128 weighs 16 of 32.
        RZFB_grpSetContext(Ctx(), 6, 128);
        RZFB_grpPutPixel(fb, 1, 1, Ctx());
        EXPECT_EQ(At(1, 1), c.half);
    }
}

TEST_F(SoftTest, FormatFourHoldsRedLowAndFiveHoldsItInTheThirdByte) {
    Start(RZFB_FORMAT_WINDOWS, 2, 2);
    const RZ_Int p4 = RZFB_grpGetPixelFromRGB(1, 2, 3);
    EXPECT_EQ(p4 & 255, 1);
    // In the WINDOWS format, red 1 is the low byte and blue 3 is the third byte.
    EXPECT_EQ((p4 >> 16) & 255, 3);
    Start(RZFB_FORMAT_WINDOWS_XRGB, 2, 2);
    const RZ_Int p5 = RZFB_grpGetPixelFromRGB(1, 2, 3);
    EXPECT_EQ(p5 & 255, 3);
    EXPECT_EQ((p5 >> 16) & 255, 1);
    // Format 5 does not mask its inputs; format 3 does.
    EXPECT_EQ(RZFB_grpGetPixelFromRGB(256, 0, 0), 0x1000000);
    Start(RZFB_FORMAT_B8G8R8AX, 2, 2);
    EXPECT_EQ(RZFB_grpGetPixelFromRGB(256, 0, 0), 0);
}

// Alpha 255 gives a weight of 31 of 32, so white over black is 255 × 31 / 32 = 247 (0xF7) per
// byte. In format 0 it is 31 × 31 / 32 = 30 in each five-bit component, which is 0xF79E.
TEST_F(SoftTest, FullAlphaKeepsOneThirtySecondAndTheInitialContextIsOpaque) {
    struct {
        int64_t format;
        uint32_t blended;   // white over black at alpha 255
        uint32_t opaque;
    } cases[] = {{0, 0xF79E, 0xFFFF}, {3, 0xF7F7F7, 0xFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Start(c.format, 4, 1);
        RZFB_grpSetContext(Ctx(), 4, 255);
        RZFB_grpFillRect(fb, 0, 0, 2, 1, Ctx());
        EXPECT_EQ(At(0, 0), c.blended);
        // Initialising the context again must clear the blend, so the second fill is written
        // unmixed even though the same context blended just before.
        RZFB_grpInitContext(Ctx());
        RZFB_grpSetContext(Ctx(), 1, white);
        RZFB_grpFillRect(fb, 2, 0, 2, 1, Ctx());
        EXPECT_EQ(At(2, 0), c.opaque);
    }
    // Format 0 blends in five bits a component: green's lowest bit is lost.
    Start(RZFB_FORMAT_000565, 1, 1);
    // Both destination and source are pure green, 0x07E0. Blending green with itself still drops
    // green to five bits, which gives 31 << 1 = 62, or 0x07C0.
    RZFB_grpSetContext(Ctx(), 1, 0x07E0);
    RZFB_grpPutPixel(fb, 0, 0, Ctx());
    RZFB_grpSetContext(Ctx(), 4, 255);
    RZFB_grpPutPixel(fb, 0, 0, Ctx());
    EXPECT_EQ(At(0, 0), 0x07C0u);
}

// Custom pixel operations take the destination pixel, the source colour and param1, and return the
// pixel to store. XOR makes the result show that all three arguments reached the operation.
uint32_t Xor(uint32_t d, uint32_t s, int32_t param) { return d ^ s ^ static_cast<uint32_t>(param); }

TEST_F(SoftTest, ContextFieldsAreSetAndReadByTheirIds) {
    Start(RZFB_FORMAT_000565, 4, 4);
    RZ_GrpContext a{}, b{};
    const RZ_Handle ha = reinterpret_cast<RZ_Handle>(&a), hb = reinterpret_cast<RZ_Handle>(&b);
    RZFB_grpInitContext(ha);
    RZFB_grpInitContext(hb);
    int64_t v = 0;
    for (int id : {1, 2, 3, 4, 6, 7, 8, 12, 13, 14}) {
        SCOPED_TRACE(id);
        // Bit 32 of the value is dropped, so each field reads back as 40 + id. The fields are
        // stored in 32 bits.
        RZFB_grpSetContext(ha, id, 0x100000000LL + 40 + id);  // the low 32 bits are kept
        RZFB_grpGetContext(ha, id, &v);
        EXPECT_EQ(v, 40 + id);
    }
    // Id 4 sets param1 too; reading id 5, id 9 or an id above 14 writes nothing.
    RZFB_grpSetContext(ha, 4, 128);
    RZFB_grpGetContext(ha, 6, &v);
    EXPECT_EQ(v, 128);
    for (int id : {5, 9, 15}) {
        // v is preset to 77 so a call that wrongly writes the output shows up.
        v = 77;
        RZFB_grpGetContext(ha, id, &v);
        EXPECT_EQ(v, 77);
    }
    // Pairs: offset and scale, sign-extended when read.
    const int64_t pair[2] = {-3, 0x100000007LL};
    RZFB_grpSetContext(ha, 10, reinterpret_cast<RZ_Handle>(pair));
    int64_t out[2] = {0, 0};
    RZFB_grpGetContext(ha, 10, out);
    EXPECT_EQ(out[0], -3);
    EXPECT_EQ(out[1], 7);
    const int64_t none[2] = {0, 0};
    // The offset is zeroed again so the pixel writes below land where they are addressed.
    RZFB_grpSetContext(ha, 10, reinterpret_cast<RZ_Handle>(none));
    // Id 0 copies the clip, colours, colour key and alpha, but not param1: b stays opaque.
    int32_t eight[8] = {};
    RZFB_grpSetContext(ha, 1, 0xFFFF);
    RZFB_grpGetContext(ha, 0, eight);
    EXPECT_EQ(eight[0], -1);
    EXPECT_EQ(eight[2], 0x7FFFFFFF);
    EXPECT_EQ(eight[4], 0xFFFF);
    EXPECT_EQ(eight[7], 128);
    // b takes a's alpha of 128 but keeps its own param1 of −1, so b still writes opaque 0xFFFF. a,
    // with param1 128, writes the half blend 0x7BCF.
    RZFB_grpSetContext(hb, 0, reinterpret_cast<RZ_Handle>(eight));
    RZFB_grpGetContext(hb, 6, &v);
    EXPECT_EQ(v, -1);
    RZFB_grpPutPixel(fb, 0, 0, hb);
    EXPECT_EQ(At(0, 0), 0xFFFFu);
    RZFB_grpPutPixel(fb, 1, 0, ha);
    EXPECT_EQ(At(1, 0), 0x7BCFu);
    // Id 5: a custom pixel operation of (destination, source, param1).
    RZFB_grpSetContext(hb, 5, reinterpret_cast<RZ_Handle>(&Xor));
    RZFB_grpSetContext(hb, 6, 0x0F);
    // The destination here is the 0xFFFF written by b above, and b's colour is 0xFFFF. XOR with
    // 0x0F leaves 0x000F.
    RZFB_grpPutPixel(fb, 0, 0, hb);
    EXPECT_EQ(At(0, 0), 0x000Fu);
}

TEST_F(SoftTest, FrameBuffersComeAndGoThroughTheHooks) {
    for (const auto& f : softtest::kFamilies) {
        SCOPED_TRACE(f.name);
        Start(f.format, 48, 32);
        // The two families use formats 0 and 3, so only format 0 is 16 bits.
        const int64_t bpp = f.format == 0 ? 16 : 32;
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_WIDTH(fb), 48);
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(fb), 32);
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_BPP(fb), bpp);
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_BPL(fb), 48 * bpp / 8);
        // The record, its pixels and five scratch buffers.
        EXPECT_EQ(Counter::live, 7);
        const int lookups = Counter::lookups;
        // An off-screen buffer adds two blocks, its record and its pixels. Creating it also goes
        // through the hooks' address lookup.
        const RZ_Handle off = RZFB_grpCreateOffScreenFrameBuffer(10, 3);
        ASSERT_NE(off, 0);
        EXPECT_EQ(Counter::live, 9);
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_BPL(off), 10 * bpp / 8);
        EXPECT_GT(Counter::lookups, lookups);
        const uint8_t* px = static_cast<const uint8_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(off));
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_ID(off), reinterpret_cast<RZ_Int>(px));
        // The fresh pixels read as zero. The counting hook allocates with calloc, so this holds at
        // least with these hooks.
        EXPECT_EQ(std::vector<uint8_t>(px, px + 30 * bpp / 8), std::vector<uint8_t>(30 * bpp / 8, 0));
        RZFB_grpDestroyOffScreenFrameBuffer(off);
        // Handle 0 is ignored: live is unchanged afterwards.
        RZFB_grpDestroyOffScreenFrameBuffer(0);
        EXPECT_EQ(Counter::live, 7);
        RZFB_grpUninitialize();
        EXPECT_EQ(Counter::live, 0);
    }
    // A screen buffer of the caller's is drawn into and never freed.
    std::vector<uint16_t> mine(6 * 2, 0);
    const int64_t size[2] = {6, 2};
    ASSERT_EQ(RZFB_Initialize(size, size, &softtest::kCounting, mine.data(), 0, 0), 1);
    EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_POINTER(RZFB_grpGetScreenFrameBuffer(0)), mine.data());
    RZFB_grpInitContext(Ctx());
    RZFB_grpSetContext(Ctx(), 1, 0x1234);
    RZFB_grpFillRect(RZFB_grpGetScreenFrameBuffer(0), 0, 1, 6, 1, Ctx());
    // Row 1, column 5 of a 6-wide buffer is index 1·6 + 5 = 11, the last pixel the fill writes.
    EXPECT_EQ(mine[11], 0x1234);
    RZFB_grpUninitialize();
    EXPECT_EQ(Counter::live, 0);
    // Without a table, or with a null entry, the platform's own hooks are used.
    const RZ_GrpMemoryFunctions partial = {nullptr, RZ_knlFree, nullptr};
    Counter::Reset();
    for (const RZ_GrpMemoryFunctions* hooks : {static_cast<const RZ_GrpMemoryFunctions*>(nullptr), &partial}) {
        ASSERT_EQ(RZFB_Initialize(size, size, hooks, nullptr, 0, 0), 1);
        EXPECT_EQ(Counter::allocs, 0);
        RZFB_grpUninitialize();
        Counter::Reset();
    }
}

TEST_F(SoftTest, DeviceOffsetsCentreAWiderViewportOnTheScreen) {
    testsupport::ResetEngine();
    // The device is 1024 x 768 and the origin size is 480 x 320. Each case starts the back end
    // with a different viewport.
    StartupRecords r = MakeStartupRecords(nullptr, 1024, 768);
    ASSERT_EQ(testsupport::StartPlatformWith(r), 1);
    struct {
        int64_t viewport[2];
        int64_t viewType;
        int64_t x, y;
    } cases[] = {
        {{960, 640}, 0, 0, 0},
        {{1024, 800}, 0, 0, 16},
        {{1100, 768}, 0, 38, 0},
        {{800, 1024}, 1, 0, 16},   // a quarter turn swaps the viewport's sides
    };
    const int64_t origin[2] = {480, 320};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewport[0]);
        ASSERT_EQ(RZFB_Initialize(origin, c.viewport, &softtest::kCounting, nullptr, 0, c.viewType), 1);
        EXPECT_EQ(__DEVICE_X, c.x);
        EXPECT_EQ(__DEVICE_Y, c.y);
        EXPECT_EQ(__DEVICE_HEIGHT, 768);
        EXPECT_EQ(__VIEWPORT_WIDTH, c.viewport[0]);
        EXPECT_EQ(__ORIGIN_HEIGHT, 320);
        EXPECT_EQ(__viewType, c.viewType);
        RZFB_grpUninitialize();
    }
    // The device parameters set the same variables.
    const int64_t v[2] = {5, 6};
    RZFB_grpSetDeviceParam(1, const_cast<int64_t*>(v));
    RZFB_grpSetDeviceParam(4, const_cast<int64_t*>(v));
    RZFB_grpSetDeviceParam(9, const_cast<int64_t*>(v));
    // Id 2 is given a null pointer, and the call has to accept it without reading through it.
    RZFB_grpSetDeviceParam(2, nullptr);
    EXPECT_EQ(__DEVICE_X, 5);
    EXPECT_EQ(__DEVICE_Y, 6);
    EXPECT_EQ(__AUTOROTATE, 5);
    // The platform started at the top of this test is torn down so the next test begins from a
    // reset engine.
    UninitializeApp();
    RZ_grpResetDisplay();
    testsupport::ResetEngine();
}

// Zigzag of n teeth along the top of a bar: tooth t rises from (3t, 10) to (3t + 1, 0) and falls
// to (3t + 3, 10); row 5 crosses every tooth twice and holds pixel 3t + 1 of tooth t.
void Zigzag(int n, std::vector<RZ_Int>& xs, std::vector<RZ_Int>& ys) {
    // Each tooth adds its valley at (3t, 10) and its peak at (3t + 1, 0).
    for (int t = 0; t < n; ++t) {
        xs.insert(xs.end(), {3 * t, 3 * t + 1});
        ys.insert(ys.end(), {10, 0});
    }
    // The shape closes through (3n, 10), down to (3n, 15), and along y = 15 to (0, 15), from where
    // the polygon returns to (0, 10). With n = 100, x = 300 still fits the 320-wide screen.
    xs.insert(xs.end(), {3 * n, 3 * n, 0});
    ys.insert(ys.end(), {10, 15, 15});
}

// Each case draws into frame buffers of another size than the screen's (or after teardown, or in
// another format), where the back end's scratch buffers or pointers would be overrun or stale;
// the sanitizers watch every write.
TEST_F(SoftTest, FaultsOfSizesClipsAndLifetimeAreContained) {
    struct Case {
        const char* what;
        // Each case takes the fixture so it can call Start and read fb. The lambdas must not
        // capture, because they are plain function pointers.
        void (*run)(SoftTest& t);
    };
    const Case cases[] = {
        {"teardown forgets its blocks: nothing draws on the old screen handle",
         [](SoftTest& t) {
             t.Start(0, 8, 8);
             const RZ_Handle old = t.fb;
             RZFB_grpUninitialize();
             EXPECT_EQ(Counter::live, 0);
             // Teardown clears the screen handle. The draws below through the stale handle must
             // touch none of the freed blocks.
             EXPECT_EQ(RZFB_grpGetScreenFrameBuffer(0), 0);
             EXPECT_EQ(RZFB_IsInitialized(), 0);
             RZFB_grpFillRect(old, 0, 0, 8, 8, t.Ctx());
             RZFB_grpFillEllipse(old, 0, 0, 8, 8, t.Ctx());
             RZFB_grpDrawLine(old, 0, 0, 7, 7, t.Ctx());
             // Without a format, the colour conversion returns 0.
             EXPECT_EQ(RZFB_grpGetPixelFromRGB(255, 255, 255), 0);
             EXPECT_EQ(RZFB_grpCreateOffScreenFrameBuffer(4, 4), 0);
             RZFB_grpUninitialize();  // a second teardown finds nothing to free
         }},
        {"an unknown format fails and keeps nothing",
         [](SoftTest& t) {
             const int64_t size[2] = {8, 8};
             for (int64_t format : {6, -1, 255}) {
                 // Every format outside 0 to 5 fails. After the failure the conversion does not
                 // even write red, which shows no format was kept.
                 EXPECT_EQ(RZFB_Initialize(size, size, &softtest::kCounting, nullptr, format, 0), 0);
                 EXPECT_EQ(Counter::live, 0);
                 EXPECT_EQ(RZFB_grpGetScreenFrameBuffer(0), 0);
                 RZ_Int r = -1;
                 RZFB_grpGetRGBFromPixel(0xFFFF, &r, nullptr, nullptr);
                 EXPECT_EQ(r, -1);
             }
             // Missing sizes, a size of nothing or one beyond the largest fail the same way.
             const int64_t none[2] = {0, 8}, huge[2] = {RZFB_MAX_SIDE + 1, 1};
             EXPECT_EQ(RZFB_Initialize(nullptr, size, nullptr, nullptr, 0, 0), 0);
             EXPECT_EQ(RZFB_Initialize(size, nullptr, nullptr, nullptr, 0, 0), 0);
             EXPECT_EQ(RZFB_Initialize(none, size, nullptr, nullptr, 0, 0), 0);
             EXPECT_EQ(RZFB_Initialize(huge, size, nullptr, nullptr, 0, 0), 0);
             // The all-zero start leaves the back end uninitialised.
             RZFB_grpInitialize(0, 0, 0, 0, 0, 0);
             EXPECT_EQ(RZFB_IsInitialized(), 0);
             (void)t;
         }},
        {"a clip larger than its target is cut to it",
         [](SoftTest& t) {
             t.Start(3, 16, 16);
             const RZ_Handle small = RZFB_grpCreateOffScreenFrameBuffer(6, 5);
             // Slot 7 sets an alpha of 255, but param1 stays as the context had it, so every write
             // below is opaque white.
             const int32_t clip[8] = {-5, -5, 1000, 1000, static_cast<int32_t>(t.white), -1, -1, 255};
             RZFB_grpSetContext(t.Ctx(), 0, reinterpret_cast<RZ_Handle>(clip));
             RZFB_grpFillRect(small, -3, -3, 100, 100, t.Ctx());
             const RZ_Int xs[] = {-50, 50, 50, -50}, ys[] = {-50, -50, 50, 50};
             RZFB_grpFillPolygon(small, xs, ys, 4, t.Ctx());
             RZFB_grpFillEllipse(small, -20, -20, 60, 60, t.Ctx());
             RZFB_grpFillRoundRect(small, -10, -10, 40, 40, 8, 8, t.Ctx());
             RZFB_grpDrawLine(small, -100, 2, 100, 2, t.Ctx());
             RZFB_grpDrawRoundRect(small, -1, -1, 7, 6, 4, 4, t.Ctx());
             // Every pixel of the 6 x 5 target is white, and no call wrote past its edges.
             EXPECT_EQ(Art(small, static_cast<uint32_t>(t.white)), "######\n######\n######\n######\n######\n");
             RZFB_grpDestroyOffScreenFrameBuffer(small);
         }},
        {"crossings past 128 on a row are dropped",
         [](SoftTest& t) {
             // The 320 x 16 screen is wide enough for all 100 teeth.
             t.Start(0, 320, 16);
             std::vector<RZ_Int> xs, ys;
             Zigzag(100, xs, ys);
             RZFB_grpFillPolygon(t.fb, xs.data(), ys.data(), static_cast<RZ_Int>(xs.size()), t.Ctx());
             EXPECT_EQ(t.At(3 * 10 + 1, 5), static_cast<uint32_t>(t.white));   // tooth 10: crossings 21, 22
             EXPECT_EQ(t.At(3 * 63 + 1, 5), static_cast<uint32_t>(t.white));   // tooth 63: crossings 127, 128
             EXPECT_EQ(t.At(3 * 64 + 1, 5), 0u);                                // tooth 64: dropped
             EXPECT_EQ(t.At(250, 12), static_cast<uint32_t>(t.white));          // the bar has two crossings
         }},
        {"spans and rows past the scratch buffers are cut",
         [](SoftTest& t) {
             // The scratch buffers are sized for the 16 x 8 screen. On the 40 x 30 buffer, fill
             // spans stop at column 16, and ellipse and rounded fills stop at row 8. A rectangle
             // fill still reaches row 29.
             t.Start(0, 16, 8);
             const RZ_Handle big = RZFB_grpCreateOffScreenFrameBuffer(40, 30);
             RZFB_grpFillRect(big, 0, 0, 40, 30, t.Ctx());
             EXPECT_EQ(PixelOf(big, 15, 29), static_cast<uint32_t>(t.white));
             EXPECT_EQ(PixelOf(big, 16, 29), 0u);
             Clear(big);
             RZFB_grpFillEllipse(big, 0, 0, 30, 30, t.Ctx());
             RZFB_grpFillRoundRect(big, 0, 0, 30, 20, 6, 6, t.Ctx());
             EXPECT_EQ(PixelOf(big, 10, 7), static_cast<uint32_t>(t.white));
             EXPECT_EQ(PixelOf(big, 10, 8), 0u);
             // A blended span is cut as the opaque one is.
             RZFB_grpSetContext(t.Ctx(), 4, 128);
             const RZ_Int xs[] = {0, 40, 40, 0}, ys[] = {0, 0, 30, 30};
             RZFB_grpFillPolygon(big, xs, ys, 4, t.Ctx());
             EXPECT_NE(PixelOf(big, 15, 20), 0u);
             EXPECT_EQ(PixelOf(big, 16, 20), 0u);
             RZFB_grpDestroyOffScreenFrameBuffer(big);
         }},
        {"the fill cache is refilled whole after a narrow target",
         [](SoftTest& t) {
             // Row 0 is first filled with 0x123456. The white fill of the 3-pixel target then
             // leaves only 3 white pixels cached. The full-width white row must be refilled across
             // all 12 pixels, or column 11 would keep the earlier colour.
             t.Start(3, 12, 2);
             const RZ_Handle narrow = RZFB_grpCreateOffScreenFrameBuffer(3, 1);
             RZFB_grpSetContext(t.Ctx(), 1, 0x123456);
             RZFB_grpFillRect(t.fb, 0, 0, 12, 1, t.Ctx());
             RZFB_grpSetContext(t.Ctx(), 1, t.white);
             RZFB_grpFillRect(narrow, 0, 0, 3, 1, t.Ctx());
             RZFB_grpFillRect(t.fb, 0, 1, 12, 1, t.Ctx());
             EXPECT_EQ(t.At(11, 1), static_cast<uint32_t>(t.white));
             RZFB_grpDestroyOffScreenFrameBuffer(narrow);
         }},
        {"a frame buffer of another depth is not drawn into",
         [](SoftTest& t) {
             // deep has 16-bit pixels, and the restart switches the back end to 32-bit drawing, so
             // the draws must leave it at 0.
             t.Start(0, 8, 8);
             const RZ_Handle deep = RZFB_grpCreateOffScreenFrameBuffer(8, 8);
             t.Start(3, 8, 8);
             RZFB_grpFillRect(deep, 0, 0, 8, 8, t.Ctx());
             RZFB_grpDrawLine(deep, 0, 0, 7, 7, t.Ctx());
             EXPECT_EQ(PixelOf(deep, 7, 7), 0u);
             RZFB_grpDestroyOffScreenFrameBuffer(deep);
             // Nor the screen's own frame buffer destroyed as an off-screen one.
             RZFB_grpDestroyOffScreenFrameBuffer(t.fb);
             RZFB_grpFillRect(t.fb, 0, 0, 1, 1, t.Ctx());
             EXPECT_EQ(t.At(0, 0), static_cast<uint32_t>(t.white));
         }},
        {"off-screen sizes outside 1 to the largest side are refused",
         [](SoftTest& t) {
             t.Start(0, 8, 8);
             // Zero, negative, one past the largest side, and 2^40 all fail. live staying 7 means
             // no block was allocated for any of them.
             for (RZ_Int w : {0LL, -1LL, RZFB_MAX_SIDE + 1LL, 1LL << 40})
                 EXPECT_EQ(RZFB_grpCreateOffScreenFrameBuffer(w, 4), 0);
             EXPECT_EQ(Counter::live, 7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        // Teardown and a fresh context after each case keep one case's clip, alpha or scale out of
        // the next. live reaching 0 checks each case's own blocks.
        RZFB_grpUninitialize();
        RZFB_grpInitContext(Ctx());
        EXPECT_EQ(Counter::live, 0);
    }
}

// An off-screen frame buffer of w x h whose pixel (x, y) holds 1 + x + 16 y.
RZ_Handle Numbered(int64_t w, int64_t h) {
    const RZ_Handle p = RZFB_grpCreateOffScreenFrameBuffer(w, h);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            void* px = RZFB_GRP_GET_FRAME_BUFFER_POINTER(p);
            // The + 1 keeps every value above 0, so a copied pixel is never mistaken for an
            // untouched one.
            const uint32_t v = static_cast<uint32_t>(1 + x + 16 * y);
            if (RZFB_GRP_GET_FRAME_BUFFER_BPP(p) == 16)
                static_cast<uint16_t*>(px)[y * w + x] = static_cast<uint16_t>(v);
            else
                static_cast<uint32_t*>(px)[y * w + x] = v;
        }
    return p;
}

// Each case would read or write outside a block without its guard; the sanitizers watch.
TEST_F(SoftTest, FaultsOfCopiesImagesAndTextAreContained) {
    struct Case {
        const char* what;
        void (*run)(SoftTest& t);
    };
    const Case cases[] = {
        {"a copy larger than its source reads only inside it, in every kind of copy",
         [](SoftTest& t) {
             for (const auto& f : softtest::kFamilies) {
                 t.Start(f.format, 8, 6);
                 const RZ_Handle src = Numbered(4, 3);
                 // (0, 0) takes source (2, 1) = 19 and (1, 1) takes source (3, 2) = 36. (2, 0) and
                 // (0, 2) would come from source (4, 1) and (2, 3), both outside the 4 x 3 source,
                 // so they stay 0.
                 RZFB_grpCopyFrameBuffer(t.fb, 0, 0, 100, 100, src, 2, 1, t.Ctx());
                 EXPECT_EQ(t.At(0, 0), 1u + 2 + 16);
                 EXPECT_EQ(t.At(1, 1), 1u + 3 + 32);
                 EXPECT_EQ(t.At(2, 0), 0u);
                 EXPECT_EQ(t.At(0, 2), 0u);
                 Clear(t.fb);
                 // With the source area at (−3, −2), destination (3, 2) takes source (0, 0) = 1
                 // and (6, 4) takes source (3, 2). Columns and rows past the source's edge stay 0.
                 RZFB_grpCopyFrameBuffer(t.fb, 0, 0, 100, 100, src, -3, -2, t.Ctx());
                 EXPECT_EQ(t.At(3, 2), 1u);      // the source's corner stays where the area puts it
                 EXPECT_EQ(t.At(2, 2), 0u);
                 EXPECT_EQ(t.At(6, 4), 1u + 3 + 32);
                 EXPECT_EQ(t.At(7, 4), 0u);
                 EXPECT_EQ(t.At(3, 5), 0u);
                 RZFB_grpSetContext(t.Ctx(), 12, 1);
                 RZFB_grpCopyFrameBuffer(t.fb, -90, 0, 100, 100, src, -1, 0, t.Ctx());
                 // The same pair later maps destination column 7 to source column 3, so each
                 // source pixel covers two.
                 const int64_t twice[2] = {8192, 8192};
                 RZFB_grpSetContext(t.Ctx(), 11, reinterpret_cast<RZ_Handle>(twice));
                 RZFB_grpCopyFrameBuffer(t.fb, -3, 0, 1000, 1000, src, -1, 2, t.Ctx());
                 RZFB_grpSetContext(t.Ctx(), 12, 0);
                 // Sizes and offsets near the top of the 64-bit range check that the clipping
                 // arithmetic still keeps the reads inside the source.
                 RZFB_grpCopyFrameBuffer(t.fb, 0, 0, 1LL << 50, 1LL << 50, src, 3, -(1LL << 40), t.Ctx());
                 RZFB_grpSetContext(t.Ctx(), 13, 700);
                 RZFB_grpCopyFrameBuffer(t.fb, 0, 0, 50, 50, src, -2, -2, t.Ctx());
                 RZFB_grpCopyFrameBuffer(t.fb, 0, 0, 1LL << 55, 3, src, -(1LL << 55), 0, t.Ctx());
                 RZFB_grpDestroyOffScreenFrameBuffer(src);
                 // The context is reset so ids 11 to 13 set here do not reach the next family.
                 RZFB_grpInitContext(t.Ctx());
             }
         }},
        {"a failed decode frees the data and makes no image",
         [](SoftTest& t) {
             t.Start(0, 4, 4);
             const int live = Counter::live;
             struct {
                 const char* bytes;
                 RZ_Int start, length;
             } data[] = {{"\x89PNG\r\n\x1a\n broken", 0, 16}, {"BM", 0, 2}, {"nothing at all", 0, 14},
                         {"BM", 3, 2}, {"BM", -1, 2}};
             for (const auto& d : data) {
                 void* block = Counter::Alloc(16);
                 std::memcpy(block, d.bytes, std::strlen(d.bytes));
                 RZ_Handle image = 5;
                 EXPECT_EQ(RZFB_grpCreateImage(&image, static_cast<const uint8_t*>(block), d.start, d.length), 0);
                 EXPECT_EQ(image, 0);
                 // Each block comes from the counting hook, so live staying at its starting value
                 // shows a failed decode released the data.
                 EXPECT_EQ(Counter::live, live);
             }
         }},
        {"a lead byte at the end of the length is not paired with the byte after it",
         [](SoftTest& t) {
             t.Start(0, 24, 13);
             // The text is exactly 2 bytes long, so pairing the lead byte with a third byte would
             // read past the block.
             char* text = new char[2]{'A', '\xB0'};
             RZFB_grpDrawString(t.fb, 0, 12, text, 2, t.Ctx());
             EXPECT_EQ(RZFB_grpGetStringWidth(1, text, 2), 15);
             delete[] text;
             // The box: its corners at the pen's second place, and no syllable.
             EXPECT_EQ(t.At(6, 0), static_cast<uint32_t>(t.white));
             EXPECT_EQ(t.At(13, 11), static_cast<uint32_t>(t.white));
             EXPECT_EQ(t.At(9, 5), 0u);
         }},
        {"a 16-bit image under a 32-bit format is read as 16 bits",
         [](SoftTest& t) {
             t.Start(RZFB_FORMAT_B8G8R8AX, 4, 1);
             void* pixels = Counter::Alloc(4);
             static_cast<uint16_t*>(pixels)[0] = 0xF800;
             static_cast<uint16_t*>(pixels)[1] = 0x001F;
             RZ_Handle image = 0;
             // The pixel block comes from the counting hook. live returning to 0 after the case
             // shows DestroyImage released it.
             ASSERT_EQ(RZFB_grpCreateImageFromMemory(&image, pixels, 2, 1, 2), 1);
             RZFB_grpDrawImage(t.fb, 0, 0, 4, 1, image, 0, 0, t.Ctx());
             // 0xF800 is full red in 16 bits and becomes 248 in format 3's red byte. 0x001F
             // becomes 248 in the blue byte. The image is 2 pixels wide, so the third pixel stays
             // 0.
             EXPECT_EQ(t.At(0, 0), 0xF80000u);
             EXPECT_EQ(t.At(1, 0), 0x0000F8u);
             EXPECT_EQ(t.At(2, 0), 0u);
             RZFB_grpDestroyImage(image);
         }},
        {"a scaled copy wider than the column map is cut to it",
         [](SoftTest& t) {
             // The column map is sized for the 8-wide screen. The doubled 10-pixel copy would span
             // 20 columns, but it is cut at 8: (7, 3) takes source (3, 1) = 20, and column 8 stays
             // 0.
             t.Start(0, 8, 4);
             const RZ_Handle wide = RZFB_grpCreateOffScreenFrameBuffer(40, 4);
             const RZ_Handle src = Numbered(10, 2);
             const int64_t twice[2] = {8192, 8192};
             RZFB_grpSetContext(t.Ctx(), 11, reinterpret_cast<RZ_Handle>(twice));
             RZFB_grpCopyFrameBuffer(wide, 0, 0, 10, 2, src, 0, 0, t.Ctx());
             EXPECT_EQ(PixelOf(wide, 7, 3), 1u + 3 + 16);
             EXPECT_EQ(PixelOf(wide, 8, 0), 0u);
             RZFB_grpDestroyOffScreenFrameBuffer(src);
             RZFB_grpDestroyOffScreenFrameBuffer(wide);
         }},
    };
    // As in the previous test, each case gets a teardown, a fresh context and a check that all its
    // blocks were freed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        RZFB_grpUninitialize();
        RZFB_grpInitContext(Ctx());
        EXPECT_EQ(Counter::live, 0);
    }
}

}  // namespace
