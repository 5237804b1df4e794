// The skill panel's cells as drawn: the icon cut from the skill-icon atlas, dimmed while not
// learned, the frame, the mark or the level badge with the level placed by its digits; an empty
// cell; the whole panel over the sample's warrior skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/s_act.h"
#include "panel_fixture.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_skill.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

class SkillDraw : public uitest::PanelGlTest {
protected:
    static std::vector<Draw> Cell(const SKILLUI_ENTRY& e, int x = 100, int y = 80) {
        return Record([&] { SKILLUI_DrawItemAsSkillInfo(&e, x, y); });
    }
};

TEST_F(SkillDraw, CellsAndTheirBadges) {
    GRPX_Start();
    // An entry without its open bit: no icon, no level, the frame drawn plainly.
    std::vector<Draw> closed = Cell(SKILLUI_ENTRY{0, 100, 4, 0});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(Opacity(closed[0]), 100);

    // Open but not learned: icon and frame at 40 per cent, the badge and level 0.
    std::vector<Draw> open = Cell(SKILLUI_ENTRY{SKILLUI_FLAG_OPEN, 105, 0, 0});
    ASSERT_EQ(open.size(), 4u);
    const uitest::Quad icon = QuadOf(open[0]);
    EXPECT_EQ(icon.x, 100);
    EXPECT_EQ(icon.y, 80);
    EXPECT_EQ(icon.w, 38);
    EXPECT_EQ(icon.h, 38);
    EXPECT_EQ(Opacity(open[0]), 40);
    EXPECT_EQ(Opacity(open[1]), 40);
    EXPECT_EQ(QuadOf(open[2]).x, 123);  // the badge
    EXPECT_EQ(QuadOf(open[2]).y, 102);

    // Learned: full strength. Level 10 ends at x + 37, level 11 at x + 40.
    std::vector<Draw> ten = Cell(SKILLUI_ENTRY{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED, 105, 10, 0});
    std::vector<Draw> eleven = Cell(SKILLUI_ENTRY{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED, 105, 11, 0});
    ASSERT_EQ(ten.size(), 5u);
    ASSERT_EQ(eleven.size(), 5u);
    EXPECT_EQ(Opacity(ten[0]), 100);
    EXPECT_EQ(QuadOf(eleven[3]).x - QuadOf(ten[3]).x, 3);
    EXPECT_EQ(QuadOf(ten[3]).y, 105);
    const IMGLOC* zero = IMGSYS_GetLoc(0, 65);
    EXPECT_EQ(QuadOf(ten[3]).x, 137 - 2 * zero->w);

    // The mark stands in place of the level.
    std::vector<Draw> marked = Cell(SKILLUI_ENTRY{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED | SKILLUI_FLAG_MARK, 105, 3, 0});
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(QuadOf(marked[1]).w, IMGSYS_GetLoc(0, 51)->w);
    GRPX_End();
}

TEST_F(SkillDraw, PanelOfTheSampleWarrior) {
    ACT strike{};
    strike.nID = 30;  // the warrior's starting skill, slot 0
    strike.nLevel = 2;
    hero.pActList = &strike;
    hero.nSkillOpen = 0xFFFF;
    SKILLUI_Create(&hero, 1);
    ASSERT_NE(SKILLUI_pSkillList, nullptr);
    // Slots 1 and 2 train his crazy rush (14) and whirl (20), the others acts 100 + slot.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(SKILLUI_pSkillList[i].nActID, i == 0 ? 30 : i == 1 ? 14 : i == 2 ? 20 : 100 + i) << i;
        EXPECT_NE(SKILLUI_pSkillList[i].nFlags & SKILLUI_FLAG_OPEN, 0) << i;
    }
    EXPECT_EQ(SKILLUI_pSkillList[0].nLevel, 2);
    GRPX_Start();
    std::vector<Draw> drawn = Record([&] { SKILLUI_Draw(&hero, 19, 58); });
    // Sixteen cells of icon, frame, badge and a digit; the first at (19 + 8, 58 + 3).
    ASSERT_GE(drawn.size(), 64u);
    EXPECT_EQ(QuadOf(drawn[0]).x, 27);
    EXPECT_EQ(QuadOf(drawn[0]).y, 61);
    GRPX_End();
    SKILLUI_Destroy();
    hero.pActList = nullptr;
}

TEST_F(SkillDraw, ThePassiveGridStandsClearOfTheActiveOne) {
    hero.nSkillOpen = 0xFFFF;
    SKILLUI_Create(&hero, 1);
    ASSERT_NE(SKILLUI_pActiveSkillBox, nullptr);
    GRPX_Start();
    std::vector<Draw> drawn = Record([&] { SKILLUI_Draw(&hero, 19, 58); });
    GRPX_End();
    // The icons, 38 pixels square: the first eight are the active grid's, the next eight the
    // passive grid's; every passive icon starts right of every active icon's end, a gap apart.
    std::vector<uitest::Quad> icons;
    for (const Draw& d : drawn) {
        const uitest::Quad q = QuadOf(d);
        if (q.w == 38.0 && q.h == 38.0 && icons.size() < 16 && (icons.empty() || q.x != icons.back().x || q.y != icons.back().y))
            icons.push_back(q);
    }
    ASSERT_EQ(icons.size(), 16u);
    double activeEnd = 0, passiveStart = 1e9;
    for (int i = 0; i < 8; ++i) activeEnd = std::max(activeEnd, icons[i].x + icons[i].w);
    for (int i = 8; i < 16; ++i) passiveStart = std::min(passiveStart, icons[i].x);
    EXPECT_GE(passiveStart - activeEnd, SKILLUI_pActiveSkillBox->nGapX) << activeEnd << " " << passiveStart;
    EXPECT_EQ(icons[0].x, 27.0) << "the active grid keeps its place";
    SKILLUI_Destroy();
}

}  // namespace
