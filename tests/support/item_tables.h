// A small item catalogue for tests of the item and character code: item classes, weapon, defence
// and grade rows, option infos, tunables and the texts they name; and a fixture that loads it with
// a fresh engine pool and item pools.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/game_tables.h"
#include "support/temp_dir.h"

namespace testsupport {

// Data ids of the catalogue.
enum {
    kItemMoney = 0,
    kItemSword = 1,       // class 0 weapon (may go to the off hand), level 1, damage "a 10 *", 50 % minimum
    kItemArmour = 2,      // class 1 armour, level 10, defence "a 10 *", magic defence "a 5 *", dodge -3
    kItemPotion = 3,      // class 2, stackable
    kItemBag = 4,         // class 3, static value 16
    kItemShield = 5,      // class 4 shield, level 1, defence 20, magic defence 10, dodge 7
    kItemRing = 6,        // class 23, an accessory
    kItemAmulet = 7,      // class 24, an accessory with armour flags
    kItemArmour95 = 8,    // class 1 armour of level 95
    kItemArmour105 = 9,   // class 1 armour of level 105
    kItemUniqueSword = 10,  // class 0, level 20, unique (+5)
    kItemGreatSword = 11,   // class 0, level 20, ability +10
    kItemSkillSeal = 12,
    kItemRecipe = 13,       // shown under the name of item 33
    kItemBow = 14,          // class 6 two-handed weapon, weapon row 1 (no minimum share)
    kItemNoWeaponRow = 15,  // class 0 weapon without a weapon row
    kItemRecipeName = 33,
    kItemHalfWorn = 34,     // class 1 armour made half worn
};

// Text ids: item names 500 + id, class names 100 + class, grade names 200 + grade, SYMBOLBASE
// texts 1000 + row.
inline int ItemNameText(int id) { return 500 + id; }

// Adds the catalogue to the tables.
void AddItemTables(GameTables& tables);

// A fresh engine and pool over a bundle folder of the test's own holding the catalogue (plus
// whatever AddTables adds), and created item pools.
class ItemTablesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // More tables for a derived fixture.
    virtual void AddTables(GameTables&) {}

    TempDir tmp;
};

}  // namespace testsupport
