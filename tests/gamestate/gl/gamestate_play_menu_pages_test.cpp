// The key pages of the game menu in the sample game, headless on the virtual clock, by the run
// script tests/scripts/menu_pages.txt: the character page with the hero's division panel, the
// equipment page with the head slot's list, the skill page with a pop-up menu, the party page with
// the AI settings, and the system page saving the game.
#include <gtest/gtest.h>

#include "engine/m_state.h"
#include "gamestate/gamestate_ai.h"
#include "gamestate/gamestate_character.h"
#include "gamestate/gamestate_equip.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"

namespace {

class MenuPages : public testsupport::AppletTest {};

TEST_F(MenuPages, EachTabOpensItsKeyPage) {
    LoadScript("menu_pages.txt");
    DelegateCall_startClet();
    RunUntil(100);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, 4) << "the first tab: the character page";
    RunUntil(120);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_DIVIDING) << "the hero divides";
    EXPECT_EQ(CHARACTERMENU_nIndex, 1);
    RunUntil(140);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);

    RunUntil(170);
    EXPECT_EQ(GAMESTATE_nState, 5) << "the second tab: the equipment page";
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_LIST) << "the head slot's list";
    RunUntil(185);
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_SLOTS);

    RunUntil(230);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SKILL);
    EXPECT_GT(PMENU_nMenuCount, 0) << "the focused skill's pop-up menu";

    RunUntil(310);
    EXPECT_EQ(GAMESTATE_nState, 41) << "the party page's pop-up opens the AI settings";
    RunUntil(325);
    EXPECT_EQ(GAMESTATE_nState, 7);

    RunUntil(370);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
    EXPECT_TRUE(POPUPMSG_bOn & 1) << "saved, and the message says so";
    RunUntil(410);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

}  // namespace
