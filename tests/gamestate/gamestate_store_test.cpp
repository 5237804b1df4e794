// The store screen: pages of 25 goods (at least one page, the page kept within them), touch areas
// widened by 2 px, bag slots beyond the open bag's size, buying fixed goods as copies and kept
// pieces as themselves, selling part of a stack, a sale the money cannot take refused with the
// item kept, the pop-up buttons' questions, and leaving by the exit button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "support/item_tables.h"
#include "touch/w_ItemDivide.h"
#include "touch/w_PopUpButton.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_deal.h"
#include "world/s_inventory.h"
#include "world/s_mercenary_system.h"
#include "world/s_item.h"
#include "world/s_money.h"
#include "world/s_npc.h"
#include "world/s_player.h"

namespace gamestate_store_test {

using namespace testsupport;

namespace {

// Drives the store state through its real entry points, over freshly loaded tables and a 480 x 320
// software framebuffer. Open rebuilds the engine, memory pool, paths and tables for each test,
// puts a bag in bag slot 0, stands the player beside an NPC whose data id selects the deal rows,
// and enters GAMESTATE_STORE. Close and TearDown take that down again. The helpers touch the
// middle of a button or area rectangle, answer the open box by calling its OK callback with its
// parameter, and read the box's text, which the tables set to "Message n" for text row n.
constexpr int kShop = 5;
// Item id of a bag that the item-static row pairs with 8, so an open bag of this kind has places 0
// to 7 only.
enum { kBag8 = 16 };

// One deal row: kind goes to byte 3, a to bytes 4-5, b to bytes 6-7. In these tests kind 0 with an
// item id in a is fixed goods, and kind 3 with b = 2 yields a single kept piece.
struct Stock {
    int kind, a, b;
};

class Store : public ::testing::Test {
protected:
    std::vector<Stock> stock;
    TempDir tmp;
    CHARACTER npc{};

    // Each call starts from a reset engine and memory pool, so a test may call it again to
    // restock; mode is handed to NPCTASKLIST_SetSelectedTask as the task the keeper was chosen
    // for.
    void Open(std::vector<Stock> rows, int mode = 1) {
        stock = std::move(rows);
        ResetEngine();
        MEM_Reset();
        MEM_Create();
        MERCENARYSYSTEM_pSlotList = nullptr;  // an earlier test's roster went with the memory pool
        // Writing an empty file creates the bundle folder, which paths_init is then given and into
        // which the tables are loaded.
        tmp.write("bundle/.keep", "");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        GameTables t;
        AddItemTables(t);
        t.Size(EXCELDATA_DEALINFOBASE, 8).Size(EXCELDATA_TEXTDATABASE, 2);
        int row = 0;
        // Rows are written in the order given, so Goods(i) refers to the i-th Stock of the call,
        // and every row belongs to keeper kShop.
        for (const Stock& s : stock) t.At(EXCELDATA_DEALINFOBASE, row++).u16(0, kShop).u8(3, s.kind).u16(4, s.a).u16(6, s.b);
        // Potion buy price 20: five potions ask 100, as BuyingPotionsNeedsTheirWholePrice expects.
        t.At(EXCELDATA_ITEMDATABASE, kItemPotion).u32(9, 20);
        t.At(EXCELDATA_ITEMDATABASE, kBag8).u16(0, ItemNameText(kBag8)).u8(2, 3);
        t.At(EXCELDATA_ITEMSTATICBASE, 1).u16(0, kBag8).u16(2, 8);
        // Text row m points at text id m, whose text is "Message m", so a box is identified by its
        // row number alone.
        for (int m : {3, 4, 5, 6, 7, 8, 38, 39, 40}) {
            t.At(EXCELDATA_TEXTDATABASE, m).u16(0, m);
            t.Text(m, "Message " + std::to_string(m));
        }
        ASSERT_TRUE(t.Load(tmp.path() + "/bundle"));
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        ITEMSYSTEM_Create();
        LISTBOXPOOL_Create();
        INVEN_Initialize();
        // A bag in bag slot 0 makes the first bag open for the inventory side of the store.
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        DEALSYSTEM_Initialize();
        STOREMENU_Reset();
        DESC_Initialize();
        npc.nKind = CHAR_KIND_NPC;
        npc.nDataID = kShop;
        // Entering the store reads the near NPC's data id: only deal rows whose first field equals
        // kShop are stocked, as AShopWithoutGoods shows with kShop + 1.
        PLAYER_pNearNPC = &npc;
        NPCTASKLIST_SetSelectedTask(1, mode);
        GAMESTATE_SetState(GAMESTATE_STORE);
        ASSERT_EQ(GAMESTATE_nState, GAMESTATE_STORE);
    }
    // Leaves the store without a sub-state to go to.
    static void Close() {
        // The box goes first, then the state's exit hook runs before the reset clears the hook,
        // and the deal system is emptied so the next Open restocks from nothing.
        POPUPMSG_Free();
        if (GAMESTATE_fpExit != nullptr) GAMESTATE_fpExit();
        GAMESTATE_Reset();
        DEALSYSTEM_Initialize();
    }
    void TearDown() override {
        Close();
        STOREMENU_Reset();
        PLAYER_pNearNPC = nullptr;
        GAMESTATE_Reset();
        host::paths_reset();
        ResetEngine();
        MEM_Reset();
    }

    // A store touch at (x, y), through the store's touch handler as its name is spelled.
    static void Touch(int x, int y) { GAMESATE_TouchStore(static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }
    // A touch on pop-up button i, then the frames until its action has run.
    static void PressButton(int i) {
        // The rectangle is x1, y1, x2, y2; its middle is always inside it, and three process
        // frames let the press effect finish and the button's action run.
        int32_t r[4];
        ASSERT_TRUE(PopUpButton_GetRect(i, r));
        Touch((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        for (int frame = 0; frame < 3; ++frame) PopUpButton_Process();
    }
    // A touch in the middle of an area.
    static void TouchArea(int area) {
        // Same x1, y1, x2, y2 layout as the pop-up buttons, so (r[0] + r[2]) / 2 lands on the area
        // whatever its 2-pixel widening.
        const int32_t* r = g_GameStoreButton[area];
        Touch((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Callback and parameter are read before the box is freed, so the callback runs with no box
    // open and the answer box it opens is the one BoxText then sees.
    static void AnswerYes() {
        POPUPMSG_Callback ok = POPUPMSG_fpOK;
        const uint64_t param = POPUPMSG_nParam;
        POPUPMSG_Free();
        ASSERT_NE(ok, nullptr);
        ok(param);
    }
    static ITEM* Stack(int id, int count) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        // The stack count sits in bits 25 to 31 of nValue, so counts up to 127 fit.
        item->nValue = UTIL_SetBitValue(item->nValue, 31, 25, static_cast<uint32_t>(count));
        return item;
    }
    static ITEM* Goods(int index) { return static_cast<ITEM*>(STORE_GetItem(nullptr, index)); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) GAMESTATE_DrawStore();
    }
};

// 26 goods at 25 a page make 2 pages: goods 0-24 on page 1, good 25 alone on page 2.
TEST_F(Store, TwentySixGoodsMakeTwoPagesAndTheTwentySixthOpensPageTwo) {
    Open(std::vector<Stock>(26, Stock{0, kItemPotion, 0}));
    EXPECT_EQ(gStoreListPageCur, 1);
    EXPECT_EQ(gStoreListPageTotal, 2);
    TouchArea(STORE_AREA_NEXT);
    EXPECT_EQ(gStoreListPageCur, 2);
    Frames(4);  // the press effect runs, then the list shows its next five rows
    // Page 2 scrolls the list to row 5, so touching the first goods cell focuses entry 25, the
    // 26th good, and shows its description.
    EXPECT_EQ(EQUIPUI_pEquipBox->nFirstRow, 5);
    TouchArea(STORE_AREA_GOODS);
    EXPECT_EQ(STOREMENU_nActiveArea, 0);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, 25);
    EXPECT_EQ(STOREMENU_GetActiveBox(), EQUIPUI_pEquipBox);
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(Goods(25)));

    // Next on the last page: the page stays and no effect scrolls the list.
    TouchArea(STORE_AREA_NEXT);
    EXPECT_EQ(gStoreListPageCur, 2);
    Frames(4);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFirstRow, 5);
    // Back to the first page, and once more stays there.
    TouchArea(STORE_AREA_PREV);
    Frames(4);
    EXPECT_EQ(gStoreListPageCur, 1);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFirstRow, 0);
    TouchArea(STORE_AREA_PREV);
    EXPECT_EQ(gStoreListPageCur, 1);
}

TEST_F(Store, AShopWithoutGoodsStillHasOnePageAndNoCellBeforeTheList) {
    // The shop is first stocked with one potion, then re-entered for a keeper with no rows, which
    // still reports one page and keeps page 1 on Next.
    Open({{0, kItemPotion, 0}}, 1);
    npc.nDataID = kShop + 1;  // a keeper the table offers nothing for
    GAMESTATE_SetState(GAMESTATE_STORE);
    EXPECT_EQ(gStoreListPageTotal, 1);
    TouchArea(STORE_AREA_NEXT);
    EXPECT_EQ(gStoreListPageCur, 1);
    // A cell beyond an empty list takes the focus but shows no description, and buying from it
    // fails with message 8.
    TouchArea(STORE_AREA_GOODS + 3);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, 3);
    EXPECT_EQ(DESC_pData, 0u);
    STORE_BuyItem(0);
    EXPECT_EQ(BoxText(), "Message 8");
}

TEST_F(Store, TouchAreasAreWidenedByTwoPixels) {
    Open({});
    const struct {
        int x, y, area;
    } cases[] = {
        {30, 56, 16}, {29, 58, -1}, {70, 60, 16}, {71, 60, 17}, {50, 93, 16}, {50, 95, -1}, {50, 98, 21},
        {274, 91, 0}, {269, 53, 41}, {302, 53, 41}, {303, 53, 42}, {98, 264, 46}, {197, 298, 47}, {198, 300, -1},
    };
    // Each case names the area a point must hit, or -1 for none; pairs one pixel apart mark where
    // a widened edge ends.
    for (const auto& c : cases) EXPECT_EQ(GAMESTATE_SelectButtonStore(c.x, c.y), c.area) << c.x << ", " << c.y;
}

TEST_F(Store, ASlotBeyondTheOpenBagIsNotTouched) {
    Open({});
    // Bag slot 0 now holds the 8-place bag, so area 12 lies beyond it and is ignored, while area 7
    // is inside.
    ITEMPOOL_Free(INVEN_pBagSlot[0]);
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kBag8);
    INVENUI_OpenBag(0);
    INVEN_pItem[0][7] = ITEMSYSTEM_CreateItem(kItemSword);
    STOREMENU_nCursor = 20;
    TouchArea(12);
    EXPECT_EQ(STOREMENU_nCursor, 20);
    TouchArea(7);
    EXPECT_EQ(STOREMENU_nCursor, 7);
    EXPECT_EQ(STOREMENU_nActiveArea, 1);
    EXPECT_EQ(INVENUI_pItemBox->nFocus, 7);
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(INVEN_pItem[0][7]));
}

TEST_F(Store, BuyingPotionsNeedsTheirWholePrice) {
    const struct {
        uint32_t money;
        const char* message;
        int potions;
        uint32_t left;
    } cases[] = {{99, "Message 6", 0, 99}, {100, "Message 39", 5, 0}, {150, "Message 39", 5, 50}};
    // Each purse restarts the store: 99 is one short of 100 and leaves everything, 100 buys five
    // and leaves 0, 150 leaves 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        Open({{0, kItemPotion, 0}});
        INVEN_SetMoney(c.money);
        TouchArea(STORE_AREA_GOODS);
        STOREMENU_PressDivideOK(Goods(0), 5);
        EXPECT_EQ(BoxText(), "Message 3");
        EXPECT_EQ(POPUPMSG_nParam, 100u);  // 5 at 20
        AnswerYes();
        EXPECT_EQ(BoxText(), c.message);
        EXPECT_EQ(INVEN_GetItemCount(kItemPotion), c.potions);
        EXPECT_EQ(INVEN_GetMoney(), c.left);
        EXPECT_NE(Goods(0), nullptr);  // fixed goods stay on sale
        Close();
    }
}

TEST_F(Store, ABoughtKeptPieceIsThatRecordAndLeavesAnEmptyCell) {
    // A kind 3 row with b = 2 sells a single piece; the buy moves that very record into the bag
    // instead of a copy.
    Open({{0, kItemPotion, 0}, {3, 0, 2}});
    ITEM* piece = Goods(1);
    ASSERT_NE(piece, nullptr);
    INVEN_SetMoney(100000);
    TouchArea(STORE_AREA_GOODS + 1);
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(piece));
    // The buy button asks the piece's own price.
    PopUpButton_Init();
    PopUpButton_SetButton(21, 0);
    PopUpButton_SetPosition(100, 200, nullptr);
    DESC_bOn = DESC_bDisplay = 1;
    PressButton(0);
    EXPECT_EQ(BoxText(), "Message 3");
    EXPECT_EQ(POPUPMSG_nParam, ITEM_GetBuyPrice(piece));
    AnswerYes();
    EXPECT_EQ(BoxText(), "Message 39");
    EXPECT_EQ(INVEN_pItem[0][0], piece);
    EXPECT_EQ(Goods(1), nullptr);
    EXPECT_EQ(INVEN_GetMoney(), 100000 - ITEM_GetBuyPrice(piece));
    POPUPMSG_Free();
    // The next visit while on the map keeps the cell empty.
    GAMESTATE_SetState(GAMESTATE_STORE);
    // Re-entering the store keeps the sold cell empty while the list still counts 3 entries.
    EXPECT_EQ(Goods(1), nullptr);
    EXPECT_NE(Goods(2), nullptr);
    EXPECT_EQ(EQUIPUI_pEquipBox->nCount, 3);
}

TEST_F(Store, SellingThreeOfTenLeavesSevenAndPaysThreeUnits) {
    Open({});
    INVEN_pItem[0][0] = Stack(kItemPotion, 10);
    INVEN_SetMoney(1000);
    TouchArea(0);
    // The sell button of a stack opens the split dialog for 1 to 10; plus twice and OK ask the
    // price of three.
    PopUpButton_Init();
    PopUpButton_SetButton(20, 0);
    PopUpButton_SetPosition(100, 200, nullptr);
    DESC_bOn = DESC_bDisplay = 1;
    PressButton(0);
    EXPECT_EQ(BoxText(), "");
    ASSERT_EQ(UI_ItemDivideIsOn(), 1);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nMaximum, 10);
    // Button 1 is plus and 2 is OK: starting from 1, plus twice gives 3, and OK asks 3 x 4 = 12.
    for (int button : {1, 1, 2}) {
        const int32_t* b = gDivideButtonData[button];
        Touch(b[0] + 1, b[1] + 1);
        for (int frame = 0; frame < 3; ++frame) UI_ItemDivideDraw();
    }
    EXPECT_EQ(UI_ItemDivideIsOn(), 0);
    EXPECT_EQ(BoxText(), "Message 4");
    EXPECT_EQ(POPUPMSG_nParam, 12u);
    AnswerYes();
    EXPECT_EQ(BoxText(), "Message 38");
    ASSERT_NE(INVEN_pItem[0][0], nullptr);
    EXPECT_EQ(ITEM_GetCumulateCount(INVEN_pItem[0][0]), 7);
    EXPECT_EQ(INVEN_GetMoney(), 1012u);
    POPUPMSG_Free();
    // All that is left goes whole.
    STOREMENU_PressDivideOK(INVEN_pItem[0][0], 9);
    AnswerYes();
    EXPECT_EQ(INVEN_pItem[0][0], nullptr);
    EXPECT_EQ(INVEN_GetMoney(), 1040u);
}

TEST_F(Store, ASaleTheMoneyCannotTakeIsRefusedAndTheItemKept) {
    Open({});
    ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
    INVEN_pItem[0][0] = sword;
    ASSERT_GT(ITEM_GetSellPrice(sword), 5u);
    // Any sell price above 5 would push the purse past UINT32_MAX, so the sale is refused and
    // nothing moves.
    INVEN_SetMoney(UINT32_MAX - 5);
    TouchArea(0);
    STORE_SellItem(0);
    EXPECT_EQ(BoxText(), "Message 8");
    EXPECT_EQ(INVEN_pItem[0][0], sword);
    EXPECT_EQ(INVEN_GetMoney(), UINT32_MAX - 5);
    POPUPMSG_Free();
    // With room for the price it sells.
    INVEN_SetMoney(0);
    STORE_SellItem(0);
    EXPECT_EQ(BoxText(), "Message 38");
    EXPECT_EQ(INVEN_pItem[0][0], nullptr);
    EXPECT_EQ(INVEN_GetMoney(), 23u);  // 100 x 4 / 17
}

TEST_F(Store, ARepairNeedsFiftyCopperAndTakesNothingWhenRefused) {
    Open({});
    ITEM* mail = ITEMSYSTEM_CreateItem(kItemArmour);
    // Durability 40 is written into bits 25 to 31 of nValue; a paid repair sets it to 100.
    mail->nValue = UTIL_SetBitValue(mail->nValue, 31, 25, 40);
    INVEN_pItem[0][0] = mail;
    TouchArea(0);
    const struct {
        uint32_t money;
        const char* message;
        uint32_t left;
        uint32_t durability;
    } cases[] = {{49, "Message 6", 49, 40}, {50, "Message 40", 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        INVEN_SetMoney(c.money);
        STORE_RepairItem(0);
        EXPECT_EQ(BoxText(), c.message);
        EXPECT_EQ(INVEN_GetMoney(), c.left);
        EXPECT_EQ(INVEN_pItem[0][0], mail);
        EXPECT_EQ(UTIL_GetBitValue(mail->nValue, 31, 25), c.durability);
        POPUPMSG_Free();
    }
}

TEST_F(Store, NothingFocusedFailsAndTheExitButtonLeavesForPlay) {
    Open({{0, kItemPotion, 0}});
    STORE_SellItem(0);  // the empty slot 0 of the bag
    EXPECT_EQ(BoxText(), "Message 8");
    POPUPMSG_Free();
    STORE_RepairItem(0);
    EXPECT_EQ(BoxText(), "Message 8");
    POPUPMSG_Free();
    // The exit area starts a press effect: the state is still the store after three frames and
    // becomes play on the fourth, with the goods box freed and no sale left open.
    TouchArea(STORE_AREA_EXIT);
    Frames(3);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_STORE);
    Frames(1);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(DEALSYSTEM_GetSaleCount(), 0);
    EXPECT_FALSE(isSaveLcdOn);
}

}  // namespace

}  // namespace gamestate_store_test
