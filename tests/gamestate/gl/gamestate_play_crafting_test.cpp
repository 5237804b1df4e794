// Crafting at Pell's, headless on the virtual clock: tests/scripts/crafting.txt earns the healer's
// reward, buys the recipe book, the red potion's recipe and nine herbs from the merchant, learns the
// recipe from the bags, and has Pell make three red potions, one every 10 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/main.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "world/s_inventory.h"
#include "world/s_mixture.h"

namespace {

constexpr int kPlay = 2, kMixture = 31;
constexpr int kRedPotion = 5, kBook = 32, kHerb = 42, kPotionRecipe = 50;
constexpr int kPotionRow = 1;  // the red potion's recipe: three herbs and 20 copper a potion
constexpr uint32_t kFee = 20;

class Crafting : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("crafting.txt");
    }
};

TEST_F(Crafting, PellMakesThreePotionsFromTheLearnedRecipe) {
    DelegateCall_startClet();
    // The herbs for the healer, then his reward.
    RunWithTouches(320);
    EXPECT_EQ(INVEN_GetItemCount(kHerb), 3);
    EXPECT_EQ(INVEN_GetMoney(), 55u);
    RunWithTouches(625);
    EXPECT_EQ(INVEN_GetItemCount(kHerb), 0);
    EXPECT_EQ(INVEN_GetMoney(), 2055u);

    // The book, the recipe and nine herbs bought.
    RunWithTouches(1290);
    EXPECT_EQ(INVEN_GetItemCount(kBook), 1);
    EXPECT_EQ(INVEN_GetItemCount(kPotionRecipe), 1);
    EXPECT_EQ(INVEN_GetItemCount(kHerb), 9);
    EXPECT_EQ(INVEN_GetMoney(), 2055u - 300 - 60 - 9 * 5);
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 0);

    // Learned from the bags: the recipe item is used up and the book holds the row.
    RunWithTouches(1370);
    EXPECT_EQ(INVEN_GetItemCount(kPotionRecipe), 0);
    EXPECT_EQ(INVEN_GetItemCount(kBook), 1);
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 1);
    EXPECT_EQ(MIXSYSTEM_GetFirstRecipeID(), kPotionRow);

    // Pell's screen with the recipe: nine herbs allow three potions; one is asked for.
    RunWithTouches(1665);
    ASSERT_EQ(GAMESTATE_nState, kMixture);
    EXPECT_EQ(MIXMENU_nRecipeID, kPotionRow);
    EXPECT_EQ(MIXMENU_nMaxMixCount, 3);
    EXPECT_EQ(MIXMENU_nMixCount, 1);
    // The recipe book over the screen, then closed on its row.
    RunWithTouches(1690);
    EXPECT_NE(MIXSYSTEM_pRecipeBox, nullptr);
    RunWithTouches(1720);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr);
    EXPECT_EQ(MIXMENU_nRecipeID, kPotionRow);
    // Counted up to three.
    RunWithTouches(1745);
    EXPECT_EQ(MIXMENU_nMixCount, 3);
    EXPECT_FALSE(MIXMENU_bStart);

    // Making, frame by frame: a potion every 10 frames, each taking three herbs and the fee.
    const uint32_t money = INVEN_GetMoney();
    std::vector<uint32_t> made;
    int potions = INVEN_GetItemCount(kRedPotion);
    while (g_nGlobalFrame < 1805) {
        RunWithTouches(g_nGlobalFrame + 1);
        const int now = INVEN_GetItemCount(kRedPotion);
        if (now == potions) continue;
        ASSERT_EQ(now, potions + 1) << "frame " << g_nGlobalFrame;
        potions = now;
        made.push_back(g_nGlobalFrame);
        const auto n = static_cast<int>(made.size());
        EXPECT_EQ(INVEN_GetItemCount(kHerb), 9 - 3 * n) << "frame " << g_nGlobalFrame;
        EXPECT_EQ(INVEN_GetMoney(), money - kFee * static_cast<uint32_t>(n)) << "frame " << g_nGlobalFrame;
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1] - made[0], 10u);
    EXPECT_EQ(made[2] - made[1], 10u);
    EXPECT_FALSE(MIXMENU_bStart);
    EXPECT_EQ(MIXMENU_nMaxMixCount, 0);
    EXPECT_EQ(GAMESTATE_nState, kMixture);

    RunWithTouches(1825);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 5 + 3);
    EXPECT_EQ(INVEN_GetItemCount(kHerb), 0);
}

}  // namespace
