// The quest log in the sample game, headless on the virtual clock, by the run script
// tests/scripts/quest_log.txt: the elder's wolf hunt is taken with its box, the wolves by the
// field's pond are fought, back opens the game menu, right four times chooses the quest tab and
// select opens the log with the hunt's main group; select describes the hunt with its open
// objective line, back returns to the list.
#include <gtest/gtest.h>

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
    DelegateCall_startClet();
    bool startBox = false;
    for (uint32_t frame = 100; frame <= 200 && !startBox; ++frame) {
        RunUntil(frame);
        startBox = QUESTSYSTEM_pState[kWolves] == 1 && (POPUPMSG_bOn & 1) != 0 &&
                   POPUPMSG_nDisplayType == POPUPMSG_DISPLAY_QUEST;
    }
    EXPECT_TRUE(startBox) << "the hunt's box when it is taken";

    RunUntil(915);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    EXPECT_EQ(GAMEMENU_nTabIndex, 4) << "right four times: the quest tab";

    RunUntil(930);
    ASSERT_EQ(GAMESTATE_nState, kQuestState);
    EXPECT_EQ(QUESTMENU_nState, 0);
    ASSERT_GE(QUESTSYSTEM_nGroupListSize, 1);
    EXPECT_EQ(QUESTSYSTEM_pGroupList[0], kMainGroup);
    ASSERT_NE(QUESTSYSTEM_pListBox, nullptr);
    EXPECT_EQ(QUESTSYSTEM_pListBox->nFocus, 0);

    RunUntil(950);
    ASSERT_EQ(QUESTMENU_nState, 1);
    ASSERT_NE(QUESTSYSTEM_pText, nullptr);
    const std::string text = QUESTSYSTEM_pText;
    EXPECT_NE(text.find("$R"), std::string::npos) << "an open objective line: " << text;
    EXPECT_NE(text.find("Grey Wolf"), std::string::npos) << text;

    RunUntil(980);
    EXPECT_EQ(QUESTMENU_nState, 0) << "back returns to the list";
    EXPECT_EQ(QUESTSYSTEM_pText, nullptr);
    EXPECT_EQ(GAMESTATE_nState, kQuestState);
}

}  // namespace
