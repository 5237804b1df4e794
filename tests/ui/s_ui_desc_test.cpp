// The description builder over the item catalogue: item colours, item, skill and recipe texts,
// the pop-up buttons each screen gets, the panel sizes, the 511-byte bound and format texts from
// the tables, and when the panel builds and shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/s_character_attr.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "panel_fixture.h"
#include "support/game_tables.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_item_stat.h"

namespace s_ui_desc_test {

namespace {

using namespace paneltest;
using namespace testsupport;
using ButtonList = std::vector<std::pair<int, int>>;

class Desc : public PanelTest {
protected:
    static void Break(ITEM* item) { item->nValue = UTIL_SetBitValue(item->nValue, 31, 25, 40); }
};

TEST_F(Desc, ItemColoursFollowTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        int id;
        void (*change)(ITEM*);
        char letter;
    } cases[] = {
        {"not equipment", kItemPotion, nullptr, 'W'},
        {"plain equipment", kItemSword, nullptr, 'W'},
        {"broken before anything", kItemGreatSword, [](ITEM* i) { Break(i); i->nCode |= 1; }, 'G'},
        {"chaos mark 0", kItemSword, [](ITEM* i) { i->nCode |= 3; }, 'P'},
        {"chaos mark 1", kItemSword, [](ITEM* i) { i->nCode |= 2; }, 'O'},
        {"ability +10 before unique", kItemGreatSword, nullptr, 'V'},
        {"unique", kItemUniqueSword, nullptr, 'Y'},
        {"an option", kItemSword, [](ITEM* i) { ITEM_AddOptionEx(i, 0, 0, 3); }, 'S'},
        {"an option on a unique", kItemUniqueSword, [](ITEM* i) { ITEM_AddOptionEx(i, 0, 0, 3); }, 'Y'},
    };
    for (const Case& c : cases) {
        ITEM* item = Make(c.id);
        if (c.change != nullptr) c.change(item);
        EXPECT_EQ(DESC_GetItemColorCode(item), c.letter) << c.what;
        EXPECT_EQ(DESC_GetItemColor(item), TEXTCTRL2_GetColorFromCode(c.letter)) << c.what;
        ITEMPOOL_Free(item);
    }
    EXPECT_EQ(DESC_GetItemColorCode(nullptr), 'W');
}

TEST_F(Desc, EquipmentLinesJudgeTheViewer) {
    PokeU8(EXCELDATA_ITEMDATABASE, kItemArmour, 4, 12);
    ITEM* armour = Make(kItemArmour);
    DESC_MakeItem(armour, &viewer);
    const std::string lines = "Level: $R12$B&NClass: $BArmour$B&N";
    EXPECT_EQ(Text().substr(0, lines.size()), lines);

    // Without a viewer nothing is judged too high, and no class is allowed.
    DESC_MakeItem(armour, nullptr);
    EXPECT_EQ(Text().substr(0, 34), "Level: $B12$B&NClass: $RArmour$B&N");

    // A class the item class does not allow.
    PokeU8(EXCELDATA_ITEMCLASSBASE, 1, 5, 0x02);
    viewer.nLevel = 12;
    DESC_MakeItem(armour, &viewer);
    EXPECT_EQ(Text().substr(0, 34), "Level: $B12$B&NClass: $RArmour$B&N");
}

TEST_F(Desc, BrokenWeaponShowsOnlyLevelAndClass) {
    ITEM* sword = Make(kItemSword);
    Break(sword);
    ITEM_AddOptionEx(sword, 0, kOptionStrength, 4);
    DESC_MakeItem(sword, &viewer);
    EXPECT_EQ(Text(), "Level: $B1$B&NClass: $BSword$B&N");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {0, 0}, {3, 0}, {1, 1}}));
}

TEST_F(Desc, WeaponAndArmourLines) {
    ITEM* sword = Make(kItemSword);
    DESC_MakeItem(sword, &viewer);
    const int32_t damage = ITEM_GetDamage(sword), least = ITEM_GetMinDamage(sword, damage);
    ASSERT_NE(least, damage);
    const std::string expect = "Level: $B1$B&NClass: $BSword$B&NDamage: " + std::to_string(least) + "~" +
                               std::to_string(damage) + "&NSpeed: " + ITEM_GetAttackFrameDesc(sword) +
                               "&N$W$B$SSharp.$B&N";
    EXPECT_EQ(Text(), expect);

    // A bow's weapon row has no minimum share: one number.
    ITEM* bow = Make(kItemBow);
    DESC_MakeItem(bow, &viewer);
    EXPECT_NE(Text().find("Damage: " + std::to_string(ITEM_GetDamage(bow)) + "&N"), std::string::npos);

    ITEM* shield = Make(kItemShield);
    DESC_MakeItem(shield, &viewer);
    EXPECT_NE(Text().find("Defence: " + std::to_string(ITEM_GetDefense(shield)) + "&N"), std::string::npos);
}

TEST_F(Desc, OptionLines) {
    ITEM* sword = Make(kItemSword);
    ITEM_AddOptionEx(sword, 0, kOptionStrength, 3);
    ITEM_AddOptionEx(sword, 0, kOptionTenths, 125);
    ITEM_AddOptionEx(sword, 1, 8, 7);                 // an ether's option
    ITEM_AddOptionEx(sword, 2, kOptionSkill, 0);      // skill of training row 0
    ITEM_AddOptionEx(sword, 0, kOptionStatShown, 1);  // the wearer's stat 5
    DESC_MakeItem(sword, &viewer);
    const std::string options = "$SStrength: 3&NCritical: 12.5%&N$CPower: 7$B&NSlash(Warrior)&NLuck: ??&N$B";
    EXPECT_NE(Text().find(options), std::string::npos) << Text();

    // Worn in the viewer's slot of its class (6), option 28 shows the stat.
    viewer.pEquip[6] = sword;
    DESC_MakeItem(sword, &viewer);
    EXPECT_NE(Text().find("Luck: " + std::to_string(CHAR_GetStat(&viewer, 5)) + "&N"), std::string::npos);
    viewer.pEquip[6] = nullptr;
}

// A value below zero keeps its sign in front of the whole number: -5 tenths read -0.5, not 0.-5.
TEST_F(Desc, NegativeTenthsKeepTheirSign) {
    const std::pair<int, const char*> cases[] = {{125, "12.5%"}, {-125, "-12.5%"}, {-5, "-0.5%"}, {0, "0.0%"}};
    for (const auto& c : cases) {
        ITEM* potion = Make(kItemPotion);
        ITEM_AddOptionEx(potion, 0, kOptionTenths, c.first);
        DESC_MakeItem(potion, &viewer);
        EXPECT_NE(Text().find(std::string("Critical: ") + c.second + "&N"), std::string::npos) << Text();
        ITEMPOOL_Free(potion);
    }
}

TEST_F(Desc, KindLinesPackContentsAndFlavour) {
    struct Case {
        int id;
        uint32_t value;
        const char* expect;
    } cases[] = {
        {kItemEther, 6u << 16, "$CLife: ??$B&N$W$B(Apply it)&N"},
        {kItemSeal, 1, "Mercenary: Archer&N$W$B"},
        {kItemPack, 0, "$W$B$S*Potion:5&N*Sword:1&N$B"},
        {kItemPotion, 0, "$W$B$SA red drink.$B&N"},
        {kItemRepairTool, 0, "$W$B(Apply it)&N"},
    };
    for (const Case& c : cases) {
        ITEM* item = Make(c.id);
        item->nValue = c.value;
        DESC_MakeItem(item, &viewer);
        EXPECT_EQ(Text(), c.expect) << c.id;
        ITEMPOOL_Free(item);
    }
}

TEST_F(Desc, RecipeItemAndRecipeText) {
    ITEM* recipe = Make(kItemRecipe);
    DESC_MakeItem(recipe, &viewer);
    EXPECT_EQ(Text(), "Sword&N$SSharp.$B&N-Potion(2)&N-Mail(1)&N$W$B");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {0, 0}, {16, 1}}));

    // With the recipe book in a bag, the recipe can be learned.
    INVEN_pItem[1][3] = Make(kItemRecipeBook);
    DESC_SetRemakeEx(0, 0, nullptr, 0);
    DESC_MakeItem(recipe, &viewer);
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {0, 0}, {16, 0}}));

    DESC_MakeRecipe(1);  // a special recipe: the target first
    EXPECT_EQ(Text(), "Buckler&N-Buckler(1)&N-Potion(1)&N");
    DESC_MakeRecipe(7);
    EXPECT_EQ(Text(), "");
    DESC_MakeEquipStuff(&viewer);
    EXPECT_EQ(Text(), "인벤토리에서&N착용가능한 장비를&N선택해주세요.&N");
}

TEST_F(Desc, PopUpButtonsByScreen) {
    struct Case {
        const char* what;
        int id;
        void (*setup)(ITEM* item, CHARACTER* viewer);
        ButtonList expect;
    } cases[] = {
        // Data ids 1 to 4 always offer to be put on as a bag.
        {"grid: a usable potion", kItemPotion, nullptr, {{23, 3}, {0, 0}, {3, 0}, {5, 0}, {12, 0}}},
        {"grid: a potion on the shortcut bar", kItemPotion,
         [](ITEM*, CHARACTER*) { PLAYER_ShortcutBar[4].nType = 2; PLAYER_ShortcutBar[4].nID = kItemPotion; },
         {{23, 3}, {0, 0}, {3, 0}, {5, 0}, {13, 0}}},
        {"grid: an item that cannot be dropped", kItemPotion,
         [](ITEM*, CHARACTER*) { PokeU8(EXCELDATA_ITEMDATABASE, kItemPotion, 6, 0x81); },
         {{23, 3}, {0, 1}, {3, 0}, {5, 0}, {12, 0}}},
        {"grid: armour too high to wear", kItemArmour105, nullptr, {{23, 3}, {0, 0}, {1, 1}}},
        {"grid: a bag", kItemBag, nullptr, {{23, 3}, {0, 0}, {3, 0}}},
        {"grid: a data id past 4", kItemRepairTool, nullptr, {{23, 3}, {0, 0}}},
        {"bag row of bag 2", kItemSword, [](ITEM*, CHARACTER*) { INVENUI_nActiveArea = 0; INVEN_nBagSlotSelected = 2; },
         {{23, 3}, {4, 0}, {1, 0}}},
        {"bag row of bag 4", kItemSword, [](ITEM*, CHARACTER*) { INVENUI_nActiveArea = 0; INVEN_nBagSlotSelected = 4; },
         {{23, 3}, {1, 0}}},
        {"equipment area", kItemSword, [](ITEM*, CHARACTER*) { INVENMENU_nActiveArea = 0; }, {{23, 3}, {2, 0}}},
        {"equipment area: fixed in place", kItemSword,
         [](ITEM*, CHARACTER*) { INVENMENU_nActiveArea = 0; PokeU8(EXCELDATA_ITEMDATABASE, kItemSword, 6, 0x20); },
         {{23, 3}, {2, 1}}},
        {"shop: selling", kItemPotion, [](ITEM*, CHARACTER*) { GAMESTATE_nState = 16; STOREMENU_nActiveArea = 1; },
         {{23, 3}, {20, 0}}},
        {"shop: selling what cannot be sold", kItemPotion,
         [](ITEM*, CHARACTER*) { GAMESTATE_nState = 16; STOREMENU_nActiveArea = 1; PokeU8(EXCELDATA_ITEMDATABASE, kItemPotion, 5, 0x21); },
         {{23, 3}, {20, 1}}},
        {"shop that repairs: damaged armour", kItemArmour,
         [](ITEM* i, CHARACTER*) { GAMESTATE_nState = 16; STOREMENU_nActiveArea = 1; NPCTASKLIST_nSelectedType = 2; i->nValue = UTIL_SetBitValue(i->nValue, 31, 25, 99); },
         {{23, 3}, {20, 0}, {17, 0}}},
        {"shop that repairs: intact armour", kItemArmour,
         [](ITEM*, CHARACTER*) { GAMESTATE_nState = 16; STOREMENU_nActiveArea = 1; NPCTASKLIST_nSelectedType = 1; },
         {{23, 3}, {20, 0}, {17, 1}}},
        {"shop: buying", kItemPotion, [](ITEM*, CHARACTER*) { GAMESTATE_nState = 16; STOREMENU_nActiveArea = 0; },
         {{23, 3}, {21, 0}}},
        {"crafting: a chaos target for the special recipe", kItemShield,
         [](ITEM*, CHARACTER*) { GAMESTATE_nState = 31; MIXMENU_nRecipeID = 1; PokeU8(EXCELDATA_ITEMDATABASE, kItemShield, 6, 0x04); },
         {{23, 3}, {7, 0}}},
        {"crafting: a stuff of the recipe without the flag", kItemPotion,
         [](ITEM*, CHARACTER*) { GAMESTATE_nState = 31; MIXMENU_nRecipeID = 0; },
         {{23, 3}}},
    };
    for (const Case& c : cases) {
        SetUp();
        viewer.nMercenarySlot = 0;  // the hero's slot: only heroes and mercenaries change equipment
        ITEM* item = Make(c.id);
        if (c.setup != nullptr) c.setup(item, &viewer);
        DESC_SetRemakeEx(0, 0, nullptr, 0);
        DESC_MakeItem(item, &viewer);
        EXPECT_EQ(Buttons(), c.expect) << c.what;
        TearDown();
    }
}

TEST_F(Desc, SkillText) {
    SKILLUI_ENTRY slash{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED | SKILLUI_FLAG_ACTIVE, kActSlash, 3, 0};
    // Level 4 needs 10 + 3 x 2 = 16.
    viewer.nLevel = 15;
    DESC_MakeSkill(&slash, &viewer);
    EXPECT_EQ(Text(), "Level: 3 ( $RLv 16$B )&NMana: 15&NCool: 4s&NHits for 30 and 1%.");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {24, 2}, {19, 1}, {14, 0}}));

    viewer.nLevel = 16;
    slash.nFlags |= SKILLUI_FLAG_RAISE;
    PLAYER_ShortcutBar[0].nType = 1;
    PLAYER_ShortcutBar[0].nID = kActSlash;
    DESC_SetRemakeEx(1, 0, nullptr, 0);
    DESC_MakeSkill(&slash, &viewer);
    EXPECT_EQ(Text().substr(0, 11), "Level: 3&NM");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {24, 2}, {19, 0}, {15, 0}}));

    // At its maximum: no requirement, no level-up toggle; the party page hides the learn button.
    slash.nFlags |= SKILLUI_FLAG_MAXIMUM;
    g_uiView.nPage = 4;
    Party_state = 1;
    viewer.nLevel = 1;
    DESC_SetRemakeEx(1, 0, nullptr, 0);
    DESC_MakeSkill(&slash, &viewer);
    EXPECT_EQ(Text().substr(0, 10), "Level: 3&N");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {15, 0}}));

    // A passive skill not yet learned: level 1 is shown, no mana line, no shortcut button.
    SKILLUI_ENTRY guard{SKILLUI_FLAG_OPEN, kActGuard, 0, 0};
    g_uiView.nPage = 0;
    viewer.nLevel = 10;
    DESC_SetRemakeEx(1, 0, nullptr, 0);
    DESC_MakeSkill(&guard, &viewer);
    EXPECT_EQ(Text(), "Level: 1&NBlocks 2.");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}, {24, 2}, {19, 1}}));

    // A skill without a training row or description: the level line and its mana alone.
    SKILLUI_ENTRY plain{SKILLUI_FLAG_OPEN, kActPlain, 2, 0};
    DESC_SetRemakeEx(1, 0, nullptr, 0);
    DESC_MakeSkill(&plain, &viewer);
    EXPECT_EQ(Text(), "Level: 2&NMana: 0&NCool: 0s&N");
    EXPECT_EQ(Buttons(), (ButtonList{{23, 3}}));
    DESC_MakeSkill(nullptr, &viewer);
    EXPECT_EQ(Text(), "");
}

TEST_F(Desc, SkillAbilityAndComparisonSize) {
    const int32_t variables[2] = {3, 10}, zero[2] = {0, 10};
    EXPECT_EQ(DESC_GetSkillAbility("a 10 *", variables, 0), 30);
    EXPECT_EQ(DESC_GetSkillAbility("a b + 3 *", variables, 1), 3);     // 39 / 10
    EXPECT_EQ(DESC_GetSkillAbility("0 a b + -", variables, 1), -1);    // -13 / 10 toward zero
    EXPECT_EQ(DESC_GetSkillAbility("a 10 *", zero, 0), 0);

    // Two non-empty formulas: 20 + 14 + 20 + 14 + 4 x 14 for an active skill.
    SKILLUI_ENTRY slash{SKILLUI_FLAG_OPEN, kActSlash, 1, 0};
    EXPECT_EQ(DESC_DrawSkillLevelUpInfoHeight(&slash, &viewer) >> 16, 124);
    SKILLUI_ENTRY guard{SKILLUI_FLAG_OPEN, kActGuard, 1, 0};
    EXPECT_EQ(DESC_DrawSkillLevelUpInfoHeight(&guard, &viewer) >> 16, 20 + 14 + 2 * 14);
    SKILLUI_ENTRY plain{SKILLUI_FLAG_OPEN, kActPlain, 1, 0};
    EXPECT_EQ(DESC_DrawSkillLevelUpInfoHeight(&plain, &viewer), ((20 + 14 + 20 + 14) << 16) | 30);
}

// Formula and label ids of 0 name none, though text 0 of both tables holds a text (the sample's
// do): the one-formula skill keeps one ability line.
class DescWithTextsZero : public Desc {
protected:
    void AddTables(testsupport::GameTables& t) override {
        Desc::AddTables(t);
        t.Formula(0, "a 2 *").Text(0, "Not a label");
    }
};

TEST_F(DescWithTextsZero, IdZeroNamesNoFormula) {
    SKILLUI_ENTRY guard{SKILLUI_FLAG_OPEN, kActGuard, 1, 0};
    EXPECT_EQ(DESC_DrawSkillLevelUpInfoHeight(&guard, &viewer) >> 16, 20 + 14 + 2 * 14);
}

// The description's format text is outside input: only its integer conversions take the values,
// and only the three there are.
TEST_F(Desc, HostileSkillFormatTexts) {
    SKILLUI_ENTRY slash{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_MAXIMUM, kActSlash, 2, 0};
    const std::pair<int, const char*> cases[] = {
        {paneltest::kTextFormatPointers, "%s%n%p"},
        {paneltest::kTextFormatMany, "20 1 0 %d %d"},
        {paneltest::kTextFormatWide, "%99999d|14"},
        {paneltest::kTextFormatLong, nullptr},
    };
    for (const auto& c : cases) {
        PokeU16(EXCELDATA_SKILLDESCBASE, 0, 1, c.first);
        DESC_MakeSkill(&slash, &viewer);
        const std::string head = "Level: 2&NMana: 10&NCool: 4s&N";
        ASSERT_EQ(Text().substr(0, head.size()), head);
        if (c.second != nullptr) {
            EXPECT_EQ(Text().substr(head.size()), c.second);
        } else {
            EXPECT_EQ(Text().size(), 511u);  // a format text longer than the panel is cut
        }
    }
}

TEST_F(Desc, TextStaysWithin511BytesOnACharacterBoundary) {
    // Options named with 250 two-byte characters overflow the text.
    ITEM* sword = Make(kItemSword);
    for (int o = 0; o < 3; ++o) {
        ITEM_AddOptionEx(sword, 0, o, o + 1);
        PokeU16(EXCELDATA_ITEMOPTINFOBASE, o, 0, paneltest::kTextWide);
    }
    DESC_MakeItem(sword, &viewer);
    const std::string wide = MEMORYTEXT_GetText(paneltest::kTextWide);
    const std::string text = Text();
    const size_t options = text.find("$S");
    ASSERT_NE(options, std::string::npos);
    const std::string full = text.substr(0, options) + "$S" + wide + ": 1&N" + wide + ": 2&N";
    EXPECT_EQ(full.substr(0, text.size()), text);
    EXPECT_GE(text.size(), 510u);
    EXPECT_LE(text.size(), 511u);
    // Whole characters only: the text ends on a character's last byte.
    EXPECT_EQ(static_cast<unsigned char>(text.back()), 0xA9);
    // Nothing is added after the cut, not even the short pieces that would still fit.
    EXPECT_EQ(text.find("$B", options), std::string::npos);
}

TEST_F(Desc, MissingLabelsPrintAsEmpty) {
    PokeU16(EXCELDATA_SYMBOLBASE, 16, 0, 60000);
    PokeU16(EXCELDATA_ITEMOPTINFOBASE, kOptionStrength, 0, 60000);
    ITEM* armour = Make(kItemArmour);
    ITEM_AddOptionEx(armour, 0, kOptionStrength, 2);
    DESC_MakeItem(armour, &viewer);
    EXPECT_EQ(Text().substr(0, 9), ": $B10$B&");
    EXPECT_NE(Text().find("$S: 2&N$B"), std::string::npos);
}

TEST_F(Desc, PanelSizes) {
    ITEM* potion = Make(kItemPotion);
    DESC_SetRemakeEx(0, reinterpret_cast<uintptr_t>(potion), &viewer, 0);
    DESC_Make(100, 100);
    const int32_t lines = DESC_nLineCount;
    EXPECT_GE(lines, 1);
    EXPECT_EQ(DESC_nWidth, 202);
    // The text's height, then the pop-up's row of buttons under it: the row starts 15 above the
    // text's bottom edge plus 8 and takes 44, with 15 below.
    auto withRow = [](int32_t text) { return text - 15 + 8 + 44 + 15; };
    ASSERT_GT(PopUpButton_GetCount(), 0);
    EXPECT_EQ(DESC_nHeight, withRow(32 + 39 + lines * 14 + 15));
    EXPECT_EQ(DESC_bDisplayed, 0);
    EXPECT_EQ(g_popUpButton.pTarget, &viewer);
    GAMESTATE_nState = 16;  // the shop adds a price line
    DESC_Make(100, 100);
    EXPECT_EQ(DESC_nHeight, withRow(32 + 39 + lines * 14 + 15 + 20));
    GAMESTATE_nState = 3;

    // A recipe with a fee grows by 20; one without does not.
    DESC_SetRemakeEx(2, 0, nullptr, 0);
    DESC_Make(0, 0);
    EXPECT_EQ(DESC_nWidth, 250);
    EXPECT_EQ(DESC_nHeight, DESC_nLineCount * 14 + 30 + 20 + 20);
    DESC_SetRemakeEx(2, 1, nullptr, 0);
    DESC_Make(0, 0);
    EXPECT_EQ(DESC_nHeight, DESC_nLineCount * 14 + 30 + 20);

    DESC_SetRemakeEx(3, 0, nullptr, 0);
    DESC_Make(0, 0);
    EXPECT_EQ(DESC_nWidth, 110);
    EXPECT_EQ(DESC_nHeight, 56);

    // A skill's panel holds its level-up comparison and its name.
    SKILLUI_ENTRY slash{SKILLUI_FLAG_OPEN, kActSlash, 1, 0};
    DESC_SetRemakeEx(1, reinterpret_cast<uintptr_t>(&slash), &viewer, 0);
    bDESC_SkillInfo = 1;
    DESC_Make(0, 0);
    EXPECT_EQ(bDESC_SkillInfo, 0);
    EXPECT_GE(DESC_nWidth, 224);
    EXPECT_GE(DESC_nHeight, 38 + 39 + 124 + 15 + 20);
}

TEST_F(Desc, DrawBuildsOnceAfterTheWaitAndOnlyWhenShown) {
    ITEM* potion = Make(kItemPotion);
    DESC_SetRemake(0, reinterpret_cast<uintptr_t>(potion), &viewer);
    EXPECT_EQ(DESC_nWaitFrame, 1);
    DESC_Draw(0, 0);  // waits
    EXPECT_EQ(DESC_bRemake, 1);
    EXPECT_EQ(DESC_nWaitFrame, 0);
    DESC_Draw(0, 0);
    EXPECT_EQ(DESC_bRemake, 0);
    EXPECT_EQ(selectedItem, potion);
    EXPECT_NE(Text().find("A red drink."), std::string::npos);

    struct Case {
        const char* what;
        void (*setup)();
    } hidden[] = {
        {"off", [] { DESC_bOn = 0; }},
        {"not displayable", [] { DESC_bDisplay = 0; }},
        {"no subject", [] { DESC_pData = 0; }},
    };
    for (const Case& c : hidden) {
        DESC_SetRemakeEx(0, reinterpret_cast<uintptr_t>(potion), &viewer, 0);
        c.setup();
        DESC_Draw(0, 0);
        EXPECT_EQ(DESC_bRemake, 1) << c.what;
    }
    SKILLUI_ENTRY closed{0, kActSlash, 1, 0};
    DESC_SetRemakeEx(1, reinterpret_cast<uintptr_t>(&closed), &viewer, 0);
    DESC_Draw(0, 0);
    EXPECT_EQ(DESC_bRemake, 1);
    // Recipes and the hint need no subject pointer.
    DESC_SetRemakeEx(3, 0, nullptr, 0);
    DESC_Draw(0, 0);
    EXPECT_EQ(DESC_bRemake, 0);
}

TEST_F(Desc, PanelKeyTogglesWithoutLosingTheText) {
    ITEM* potion = Make(kItemPotion);
    DESC_SetRemakeEx(0, reinterpret_cast<uintptr_t>(potion), &viewer, 0);
    DESC_Draw(0, 0);
    const std::string built = Text();
    EXPECT_EQ(DESC_PressKey(KEYSET_nData[4]), 0);
    EXPECT_EQ(DESC_PressKey(KEYSET_nData[17]), 1);
    EXPECT_EQ(DESC_bOn, 0);
    EXPECT_EQ(DESC_PressKey(KEYSET_nData[17]), 1);
    EXPECT_EQ(DESC_bOn, 1);
    EXPECT_EQ(Text(), built);
}

}  // namespace

}  // namespace s_ui_desc_test
