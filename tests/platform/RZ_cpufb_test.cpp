// The CPU frame buffer behind the twelve frame-buffer operations of the graphics table.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "shell/grp_renderers.h"

namespace rz_cpufb_test {

namespace {

class CpuFb : public ::testing::Test {
protected:
    // The minimal renderer set is installed first so that RZ_cpufbInstall replaces only some of
    // its entries.
    void SetUp() override {
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
    }
    void TearDown() override {
        // The CPU buffer is reset before the table, so each test starts with no screen, no last
        // frame and a serial of 0.
        RZ_cpufbReset();
        RZ_grpResetTable();
    }
};

TEST_F(CpuFb, InstallsTheTwelveOperations) {
    EXPECT_EQ(RZ_grpGetScreenFrameBuffer(0), 0);  // the minimal set's stub
    ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
    EXPECT_EQ(__RZ_GRP_GET_FRAME_BUFFER_POINTER, &RZ_cpufb_GET_FRAME_BUFFER_POINTER);
    EXPECT_EQ(__RZ_GRP_GET_FRAME_BUFFER_ID, &RZ_cpufb_GET_FRAME_BUFFER_ID);
    EXPECT_EQ(__RZ_grpDestroyOffScreenFrameBuffer, &RZ_cpufb_grpDestroyOffScreenFrameBuffer);
    EXPECT_EQ(__RZ_grpFlushLcd, &RZ_cpufb_grpFlushLcd);
    EXPECT_EQ(__RZ_grpGetPixelFromRGB, &RZ_cpufb_grpGetPixelFromRGB);
    // Everything else stays with the minimal set.
    EXPECT_EQ(__RZ_grpGetRGBFromPixel, &_grpGetRGBFromPixel);
    EXPECT_EQ(__RZ_grpDrawLine, &_grpDrawLine);
    RZ_Int r = 7, g = 7, b = 7;
    // The minimal set's RGB query returns 0, and the sum of 21 equals the seeded 7 + 7 + 7.
    EXPECT_EQ(RZ_grpGetRGBFromPixel(0xFFFF, &r, &g, &b), 0);
    EXPECT_EQ(r + g + b, 21);

    // A zero width and a height of 5000 are refused with 0.
    EXPECT_EQ(RZ_cpufbInstall(0, 10), 0);
    EXPECT_EQ(RZ_cpufbInstall(10, 5000), 0);
}

TEST_F(CpuFb, AnswersLikeTheLibraryFrameBuffer) {
    ASSERT_EQ(RZ_cpufbInstall(384, 256), 1);
    RZ_Handle screen = RZ_grpGetScreenFrameBuffer(0);
    ASSERT_NE(screen, 0);
    EXPECT_EQ(RZ_grpGetScreenFrameBuffer(1), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(screen), 384);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(screen), 256);
    // Two bytes per pixel at 16 bits: 384 × 2 = 768 bytes per line.
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(screen), 768);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPP(screen), 16);
    void* p = RZ_GRP_GET_FRAME_BUFFER_POINTER(screen);
    ASSERT_NE(p, nullptr);
    // The buffer's id is its pixel address taken as an integer.
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_ID(screen), reinterpret_cast<RZ_Int>(p));
    // Handle 0 answers with a null pointer and zero sizes.
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_POINTER(0), nullptr);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(0), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(0), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(0), 0);

    EXPECT_EQ(RZ_grpGetPixelFromRGB(255, 255, 255), 0xFFFF);
    // Each channel keeps its top bits, 5 for red and blue and 6 for green. 8 >> 3 = 1 at bit 11
    // gives 0x0800, 4 >> 2 = 1 at bit 5 gives 0x0020, and 8 >> 3 = 1 gives 0x0001, together
    // 0x0821.
    EXPECT_EQ(RZ_grpGetPixelFromRGB(8, 4, 8), 0x0821);
    EXPECT_EQ(RZ_grpGetPixelFromRGB(256 + 8, 512 + 4, 8), 0x0821);  // channels cut to 8 bits
    EXPECT_EQ(RZ_grpGetPixelFromRGB(255, 0, 0), 0xF800);
    EXPECT_EQ(RZ_grpGetPixelFromRGB(0, 255, 0), 0x07E0);
    EXPECT_EQ(RZ_grpGetPixelFromRGB(0, 0, 255), 0x001F);
}

TEST_F(CpuFb, DisplayInformationRecord) {
    ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
    RZ_GrpDisplayInfo info;
    // Filling with 0xAA exposes any field that the call leaves unwritten.
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(RZ_grpGetDisplayInfo(3, &info), 0);  // whatever display is asked for
    // Nine 32-bit words, compared byte for byte; 960 is the line length in bytes, 480 × 2.
    const uint32_t expect[9] = {16, 16, 480, 320, 960, 0, 0xF800, 0x001F, 0x07E0};
    EXPECT_EQ(std::memcmp(&info, expect, sizeof expect), 0);
}

TEST_F(CpuFb, OffScreenBuffersAndFlush) {
    ASSERT_EQ(RZ_cpufbInstall(64, 32), 1);
    RZ_Handle screen = RZ_grpGetScreenFrameBuffer(0);
    RZ_Handle off = RZ_grpCreateOffScreenFrameBuffer(10, 20);
    ASSERT_NE(off, 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(off), 10);
    // An off-screen buffer also uses two bytes per pixel, so a width of 10 gives 20.
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(off), 20);
    // A zero width or a negative line length gives handle 0.
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(0, 20), 0);
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(20, -1), 0);
    __RZ_grpDestroyOffScreenFrameBuffer(off);
    __RZ_grpDestroyOffScreenFrameBuffer(screen);  // the screen is never destroyed
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(screen), 64);

    // Before any flush there is no frame, and the serial is 0.
    RZ_CpuFrame none = RZ_cpufbGetLastFrame();
    EXPECT_EQ(none.pixels, nullptr);
    EXPECT_EQ(none.serial, 0u);
    uint16_t* px = static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(screen));
    px[0] = 0x1234;
    px[64 * 32 - 1] = 0x4321;
    // Flushing copies the screen and raises the serial by one.
    __RZ_grpFlushLcd(0, screen, 0, 0, 64, 32);
    px[0] = 0;
    RZ_CpuFrame f = RZ_cpufbGetLastFrame();
    ASSERT_NE(f.pixels, nullptr);
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 32);
    EXPECT_EQ(f.serial, 1u);
    EXPECT_EQ(f.pixels[0], 0x1234);  // a copy of the frame as flushed
    EXPECT_EQ(f.pixels[64 * 32 - 1], 0x4321);
    // Even with a handle of 0 and an empty area, the flush copies the current screen, so the
    // cleared first pixel shows in frame 2.
    __RZ_grpFlushLcd(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(RZ_cpufbGetLastFrame().serial, 2u);
    EXPECT_EQ(RZ_cpufbGetLastFrame().pixels[0], 0);
}

}  // namespace

}  // namespace rz_cpufb_test
