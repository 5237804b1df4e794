// Shared set-up of the game panel tests: the item catalogue of the item tests plus the rows the
// description builder and the panels read (labels, option names, classes, acts, skill training and
// description rows, recipes, pack contents, flavour texts), a character to view them, and the
// panels' state reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "support/game_tables.h"
#include "support/item_tables.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_skill.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_npc.h"
#include "world/s_player.h"

namespace paneltest {

// Data ids added to the catalogue.
enum {
    kItemEther = 25,
    kItemSeal = 30,
    kItemRecipeBook = 32,
    kItemPack = 40,
    kItemHerb = 41,       // a material of a fifth-bag class
    kItemRepairTool = 720,
};

// Acts and their training rows.
enum {
    kActSlash = 10,   // active, trained by row 0 (class 0): base 10, maximum 5, extra 2, step 2
    kActGuard = 11,   // passive, row 1 (class 0): base 1, maximum 3, step 1
    kActPlain = 12,   // no training row
};

// Texts for the bounds: 250 two-byte characters, and format texts as a damaged table may hold.
enum {
    kTextWide = 900,
    kTextFormatPointers = 910,
    kTextFormatMany = 911,
    kTextFormatWide = 912,
    kTextFormatLong = 913,
};

// Option ids of the catalogue and the ones added here.
enum { kOptionStrength = 0, kOptionSkill = 7, kOptionTenths = 9, kOptionStatShown = 28 };

inline void AddPanelTables(testsupport::GameTables& t) {
    using testsupport::ItemNameText;
    // Labels.
    const std::pair<int, const char*> labels[] = {
        {16, "Level"}, {17, "Class"},   {18, "Mercenary"}, {19, "Damage"}, {20, "Defence"}, {37, "Lv"},
        {54, "%d/%d"}, {72, "SKILL"},   {92, "Mana"},      {93, "Ability"}, {95, "Cool"},  {96, "s"},
        {98, "Speed"}, {111, "Fee"},    {148, "Apply it"},
    };
    for (int r = 0; r <= 150; ++r) t.At(EXCELDATA_SYMBOLBASE, r).u16(0, 1000 + r);
    for (const auto& l : labels) t.Text(1000 + l.first, l.second);

    // Option names; option 9 is shown in tenths, 28 shows the wearer's stat 5.
    for (int o = 0; o <= 28; ++o) t.At(EXCELDATA_ITEMOPTINFOBASE, o).u16(0, 300 + o);
    t.Text(300, "Strength").Text(306, "Life").Text(307, "Skill").Text(308, "Power").Text(309, "Critical");
    t.Text(328, "Luck");
    t.At(EXCELDATA_ITEMOPTINFOBASE, kOptionTenths).u8(6, 1);

    // Item class 7: materials that go only into the fifth bag.
    t.At(EXCELDATA_ITEMCLASSBASE, 7).u16(0, 107).u8(2, 0x08).u16(6, 97);
    t.Text(107, "Material");
    struct Item {
        int id, cls, flag6;
        const char* name;
    };
    const Item items[] = {
        {kItemEther, 2, 0, "Ether"},          {kItemSeal, 2, 0, "Seal"},      {kItemRecipeBook, 2, 0, "Book"},
        {kItemPack, 2, 0, "Starter Pack"},   {kItemHerb, 7, 0, "Herb"},      {kItemRepairTool, 2, 0, "Hammer"},
    };
    for (const Item& i : items) {
        t.At(EXCELDATA_ITEMDATABASE, i.id).u16(0, ItemNameText(i.id)).u8(2, i.cls).u8(4, 1).u8(6, i.flag6).u16(7, i.id);
        t.Text(ItemNameText(i.id), i.name);
    }

    // Character classes.
    t.Size(EXCELDATA_CHARCLASSBASE, 15);
    t.At(EXCELDATA_CHARCLASSBASE, 0).u16(0, 600);
    t.At(EXCELDATA_CHARCLASSBASE, 1).u16(0, 601);
    t.Text(600, "Warrior").Text(601, "Archer");

    // Acts: name, icon (+9), flags (+10), mana formula (+12), cool-down (+14), training row (+22).
    t.Size(EXCELDATA_ACTDATABASE, 30);
    t.At(EXCELDATA_ACTDATABASE, kActSlash).u16(0, 400).u8(9, 3).u8(10, 0x01).u16(12, 20).u16(14, 4).u8(22, 0);
    t.At(EXCELDATA_ACTDATABASE, kActGuard).u16(0, 401).u8(9, 9).u8(10, 0x02).u8(22, 1);
    t.At(EXCELDATA_ACTDATABASE, kActPlain).u16(0, 402).u8(9, 1).u8(10, 0x01).u8(22, 0xFF);
    t.Text(400, "Slash").Text(401, "Guard").Text(402, "Rest");
    t.Formula(20, "a 5 *");

    // Training rows: class, act, kind, -, base level, maximum, extra, step, open bit.
    t.Size(EXCELDATA_SKILLTRAINBASE, 9);
    t.At(EXCELDATA_SKILLTRAINBASE, 0).u8(0, 0).u8(1, kActSlash).u8(2, 0).u8(4, 10).u8(5, 5).u8(6, 2).u8(7, 2).u8(8, 0);
    t.At(EXCELDATA_SKILLTRAINBASE, 1).u8(0, 0).u8(1, kActGuard).u8(2, 1).u8(4, 1).u8(5, 3).u8(6, 0).u8(7, 1).u8(8, 1);
    t.At(EXCELDATA_SKILLTRAINBASE, 2).u8(0, 1).u8(1, kActPlain).u8(2, 0).u8(4, 1).u8(5, 3).u8(6, 0).u8(7, 1).u8(8, 2);

    // Skill descriptions: act, format text, divide flags, three formulas, three labels.
    t.Size(EXCELDATA_SKILLDESCBASE, 16);
    t.At(EXCELDATA_SKILLDESCBASE, 0).u8(0, kActSlash).u16(1, 800).u8(3, 0x02).u16(4, 21).u16(6, 22).u16(10, 801).u16(12, 802);
    t.At(EXCELDATA_SKILLDESCBASE, 1).u8(0, kActGuard).u16(1, 804).u16(4, 24).u16(10, 805);
    t.Text(800, "Hits for %d and %d%%.").Text(801, "Power").Text(802, "Bonus").Text(804, "Blocks %d.").Text(805, "Block");
    t.Formula(21, "a 10 *").Formula(22, "a b +").Formula(24, "b 2 *");

    // Recipes: recipe item (+2), product (+4), stuff A to D (+10 .. +21), target (+22), fee (+25).
    t.Size(EXCELDATA_MIXTUREBASE, 29);
    t.At(EXCELDATA_MIXTUREBASE, 0).u16(2, testsupport::kItemRecipe).u16(4, testsupport::kItemSword)
        .u16(10, testsupport::kItemPotion).u8(12, 2).u16(13, testsupport::kItemArmour).u8(15, 1)
        .u16(16, 0xFFFF).u16(19, 0xFFFF).u16(22, 0xFFFF).u32(25, 250);
    t.At(EXCELDATA_MIXTUREBASE, 1).u16(2, 0).u16(4, testsupport::kItemShield).u16(10, testsupport::kItemPotion).u8(12, 1)
        .u16(13, 0xFFFF).u16(16, 0xFFFF).u16(19, 0xFFFF).u16(22, testsupport::kItemShield).u8(24, 1);

    // Pack contents and flavour texts.
    t.Size(EXCELDATA_ITEMPACKBASE, 5);
    t.At(EXCELDATA_ITEMPACKBASE, 0).u16(0, kItemPack).u16(2, testsupport::kItemPotion).u8(4, 5);
    t.At(EXCELDATA_ITEMPACKBASE, 1).u16(0, kItemPack).u16(2, testsupport::kItemSword).u8(4, 1);
    t.Size(EXCELDATA_ITEMDESCBASE, 4);
    t.At(EXCELDATA_ITEMDESCBASE, 0).u16(0, testsupport::kItemPotion).u16(2, 700);
    t.At(EXCELDATA_ITEMDESCBASE, 1).u16(0, testsupport::kItemSword).u16(2, 701);
    t.Text(700, "A red drink.").Text(701, "Sharp.");

    std::string wide;
    for (int i = 0; i < 250; ++i) wide += "\xC3\xA9";
    t.Text(kTextWide, wide);
    t.Text(kTextFormatPointers, "%s%n%p").Text(kTextFormatMany, "%d %d %d %d %d").Text(kTextFormatWide, "%99999d|%x");
    t.Text(kTextFormatLong, std::string(600, 'x') + "%d");
}

// The catalogue and the panel rows loaded, the list-box pool, a hero of class 0 and level 10 to
// view them, and the screens' areas at the inventory grid of bag 0 outside the shop.
class PanelTest : public testsupport::ItemTablesTest {
protected:
    void AddTables(testsupport::GameTables& t) override { AddPanelTables(t); }
    void SetUp() override {
        ItemTablesTest::SetUp();
        if (HasFatalFailure()) return;
        CHAR_Initialize(&viewer);
        viewer.nKind = CHAR_KIND_HERO;
        viewer.nClass = 0;
        viewer.nLevel = 10;
        DESC_Reset();
        DESC_Initialize();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        ASSERT_NE(LISTBOXPOOL_pPool, nullptr);
        INVENMENU_nActiveArea = 1;
        INVENUI_nActiveArea = 1;
        INVEN_nBagSlotSelected = 0;
        GAMESTATE_nState = 3;
        STOREMENU_nActiveArea = 0;
        NPCTASKLIST_nSelectedType = 0;
        MIXMENU_nRecipeID = -1;
        g_uiView.nPage = 0;
        Party_state = 0;
        PLAYER_pActivePlayer = &viewer;
    }
    void TearDown() override {
        PLAYER_pActivePlayer = nullptr;
        LISTBOXPOOL_Reset();
        DESC_Reset();
        ItemTablesTest::TearDown();
    }

    ITEM* Make(int id) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // The pop-up's buttons in slot order as (action, kind).
    static std::vector<std::pair<int, int>> Buttons() {
        std::vector<std::pair<int, int>> out;
        for (const POPUPBUTTON& b : g_popUpButton.button) {
            if (b.nAction >= 0) out.emplace_back(b.nAction, b.nKind);
        }
        return out;
    }
    static std::string Text() { return DESC_pText; }

    CHARACTER viewer{};
};

}  // namespace paneltest
