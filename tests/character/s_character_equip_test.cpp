// Equipment rules of the character record: who may put on or take off what, the slot an item goes
// to (the second weapon of warriors and rogues included), and the moves between the bags and the
// slots with whatever is in the way.
#include <array>
#include <string>
#include <vector>

#include "attr_fixture.h"
#include "character/s_character.h"
#include "engine/i_util.h"
#include "world/s_inventory.h"

namespace s_character_equip_test {

namespace {

using namespace attrtest;

// Items of this file's own: bound ones, a weapon of class 1 only, and the special NPC's row.
enum { kBoundSword = 40, kBoundShield = 41, kWand = 42 };
enum { kSpecialNPC = 3, kPlainNPC = 4 };
// Who wears: a hero, a hero record without a mercenary slot, a special NPC and an ordinary NPC,
// the last two holding a mercenary slot.
enum Who { kHero, kNoSlot, kSpecial, kHiredNPC };
constexpr int kAuto = 100;  // the slot CHAR_FindEquipSlot chooses
constexpr int kEmpty = -1;

class EquipTest : public AttrTest {
protected:
    void AddTables(GameTables& t) override {
        AttrTest::AddTables(t);
        t.Size(EXCELDATA_NPCINFOBASE, 9);
        t.At(EXCELDATA_NPCINFOBASE, kSpecialNPC).u8(2, 0x04);
        t.At(EXCELDATA_NPCINFOBASE, kPlainNPC).u8(2, 0x00);
        // Class 7: a wand for class 1 only.
        t.At(EXCELDATA_ITEMCLASSBASE, 7).u8(2, 0x03).u8(4, 6).u8(5, 0x02);
        // Data id, class, weapon or defence row; bound items have +6 bit 5.
        t.At(EXCELDATA_ITEMDATABASE, kBoundSword).u8(2, 0).u8(4, 1).u8(6, 0x20).u8(15, 0);
        t.At(EXCELDATA_ITEMDATABASE, kBoundShield).u8(2, 4).u8(4, 1).u8(6, 0x20).u8(15, 1);
        t.At(EXCELDATA_ITEMDATABASE, kWand).u8(2, 7).u8(4, 1).u8(15, 0);
    }
    void SetUp() override {
        AttrTest::SetUp();
        INVEN_Initialize();
    }
    void TearDown() override {
        INVEN_Initialize();
        AttrTest::TearDown();
    }

    // A hero or mercenary of the class holding a mercenary slot, level 20; or one of the other
    // wearers.
    CHARACTER* Wearer(Who who, int cls) {
        CHARACTER* ch = nullptr;
        switch (who) {
        case kHero:
        case kNoSlot: ch = Make(CHAR_KIND_HERO, cls, 20); break;
        case kSpecial: ch = Make(CHAR_KIND_NPC, kSpecialNPC, 20); break;
        case kHiredNPC: ch = Make(CHAR_KIND_NPC, kPlainNPC, 20); break;
        }
        ch->nClass = static_cast<int8_t>(cls);
        ch->nMercenarySlot = static_cast<int8_t>(who == kNoSlot ? -1 : 1);
        return ch;
    }
    CHARACTER* Hero(int cls) { return Wearer(kHero, cls); }
    // Bag 0 of the size holding the items (kEmpty: an empty slot); the other bags absent.
    void Bag(int size, const std::vector<int>& ids) {
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        INVEN_pBagSlot[0]->nValue = UTIL_SetBitValue(INVEN_pBagSlot[0]->nValue, 24, 0, static_cast<uint32_t>(size));
        for (size_t s = 0; s < ids.size(); ++s) {
            if (ids[s] != kEmpty) INVEN_pItem[0][s] = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(ids[s]));
        }
    }
    // The data ids of the eight slots and of bag 0's first n slots (kEmpty: empty).
    static std::array<int, 8> Worn(const CHARACTER* ch) {
        std::array<int, 8> ids{};
        for (int s = 0; s < 8; ++s) ids[s] = Id(ch->pEquip[s]);
        return ids;
    }
    static std::vector<int> Held(int n) {
        std::vector<int> ids;
        for (int s = 0; s < n; ++s) ids.push_back(Id(INVEN_pItem[0][s]));
        return ids;
    }
    static int Id(const ITEM* item) { return item == nullptr ? kEmpty : static_cast<int>(ITEM_GetItemData(item)); }
};

std::array<int, 8> Slots(std::initializer_list<std::pair<int, int>> worn) {
    std::array<int, 8> ids;
    ids.fill(kEmpty);
    for (const auto& [slot, id] : worn) ids[slot] = id;
    return ids;
}

TEST_F(EquipTest, EquippingFromTheBagsSwapsOutWhatIsInTheWay) {
    struct Case {
        const char* name;
        int cls;
        std::array<int, 8> worn;  // before
        std::vector<int> bag;     // bag 0: its size is the list's length; the item to put on lies in slot 0
        int slot;                 // kAuto: the slot CHAR_FindEquipSlot chooses
        bool ok;
        std::array<int, 8> wornAfter;  // equal to worn when refused
        std::vector<int> bagAfter;
        Who who = kHero;
    };
    const Case cases[] = {
        {"two-handed over sword and shield, one free place", 0, Slots({{6, kItemSword}, {7, kItemShield}}),
         {kItemBow, kEmpty}, kAuto, true, Slots({{6, kItemBow}}), {kItemSword, kItemShield}},
        {"two-handed over sword and shield, no free place", 0, Slots({{6, kItemSword}, {7, kItemShield}}),
         {kItemBow}, kAuto, false, {}, {}},
        {"two-handed over a shield alone", 1, Slots({{7, kItemShield}}), {kItemBow}, kAuto, true,
         Slots({{6, kItemBow}}), {kItemShield}},
        {"shield over a two-handed weapon", 0, Slots({{6, kItemBow}}), {kItemShield}, kAuto, true,
         Slots({{7, kItemShield}}), {kItemBow}},
        {"second sword of a warrior to the off hand", 0, Slots({{6, kItemSword}}), {kItemGreatSword}, kAuto, true,
         Slots({{6, kItemSword}, {7, kItemGreatSword}}), {kEmpty}},
        {"second sword of a rogue to the off hand", 2, Slots({{6, kItemSword}}), {kItemGreatSword}, kAuto, true,
         Slots({{6, kItemSword}, {7, kItemGreatSword}}), {kEmpty}},
        {"second sword over a removable shield", 0, Slots({{6, kItemSword}, {7, kItemShield}}), {kItemGreatSword},
         kAuto, true, Slots({{6, kItemSword}, {7, kItemGreatSword}}), {kItemShield}},
        {"second sword to the weapon hand past a bound shield", 0, Slots({{6, kItemSword}, {7, kBoundShield}}),
         {kItemGreatSword}, kAuto, true, Slots({{6, kItemGreatSword}, {7, kBoundShield}}), {kItemSword}},
        {"second sword with both hands bound", 0, Slots({{6, kBoundSword}, {7, kBoundShield}}), {kItemGreatSword},
         kAuto, false, {}, {}},
        {"second sword beside a bound sword", 0, Slots({{6, kBoundSword}}), {kItemGreatSword}, kAuto, true,
         Slots({{6, kBoundSword}, {7, kItemGreatSword}}), {kEmpty}},
        {"a class that fights with one weapon swaps it", 1, Slots({{6, kItemSword}}), {kItemGreatSword}, kAuto, true,
         Slots({{6, kItemGreatSword}}), {kItemSword}},
        {"the off hand asked by a class that fights with one weapon", 1, Slots({{6, kItemSword}}), {kItemGreatSword},
         7, false, {}, {}},
        {"the off hand asked by a warrior", 0, Slots({}), {kItemGreatSword}, 7, true, Slots({{7, kItemGreatSword}}),
         {kEmpty}},
        // Events may leave a two-handed weapon beside an off-hand item: both come off, nothing is lost.
        {"off hand beside a two-handed weapon and a shield", 0, Slots({{6, kItemBow}, {7, kItemShield}}),
         {kItemGreatSword, kEmpty}, 7, true, Slots({{7, kItemGreatSword}}), {kItemBow, kItemShield}},
        {"off hand beside a two-handed weapon and a shield, no free place", 0,
         Slots({{6, kItemBow}, {7, kItemShield}}), {kItemGreatSword}, 7, false, {}, {}},
        {"a shield asked for the weapon hand", 0, Slots({}), {kItemShield}, 6, false, {}, {}},
        {"a sword asked for the body", 0, Slots({}), {kItemSword}, 1, false, {}, {}},
        {"a bound weapon in the way of a two-handed one", 0, Slots({{6, kBoundSword}}), {kItemBow}, kAuto, false, {},
         {}},
        {"a bound shield in the way of a two-handed one", 0, Slots({{7, kBoundShield}}), {kItemBow, kEmpty}, kAuto,
         false, {}, {}},
        {"a bound shield in the way of a shield", 1, Slots({{7, kBoundShield}}), {kItemShield}, kAuto, false, {}, {}},
        {"a bound item is never put on", 0, Slots({}), {kBoundShield}, 7, false, {}, {}},
        {"a weapon of another class", 0, Slots({}), {kWand}, kAuto, false, {}, {}},
        {"armour above the level", 0, Slots({}), {kItemArmour95}, kAuto, false, {}, {}},
        {"armour within the level", 0, Slots({}), {kItemArmour}, kAuto, true, Slots({{1, kItemArmour}}), {kEmpty}},
        {"a record without a mercenary slot", 0, Slots({}), {kItemSword}, kAuto, false, {}, {}, kNoSlot},
        {"a record without a mercenary slot, swapping", 0, Slots({{6, kItemSword}}), {kItemBow}, kAuto, false, {}, {},
         kNoSlot},
        {"a special NPC", 0, Slots({}), {kItemSword}, kAuto, false, {}, {}, kSpecial},
        {"a special NPC, swapping", 0, Slots({{6, kItemSword}}), {kItemBow}, kAuto, false, {}, {}, kSpecial},
        {"an ordinary NPC holding a mercenary slot", 0, Slots({{6, kItemSword}}), {kItemBow}, kAuto, true,
         Slots({{6, kItemBow}}), {kItemSword}, kHiredNPC},
        {"slot 8", 0, Slots({}), {kItemSword}, 8, false, {}, {}},
        {"slot -1", 0, Slots({}), {kItemSword}, -1, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        CHARACTER* hero = Wearer(c.who, c.cls);
        for (int s = 0; s < 8; ++s) {
            if (c.worn[s] != kEmpty) CHAR_SetEquipItem(hero, s, ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.worn[s])));
        }
        Bag(static_cast<int>(c.bag.size()), c.bag);
        const bool ok = c.slot == kAuto ? CHAR_EquipItemFromInven(hero, 0, 0)
                                        : CHAR_EquipItemFromInvenToSlot(hero, 0, 0, c.slot);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Worn(hero), c.ok ? c.wornAfter : c.worn);
        EXPECT_EQ(Held(static_cast<int>(c.bag.size())), c.ok ? c.bagAfter : c.bag);
    }
}

TEST_F(EquipTest, TakingOffGoesToAnEmptyPlaceOfTheItemsBags) {
    constexpr int kChosen = -2;  // the place the inventory chooses
    struct Case {
        const char* name;
        int slot;            // the slot taken off; the sword in 6, the bound shield in 7
        int bag, bagSlot;    // kChosen: CHAR_UnequipItemToInven
        bool ok;
        std::vector<int> bagAfter;  // bag 0 of three slots, holding a shield in slot 0 before
        Who who = kHero;
    };
    const Case cases[] = {
        {"the first empty place", 6, kChosen, 0, true, {kItemShield, kItemSword, kEmpty}},
        {"a given empty place", 6, 0, 2, true, {kItemShield, kEmpty, kItemSword}},
        {"an occupied place", 6, 0, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"past the bag's size", 6, 0, 3, false, {kItemShield, kEmpty, kEmpty}},
        {"the pouch", 6, 4, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"a bag place that does not exist", 6, 5, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"a bag slot that does not exist", 6, 0, 16, false, {kItemShield, kEmpty, kEmpty}},
        {"a negative bag slot", 6, 0, -1, false, {kItemShield, kEmpty, kEmpty}},
        {"an empty slot", 0, kChosen, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"slot 8", 8, kChosen, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"slot -1", -1, 0, 1, false, {kItemShield, kEmpty, kEmpty}},
        {"a bound item", 7, kChosen, 0, false, {kItemShield, kEmpty, kEmpty}},
        {"a bound item to a given place", 7, 0, 1, false, {kItemShield, kEmpty, kEmpty}},
        {"a record without a mercenary slot", 6, kChosen, 0, false, {kItemShield, kEmpty, kEmpty}, kNoSlot},
        {"a special NPC", 6, 0, 1, false, {kItemShield, kEmpty, kEmpty}, kSpecial},
        {"an ordinary NPC holding a mercenary slot", 6, kChosen, 0, true, {kItemShield, kItemSword, kEmpty},
         kHiredNPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        CHARACTER* ch = Wearer(c.who, 0);
        CHAR_SetEquipItem(ch, 6, ITEMSYSTEM_CreateItem(kItemSword));
        CHAR_SetEquipItem(ch, 7, ITEMSYSTEM_CreateItem(kBoundShield));
        Bag(3, {kItemShield});
        INVEN_pBagSlot[4] = ITEMSYSTEM_CreateItem(kItemBag);  // an empty pouch of 16 slots
        const std::array<int, 8> before = Worn(ch);
        const bool ok = c.bag == kChosen ? CHAR_UnequipItemToInven(ch, c.slot)
                                         : CHAR_UnequipItemToInvenSlot(ch, c.slot, c.bag, c.bagSlot);
        EXPECT_EQ(ok, c.ok);
        std::array<int, 8> after = before;
        if (c.ok) after[c.slot] = kEmpty;
        EXPECT_EQ(Worn(ch), after);
        EXPECT_EQ(Held(3), c.bagAfter);
        for (ITEM* item : INVEN_pItem[4]) EXPECT_EQ(item, nullptr);
    }

    // A full bag takes nothing.
    INVEN_Initialize();
    CHARACTER* hero = Hero(0);
    CHAR_SetEquipItem(hero, 6, ITEMSYSTEM_CreateItem(kItemSword));
    Bag(1, {kItemShield});
    EXPECT_FALSE(CHAR_UnequipItemToInven(hero, 6));
    EXPECT_EQ(Id(hero->pEquip[6]), kItemSword);
}

TEST_F(EquipTest, EquippingAndTakingOffRefreshTheDerivedValues) {
    CHARACTER* hero = Hero(0);
    Bag(4, {kItemSword, kItemShield, kItemBow});
    const int defence = CHAR_GetAttr(hero, 7);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 0);

    ASSERT_TRUE(CHAR_EquipItemFromInven(hero, 0, 0));
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 10);  // the sword's damage
    ASSERT_TRUE(CHAR_EquipItemFromInven(hero, 0, 1));
    EXPECT_EQ(CHAR_GetAttr(hero, 7), defence + 20);  // the shield's defence
    EXPECT_EQ(CHAR_GetAttr(hero, 35), 50);           // and its block

    // The bow takes both hands: the sword goes to its place, the shield to the first free one.
    ASSERT_TRUE(CHAR_EquipItemFromInven(hero, 0, 2));
    EXPECT_EQ(Held(4), (std::vector<int>{kItemShield, kEmpty, kItemSword, kEmpty}));
    EXPECT_EQ(CHAR_GetAttr(hero, 7), defence);
    EXPECT_EQ(CHAR_GetAttr(hero, 35), 0);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 1);  // the bow's damage formula of the level-less weapon row

    ASSERT_TRUE(CHAR_UnequipItemToInven(hero, 6));
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 0);
    EXPECT_EQ(Held(4), (std::vector<int>{kItemShield, kItemBow, kItemSword, kEmpty}));
}

TEST_F(EquipTest, SlotsAndPermissions) {
    CHARACTER* warrior = Hero(0);
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    ITEM* second = ITEMSYSTEM_CreateItem(kItemGreatSword);
    ITEM* bound = ITEMSYSTEM_CreateItem(kBoundShield);
    ITEM* shield = ITEMSYSTEM_CreateItem(kItemShield);

    EXPECT_EQ(CHAR_FindEquipSlot(warrior, sword), 6);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, shield), 7);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, bound), -1);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, nullptr), -1);
    EXPECT_EQ(CHAR_FindEquipSlot(nullptr, sword), -1);
    CHAR_SetEquipItem(warrior, 6, sword);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, second), 7);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, shield), 7);
    CHAR_SetEquipItem(warrior, 7, bound);
    EXPECT_EQ(CHAR_FindEquipSlot(warrior, second), 6);
    EXPECT_EQ(CHAR_FindEquipSlot(Hero(1), second), 6);

    EXPECT_EQ(CHAR_FindSlotInEquip(warrior, sword), 6);
    EXPECT_EQ(CHAR_FindSlotInEquip(warrior, bound), 7);
    EXPECT_EQ(CHAR_FindSlotInEquip(warrior, second), -1);
    EXPECT_EQ(CHAR_FindSlotInEquip(warrior, nullptr), -1);
    EXPECT_EQ(CHAR_FindSlotInEquip(nullptr, sword), -1);

    EXPECT_EQ(CHAR_CanUnequipItem(warrior, sword), 1);
    EXPECT_EQ(CHAR_CanUnequipItem(warrior, bound), 0);
    EXPECT_EQ(CHAR_CanUnequipItem(warrior, nullptr), 0);
    EXPECT_EQ(CHAR_CanEquipItem(nullptr, shield), 0);
    EXPECT_TRUE(CHAR_CanChangeEquip(warrior));
    EXPECT_FALSE(CHAR_CanChangeEquip(nullptr));
    EXPECT_FALSE(CHAR_CanChangeEquip(Wearer(kNoSlot, 0)));
    EXPECT_FALSE(CHAR_CanChangeEquip(Wearer(kSpecial, 0)));
    EXPECT_TRUE(CHAR_CanChangeEquip(Wearer(kHiredNPC, 0)));

    // Slots outside the eight are refused and change nothing.
    CHAR_SetEquipItem(warrior, 8, shield);
    CHAR_SetEquipItem(warrior, -1, shield);
    EXPECT_EQ(CHAR_FindSlotInEquip(warrior, shield), -1);
    CHAR_ResetEquipItem(warrior, 8);
    CHAR_ResetEquipItem(warrior, 0);
    CHAR_ResetEquipItem(nullptr, 6);
    EXPECT_EQ(Worn(warrior), Slots({{6, kItemSword}, {7, kBoundShield}}));
    CHAR_ResetEquipItem(warrior, 6);  // emptied, not freed: the record stays the caller's
    EXPECT_EQ(warrior->pEquip[6], nullptr);
    EXPECT_EQ(ITEM_GetItemData(sword), static_cast<uint32_t>(kItemSword));
    ITEMPOOL_Free(sword);
    ITEMPOOL_Free(shield);
    ITEMPOOL_Free(second);

    // Bag places outside the inventory are refused.
    EXPECT_FALSE(CHAR_EquipItemFromInven(warrior, 5, 0));
    EXPECT_FALSE(CHAR_EquipItemFromInven(warrior, 0, 16));
    EXPECT_FALSE(CHAR_EquipItemFromInven(warrior, -1, 0));
    EXPECT_FALSE(CHAR_EquipItemFromInvenToSlot(warrior, 0, -1, 6));
    EXPECT_FALSE(CHAR_EquipItemFromInven(warrior, 0, 0));  // an empty place
    EXPECT_FALSE(CHAR_EquipItemFromInven(nullptr, 0, 0));
}

}  // namespace

}  // namespace s_character_equip_test
