// Item upgrades: enchanting with blessed scrolls and boost stones and its five-bit level, ethers,
// repair, grade, option and chaos stones, crafting's chaos, the smith's forge, sealed boxes and
// packs with the roll-back of an opening that fails half way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "party_fixture.h"
#include "support/game_tables.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mapitem.h"
#include "world/s_player.h"

namespace s_item_upgrade_test {

namespace {

using namespace partytest;

// Items of this file beyond the catalogue.
enum {
    kLockedSword = 16,  // ITEMDATABASE +6 bit 5
    kFixedSword = 17,   // fixed options (+5 bit 1)
    kHerb = 18,         // stackable, kept in the fifth bag
    kScrollWeapon = 23, kScrollArmour = 24, kBlessedWeapon = 971, kBlessedArmour = 972,
    kFireEther = 25, kEther26 = 26, kEther28 = 28, kEther29 = 29,
    kSeal = 30, kRepaired = 35, kBook = 366, kSkillSeal = 719, kBlessedSeal = 857,
    kDice = 811, kDiceGold = 812,
    kBoxDice = 813, kBoxEther = 836, kBoxSeal = 837, kBoxSkillSeal = 838, kBoxBook = 839, kBoxBookClass0 = 974,
    kPack = 44,       // 3 potions and 2 swords
    kHerbPack = 45,   // 2 herbs (fifth bag) and a sword
    kBadPack = 46,    // 3 potions, 2 swords, then an item that cannot be made
    kSwordPack = 47,  // 17 swords
    kBigPack = 48,    // 150 potions
    kFivePack = 49,   // five rows: only the first four count
    kMoneyPack = 50,  // a money row and a sword
    kMissingItem = 1999,
};
constexpr int kPouchClass = 17;
constexpr int kMapLevel = 7;  // the forge's chance: map level x 10
// Formula texts the EXPRESSBASE rows name: the enchant chance, the forge's chance, and the texts
// tests point rows at (from text 150 on).
enum { kChanceFormula = 90, kForgeFormula = 99, kFirstFormula = 150 };
const std::vector<std::string> kFormulaTexts = {"0", "2", "80", "98", "99", "100", "300", "1000", "0 1 -", "0 3 -", "a 1 -"};

class Upgrade : public PartyTest {
protected:
    void AddTables(GameTables& t) override {
        PartyTest::AddTables(t);
        t.Size(EXCELDATA_TEXTDATABASE, 2).Size(EXCELDATA_MAPINFOBASE, 9).Size(EXCELDATA_ITEMPACKBASE, 5);
        t.At(EXCELDATA_ITEMCLASSBASE, kPouchClass).u16(0, 100 + kPouchClass).u8(2, 0x08);
        struct Item {
            int id, cls, flag5, flag6;
        };
        const Item items[] = {
            {kLockedSword, 0, 0, 0x20}, {kFixedSword, 0, 0x02, 0}, {kHerb, kPouchClass, 0x01, 0},
            {kRepaired, 1, 0, 0},       {kDice, 2, 0x01, 0},       {kDiceGold, 2, 0x01, 0},
        };
        for (const Item& i : items) t.At(EXCELDATA_ITEMDATABASE, i.id).u8(2, i.cls).u8(4, 1).u8(5, i.flag5).u8(6, i.flag6).u8(15, 0);
        for (int id : std::initializer_list<int>{kScrollWeapon, kScrollArmour, kBlessedWeapon, kBlessedArmour, kFireEther, kEther26, 27, kEther28,
                       kEther29, kSeal, kBook, kSkillSeal, kBlessedSeal, kBoxDice, kBoxEther, kBoxSeal, kBoxSkillSeal,
                       kBoxBook, kBoxBookClass0})
            t.At(EXCELDATA_ITEMDATABASE, id).u8(2, 2).u8(15, 0xFF);
        // Grades 0-5 with the chance of rising into each.
        t.At(EXCELDATA_ITEMGRADEBASE, 5).u16(0, 205);
        // Tunables: enchanting sure below 4, allowed up to 9; the rest set by the tests.
        t.At(EXCELDATA_CONSTBASE, 5).u16(0, 4);
        t.At(EXCELDATA_CONSTBASE, 7).u16(0, 9);
        for (int r = 9; r <= 23; ++r)
            if (r != 17) t.At(EXCELDATA_CONSTBASE, r).u16(0, 0);
        t.At(EXCELDATA_EXPRESSBASE, 2).u16(0, kChanceFormula);
        t.Formula(kChanceFormula, "80");
        for (int r = 3; r <= 10; ++r) {
            t.At(EXCELDATA_EXPRESSBASE, r).u16(0, 88 + r);
            t.Formula(88 + r, "0");
        }
        t.At(EXCELDATA_EXPRESSBASE, 13).u16(0, kForgeFormula);
        t.Formula(kForgeFormula, "b 10 *");
        for (size_t i = 0; i < kFormulaTexts.size(); ++i) t.Formula(kFirstFormula + static_cast<int>(i), kFormulaTexts[i]);
        for (int r : {0, 1, 8, 34, 35, 36}) {
            t.At(EXCELDATA_TEXTDATABASE, r).u16(0, r);
            t.Text(r, "Message " + std::to_string(r));
        }
        t.At(EXCELDATA_MAPINFOBASE, 0).u8(5, kMapLevel).u8(8, 0xFF);
        // Packs.
        struct Pack {
            int pack, item, count;
        };
        const Pack packs[] = {
            {kPack, kItemPotion, 3},   {kPack, kItemSword, 2},        {kHerbPack, kHerb, 2},
            {kHerbPack, kItemSword, 1}, {kBadPack, kItemPotion, 3},  {kBadPack, kItemSword, 2},
            {kBadPack, kMissingItem, 1}, {kSwordPack, kItemSword, 17}, {kBigPack, kItemPotion, 150},
            {kFivePack, kItemPotion, 1}, {kFivePack, kItemSword, 1},  {kFivePack, kItemShield, 1},
            {kFivePack, kItemRing, 1},  {kFivePack, kItemArmour, 1},  {kMoneyPack, kItemMoney, 1},
            {kMoneyPack, kItemSword, 1},
        };
        int r = 0;
        for (const Pack& p : packs) t.At(EXCELDATA_ITEMPACKBASE, r++).u16(0, p.pack).u16(2, p.item).u8(4, p.count);
    }
    void SetUp() override {
        PartyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        INSTANTMSGSYSTEM_Create();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        POPUPMSG_Reset();
        MAPITEMSYSTEM_Create();
        MAPITEMSYSTEM_Initialize();
        INVEN_Initialize();
        INVEN_nEnchantInfo = 0;
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);  // 16 slots
        INVEN_pBagSlot[4] = ITEMSYSTEM_CreateItem(kItemBag);
        MAP_nID = 0;
    }
    void TearDown() override {
        MAP_nID = -1;
        INVEN_nEnchantInfo = 0;
        PLAYER_pActivePlayer = PLAYER_pNearNPC = nullptr;
        GAMESTATE_SetState(0);
        INVEN_Initialize();
        MAPITEMSYSTEM_Initialize();
        POPUPMSG_Free();  // a box a test left open goes with its text
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        INSTANTMSGSYSTEM_Reset();
        PartyTest::TearDown();
    }

    static ITEM* New(int id) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    static void SetEnchant(ITEM* item, int e) { item->nValue = UTIL_SetBitValue(item->nValue, 24, 20, static_cast<uint32_t>(e)); }
    static void SetDurability(ITEM* item, int d) { item->nValue = UTIL_SetBitValue(item->nValue, 31, 25, static_cast<uint32_t>(d)); }
    static void SetConst(int row, int value) { PokeU16(EXCELDATA_CONSTBASE, row, 0, value); }
    // Points an EXPRESSBASE row at one of the formula texts of the tables.
    static void SetFormula(int row, const std::string& text) {
        for (size_t i = 0; i < kFormulaTexts.size(); ++i) {
            if (kFormulaTexts[i] != text) continue;
            PokeU16(EXCELDATA_EXPRESSBASE, row, 0, kFirstFormula + static_cast<int>(i));
            return;
        }
        ADD_FAILURE() << "no formula " << text;
    }
    // Seeds the generator with the first seed whose next draws satisfy check (which draws them).
    static void SeedWhere(const std::function<bool()>& check) {
        for (uint64_t seed = 1; seed < 200000; ++seed) {
            MATH_SetRandom(seed);
            if (check()) {
                MATH_SetRandom(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed gives the rolls";
    }
    static std::string Box() { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static void CloseBox() { POPUPMSG_Free(); }
    static int UsedItems() {
        int n = 0;
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
    // Fills every empty slot of bag b with swords, leaving `leave` slots empty.
    static void Fill(int bag, int leave = 0) {
        int empty = 0;
        for (int s = 0; s < INVEN_GetBagSize(bag); ++s) empty += INVEN_pItem[bag][s] == nullptr ? 1 : 0;
        for (int s = 0; s < INVEN_GetBagSize(bag) && empty > leave; ++s) {
            if (INVEN_pItem[bag][s] != nullptr) continue;
            INVEN_pItem[bag][s] = New(kItemSword);
            --empty;
        }
    }
    // (data id, kind, value) of every option node in list order.
    static std::vector<std::vector<int>> Options(const ITEM* item) {
        std::vector<std::vector<int>> out;
        for (const ITEMOPT* n = item->pOption; n != nullptr; n = n->pNext)
            out.push_back({ITEMOPT_GetID(n), ITEMOPT_GetKind(n), n->nValue});
        return out;
    }
};

// ---- Enchanting ----

// The enchant level an item of level e reaches under the chance formula, scroll, boost bits and the
// next 1-98 roll; -1 when the enchant was refused.
struct EnchantCase {
    int level;
    const char* chance;
    int scroll;
    int boost;
    int roll;
    int after;
};

TEST_F(Upgrade, EnchantingIsSureBelowRowFiveAndAFailureAboveFallsToNothing) {
    const EnchantCase cases[] = {
        {0, "0", kScrollWeapon, 0, 1, 1},  {3, "0", kScrollWeapon, 0, 50, 4},  // below row 5 (4): sure
        {4, "0", kScrollWeapon, 0, 1, 0},  {8, "0", kScrollWeapon, 0, 1, 0},   // a failure: 0, not e - 1
        {9, "99", kScrollWeapon, 0, 98, 10},                                  // row 7 itself may still rise
        {10, "99", kScrollWeapon, 0, 1, -1},                                  // above row 7: refused
        {5, "98", kScrollWeapon, 0, 97, 6}, {5, "98", kScrollWeapon, 0, 98, 0},  // the roll is 1-98
        {5, "99", kScrollWeapon, 0, 98, 6},                                      // so 99 never fails
    };
    for (const EnchantCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.chance + " roll " + std::to_string(c.roll));
        SetFormula(2, c.chance);
        ITEM* sword = New(kItemSword);
        ITEM* scroll = New(c.scroll);
        SetEnchant(sword, c.level);
        const uint32_t before = sword->nValue;
        SeedWhere([&] { return MATH_GetRandom(1, 98) == c.roll; });
        EXPECT_EQ(ITEMSYSTEM_EnchantItem(sword, scroll), c.after < 0 ? 0 : 1);
        if (c.after < 0) {
            EXPECT_EQ(sword->nValue, before);
        } else {
            EXPECT_EQ(ITEM_GetEnchant(sword), c.after);
            EXPECT_EQ(ITEM_GetDurability(sword), ITEM_INTACT_DURABILITY);
        }
        ITEMPOOL_Free(sword);
        ITEMPOOL_Free(scroll);
    }
}

TEST_F(Upgrade, BlessedScrollsAndBoostStonesAddToTheChance) {
    // Chance 80, row 22 adds 10, both stones 10 more.
    SetConst(22, 10);
    const EnchantCase cases[] = {
        {5, "80", kScrollWeapon, 0, 80, 0},   {5, "80", kScrollWeapon, 0, 79, 6},
        {5, "80", kBlessedWeapon, 0, 89, 6},  {5, "80", kBlessedWeapon, 0, 90, 0},
        {5, "80", kScrollWeapon, 1, 89, 6},   {5, "80", kScrollWeapon, 1, 90, 0},
        {5, "80", kBlessedWeapon, 1, 90, 0},  // blessed and one stone: row 22 once
        {5, "80", kScrollWeapon, 2, 89, 6},   {5, "80", kScrollWeapon, 2, 90, 0},  // both stones: 10 alone
        {5, "80", kBlessedWeapon, 2, 97, 6},  {5, "80", kScrollWeapon, 3, 97, 6},
        {5, "80", kBlessedWeapon, 3, 98, 6},  // 100: cannot fail
    };
    for (const EnchantCase& c : cases) {
        SCOPED_TRACE("scroll " + std::to_string(c.scroll) + " bits " + std::to_string(c.boost) + " roll " +
                     std::to_string(c.roll));
        SetFormula(2, c.chance);
        INVEN_nEnchantInfo = static_cast<uint32_t>(c.boost);
        ITEM* sword = New(kItemSword);
        ITEM* scroll = New(c.scroll);
        SetEnchant(sword, c.level);
        SeedWhere([&] { return MATH_GetRandom(1, 98) == c.roll; });
        EXPECT_EQ(ITEMSYSTEM_EnchantItem(sword, scroll), 1);
        EXPECT_EQ(ITEM_GetEnchant(sword), c.after);
        ITEMPOOL_Free(sword);
        ITEMPOOL_Free(scroll);
    }
}

TEST_F(Upgrade, AnEnchantNeverRisesPast31WhateverRowSevenAllows) {
    SetConst(7, 40);
    SetFormula(2, "99");
    ITEM* sword = New(kItemSword);
    ITEM* scroll = New(kScrollWeapon);
    SetEnchant(sword, 30);
    EXPECT_EQ(ITEMSYSTEM_EnchantItem(sword, scroll), 1);
    EXPECT_EQ(ITEM_GetEnchant(sword), 31);
    // At 31 a success would need a sixth bit: refused like a level above row 7.
    const uint32_t before = sword->nValue;
    EXPECT_EQ(ITEMSYSTEM_EnchantItem(sword, scroll), 0);
    EXPECT_EQ(sword->nValue, before);
    EXPECT_EQ(ITEM_GetEnchant(sword), 31);
    EXPECT_EQ(ITEM_GetDurability(sword), ITEM_INTACT_DURABILITY);
}

TEST_F(Upgrade, ScrollsNeedIntactUnlockedEquipmentOfTheirKind) {
    ITEM* sword = New(kItemSword);
    ITEM* armour = New(kItemArmour);
    ITEM* locked = New(kLockedSword);
    ITEM* broken = New(kItemSword);
    SetDurability(broken, 40);
    ITEM* potion = New(kItemPotion);
    struct Case {
        ITEM* target;
        int scroll;
        int answer;
    } cases[] = {
        {sword, kScrollWeapon, 1}, {sword, kBlessedWeapon, 1}, {sword, kScrollArmour, 0}, {armour, kScrollArmour, 1},
        {armour, kBlessedArmour, 1}, {armour, kScrollWeapon, 0}, {locked, kScrollWeapon, 0}, {broken, kScrollWeapon, 0},
        {potion, kScrollWeapon, 0}, {sword, kItemPotion, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        ITEM* scroll = New(c.scroll);
        EXPECT_EQ(ITEMSYSTEM_IsEnchantable(c.target, scroll), c.answer) << ITEM_GetItemData(c.target);
        ITEMPOOL_Free(scroll);
    }
    EXPECT_EQ(ITEMSYSTEM_IsEnchantable(nullptr, sword), 0);
    EXPECT_EQ(ITEMSYSTEM_EnchantItem(potion, sword), 0);
    EXPECT_EQ(ITEMSYSTEM_EnchantItem(nullptr, nullptr), 0);
}

// ---- Ethers, repair, grades, options, chaos ----

TEST_F(Upgrade, ASecondEtherReplacesTheFirstAndKeepsTheOrdinaryOptions) {
    ITEM* sword = New(kItemSword);
    ITEM_AddOptionEx(sword, 0, 3, 7);
    ITEM_AddOptionEx(sword, 0, 4, 9);
    ITEM* fire = New(kFireEther);
    fire->nValue = UTIL_SetBitValue(fire->nValue, 23, 16, 6);
    ITEM* second = New(kEther26);
    second->nValue = UTIL_SetBitValue(second->nValue, 23, 16, 5);
    ASSERT_EQ(ITEMSYSTEM_PutEther(sword, fire), 1);
    ASSERT_EQ(ITEMSYSTEM_PutEther(sword, second), 1);
    const auto options = Options(sword);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0], (std::vector<int>{3, 0, 7}));
    EXPECT_EQ(options[1], (std::vector<int>{4, 0, 9}));
    EXPECT_EQ(options[2][0], 5);
    EXPECT_EQ(options[2][1], 1);
    // Its value is the option row's ether value at a level of ether 26's range, 31-50.
    bool inRange = false;
    for (int level = 31; level <= 50; ++level) inRange |= options[2][2] == ITEMSYSTEM_GetEtherOptionValue(5, level);
    EXPECT_TRUE(inRange) << options[2][2];

    // Not equipment, not an ether, nothing: refused and unchanged.
    ITEM* potion = New(kItemPotion);
    EXPECT_EQ(ITEMSYSTEM_PutEther(potion, fire), 0);
    EXPECT_EQ(potion->pOption, nullptr);
    EXPECT_EQ(ITEMSYSTEM_PutEther(sword, potion), 0);
    EXPECT_EQ(ITEMSYSTEM_PutEther(sword, nullptr), 0);
    EXPECT_EQ(Options(sword), options);
}

TEST_F(Upgrade, RepairMendsOnlyBrokenEquipmentAndTheOldMailBecomesAnother) {
    ITEM* sword = New(kItemSword);
    EXPECT_EQ(ITEMSYSTEM_Repair(sword), 0);  // intact
    SetDurability(sword, 30);
    EXPECT_EQ(ITEMSYSTEM_Repair(sword), 1);
    EXPECT_EQ(ITEM_GetDurability(sword), ITEM_INTACT_DURABILITY);
    EXPECT_EQ(ITEM_GetItemData(sword), static_cast<uint32_t>(kItemSword));
    ITEM* old = New(kItemHalfWorn);
    EXPECT_EQ(ITEMSYSTEM_Repair(old), 1);
    EXPECT_EQ(ITEM_GetItemData(old), static_cast<uint32_t>(kRepaired));
    EXPECT_EQ(ITEM_GetDurability(old), ITEM_INTACT_DURABILITY);
    EXPECT_EQ(ITEMSYSTEM_Repair(New(kItemPotion)), 0);
    EXPECT_EQ(ITEMSYSTEM_Repair(nullptr), 0);
}

TEST_F(Upgrade, AGradeUpgradeLooksUpTheNextGradesChanceAndStopsAtFive) {
    struct Case {
        int grade, chanceOfNext, grade_after, result;
    } cases[] = {
        {2, 99, 3, 1}, {2, 0, 2, 1},  // a failed roll still counts as applied
        {4, 99, 5, 1}, {4, 0, 4, 1},  // grade 4 reads row 5
        {5, 99, 5, 0},                // grade 5 is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        for (int g = 0; g <= 5; ++g) PokeU8(EXCELDATA_ITEMGRADEBASE, g, 7, g == c.grade + 1 ? c.chanceOfNext : 99 - c.chanceOfNext);
        ITEM* sword = New(kItemSword);
        ITEM_SetGrade(sword, c.grade);
        EXPECT_EQ(ITEMSYSTEM_CanUpgradeGrade(sword), c.result);
        EXPECT_EQ(ITEMSYSTEM_UpgradeGrade(sword), c.result);
        EXPECT_EQ(ITEM_GetGrade(sword), c.grade_after);
        ITEMPOOL_Free(sword);
    }
    ITEM* locked = New(kLockedSword);
    EXPECT_EQ(ITEMSYSTEM_UpgradeGrade(locked), 0);
    EXPECT_EQ(ITEMSYSTEM_UpgradeGrade(New(kItemRing)), 0);  // equipment, but no weapon or armour
}

TEST_F(Upgrade, AnOptionChangeKeepsTheEtherAtTheEnd) {
    ITEM* sword = New(kItemSword);
    ITEM_AddOptionEx(sword, 0, 3, 7);
    ITEM_AddOptionEx(sword, 1, 5, 12);
    ITEM_AddOptionEx(sword, 0, 4, 9);
    ASSERT_EQ(ITEMSYSTEM_ChangeOption(sword), 1);
    const auto options = Options(sword);
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.back(), (std::vector<int>{5, 1, 12}));
    int ethers = 0;
    for (const auto& o : options) ethers += o[1] == 1 ? 1 : 0;
    EXPECT_EQ(ethers, 1);

    ITEM* fixed = New(kFixedSword);
    ITEM* locked = New(kLockedSword);
    ITEM* broken = New(kItemSword);
    SetDurability(broken, 10);
    for (ITEM* item : {fixed, locked, broken}) {
        ITEM_AddOptionEx(item, 0, 2, 2);
        EXPECT_EQ(ITEMSYSTEM_ChangeOption(item), 0);
        EXPECT_EQ(Options(item), (std::vector<std::vector<int>>{{2, 0, 2}}));
    }
}

TEST_F(Upgrade, ChaosStartsFromTheCurrentValuesAndMarksAccumulate) {
    // First kind: rate +5..5 within 50-200, level +2 within 0-100; second kind: rate -30 within
    // 60-110, level -1 within -3..0.
    const int consts[][2] = {{13, 5}, {14, 5}, {15, 50}, {16, 200}, {9, -30}, {10, -30}, {11, 60}, {12, 110}};
    for (const auto& c : consts) SetConst(c[0], c[1]);
    SetFormula(7, "2");
    SetFormula(8, "2");
    SetFormula(9, "0");
    SetFormula(10, "100");
    SetFormula(3, "0 1 -");
    SetFormula(4, "0 1 -");
    SetFormula(5, "0 3 -");
    SetFormula(6, "a 1 -");  // a = the base level, 1 for the sword

    ITEM* sword = New(kItemSword);
    ASSERT_EQ(ITEMSYSTEM_MakeChaos(sword, 1), 1);  // from 100 and 0
    EXPECT_EQ(ITEM_GetChaosMark(sword), 1);
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 105);
    EXPECT_EQ(ITEM_GetChaosLevel(sword), 2);
    ASSERT_EQ(ITEMSYSTEM_MakeChaos(sword, 1), 1);  // from 105 and 2
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 110);
    EXPECT_EQ(ITEM_GetChaosLevel(sword), 4);
    ASSERT_EQ(ITEMSYSTEM_MakeChaos(sword, 0), 1);  // 80 within 60-110; 3 lowered to 0
    EXPECT_EQ(ITEM_GetChaosMark(sword), 3);
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 80);
    EXPECT_EQ(ITEM_GetChaosLevel(sword), 0);
    ASSERT_EQ(ITEMSYSTEM_MakeChaos(sword, 2), 1);  // bit 0 clear: the second kind again
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 60);   // raised to the lowest
    EXPECT_EQ(ITEM_GetChaosLevel(sword), -1);

    // Bounds past the byte fields hold at the fields' ends instead of wrapping.
    SetConst(16, 1000);
    SetConst(13, 400);
    SetConst(14, 400);
    SetFormula(10, "1000");
    SetFormula(7, "300");
    SetFormula(8, "300");
    ITEM* armour = New(kItemArmour);
    ASSERT_EQ(ITEMSYSTEM_MakeChaos(armour, 1), 1);
    EXPECT_EQ(ITEM_GetChaosValueRate(armour), 255);
    EXPECT_EQ(ITEM_GetChaosLevel(armour), 127);
    EXPECT_EQ(ITEM_GetDurability(armour), ITEM_INTACT_DURABILITY);

    EXPECT_EQ(ITEMSYSTEM_MakeChaos(New(kItemRing), 1), 0);
    EXPECT_EQ(ITEMSYSTEM_MakeChaos(nullptr, 1), 0);

    // The chaos stone takes both marks away.
    EXPECT_EQ(ITEMSYSTEM_CanRestoreChaos(sword), 1);
    EXPECT_EQ(ITEMSYSTEM_RestoreChaos(sword), 1);
    EXPECT_EQ(ITEM_GetChaosMark(sword), 0);
    EXPECT_EQ(ITEM_GetChaosValueRate(sword), 100);
    EXPECT_EQ(ITEM_GetChaosLevel(sword), 0);
    EXPECT_EQ(ITEMSYSTEM_RestoreChaos(sword), 0);  // nothing to restore now
}

// ---- The smith's forge ----

TEST_F(Upgrade, TheForgeNeedsRoomAndEndsInPlayWithItsMessage) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0, 10);
    CHARACTER* smith = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    smith->x = 64;
    smith->y = 80;
    PLAYER_pActivePlayer = hero;
    PLAYER_pNearNPC = smith;

    // No room: the no-room message and nothing else.
    Fill(0);
    GAMESTATE_nState = GAMESTATE_NPC;
    EXPECT_EQ(ITEMSYSTEM_ProcessLegendSword(), 0);
    EXPECT_EQ(Box(), "Message 0");
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(smith->nSituation, CHAR_SITUATION_ACTIVE);
    CloseBox();

    // A chance of 0 (map level 0): the failure message; the smith leaves all the same.
    INVEN_RemoveItemDirect(0, 15);
    PokeU8(EXCELDATA_MAPINFOBASE, 0, 5, 0);
    GAMESTATE_nState = GAMESTATE_NPC;
    EXPECT_EQ(ITEMSYSTEM_ProcessLegendSword(), 0);
    EXPECT_EQ(Box(), "Message 34");
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(smith->nSituation, 5);
    EXPECT_EQ(INVEN_pItem[0][15], nullptr);
    CloseBox();

    // A sure chance (map level 10): a weapon made lies in the bags and the message says so; when
    // none could be made for the level the failure message stands.
    PokeU8(EXCELDATA_MAPINFOBASE, 0, 5, 10);
    CHAR_SetSituation(smith, CHAR_SITUATION_ACTIVE);
    GAMESTATE_nState = GAMESTATE_NPC;
    const int made = ITEMSYSTEM_ProcessLegendSword();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(smith->nSituation, 5);
    if (made == 1) {
        ITEM* weapon = INVEN_pItem[0][15];
        ASSERT_NE(weapon, nullptr);
        EXPECT_NE(ITEM_GetClassFlag(weapon) & ITEMCLASS_FLAG_WEAPON, 0);
        EXPECT_EQ(Box(), ITEM_GetGrade(weapon) == 5 ? "Message 36" : "Message 35");
    } else {
        EXPECT_EQ(INVEN_pItem[0][15], nullptr);
        EXPECT_EQ(Box(), "Message 34");
    }
    CloseBox();

    // Nobody to forge for: nothing at all.
    if (INVEN_pItem[0][15] != nullptr) INVEN_RemoveItemDirect(0, 15);
    PLAYER_pNearNPC = nullptr;
    GAMESTATE_nState = GAMESTATE_NPC;
    EXPECT_EQ(ITEMSYSTEM_ProcessLegendSword(), 0);
    EXPECT_EQ(Box(), "");
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
}

// ---- Sealed boxes ----

TEST_F(Upgrade, SealedBoxesOpenIntoTheirContent) {
    struct Case {
        int box;
        int constRow, constValue;  // the chance row of the box and its value (0: never, 100: always)
        int content;
    } cases[] = {
        {kBoxDice, 20, 0, kDice},          {kBoxDice, 20, 100, kDiceGold}, {kBoxEther, 21, 0, kEther28},
        {kBoxEther, 21, 100, kEther29},    {kBoxSeal, 23, 0, kSeal},       {kBoxSeal, 23, 100, kBlessedSeal},
        {kBoxSkillSeal, 0, 0, kSkillSeal}, {kBoxBook, 0, 0, kBook},        {kBoxBookClass0, 0, 0, kBook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + std::to_string(c.constValue));
        INVEN_Initialize();
        INVEN_pBagSlot[0] = New(kItemBag);
        if (c.constRow != 0) SetConst(c.constRow, c.constValue);
        ITEMSYSTEM_nCreateClass = -1;
        EXPECT_EQ(ITEMSYSTEM_ReleaseSealed(static_cast<uint32_t>(c.box)), 1);
        EXPECT_EQ(ITEMSYSTEM_nCreateClass, -1);
        ASSERT_NE(INVEN_pItem[0][0], nullptr);
        EXPECT_EQ(ITEM_GetItemData(INVEN_pItem[0][0]), static_cast<uint32_t>(c.content));
        EXPECT_EQ(Box(), "");

        // With the bags full the content is not kept and the box stays (result 0).
        Fill(0);
        const int used = UsedItems();
        EXPECT_EQ(ITEMSYSTEM_ReleaseSealed(static_cast<uint32_t>(c.box)), 0);
        EXPECT_EQ(Box(), "Message 0");
        EXPECT_EQ(UsedItems(), used);
        CloseBox();
    }
    EXPECT_EQ(ITEMSYSTEM_ReleaseSealed(kItemPotion), 0);
    EXPECT_EQ(Box(), "Message 8");
}

// ---- Packs ----

TEST_F(Upgrade, APackOfThreePotionsAndTwoSwordsNeedsOnePlusTwoSlots) {
    Fill(0, 2);
    const int used = UsedItems();
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kPack), 0);
    EXPECT_EQ(Box(), "Message 1");
    EXPECT_EQ(UsedItems(), used);
    CloseBox();

    INVEN_RemoveItemDirect(0, 0);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kPack), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 3);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 15);  // 14 held, 1 removed, 2 new
    EXPECT_EQ(INVEN_IsHavingEmptySlot(1, 0), 0);
    EXPECT_EQ(Box(), "");
}

TEST_F(Upgrade, AContentOfTheFifthBagNeedsRoomThere) {
    Fill(4);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kHerbPack), 0);
    EXPECT_EQ(Box(), "Message 1");
    CloseBox();
    INVEN_RemoveItemDirect(4, 3);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kHerbPack), 1);
    EXPECT_EQ(ITEM_GetItemData(INVEN_pItem[4][3]), static_cast<uint32_t>(kHerb));
    EXPECT_EQ(ITEM_GetCumulateCount(INVEN_pItem[4][3]), 2);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 16);  // 16 held in the fifth bag, 1 removed, 1 new
}

TEST_F(Upgrade, APackThatFailsHalfWayTakesBackWhatItStored) {
    // The party holds 5 potions and an enchanted sword of the ids the pack gives.
    ITEM* potions = New(kItemPotion);
    SetDurability(potions, 5);
    ASSERT_EQ(INVEN_SaveItem(potions), 1);
    ITEM* own = New(kItemSword);
    SetEnchant(own, 3);
    ASSERT_EQ(INVEN_SaveItem(own), 1);
    const int used = UsedItems();

    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kBadPack), 0);  // its third row cannot be made
    EXPECT_EQ(Box(), "Message 8");
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 5);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 1);
    EXPECT_EQ(INVEN_FindItem(kItemSword), own);
    EXPECT_EQ(UsedItems(), used);
    CloseBox();

    // Seventeen swords: the seventeenth cannot be recorded, so all go back.
    INVEN_pBagSlot[1] = New(kItemBag);
    const int usedNow = UsedItems();
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kSwordPack), 0);
    EXPECT_EQ(Box(), "Message 8");
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 1);
    EXPECT_EQ(UsedItems(), usedNow);
}

TEST_F(Upgrade, AStackableCountPastAStackTakesASlotPerStack) {
    Fill(0, 1);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kBigPack), 0);  // 150 potions need two stacks
    EXPECT_EQ(Box(), "Message 1");
    CloseBox();
    INVEN_RemoveItemDirect(0, 0);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kBigPack), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 150);
}

TEST_F(Upgrade, APackListsItsFirstFourRowsInOrder) {
    int rows[4] = {};
    int count = 0;
    EXPECT_EQ(ITEMSYSTEM_GetPackInfoList(kFivePack, rows, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(ITEMSYSTEM_GetPackInfoList(kItemPotion, rows, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kItemPotion), 0);
    EXPECT_EQ(Box(), "Message 8");
    CloseBox();
    // Opened, the fifth row's armour is not among what it gives.
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kFivePack), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemArmour), 0);
    EXPECT_EQ(INVEN_GetItemCount(kItemRing), 1);
}

TEST_F(Upgrade, AMoneyRowTakesNoSlotAndKeepsNoRecord) {
    Fill(0, 1);
    const int used = UsedItems();
    EXPECT_EQ(ITEMSYSTEM_ProcessUnpack(kMoneyPack), 1);
    EXPECT_EQ(UsedItems(), used + 1);  // the sword alone
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 16);
}

}  // namespace

}  // namespace s_item_upgrade_test
