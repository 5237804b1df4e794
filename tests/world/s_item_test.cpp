// Item records and pools: allocation order and exhaustion, the data-id encoding, option lists,
// copies that run out of option nodes, the value word's readers and the plain item creation.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "support/item_tables.h"
#include "world/s_item.h"

namespace s_item_test {

using namespace testsupport;

namespace {

// Fixture over the shared item tables that can count free option nodes and used item records.
class ItemPool : public ItemTablesTest {
protected:
    static int FreeOptions() {
        int n = 0;
        // The free option nodes form one list linked through pNext from ITEMOPTPOOL_pListPool.
        for (ITEMOPT* node = ITEMOPTPOOL_pListPool; node != nullptr; node = node->pNext) ++n;
        return n;
    }
    static int UsedItems() {
        int n = 0;
        // Bit 0 of nPoolFlag marks a record in use.
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
    // (id, kind, value) of every option node in list order.
    static std::vector<std::vector<int>> Options(const ITEM* item) {
        std::vector<std::vector<int>> out;
        for (const ITEMOPT* n = item->pOption; n != nullptr; n = n->pNext)
            out.push_back({ITEMOPT_GetID(n), ITEMOPT_GetKind(n), ITEM_GetOptionValue(item, n)});
        return out;
    }
};

TEST_F(ItemPool, AllocationTakesTheFirstFreeRecordAndRunsOut) {
    std::vector<ITEM*> items;
    for (int i = 0; i < ITEMPOOL_SIZE; ++i) {
        ITEM* item = ITEMPOOL_Allocate();
        // Allocation hands out records in index order while the lower ones are taken.
        ASSERT_EQ(item, &ITEMPOOL_pPool[i]);
        // Filling the value word with ones lets the reallocation below prove that a freed record
        // comes back cleared.
        item->nValue = 0xFFFFFFFFu;
        items.push_back(item);
    }
    EXPECT_EQ(ITEMPOOL_Allocate(), nullptr);  // the 257th

    // One option on record 200, so freeing it must return that node to the free list.
    ITEM_AddOptionEx(items[200], 0, 3, 9);
    const int free_before = FreeOptions();
    ITEMPOOL_Free(items[200]);
    EXPECT_EQ(FreeOptions(), free_before + 1);  // its options went back
    ITEMPOOL_Free(items[7]);
    ITEM* again = ITEMPOOL_Allocate();
    // Slot 7 is taken before slot 200 because the search starts from the lowest index.
    EXPECT_EQ(again, items[7]);  // the lowest free slot
    EXPECT_EQ(again->nValue, 0u);
    EXPECT_EQ(again->pOption, nullptr);
    EXPECT_EQ(ITEMPOOL_Allocate(), items[200]);
    EXPECT_EQ(ITEMPOOL_Allocate(), nullptr);
}

TEST_F(ItemPool, OptionNodesComeFromTheTopOfTheBlockAndRunOut) {
    EXPECT_EQ(FreeOptions(), ITEMOPTPOOL_SIZE);
    ITEMOPT* first = ITEMOPTPOOL_Allocate();
    // The first node taken is the last element of the block, and it comes off the free list with
    // no link.
    EXPECT_EQ(first, &ITEMOPTPOOL_pPool[ITEMOPTPOOL_SIZE - 1]);
    EXPECT_EQ(first->pNext, nullptr);
    ITEM* item = ITEMPOOL_Allocate();
    // Kind 2 always makes a new node, so the remaining SIZE - 1 nodes each become an option until
    // the pool is empty.
    for (int i = 1; i < ITEMOPTPOOL_SIZE; ++i) ASSERT_EQ(ITEM_AddOptionEx(item, 2, i % 64, i), 1);
    EXPECT_EQ(ITEM_AddOptionEx(item, 2, 1, 1), 0);  // the pool is empty
    EXPECT_EQ(ITEM_GetOptionCount(item), ITEMOPTPOOL_SIZE - 1);
    EXPECT_EQ(ITEM_AddOptionEx(nullptr, 0, 1, 1), 0);
    // A negative option id is refused, as is a null item.
    EXPECT_EQ(ITEM_AddOptionEx(item, 0, -1, 1), 0);
}

TEST_F(ItemPool, DataIdsAboveTheCodeLiveInTheTopBitOfTheUniqueId) {
    struct Case {
        uint32_t id;
        bool top_bit;
        uint16_t code_field;
    } cases[] = {{0, false, 0}, {5, false, 5}, {1023, false, 1023}, {1024, true, 0}, {1500, true, 476}, {2047, true, 1023}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ITEM* item = ITEMPOOL_Allocate();
        // The two low bits are preset to prove that setting the data id keeps them.
        item->nCode = 0x3;  // chaos marks stay
        ITEM_SetItemData(item, c.id);
        EXPECT_EQ(ITEM_GetItemData(item), c.id);
        EXPECT_EQ((item->nUID >> 63) != 0, c.top_bit);
        EXPECT_EQ(item->nCode >> 6, c.code_field);
        EXPECT_EQ(item->nCode & 0x3, 0x3);

        // The copy gets a new unique id, yet must carry bit 63 over so its data id still reads
        // back the same.
        ITEM* copy = ITEMSYSTEM_CopyAsNewUID(item);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ITEM_GetItemData(copy), c.id);
        ITEMPOOL_Free(copy);
        ITEMPOOL_Free(item);
    }
    EXPECT_EQ(ITEM_GetItemData(nullptr), 0u);
}

TEST_F(ItemPool, AUserCodeWithItsTopBitSetLeavesDataIdsAlone) {
    ITEMUID_nUserCode = 0x80000001u;
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(ITEM_GetItemData(sword), static_cast<uint32_t>(kItemSword));
    ITEM* copy = ITEMSYSTEM_CopyAsNewUID(sword);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ITEM_GetItemData(copy), static_cast<uint32_t>(kItemSword));
    // The copy's upper word shows the user code without its top bit, which stays free for the data
    // id.
    EXPECT_EQ(copy->nUID >> 32, 0x00000001u);  // the rest of the user code stays
}

TEST_F(ItemPool, CopiesWithANewUniqueIdDiffer) {
    ITEM* potion = ITEMSYSTEM_CreateItem(kItemPotion);
    ITEM* a = ITEMSYSTEM_CopyAsNewUID(potion);
    ITEM* b = ITEMSYSTEM_CopyAsNewUID(potion);
    ITEM* same = ITEMSYSTEM_Copy(potion);
    EXPECT_NE(a->nUID, potion->nUID);
    EXPECT_NE(a->nUID, b->nUID);
    // A plain copy keeps both the unique id and the value word.
    EXPECT_EQ(same->nUID, potion->nUID);
    EXPECT_EQ(same->nValue, potion->nValue);
}

TEST_F(ItemPool, OptionsAreOverwrittenInPlace) {
    ITEM* item = ITEMPOOL_Allocate();
    ITEM_AddOptionEx(item, 0, 5, 10);
    ITEM_AddOptionEx(item, 1, 20, 1);  // the ether node
    ITEM_AddOptionEx(item, 0, 7, 3);
    ITEM_AddOptionEx(item, 0, 5, 11);  // same id: the first node takes the new value
    ITEM_AddOptionEx(item, 1, 21, 2);  // another ether: the ether node takes the new id
    // Overwritten nodes keep their place and new ones go to the end, so the later ether id 21 sits
    // in the second node.
    EXPECT_EQ(Options(item), (std::vector<std::vector<int>>{{5, 0, 11}, {21, 1, 2}, {7, 0, 3}}));

    ITEM_AddOptionEx(item, 0, 21, 4);  // an ordinary option with the ether's id takes over that node
    EXPECT_EQ(Options(item), (std::vector<std::vector<int>>{{5, 0, 11}, {21, 0, 4}, {7, 0, 3}}));
    ITEM_AddOptionEx(item, 2, 5, 1);  // kind 2 never searches
    ITEM_AddOptionEx(item, 1, 9, 6);  // no ether node any more: a new one at the end
    EXPECT_EQ(Options(item),
              (std::vector<std::vector<int>>{{5, 0, 11}, {21, 0, 4}, {7, 0, 3}, {5, 2, 1}, {9, 1, 6}}));
}

TEST_F(ItemPool, ACopyThatRunsOutOfNodesTakesNothing) {
    ITEM* source = ITEMPOOL_Allocate();
    ITEM_SetItemData(source, kItemSword);
    for (int id : {1, 2, 3}) ITEM_AddOptionEx(source, 0, id, id * 10);
    // Leave two free nodes.
    std::vector<ITEMOPT*> held;
    while (FreeOptions() > 2) held.push_back(ITEMOPTPOOL_Allocate());
    const int used_items = UsedItems();
    const ITEMOPT* head = ITEMOPTPOOL_pListPool;

    // Both kinds of copy fail as a whole: no item record stays used, the two nodes return to the
    // free list and the source keeps its options.
    EXPECT_EQ(ITEMSYSTEM_Copy(source), nullptr);
    EXPECT_EQ(ITEMSYSTEM_CopyAsNewUID(source), nullptr);
    EXPECT_EQ(FreeOptions(), 2);
    EXPECT_EQ(UsedItems(), used_items);
    EXPECT_EQ(Options(source), (std::vector<std::vector<int>>{{1, 0, 10}, {2, 0, 20}, {3, 0, 30}}));
    EXPECT_NE(head, nullptr);

    // Returning one held node makes three, exactly enough for the copy.
    ITEMOPTPOOL_Free(held.back());
    ITEM* copy = ITEMSYSTEM_Copy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Options(copy), Options(source));
    EXPECT_EQ(ITEMSYSTEM_Copy(nullptr), nullptr);
}

TEST_F(ItemPool, ValueWordReadersFollowTheKindOfItem) {
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    ITEM* potion = ITEMSYSTEM_CreateItem(kItemPotion);
    // A sword of durability 100 has bits 25-31 set, yet counts as one.
    EXPECT_EQ(sword->nValue >> 25, 100u);
    EXPECT_EQ(ITEM_GetCumulateCount(sword), 1);
    EXPECT_EQ(ITEM_GetCumulateCount(potion), 1);
    // A potion reads bits 25-31 as its count, so 37 << 25 gives 37.
    potion->nValue = 37u << 25;
    EXPECT_EQ(ITEM_GetCumulateCount(potion), 37);
    EXPECT_EQ(ITEM_GetCumulateCount(nullptr), 0);

    // Chaos level and rate count only with a chaos mark.
    sword->nValue = (sword->nValue & 0xFFFF0000u) | (50u << 8) | 0xF6u;  // rate 50, level -10
    // Without a mark the readers give the neutral rate 100 and level 0, whatever the word holds.
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 100);
    EXPECT_EQ(ITEM_GetChaosLevel(sword), 0);
    // Mark 1, 2 or 3 all make both values count.
    for (uint16_t mark : {1, 2, 3}) {
        sword->nCode = static_cast<uint16_t>((sword->nCode & ~3u) | mark);
        EXPECT_EQ(ITEM_GetChaosValueRate(sword), 50) << mark;
        EXPECT_EQ(ITEM_GetChaosLevel(sword), -10) << mark;
    }
}

TEST_F(ItemPool, IntactAndBrokenEquipment) {
    struct Case {
        int id;
        uint32_t durability;
        int real, broken;
    } cases[] = {
        {kItemSword, 100, 1, 0}, {kItemSword, 127, 1, 0}, {kItemSword, 99, 0, 1}, {kItemSword, 0, 0, 1},
        {kItemRing, 100, 1, 0},  {kItemPotion, 0, 0, 0},  {kItemPotion, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.durability);
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.id));
        item->nValue = c.durability << 25;
        EXPECT_EQ(ITEM_IsRealEquip(item), c.real);
        EXPECT_EQ(ITEM_IsRealBroken(item), c.broken);
        ITEMPOOL_Free(item);
    }
    EXPECT_EQ(ITEM_IsRealEquip(nullptr), 0);
    EXPECT_EQ(ITEM_IsRealBroken(nullptr), 0);
}

TEST_F(ItemPool, PlainCreationFillsTheFixedParts) {
    struct Case {
        int id;
        int grade;
        uint32_t value;
    } cases[] = {
        {kItemSword, 2, 100u << 25},   // weapons and armour: grade 2, durability 100
        {kItemArmour, 2, 100u << 25},
        {kItemRing, 0, 100u << 25},    // other equipment keeps grade 0
        {kItemHalfWorn, 2, 50u << 25}, // made half worn
        {kItemPotion, 0, 1u << 25},    // a stack of one
        {kItemBag, 0, 16u},            // the static value: 16 slots
        {kItemMoney, 0, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ITEM_GetItemData(item), static_cast<uint32_t>(c.id));
        EXPECT_EQ(ITEM_GetGrade(item), c.grade);
        EXPECT_EQ(item->nValue, c.value);
        EXPECT_EQ(item->pOption, nullptr);
    }
    // An id at the record count is past the table, and 2047 is past it too, so neither is created.
    EXPECT_EQ(ITEMSYSTEM_CreateItem(static_cast<uint32_t>(ITEMDATABASE_nRecordCount)), nullptr);
    EXPECT_EQ(ITEMSYSTEM_CreateItem(2047), nullptr);
}

TEST_F(ItemPool, SkillSealReadsItsSkillOption) {
    ITEM* seal = ITEMSYSTEM_CreateItem(kItemSkillSeal);
    EXPECT_EQ(ITEM_GetSkillSealID(seal), -1);
    // Option 6 is on the seal but is not read as the skill, so the id comes from option 7 alone.
    ITEM_AddOptionEx(seal, 0, 6, 40);  // an attribute option is not the skill
    ITEM_AddOptionEx(seal, 0, 7, 12);  // option 7 is a skill option
    EXPECT_EQ(ITEM_GetSkillSealID(seal), 12);
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    ITEM_AddOptionEx(sword, 0, 7, 12);
    // The same option on an item that is not a skill seal gives -1.
    EXPECT_EQ(ITEM_GetSkillSealID(sword), -1);  // not a skill seal
    EXPECT_EQ(ITEM_GetSkillSealID(nullptr), -1);
}

TEST_F(ItemPool, FixedDataIdsAndTableLookups) {
    struct Case {
        int32_t (*test)(uint32_t);
        std::vector<uint32_t> yes, no;
    } cases[] = {
        {ITEMSYSTEM_IsEnchantScroll, {23, 24, 971, 972}, {22, 25, 970}},
        {ITEMSYSTEM_IsEther, {25, 29}, {24, 30}},
        {ITEMSYSTEM_IsMercenarySeal, {30, 31, 857, 980, 985}, {32, 979, 986}},
        {ITEMSYSTEM_IsBlessedMercenarySeal, {857, 980, 985}, {30, 31}},
        {ITEMSYSTEM_IsSealed, {813, 836, 839, 974, 979}, {814, 840, 973, 980}},
        {ITEMSYSTEM_IsSuperPotion, {943, 947}, {942, 948}},
        {ITEMSYSTEM_IsUseAfterConfirm, {366, 830, 831, 1075, 945, 868, 874}, {367, 870}},
        {ITEMSYSTEM_IsShortcutUse, {878, 879, 347, 647, kItemPotion}, {kItemSword, 877}},
    };
    // Each predicate is checked on its ids and on the neighbours just outside its ranges.
    for (const Case& c : cases) {
        for (uint32_t id : c.yes) EXPECT_TRUE(c.test(id)) << id;
        for (uint32_t id : c.no) EXPECT_FALSE(c.test(id)) << id;
    }
    EXPECT_EQ(ITEMSYSTEM_GetSuperPotionStatus(945), 2);
    // 948 lies past the super potion ids, so its status is -1.
    EXPECT_EQ(ITEMSYSTEM_GetSuperPotionStatus(948), -1);
    EXPECT_TRUE(ITEMDATABASE_IsAccessory(kItemRing));
    EXPECT_TRUE(ITEMDATABASE_IsAccessory(kItemAmulet));
    EXPECT_FALSE(ITEMDATABASE_IsAccessory(kItemSword));
    EXPECT_EQ(ITEMSTATICBASE_FindValue(kItemBag), 16);
    EXPECT_EQ(ITEMSTATICBASE_FindValue(kItemSword), 0);
    EXPECT_EQ(CONSTBASE_GetValue(8), 10);
    // Row 500 is past the constant table and reads as 0.
    EXPECT_EQ(CONSTBASE_GetValue(500), 0);
    const int32_t level = 3;
    // Expression row 0 turns level 3 into 300; row 9 gives 0 for the same level.
    EXPECT_EQ(EXPRESSBASE_Calculate(0, &level, 1), 300);
    EXPECT_EQ(EXPRESSBASE_Calculate(9, &level, 1), 0);
}

}  // namespace

}  // namespace s_item_test
