// Item creation under a seeded generator: plain and complete items, splits, random equipment with
// its level window, grades, worn state and options, and the three kinds of random loot; and a sheet
// of drops rolled from the sample data for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "graphics/i_graphic.h"
#include "support/item_tables.h"
#include "support/sample_game.h"
#include "ui/s_ui_desc.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

namespace s_item_create_test {

using namespace testsupport;

namespace {

enum {
    kLucky = 22,
    kEther = 25,
    kSeal = 30,
    kRecipeA = 40,        // recipe of level 1
    kRecipeNever = 41,    // recipe item never made at random
    kRecipeB = 42,        // recipe of level 5
    kSignet = 50,         // a ring with fixed options
    kBlade40 = 60,        // class 0 weapons of ability level 40 and 41
    kBlade41 = 61,
    kLongbow = 62,        // two-handed, level 10
    kNeverBlade = 63,     // level 5 weapons that random equipment leaves out
    kFixedBlade = 64,
    kMail12 = 65,         // class 1 armour of level 12 (six option candidates)
    kRing12 = 66,         // class 23 ring of level 12
    kGroup30 = 70, kGroup20 = 71, kGroup10 = 72, kHighMisc = 73,
    kFirstBlade = 100,    // 70 level-5 weapons 100-169
    kSkillBook = 366,
    kSkillSeal = 719,
};
constexpr int kBlades = 70;
constexpr int kMonster = 7;

class ItemCreate : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        auto item = [&t](int id, int cls, int level, int flag5 = 0, int flag6 = 0) {
            t.At(EXCELDATA_ITEMDATABASE, id).u16(0, 0).u8(2, cls).u8(4, level).u8(5, flag5).u8(6, flag6).u8(15, 0);
        };
        item(kLucky, 2, 1);
        for (int id = 943; id <= 947; ++id) item(id, 2, 1, 0x01);
        item(kEther, 2, 1);
        item(kSeal, 2, 1);
        for (int id = 980; id <= 985; ++id) item(id, 2, 1);
        item(kRecipeA, 2, 1, 0, 0x02);
        item(kRecipeNever, 2, 1, 0, 0x12);
        item(kRecipeB, 2, 5, 0, 0x02);
        item(kSignet, 23, 1, 0x02);
        item(kBlade40, 0, 40);
        item(kBlade41, 0, 41);
        item(kLongbow, 6, 10);
        item(kNeverBlade, 0, 5, 0, 0x10);
        item(kFixedBlade, 0, 5, 0x02);
        item(kMail12, 1, 12);
        item(kRing12, 23, 12);
        item(kGroup30, 2, 30);
        item(kGroup20, 2, 20);
        item(kGroup10, 2, 10);
        item(kHighMisc, 2, 40);
        for (int i = 0; i < kBlades; ++i) item(kFirstBlade + i, 0, 5);
        item(kSkillBook, 2, 1);
        item(kSkillSeal, 2, 1, 0, 0x08);

        // Options: 10 a flat 100 for swords and bows, 11 the ability level for swords, bows, armour
        // and rings, 12 only above level 50, 13-17 a flat 100 for armour, 29 the skill option.
        const uint32_t sword = 1u << 0, mail = 1u << 1, bow = 1u << 6, ring = 1u << 23;
        t.At(EXCELDATA_ITEMOPTINFOBASE, 10).u8(2, 0).u16(4, 20).u32(7, sword | bow);
        t.At(EXCELDATA_ITEMOPTINFOBASE, 11).u8(2, 1).u16(4, 21).u32(7, sword | bow | mail | ring);
        t.At(EXCELDATA_ITEMOPTINFOBASE, 12).u8(2, 0).u16(4, 22).u32(7, sword);
        for (int o = 13; o <= 17; ++o) t.At(EXCELDATA_ITEMOPTINFOBASE, o).u8(2, 0).u16(4, 20).u32(7, mail);
        t.At(EXCELDATA_ITEMOPTINFOBASE, 29).u8(2, 2).u16(4, 20).u32(7, 0);
        t.Formula(20, "100").Formula(21, "a").Formula(22, "a 50 -");

        // Option counts: 0 (40 %) and 1 (30 %) from level 0, 2 (20 %) from 10, 3 (10 %) from 20.
        t.Size(EXCELDATA_ITEMOPTIONDECISIONBASE, 3);
        const int decisions[][3] = {{0, 40, 0}, {1, 30, 0}, {2, 20, 10}, {3, 10, 20}};
        for (int d = 0; d < 4; ++d)
            t.At(EXCELDATA_ITEMOPTIONDECISIONBASE, d).u8(0, decisions[d][0]).u8(1, decisions[d][1]).u8(2, decisions[d][2]);

        // The signet's fixed options: option 10 of 5-9 and option 11 of exactly 3.
        t.Size(EXCELDATA_ITEMSTATICOPTBASE, 7);
        t.At(EXCELDATA_ITEMSTATICOPTBASE, 0).u16(0, kSignet).u8(2, 10).u16(3, 5).u16(5, 9);
        t.At(EXCELDATA_ITEMSTATICOPTBASE, 1).u16(0, kItemSword).u8(2, 13).u16(3, 1).u16(5, 1);
        t.At(EXCELDATA_ITEMSTATICOPTBASE, 2).u16(0, kSignet).u8(2, 11).u16(3, 3).u16(5, 3);

        // Skills: class, book flag at +6.
        t.Size(EXCELDATA_SKILLTRAINBASE, 7);
        const int skills[][2] = {{0, 1}, {1, 0}, {1, 1}, {2, 1}};
        for (int s = 0; s < 4; ++s) t.At(EXCELDATA_SKILLTRAINBASE, s).u8(0, skills[s][0]).u8(6, skills[s][1]);
        t.Size(EXCELDATA_CHARCLASSBASE, 2);
        for (int c = 0; c < 3; ++c) t.At(EXCELDATA_CHARCLASSBASE, c).u16(0, c);

        // Recipes: recipe item and level.
        t.Size(EXCELDATA_MIXTUREBASE, 29);
        t.At(EXCELDATA_MIXTUREBASE, 0).u16(2, kRecipeA).u8(7, 1);
        t.At(EXCELDATA_MIXTUREBASE, 1).u16(2, kRecipeNever).u8(7, 1);
        t.At(EXCELDATA_MIXTUREBASE, 2).u16(2, kRecipeB).u8(7, 5);

        // Grade weights of columns 0 and 3.
        const int column0[] = {20, 25, 45, 8, 2}, column3[] = {0, 0, 0, 60, 40};
        for (int g = 0; g < 5; ++g) t.At(EXCELDATA_ITEMGRADEBASE, g).u8(3, column0[g]).u8(6, column3[g]);

        // Misc lists: class 0 a potion, a group of levels 30, 20, 10 and a level-40 row; class 1
        // always the recipe item 33; class 2 always an ether.
        t.Size(EXCELDATA_DROPINFOBASE, 13).Size(EXCELDATA_DROPMISCBASE, 6);
        t.At(EXCELDATA_DROPINFOBASE, 0).u16(10, 0).u8(12, 5);
        t.At(EXCELDATA_DROPINFOBASE, 1).u16(10, 5).u8(12, 1);
        t.At(EXCELDATA_DROPINFOBASE, 2).u16(10, 6).u8(12, 1);
        const int misc[][4] = {{kItemPotion, 2000, 1, 0}, {kGroup30, 3000, 30, 1}, {kGroup20, 3000, 20, 0},
                               {kGroup10, 3000, 10, 2},   {kHighMisc, 1000, 40, 0}, {kItemRecipeName, 10001, 0, 0},
                               {kEther, 10001, 1, 0}};
        for (int r = 0; r < 7; ++r)
            t.At(EXCELDATA_DROPMISCBASE, r).u16(0, misc[r][0]).u16(2, misc[r][1]).u8(4, misc[r][2]).u8(5, misc[r][3]);

        // Fixed drops: the monster's chances add up to 30, another monster's rows between them.
        t.Size(EXCELDATA_MONSTERDROPBASE, 5);
        t.At(EXCELDATA_MONSTERDROPBASE, 0).u16(0, kMonster).u16(2, kItemPotion).u8(4, 10);
        t.At(EXCELDATA_MONSTERDROPBASE, 1).u16(0, kMonster + 1).u16(2, kItemBag).u8(4, 100);
        t.At(EXCELDATA_MONSTERDROPBASE, 2).u16(0, kMonster).u16(2, kItemSword).u8(4, 20);

        t.Size(EXCELDATA_ITEMDESCBASE, 4);
        t.At(EXCELDATA_ITEMDESCBASE, 0).u16(0, kItemSword).u16(2, 900);
        t.At(EXCELDATA_ITEMDESCBASE, 1).u16(0, kItemPotion).u16(2, 901);
        t.At(EXCELDATA_ITEMDESCBASE, 2).u16(0, kItemSword).u16(2, 902);
    }
    void TearDown() override {
        ITEMSYSTEM_nCreateClass = -1;
        MATH_SetRandom(1);
        ItemTablesTest::TearDown();
    }
    // A made item's data id, with the item given back to the pool.
    static int Take(ITEM* item) {
        if (item == nullptr) return -1;
        const int id = static_cast<int>(ITEM_GetItemData(item));
        ITEMPOOL_Free(item);
        return id;
    }
    // (option id, value) of an item's ordinary options in list order.
    static std::vector<std::pair<int, int>> Options(const ITEM* item) {
        std::vector<std::pair<int, int>> out;
        for (const ITEMOPT* n = item->pOption; n != nullptr; n = n->pNext) {
            EXPECT_EQ(ITEMOPT_GetKind(n), 0);
            out.emplace_back(ITEMOPT_GetID(n), n->nValue);
        }
        return out;
    }
    // A seed whose first roll of low..high is r.
    static uint64_t SeedFor(int low, int high, int r) {
        for (uint64_t seed = 1; seed < 100000; ++seed) {
            MATH_SetRandom(seed);
            if (MATH_GetRandom(low, high) == r) return seed;
        }
        ADD_FAILURE() << "no seed rolls " << r;
        return 1;
    }
};

TEST_F(ItemCreate, TheLuckyPotionBecomesOneOfTheFiveSuperPotions) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        MATH_SetRandom(seed);
        const int id = Take(ITEMSYSTEM_CreateItem(kLucky));
        ASSERT_GE(id, 943);
        ASSERT_LE(id, 947);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ItemCreate, SealsBooksAndFixedOptionsComeWithTheirParts) {
    for (int id = 980; id <= 985; ++id) {
        ITEM* seal = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_EQ(seal->nValue & 0xFF, static_cast<uint32_t>(id - 980)) << id;
    }
    std::set<uint32_t> classes;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        MATH_SetRandom(seed);
        ITEM* seal = ITEMSYSTEM_CreatePerfectItem(kSeal, 1);
        classes.insert(seal->nValue & 0xFF);
        ITEMPOOL_Free(seal);
    }
    EXPECT_EQ(classes, (std::set<uint32_t>{0, 1, 2}));  // three CHARCLASSBASE rows

    // Skill books take skills that may be books, of the creation class when one is set.
    struct Case {
        int createClass;
        std::set<int> skills;
    } cases[] = {{-1, {0, 2, 3}}, {1, {2}}, {2, {3}}, {5, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createClass);
        ITEMSYSTEM_nCreateClass = c.createClass;
        std::set<int> skills;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            MATH_SetRandom(seed);
            ITEM* book = ITEMSYSTEM_CreateItem(kSkillBook);
            for (auto [id, value] : Options(book)) {
                EXPECT_EQ(id, 29);
                skills.insert(value);
            }
            ITEMPOOL_Free(book);
        }
        EXPECT_EQ(skills, c.skills);
    }
    ITEMSYSTEM_nCreateClass = 2;
    std::set<int> seals;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        MATH_SetRandom(seed);
        ITEM* seal = ITEMSYSTEM_CreateItem(kSkillSeal);
        seals.insert(ITEM_GetSkillSealID(seal));
        ITEMPOOL_Free(seal);
    }
    EXPECT_EQ(seals, (std::set<int>{0, 1, 2, 3}));  // any skill, whatever the class

    std::set<int> rolled;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        MATH_SetRandom(seed);
        ITEM* signet = ITEMSYSTEM_CreateItem(kSignet);
        const auto options = Options(signet);
        ASSERT_EQ(options.size(), 2u);  // its own rows, in row order
        EXPECT_EQ(options[0].first, 10);
        rolled.insert(options[0].second);
        EXPECT_EQ(options[1], std::make_pair(11, 3));
        EXPECT_EQ(ITEM_GetGrade(signet), 0);
        ITEMPOOL_Free(signet);
    }
    EXPECT_EQ(rolled, (std::set<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(ITEMSYSTEM_CreateItem(kItemSword)->pOption, nullptr);  // no fixed-option flag
}

TEST_F(ItemCreate, SplittingAStack) {
    struct Case {
        int count, n;
        bool splits;
    } cases[] = {{3, 2, true}, {3, 3, false}, {3, 4, false}, {3, 0, false}, {3, -1, false}, {99, 98, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " of " << c.count);
        ITEM* stack = ITEMSYSTEM_CreateItem(kItemPotion);
        stack->nValue = static_cast<uint32_t>(c.count) << 25;
        ITEM* half = ITEMSYSTEM_Divide(stack, c.n);
        if (!c.splits) {
            EXPECT_EQ(half, nullptr);
            EXPECT_EQ(ITEM_GetCumulateCount(stack), c.count);
            continue;
        }
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(ITEM_GetCumulateCount(half), c.n);
        EXPECT_EQ(ITEM_GetCumulateCount(stack), c.count - c.n);
        EXPECT_EQ(ITEM_GetItemData(half), static_cast<uint32_t>(kItemPotion));
        EXPECT_NE(half->nUID, stack->nUID);
    }
    EXPECT_EQ(ITEMSYSTEM_Divide(nullptr, 1), nullptr);
    EXPECT_EQ(ITEMSYSTEM_Divide(ITEMSYSTEM_CreateItem(kItemSword), 1), nullptr);  // does not stack
}

TEST_F(ItemCreate, TheLevelWindowOfRandomEquipment) {
    struct Case {
        int level, minLo, minHi, maxLo, maxHi;
    } cases[] = {
        {1, 1, 1, 1, 1},     // every window of the lowest levels is 1..1
        {8, 1, 1, 1, 8},
        {30, 10, 20, 23, 33},
        {100, 80, 90, 100, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::set<int> mins, maxes;
        for (uint64_t seed = 1; seed <= 1500; ++seed) {
            MATH_SetRandom(seed);
            int32_t min = -1, max = -1;
            ITEMSYSTEM_GetEquipMinLevel(c.level, &min, &max);
            ASSERT_LE(min, max);
            mins.insert(min);
            maxes.insert(max);
        }
        EXPECT_EQ(*mins.begin(), c.minLo);
        EXPECT_EQ(*mins.rbegin(), c.minHi);
        EXPECT_EQ(*maxes.begin(), c.maxLo);
        EXPECT_EQ(*maxes.rbegin(), c.maxHi);
    }
}

TEST_F(ItemCreate, RandomEquipmentPicksAmongTheFirstSixtyFourRowsOfItsKind) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        MATH_SetRandom(seed);
        const int id = Take(ITEMSYSTEM_MakeEquipDetail(0, 5, 5));
        ASSERT_GE(id, kFirstBlade);  // never the never-random or fixed-option weapons
        ASSERT_LT(id, kFirstBlade + 64);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(ITEMSYSTEM_MakeEquipDetail(0, 6, 5), nullptr);    // an empty window
    EXPECT_EQ(ITEMSYSTEM_MakeEquipDetail(0, 200, 250), nullptr);  // nothing qualifies
    EXPECT_EQ(ITEMSYSTEM_MakeEquipDetail(3, 1, 250), nullptr);    // no such kind
    EXPECT_EQ(Take(ITEMSYSTEM_MakeEquipDetail(2, 12, 12)), kRing12);
    EXPECT_EQ(Take(ITEMSYSTEM_MakeEquipDetail(1, 12, 12)), kMail12);

    // Random equipment of level 8 only ever comes from its window, made whole.
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        MATH_SetRandom(seed);
        ITEM* item = ITEMSYSTEM_MakeEquip(8);
        if (item == nullptr) continue;
        EXPECT_LE(ITEMSYSTEM_GetEquipLevel(static_cast<int32_t>(ITEM_GetItemData(item))), 8);
        EXPECT_EQ(ITEM_GetDurability(item), ITEM_GetItemData(item) == kItemHalfWorn ? 50 : 100);
        ITEMPOOL_Free(item);
    }
}

TEST_F(ItemCreate, OptionCountsAndValuesByAbilityLevelClassAndRoll) {
    struct Case {
        int id, roll;
        size_t count;
        int valueMax;  // of every option but the level option 11
    } cases[] = {
        {kItemSword, 39, 0, 0},    // level 1: 0 options below 40
        {kItemSword, 40, 1, 100},  // 1 option below 70
        {kItemSword, 70, 0, 0},    // level 1 reads no row from level 10: nothing more
        {kRing12, 10, 1, 0},       // an accessory rolls at least one
        {kMail12, 75, 2, 100},     // level 12 reads the level-10 row
        {kMail12, 95, 0, 0},
        {kLongbow, 75, 2, 180},    // a two-handed weapon rolls up to 180 % of the formula
        {kBlade40, 95, 2, 100},    // three wanted, two candidates (option 12 gives 0 below 51)
        {kItemSword + 0, 99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " roll " << c.roll);
        const uint64_t seed = SeedFor(0, 99, c.roll);
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.id));
        MATH_SetRandom(seed);
        ITEMSYSTEM_MakeOption(item);
        const auto options = Options(item);
        EXPECT_EQ(options.size(), c.count);
        std::set<int> ids;
        for (auto [id, value] : options) {
            ids.insert(id);
            EXPECT_GE(value, 1);
            if (id == 11) {
                EXPECT_LE(value, ITEM_GetAbilityLevel(item) * ((ITEM_GetClassFlag(item) & 0x10) ? 180 : 100) / 100);
            } else {
                EXPECT_LE(value, c.valueMax);
            }
        }
        EXPECT_EQ(ids.size(), options.size());  // distinct options
        ITEMPOOL_Free(item);
    }

    // Over many rolls a two-handed bow's flat option goes past 100.
    int best = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        MATH_SetRandom(seed);
        best = std::max(best, ITEMSYSTEM_GetOptionValue(10, 10, 1, ITEMSYSTEM_CreateItem(kLongbow)));
        ITEMPOOL_Initialize();
    }
    EXPECT_GT(best, 100);
    EXPECT_LE(best, 180);
    EXPECT_EQ(ITEMSYSTEM_GetOptionValue(64, 10, 1, nullptr), 0);
    EXPECT_EQ(ITEMSYSTEM_GetOptionValue(10, 10, 0, nullptr), 0);
    EXPECT_EQ(ITEMSYSTEM_GetOptionValue(10, 10, 11, nullptr), 1);  // a negative value becomes 1
    struct Ether {
        int row, level, value;
    } ethers[] = {{10, 1, 50}, {11, 9, 4}, {11, 1, 1}, {12, 10, 1}, {40, 10, 1}};
    for (const Ether& e : ethers) EXPECT_EQ(ITEMSYSTEM_GetEtherOptionValue(e.row, e.level), e.value) << e.row;
}

TEST_F(ItemCreate, OptionsStackOnlyAboveAbilityLevelForty) {
    struct Case {
        int id;
        bool stacks;
    } cases[] = {{kBlade40, false}, {kBlade41, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int stacked = 0;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            MATH_SetRandom(seed);
            ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.id));
            ITEMSYSTEM_MakeOptionEx(item, 2);  // two picks of the two candidates 10 and 11
            const auto options = Options(item);
            ASSERT_FALSE(options.empty());
            if (options.size() == 1) {
                ++stacked;
                // Multiplicity 2: at most 80 % of the formula value.
                EXPECT_LE(options[0].second, options[0].first == 10 ? 80 : 41 * 80 / 100);
            }
            ITEMPOOL_Free(item);
        }
        EXPECT_EQ(stacked > 0, c.stacks);
    }
}

TEST_F(ItemCreate, AnOptionRollRecordsAtMostFourOptions) {
    // Armour has six candidates; a count of 5 or 6 (a decision row's byte) is cut to four.
    for (int n : {4, 5, 6, 200}) {
        SCOPED_TRACE(n);
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            MATH_SetRandom(seed);
            ITEM* mail = ITEMSYSTEM_CreateItem(kMail12);
            ITEMSYSTEM_MakeOptionEx(mail, n);
            ASSERT_EQ(Options(mail).size(), 4u);
            ITEMPOOL_Free(mail);
        }
    }
    // Through a decision row of five options.
    PokeU8(EXCELDATA_ITEMOPTIONDECISIONBASE, 0, 0, 5);
    MATH_SetRandom(SeedFor(0, 99, 0));
    ITEM* mail = ITEMSYSTEM_CreateItem(kMail12);
    ITEMSYSTEM_MakeOption(mail);
    EXPECT_EQ(Options(mail).size(), 4u);
    ITEMSYSTEM_MakeOptionEx(nullptr, 5);
    ITEMSYSTEM_MakeOptionEx(mail, 0);
    EXPECT_EQ(Options(mail).size(), 4u);
}

TEST_F(ItemCreate, GradeAndWornState) {
    std::map<int, int> grades;
    int broken = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        MATH_SetRandom(seed);
        ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
        ITEMSYSTEM_ApplyGrade(sword, 3);
        ++grades[ITEM_GetGrade(sword)];
        ITEMSYSTEM_ApplyBroken(sword);
        if (ITEM_IsRealBroken(sword)) {
            ++broken;
            EXPECT_LE(ITEM_GetDurability(sword), 75);
        }
        ITEMPOOL_Free(sword);
    }
    EXPECT_EQ(grades.size(), 2u);  // column 3 weighs only grades 3 and 4
    EXPECT_GT(grades[3], grades[4]);
    EXPECT_GT(broken, 40);
    EXPECT_LT(broken, 120);

    ITEM* ring = ITEMSYSTEM_CreateItem(kItemRing);
    ITEM* potion = ITEMSYSTEM_CreateItem(kItemPotion);
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    const uint32_t potionValue = potion->nValue;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        MATH_SetRandom(seed);
        ITEMSYSTEM_ApplyGrade(ring, 0);  // not a weapon or armour
        ITEMSYSTEM_ApplyGrade(sword, 4);  // no such column
        ITEMSYSTEM_ApplyGrade(sword, -1);
        ITEMSYSTEM_ApplyBroken(potion);
    }
    EXPECT_EQ(ITEM_GetGrade(ring), 0);
    EXPECT_EQ(ITEM_GetGrade(sword), 2);
    EXPECT_EQ(potion->nValue, potionValue);
    ITEMSYSTEM_ApplyGrade(nullptr, 0);
    ITEMSYSTEM_ApplyBroken(nullptr);
}

TEST_F(ItemCreate, AMiscGroupGivesItsSlotToTheFirstRowTheLevelAllows) {
    struct Case {
        int level;
        std::set<int> ids;
    } cases[] = {
        {25, {kItemPotion, kGroup20}},
        {35, {kItemPotion, kGroup30}},
        {10, {kItemPotion, kGroup10}},
        {5, {kItemPotion}},
        {40, {kItemPotion, kGroup30, kHighMisc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::set<int> ids;
        int none = 0;
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            MATH_SetRandom(seed);
            const int id = Take(ITEMSYSTEM_MakeMisc(0, c.level));
            if (id < 0) ++none; else ids.insert(id);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_GT(none, 0);
    }
    EXPECT_EQ(ITEMSYSTEM_MakeMisc(12, 10), nullptr);
    EXPECT_EQ(ITEMSYSTEM_MakeMisc(-1, 10), nullptr);
}

TEST_F(ItemCreate, CompleteItemsGetTheirEtherAndRecipe) {
    std::set<uint32_t> rows;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        MATH_SetRandom(seed);
        ITEM* ether = ITEMSYSTEM_MakeMisc(2, 1);
        ASSERT_NE(ether, nullptr);
        EXPECT_EQ(ether->nValue & 0xFFFF, 0u);
        rows.insert(ether->nValue >> 16);
        ITEMPOOL_Free(ether);
    }
    // Rows with a class mask and of kind 0 or 1 (29 is a skill, 0-8 have no mask).
    EXPECT_EQ(rows, (std::set<uint32_t>{10, 11, 12, 13, 14, 15, 16, 17}));

    struct Case {
        int level;
        std::set<int> ids;
    } cases[] = {{0, {kItemRecipeName}}, {1, {kRecipeA}}, {9, {kRecipeA, kRecipeB}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::set<int> ids;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            MATH_SetRandom(seed);
            ids.insert(Take(ITEMSYSTEM_MakeMisc(1, c.level)));
        }
        EXPECT_EQ(ids, c.ids);  // never the recipe item that is not made at random
    }
    EXPECT_EQ(ITEMSYSTEM_CreateRecipeItemID(0), -1);
    EXPECT_EQ(ITEMSYSTEM_GetRecipeID(kRecipeB), 2);
    EXPECT_EQ(ITEMSYSTEM_GetRecipeID(kItemSword), -1);
    EXPECT_EQ(ITEMSYSTEM_FindDescID(kItemSword), 0);
    EXPECT_EQ(ITEMSYSTEM_FindDescID(kItemPotion), 1);
    EXPECT_EQ(ITEMSYSTEM_FindDescID(kItemBag), -1);
}

TEST_F(ItemCreate, AnEtherWithoutQualifyingRowsKeepsRowZero) {
    for (int o = 10; o <= 17; ++o) PokeU8(EXCELDATA_ITEMOPTINFOBASE, o, 7, 0);
    for (int o = 10; o <= 17; ++o) PokeU8(EXCELDATA_ITEMOPTINFOBASE, o, 8, 0);
    for (int o = 10; o <= 17; ++o) PokeU8(EXCELDATA_ITEMOPTINFOBASE, o, 9, 0);
    for (int o = 10; o <= 17; ++o) PokeU8(EXCELDATA_ITEMOPTINFOBASE, o, 10, 0);
    ITEM* ether = ITEMSYSTEM_CreateItem(kEther);
    ether->nValue = 0x00FF1234u;
    EXPECT_EQ(ITEMSYSTEM_MakeEther(ether), 0);
    EXPECT_EQ(ether->nValue, 0u);
}

TEST_F(ItemCreate, UniqueAndFixedLoot) {
    std::set<int> uniques;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        MATH_SetRandom(seed);
        uniques.insert(Take(ITEMSYSTEM_MakeUnique(20)));
    }
    EXPECT_EQ(uniques, (std::set<int>{kItemUniqueSword, kItemGreatSword}));
    EXPECT_EQ(ITEMSYSTEM_MakeUnique(19), nullptr);

    // Chances adding up to 30: nothing on the rolls 30-99, the potion below 10, the sword below 30.
    struct Case {
        int roll, id;
    } cases[] = {{0, kItemPotion}, {9, kItemPotion}, {10, kItemSword}, {29, kItemSword}, {30, -1}, {99, -1}};
    for (const Case& c : cases) {
        MATH_SetRandom(SeedFor(0, 99, c.roll));
        EXPECT_EQ(Take(ITEMSYSTEM_MakeFixedItem(kMonster)), c.id) << c.roll;
    }
    int none = 0;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        MATH_SetRandom(seed);
        none += Take(ITEMSYSTEM_MakeFixedItem(kMonster)) < 0 ? 1 : 0;
    }
    EXPECT_GT(none, 640);
    EXPECT_LT(none, 760);
    EXPECT_EQ(ITEMSYSTEM_MakeFixedItem(99), nullptr);
}

TEST_F(ItemCreate, AFullPoolMakesNothing) {
    while (ITEMPOOL_Allocate() != nullptr) {}
    EXPECT_EQ(ITEMSYSTEM_CreateItem(kItemSword), nullptr);
    EXPECT_EQ(ITEMSYSTEM_CreatePerfectItem(kEther, 1), nullptr);
    EXPECT_EQ(ITEMSYSTEM_MakeEquipDetail(0, 5, 5), nullptr);
    EXPECT_EQ(ITEMSYSTEM_MakeMisc(1, 9), nullptr);
    EXPECT_EQ(ITEMSYSTEM_MakeMoney(10), nullptr);
}

// Drops rolled from the sample bundle the way a monster's death rolls them, drawn with their icons
// and names in their grade colours, and written as a PNG file beside the sample items.
class SampleDrops : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        if (HasFatalFailure()) return;
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
    }
    void TearDown() override {
        MATH_SetRandom(1);
        SampleGameTest::TearDown();
    }
};

TEST_F(SampleDrops, FiftyRolledDropsWithIconsGradesAndNames) {
    Fill(static_cast<uint16_t>(GRP_procGetPixelFromRGB(36, 40, 56)));
    MATH_SetRandom(42);
    std::set<int> kinds, grades;
    int broken = 0, withOptions = 0;
    for (int n = 0, roll = 0; n < 50; ++roll) {
        ASSERT_LT(roll, 1000);
        const int level = 1 + roll % 8;
        const int kind = roll % 5;
        ITEM* item = nullptr;
        switch (kind) {
        case 0:
        case 1:
            item = ITEMSYSTEM_MakeEquip(level);
            ITEMSYSTEM_ApplyGrade(item, 0);
            ITEMSYSTEM_ApplyBroken(item);
            break;
        case 2: item = ITEMSYSTEM_MakeMisc(0, level); break;
        case 3: item = ITEMSYSTEM_MakeFixedItem(1 + roll % 3); break;
        default: item = roll % 3 == 0 ? ITEMSYSTEM_MakeUnique(level) : ITEMSYSTEM_MakeEquip(level); break;
        }
        if (item == nullptr) continue;
        if (kind == 4) ITEMSYSTEM_ApplyGrade(item, 0);
        kinds.insert(kind);
        grades.insert(ITEM_GetGrade(item));
        broken += ITEM_IsRealBroken(item);
        withOptions += item->pOption != nullptr;
        char name[ITEM_NAME_SIZE];
        ASSERT_GT(ITEM_GetName(item, name, sizeof name), 0);
        const int x = 4 + (n / 17) * 160, y = 4 + (n % 17) * 18;
        ITEM_DrawEx(item, x, y, 1);
        GRP_nColor = DESC_GetItemColor(item);
        GRP_DrawString(name, x + 19, y + 3, 0);
        ITEMPOOL_Free(item);
        ++n;
    }
    EXPECT_EQ(kinds.size(), 5u);
    EXPECT_GE(grades.size(), 3u);
    EXPECT_GT(broken, 0);
    EXPECT_GT(withOptions, 0);
    WritePng("world_sample_drops.png");
}

}  // namespace

}  // namespace s_item_create_test
