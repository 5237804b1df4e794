// Derived stats: item options, then passive skills, then buffs; the 16-bit derived part; one
// computation per change; the setters of the stored parts.
#include "attr_fixture.h"

namespace s_character_stat_test {

namespace {

using namespace attrtest;

class StatTest : public AttrTest {
protected:
    // An armour with options (id, value) in a slot.
    ITEM* Wear(CHARACTER* ch, int slot, std::initializer_list<std::pair<int, int>> options) {
        ITEM* item = ITEMSYSTEM_CreateItem(kItemArmour);
        // Every option is added with the same first argument, 0, so only its id and value differ.
        for (const auto& [id, value] : options) ITEM_AddOptionEx(item, 0, id, value);
        CHAR_SetEquipItem(ch, slot, item);
        return item;
    }
};

// Both armours carry option 2, which adds up to 5 + 7 = 12 on stat 2. Options 6 and 9 add to none
// of the six stats.
TEST_F(StatTest, OptionsOfEveryEquippedItemAddUp) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    Wear(hero, 1, {{2, 5}, {6, 40}});
    Wear(hero, 0, {{2, 7}, {9, 3}});
    const int expected[] = {0, 0, 12, 0, 0, 0};
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatSub(hero, s), expected[s]) << s;
    EXPECT_EQ(CHAR_GetStat(hero, 2), 12);
}

// Equipment alone gives 12. The passive skill scales that by half to 18. A buff of stack 3 adds 12
// to reach 24. Both together give 18 + 12 = 30, so the buff adds on after the skill has scaled.
TEST_F(StatTest, EquipmentThenSkillsThenBuffs) {
    struct Case {
        const char* what;
        bool skill;
        int stack;
        int expected;
    } cases[] = {
        {"equipment", false, 0, 12},
        {"a skill raising by 500 per mille scales the equipment", true, 0, 18},
        {"a buff of stack 3 adds 3 x 4", false, 3, 24},
        {"the buff comes after the skill", true, 3, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
        Wear(hero, 1, {{2, 5}});
        Wear(hero, 0, {{2, 7}});
        if (c.skill) Learn(hero, kActPassive, 1);
        if (c.stack > 0) Buff(hero, kBuffStatAndSpeed, 1, c.stack);
        // Stat 2 is marked stale so the next read recomputes it with the new skill and buff.
        CHAR_SetCalculateStatusOn(hero, 2);
        EXPECT_EQ(CHAR_GetStatSub(hero, 2), c.expected);
    }
}

TEST_F(StatTest, AStaleStatIsWorkedOutOnceForTwoReads) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    ITEM* armour = Wear(hero, 1, {{2, 5}});
    EXPECT_TRUE(CHAR_IsCalculateStatusOn(hero, 2));
    EXPECT_EQ(CHAR_GetStatSub(hero, 2), 5);
    // The read clears the stale flag. Until the flag is set again, reads return the cached value.
    EXPECT_FALSE(CHAR_IsCalculateStatusOn(hero, 2));
    armour->pOption->nValue = 50;  // behind its back
    EXPECT_EQ(CHAR_GetStatSub(hero, 2), 5);
    CHAR_SetCalculateStatusOn(hero, 2);
    EXPECT_EQ(CHAR_GetStatSub(hero, 2), 50);
}

TEST_F(StatTest, TheDerivedPartIsSixteenBits) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    Wear(hero, 1, {{3, 30000}});
    Wear(hero, 0, {{3, 30000}});
    // 30000 + 30000 = 60000 does not fit a signed 16-bit part, so it wraps to -5536.
    EXPECT_EQ(CHAR_GetStatSub(hero, 3), 60000 - 65536);
}

TEST_F(StatTest, StoredPartsAndTheirSetters) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    Wear(hero, 1, {{0, 4}});
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 4);  // strength into damage
    CHAR_SetStatBase(hero, 0, 10);
    // Base, main and bonus add one for one on top of the option: 4 + 10 + 2 + 1 = 17.
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 14);
    CHAR_SetStatMain(hero, 0, 2);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 16);
    CHAR_SetStatBonus(hero, 0, 1);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 17);
    EXPECT_EQ(CHAR_GetStatBase(hero, 0), 10);
    EXPECT_EQ(CHAR_GetStatMain(hero, 0), 2);
    EXPECT_EQ(CHAR_GetStatBonus(hero, 0), 1);
    // This is the whole stat less its base: 17 - 10 = 7.
    EXPECT_EQ(CHAR_GetStatWithoutBase(hero, 0), 7);
    EXPECT_EQ(CHAR_GetStat(hero, 0), 17);
    // Indexes outside 0 to 5 are ignored by every setter, read as 0 and never show as stale.
    for (int bad : {-1, 6, 100}) {
        CHAR_SetStatBase(hero, bad, 5);
        CHAR_SetStatMain(hero, bad, 5);
        CHAR_SetStatBonus(hero, bad, 5);
        CHAR_SetCalculateStatusOff(hero, bad);
        EXPECT_EQ(CHAR_GetStatSub(hero, bad), 0);
        EXPECT_FALSE(CHAR_IsCalculateStatusOn(hero, bad));
    }
    // The bits for indexes 6 and 7 must not have been set by the out-of-range calls.
    EXPECT_EQ(hero->nStatStale & 0xC0, 0);
}

}  // namespace

}  // namespace s_character_stat_test
