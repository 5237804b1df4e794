// From the title into a game through the front end, headless on the virtual clock, as velmar
// plays tests/scripts/front_new_game.txt from a fresh home: the title, the main menu, the save
// slots (new game), class selection (the archer, Yes), play in the town and the walk east through
// the gate and back, which saves on the field by the gate; then a second run in the same home with
// front_continue.txt: the main menu, continue, the slot showing the archer's level and class, and
// the game resumes in the field.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/s_character.h"
#include "engine/i_game.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/state_config.h"
#include "frontend/state_credit.h"
#include "frontend/statemainmenu_selectclass.h"
#include "gamestate/state_game.h"
#include "host/host_window.h"
#include "shell/w_Extend.h"
#include "support/front_applet.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace gamestate_play_front_test {

namespace {

constexpr int kPlay = 2, kTown = 0, kField = 1;

class PlayFront : public testsupport::FrontApplet {};

TEST_F(PlayFront, ANewGameThroughTheFrontEndAndItsContinuation) {
    LoadScript("front_new_game.txt");
    DelegateCall_startClet();
    Play(50);
    ASSERT_EQ(STATE_nState, STATE_TITLE);
    Play(52);
    EXPECT_EQ(STATE_nState, STATE_HUB);  // the first tap after installation: the invitation
    Play(56);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(STATE_nPrevState, STATE_HUB);
    Play(75);
    ASSERT_EQ(STATE_nState, STATE_SAVESLOT);
    EXPECT_EQ(STATESAVESLOT_nEnterType, 0);
    EXPECT_EQ(SAVE_GetSaveSlot(0)->nState, 0);
    Play(85);
    ASSERT_EQ(STATE_nState, STATE_SELECTCLASS);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 0);
    EXPECT_EQ(MAP_nID, 134);
    Play(97);
    EXPECT_EQ(CREATECHARACTER_nFocusClass, 1);
    Play(110);
    EXPECT_EQ(STATE_nState, STATE_SELECTCLASS);
    Play(111);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PLAYER_pMainPlayer->nClass, 1);
    Play(135);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(MAP_nID, kTown);
    Play(300);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    ASSERT_EQ(MAP_nID, kField);
    EXPECT_EQ(SAVE_CheckFile(), 1);
    // Back through the gate: the crossing saves on the field.
    Play(360);
    EXPECT_EQ(MAP_nID, kTown);

    Restart("front_continue.txt");
    DelegateCall_startClet();
    Play(52);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(STATE_nPrevState, STATE_TITLE);  // invited before: straight to the menu
    Play(75);
    ASSERT_EQ(STATE_nState, STATE_SAVESLOT);
    EXPECT_EQ(STATESAVESLOT_nEnterType, 1);
    SAVESLOT* slot = SAVE_GetSaveSlot(0);
    ASSERT_EQ(slot->nState, 2);
    const CHARACTER* hero = SAVESLOT_GetHero(slot);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->nClass, 1);
    EXPECT_GE(hero->nLevel, 1);
    Play(87);
    EXPECT_TRUE(Extend_ActivityShown());  // the release on a loaded slot
    Play(92);
    EXPECT_FALSE(Extend_ActivityShown());
    ASSERT_EQ(STATE_nState, STATE_GAME);
    Play(110);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(MAP_nID, kField);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PLAYER_pMainPlayer->nClass, 1);
}

// tests/scripts/front_config.txt from a fresh home: the hub invitation on the first title tap, its
// later button, the configuration screen's two tabs with French chosen and stored on leaving, and
// the credits with a page fading in and the locked first piece.
TEST_F(PlayFront, TheSideScreensOfTheFrontEnd) {
    LoadScript("front_config.txt");
    DelegateCall_startClet();
    Play(52);
    ASSERT_EQ(STATE_nState, STATE_HUB);
    // The later button stands on the screen: brighter than the title's background beside it.
    EXPECT_GT(Brightness(165, 269), Brightness(60, 269) + 30);
    Play(70);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(STATE_nPrevState, STATE_HUB);
    Play(84);
    ASSERT_EQ(STATE_nState, STATE_CONFIG);
    EXPECT_EQ(Config_GetTapState(), 0);
    EXPECT_EQ(Config_nLangType, 0);
    Play(96);
    EXPECT_EQ(Config_nLangType, 3);
    Play(104);
    EXPECT_EQ(Config_GetTapState(), 1);
    Play(110);
    EXPECT_EQ(Config_GetTapState(), 0);
    Play(116);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(GetConfigLanguage(), 3u);
    EXPECT_EQ(tmp.read("home/Documents/langtype.dat"), std::string("\x03\x00\x00\x00", 4));
    Play(140);
    ASSERT_EQ(STATE_nState, STATE_CREDIT);
    EXPECT_EQ(Credit_nOstIndex, 1);  // the ending not reached: the first piece is locked
    EXPECT_EQ(Credit_nTextIndex, 0);
    // The first page fades in before frame 150 and then holds.
    while (Credit_nTextState != 2 && g_nGlobalFrame < 150) Play(g_nGlobalFrame + 1);
    ASSERT_EQ(Credit_nTextState, 2);
    const int32_t first = Credit_GetTextAlpha();
    Play(g_nGlobalFrame + 3);
    EXPECT_GT(Credit_GetTextAlpha(), first);
    Play(g_nGlobalFrame + 10);
    EXPECT_EQ(Credit_nTextState, 3);
    EXPECT_EQ(Credit_GetTextAlpha(), 100);
    EXPECT_EQ(Credit_nOstState, 2);  // the second piece plays
    Play(165);
    EXPECT_EQ(Credit_nOstIndex, 0);
    EXPECT_EQ(Credit_IsOstLocked(), 1);
    STATE_Set(STATE_MENU);  // the credits let their page image go
}

}  // namespace

}  // namespace gamestate_play_front_test
