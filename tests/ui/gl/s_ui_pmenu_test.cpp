// The item popup menu drawn over the menu panels in the textured layer, read back from the screen:
// its outline is a solid edge against the white ground and stays within the balloon's cut corners.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_key.h"
#include "graphics/i_font.h"
#include "graphics/w_Graphic.h"
#include "support/ui_fixture.h"
#include "ui/s_ui_pmenu.h"
#include "world/s_item.h"

namespace {

class PopupMenuOverPanels : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacksAndFont(&error)) << error;
        OriginalDisplay_ConfigInfo(1, &OriginalDisplay_Info);
    }
    void TearDown() override {
        PMENU_Init();
        UiTest::TearDown();
    }
    // RGB of the screen's device pixel (x, y); the screen is 960 x 640 over 480 x 320.
    std::array<int, 3> Device(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 960 + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(const std::array<int, 3>& a, int r, int g, int b) {
        return std::abs(a[0] - r) <= 12 && std::abs(a[1] - g) <= 12 && std::abs(a[2] - b) <= 12;
    }
    std::vector<uint8_t> pixels;
};

void FillThree(ITEM*, CHARACTER*, int32_t, ITEM*, PMENU_OKFUNC) {
    for (int32_t row : {0, 1, 3}) PMENU_Add(row, 1);
}

TEST_F(PopupMenuOverPanels, OutlineMeetsTheGroundAndKeepsItsCorners) {
    ITEM item{};
    PMENU_MakeMenu(&item, nullptr, 0, FillThree, nullptr);
    GRP_ResetClip();
    GRP_Clear(0, 0, 0);
    GRPX_Start();
    PMENU_DrawOverPanels(200, 100);
    GRPX_End();
    ASSERT_TRUE(display->read_pixels(pixels));
    ASSERT_EQ(pixels.size(), 960u * 640u * 4u);

    const int fx = GRPX_FromFrameX(PMENU_nX), fy = GRPX_FromFrameY(PMENU_nY);
    const int fw = GRPX_FromFrameX(PMENU_nX + PMENU_nW) - fx, fh = GRPX_FromFrameY(PMENU_nY + PMENU_nH) - fy;
    ASSERT_GT(fw, 8);
    ASSERT_GT(fh, 8);
    const int midX = 2 * (fx + fw / 2), midY = 2 * (fy + fh / 2);
    // Each edge, across its middle: outside black, then the outline's two device pixels, then white
    // at once.
    struct Across {
        const char* edge;
        int x0, y0, dx, dy;  // the device pixel just outside the edge and the step inwards
    } cases[] = {
        {"left", 2 * fx - 1, midY, 1, 0},
        {"right", 2 * (fx + fw), midY, -1, 0},
        {"top", midX, 2 * fy - 1, 0, 1},
        {"bottom", midX, 2 * (fy + fh), 0, -1},
    };
    for (const Across& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_TRUE(Near(Device(c.x0, c.y0), 0, 0, 0));
        EXPECT_TRUE(Near(Device(c.x0 + c.dx, c.y0 + c.dy), 123, 117, 90));
        EXPECT_TRUE(Near(Device(c.x0 + 2 * c.dx, c.y0 + 2 * c.dy), 123, 117, 90));
        EXPECT_TRUE(Near(Device(c.x0 + 3 * c.dx, c.y0 + 3 * c.dy), 255, 255, 255));
    }
    // The corners are cut: nothing of the box in the corner pixel itself, the outline's colour one
    // pixel in diagonally, and no edge running on past it.
    for (const int cx : {0, 1})
        for (const int cy : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "corner " << cx << cy);
            const int x = cx ? fx + fw - 1 : fx, y = cy ? fy + fh - 1 : fy, in = cx ? -1 : 1, down = cy ? -1 : 1;
            for (int k = 0; k < 2; ++k) {
                EXPECT_TRUE(Near(Device(2 * x + k, 2 * y + k), 0, 0, 0));
                EXPECT_TRUE(Near(Device(2 * (x + in) + k, 2 * y + k), 0, 0, 0));
                EXPECT_TRUE(Near(Device(2 * x + k, 2 * (y + down) + k), 0, 0, 0));
                EXPECT_TRUE(Near(Device(2 * (x + in) + k, 2 * (y + down) + k), 123, 117, 90));
            }
            EXPECT_TRUE(Near(Device(2 * x, 2 * (y - down)), 0, 0, 0));
            EXPECT_TRUE(Near(Device(2 * (x - in), 2 * y), 0, 0, 0));
        }
}

}  // namespace
