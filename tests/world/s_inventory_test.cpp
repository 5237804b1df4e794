// The party's inventory: where stored items go (stacks, empty slots, the fifth bag's own items),
// money, giving and taking units with the roll-back of a gift that does not fit, moves and stack
// splits, the room tests quests ask, the shortcut bar's counts, and bags whose item claims more
// slots than a bag holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_util.h"
#include "support/item_tables.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_player.h"

namespace s_inventory_test {

using namespace testsupport;

namespace {

// Items of this file beyond the catalogue: a herb of a class kept in the fifth bag, a second
// stackable item, and bags of 8, 40 and 65535 slots by their static value.
enum { kHerb = 16, kElixir = 17, kBag8 = 18, kBag40 = 19, kBagHuge = 20 };
// The item class whose class row sets flag 0x08; the herb belongs to it, and the cases below show
// such items going to bag 4 only, while bag 4 takes nothing of any other class.
constexpr int kPouchClass = 17;

// A stack or record put straight into a slot: (bag, slot, data id, count).
struct Held {
    // The slot is an index within that bag; the count is applied only to ids that stack (see
    // Make), so a sword's count is ignored.
    int bag, slot, id, count;
};

// Builds this file's rows on top of the shared item tables and starts every test with empty bag
// places, empty slots and a cleared shortcut bar.
class Inventory : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.At(EXCELDATA_ITEMCLASSBASE, kPouchClass).u16(0, 100 + kPouchClass).u8(2, 0x08);
        // Each row is (id, class, byte 5); herb and elixir get 0x01 there and are the two new ids
        // the cases treat as stacking, while the three bags share class 3.
        const int rows[][3] = {{kHerb, kPouchClass, 0x01}, {kElixir, 2, 0x01}, {kBag8, 3, 0}, {kBag40, 3, 0}, {kBagHuge, 3, 0}};
        for (const auto& r : rows) t.At(EXCELDATA_ITEMDATABASE, r[0]).u16(0, ItemNameText(r[0])).u8(2, r[1]).u8(5, r[2]).u8(15, 0xFF);
        // Static rows name a bag id at byte 0 and its slot count at byte 2; only the 8-slot bag is
        // usable as written, since ABagNeverHasMoreThanSixteenSlots shows 40 and 65535 read as 16.
        t.At(EXCELDATA_ITEMSTATICBASE, 1).u16(0, kBag8).u16(2, 8);
        t.At(EXCELDATA_ITEMSTATICBASE, 2).u16(0, kBag40).u16(2, 40);
        t.At(EXCELDATA_ITEMSTATICBASE, 3).u16(0, kBagHuge).u16(2, 0xFFFF);
    }
    void SetUp() override {
        ItemTablesTest::SetUp();
        // Both resets are needed: the shortcut bar keeps its own counts, which the storing calls
        // update.
        INVEN_Initialize();
        PLAYER_InitializeShortcut();
    }
    void TearDown() override {
        // The inventory is emptied while the item tables still exist, before the base fixture
        // tears them down.
        INVEN_Initialize();
        ItemTablesTest::TearDown();
    }

    // Bags of 16 slots in the places given.
    static void Bags(std::initializer_list<int> places, int bagItem = kItemBag) {
        // Each bag is a record taken from the item pool, which is why the pool counts below add
        // the number of bags to the records held in slots.
        for (int place : places) INVEN_pBagSlot[place] = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(bagItem));
    }
    // A new record of the id with a stack count (stackable ids only).
    static ITEM* Make(int id, int count = 1) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        // The stack count is written only when the id stacks, so a non-stacking record keeps the
        // value the item system gave it.
        if (item != nullptr && ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) != 0) SetCount(item, count);
        return item;
    }
    static void SetCount(ITEM* item, int count) {
        // The count occupies bits 25 to 31 of the value, above the static bits 0x1FFFFFF, so the
        // other bits are kept as they were.
        item->nValue = UTIL_SetBitValue(item->nValue, 31, 25, static_cast<uint32_t>(count));
    }
    static void Put(const std::vector<Held>& held) {
        // Writes the slot directly, bypassing the store logic and its stacking rules; whatever the
        // slot held before is overwritten, not freed.
        for (const Held& h : held) INVEN_pItem[h.bag][h.slot] = Make(h.id, h.count);
    }
    // Fills every empty slot of a bag with full stacks of the id.
    static void Fill(int bag, int id) {
        // Bounded by the bag's real size, so an 8-slot bag gets 8 stacks; 99 is the stack limit,
        // so nothing can join these stacks afterwards.
        for (int s = 0; s < INVEN_GetBagSize(bag); ++s)
            if (INVEN_pItem[bag][s] == nullptr) INVEN_pItem[bag][s] = Make(id, 99);
    }
    static int Count(int bag, int slot) {
        // An empty slot counts as 0, which lets a case check that a stack was emptied and removed
        // without testing for null first.
        return INVEN_pItem[bag][slot] == nullptr ? 0 : ITEM_GetCumulateCount(INVEN_pItem[bag][slot]);
    }
    static int UsedItems() {
        int n = 0;
        // Bit 0 of the pool flag marks a record in use; summing it over the whole pool shows
        // records leaked or freed by a call.
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
    // Tells whether a record was given back to the pool, e.g. after joining a stack, or is still
    // held, e.g. after a refused store.
    static bool InUse(const ITEM* item) { return (item->nPoolFlag & 1) != 0; }
    // Every slot as (bag, slot, id, count), bag 0 first.
    static std::vector<std::vector<int>> Contents() {
        // Walks every slot index up to INVEN_BAG_SLOT_COUNT, bag by bag and slot by slot, so the
        // order matches the expected vectors the cases write out.
        std::vector<std::vector<int>> out;
        for (int b = 0; b < INVEN_BAG_COUNT; ++b)
            for (int s = 0; s < INVEN_BAG_SLOT_COUNT; ++s)
                if (const ITEM* item = INVEN_pItem[b][s])
                    out.push_back({b, s, static_cast<int>(ITEM_GetItemData(item)), ITEM_GetCumulateCount(item)});
        return out;
    }
};

TEST_F(Inventory, AnItemJoinsTheStackOfTheHighestBagOrTakesTheFirstEmptySlot) {
    struct Case {
        const char* name;
        std::vector<int> bags;
        std::vector<Held> held;
        // Bag 4 is filled with herbs of its own class; any other bag with elixirs, which no case
        // stores, so the bag has no room and no matching stack.
        int fill;  // a bag filled with full stacks of the herb (-1 none)
        int id, count;
        bool stored;
        int bag, slot, count_after;  // where the units lie afterwards
    } cases[] = {
        {"stacks of 50 in bags 1 and 3", {0, 1, 2, 3}, {{1, 4, kItemPotion, 50}, {3, 2, kItemPotion, 50}}, -1,
         kItemPotion, 1, true, 3, 2, 51},
        {"60 and 50 would pass 99", {0, 1}, {{0, 0, kItemPotion, 60}}, -1, kItemPotion, 50, true, 0, 1, 50},
        {"49 and 50 make 99", {0}, {{0, 0, kItemPotion, 49}}, -1, kItemPotion, 50, true, 0, 0, 99},
        {"the lowest empty slot", {1, 2}, {{1, 0, kItemSword, 1}}, -1, kItemPotion, 3, true, 1, 1, 3},
        {"the herb goes to bag 4", {0, 4}, {}, -1, kHerb, 5, true, 4, 0, 5},
        {"the herb onto its stack in bag 4", {0, 4}, {{4, 3, kHerb, 10}}, -1, kHerb, 5, true, 4, 3, 15},
        {"bag 4 full, bags 0-3 with room", {0, 1, 4}, {}, 4, kHerb, 1, false, 0, 0, 0},
        {"bags 0-3 full, bag 4 with room", {0, 4}, {}, 0, kItemPotion, 1, false, 4, 0, 0},
        {"no bags", {}, {}, -1, kItemSword, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the slots and the whole item pool are reset, so every case starts with its pool
        // counts at zero.
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        for (int b : c.bags) Bags({b});
        Put(c.held);
        if (c.fill >= 0) Fill(c.fill, c.fill == 4 ? kHerb : kElixir);
        const std::vector<std::vector<int>> before = Contents();
        ITEM* item = Make(c.id, c.count);

        // Starts at a value no real position takes, so a missing write shows.
        INVENPOS pos = 0xFF;
        EXPECT_EQ(INVEN_FindSaveSlot(item, &pos), c.stored ? 1 : 0);
        // A null position must give the same answer, since callers may only ask whether the item
        // fits.
        EXPECT_EQ(INVEN_FindSaveSlot(item, nullptr), c.stored ? 1 : 0);
        // Taken before the store, to tell a joined stack (the slot already held this record) from
        // a newly placed record.
        ITEM* there = INVEN_pItem[c.bag][c.slot];
        EXPECT_EQ(INVEN_SaveItem(item), c.stored ? 1 : 0);
        // A refused store leaves every slot as it was and the record with the caller, who must
        // free it; the test frees it here.
        if (!c.stored) {
            EXPECT_EQ(Contents(), before);
            EXPECT_TRUE(InUse(item));  // still the caller's
            ITEMPOOL_Free(item);
            continue;
        }
        // A position packs bag and slot as bag << 5 | slot; bag 3, slot 2 gives 98.
        EXPECT_EQ(pos, c.bag << 5 | c.slot);
        EXPECT_EQ(Count(c.bag, c.slot), c.count_after);
        if (there != nullptr) {
            EXPECT_EQ(INVEN_pItem[c.bag][c.slot], there);  // joined: the stack stays, the record is freed
            EXPECT_FALSE(InUse(item));
        } else {
            EXPECT_EQ(INVEN_pItem[c.bag][c.slot], item);
        }
    }
    // Null is refused by both calls rather than dereferenced.
    EXPECT_EQ(INVEN_SaveItem(nullptr), 0);
    EXPECT_EQ(INVEN_FindSaveSlot(nullptr, nullptr), 0);
}

TEST_F(Inventory, MoneyItemsGoToTheMoneyAndStayTheCallers) {
    Bags({0});
    INVEN_SetMoney(100);
    // A money record is added to the money and never takes a slot; the record stays the caller's,
    // who frees it.
    ITEM* money = ITEMSYSTEM_MakeMoney(500);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(INVEN_FindSaveSlot(money, nullptr), 1);
    EXPECT_EQ(INVEN_SaveItem(money), 1);
    EXPECT_EQ(INVEN_GetMoney(), 600u);
    EXPECT_TRUE(InUse(money));
    EXPECT_EQ(INVEN_pItem[0][0], nullptr);
    ITEMPOOL_Free(money);

    EXPECT_EQ(INVEN_SaveItemData(kItemMoney, 250), 1);
    EXPECT_EQ(INVEN_GetMoney(), 850u);
    // A negative amount still returns 1 and leaves the money unchanged.
    EXPECT_EQ(INVEN_SaveItemData(kItemMoney, -5), 1);  // nothing to add
    EXPECT_EQ(INVEN_GetMoney(), 850u);
}

// Adds are refused whole when the sum would pass 4294967295 and takes are refused whole when they
// exceed the money; either way the money is left as it was.
TEST_F(Inventory, MoneyStaysWithinThirtyTwoBits) {
    struct Case {
        uint32_t money, amount;
        bool add;  // else take
        int result;
        uint32_t after;
    } cases[] = {
        {4294967000u, 1000, true, 0, 4294967000u},
        {4294967000u, 295, true, 1, 4294967295u},
        {0, 4294967295u, true, 1, 4294967295u},
        {100, 101, false, 0, 100},
        {100, 100, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + (c.add ? " + " : " - ") + std::to_string(c.amount));
        INVEN_SetMoney(c.money);
        EXPECT_EQ(c.add ? INVEN_AddMoney(c.amount) : INVEN_MinusMoney(c.amount), c.result);
        EXPECT_EQ(INVEN_GetMoney(), c.after);
    }
}

// Units are split into stacks of at most 99 in the lowest free slots: 250 gives 99, 99 and 52.
TEST_F(Inventory, GivingUnitsMakesStacksOfNinetyNine) {
    struct Case {
        const char* name;
        int id, n, result;
        std::vector<std::vector<int>> contents;
    } cases[] = {
        {"250 potions", kItemPotion, 250, 1, {{0, 0, kItemPotion, 99}, {0, 1, kItemPotion, 99}, {0, 2, kItemPotion, 52}}},
        {"three swords", kItemSword, 3, 1, {{0, 0, kItemSword, 1}, {0, 1, kItemSword, 1}, {0, 2, kItemSword, 1}}},
        {"herbs into bag 4", kHerb, 100, 1, {{4, 0, kHerb, 99}, {4, 1, kHerb, 1}}},
        {"none", kItemPotion, 0, 1, {}},
        {"an id outside the table", 900, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        Bags({0, 4});
        EXPECT_EQ(INVEN_SaveItemData(c.id, c.n), c.result);
        EXPECT_EQ(Contents(), c.contents);
        // Two bag records plus one record per stack or single item; an id outside the table makes
        // no record.
        EXPECT_EQ(UsedItems(), 2 + static_cast<int>(c.contents.size()));
    }
}

// A gift that does not fit takes back exactly what it gave: the party's own records of the id stay
// where they were, whatever lies before the new ones.
TEST_F(Inventory, AGiftThatDoesNotFitIsTakenBackWhole) {
    struct Case {
        const char* name;
        int id, n;
        std::vector<Held> held;
        int spare;  // records left free in the item pool (-1: plenty)
    } cases[] = {
        {"potions: a stack of 40 before one free slot", kItemPotion, 250, {{0, 14, kItemPotion, 40}}, -1},
        {"potions: stacks of its own in the lower slots", kItemPotion, 250, {{0, 0, kItemPotion, 30}, {0, 5, kItemPotion, 98}}, -1},
        {"swords: an enchanted one first", kItemSword, 2, {{0, 0, kItemSword, 1}}, -1},
        {"swords: the item pool runs out", kItemSword, 3, {{0, 0, kItemSword, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        Bags({0});
        Put(c.held);
        // The first held record is the party's own one, whose value and unique id must survive the
        // rollback.
        ITEM* own = INVEN_pItem[c.held[0].bag][c.held[0].slot];
        own->nValue |= 7u << 20;  // enchant 7 on a sword; on a potion the count bits stay
        const uint32_t ownValue = own->nValue;
        // Kept to check the rollback restores this very record rather than a freshly made copy
        // with the same data.
        const uint64_t ownUID = own->nUID;
        // Armour fills the bag up to one free slot (the pool case leaves two).
        const int freeSlots = c.spare < 0 ? 1 : 2;
        int empty = 0;
        for (int s = INVEN_BAG_SLOT_COUNT - 1; s >= 0; --s) {
            if (INVEN_pItem[0][s] != nullptr) continue;
            if (empty++ < freeSlots) continue;
            INVEN_pItem[0][s] = Make(kItemArmour);
        }
        std::vector<ITEM*> hog;
        if (c.spare >= 0)
            while (UsedItems() < ITEMPOOL_SIZE - c.spare) hog.push_back(ITEMPOOL_Allocate());
        const std::vector<std::vector<int>> before = Contents();
        const int used = UsedItems();
        const int units = INVEN_GetItemCount(c.id);

        // After the refusal no slot, no pool record and no unit count may differ from before.
        EXPECT_EQ(INVEN_SaveItemData(c.id, c.n), 0);
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(UsedItems(), used);
        EXPECT_EQ(INVEN_GetItemCount(c.id), units);
        EXPECT_EQ(INVEN_pItem[c.held[0].bag][c.held[0].slot], own);
        EXPECT_EQ(own->nValue, ownValue);
        EXPECT_EQ(own->nUID, ownUID);
        for (ITEM* item : hog) ITEMPOOL_Free(item);
    }
}

// Units come off stacks in scan order, bag 0 first: in "bag 0 before bag 2" the 25 in bag 0 slot 5
// go first, then 5 more from bag 2, leaving 15.
TEST_F(Inventory, TakingUnitsEmptiesStacksInOrder) {
    struct Case {
        const char* name;
        std::vector<Held> held;
        int id, n;
        std::vector<std::vector<int>> contents;
    } cases[] = {
        {"30 from 20 and 25", {{0, 0, kItemPotion, 20}, {0, 1, kItemPotion, 25}}, kItemPotion, 30, {{0, 1, kItemPotion, 15}}},
        {"bag 0 before bag 2", {{2, 0, kItemPotion, 20}, {0, 5, kItemPotion, 25}}, kItemPotion, 30, {{2, 0, kItemPotion, 15}}},
        {"more than held", {{0, 0, kItemPotion, 20}, {1, 0, kItemPotion, 25}}, kItemPotion, 99, {}},
        {"every record", {{0, 0, kItemPotion, 20}, {1, 0, kItemPotion, 25}, {1, 1, kItemSword, 1}}, kItemPotion, -1,
         {{1, 1, kItemSword, 1}}},
        {"none", {{0, 0, kItemPotion, 20}}, kItemPotion, 0, {{0, 0, kItemPotion, 20}}},
        {"two of three swords", {{0, 0, kItemSword, 1}, {0, 1, kItemSword, 1}, {0, 2, kItemSword, 1}}, kItemSword, 2,
         {{0, 2, kItemSword, 1}}},
        {"herbs of bag 4", {{4, 0, kHerb, 10}}, kHerb, 4, {{4, 0, kHerb, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        Bags({0, 1, 2, 4});
        Put(c.held);
        // A count of -1 removes every record of the id, whatever their stacks hold.
        INVEN_RemoveItemData(c.id, c.n);
        EXPECT_EQ(Contents(), c.contents);
        // Four bag records plus whatever remains; each emptied stack's record was freed, not just
        // cleared from its slot.
        EXPECT_EQ(UsedItems(), 4 + static_cast<int>(c.contents.size()));  // what went was freed
    }
}

// Stacks of the same id join only as far as the target has room ("only 29 fit": 99 - 70 = 29 move,
// 11 stay); a part moved into an empty slot is split off; other targets and counts are refused.
TEST_F(Inventory, MovesJoinStacksSplitThemOrMoveTheRecord) {
    struct Case {
        const char* name;
        std::vector<Held> held;  // the first is moved
        int n, bag, slot;
        int result;
        std::vector<std::vector<int>> contents;
    } cases[] = {
        {"30 of 40 onto 80", {{0, 0, kItemPotion, 40}, {1, 0, kItemPotion, 80}}, 30, 1, 0, 1,
         {{0, 0, kItemPotion, 21}, {1, 0, kItemPotion, 99}}},
        {"all 40 onto 50", {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 50}}, 40, 0, 1, 1, {{0, 1, kItemPotion, 90}}},
        {"all 40 onto 70: only 29 fit", {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 70}}, 40, 0, 1, 1,
         {{0, 0, kItemPotion, 11}, {0, 1, kItemPotion, 99}}},
        {"onto a full stack", {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 99}}, 10, 0, 1, 0,
         {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 99}}},
        {"more than held onto a stack", {{0, 0, kItemPotion, 10}, {0, 1, kItemPotion, 20}}, 15, 0, 1, 0,
         {{0, 0, kItemPotion, 10}, {0, 1, kItemPotion, 20}}},
        {"onto another stackable item", {{0, 0, kItemPotion, 40}, {0, 1, kElixir, 10}}, 30, 0, 1, 0,
         {{0, 0, kItemPotion, 40}, {0, 1, kElixir, 10}}},
        {"a sword onto a sword", {{0, 0, kItemSword, 1}, {0, 1, kItemSword, 1}}, 1, 0, 1, 0,
         {{0, 0, kItemSword, 1}, {0, 1, kItemSword, 1}}},
        {"a whole stack into an empty slot", {{0, 0, kItemPotion, 40}}, 40, 1, 3, 1, {{1, 3, kItemPotion, 40}}},
        {"a sword into an empty slot", {{0, 0, kItemSword, 1}}, 1, 0, 5, 1, {{0, 5, kItemSword, 1}}},
        {"more than held into an empty slot", {{0, 0, kItemPotion, 40}}, 41, 0, 5, 0, {{0, 0, kItemPotion, 40}}},
        {"no units", {{0, 0, kItemPotion, 40}}, 0, 0, 5, 0, {{0, 0, kItemPotion, 40}}},
        {"a negative count", {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 10}}, -20, 0, 1, 0,
         {{0, 0, kItemPotion, 40}, {0, 1, kItemPotion, 10}}},
        {"onto its own slot", {{0, 0, kItemPotion, 40}}, 10, 0, 0, 0, {{0, 0, kItemPotion, 40}}},
        {"from bags 0-3 to bag 4", {{0, 0, kItemPotion, 40}}, 40, 4, 0, 0, {{0, 0, kItemPotion, 40}}},
        {"from bag 4 to bag 0", {{4, 0, kHerb, 40}}, 40, 0, 0, 0, {{4, 0, kHerb, 40}}},
        {"within bag 4", {{4, 0, kHerb, 40}}, 40, 4, 7, 1, {{4, 7, kHerb, 40}}},
        // Places outside the bags.
        {"bag 5", {{0, 0, kItemSword, 1}}, 1, 5, 0, 0, {{0, 0, kItemSword, 1}}},
        {"bag -1", {{0, 0, kItemSword, 1}}, 1, -1, 0, 0, {{0, 0, kItemSword, 1}}},
        {"slot 16", {{0, 0, kItemSword, 1}}, 1, 0, 16, 0, {{0, 0, kItemSword, 1}}},
        {"slot -1", {{0, 0, kItemSword, 1}}, 1, 0, -1, 0, {{0, 0, kItemSword, 1}}},
        {"slot 8 of a bag of 8", {{0, 0, kItemSword, 1}}, 1, 2, 8, 0, {{0, 0, kItemSword, 1}}},
        {"slot 7 of a bag of 8", {{0, 0, kItemSword, 1}}, 1, 2, 7, 1, {{2, 7, kItemSword, 1}}},
        {"an empty bag place", {{0, 0, kItemSword, 1}}, 1, 3, 0, 0, {{0, 0, kItemSword, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        // Bags 0, 1 and 4 hold 16 slots, bag 2 holds 8, and place 3 has no bag, which the
        // slot-range cases rely on.
        Bags({0, 1, 4});
        Bags({2}, kBag8);
        Put(c.held);
        ITEM* moved = INVEN_pItem[c.held[0].bag][c.held[0].slot];
        const int used = UsedItems();
        EXPECT_EQ(INVEN_MoveItem(moved, c.n, c.bag, c.slot), c.result);
        EXPECT_EQ(Contents(), c.contents);
        // Three 16-slot bags plus the 8-slot bag, then one record per occupied slot.
        EXPECT_EQ(UsedItems(), 3 + 1 + static_cast<int>(c.contents.size()));
        // A refused move must neither make nor free any record.
        if (c.result == 0) {
            EXPECT_EQ(UsedItems(), used);
        }
    }
}

TEST_F(Inventory, ASplitGivesTheNewStackAUniqueIdOfItsOwn) {
    Bags({0});
    INVEN_pItem[0][0] = Make(kItemPotion, 40);
    ITEM* source = INVEN_pItem[0][0];
    const uint64_t uid = source->nUID;
    // Fifteen units split into an empty slot take a new record and leave 25 behind.
    ASSERT_EQ(INVEN_MoveItem(source, 15, 0, 6), 1);
    ITEM* part = INVEN_pItem[0][6];
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, source);
    EXPECT_NE(part->nUID, uid);
    EXPECT_EQ(source->nUID, uid);
    EXPECT_EQ(ITEM_GetItemData(part), static_cast<uint32_t>(kItemPotion));
    EXPECT_EQ(ITEM_GetCumulateCount(part), 15);
    EXPECT_EQ(ITEM_GetCumulateCount(source), 25);

    // No record left for the copy: the split is refused and nothing changes.
    std::vector<ITEM*> hog;
    while (ITEM* item = ITEMPOOL_Allocate()) hog.push_back(item);
    EXPECT_EQ(INVEN_MoveItem(source, 5, 0, 7), 0);
    EXPECT_EQ(INVEN_pItem[0][7], nullptr);
    EXPECT_EQ(ITEM_GetCumulateCount(source), 25);
    for (ITEM* item : hog) ITEMPOOL_Free(item);

    // A record that sits in no slot cannot be moved, since the call finds its position from the
    // slots.
    ITEM outside{};
    EXPECT_EQ(INVEN_MoveItem(&outside, 1, 0, 8), 0);  // not in the bags
    EXPECT_EQ(INVEN_MoveItem(nullptr, 1, 0, 8), 0);
}

// A bag item's value may claim more slots than a bag has (a save or a table row says so): the
// bag counts as 16 slots and nothing is stored or moved past them.
TEST_F(Inventory, ABagNeverHasMoreThanSixteenSlots) {
    struct Case {
        const char* name;
        uint32_t value;
        int size;
    } cases[] = {{"8", 8, 8}, {"16", 16, 16}, {"17", 17, 16}, {"40", 40, 16}, {"65535", 0xFFFF, 16},
                 {"every static bit", 0x1FFFFFF, 16}, {"0", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        Bags({0});
        // The value is set whole, so the bag's size comes only from it; over 16 reads as 16 and 0
        // as no slots.
        INVEN_pBagSlot[0]->nValue = c.value;
        EXPECT_EQ(INVEN_GetBagSize(0), c.size);
        // Every slot the bag has is taken, so no store below may find room.
        for (int s = 0; s < c.size; ++s) INVEN_pItem[0][s] = Make(kItemSword);
        // Asks for one empty slot among bags 0 to 3; none is left, since place 1 has no bag.
        EXPECT_EQ(INVEN_IsHavingEmptySlot(1, 0), 0);
        EXPECT_EQ(INVEN_SaveItemData(kItemSword, 1), 0);
        ITEM* extra = Make(kItemSword);
        EXPECT_EQ(INVEN_SaveItem(extra), 0);
        ITEMPOOL_Free(extra);
        EXPECT_EQ(INVEN_pItem[1][0], nullptr);  // the slot table's next row stays untouched
        if (c.size > 0) {
            // The first slot index past the bag's size is refused as a target.
            EXPECT_EQ(INVEN_MoveItem(INVEN_pItem[0][0], 1, 0, c.size), 0);
        }
    }
    // Bags whose table rows claim 40 and 65535 slots.
    INVEN_Initialize();
    for (const int id : {kBag40, kBagHuge}) {
        SCOPED_TRACE(id);
        // These bags take their size from the static rows built in AddTables, which claim 40 and
        // 65535.
        INVEN_pBagSlot[3] = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_EQ(INVEN_GetBagSize(3), 16);
    }
    // Places -1 and 5 lie outside the five places, and place 1 is empty, so all three read as 0.
    for (const int bag : {-1, 5, 1}) EXPECT_EQ(INVEN_GetBagSize(bag), 0) << bag;
}

TEST_F(Inventory, RoomForUnitsOnTheStacksAndInEmptySlots) {
    // Two potion stacks with room 9 and 4, a sword, and a herb stack one short of 99 in bag 4.
    Bags({0, 1, 4});
    Put({{0, 0, kItemPotion, 90}, {1, 5, kItemPotion, 95}, {0, 1, kItemSword, 1}, {4, 0, kHerb, 98}});
    struct Case {
        // fits is 1 when every unit goes onto existing stacks; slots is the count of empty slots
        // the units would need.
        int id, n, fits, slots;
    } cases[] = {
        {kItemPotion, 13, 1, 0},    // room 9 + 4
        {kItemPotion, 14, 0, 1},
        {kItemPotion, 250, 0, 3},   // 99, 99 and 52
        {kItemPotion, 211, 0, 2},   // 99, 99, and 13 onto the stacks
        {kItemPotion, 0, 0, 0},
        {kItemSword, 4, 0, 4},
        {kHerb, 1, 1, 0},           // onto its stack in bag 4
        {kHerb, 2, 0, 1},
        {kElixir, 5, 0, 1},         // no stack of it yet
        {kItemMoney, 500, 1, 0},
        {900, 5, 0, 0},             // outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " x " + std::to_string(c.n));
        EXPECT_EQ(INVEN_CheckSaveInNotEmptySlot(c.id, c.n), c.fits);
        EXPECT_EQ(INVEN_CalculateEmptySlotCountForSave(c.id, c.n), c.slots);
    }
    // 16 + 16 slots in bags 0-3 less three held; 15 in bag 4.
    EXPECT_EQ(INVEN_IsHavingEmptySlot(29, 0), 1);
    EXPECT_EQ(INVEN_IsHavingEmptySlot(30, 0), 0);
    EXPECT_EQ(INVEN_IsHavingEmptySlot(15, 1), 1);
    EXPECT_EQ(INVEN_IsHavingEmptySlot(16, 1), 0);
    EXPECT_EQ(INVEN_IsHavingEmptySlot(0, 0), 1);
}

TEST_F(Inventory, FindingCountingAndListing) {
    Bags({0, 1, 4});
    Put({{1, 2, kItemPotion, 7}, {0, 3, kItemSword, 1}, {1, 0, kItemSword, 1}, {0, 9, kItemPotion, 5}, {4, 1, kHerb, 3}});
    // Counts add up units across every bag: 7 and 5 potions make 12.
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 12);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 2);
    EXPECT_EQ(INVEN_GetItemCount(kHerb), 3);
    EXPECT_EQ(INVEN_GetItemCount(900), 0);
    // The search runs bag by bag, so bag 0 slot 9 wins over bag 1 slot 2.
    EXPECT_EQ(INVEN_FindItem(kItemPotion), INVEN_pItem[0][9]);  // bag 0 first
    EXPECT_EQ(INVEN_FindItem(kElixir), nullptr);
    EXPECT_EQ(INVEN_FindItem(900), nullptr);
    EXPECT_EQ(INVEN_HaveItem(kHerb), 1);
    EXPECT_EQ(INVEN_HaveItem(kElixir), 0);

    INVENPOS pos = 0;
    EXPECT_EQ(INVEN_FindItemSlot(INVEN_pItem[1][2], &pos), 1);
    // Bag 1 slot 2 packs to 1 << 5 | 2, that is 34.
    EXPECT_EQ(pos, 1 << 5 | 2);
    ITEM loose{};
    EXPECT_EQ(INVEN_FindItemSlot(&loose, &pos), 0);
    EXPECT_EQ(INVEN_FindItemSlot(nullptr, &pos), 0);

    // Every entry starts as a known non-null pointer, so entries the call leaves alone stay
    // visible.
    ITEM* list[5] = {&loose, &loose, &loose, &loose, &loose};
    // Matches are written from the given first index up to the given end; entries after the last
    // match are nulled, and the count of matches is returned.
    EXPECT_EQ(INVEN_MakeItemList(kItemSword, list, 1, 5), 2);
    EXPECT_EQ(list[0], &loose);  // before first: untouched
    EXPECT_EQ(list[1], INVEN_pItem[0][3]);
    EXPECT_EQ(list[2], INVEN_pItem[1][0]);
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[4], nullptr);
    EXPECT_EQ(INVEN_MakeItemList(kItemPotion, list, 3, 4), 1);  // the array is full after one
    EXPECT_EQ(list[3], INVEN_pItem[0][9]);
    EXPECT_EQ(INVEN_MakeItemList(kHerb, list, 0, 5), 1);
    EXPECT_EQ(list[0], INVEN_pItem[4][1]);

    // The first place without a bag is 2; once all five hold one, -1 comes back.
    EXPECT_EQ(INVEN_GetEmptyBagSlot(), 2);
    Bags({2, 3});
    EXPECT_EQ(INVEN_GetEmptyBagSlot(), -1);
    // A bag with no records reads as empty; a place outside the five reads as not empty.
    EXPECT_EQ(INVEN_IsEmptyBag(2), 1);
    EXPECT_EQ(INVEN_IsEmptyBag(1), 0);
    EXPECT_EQ(INVEN_IsEmptyBag(5), 0);
}

TEST_F(Inventory, UsingAndRemovingRecords) {
    Bags({0});
    Put({{0, 0, kItemPotion, 2}, {0, 1, kItemSword, 1}});
    ITEM* potion = INVEN_pItem[0][0];
    ITEM* sword = INVEN_pItem[0][1];
    // Using a record takes off one unit; the last one clears the slot and gives the record back to
    // the pool.
    INVEN_ConsumeItem(potion);
    EXPECT_EQ(Count(0, 0), 1);
    INVEN_ConsumeItem(potion);
    EXPECT_EQ(INVEN_pItem[0][0], nullptr);
    EXPECT_FALSE(InUse(potion));

    ITEM* loose = Make(kItemPotion, 5);
    INVEN_ConsumeItem(loose);  // not in the bags: untouched
    EXPECT_EQ(ITEM_GetCumulateCount(loose), 5);
    // A record found in no slot is neither removed nor freed.
    EXPECT_EQ(INVEN_RemoveItem(loose), 0);
    EXPECT_TRUE(InUse(loose));

    EXPECT_EQ(INVEN_RemoveItem(sword), 1);
    EXPECT_EQ(INVEN_pItem[0][1], nullptr);
    EXPECT_FALSE(InUse(sword));
    // An empty slot, a place beyond the bags and a slot beyond 16 are all left alone without a
    // fault.
    INVEN_RemoveItemDirect(0, 1);  // empty: nothing
    INVEN_RemoveItemDirect(5, 0);
    INVEN_RemoveItemDirect(0, 16);
}

TEST_F(Inventory, TheShortcutBarFollowsTheCounts) {
    Bags({0});
    // Shortcut slot 3 names potions, so every change to the potions held must update its count: 5,
    // then 105, 103 and 102.
    PLAYER_ShortcutBar[3].nType = SHORTCUT_TYPE_ITEM;
    PLAYER_ShortcutBar[3].nID = kItemPotion;
    EXPECT_EQ(INVEN_SaveItem(Make(kItemPotion, 5)), 1);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, 5);
    EXPECT_EQ(INVEN_SaveItemData(kItemPotion, 100), 1);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, 105);
    INVEN_RemoveItemData(kItemPotion, 2);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, 103);
    INVEN_ConsumeItem(INVEN_pItem[0][0]);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, 102);
    INVEN_RemoveItemDirect(0, 0);
    // Removing a whole stack directly resets the count to what remains, checked against the real
    // unit count.
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, INVEN_GetItemCount(kItemPotion));
    INVEN_RemoveItemData(kItemPotion, -1);
    EXPECT_EQ(PLAYER_ShortcutBar[3].nCount, 0);
}

TEST_F(Inventory, FallenCompanionsTokens) {
    Bags({0, 1});
    for (const Held& h : std::vector<Held>{{0, 2, 559, 0}, {1, 4, 559, 0}, {1, 5, 559, 0}}) {
        // Tokens are built from bare pool records whose whole value is set to 2, or to 3 for the
        // one in bag 1 slot 5.
        ITEM* token = ITEMPOOL_Allocate();
        ITEM_SetItemData(token, 559);
        token->nValue = h.bag == 1 && h.slot == 5 ? 3 : 2;
        INVEN_pItem[h.bag][h.slot] = token;
    }
    // Two tokens carry the value 2, and the first call returns 2 with both still held.
    EXPECT_EQ(INVEN_ProcessDeadMercenary(2, 0), 2);
    EXPECT_EQ(INVEN_HaveDeadMercenary(2), 1);
    EXPECT_EQ(INVEN_HaveDeadMercenary(4), 0);
    // With a second argument of 1 the value-2 tokens are gone afterwards, while the value-3 token
    // stays.
    EXPECT_EQ(INVEN_ProcessDeadMercenary(2, 1), 2);
    EXPECT_EQ(INVEN_HaveDeadMercenary(2), 0);
    EXPECT_EQ(INVEN_HaveDeadMercenary(3), 1);
    INVEN_RemoveDeadMercenary(3);
    EXPECT_EQ(INVEN_HaveDeadMercenary(3), 0);
    // Only the two bag records remain, so every token removed was given back to the pool.
    EXPECT_EQ(UsedItems(), 2);  // the bags alone
}

}  // namespace

}  // namespace s_inventory_test
