// A visit to the shop server, headless on the virtual clock, by the run script
// tests/scripts/shop_visit.txt against a fake shop server on loopback: the pad's shop button opens
// the game menu on the shop page with the item store's tabs, items and the gem balance; buying the
// first item shows text 70, puts it into the bag and confirms it with grant 0; the back icon
// closes the menu over play. The shop button again, with the server silent: text 171 shows 30
// seconds later, and after OK play goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/i_exceldata.h"
#include "character/s_character.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "host/host_settings.h"
#include "online/Network.h"
#include "platform/RZ_kernel.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "gamestate/gl/play_shop_fixture.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_player.h"

namespace gamestate_play_shop_visit_test {

namespace {

constexpr int kPlay = 2, kMenu = 3, kShortSword = 7;

class ShopVisitScript : public testsupport::PlayShopTest {
protected:
    void SetUp() override {
        PlayShopTest::SetUp();
        testsupport::ShopCatalogue c;
        c.balance = 240;
        c.groups = {testsupport::ShopGroup{1, "Weapons", {{501, kShortSword, 1, 30, "A short blade."}}},
                    testsupport::ShopGroup{2, "Potions", {}}};
        shop = std::make_unique<testsupport::FakeShop>(c);
        PointAtShop();
        LoadScript("shop_visit.txt");
    }
    static std::string BoxText() { return POPUPMSG_bOn & 1 && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static std::string Text(int row) {
        const char* t = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
        return t != nullptr ? t : "";
    }
};

TEST_F(ShopVisitScript, TheItemStoreSellsAnItemAndASilentServerEndsTheVisit) {
    DelegateCall_startClet();
    Play(78);
    ASSERT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(shop->connections(), 0) << "no connection before the shop button";

    // The item store: tabs, the first tab's item and the balance.
    Play(105);
    ASSERT_EQ(GAMESTATE_nState, kMenu);
    ASSERT_EQ(TouchUIView_getState(), 10);
    EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 60, 61}));
    EXPECT_EQ(g_NetStore.nGroupCount, 2);
    EXPECT_STREQ(g_NetStore.groupName[0], "Weapons");
    EXPECT_EQ(g_NetStore.nTotalItem, 1u);
    EXPECT_EQ(g_NetStore.nGemBalance, 240u);
    ASSERT_NE(curList, nullptr);
    EXPECT_EQ(curList->nCount, 1u);
    EXPECT_EQ(gAppSleepInfo, 0);

    // Buying it: text 70, the sword in the bag, the confirmation with grant 0.
    const int32_t swords = INVEN_GetItemCount(kShortSword);
    Play(145);
    EXPECT_EQ(BoxText(), Text(70));
    EXPECT_EQ(INVEN_GetItemCount(kShortSword), swords + 1);
    const std::vector<testsupport::ShopPacket> packets = shop->packets();
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets[3].command, 62);
    EXPECT_EQ(packets[3].body, testsupport::Be32(501));
    EXPECT_EQ(packets[4].command, 63);
    ASSERT_EQ(packets[4].body.size(), 9u);
    EXPECT_EQ(packets[4].body[0], 0) << "granted";
    EXPECT_EQ(g_NetStore.nGemBalance, 210u);

    // OK, Cancel and the back icon: play again.
    Play(200);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(Network_GetState(), 0);

    // The shop again, the server silent: the game waits, and 30 seconds later text 171.
    shop->SetHook([](const testsupport::ShopPacket&, testsupport::ShopAction*) { return true; });
    const int64_t asked = RZ_knlCurrentTime();
    Play(212);
    EXPECT_EQ(shop->connections(), 2);
    EXPECT_EQ(BoxText(), Text(171));
    EXPECT_GE(RZ_knlCurrentTime() - asked, 30000);
    EXPECT_LE(RZ_knlCurrentTime() - asked, 31000);
    EXPECT_EQ(Network_GetState(), 0);

    // OK, and play goes on: the hero walks.
    const int32_t x = PLAYER_pActivePlayer->x;
    Play(290);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_GT(PLAYER_pActivePlayer->x, x);
}

}  // namespace

}  // namespace gamestate_play_shop_visit_test
