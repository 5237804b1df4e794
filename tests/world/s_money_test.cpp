// Prices and money: an amount's gold, silver and copper, the base price of equipment from its
// statistics and of anything else from its row, and what the shop asks and pays: twenty times for
// broken goods, two and a half times at the stall keeper, 4/17 when buying from the party.
#include <gtest/gtest.h>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_util.h"
#include "support/item_tables.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_money.h"
#include "world/s_player.h"

namespace s_money_test {

using namespace testsupport;

namespace {

// A blade of level 10 whose damage is 12 at any level, and a level-10 mail of the catalogue.
enum { kBlade = 16 };
constexpr int kStallKeeper = 421;

class Prices : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.At(EXCELDATA_ITEMDATABASE, kBlade).u16(0, ItemNameText(kBlade)).u8(2, 0).u8(4, 10).u16(7, 30).u8(15, 2);
        t.At(EXCELDATA_ITEMWEAPONBASE, 2).u8(2, 10).u16(5, 20);
        t.Formula(20, "12");
        t.At(EXCELDATA_ITEMDATABASE, kItemPotion).u32(9, 20);
    }
    void TearDown() override {
        PLAYER_pNearNPC = nullptr;
        ItemTablesTest::TearDown();
    }
    static ITEM* Blade(int options, int durability = 100) {
        ITEM* item = ITEMSYSTEM_CreateItem(kBlade);
        EXPECT_NE(item, nullptr);
        for (int o = 0; o < options; ++o) ITEM_AddOptionEx(item, 0, o, 1);
        item->nValue = UTIL_SetBitValue(item->nValue, 31, 25, static_cast<uint32_t>(durability));
        return item;
    }
};

TEST(Money, AnAmountSplitsIntoGoldSilverAndCopperAndBack) {
    EXPECT_EQ(MONEY_GetGold(8040609), 804u);
    EXPECT_EQ(MONEY_GetSilver(8040609), 6u);
    EXPECT_EQ(MONEY_GetCooper(8040609), 9u);
    EXPECT_EQ(MONEY_GetAmount(804, 6, 9), 8040609u);
    EXPECT_EQ(MONEY_GetGold(4294967295u), 429496u);
}

TEST_F(Prices, AWeaponIsPricedFromDamageLevelAndOptions) {
    ITEM* blade = Blade(2);
    ASSERT_EQ(ITEM_GetDamage(blade), 12);
    EXPECT_EQ(ITEM_GetPrice(blade), 1440u);  // 12 x 10 x 10 x 12 / 10
    EXPECT_EQ(ITEM_GetBuyPrice(blade), 1440u);
    EXPECT_EQ(ITEM_GetSellPrice(blade), 338u);
    EXPECT_EQ(ITEM_GetRepairPrice(blade), 50u);
}

TEST_F(Prices, ArmourAndNonEquipment) {
    // The mail's defence at level 10 is "a 10 *" = 100: 100 x 10 x 1 x 10 / 10.
    ITEM* mail = ITEMSYSTEM_CreateItem(kItemArmour);
    ASSERT_EQ(ITEM_GetDefense(mail), 100);
    EXPECT_EQ(ITEM_GetPrice(mail), 1000u);
    // A potion costs its row's price per unit, whatever the stack holds.
    ITEM* potions = ITEMSYSTEM_CreateItem(kItemPotion);
    potions->nValue = UTIL_SetBitValue(potions->nValue, 31, 25, 7);
    EXPECT_EQ(ITEM_GetPrice(potions), 20u);
    EXPECT_EQ(ITEM_GetSellPrice(potions), 4u);  // 20 x 4 / 17
    EXPECT_EQ(ITEM_GetPrice(nullptr), 0u);
    EXPECT_EQ(ITEM_GetBuyPrice(nullptr), 0u);
    EXPECT_EQ(ITEM_GetSellPrice(nullptr), 0u);
}

TEST_F(Prices, BrokenGoodsCostTwentyTimesTheirLoweredPriceAndTheStallTwoAndAHalf) {
    CHARACTER stall{};
    stall.nKind = CHAR_KIND_NPC;
    stall.nDataID = kStallKeeper;
    const struct {
        int durability;
        bool atStall;
        uint32_t price, asked;
    } cases[] = {
        {100, false, 1440, 1440},
        {100, true, 1440, 3600},    // 1440 x 25 / 10
        {50, false, 1200, 24000},   // no options counted when broken: 12 x 10 x 10 x 10 / 10
        {50, true, 1200, 24000},    // broken goods ignore the stall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durability << (c.atStall ? " at the stall" : ""));
        PLAYER_pNearNPC = c.atStall ? &stall : nullptr;
        ITEM* blade = Blade(2, c.durability);
        EXPECT_EQ(ITEM_GetPrice(blade), c.price);
        EXPECT_EQ(ITEM_GetBuyPrice(blade), c.asked);
        ITEMPOOL_Free(blade);
    }
}

TEST_F(Prices, OnlyNpc421IsTheStall) {
    CHARACTER ch{};
    ch.nKind = CHAR_KIND_NPC;
    ch.nDataID = kStallKeeper;
    EXPECT_TRUE(CHAR_IsStallNPC(&ch));
    ch.nDataID = 420;
    EXPECT_FALSE(CHAR_IsStallNPC(&ch));
    ch.nDataID = kStallKeeper;
    ch.nKind = CHAR_KIND_MONSTER;
    EXPECT_FALSE(CHAR_IsStallNPC(&ch));
    EXPECT_FALSE(CHAR_IsStallNPC(nullptr));
}

}  // namespace

}  // namespace s_money_test
