// The UI's colour table, made from the renderer's pixel routine.
#include <gtest/gtest.h>

#include "graphics/i_graphic.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"

TEST(Colors, TableIsMadeInTheFrameBufferFormat) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    COLOR_Initialize();
    EXPECT_EQ(COLOR_nValue[0], 0xFFFFu);  // white, the default text colour
    EXPECT_EQ(COLOR_nValue[1], 0x0000u);  // black
    EXPECT_EQ(COLOR_nValue[2], 0x2484u);  // the sprites' colour key (32, 144, 32)
    EXPECT_EQ(COLOR_nValue[3], GRP_GetPixelFromRGB_565(255, 255, 128));
    EXPECT_EQ(COLOR_nValue[9], GRP_GetPixelFromRGB_565(161, 63, 231));
    EXPECT_EQ(COLOR_nValue[14], 0xA81Fu);     // (168, 0, 255)
    EXPECT_EQ(COLOR_nValue[15], GRP_GetPixelFromRGB_565(151, 99, 181));
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    RZ_cpufbReset();
    RZ_grpResetTable();
}
