// The equipment panel's slots as drawn: the frame, the slot's silhouette multiplied in, and the
// equipped item's icon from the item icon atlas.
#include <gtest/gtest.h>

#include <vector>

#include "panel_fixture.h"
#include "ui/s_ui_equip.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

class EquipDraw : public uitest::PanelGlTest {};

TEST_F(EquipDraw, SilhouettesAndIcons) {
    hero.pEquip[6] = Make(7);  // the short sword
    EQUIPUI_Create(&hero, 0, 0);
    ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    GRPX_Start();
    // An empty slot: only its frame and its silhouette.
    std::vector<Draw> empty = Record([] { EQUIPUI_DrawItem(EQUIPUI_pEquipBox, 3, 50, 60); });
    ASSERT_EQ(empty.size(), 2u);
    const IMGLOC* frame = IMGSYS_GetLoc(2, 16);
    const IMGLOC* silhouette = IMGSYS_GetLoc(2, 17 + 3);
    EXPECT_EQ(QuadOf(empty[0]).x, 50);
    EXPECT_EQ(QuadOf(empty[0]).y, 60);
    EXPECT_EQ(QuadOf(empty[0]).w, frame->w);
    EXPECT_EQ(QuadOf(empty[1]).x, 52);
    EXPECT_EQ(QuadOf(empty[1]).y, 61);
    EXPECT_EQ(QuadOf(empty[1]).w, silhouette->w);
    EXPECT_EQ(empty[1].src, GL_DST_COLOR);  // multiplied in
    EXPECT_EQ(empty[1].dst, GL_ZERO);

    // The weapon slot adds the item's 32 x 32 icon at (x + 2, y + 2).
    std::vector<Draw> held = Record([] { EQUIPUI_DrawItem(EQUIPUI_pEquipBox, 6, 50, 60); });
    ASSERT_EQ(held.size(), 3u);
    const uitest::Quad icon = QuadOf(held[2]);
    EXPECT_EQ(icon.x, 52);
    EXPECT_EQ(icon.y, 62);
    EXPECT_EQ(icon.w, 32);
    EXPECT_EQ(icon.h, 32);
    EXPECT_NE(held[2].texture0, empty[0].texture0);  // from the item icon atlas

    // The whole grid: eight slots in two columns 37 + 75 apart, rows 34 + 2 apart.
    std::vector<Draw> grid = Record([] { EQUIPUI_Draw(16, 54); });
    ASSERT_EQ(grid.size(), 8u * 2 + 1);
    EXPECT_EQ(QuadOf(grid[2]).x, 16 + 37 + 75);
    EXPECT_EQ(QuadOf(grid[4]).y, 54 + 36);
    GRPX_End();
    EQUIPUI_Destroy();
}

}  // namespace
