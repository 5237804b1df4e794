// From the title into the sample town, headless on the virtual clock: the boot reaches the title,
// a run script presses select, and a new game with the settings' hero class starts in the town;
// once its opening is skipped, the view stands around the start tile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "platform/RZ_graphic.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_control.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class IntoTheTown : public testsupport::AppletTest {};

TEST_F(IntoTheTown, SelectAtTheTitleStartsANewGameInTheTownAroundTheStartTile) {
    ASSERT_TRUE(host::settings_set(host::kSettingNewGameClass, "3"));
    DelegateCall_startClet();
    while (STATE_nState != STATE_TITLE && g_nGlobalFrame < 100) testsupport::RunFor(10);
    ASSERT_EQ(STATE_nState, STATE_TITLE);
    ASSERT_EQ(g_nGlobalFrame, 47u);

    std::string error;
    ASSERT_TRUE(RunScript_Parse("# the title shows from frame 47\n50 key select\n58 key hash\n", &script, &error)) << error;
    RunUntil(50);
    EXPECT_EQ(STATE_nState, STATE_TITLE);
    RunUntil(56);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);  // the opening
    RunUntil(72);
    EXPECT_EQ(GAMESTATE_nState, 2);
    ASSERT_EQ(MAP_nID, 0);
    const CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero, PLAYER_pMainPlayer);
    EXPECT_EQ(hero->nClass, 3);
    EXPECT_EQ(hero->x, 18 * 16 + 8);
    EXPECT_EQ(hero->y, 15 * 16 + 8);
    // The view centres on the hero on the 384 x 256 software screen: the mage stands on the
    // screen's centre, its full life bar 36 pixels above its feet (the face offset 16 + 20).
    EXPECT_EQ(MAP_nFocusX, hero->x);
    EXPECT_EQ(MAP_nFocusY, hero->y);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_RESTORE);
    int figure = 0;
    for (int y = 100; y <= 128; ++y) {
        for (int x = 184; x <= 200; ++x) figure += Px(x, y) != Back(x, y);
    }
    EXPECT_GT(figure, 100);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Px(192 - 9 + 1 + i, 128 - 36 + 1), static_cast<uint16_t>(COLOR_nValue[4])) << i;
    // The town's ground around the start tile as painted and saved at frame 51 (characters are drawn
    // over it each frame and do not count). A change of the town, its tiles or the ground's drawing
    // changes this value.
    EXPECT_EQ(Hash(GRP_BackFrameBuffer), 16659747789010448638ull);
}

}  // namespace
