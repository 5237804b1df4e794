// Travelling between maps, headless on the virtual clock: tests/scripts/map_travel.txt walks through
// the town's east gate and back, earns the healer's 20 silver for three herbs, and asks the portal
// keeper for the cave (short of its fare) and then the field, which it pays for and travels to.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "character/s_character.h"
#include "engine/main.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace gamestate_play_travel_test {

namespace {

constexpr int kPlay = 2, kMapChange = 43, kPortal = 48;
constexpr int kTown = 0, kField = 1;
constexpr uint32_t kFieldFare = 2000;        // the field's portal lies one world step from the town's
constexpr uint32_t kPurse = 70 - 3 * 5 + 2000;  // a feather sold, three herbs bought, the healer's reward

class MapTravel : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("map_travel.txt");
    }
    // Plays on to frame `until`, and answers the first frame on the way at which the map-change
    // sub-state runs (0 when it never does).
    uint32_t FirstChange(uint32_t until) {
        uint32_t seen = 0;
        while (g_nGlobalFrame < until) {
            RunWithTouches(g_nGlobalFrame + 1);
            if (seen == 0 && GAMESTATE_nState == kMapChange) seen = g_nGlobalFrame;
        }
        return seen;
    }
    // The map-name banner waiting or showing, "" when none.
    static std::string Banner() {
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            if (m.nKind == INSTANTMSG_MAPNAME && m.pText != nullptr) return m.pText;
        }
        return "";
    }
    static int TileX() { return PLAYER_pActivePlayer->x >> 4; }
    static int TileY() { return PLAYER_pActivePlayer->y >> 4; }
};

TEST_F(MapTravel, EveryLinkFadesAndThePortalKeeperSellsTheTripItsFareAllows) {
    // Watched through the gates until the hero, past the companions resting by the town's east gate,
    // walks on west above the track past the fence, Ilse and Brannoc following him in file.
    watch.Rest(0, 490);
    DelegateCall_startClet();
    RunWithTouches(280);
    ASSERT_EQ(MAP_nID, kTown);
    // Through the gate and back: each link runs the map change, which swaps the map while black.
    EXPECT_NE(FirstChange(324), 0u) << "the gate into the field";
    EXPECT_EQ(MAP_nID, kField);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(Banner(), "Greenmoor Fields");
    EXPECT_NE(FirstChange(360), 0u) << "the gate back into the town";
    EXPECT_EQ(MAP_nID, kTown);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(Banner(), "Millbrook");

    // The healer's reward is the party's first real money.
    RunWithTouches(1098);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(INVEN_GetMoney(), kPurse);

    // The portal keeper's list on the town's row.
    RunWithTouches(1374);
    ASSERT_EQ(GAMESTATE_nState, kPortal);
    EXPECT_EQ(PORTALMENU_nCurrentID, 0);
    EXPECT_EQ(PORTALMENU_GetFare(1), static_cast<int32_t>(kFieldFare));
    EXPECT_GT(PORTALMENU_GetFare(2), static_cast<int32_t>(kPurse));

    // The cave's fare is more than the purse: nothing is taken and the list stays.
    RunWithTouches(1444);
    EXPECT_EQ(GAMESTATE_nState, kPortal);
    EXPECT_EQ(MAP_nID, kTown);
    EXPECT_EQ(INVEN_GetMoney(), kPurse);

    // The field's fare is paid and the party arrives beside the field's portal.
    EXPECT_NE(FirstChange(1504), 0u) << "the portal into the field";
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(MAP_nID, kField);
    EXPECT_EQ(Banner(), "Greenmoor Fields");
    EXPECT_EQ(INVEN_GetMoney(), kPurse - kFieldFare);
    ASSERT_NE(PLAYER_pActivePlayer, nullptr);
    EXPECT_EQ(TileX(), 11);
    EXPECT_EQ(TileY(), 28);
}

}  // namespace

}  // namespace gamestate_play_travel_test
