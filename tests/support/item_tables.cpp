/*
 * Writes a fixed item catalogue into `GameTables` as bytes and 16-bit values at offsets within
 * rows, plus texts keyed by id. The fixture resets the engine and memory pool and points host
 * paths at a temporary bundle. It then loads the catalogue together with any derived fixture's
 * tables and creates the item system. TearDown undoes the engine, path and pool state.
 */
#include "support/item_tables.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "support/engine_reset.h"
#include "world/s_item.h"
#include "world/s_mercenary_system.h"

namespace testsupport {

void AddItemTables(GameTables& t) {
    // Each size covers the highest offset written to that table below, e.g. item rows write a byte
    // at offset 15 within 17.
    t.Size(EXCELDATA_ITEMDATABASE, 17).Size(EXCELDATA_ITEMCLASSBASE, 14).Size(EXCELDATA_ITEMWEAPONBASE, 13);
    t.Size(EXCELDATA_ITEMDEFENSEBASE, 7).Size(EXCELDATA_ITEMGRADEBASE, 8).Size(EXCELDATA_ITEMSTATICBASE, 4);
    t.Size(EXCELDATA_ITEMOPTINFOBASE, 11).Size(EXCELDATA_CONSTBASE, 2).Size(EXCELDATA_EXPRESSBASE, 2);
    t.Size(EXCELDATA_SYMBOLBASE, 2);

    // Item classes: name, flags, slot, class mask, broken icon.
    struct Class {
        int row, flags, slot, icon;
    };
    const Class classes[] = {
        {0, 0x23, 6, 90},  // sword: equipment, weapon, off hand
        {1, 0x05, 1, 91},  // body armour
        {2, 0x00, 0, 92},  // potion
        {3, 0x00, 0, 93},  // bag
        {4, 0x45, 7, 94},  // shield
        {5, 0x05, 0, 95},  // helmet
        {6, 0x13, 6, 96},  // bow: two-handed
        {23, 0x01, 2, 97},  // ring
        {24, 0x05, 3, 98},  // amulet
    };
    for (const Class& c : classes) {
        // Every class row names text 100 + row and sets byte 5 to 0xFF.
        t.At(EXCELDATA_ITEMCLASSBASE, c.row).u16(0, 100 + c.row).u8(2, c.flags).u8(4, c.slot).u8(5, 0xFF).u16(6, c.icon);
        t.Text(100 + c.row, "Class" + std::to_string(c.row));
    }
    // Set after the loop, so these follow the generic Class0 and Class1 texts.
    t.Text(100, "Sword").Text(101, "Armour");

    // Items: class, level, flags +5 and +6, icon, reference row.
    struct Item {
        int id, cls, level, flag5, flag6, icon, ref;
        const char* name;
    };
    const Item items[] = {
        {kItemMoney, 3, 0, 0, 0, 10, -1, "Copper"},
        {kItemSword, 0, 1, 0, 0, 11, 0, "Sword"},
        {kItemArmour, 1, 10, 0, 0, 12, 0, "Mail"},
        {kItemPotion, 2, 1, 0x01, 0x01, 13, -1, "Potion"},
        {kItemBag, 3, 1, 0, 0, 14, -1, "Bag"},
        {kItemShield, 4, 1, 0, 0, 15, 1, "Buckler"},
        {kItemRing, 23, 1, 0, 0, 16, -1, "Ring"},
        {kItemAmulet, 24, 1, 0, 0, 17, 1, "Amulet"},
        {kItemArmour95, 1, 95, 0, 0, 18, 0, "Mail95"},
        {kItemArmour105, 1, 105, 0, 0, 19, 0, "Mail105"},
        {kItemUniqueSword, 0, 20, 0x08, 0, 20, 0, "Fang"},
        {kItemGreatSword, 0, 20, 0x0C, 0, 21, 0, "Claymore"},
        {kItemSkillSeal, 2, 1, 0, 0x08, 22, -1, "Seal"},
        {kItemRecipe, 2, 1, 0, 0x02, 23, -1, "Recipe Of Swords"},
        {kItemBow, 6, 1, 0, 0, 24, 1, "Bow"},
        {kItemNoWeaponRow, 0, 1, 0, 0, 25, -1, "Stick"},
        {kItemRecipeName, 2, 1, 0, 0, 26, -1, "Recipe"},
        {kItemHalfWorn, 1, 1, 0, 0, 27, 0, "Old Mail"},
    };
    // Names go to text 500 + id, e.g. `kItemRecipe` (13) is named by text 513.
    for (const Item& i : items) {
        t.At(EXCELDATA_ITEMDATABASE, i.id)
            .u16(0, ItemNameText(i.id)).u8(2, i.cls).u8(4, i.level).u8(5, i.flag5).u8(6, i.flag6).u16(7, i.icon)
            .u8(15, i.ref);
        t.Text(ItemNameText(i.id), i.name);
    }
    t.At(EXCELDATA_ITEMSTATICBASE, 0).u16(0, kItemBag).u16(2, 16);

    // Weapon rows: frames, accuracy, critical, damage formula, off-hand double attack, minimum share.
    t.At(EXCELDATA_ITEMWEAPONBASE, 0).u8(2, 10).u8(3, 4).u8(4, 6).u16(5, 1).u16(10, 50).u8(12, 50);
    t.At(EXCELDATA_ITEMWEAPONBASE, 1).u8(2, 7).u8(3, 1).u8(4, 2).u16(5, 2).u8(12, 0);
    t.Formula(1, "a 10 *").Formula(2, "a");
    // Defence rows: defence formula, magic defence formula, dodge.
    t.At(EXCELDATA_ITEMDEFENSEBASE, 0).u16(2, 3).u16(4, 4).u8(6, static_cast<uint8_t>(-3));
    t.At(EXCELDATA_ITEMDEFENSEBASE, 1).u16(2, 5).u16(4, 6).u8(6, 7);
    t.Formula(3, "a 10 *").Formula(4, "a 5 *").Formula(5, "20").Formula(6, "10");
    // Grades 0-4: name, per cent.
    const int percents[] = {-10, -5, 0, 0, 20};
    for (int g = 0; g < 5; ++g) {
        t.At(EXCELDATA_ITEMGRADEBASE, g).u16(0, 200 + g).u8(2, static_cast<uint8_t>(percents[g]));
        t.Text(200 + g, "Grade" + std::to_string(g));
    }
    // Options: 0-5 stat options, 6 life (attribute 21), 7 a skill, 8 damage (attribute 2).
    for (int o = 0; o < 6; ++o) t.At(EXCELDATA_ITEMOPTINFOBASE, o).u8(2, 0);
    t.At(EXCELDATA_ITEMOPTINFOBASE, 6).u8(2, 1).u8(3, 21);
    t.At(EXCELDATA_ITEMOPTINFOBASE, 7).u8(2, 2);
    t.At(EXCELDATA_ITEMOPTINFOBASE, 8).u8(2, 1).u8(3, 2);
    // Tunables: level cap 10, enchant 10 %, highest level needed 110; next experience a x 100.
    t.At(EXCELDATA_CONSTBASE, 0).u16(0, 10);
    t.At(EXCELDATA_CONSTBASE, 8).u16(0, 10);
    t.At(EXCELDATA_CONSTBASE, 17).u16(0, 110);
    t.At(EXCELDATA_EXPRESSBASE, 0).u16(0, 10);
    t.Formula(10, "a 100 *");
    // Symbols: 63 the broken mark, 71 and 99-105 the speed texts.
    for (int r = 0; r <= 105; ++r) t.At(EXCELDATA_SYMBOLBASE, r).u16(0, 1000 + r);
    t.Text(1063, " (broken)").Text(1071, "none");
    for (int r = 99; r <= 105; ++r) t.Text(1000 + r, "speed" + std::to_string(r));
}

// The pool is recreated before anything allocates, paths are set before `Load`, and `AddTables`
// runs after the base catalogue. `ITEMSYSTEM_Create` runs only after the tables are loaded.
void ItemTablesTest::SetUp() {
    ResetEngine();
    MEM_Reset();
    MEM_Create();
    MERCENARYSYSTEM_pSlotList = nullptr;  // an earlier test's roster went with the memory pool
    // Writing a placeholder file makes the bundle folder exist.
    tmp.write("bundle/.keep", "");
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    GameTables tables;
    AddItemTables(tables);
    AddTables(tables);
    ASSERT_TRUE(tables.Load(tmp.path() + "/bundle"));
    ITEMSYSTEM_Create();
    ASSERT_NE(ITEMPOOL_pPool, nullptr);
}

void ItemTablesTest::TearDown() {
    ResetEngine();
    host::paths_reset();
    MEM_Reset();
}

}  // namespace testsupport
