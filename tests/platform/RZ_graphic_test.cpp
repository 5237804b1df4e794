/*
 * Checks the global renderer table. InitializeRendererFunctions fills the __RZ_ slot pointers with
 * one renderer's set, chosen by type, and the RZ_ calls go through those slots. The table is
 * global, so the fixture clears it before and after each test. Sets are layered: a set writes only
 * its own slots and leaves the others as an earlier call left them.
 */
#include <gtest/gtest.h>

#include "platform/RZ_graphic.h"
#include "shell/grp_renderers.h"

namespace {

class GraphicTable : public ::testing::Test {
protected:
    void SetUp() override { RZ_grpResetTable(); }
    void TearDown() override { RZ_grpResetTable(); }
};

// Expands RZ_GRP_SLOTS once per slot and adds 1 for each non-null __RZ_ pointer; the name
// parameter is the only one used.
int FilledSlots() {
    int n = 0;
#define COUNT_SLOT(name, ret, params, args) n += __RZ_##name != nullptr;
    RZ_GRP_SLOTS(COUNT_SLOT)
#undef COUNT_SLOT
    return n;
}

TEST_F(GraphicTable, RendererTypeChoosesTheSet) {
    // Types 7 and 0xFFFFFFFF are refused with 0 and must leave every slot empty.
    EXPECT_EQ(InitializeRendererFunctions(7), 0);
    EXPECT_EQ(InitializeRendererFunctions(0xFFFFFFFFu), 0);
    EXPECT_EQ(FilledSlots(), 0);

    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    // Each accepted type fills its own count: 57 for type 6, 56 for type 0 and 59 for type 3. The
    // table is reset between them so the counts do not add up.
    EXPECT_EQ(FilledSlots(), 57);
    EXPECT_EQ(__RZ_grpCreateImageWithFilename, nullptr);
    EXPECT_EQ(__RZ_grpCreateTextureDataFromSelfDecoder, nullptr);
    EXPECT_EQ(__RZ_grpFlushLcd, &_grpFlushLcd);

    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(0), 1);
    EXPECT_EQ(FilledSlots(), 56);
    EXPECT_EQ(__RZ_grpCreateImageEx, nullptr);
    EXPECT_EQ(__RZ_grpSetClipping, nullptr);

    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(3), 1);
    EXPECT_EQ(FilledSlots(), 59);
}

TEST_F(GraphicTable, SlotsASetDoesNotWriteKeepTheEarlierSet) {
    ASSERT_EQ(InitializeRendererFunctions(2), 1);
    // Type 0 keeps type 2's OpenGL image, clipping and texture slots but takes over fill with its
    // own function. Type 6 then replaces only the filename image slot.
    ASSERT_EQ(InitializeRendererFunctions(0), 1);
    EXPECT_EQ(__RZ_grpCreateImageEx, &RZOGL_grpCreateImageEx);
    EXPECT_EQ(__RZ_grpSetClipping, &RZOGL_grpSetClipping);
    EXPECT_EQ(__RZ_grpCreateTextureDataFromSelfDecoder, &RZOGL_grpCreateTextureDataFromSelfDecoder);
    EXPECT_EQ(__RZ_grpFillRect, &RZFB_grpFillRect);
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    EXPECT_EQ(__RZ_grpCreateImageWithFilename, &RZFB_grpCreateImageWithFilename);
    EXPECT_EQ(__RZ_grpCreateTextureDataFromSelfDecoder, &RZOGL_grpCreateTextureDataFromSelfDecoder);
}

TEST_F(GraphicTable, MinimalSetAnswersAsStubs) {
    // The type 6 stubs return 0 and leave output arguments untouched, as r, g, b and image show;
    // the font and string width slots answer -16.
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    RZ_Int r = 7, g = 8, b = 9;
    EXPECT_EQ(RZ_grpGetRGBFromPixel(0xFFFF, &r, &g, &b), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(RZ_grpGetScreenFrameBuffer(0), 0);
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(10, 10), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_POINTER(1), nullptr);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(1), 0);
    EXPECT_EQ(RZ_grpGetPixelFromRGB(255, 255, 255), 0);
    RZ_Handle image = 5;
    EXPECT_EQ(RZ_grpCreateImage(&image, nullptr, 0, 0), 0);
    EXPECT_EQ(image, 5);
    EXPECT_EQ(__RZ_grpGetFontHeight(0), -16);
    EXPECT_EQ(__RZ_grpGetStringWidth(0, "a", 1), -16);
    EXPECT_EQ(__RZ_grpGetStringWidthByUTF8(0, "a", 1), -16);
    EXPECT_EQ(RZ_grpGetDisplayInfo(0, nullptr), 0);
    RZ_grpBegin();
    RZ_grpEnd();
    RZ_grpUninitialize();
    EXPECT_EQ(RZ_miscBackLight(0, 3, 0xFFFFFF, 0xFFFFFF), -1);
    EXPECT_EQ(RZ_miscBackLight(1, 2, 3, 4), -1);
}

TEST_F(GraphicTable, MinimalInitializeRecordsTheScreenSize) {
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    // Device offsets and view type are preset to nonzero values so the test shows that initialize
    // writes them to 0.
    __DEVICE_X = __DEVICE_Y = 9;
    __viewType = 3;
    int64_t size[2] = {960, 640};
    // The second argument is read as a pointer to two 64-bit values, width then height.
    RZ_grpInitialize(0, reinterpret_cast<RZ_Handle>(size), 0, 0, 0, 0);
    EXPECT_EQ(__VIEWPORT_WIDTH, 960);
    EXPECT_EQ(__ORIGIN_WIDTH, 960);
    EXPECT_EQ(__VIEWPORT_HEIGHT, 640);
    EXPECT_EQ(__ORIGIN_HEIGHT, 640);
    EXPECT_EQ(__DEVICE_HEIGHT, 640);
    EXPECT_EQ(__DEVICE_X, 0);
    EXPECT_EQ(__DEVICE_Y, 0);
    EXPECT_EQ(__viewType, 0);
    EXPECT_EQ(X_VIEW_BIAS, 0);
    EXPECT_EQ(Y_VIEW_BIAS, 0);
    EXPECT_EQ(MARGIN_WIDTH, 0);
    EXPECT_EQ(MARGIN_HEIGHT, 0);
}

TEST_F(GraphicTable, BiasAndMarginsAreSignExtended) {
    // Negative values must come back negative in the globals.
    InitializeViewBias(-3, 4);
    InitializeMargin(-1, 2);
    EXPECT_EQ(X_VIEW_BIAS, -3);
    EXPECT_EQ(Y_VIEW_BIAS, 4);
    EXPECT_EQ(MARGIN_WIDTH, -1);
    EXPECT_EQ(MARGIN_HEIGHT, 2);
}

}  // namespace
