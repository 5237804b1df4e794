// The quest texts as drawn over the sample bundle: splitting a text into lines of a pixel width,
// the title lines of the quest boxes, the reward box and the rows of the group list.
#include "world/s_quest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ui_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_textctrl2.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

class QuestTextDraw : public uitest::UiTest {};

std::vector<std::string> Split(const char* text, int rows, int width, int mode) {
    char lines[4][SPLIT_ROW_SIZE];
    std::memset(lines, 0x7E, sizeof lines);
    const int n = SplitString(lines, text, rows, 3, width, mode);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(lines[i]);
    return out;
}

TEST_F(QuestTextDraw, SplittingByWidthModeAndRows) {
    const std::string hangul = "가나다라마바사아자차카타파하";  // one script, three bytes a character
    const struct {
        const char* what;
        std::string text;
        int width, mode, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {"narrower than the width", "Hunt wolves", 201, 1, 3, {"Hunt wolves"}},
        {"two lines, a space backwards", "Clear the northern field of wolves", 201, 1, 3,
         {"Clear the northern", "field of wolves"}},
        {"three lines, spaces backwards", "Clear the northern field of wolves", 80, 1, 3,
         {"Clear the", "northern field", "of wolves"}},
        {"three lines, spaces forwards", "Clear the northern field of wolves", 80, 2, 3,
         {"Clear the northern", "field", "of wolves"}},
        {"one script without spaces, backwards", hangul, 120, 1, 3, {"가나다라마바사", "아자차카타파하"}},
        {"one script without spaces, forwards", hangul, 120, 2, 3, {"가나다라마바사아", "자차카타파하"}},
        {"mixed scripts cut between characters", "ab가나다라마바사아자차", 120, 1, 3, {"ab가나다라마", "바사아자차"}},
        {"mixed scripts forwards", "ab가나다라마바사아자차", 120, 2, 3, {"ab가나다라마", "바사아자차"}},
        // The font measures a broken text as empty, so it stays whole on one line.
        {"a leading continuation byte", "\x80" + hangul, 20, 1, 3, {"\x80" + hangul}},
        {"more lines than rows: the last takes the rest, 63 bytes at most",
         "Keeper of the old western lighthouse beyond the marsh of the seven sorrows and more and more again and again",
         120, 1, 3,
         {"Keeper of the old", "western lighthouse", "beyond the marsh of the seven sorrows and more and more again a"}},
        {"the same text in two rows", "Clear the northern field of wolves", 80, 1, 2,
         {"Clear the", "northern field of wolves"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Split(c.text.c_str(), c.rows, c.width, c.mode), c.lines);
    }
}

// A title of one line stands at y 92, two lines at 79 and 94, centred on the screen's middle.
TEST_F(QuestTextDraw, TitleLines) {
    const struct {
        const char* title;
        std::vector<double> tops;
    } cases[] = {
        {"Hunt wolves", {92}},
        {"Clear the northern field of wolves", {79, 94}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        wholeString[0] = '\0';
        std::strncat(wholeString, c.title, NPCBOX_NAME_SIZE - 1);
        stringLineCnt = SplitString(stringArray, wholeString, NPCBOX_NAME_LINES, 3, 201, 1);
        const std::vector<Draw> d = Record([] { DrawQuestTitle(); });
        ASSERT_EQ(d.size(), c.tops.size());
        for (size_t i = 0; i < d.size(); ++i) {
            const Quad q = QuadOf(d[i]);
            EXPECT_NEAR(q.y, c.tops[i], 1) << i;
            EXPECT_NEAR(q.x + q.w / 2, 240, 1) << i;
        }
    }
    stringLineCnt = 0;
    EXPECT_TRUE(Record([] { DrawQuestTitle(); }).empty());
}

// The reward box: the frame and the button, then rows 20 apart centred on the screen: the items
// (their column from the widest text), the experience and the money.
TEST_F(QuestTextDraw, RewardRows) {
    const struct {
        const char* what;
        int items;
        double column, firstRow;
    } cases[] = {
        {"an item, experience and money", 1, 219, 130},
        {"experience and money", 0, 210, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QUESTSYSTEM_Reward = QUESTREWARD{};
        QUESTSYSTEM_Reward.nMoney = 150;
        QUESTSYSTEM_Reward.nExp = 1200;
        QUESTSYSTEM_Reward.nCount = static_cast<uint16_t>(c.items);
        QUESTSYSTEM_Reward.nItemID[0] = 1;
        std::strcpy(QUESTSYSTEM_Reward.szText[0], "Potion(3pc)");
        QUESTSYSTEM_Reward.nWidth = static_cast<uint16_t>(TextWidth("Potion(3pc)"));
        TakePositionRewardPopup(-1);
        const std::vector<Draw> d = Record([] { DrawQuestReward(-1); });
        // The rows' texts: each a draw whose left edge is the column.
        std::vector<double> rows;
        for (const Draw& x : d) {
            const Quad q = QuadOf(x);
            if (q.x == c.column) rows.push_back(q.y);
        }
        std::vector<double> expected;
        for (int r = 0; r < c.items + 2; ++r) expected.push_back(c.firstRow + 20 * r);
        EXPECT_EQ(rows, expected);
        // The OK button's part at (W / 2 - 40, 221).
        bool button = false;
        for (const Draw& x : d) button |= QuadOf(x).x == 200 && QuadOf(x).y == 221;
        EXPECT_TRUE(button);
    }
    EXPECT_EQ(QUESTSYSTEM_nH, 72);
    EXPECT_EQ(popup.frame.width, 152);
    EXPECT_EQ(popup.button[0].rect.x1, 200);
    EXPECT_EQ(popup.button[0].rect.width, 40);
}

// A row of the group list: the focus frames, the name in the highlight colour while a quest of the
// group waits to be reported (else in its own colour), and the main group's mark.
TEST_F(QuestTextDraw, GroupListRows) {
    QUESTSYSTEM_Create();
    ASSERT_NE(QUESTSYSTEM_pState, nullptr);
    LISTBOXPOOL_Reset();
    LISTBOXPOOL_Create();
    ASSERT_EQ(QUESTSYSTEM_Add(1), 1);  // the wolves, of the main group 0
    ASSERT_EQ(QUESTSYSTEM_Add(3), 1);  // the herbs, of the townsfolk's group 1
    QUESTSYSTEM_pState[1] = 2;
    QUESTSYSTEM_pState[3] = 1;
    QUESTSYSTEM_MakeListBox();
    LISTBOX* box = QUESTSYSTEM_pListBox;
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->nCount, 2);
    EXPECT_EQ(box->nFocus, 0);
    EXPECT_EQ(box->nCellWidth, 147);
    EXPECT_EQ(box->nVisibleRows, 5);
    uint32_t r = 0, g = 0, b = 0;
    TEXTCTRL2_GetRGBFromCode('A', &r, &g, &b);
    const struct {
        int row;
        bool focused;
        uint32_t r, g, b;
    } cases[] = {
        {0, true, r, g, b},
        {1, false, 146, 137, 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::vector<Draw> d = Record([&] { QUESTSYSTEM_DrawItem(box, c.row, 100, 50); });
        size_t first = 0;
        if (c.focused) {
            ASSERT_GE(d.size(), 3u);
            const Quad outer = QuadOf(d[0]), inner = QuadOf(d[1]);
            EXPECT_EQ(std::vector<double>({outer.x, outer.y}), std::vector<double>({98, 48}));
            EXPECT_EQ(std::vector<double>({inner.x, inner.y}), std::vector<double>({99, 49}));
            first = 2;
        }
        ASSERT_GT(d.size(), first);
        const Draw& name = d[first];
        EXPECT_NEAR(QuadOf(name).x, 108, 1);
        EXPECT_NEAR(QuadOf(name).y, 53, 2);
        auto channel = [](int32_t v) { return static_cast<uint32_t>((v * 255 + 32768) / 65536); };
        EXPECT_EQ(channel(name.color[0]), c.r);
        EXPECT_EQ(channel(name.color[1]), c.g);
        EXPECT_EQ(channel(name.color[2]), c.b);
    }
    LISTBOXPOOL_Free(QUESTSYSTEM_pListBox);
    QUESTSYSTEM_pListBox = nullptr;
    LISTBOXPOOL_Reset();
}

}  // namespace
