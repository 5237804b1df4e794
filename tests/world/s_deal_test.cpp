// NPC shops: the sale list of a visit from the shop table (fixed goods, level-range goods by the
// shop mode, random pieces kept per shopkeeper), kept pieces back in their places on the next
// visit and an empty cell for one bought, a map change rolling anew, the list ending at 50 goods,
// the 16 kept places shared by the map's shops, and what a visit frees when it ends.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_exceldata.h"
#include "support/item_tables.h"
#include "world/s_deal.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_money.h"

namespace s_deal_test {

using namespace testsupport;

namespace {

constexpr int kShop = 5, kOtherShop = 6;

// A shop-table row: NPC, kind, a, b.
struct Stock {
    int npc, kind, a, b;
};

class Shops : public ItemTablesTest {
protected:
    std::vector<Stock> stock;

    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_DEALINFOBASE, 8).Size(EXCELDATA_MAPINFOBASE, 10);
        int row = 0;
        for (const Stock& s : stock) {
            t.At(EXCELDATA_DEALINFOBASE, row++).u16(0, s.npc).u8(3, s.kind).u16(4, s.a).u16(6, s.b);
        }
        t.At(EXCELDATA_MAPINFOBASE, 0).u8(5, 10);  // the map's level
        // The bow is never sold by level.
        t.At(EXCELDATA_ITEMDATABASE, kItemBow).u8(6, 0x40);
    }
    void Load(std::vector<Stock> rows) {
        stock = std::move(rows);
        ItemTablesTest::SetUp();
        MAP_nID = 0;
        DEALSYSTEM_Initialize();
    }
    void SetUp() override {}
    void TearDown() override {
        DEALSYSTEM_Initialize();
        MAP_nID = -1;
        ItemTablesTest::TearDown();
    }

    static std::vector<int> Ids() {
        std::vector<int> ids;
        for (int i = 0; i < DEALSYSTEM_GetSaleCount(); ++i) {
            const ITEM* item = static_cast<const ITEM*>(STORE_GetItem(nullptr, i));
            ids.push_back(item != nullptr ? static_cast<int>(ITEM_GetItemData(item)) : -1);
        }
        return ids;
    }
    static std::vector<uint64_t> Uids() {
        std::vector<uint64_t> uids;
        for (int i = 0; i < DEALSYSTEM_GetSaleCount(); ++i) {
            const ITEM* item = static_cast<const ITEM*>(STORE_GetItem(nullptr, i));
            uids.push_back(item != nullptr ? item->nUID : 0);
        }
        return uids;
    }
    static int UsedItems() {
        int n = 0;
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
};

TEST_F(Shops, FixedAndLevelRangeGoodsFollowTheShopMode) {
    Load({{kShop, 0, kItemPotion, 0}, {kOtherShop, 0, kItemRing, 0}, {kShop, 1, 1, 10}, {kShop, 2, 1, 1}, {kShop, 6, 1, 1}});
    const struct {
        int mode;
        std::vector<int> ids;
    } cases[] = {
        // Weapons of levels 1-10 in row order, without the bow the table keeps out.
        {1, {kItemPotion, kItemSword, kItemNoWeaponRow}},
        // Armour, shields and the amulet of levels 1-10.
        {2, {kItemPotion, kItemArmour, kItemShield, kItemAmulet, kItemHalfWorn}},
        {3, {kItemPotion}},
        {42, {kItemPotion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DEALSYSTEM_MakeSaleList(kShop, c.mode);
        EXPECT_EQ(Ids(), c.ids);
        DEALSYSTEM_UnloadSale();
        EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 0);
        EXPECT_EQ(UsedItems(), 0);
    }
}

TEST_F(Shops, RandomPiecesStayInTheirPlacesAndABoughtOneLeavesAnEmptyCell) {
    Load({{kShop, 0, kItemPotion, 0}, {kShop, 3, 0, 2}, {kShop, 5, 0, 1}});
    DEALSYSTEM_MakeSaleList(kShop, 1);
    const std::vector<uint64_t> first = Uids();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(DEALSYSTEM_nStaticCount, 3);
    // The used piece is worn and sold at the broken price.
    const ITEM* used = static_cast<const ITEM*>(STORE_GetItem(nullptr, 3));
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(ITEM_GetDurability(used), 50);
    EXPECT_EQ(ITEM_GetBuyPrice(used), ITEM_GetPrice(used) * 20);
    DEALSYSTEM_UnloadSale();
    EXPECT_EQ(UsedItems(), 3);  // the potion went, the kept pieces stay

    DEALSYSTEM_MakeSaleList(kShop, 1);
    const std::vector<uint64_t> second = Uids();
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(second[2], first[2]);
    EXPECT_EQ(second[3], first[3]);
    EXPECT_NE(second[0], first[0]);  // the fixed potion is made afresh
    EXPECT_EQ(DEALSYSTEM_nStaticCount, 3);

    // The second random piece is bought: the inventory takes the record.
    ITEM* bought = static_cast<ITEM*>(STORE_GetItem(nullptr, 2));
    DEALSYSTEM_ClearItem(bought);
    EXPECT_EQ(STORE_GetItem(nullptr, 2), nullptr);
    DEALSYSTEM_UnloadSale();
    DEALSYSTEM_MakeSaleList(kShop, 1);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 4);
    EXPECT_EQ(STORE_GetItem(nullptr, 2), nullptr);
    EXPECT_EQ(Uids()[1], first[1]);
    EXPECT_EQ(Uids()[3], first[3]);
    // The empty cell is not filled by fresh goods either.
    EXPECT_EQ(DEALSYSTEM_FindEmptySaleSlot(), 4);
    DEALSYSTEM_UnloadSale();
    ITEMPOOL_Free(bought);
}

TEST_F(Shops, AMapChangeDropsTheKeptStockAndTheNextVisitRollsAnew) {
    Load({{kShop, 3, 0, 2}});
    DEALSYSTEM_MakeSaleList(kShop, 1);
    const std::vector<uint64_t> before = Uids();
    DEALSYSTEM_UnloadSale();
    DEALSYSTEM_UnloadAll();
    EXPECT_EQ(DEALSYSTEM_nStaticCount, 0);
    EXPECT_EQ(UsedItems(), 0);
    DEALSYSTEM_MakeSaleList(kShop, 1);
    const std::vector<uint64_t> after = Uids();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(DEALSYSTEM_nStaticCount, 2);
}

TEST_F(Shops, TheListEndsAtFiftyGoods) {
    std::vector<Stock> rows(55, Stock{kShop, 0, kItemPotion, 0});
    rows.push_back({kShop, 3, 0, 2});
    Load(rows);
    DEALSYSTEM_MakeSaleList(kShop, 1);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 50);
    EXPECT_EQ(DEALSYSTEM_FindEmptySaleSlot(), -1);
    EXPECT_EQ(DEALSYSTEM_AddSaleAsItemID(kItemPotion), -1);
    EXPECT_EQ(UsedItems(), 50);  // what did not fit was freed
    EXPECT_EQ(DEALSYSTEM_nStaticCount, 0);
    for (int index : {-1, 50, 1000}) EXPECT_EQ(STORE_GetItem(nullptr, index), nullptr) << index;
    DEALSYSTEM_UnloadSale();
    EXPECT_EQ(UsedItems(), 0);
}

TEST_F(Shops, FullKeptPlacesGiveNoRandomStockAndTheNextVisitTriesAgain) {
    Load({{kShop, 0, kItemPotion, 0}, {kShop, 3, 0, 2}});
    for (int i = 0; i < DEALSYSTEM_STATIC_COUNT; ++i) ASSERT_EQ(DEALSYSTEM_AddStatic(nullptr, kOtherShop, i), 1);
    EXPECT_EQ(DEALSYSTEM_AddStatic(nullptr, kShop, 0), 0);
    DEALSYSTEM_MakeSaleList(kShop, 1);
    EXPECT_EQ(Ids(), (std::vector<int>{kItemPotion}));
    EXPECT_EQ(UsedItems(), 1);
    EXPECT_EQ(DEALSYSTEM_FindStaticByNPC(kShop), 0);
    DEALSYSTEM_UnloadSale();
    DEALSYSTEM_UnloadStatic();
    DEALSYSTEM_MakeSaleList(kShop, 1);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 3);
    EXPECT_EQ(DEALSYSTEM_FindStaticByNPC(kShop), 1);
}

TEST_F(Shops, TheEntriesAnswerForWhatTheyHold) {
    Load({});
    ITEM* item = ITEMSYSTEM_CreateItem(kItemPotion);
    EXPECT_EQ(DEALSYSTEM_AddSaleDirect(item, 7), 1);
    EXPECT_EQ(DEALSYSTEM_AddSaleDirect(item, 7), 0);
    EXPECT_EQ(DEALSYSTEM_AddSaleDirect(item, 50), 0);
    EXPECT_EQ(DEALSYSTEM_AddSaleDirect(item, -1), 0);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 8);
    EXPECT_EQ(DEALSYSTEM_FindSale(item), &DEALSYSTEM_pSaleList[7]);
    EXPECT_EQ(DEALSYSTEM_FindSale(nullptr), nullptr);
    EXPECT_EQ(DEALSYSTEM_FindStatic(nullptr), nullptr);
    EXPECT_EQ(DEALSYSTEM_AddSale(nullptr), 0);
    DEALSYSTEM_UnloadSale();
    EXPECT_EQ(UsedItems(), 0);
}

}  // namespace

}  // namespace s_deal_test
