/*
 * Checks the touch-information layer on a platform that answers no touch property. The info struct
 * gets error texts and zero values, touch counts as unsupported, and the key images fall back to
 * those for keys. The engine is reset before and after each test because g_sTouchInfo and the key
 * images are globals.
 */
#include "engine/i_touch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/i_key.h"
#include "support/engine_reset.h"

namespace {

class TouchInfo : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { testsupport::ResetEngine(); }
};

TEST_F(TouchInfo, ThisPlatformAnswersNoTouchProperties) {
    // Filling the struct with 0x5A first proves that every checked field was written by
    // TOUCHINFO_GetInfo.
    std::memset(&g_sTouchInfo, 0x5A, sizeof g_sTouchInfo);
    TOUCHINFO_GetInfo(200, 5);
    const TOUCHINFO* info = TOUCHINFO_GetInstance();
    EXPECT_EQ(info, &g_sTouchInfo);
    // Every property is unknown to the platform (-9): its text says so and its value stays 0.
    EXPECT_STREQ(info->szTermSvcOpt, "Error -9");
    EXPECT_STREQ(info->szPointerRepeat, "Error -9");
    EXPECT_STREQ(info->szTouchType, "Error -9");
    EXPECT_STREQ(info->szTouchMethod, "Error -9");
    EXPECT_STREQ(info->szTouchSensitivity, "Error -9");
    EXPECT_STREQ(info->szTouchUIMode, "Error -9");
    EXPECT_STREQ(info->szDoubleClick, "0");
    EXPECT_STREQ(info->szPlatformVersion, "");
    EXPECT_EQ(info->nTouchType, 0);
    EXPECT_EQ(info->nTouchMethod, 0);
    EXPECT_EQ(info->nTouchSensitivity, 0);
    EXPECT_EQ(info->nPointerRepeat1, 0);
    EXPECT_EQ(info->bExtKeypad, 0);
    EXPECT_EQ(info->bDoubleClickDisable, 0);
    // The double-click time is the first argument (200), and the distance of 25 comes from the
    // second argument (5).
    EXPECT_EQ(info->nDoubleClickTime, 200u);
    EXPECT_EQ(info->nDoubleClickDistance, 25u);
    EXPECT_EQ(TOUCHINFO_IsSupport(), 0);
    // So the key caps are the ones for keys.
    KEYSET_Update(0);
    EXPECT_EQ(KEYSET_nImage[9], 74);
    EXPECT_EQ(KEYSET_nImage[10], 214);
    EXPECT_EQ(KEYSET_nImage[12], 75);
}

TEST_F(TouchInfo, PropertyResultsAndOperations) {
    char buffer[64];
    std::strcpy(buffer, "value");
    // A result of 0 returns 1 and leaves the buffer as it was; each negative result returns 0 and
    // overwrites the buffer with its error text.
    EXPECT_EQ(CHECK_GetSystemPropertyValue(0, buffer), 1);
    EXPECT_STREQ(buffer, "value");
    EXPECT_EQ(CHECK_GetSystemPropertyValue(-18, buffer), 0);
    EXPECT_STREQ(buffer, "Error short buffer -18");
    EXPECT_EQ(CHECK_GetSystemPropertyValue(-16, buffer), 0);
    EXPECT_STREQ(buffer, "Error -16");
    uint8_t value = 9;
    // Setting returns 0, and reading back gives 0 rather than the 1 that was set, overwriting the
    // 9 held in value.
    EXPECT_EQ(OEMC_knlSetSystemOperation("TOUCHEXTKEYPAD", 1), 0);
    EXPECT_EQ(OEMC_knlGetSystemOperation("TOUCHEXTKEYPAD", &value), 0);
    EXPECT_EQ(value, 0);
}

}  // namespace
