// The weapon smith's store, headless on the virtual clock: tests/scripts/town_shop.txt walks from
// the town's square to the smith, pages through his two pages of goods, sells a revival feather
// from the bags, buys a red potion and a random piece by touch, leaves, and finds the piece's cell
// still empty on the next visit.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/main.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "shell/CustomWrapper.h"
#include "support/applet_fixture.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_money.h"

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
    // As RunUntil, with the script's touches handed in as the window hands them: in device pixels.
    void Play(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
                const RunScriptEvent& e = script[next];
                if (RunScript_HandGameEvent(e)) continue;  // a new game started past the front end
                if (e.nEvent == RUNSCRIPT_TOUCH_DOWN || e.nEvent == RUNSCRIPT_TOUCH_UP) {
                    int32_t point[2] = {Device(e.a, SGL_GetDeviceWidth(), SGL_GetScreenWidth()),
                                        Device(e.b, SGL_GetDeviceHeight(), SGL_GetScreenHeight())};
                    handleCletEventOriginal2Device1(static_cast<uint32_t>(e.nEvent), reinterpret_cast<intptr_t>(point), 0);
                } else {
                    handleCletEvent_Key(static_cast<uint32_t>(e.nEvent), e.a);
                }
            }
            testsupport::RunFor(10);
        }
    }
    static int32_t Device(int32_t v, int32_t device, int32_t screen) { return screen > 0 ? v * device / screen : v; }
};

TEST_F(TownShop, TheSmithTradesByTouchAndKeepsABoughtPiecesCellEmpty) {
    DelegateCall_startClet();
    Play(295);
    ASSERT_EQ(GAMESTATE_nState, kStore);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 26);
    EXPECT_EQ(gStoreListPageTotal, 2);
    EXPECT_EQ(INVEN_GetMoney(), 0u);
    EXPECT_EQ(INVEN_GetItemCount(kFeather), 2);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 5);
    ITEM* piece = static_cast<ITEM*>(STORE_GetItem(nullptr, kPieceCell));
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(DEALSYSTEM_FindStatic(piece), nullptr);

    Play(315);
    EXPECT_EQ(gStoreListPageCur, 2);
    Play(335);
    EXPECT_EQ(gStoreListPageCur, 1);

    // A feather sold: 300 x 4 / 17.
    Play(395);
    EXPECT_EQ(INVEN_GetItemCount(kFeather), 1);
    EXPECT_EQ(INVEN_GetMoney(), 70u);
    // A red potion bought for 10.
    Play(455);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 6);
    EXPECT_EQ(INVEN_GetMoney(), 60u);
    // The random piece bought as itself.
    const uint32_t price = ITEM_GetBuyPrice(piece);
    Play(515);
    ASSERT_LE(price, 60u);
    EXPECT_EQ(INVEN_GetMoney(), 60u - price);
    EXPECT_EQ(STORE_GetItem(nullptr, kPieceCell), nullptr);
    EXPECT_EQ(INVEN_FindItem(kCap), piece);
    EXPECT_EQ(GAMESTATE_nState, kStore);

    Play(535);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 0);
    Play(560);
    ASSERT_EQ(GAMESTATE_nState, kStore);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 26);
    EXPECT_EQ(STORE_GetItem(nullptr, kPieceCell), nullptr);
    EXPECT_NE(STORE_GetItem(nullptr, kPieceCell + 1), nullptr);
}

}  // namespace
