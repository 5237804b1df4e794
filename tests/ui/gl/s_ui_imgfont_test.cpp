// The image font's textured digits: the digit parts of image unit 0 laid out from their right end,
// as the draw recorder sees them.
#include <gtest/gtest.h>

#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_imgfont.h"
#include "support/ui_fixture.h"

namespace {

using flattest::Px;
using glrec::Draw;

using TexturedDigits = uitest::UiTest;

TEST_F(TexturedDigits, DigitsRunRightToLeftFromTheirEnd) {
    IMGSYS_UnitLoad(0);
    ASSERT_NE(IMGSYS_GetGroup(0), nullptr);
    for (int style : {0, 1}) {
        const int first = style == 0 ? 55 : 65;
        const IMGLOC zero = *IMGSYS_GetLoc(0, first);
        const char* text = "3071";
        std::vector<Draw> d = Record([&] { IMGFONT_DrawNumberEx(200, 40, text, style); });
        ASSERT_EQ(d.size(), 4u) << "style " << style;
        double x = 200 - 4 * zero.w;
        for (int i = 0; i < 4; ++i) {
            const IMGLOC part = *IMGSYS_GetLoc(0, first + (text[i] - '0'));
            EXPECT_NEAR(Px(d[i].vertex[0]), x + part.ox, 0.01) << "style " << style << " digit " << i;
            EXPECT_NEAR(Px(d[i].vertex[1]), 40 + part.oy, 0.01);
            EXPECT_NEAR(Px(d[i].vertex[4] - d[i].vertex[0]), part.w, 0.01);
            EXPECT_EQ(d[i].texture0, d[0].texture0);
            x += part.w;
        }
    }
    // Only the two styles and only digits.
    EXPECT_TRUE(Record([] { IMGFONT_DrawNumberEx(200, 40, "12", 2); }).empty());
    EXPECT_TRUE(Record([] { IMGFONT_DrawNumberEx(200, 40, "1-2", 0); }).empty());
    EXPECT_TRUE(Record([] { IMGFONT_DrawNumberEx(200, 40, nullptr, 0); }).empty());
    // Nothing while the unit is not loaded.
    IMGSYS_UnitUnload(0);
    EXPECT_TRUE(Record([] { IMGFONT_DrawNumberEx(200, 40, "12", 0); }).empty());
}

}  // namespace
