// Item statistics and names: the grade, enchant and chaos modifiers on damage and defence, broken
// items, the level needed to equip, attack speed, icons and display names in buffers of any size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "support/item_tables.h"
#include "support/sample_game.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

namespace s_item_stat_test {

using namespace testsupport;

namespace {

// Fixture over the shared item tables, with two text rows added so the naming tests can reach a
// grade name whose first character spans two bytes and a grade whose name is missing.
class ItemStat : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        // The same text is what lets NamesAreCutOnACharacterBoundary test a cut inside that first
        // character.
        t.Text(203, "\xC3\x89" "clat");  // grade 3: a name that starts with a two-byte character
        // Grade 1's name text id points at a text the tables never define, so DisplayNames can
        // test a missing grade name.
        t.At(EXCELDATA_ITEMGRADEBASE, 1).u16(0, 9999);  // grade 1: a name text nobody gave
    }
    // A new item of the data id with grade, enchant, durability and, when chaos_rate is not 100, a
    // chaos mark with that rate and chaos level.
    static ITEM* Make(int id, int grade, int enchant, int durability = 100, int chaos_rate = 100, int chaos_level = 0) {
        // Make packs the value word as durability in bits 25-31, enchant in bits 20-24, chaos rate
        // in bits 8-15 and chaos level in the low byte; for example durability 100, enchant 3 and
        // rate 100 give (100 << 25) | (3 << 20) | (100 << 8).
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        ITEM_SetGrade(item, grade);
        // The chaos level is cast to uint8_t so a negative level such as -20 fills only the low
        // byte and does not spill into the rate bits.
        item->nValue = (static_cast<uint32_t>(durability) << 25) | (static_cast<uint32_t>(enchant) << 20) |
                       (static_cast<uint32_t>(chaos_rate) << 8) | static_cast<uint8_t>(chaos_level);
        // Bit 0 of nCode is the chaos mark, and the readers ignore the rate and level without a
        // mark, so any item that departs from the neutral 100 and 0 gets one.
        if (chaos_rate != 100 || chaos_level != 0) item->nCode |= 1;
        return item;
    }
    static std::string Name(const ITEM* item, int size = ITEM_NAME_SIZE) {
        char buffer[ITEM_NAME_SIZE];
        // Pre-filling with 'x' means a name left unterminated would make strlen disagree with the
        // returned length, so the next check also proves the terminator is written.
        std::memset(buffer, 'x', sizeof buffer);
        const int32_t n = ITEM_GetName(item, buffer, size);
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(buffer)));
        return buffer;
    }
};

TEST_F(ItemStat, ModifiersOfTheGradeEnchantAndChaos) {
    struct Case {
        const char* what;
        // Both percents are poked into the tables before each case, so the case sets the grade-0
        // modifier and the per-level enchant rate while the other grade rows keep their shared
        // values.
        int grade_percent_0, enchant_percent;  // ITEMGRADEBASE row 0 and CONSTBASE row 8
        int value, grade, enchant, rate;
        int expected;
    } cases[] = {
        {"plain grade", -10, 10, 10, 2, 0, 100, 10},
        {"grade 3 at 0 % still adds 1", -10, 10, 10, 3, 0, 100, 11},
        {"grade 4 at 20 %", -10, 10, 10, 4, 0, 100, 12},
        {"grade 0 at -10 % takes at least 2", -10, 10, 10, 0, 0, 100, 8},
        {"grade 0 at -10 % of 100", -10, 10, 100, 0, 0, 100, 90},
        {"grade 0 at 0 % changes nothing", 0, 10, 10, 0, 0, 100, 10},
        {"enchant 3 at 0 % adds exactly 3", -10, 0, 300, 2, 3, 100, 303},
        {"enchant 3 at 10 % compounds", -10, 10, 300, 2, 3, 100, 399},
        {"each enchant level adds at least 1", -10, 10, 5, 2, 3, 100, 8},
        {"chaos rate 50 halves", -10, 10, 300, 2, 0, 50, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PokeU8(EXCELDATA_ITEMGRADEBASE, 0, 2, c.grade_percent_0);
        PokeU16(EXCELDATA_CONSTBASE, 8, 0, c.enchant_percent);
        // The calls nest as grade, then enchant, then chaos, the same order the cases assume; for
        // example 300 at enchant 3 and 10 % compounds 300 → 330 → 363 → 399.3, truncated to 399.
        const int v = ITEMSYSTEM_GetChaosValue(
            ITEMSYSTEM_GetEnchantValue(ITEMSYSTEM_GetGradeValue(c.value, c.grade), c.enchant), c.rate);
        // Each step has a floor that shows on small values: 10 at grade 0 and -10 % loses at least
        // 2 to give 8, and 5 at enchant 3 gains at least 1 per level to give 8.
        EXPECT_EQ(v, c.expected);
    }
}

// The damage of one item runs through the same grade, enchant and chaos chain; for example the
// great sword's 300 at grade 4 (20 %) is 360, enchant 1 (10 %) makes 396 and chaos rate 50 halves
// that to 198.
TEST_F(ItemStat, WeaponDamage) {
    struct Case {
        const char* what;
        int id, grade, enchant, durability, rate;
        int expected;
    } cases[] = {
        {"grade 2, +0, no chaos: the formula", kItemSword, 2, 0, 100, 100, 10},
        {"ability +10 counts in the formula", kItemGreatSword, 2, 0, 100, 100, 300},
        {"unique +5 counts in the formula", kItemUniqueSword, 2, 0, 100, 100, 250},
        {"grade, enchant, then chaos", kItemGreatSword, 4, 1, 100, 50, 198},
        {"broken: the bare formula with the bonus levels", kItemGreatSword, 4, 3, 60, 50, 300},
        {"no weapon row: at least 1", kItemNoWeaponRow, 2, 0, 100, 100, 1},
        {"broken without weapon row: 0", kItemNoWeaponRow, 2, 0, 10, 100, 0},
        {"not a weapon", kItemArmour, 2, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Make sets the chaos mark only for the rate-50 cases, so the other cases keep their chaos
        // modifier neutral.
        ITEM* item = Make(c.id, c.grade, c.enchant, c.durability, c.rate);
        EXPECT_EQ(ITEM_GetDamage(item), c.expected);
        ITEMPOOL_Free(item);
    }
    // A null item has no damage rather than the minimum of 1.
    EXPECT_EQ(ITEM_GetDamage(nullptr), 0);
}

// Armour at grade 4 gains 20 % on both defences (100 → 120, 50 → 60); once broken only the plain
// defence loses the modifier, while magic defence keeps it.
TEST_F(ItemStat, DefenceOfIntactAndBrokenArmour) {
    struct Case {
        const char* what;
        int id, grade, durability;
        int defense, magic;
    } cases[] = {
        {"plain", kItemArmour, 2, 100, 100, 50},
        {"grade 4", kItemArmour, 4, 100, 120, 60},
        {"broken: bare defence, modified magic defence", kItemArmour, 4, 40, 100, 60},
        {"a shield", kItemShield, 2, 100, 20, 10},
        {"not armour", kItemSword, 4, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ITEM* item = Make(c.id, c.grade, 0, c.durability);
        EXPECT_EQ(ITEM_GetDefense(item), c.defense);
        EXPECT_EQ(ITEM_GetMagicDefense(item), c.magic);
        ITEMPOOL_Free(item);
    }
}

// The needed level grows by the chaos level, yet the cases show a base of 95 held at 100 while a
// base of 105 rises to 115 unless CONSTBASE row 17 caps it lower.
TEST_F(ItemStat, LevelNeededToEquip) {
    struct Case {
        const char* what;
        int id, chaos_level, highest;  // highest: CONSTBASE row 17
        bool marked;
        int expected;
    } cases[] = {
        {"base level", kItemArmour95, 10, 110, false, 95},
        {"95 with chaos 10 stops at 100", kItemArmour95, 10, 110, true, 100},
        {"105 with chaos 10", kItemArmour105, 10, 120, true, 115},
        {"105 with chaos 10 under the cap", kItemArmour105, 10, 110, true, 110},
        {"a negative chaos level stops at 0", kItemArmour, -20, 110, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PokeU16(EXCELDATA_CONSTBASE, 17, 0, c.highest);
        // Make with a chaos level sets mark bit 0, so every case starts marked.
        ITEM* item = Make(c.id, 2, 0, 100, 100, c.chaos_level);
        // Clearing both mark bits makes the item ignore its stored chaos level, which is what the
        // unmarked case checks.
        if (!c.marked) item->nCode &= static_cast<uint16_t>(~3u);
        EXPECT_EQ(ITEM_GetEquipLevel(item), c.expected);
        ITEMPOOL_Free(item);
    }
    EXPECT_EQ(ITEM_GetEquipLevel(nullptr), 0);
}

// The data-id form reports the highest of the plain level and its bonuses, while the item form
// also checks durability.
TEST_F(ItemStat, AbilityLevels) {
    EXPECT_EQ(ITEMSYSTEM_GetAbilityLevel(kItemSword), 1);
    EXPECT_EQ(ITEMSYSTEM_GetAbilityLevel(kItemUniqueSword), 25);
    EXPECT_EQ(ITEMSYSTEM_GetAbilityLevel(kItemGreatSword), 30);  // +10 wins over +5
    // Durability 20 is below the intact 100, so this great sword is broken.
    ITEM* broken = Make(kItemGreatSword, 2, 0, 20);
    EXPECT_EQ(ITEM_GetAbilityLevel(broken), 20);  // a broken item counts its plain level
    ITEM* intact = Make(kItemGreatSword, 2, 0, 100);
    EXPECT_EQ(ITEM_GetAbilityLevel(intact), 30);
    EXPECT_EQ(ITEM_GetAbilityLevel(nullptr), 0);
}

// In each case the text is "speed" followed by 92 plus the frame count (10 frames → speed102); an
// item that is not a weapon gives -1 and "none".
TEST_F(ItemStat, AttackSpeedAndMinimumDamage) {
    struct Case {
        int id, frames;
        const char* text;
    } cases[] = {
        {kItemSword, 10, "speed102"}, {kItemBow, 7, "speed99"}, {kItemNoWeaponRow, 13, "speed105"},
        {kItemArmour, -1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ITEM* item = Make(c.id, 2, 0);
        EXPECT_EQ(ITEM_GetAttackFrame(item), c.frames);
        EXPECT_STREQ(ITEM_GetAttackFrameDesc(item), c.text);
    }
    ITEM* sword = Make(kItemSword, 2, 0);
    const int frames[] = {8, 9, 11, 12};
    const char* texts[] = {"speed100", "speed101", "speed103", "speed104"};
    for (int i = 0; i < 4; ++i) {
        // Rewriting byte 2 of weapon row 0 changes the sword's frame count, so the loop walks the
        // remaining texts without building new items.
        PokeU8(EXCELDATA_ITEMWEAPONBASE, 0, 2, frames[i]);
        EXPECT_STREQ(ITEM_GetAttackFrameDesc(sword), texts[i]) << frames[i];
    }
    EXPECT_EQ(ITEM_GetAttackFrame(nullptr), -1);

    // Half of 31 is 15.5, which truncates to 15.
    EXPECT_EQ(ITEM_GetMinDamage(sword, 31), 15);  // 50 %
    EXPECT_EQ(ITEM_GetMinDamage(sword, 1), 1);    // at least 1
    // The bow and the item without a weapon row both give only the floor of 1, even from 40.
    EXPECT_EQ(ITEM_GetMinDamage(Make(kItemBow, 2, 0), 40), 1);
    EXPECT_EQ(ITEM_GetMinDamage(Make(kItemNoWeaponRow, 2, 0), 40), 1);
}

TEST_F(ItemStat, IconsOfIntactAndBrokenItems) {
    EXPECT_EQ(ITEM_GetIconImage(Make(kItemSword, 2, 0)), 11);
    // A durability of 99 is already below intact, so the class's broken icon replaces the item's
    // own.
    EXPECT_EQ(ITEM_GetIconImage(Make(kItemSword, 2, 0, 99)), 90);  // the sword class's broken icon
    // A potion at durability 0 keeps its own icon because the broken check applies only to
    // equipment.
    EXPECT_EQ(ITEM_GetIconImage(Make(kItemPotion, 0, 0, 0)), 13);   // not equipment: never broken
    EXPECT_EQ(ITEM_GetIconImage(nullptr), 0);
}

// The cases show that grade 2 prints no grade, enchant 0 prints no suffix, and a broken item shows
// its class name with a mark instead of grade and enchant.
TEST_F(ItemStat, DisplayNames) {
    struct Case {
        const char* what;
        int id, grade, enchant, durability;
        const char* name;
    } cases[] = {
        {"grade 2 armour +0: the name alone", kItemArmour, 2, 0, 100, "Mail"},
        {"grade 4 armour +3", kItemArmour, 4, 3, 100, "Grade4 Mail+3"},
        {"grade 3 weapon", kItemSword, 3, 0, 100, "\xC3\x89" "clat Sword"},
        {"broken armour: class name and mark", kItemArmour, 4, 3, 50, "Armour (broken)"},
        {"a missing grade name prints empty", kItemArmour, 1, 0, 100, " Mail"},
        {"accessories have no grade or enchant", kItemRing, 4, 2, 100, "Ring"},
        {"even with armour flags", kItemAmulet, 4, 2, 100, "Amulet"},
        {"other items neither", kItemPotion, 0, 0, 0, "Potion"},
        {"recipe items go by the recipe's name", kItemRecipe, 0, 0, 0, "Recipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ITEM* item = Make(c.id, c.grade, c.enchant, c.durability);
        EXPECT_EQ(Name(item), c.name);
        ITEMPOOL_Free(item);
    }
    // The Ex form with 1 gives the class name, while the plain form gives the item's own name.
    EXPECT_STREQ(ITEMSYSTEM_GetSimpleNameEx(kItemArmour, 1), "Armour");
    EXPECT_STREQ(ITEMSYSTEM_GetSimpleName(kItemArmour), "Mail");
    // Data id 1500 has no record in these tables, so there is no name.
    EXPECT_EQ(ITEMSYSTEM_GetSimpleName(1500), nullptr);
}

// The size counts the terminator: the full name takes 15 bytes, so size 16 fits it whole, and
// every smaller size keeps only whole characters.
TEST_F(ItemStat, NamesAreCutOnACharacterBoundary) {
    ITEM* item = Make(kItemSword, 3, 12);  // "Éclat Sword+12": É is two bytes
    const struct {
        int size;
        const char* name;
    } cases[] = {{1, ""}, {2, ""}, {3, "\xC3\x89"}, {7, "\xC3\x89" "clat"}, {8, "\xC3\x89" "clat "}, {13, "\xC3\x89" "clat Sword"},
                 {14, "\xC3\x89" "clat Sword+"}, {15, "\xC3\x89" "clat Sword+1"}, {16, "\xC3\x89" "clat Sword+12"}};
    for (const auto& c : cases) EXPECT_EQ(Name(item, c.size), c.name) << c.size;

    char untouched[4] = "abc";
    // A size of 0 returns 0 and writes nothing, not even a terminator, so the old text survives.
    EXPECT_EQ(ITEM_GetName(item, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(ITEM_GetName(nullptr, untouched, 4), 0);
    EXPECT_STREQ(untouched, "abc");
    // A null buffer is refused with 0 before anything is written.
    EXPECT_EQ(ITEM_GetName(item, nullptr, 4), 0);
}

// The sample items of the bundle: icons, stack counts and names drawn on the software screen and
// written as a PNG file for people to look at.
class SampleItems : public SampleGameTest {
protected:
    // The item system is created only after the base fixture loaded the sample data; a fatal
    // failure there skips it.
    void SetUp() override {
        SampleGameTest::SetUp();
        if (HasFatalFailure()) return;
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
    }
    // Colours go through the screen's own pixel conversion so they compare equal to drawn pixels.
    static uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(GRP_procGetPixelFromRGB(r, g, b)); }
    // Draws an item with its count and its name to the right.
    void Show(const ITEM* item, int x, int y) const {
        // The name starts 20 pixels right of the icon and 3 pixels lower, beside the 16-pixel
        // icon.
        ITEM_Draw(item, x, y);
        char name[ITEM_NAME_SIZE];
        ITEM_GetName(item, name, sizeof name);
        GRP_nColor = Rgb(240, 232, 200);
        GRP_DrawString(name, x + 20, y + 3, 0);
    }
    // Pixels that differ between two frame-buffer copies inside a rectangle.
    int Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += a[static_cast<size_t>(j) * Width() + i] != b[static_cast<size_t>(j) * Width() + i];
        return n;
    }
    // A full copy of the frame buffer, taken before and after a draw so Differing can compare
    // them.
    std::vector<uint16_t> Screen() const { return std::vector<uint16_t>(Pixels(), Pixels() + Width() * Height()); }
};

TEST_F(SampleItems, IconsCountsAndNamesOfTheSampleItems) {
    const uint16_t background = Rgb(36, 40, 56);
    Fill(background);
    const uint32_t items[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 880};
    int n = 0;
    for (uint32_t id : items) {
        ITEM* item = ITEMSYSTEM_CreateItem(id);
        ASSERT_NE(item, nullptr) << id;
        char name[ITEM_NAME_SIZE];
        EXPECT_GT(ITEM_GetName(item, name, sizeof name), 0) << id;
        const std::vector<uint16_t> before = Screen();
        // Seven items per column, columns 240 pixels apart and rows 22 apart; the eighth item (n =
        // 7) starts the second column at x 248, y 8.
        const int x = 8 + (n / 7) * 240, y = 8 + (n % 7) * 22;
        ITEM_DrawEx(item, x, y, 0);
        // Only the 16 by 16 icon area is checked, before the name is drawn next to it.
        EXPECT_GT(Differing(before, Screen(), x, y, 16, 16), 0) << "no icon for item " << id;
        Show(item, x, y);
        ITEMPOOL_Free(item);
        ++n;
    }

    // Stacks, grades, enchant levels and broken items.
    struct Variant {
        uint32_t id;
        int grade, enchant, durability, count;
    } variants[] = {
        {5, 0, 0, 0, 37}, {880, 0, 0, 0, 2}, {7, 3, 3, 100, 0}, {3, 4, 7, 100, 0}, {6, 0, 0, 100, 0},
        {7, 2, 0, 40, 0}, {3, 2, 0, 10, 0},  {1, 1, 1, 100, 0},
    };
    n = 0;
    for (const Variant& v : variants) {
        ITEM* item = ITEMSYSTEM_CreateItem(v.id);
        ASSERT_NE(item, nullptr);
        if (v.count > 0) {
            // A stack keeps its count in bits 25-31 and leaves grade, enchant and chaos at zero.
            item->nValue = static_cast<uint32_t>(v.count) << 25;
        } else {
            ITEM_SetGrade(item, v.grade);
            item->nValue = (static_cast<uint32_t>(v.durability) << 25) | (static_cast<uint32_t>(v.enchant) << 20);
        }
        // The variants start below the first block at y 170, four to a column.
        const int x = 8 + (n / 4) * 240, y = 170 + (n % 4) * 22;
        if (v.count >= 2) {
            // The count goes over a dark box under the icon.
            ITEM_DrawEx(item, x, y, 0);
            const std::vector<uint16_t> plain = Screen();
            // The second draw with flag 1 adds the count; the changed pixels must lie in the box
            // under the icon, while the strip at x + 14 beside it stays untouched.
            ITEM_DrawEx(item, x, y, 1);
            EXPECT_GT(Differing(plain, Screen(), x - 1, y + 10, 12, 7), 10);
            EXPECT_EQ(Differing(plain, Screen(), x + 14, y, 2, 10), 0);
        }
        Show(item, x, y);
        ITEMPOOL_Free(item);
        ++n;
    }
    // The broken icons of the item classes.
    for (int c = 0; c < 12; ++c) {
        // Sprites 20 to 31 of the item pack are drawn in one row 20 pixels apart.
        SPRITE* icon = SNASYS_GetSprite(ITEM_SPRITE_PACK, 20 + c);
        ASSERT_NE(icon, nullptr) << c;
        SPR_Draw(icon, 8 + c * 20, 270);
    }
    WritePng("world_sample_items.png");
}

}  // namespace

}  // namespace s_item_stat_test
