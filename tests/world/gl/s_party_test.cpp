// The party on the town's square, headless on the virtual clock: the run script of
// tests/scripts/party_keys.txt starts a new game, walks the hero east while its two companions
// follow, and hands the lead round with the party keys, the camera panning to each new leader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

class PartyKeys : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("party_keys.txt");
    }
    // Runs the frames of a hand-over and checks the camera pans to the new leader at 12 pixels a
    // frame (at most) until it is on it.
    void ExpectPanTo(uint32_t keyFrame, CHARACTER* leader) {
        RunUntil(keyFrame + 1);
        ASSERT_EQ(PLAYER_pActivePlayer, leader);
        EXPECT_EQ(leader->nControl, CHAR_CONTROL_KEYS);
        int x = MAP_nFocusX, y = MAP_nFocusY;
        for (uint32_t f = keyFrame + 2; f < keyFrame + 28; ++f) {
            RunUntil(f);
            EXPECT_LE(std::abs(MAP_nFocusX - x) + std::abs(MAP_nFocusY - y), 12 + 6) << f;
            x = MAP_nFocusX;
            y = MAP_nFocusY;
        }
        EXPECT_EQ(MAP_bFocusMove, 0);
        EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(leader->x));
        EXPECT_EQ(MAP_nFocusY, MAP_GetValidFocusY(leader->y));
    }
};

TEST_F(PartyKeys, TheCompanionsFollowAndThePartyKeysHandTheLeadRound) {
    DelegateCall_startClet();
    RunUntil(60);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_EQ(GAMESTATE_nState, 2);
    CHARACTER* hero = PARTY_GetMember(0);
    CHARACTER* ilse = PARTY_GetMember(1);
    CHARACTER* brannoc = PARTY_GetMember(2);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(ilse, nullptr);
    ASSERT_NE(brannoc, nullptr);
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    ASSERT_EQ(PARTY_GetSize(), 3);
    const int startX = hero->x;
    EXPECT_EQ(ilse->x, startX);  // the party arrives on one tile

    // The hero walks east; the companions walk after it and close up.
    RunUntil(159);
    EXPECT_GT(hero->x, startX + 60);
    for (CHARACTER* mate : {ilse, brannoc}) {
        EXPECT_GT(mate->x, startX + 40);
        EXPECT_LE(CHAR_GetDistance(mate, hero), 6);
        EXPECT_EQ(mate->nControl, CHAR_CONTROL_AI);
    }

    ExpectPanTo(160, ilse);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_AI);
    ExpectPanTo(190, brannoc);
    ExpectPanTo(220, hero);
    EXPECT_EQ(ilse->nControl, CHAR_CONTROL_AI);
    EXPECT_EQ(brannoc->nControl, CHAR_CONTROL_AI);
}

}  // namespace
