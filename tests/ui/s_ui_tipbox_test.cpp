// The tip box: width from its text, kept on the display, texts under their pass mode.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/i_mem.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui_tipbox.h"
#include "grp_fixture.h"
#include "support/sample_bundle.h"

namespace {

class TipBox : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        use_font();
    }
};

TEST_F(TipBox, WidthFromTheTextAndKeptOnTheDisplay) {
    TIPBOX box;
    TIPBOX_Create(&box);
    EXPECT_EQ(box.pText, nullptr);
    const int text = FONT_GetStringWidth("Hint");
    struct Case {
        int32_t x, width, keptX, keptWidth;
    } cases[] = {
        {10, 0, 10, text + 11},
        {10, 10, 10, text + 11},      // below 11: from the text
        {10, 11, 10, 11},
        {10, 200, 10, 200},
        {GRP_nDisplayW - 50, 60, GRP_nDisplayW - 60, 60},  // would reach past the right edge
        {GRP_nDisplayW - 60, 60, GRP_nDisplayW - 60, 60},  // ends exactly at it
    };
    for (const Case& c : cases) {
        ASSERT_EQ(TIPBOX_Make(&box, "Hint", 0, c.x, 40, c.width, 7, -3, 0), 1);
        EXPECT_EQ(box.x, c.keptX) << c.x << " " << c.width;
        EXPECT_EQ(box.nWidth, c.keptWidth) << c.x << " " << c.width;
        EXPECT_EQ(box.y, 40);
        EXPECT_EQ(box.nHeight, 23);
        EXPECT_EQ(box.nValue1, 7);
        EXPECT_EQ(box.nValue2, -3);
    }
    EXPECT_EQ(TIPBOX_Make(nullptr, "Hint", 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(TIPBOX_Make(&box, nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(TipBox, TextsAreKeptUnderTheirPassModeAndGivenBack) {
    const uint32_t used = MEM_GetUsedPoolSize();
    TIPBOX box;
    TIPBOX_Create(&box);
    char text[8] = "copy";
    ASSERT_EQ(TIPBOX_Make(&box, text, 1, 0, 0, 0, 0, 0, 0), 1);
    std::strcpy(text, "gone");
    EXPECT_STREQ(box.pText, "copy");
    // A new text releases the old one.
    ASSERT_EQ(TIPBOX_Make(&box, "lent", 0, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    TIPBOX_Initialize(&box);
    EXPECT_EQ(box.pText, nullptr);
    // A text that cannot be copied leaves the box empty.
    void* hog = MEM_Malloc(MEM_GetFreeMemory() - 8);
    ASSERT_NE(hog, nullptr);
    EXPECT_EQ(TIPBOX_Make(&box, "a text longer than the room left", 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(box.pText, nullptr);
    MEM_Free(hog);
}

}  // namespace
