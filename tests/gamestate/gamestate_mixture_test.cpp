// The crafting screen over an item catalogue and recipes of the test's own: no recipe leaves the
// buttons idle, the count wraps over 0 and the maximum, a recipe row from 128 on stays the
// screen's recipe, making runs one result every 10 frames and saves at the end, a run stopped by
// key keeps its results unsaved, a full inventory stops before stuff and fee are taken, a target
// for row 6 already marked is refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/item_tables.h"
#include "support/save_world.h"
#include "touch/ScrollObj.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mixture.h"

namespace gamestate_mixture_test {

using namespace testsupport;

namespace {

enum { kArmourRecipe = 0, kChaosRecipe = 6, kHighRecipe = 140, kRows = 141 };
constexpr int kFee = 100;

class MixtureScreen : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_MIXTUREBASE, 29).Size(EXCELDATA_TEXTDATABASE, 2).Size(EXCELDATA_SYMBOLBASE, 2);
        for (int r = 0; r < kRows; ++r) t.At(EXCELDATA_MIXTUREBASE, r).u16(4, kItemRing).u16(22, 0xFFFF);
        // Armour from 2 potions, fee 100.
        t.At(EXCELDATA_MIXTUREBASE, kArmourRecipe).u16(4, kItemArmour).u16(10, kItemPotion).u8(12, 2).u32(25, kFee);
        // A ring from 1 potion, far past 127.
        t.At(EXCELDATA_MIXTUREBASE, kHighRecipe).u16(4, kItemRing).u16(10, kItemPotion).u8(12, 1);
        // The special recipe of row 6 on a sword.
        t.At(EXCELDATA_MIXTUREBASE, kChaosRecipe).u16(4, kItemRing).u16(10, kItemPotion).u8(12, 1).u16(22, kItemSword).u8(24, 1);
        t.At(EXCELDATA_ITEMDATABASE, kItemSword).u8(6, ITEMDATA_FLAG6_CHAOS_TARGET);
        for (int m : {0, 6, 8, 19, 177, 178, 179, 180, 181}) {
            t.At(EXCELDATA_TEXTDATABASE, m).u16(0, 3000 + m);
            t.Text(3000 + m, "Message " + std::to_string(m));
        }
        t.At(EXCELDATA_SYMBOLBASE, 54).u16(0, 2054);
        t.Text(2054, "%d/%d");
    }
    void SetUp() override {
        ItemTablesTest::SetUp();
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        LISTBOXPOOL_Create();
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        ScrollObject_Initialize();
        DESC_Initialize();
        MIXMENU_Reset();
    }
    void TearDown() override {
        POPUPMSG_Free();
        if (GAMESTATE_fpExit != nullptr) GAMESTATE_fpExit();
        GAMESTATE_Reset();
        MIXMENU_Reset();
        MIXSYSTEM_Reset();
        ItemTablesTest::TearDown();
    }
    static void Enter() {
        GAMESTATE_SetState(GAMESTATE_MIXTURE);
        ASSERT_EQ(GAMESTATE_nState, GAMESTATE_MIXTURE);
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static void Touch(int control) {
        const int32_t* r = g_GameMixtureButton[control];
        GAMESATE_TouchMixture(23, static_cast<uint32_t>((r[0] + r[2]) / 2), static_cast<uint32_t>((r[1] + r[3]) / 2));
        for (int i = 0; i < 3; ++i) GAMESTATE_DrawMixture();
    }
    static void AnswerYes() {
        POPUPMSG_Callback yes = POPUPMSG_fpOK;
        POPUPMSG_Free();
        ASSERT_NE(yes, nullptr);
        yes(0);
    }
    // Whether the game was saved (the slot's file written) since the last look.
    bool Saved() { return slot.Written(); }
    SlotWatch slot;
};

TEST_F(MixtureScreen, WithNoRecipeTheButtonsDoNothing) {
    Enter();
    EXPECT_EQ(MIXMENU_nRecipeID, -1);
    for (int control : {MIXTURE_BUTTON_PREV, MIXTURE_BUTTON_BOOK, MIXTURE_BUTTON_NEXT, MIXTURE_BUTTON_DOWN,
                        MIXTURE_BUTTON_UP, MIXTURE_BUTTON_MAKE}) {
        Touch(control);
        EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr) << control;
        EXPECT_EQ(POPUPMSG_bOn & 1, 0) << control;
        EXPECT_EQ(MIXMENU_nMixCount, 0) << control;
    }
}

TEST_F(MixtureScreen, ARecipeRowPast127StaysTheRecipe) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kHighRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 3), 1);
    Enter();
    EXPECT_EQ(MIXMENU_nRecipeID, kHighRecipe);
    EXPECT_EQ(MIXMENU_nMaxMixCount, 3);
    EXPECT_EQ(MIXMENU_nMixCount, 1);
}

TEST_F(MixtureScreen, CountWrapsOverZeroAndTheMaximum) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 6), 1);
    INVEN_SetMoney(1000);
    Enter();
    ASSERT_EQ(MIXMENU_nMaxMixCount, 3);
    Touch(MIXTURE_BUTTON_DOWN);
    EXPECT_EQ(MIXMENU_nMixCount, 0);
    Touch(MIXTURE_BUTTON_DOWN);
    EXPECT_EQ(MIXMENU_nMixCount, 3);
    Touch(MIXTURE_BUTTON_UP);
    EXPECT_EQ(MIXMENU_nMixCount, 0);
    Touch(MIXTURE_BUTTON_MAKE);
    EXPECT_EQ(BoxText(), "Message 178");
}

TEST_F(MixtureScreen, MakingRunsOneResultEveryTenFramesAndSavesAtTheEnd) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 6), 1);
    INVEN_SetMoney(1000);
    Enter();
    Touch(MIXTURE_BUTTON_UP);
    Touch(MIXTURE_BUTTON_UP);
    ASSERT_EQ(MIXMENU_nMixCount, 3);
    Touch(MIXTURE_BUTTON_MAKE);
    ASSERT_EQ(BoxText(), "Message 19");
    AnswerYes();
    slot.Start();
    for (int made = 1; made <= 3; ++made) {
        for (int f = 1; f < MIXTURE_MAKE_FRAMES; ++f) {
            GAMESTATE_ProcessMixture();
            ASSERT_EQ(MIXMENU_nFrame, f);
            ASSERT_EQ(INVEN_GetItemCount(kItemArmour), made - 1);
        }
        GAMESTATE_ProcessMixture();
        EXPECT_EQ(INVEN_GetItemCount(kItemArmour), made);
        EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 6 - 2 * made);
        EXPECT_EQ(INVEN_GetMoney(), 1000u - kFee * made);
        EXPECT_EQ(Saved(), made == 3) << made;
    }
    EXPECT_EQ(SlotBlock(SAVE_BLOCK_INVENTORY), WorldBlock(SAVE_BLOCK_INVENTORY)) << "the saved bag holds the results";
    EXPECT_EQ(MIXMENU_bStart, 0);
    EXPECT_EQ(MIXMENU_nMaxMixCount, 0);
}

TEST_F(MixtureScreen, BackStopsARunKeepingItsResultsUnsaved) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 6), 1);
    INVEN_SetMoney(1000);
    Enter();
    MIXMENU_nMixCount = 3;
    MIXMENU_StartMix(0);
    slot.Start();
    for (int f = 0; f < MIXTURE_MAKE_FRAMES; ++f) GAMESTATE_ProcessMixture();
    GAMESTATE_PressKeyMixture(KEYSET_nData[18]);
    EXPECT_EQ(MIXMENU_bStart, 0);
    for (int f = 0; f < 2 * MIXTURE_MAKE_FRAMES; ++f) GAMESTATE_ProcessMixture();
    EXPECT_EQ(INVEN_GetItemCount(kItemArmour), 1);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_MIXTURE);
}

TEST_F(MixtureScreen, AFullInventoryStopsBeforeStuffAndFeeAreTaken) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 6), 1);
    for (int s = 1; s < INVEN_GetBagSize(0); ++s) ASSERT_EQ(INVEN_SaveItemData(kItemRing, 1), 1);
    INVEN_SetMoney(1000);
    Enter();
    MIXMENU_StartMix(0);
    for (int f = 0; f < MIXTURE_MAKE_FRAMES; ++f) GAMESTATE_ProcessMixture();
    EXPECT_EQ(BoxText(), "Message 0");
    EXPECT_EQ(MIXMENU_bStart, 0);
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 6);
    EXPECT_EQ(INVEN_GetMoney(), 1000u);
}

TEST_F(MixtureScreen, RowSixRefusesATargetAlreadyMarked) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kChaosRecipe), 1);
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    sword->nCode = static_cast<uint16_t>(sword->nCode | 1);
    ASSERT_EQ(INVEN_SaveItem(sword), 1);
    ITEM* plain = ITEMSYSTEM_CreateItem(kItemSword);
    ASSERT_EQ(INVEN_SaveItem(plain), 1);
    Enter();
    INVENUI_pItemBox->nFocus = 0;
    GAMESTATE_TouchAddChaosItem();
    EXPECT_EQ(BoxText(), "Message 180");
    EXPECT_EQ(MIXMENU_pStuffList[0].pItem, nullptr);
    POPUPMSG_Free();
    INVENUI_pItemBox->nFocus = 1;
    GAMESTATE_TouchAddChaosItem();
    EXPECT_EQ(MIXMENU_pStuffList[0].pItem, plain);
    EXPECT_EQ(MIXMENU_pStuffList[0].nCount, 1);
}

TEST_F(MixtureScreen, TouchControlsByArea) {
    struct Case {
        int x, y, control;
    };
    Enter();
    for (const Case& c : {Case{68, 40, MIXTURE_BUTTON_PREV}, Case{223, 255, MIXTURE_BUTTON_DOWN},
                          Case{223, 219, MIXTURE_BUTTON_UP}, Case{80, 275, MIXTURE_BUTTON_MAKE},
                          Case{64, 36, MIXTURE_BUTTON_PREV}, Case{5, 5, -1}}) {
        EXPECT_EQ(GAMESTATE_SelectButtonMixture(c.x, c.y), c.control) << c.x << "," << c.y;
    }
}

TEST_F(MixtureScreen, AChaosThatDoesNotTakeIsStoredAsAResult) {
    // Row 6 makes a ring, not an elixir: no chaos is applied, so the ring goes into the bags and
    // the stuff is taken as for an ordinary result; the target stays as it was.
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kChaosRecipe), 1);
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    ASSERT_EQ(INVEN_SaveItem(sword), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 2), 1);
    Enter();
    ASSERT_EQ(MIXMENU_nMaxMixCount, 1);
    INVENUI_pItemBox->nFocus = 0;
    GAMESTATE_TouchAddChaosItem();
    ASSERT_EQ(MIXMENU_pStuffList[0].pItem, sword);
    Touch(MIXTURE_BUTTON_MAKE);
    ASSERT_EQ(BoxText(), "Message 19");
    AnswerYes();
    for (int f = 0; f < MIXTURE_MAKE_FRAMES; ++f) GAMESTATE_ProcessMixture();
    EXPECT_EQ(INVEN_GetItemCount(kItemRing), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 1);
    EXPECT_EQ(ITEM_GetChaosMark(sword), 0);
    EXPECT_EQ(MIXMENU_bStart, 0);
}

// Keys move the focus between the recipe (0), the count (1), the stuff slots (2) and the bags (3).
TEST_F(MixtureScreen, KeyAreas) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 6), 1);
    Enter();
    struct Case {
        int area, key, after;
    };
    const int up = KEYSET_nData[2], down = KEYSET_nData[3], left = KEYSET_nData[0], right = KEYSET_nData[1];
    for (const Case& c : {Case{0, down, 1}, Case{1, up, 0}, Case{1, down, 2}, Case{2, up, 1}, Case{0, up, 0},
                          Case{1, left, 1}}) {
        MIXMENU_SetActiveArea(c.area);
        if (c.area == 2) MIXMENU_pStuffBox->nFocus = 0;
        GAMESTATE_PressKeyMixture(c.key);
        EXPECT_EQ(MIXMENU_nActiveArea, c.after) << c.area << " key " << c.key;
    }
    // In the count area left and right count down and up, wrapping.
    MIXMENU_SetActiveArea(1);
    MIXMENU_nMixCount = 1;
    GAMESTATE_PressKeyMixture(left);
    EXPECT_EQ(MIXMENU_nMixCount, 0);
    GAMESTATE_PressKeyMixture(left);
    EXPECT_EQ(MIXMENU_nMixCount, 3);
    GAMESTATE_PressKeyMixture(right);
    EXPECT_EQ(MIXMENU_nMixCount, 0);
    // From the last stuff slot right goes into the bags; from the bags' first column left back.
    MIXMENU_SetActiveArea(2);
    MIXMENU_pStuffBox->nFocus = 3;
    GAMESTATE_PressKeyMixture(right);
    EXPECT_EQ(MIXMENU_nActiveArea, 3);
    EXPECT_EQ(MIXMENU_pStuffBox->nFocus, -1);
    ASSERT_GE(INVENUI_pItemBox->nFocus, 0);
    INVENUI_pItemBox->nFocus = 0;
    GAMESTATE_PressKeyMixture(left);
    EXPECT_EQ(MIXMENU_nActiveArea, 2);
    // Select on the recipe opens the book; back closes it, back again leaves for play.
    MIXMENU_SetActiveArea(0);
    GAMESTATE_PressKeyMixture(KEYSET_nData[4]);
    EXPECT_NE(MIXSYSTEM_pRecipeBox, nullptr);
    GAMESTATE_PressKeyMixture(KEYSET_nData[18]);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_MIXTURE);
    GAMESTATE_PressKeyMixture(KEYSET_nData[18]);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// The count format comes from the tables: a text with conversions that take no integer is written
// as it stands instead of reading arguments that are not there.
class MixtureScreenOddFormat : public MixtureScreen {
protected:
    void AddTables(GameTables& t) override {
        MixtureScreen::AddTables(t);
        t.Text(2054, "%s%n%d/%d %s %99999d");
    }
};

TEST_F(MixtureScreenOddFormat, TheCountFormatTakesOnlyItsIntegers) {
    ASSERT_EQ(MIXSYSTEM_AddRecipe(kArmourRecipe), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 1), 1);
    Enter();
    for (int i = 0; i < 3; ++i) GAMESTATE_DrawMixture();
    MIXMENU_DrawStuffSlot(MIXMENU_pStuffBox, 0, 40, 225);
    char out[64];
    const int32_t values[2] = {1, 2};
    UTIL_FormatInts(out, sizeof out, UI_GetTableText(EXCELDATA_SYMBOLBASE, 54), values, 2);
    EXPECT_EQ(std::string(out), "%s%n1/2 %s %99999d");
}

}  // namespace

}  // namespace gamestate_mixture_test
