// The quick-slot assign pop-up as it is drawn: its box and buttons through the recorded GL draws,
// its title, dotted line and slot focus in exact software pixels, the focus following the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character_system.h"
#include "graphics/i_font.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_pmenu.h"
#include "support/ui_fixture.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

class ShortcutPopup : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacksAndFont(&error)) << error;
        LISTBOXPOOL_Create();
        ASSERT_NE(LISTBOXPOOL_pPool, nullptr);
        PLAYER_Initialize();
        left = (GRP_nDisplayW - 153) / 2;
        top = (GRP_nDisplayH - 108) / 2;
    }
    void TearDown() override {
        PLAYER_pShortcutListBox = nullptr;
        LISTBOXPOOL_Reset();
        UiTest::TearDown();
    }
    static uint16_t Px(int x, int y) {
        const auto* fb = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
        return fb[(y + GRP_nDisplayBY) * static_cast<int>(GRP_nScreenWidth) + x + GRP_nDisplayBX];
    }
    static uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(GRP_procGetPixelFromRGB(r, g, b)); }
    static void Clear() {
        GRP_nColor = Rgb(0, 0, 40);
        GRP_FillRect(0, 0, GRP_nDisplayW, GRP_nDisplayH);
    }
    // The screen pixel of a slot's focus frame: its top edge, a few pixels in.
    void ExpectFocusOn(int cell) const {
        const int x = left + 14 + (cell % 6) * 21, y = top + 36 + (cell / 6) * 22;
        const uint16_t yellow = Rgb(255, 244, 7);
        for (int other = 0; other < 12; ++other) {
            const int ox = left + 14 + (other % 6) * 21, oy = top + 36 + (other / 6) * 22;
            EXPECT_EQ(Px(ox + 6, oy - 1) == yellow, other == cell) << "cell " << other;
        }
        EXPECT_EQ(Px(x + 6, y + 20), yellow);  // the bottom edge, one pixel below the cell
        EXPECT_EQ(Px(x - 1, y + 6), yellow);
        EXPECT_EQ(Px(x + 20, y + 6), yellow);
    }
    int left = 0, top = 0;
};

TEST_F(ShortcutPopup, TheBoxTitleLineAndButtonsStandWhereTheyShould) {
    PLAYER_MakeChangeShortcutUI(2, 41);
    ASSERT_TRUE(POPUPMSG_bOn);
    Clear();
    const std::vector<Draw> draws = Record([] { POPUPMSG_Draw(); });

    // The paper box's outline, and the white boxes of the close and confirm buttons.
    bool outline = false;
    std::vector<uitest::Quad> buttons;
    for (const Draw& d : draws) {
        const uitest::Quad q = QuadOf(d);
        if (d.mode == static_cast<unsigned>(GL_LINE_LOOP) && q.x == left && q.y == top && q.w == 153 && q.h == 108)
            outline = true;
        if (d.mode != static_cast<unsigned>(GL_LINE_LOOP)) buttons.push_back(q);
    }
    EXPECT_TRUE(outline);
    const SPRITE* close = SNASYS_GetSprite(9, 121);
    const SPRITE* confirm = SNASYS_GetSprite(9, 148);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].x, left + 153 - 29 - (close->nWidth >> 1) - 2);
    EXPECT_EQ(buttons[0].y, top + 93 - (close->nHeight >> 1) - 1);
    EXPECT_EQ(buttons[1].x, left + 153 / 2 - (confirm->nWidth >> 1) - 2);
    EXPECT_EQ(buttons[1].y, top + 103 - (confirm->nHeight >> 1) - 1);

    // The dotted line: two pixels on, one off, from left + 9 for 135 pixels, in its brown.
    const uint16_t brown = Rgb(123, 101, 90);
    for (int i = 0; i < 135; ++i) EXPECT_EQ(Px(left + 9 + i, top + 27) == brown, i % 3 != 2) << i;
    EXPECT_NE(Px(left + 9 + 135, top + 27), brown);
    // The title in the dark text colour, centred on the box, below top + 12.
    int ink = 0, inkLeft = 1000, inkRight = -1;
    for (int y = top + 10; y < top + 26; ++y) {
        for (int x = left; x < left + 153; ++x) {
            if (Px(x, y) != static_cast<uint16_t>(COLOR_nValue[1])) continue;
            ++ink;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    }
    EXPECT_GT(ink, 20);
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, left + 153 / 2, 2.0);
    ExpectFocusOn(0);
}

TEST_F(ShortcutPopup, TheFocusFrameFollowsTheKeys) {
    PLAYER_MakeChangeShortcutUI(2, 41);
    struct Step {
        int key, cell;
    };
    const Step steps[] = {{1, 1}, {1, 2}, {3, 8}, {0, 7}, {2, 1}, {2, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}, {1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cell);
        EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[s.key]), 1);
        Clear();
        POPUPMSG_Draw();
        ExpectFocusOn(s.cell);
    }
    EXPECT_EQ(POPUPMSG_PressKey(KEYSET_nData[18]), 1);
    EXPECT_FALSE(POPUPMSG_bOn);
}

}  // namespace
