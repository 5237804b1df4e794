// The weapon smith's store, headless on the virtual clock: tests/scripts/town_shop.txt walks from
// the town's square to the smith, pages through his two pages of goods, sells a revival feather
// from the bags, buys a red potion and a random piece by touch, leaves, and finds the piece's cell
// still empty on the next visit.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/main.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_money.h"

namespace gamestate_play_shop_test {

namespace {

constexpr int kPlay = 2, kStore = 16;
constexpr int kFeather = 880, kRedPotion = 5, kCap = 2;
constexpr int kPieceCell = 17;  // the first random piece, in the fourth row

class TownShop : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("town_shop.txt");
    }
};

TEST_F(TownShop, TheSmithTradesByTouchAndKeepsABoughtPiecesCellEmpty) {
    // Its touches come after the walk to the smith, which is watched up to its last steps.
    watch.Rest(0, 262);
    DelegateCall_startClet();
    RunWithTouches(295);
    ASSERT_EQ(GAMESTATE_nState, kStore);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 26);
    EXPECT_EQ(gStoreListPageTotal, 2);
    EXPECT_EQ(INVEN_GetMoney(), 0u);
    EXPECT_EQ(INVEN_GetItemCount(kFeather), 2);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 5);
    ITEM* piece = static_cast<ITEM*>(STORE_GetItem(nullptr, kPieceCell));
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(DEALSYSTEM_FindStatic(piece), nullptr);

    RunWithTouches(315);
    EXPECT_EQ(gStoreListPageCur, 2);
    RunWithTouches(335);
    EXPECT_EQ(gStoreListPageCur, 1);

    // A feather sold: 300 x 4 / 17.
    RunWithTouches(395);
    EXPECT_EQ(INVEN_GetItemCount(kFeather), 1);
    EXPECT_EQ(INVEN_GetMoney(), 70u);
    // A red potion bought for 10.
    RunWithTouches(455);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 6);
    EXPECT_EQ(INVEN_GetMoney(), 60u);
    // The random piece bought as itself.
    const uint32_t price = ITEM_GetBuyPrice(piece);
    RunWithTouches(515);
    ASSERT_LE(price, 60u);
    EXPECT_EQ(INVEN_GetMoney(), 60u - price);
    EXPECT_EQ(STORE_GetItem(nullptr, kPieceCell), nullptr);
    EXPECT_EQ(INVEN_FindItem(kCap), piece);
    EXPECT_EQ(GAMESTATE_nState, kStore);

    RunWithTouches(535);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 0);
    RunWithTouches(560);
    ASSERT_EQ(GAMESTATE_nState, kStore);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 26);
    EXPECT_EQ(STORE_GetItem(nullptr, kPieceCell), nullptr);
    EXPECT_NE(STORE_GetItem(nullptr, kPieceCell + 1), nullptr);
}

}  // namespace

}  // namespace gamestate_play_shop_test
