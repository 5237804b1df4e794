// The quest log in the sample game, headless on the virtual clock, by the run script
// tests/scripts/quest_log.txt: the elder's wolf hunt is taken with its box, five wolves are fought
// and the hunt reported (the reward box with the helmet, the experience and the money), the cave
// is offered and taken with its box; back opens the game menu, right four times chooses the quest
// tab and select opens the log with the elder's main group and its "MAIN" mark; select describes
// the cave quest with its open objective line, back returns to the list.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/gamestate_quest.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_quest.h"

namespace {

constexpr int kWolves = 1, kMainGroup = 0, kQuestState = 9;

using QuestLogPlay = testsupport::AppletTest;

TEST_F(QuestLogPlay, TheHuntIsTakenAndShownInTheLog) {
    LoadScript("quest_log.txt");
    watch.Rest(400, 1060);
    // The party clear of the controls through the hunt, until it is back in the town.
    watch.InSight(2860);
    DelegateCall_startClet();
    bool startBox = false;
    for (uint32_t frame = 100; frame <= 200 && !startBox; ++frame) {
        RunUntil(frame);
        startBox = QUESTSYSTEM_pState[kWolves] == 1 && (POPUPMSG_bOn & 1) != 0 &&
                   POPUPMSG_nDisplayType == POPUPMSG_DISPLAY_QUEST;
    }
    EXPECT_TRUE(startBox) << "the hunt's box when it is taken";

    // The report pays at once: the reward box lists the helmet, the seal, the experience and the
    // money.
    bool rewardBox = false;
    for (uint32_t frame = 3155; frame <= 3225 && !rewardBox; ++frame) {
        RunUntil(frame);
        rewardBox = QUESTSYSTEM_pState[kWolves] == 3 && (POPUPMSG_bOn & 1) != 0 &&
                    POPUPMSG_nDisplayType == POPUPMSG_DISPLAY_QUEST && QUESTSYSTEM_Reward.nCount > 0;
    }
    ASSERT_TRUE(rewardBox) << "the hunt reported with its reward box";
    EXPECT_STREQ(QUESTSYSTEM_Reward.szText[0], "Iron Helmet");
    EXPECT_STREQ(QUESTSYSTEM_Reward.szText[1], "Priest's Seal");
    EXPECT_EQ(QUESTSYSTEM_Reward.nExp, 850);
    EXPECT_EQ(QUESTSYSTEM_Reward.nMoney, 150u);

    RunUntil(3310);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    EXPECT_EQ(GAMEMENU_nTabIndex, 4) << "right four times: the quest tab";

    RunUntil(3325);
    ASSERT_EQ(GAMESTATE_nState, kQuestState);
    EXPECT_EQ(QUESTMENU_nState, 0);
    ASSERT_GE(QUESTSYSTEM_nGroupListSize, 1);
    EXPECT_EQ(QUESTSYSTEM_pGroupList[0], kMainGroup);
    ASSERT_NE(QUESTSYSTEM_pListBox, nullptr);
    EXPECT_EQ(QUESTSYSTEM_pListBox->nFocus, 0);
    // On the screen the main group's row carries its "MAIN" mark in the glyphs' black ink at the
    // row's right end, from (row x + 147 - 23, row y + 3); the paper there has no dark pixel.
    const int markX = GAMEMENU_nFrameBX + 11 + 147 - 23, markY = GAMEMENU_nFrameBY + 35 + 3;
    // Points darker than `below` in each channel, over columns [x0, x1) of the mark's rows.
    const auto darkPoints = [&](int x0, int x1, int below) {
        int n = 0;
        for (int y = markY - 1; y < markY + 11; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::array<int, 4> p = Logical(x, y);
                n += p[0] < below && p[1] < below && p[2] < below;
            }
        }
        return n;
    };
    EXPECT_GE(darkPoints(markX - 1, markX + 28, 60), 30) << "the main group's mark";
    // The mark keeps clear of the row's right border: none of its black ink on the border or in
    // the two points before it, however the frame buffer is stretched over the screen.
    const int rowRight = GAMEMENU_nFrameBX + 11 + 147;
    EXPECT_EQ(darkPoints(rowRight - 4, rowRight + 3, 30), 0) << "the mark inside its row";

    // The group's quest now is the cave: its description and its open objective line.
    RunUntil(3345);
    ASSERT_EQ(QUESTMENU_nState, 1);
    ASSERT_NE(QUESTSYSTEM_pText, nullptr);
    const std::string text = QUESTSYSTEM_pText;
    EXPECT_NE(text.find("The Cave Troll rules the cave"), std::string::npos) << text;
    EXPECT_NE(text.find("$R"), std::string::npos) << "an open objective line: " << text;
    EXPECT_NE(text.find("Cave Troll: 0/1"), std::string::npos) << text;

    RunUntil(3375);
    EXPECT_EQ(QUESTMENU_nState, 0) << "back returns to the list";
    EXPECT_EQ(QUESTSYSTEM_pText, nullptr);
    EXPECT_EQ(GAMESTATE_nState, kQuestState);
}

}  // namespace
