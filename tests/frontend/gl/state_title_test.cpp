// The title on the sample bundle, headless on the virtual clock: its circling light and blinking
// label sampled in GL, the version line, and where a tap or a key leads; and a new game started by
// a run script's shortcut, past the front end, into the sample town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_file.h"
#include "engine/i_math.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/state_title.h"
#include "frontend/w_HubSave.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"
#include "hub/QuorSocial.h"
#include "online/hub_glue.h"
#include "shell/run_script.h"
#include "support/front_applet.h"
#include "ui/s_ui_control.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class Title : public testsupport::FrontApplet {
protected:
    // The centre of the title's light on a frame.
    static void LightCentre(uint32_t frame, int32_t* x, int32_t* y) {
        const IMGLOC* light = IMGSYS_GetLoc(7, 1);
        const int32_t a = static_cast<int32_t>(frame % 144) * 5 - 90;
        *x = 214 + 24 * MATH_Cos100(a) / 100 + light->ox + light->w / 2;
        *y = 149 + 24 * MATH_Sin100(a) / 100 + light->oy + light->h / 2;
    }
};

// The light circles the title once every 144 frames: where it stands on a frame the screen is
// brighter than where it stood half a turn before.
TEST_F(Title, TheLightCirclesOnceEvery144Frames) {
    BootToTitle();
    ASSERT_NE(IMGSYS_GetLoc(7, 1), nullptr);
    // The screen shows the frame drawn with the counter one below: the light on the left, at the
    // bottom and at the right of its circle.
    for (uint32_t frame : {55u, 181u, 307u}) {
        while (g_nGlobalFrame < frame) Step();
        int32_t x, y;
        LightCentre(frame - 1, &x, &y);
        const int lit = Brightness(x, y);
        Step(36);  // half a turn on: the light stands on the other side
        EXPECT_GT(lit, Brightness(x, y) + 30) << frame;
    }
}

// The label's transparency runs up 2 per cent a frame over 25 frames and starts again.
TEST_F(Title, TheTouchLabelFadesOutOver25FramesAndShowsAgain) {
    BootToTitle();
    const IMGLOC* label = IMGSYS_GetLoc(7, 3);
    ASSERT_NE(label, nullptr);
    const int32_t x = 167 + label->ox + label->w / 2, y = 268 + label->oy + label->h / 2;
    while (g_nGlobalFrame % 25 != 1) Step();  // drawn at transparency 0
    const auto solid = Logical(x, y);
    Step(24);  // drawn at 48 per cent
    const auto faded = Logical(x, y);
    Step(1);  // at 0 again
    const auto again = Logical(x, y);
    EXPECT_NE(solid, faded);
    EXPECT_EQ(solid, again);
}

TEST_F(Title, EnteringStartsTheHubAndAKeyGoesToTheMainMenu) {
    BootToTitle();
    // The hub stands with the game's identity; with no hub domain set the automatic login's
    // request goes nowhere and leaves the player logged out.
    ASSERT_NE(QuorSocial::sharedInstance(), nullptr);
    EXPECT_EQ(QuorSocial::sharedInstance()->gameIndex(), std::optional<std::string>("1062"));
    EXPECT_EQ(isAuthUser(), 0);
    Key(-5);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    // The invitation was not asked for.
    EXPECT_FALSE(FILE_IsExist("hubcheck.sav"));
}

// A tap goes to the hub invitation only while the player has never logged in to the hub and the
// invitation is due (no hubcheck.sav yet), else to the main menu.
TEST_F(Title, ATapGoesThroughTheInvitationOnlyWhenItIsDue) {
    struct Case {
        const char* what;
        int32_t firstLogin;
        bool checked;  // hubcheck.sav stands already
        bool viaHub;
    };
    const Case cases[] = {{"first tap after installation", 0, false, true},
                          {"logged in to the hub before", 1, false, false},
                          {"invited before", 0, true, false}};
    BootToTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE_Remove("hubcheck.sav");
        if (c.checked) {
            ASSERT_EQ(HUBINSTALL_Check(), 1);  // makes the file: the next check is not due
        }
        STATE_Set(STATE_TITLE);
        SetHubFirstLoginState(c.firstLogin);
        Tap(100, 100);
        EXPECT_EQ(STATE_nState, c.viaHub ? STATE_HUB : STATE_MENU);
        EXPECT_EQ(STATE_nPrevState, STATE_TITLE);
        // Asked only while the player has never logged in: the first check makes the file.
        EXPECT_EQ(FILE_IsExist("hubcheck.sav"), c.checked || c.firstLogin != 1);
    }
}

TEST_F(Title, ANewGameFromTheScriptStartsInTheTownAroundTheStartTile) {
    BootToTitle();
    ASSERT_EQ(g_nGlobalFrame, 47u);

    std::string error;
    ASSERT_TRUE(RunScript_Parse("# the title shows from frame 47\n50 newgame 3\n58 key hash\n", &script, &error)) << error;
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
    EXPECT_EQ(hero->x, 23 * 16 + 8);
    EXPECT_EQ(hero->y, 20 * 16 + 8);
    // The view centres on the hero on the 384 x 256 software screen: the mage stands on the
    // screen's centre, its full life bar 36 pixels above its feet (the face offset 16 + 20).
    EXPECT_EQ(MAP_nFocusX, hero->x);
    EXPECT_EQ(MAP_nFocusY, hero->y);
    int figure = 0;
    for (int y = 100; y <= 128; ++y) {
        for (int x = 184; x <= 200; ++x) figure += Px(x, y) != Back(x, y);
    }
    EXPECT_GT(figure, 100);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Px(192 - 9 + 1 + i, 128 - 36 + 1), static_cast<uint16_t>(COLOR_nValue[4])) << i;
    // The town's ground around the start tile as painted and saved at frame 51 (characters are drawn
    // over it each frame and do not count). A change of the town, its tiles or the ground's drawing
    // changes this value.
    EXPECT_EQ(Hash(GRP_BackFrameBuffer), 2981902116008752959ull);
}

}  // namespace
