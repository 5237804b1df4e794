// The description panel as drawn over the sample bundle: a long item name wrapped in a rich-text
// control of the pool and, with the pool full, drawn on one line; a skill's icon at 80 per cent;
// a recipe's fee line on the row of the text's last line; the text going with a moved panel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_exceldata.h"
#include "panel_fixture.h"
#include "support/game_tables.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_skill.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_item_stat.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

constexpr int kPanelX = 200, kPanelY = 20;
// Where the panel stands once drawn: its action buttons move it away from the touch point.
int PanelX() { return DESC_nX; }
int PanelY() { return DESC_nY; }

class DescDraw : public uitest::PanelGlTest {
protected:
    void SetUp() override {
        PanelGlTest::SetUp();
        DESC_nX = kPanelX;
        DESC_nY = kPanelY;
    }
    // The draws whose top lies in the rows [top, bottom) of the panel, between its left and right
    // borders (each as wide as the panel's 15-pixel inset).
    static std::vector<uitest::Quad> Between(const std::vector<Draw>& d, int top, int bottom) {
        std::vector<uitest::Quad> out;
        // The rounded panel's edge pieces (unit 2) stand beside the text, not in it.
        const SGL_Texture* panel = IMGSYS_GetGroup(2);
        for (const Draw& draw : d) {
            if (panel != nullptr && draw.texturing0 && draw.texture0 == panel->GetName()) continue;
            const uitest::Quad q = QuadOf(draw);
            if (q.y >= PanelY() + top && q.y < PanelY() + bottom && q.x >= PanelX() + 15 &&
                q.x < PanelX() + DESC_nWidth - 15) {
                out.push_back(q);
            }
        }
        return out;
    }
};

TEST_F(DescDraw, LongItemNameWrapsInAPoolControlOrStandsOnOneLine) {
    // Item 5 named with a text wider than 172 pixels.
    testsupport::PokeU16(EXCELDATA_ITEMDATABASE, 5, 0, 7903);
    ITEM* potion = Make(5);
    char name[ITEM_NAME_SIZE];
    ITEM_GetName(potion, name, sizeof name);
    ASSERT_GE(TextWidth(name), 172);

    GRPX_Start();
    DESC_SetRemakeEx(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(potion), &hero, 0);
    const uint8_t before = TEXTCTRLSYSTEM2_nUsedInfo;
    std::vector<Draw> wrapped = Record([] { DESC_Draw(0, 0); });
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, before);  // the control went back to the pool
    const int lines = DESC_nLineCount;
    // The text's height, and under it the pop-up's row of buttons (from 15 above its foot plus 8,
    // 44 high, 15 below).
    EXPECT_EQ(DESC_nHeight, (32 + 39 + lines * 14 + 15 + 14) - 15 + 8 + 44 + 15);
    std::vector<uitest::Quad> rows = Between(wrapped, 47, 81);
    ASSERT_GE(rows.size(), 2u);
    for (const uitest::Quad& q : rows) EXPECT_LE(q.w, 173) << q.x << "," << q.y;
    EXPECT_GT(rows.back().y, rows.front().y);

    // With every control of the pool taken the name stands on one line.
    for (int i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) TEXTCTRLSYSTEM2_Allocate();
    ASSERT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0xFF);
    std::vector<Draw> single = Record([] { DESC_Draw(0, 0); });
    std::vector<uitest::Quad> line = Between(single, 47, 81);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_GE(line[0].w, 172);
    EXPECT_EQ(line[0].y, PanelY() + 47);
    GRPX_End();
}

TEST_F(DescDraw, SkillIconAtEightyPerCent) {
    SKILLUI_ENTRY strike{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED | SKILLUI_FLAG_ACTIVE, 103, 2, 0};
    DESC_SetRemakeEx(DESC_TYPE_SKILL, reinterpret_cast<uintptr_t>(&strike), &hero, 0);
    GRPX_Start();
    std::vector<Draw> d = Record([] { DESC_Draw(0, 0); });
    EXPECT_EQ(GRPX_Scale, 100);
    EXPECT_EQ(selectedSkillId, 8);  // slot 3 of class 0
    bool found = false;
    for (const Draw& draw : d) {
        const uitest::Quad q = QuadOf(draw);
        // The icon, not the panel's fill that starts there too.
        if (std::abs(q.x - (PanelX() + 15)) < 0.5 && std::abs(q.y - (PanelY() + 15)) < 0.5 &&
            std::abs(q.w - 38 * 0.8) < 0.5)
            found = true;
    }
    EXPECT_TRUE(found);
    // The panel holds the comparison of the two formulas and the skill's name.
    EXPECT_GE(DESC_nHeight, 38 + 39 + (20 + 14 + 20 + 14 + 4 * 14) + 15 + 20);

    // The comparison instead of the text.
    bDESC_SkillInfo = 1;
    std::vector<Draw> info = Record([] { DESC_Draw(0, 0); });
    EXPECT_NE(info.size(), d.size());
    GRPX_End();
}

TEST_F(DescDraw, RecipeFeeOnTheRowOfTheLastLine) {
    DESC_SetRemakeEx(DESC_TYPE_RECIPE, 0, nullptr, 0);
    GRPX_Start();
    std::vector<Draw> d = Record([] { DESC_Draw(0, 0); });
    ASSERT_GT(DESC_nLineCount, 1);
    EXPECT_EQ(DESC_nWidth, 250);
    EXPECT_EQ(DESC_nHeight, DESC_nLineCount * 14 + 30 + 20 + 20);
    const int feeY = PanelY() + 25 + 16 * (DESC_nLineCount - 1);
    bool found = false;
    for (const Draw& draw : d) {
        const uitest::Quad q = QuadOf(draw);
        if (q.x == PanelX() + 15 && std::abs(q.y - feeY) <= 1) found = true;
    }
    EXPECT_TRUE(found) << feeY;
    GRPX_End();
}

TEST_F(DescDraw, TextGoesWithThePanelWhenItsOwnerMovesIt) {
    DESC_SetRemakeEx(DESC_TYPE_RECIPE, 0, nullptr, 0);
    GRPX_Start();
    DESC_Draw(0, 0);
    ASSERT_TRUE(questTextControl.bActive);
    EXPECT_EQ(questTextControl.x, PanelX() + 15);
    // The recipe book places the panel beside its rows after the text was laid out.
    DESC_nX = static_cast<int16_t>(PanelX() - 150);
    DESC_nY = static_cast<int16_t>(PanelY() + 60);
    DESC_Draw(0, 0);
    EXPECT_EQ(questTextControl.x, PanelX() + 15);
    EXPECT_EQ(questTextControl.y, PanelY() + 25);
    GRPX_End();
}

}  // namespace
