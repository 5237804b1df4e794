// The quest page's list: empty frames under three rows and no scroll bar; a drag that starts only
// at the second distinct point; a drag from empty space that does not scroll; six rows snapping
// back 40 pixels in two steps of 20; a title 261 pixels wide shortened to 260; a press and release
// on one point that blocks touches until the row opens; a touch swallowed while the detail view's
// close runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "touch/gl/touch_fixture.h"

#include "gamestate/gamestate_quest.h"
#include "gamestate/state_game.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "touch/w_MenuList.h"
#include "touch/w_QuestPage.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;

class QuestPage : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        ResetGameMenu();
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
        TouchUIView_SetState(5);
        ASSERT_EQ(TouchUIView_getState(), 5);
    }
    void TearDown() override {
        QUESTMENU_nState = 0;
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        g_uiView = TOUCHUIVIEW{};
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        TouchGl::TearDown();
    }
    // Rows for groups 0 to n-1 (names from their rows, empty while the table has none).
    static void Rows(int n) {
        DestroyList(&questList);
        for (int g = 0; g < n; ++g) CreateQuestNode(g);
        questList.nCount = static_cast<uint32_t>(GetListCount(&questList));
    }
    static int32_t Touch(int32_t event, int32_t x, int32_t y) { return GameMenu_HandleQuestTouchEvent(event, x, y); }
    static int32_t FirstTop() { return questList.pHead->rect.y1; }
};

TEST_F(QuestPage, ThreeRowsLeaveTwoEmptyFramesAndNoScrollBar) {
    Rows(3);
    ASSERT_EQ(FirstTop(), 60);
    EXPECT_EQ(GetLastNode(&questList)->rect.y1, 128);
    const Draws empty = Record([] { GameMenu_DrawQuestListEmptyFrame(); });
    EXPECT_TRUE(HasBox(empty, 84 + 12, 60 + 34 * 3, 300 - 24, 27)) << "row 3";
    EXPECT_TRUE(HasBox(empty, 84 + 12, 60 + 34 * 4, 300 - 24, 27)) << "row 4";
    EXPECT_FALSE(HasBox(empty, 84 + 12, 60 + 34 * 2, 300 - 24, 27)) << "not under a row";
    EXPECT_TRUE(Record([] { GameMenu_DrawScrollbar(); }).empty());
    Rows(6);
    EXPECT_TRUE(Record([] { GameMenu_DrawQuestListEmptyFrame(); }).empty());
}

TEST_F(QuestPage, ADragStartsAtTheSecondDistinctPoint) {
    Rows(6);
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 200, 70), 1);
    EXPECT_EQ(cursor, questList.pHead);
    Touch(TOUCHUI_MOVE, 200, 70);
    EXPECT_EQ(isScrolled, 0) << "the same point again is no second point";
    Touch(TOUCHUI_MOVE, 200, 75);
    EXPECT_EQ(isScrolled, 1);
    EXPECT_EQ(FirstTop(), 60) << "the reference is the second point";
    EXPECT_EQ(Touch(TOUCHUI_MOVE, 200, 85), 1);
    EXPECT_EQ(FirstTop(), 70);
}

TEST_F(QuestPage, ADragFromEmptySpaceDoesNotScroll) {
    Rows(6);
    Touch(TOUCHUI_PRESS, 60, 70);  // left of the rows, inside the list area
    EXPECT_EQ(cursor, nullptr);
    Touch(TOUCHUI_MOVE, 60, 80);
    Touch(TOUCHUI_MOVE, 60, 100);
    EXPECT_EQ(FirstTop(), 60);
}

TEST_F(QuestPage, SixRowsSnapBackFortyPixelsInTwoSteps) {
    Rows(6);
    Touch(TOUCHUI_PRESS, 200, 70);
    Touch(TOUCHUI_MOVE, 200, 71);
    Touch(TOUCHUI_MOVE, 200, 91);
    Touch(TOUCHUI_MOVE, 200, 111);
    ASSERT_EQ(FirstTop(), 100);
    EXPECT_EQ(Touch(TOUCHUI_RELEASE, 200, 111), 0);
    EXPECT_EQ(isScrolled, 0);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(FirstTop(), 80) << "the first step of 20";
    Gamemenu_ProcessQuestAnimation();
    EXPECT_EQ(FirstTop(), 60) << "the second";
    Gamemenu_ProcessQuestAnimation();
    EXPECT_EQ(FirstTop(), 60);
}

TEST_F(QuestPage, ATitleOf261PixelsIsShortenedTo260) {
    Rows(1);
    std::string title = "Q";
    while (GRPX_GetTextWidthWithFont(title.c_str(), -1, 3) < 261) title += "w";
    ASSERT_GE(GRPX_GetTextWidthWithFont(title.c_str(), -1, 3), 261);
    ASSERT_EQ(SetNodeText(questList.pHead, title.c_str()), 1);
    // The text image is a few pixels wider than its text: compare the drawn widths.
    auto widest = [](const Draws& d) {
        double w = 0;
        for (const auto& draw : d) w = std::max(w, touchtest::Box(draw).w);
        return w;
    };
    // The title drawn is the text shortened to 260 pixels by the engine's display-text helper.
    char shortened[256];
    UTIL_GetDisplayTextWithFont(title.c_str(), shortened, sizeof shortened, 260, 3);
    ASSERT_NE(std::string(shortened), title);
    const double expected = widest(Record([&] { GRPX_DrawStringWithFont(shortened, 0, 0, 0, 3); }));
    EXPECT_NEAR(widest(Record([] { GameMenu_DrawQuestListTitle(questList.pHead); })), expected, 0.6);
    title.pop_back();
    title.pop_back();
    title.pop_back();
    ASSERT_LT(GRPX_GetTextWidthWithFont(title.c_str(), -1, 3), 261);
    ASSERT_EQ(SetNodeText(questList.pHead, title.c_str()), 1);
    EXPECT_NEAR(widest(Record([] { GameMenu_DrawQuestListTitle(questList.pHead); })),
                widest(Record([&] { GRPX_DrawStringWithFont(title.c_str(), 0, 0, 0, 3); })), 0.6)
        << "a title under 261 pixels is drawn whole";
}

TEST_F(QuestPage, APressAndReleaseOnOnePointBlocksTouchesUntilTheRowActs) {
    Rows(3);
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 200, 100), 1);
    EXPECT_EQ(Touch(TOUCHUI_RELEASE, 200, 100), 1);
    EXPECT_EQ(isValidTouchEvent, 0);
    EXPECT_EQ(cursor, GetNode(&questList, 1));
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 200, 70), 1) << "swallowed";
    for (int i = 0; i < 4; ++i) Gamemenu_ProcessQuestAnimation();
    EXPECT_EQ(isValidTouchEvent, 1) << "touches again once the row's action has run";
}

TEST_F(QuestPage, ATouchOnTheMenuBarIsSwallowedWhileTheCloseRuns) {
    Rows(3);
    QUESTMENU_nState = 1;
    TouchUIView_TouchQuest(GRPX_GetScreenWidth() / 2, 230, TOUCHUI_PRESS);
    EXPECT_EQ(isValidTouchEvent, 0);
    const TOUCHRECT tab = g_MenuButton[1];
    TouchUIView_TouchQuest(static_cast<int32_t>(tab.left) + 5, static_cast<int32_t>(tab.top) + 5, TOUCHUI_PRESS);
    EXPECT_EQ(TouchUIView_getState(), 5) << "the status tab did not take it";
    for (int i = 0; i < 3; ++i) Gamemenu_ProcessQuestAnimation();
    EXPECT_EQ(QUESTMENU_nState, 0) << "the list view is back";
    EXPECT_EQ(isValidTouchEvent, 1);
    TouchUIView_TouchQuest(static_cast<int32_t>(tab.left) + 5, static_cast<int32_t>(tab.top) + 5, TOUCHUI_PRESS);
    EXPECT_EQ(TouchUIView_getState(), 1);
}

}  // namespace
