// The context pop-up over the item catalogue: buttons added once and at most five, the row's gap,
// the touch margins, the panel placed away from the finger in each quarter, the three frames from
// a touch to its action, and each action through what it does to the bags, the equipment, the
// shortcut bar, the ground or the message box it shows.
#include <gtest/gtest.h>

#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "support/item_tables.h"
#include "touch/w_ItemDivide.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mapitem.h"
#include "world/s_money.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using testsupport::kItemBag;
using testsupport::kItemPotion;
using testsupport::kItemRecipe;
using testsupport::kItemSword;

// Action numbers passed to PopUpButton_SetButton; only the ones these tests use are named.
enum {
    kDrop = 0, kEquip = 1, kUnequip = 2, kBagOn = 3, kItemShortcut = 12, kItemShortcutOff = 13, kLearnRecipe = 16,
    kSell = 20, kBuy = 21, kClose = 23, kSkillInfo = 24,
};
// The equipment slot where the tests expect an equipped sword to appear.
constexpr int kWeaponSlot = 6;
constexpr int kButtonW = 64, kButtonH = 29;

class PopUp : public testsupport::ItemTablesTest {
protected:
    // Each listed message id m gets a text row holding m and the text "Message m", so a case can
    // name the box it expects, for example "Message 17" for the recipe.
    void AddTables(testsupport::GameTables& t) override {
        t.Size(EXCELDATA_TEXTDATABASE, 2);
        for (int m : {1, 2, 3, 4, 5, 16, 17, 18, 32, 50}) {
            t.At(EXCELDATA_TEXTDATABASE, m).u16(0, m);
            t.Text(m, "Message " + std::to_string(m));
        }
    }
    void SetUp() override {
        ItemTablesTest::SetUp();
        // The pool pointer is cleared before Create, so the assert checks that Create built a
        // fresh pool.
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        PARTY_Initialize();
        PLAYER_Initialize();
        INVEN_Initialize();
        MAPITEMSYSTEM_Create();
        ASSERT_TRUE(testsupport::StartTextScreen());
        POPUPMSG_Reset();
        PopUpButton_Init();
        UI_ItemDivideInit();
        g_uiView = TOUCHUIVIEW{};
        // The hero becomes party member 0 and the active player, standing at (120, 80); the drop
        // case checks for that spot.
        hero = CHARSYSTEM_Allocate();
        hero->nKind = CHAR_KIND_HERO;
        hero->nLevel = 5;
        hero->nMercenarySlot = 0;
        hero->nSituation = CHAR_SITUATION_ACTIVE;
        hero->x = 120;
        hero->y = 80;
        PARTY_AddMember(0, hero);
        PLAYER_pActivePlayer = hero;
        // A bag in bag slot 0 gives the inventory its first bag, and the sword goes into that bag
        // at place 3.
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        sword = ITEMSYSTEM_CreateItem(kItemSword);
        sword->nValue = UTIL_SetBitValue(sword->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                         ITEM_INTACT_DURABILITY);
        INVEN_SaveItemDirect(sword, 0, 3);
        // The description panel starts on and shown, so the tests can see an action close it by
        // DESC_bDisplay falling to 0.
        DESC_bOn = DESC_bDisplay = 1;
    }
    void TearDown() override {
        PopUpButton_Init();
        UI_ItemDivideInit();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        PLAYER_pActivePlayer = nullptr;
        PARTY_Initialize();
        PLAYER_Initialize();
        g_uiView = TOUCHUIVIEW{};
        DESC_bOn = DESC_bDisplay = 0;
        // Clearing DESC_pData means no item pointer remains in the panel when the next test
        // starts.
        DESC_pData = 0;
        CHARSYSTEM_pPool = nullptr;
        ItemTablesTest::TearDown();
    }
    // Describes an item with one button of the action, sized as the pictures are.
    void Offer(ITEM* item, int action, int kind = 0) {
        // The pop-up is reset before the button is added, so the action always lands in slot 0;
        // buttons are sized before SetPosition, which lays them out.
        DESC_nType = DESC_TYPE_ITEM;
        DESC_pData = reinterpret_cast<uintptr_t>(item);
        PopUpButton_Init();
        PopUpButton_SetButton(action, kind);
        SizeButtons();
        DESC_nWidth = 240;
        DESC_nHeight = 120;
        PopUpButton_SetPosition(100, 100, hero);
    }
    // Every used button is given the 64 by 29 size in place of its picture's size, so expected
    // positions can be worked out by hand.
    static void SizeButtons() {
        for (POPUPBUTTON& b : g_popUpButton.button) {
            if (b.nAction < 0) continue;
            b.width = kButtonW;
            b.height = kButtonH;
        }
    }
    // A touch on button slot i, then the frames until its action has run.
    static void Press(int i) {
        int32_t r[4];
        // The touch goes one pixel inside the button's top-left corner, then three frames run,
        // matching the third-frame timing tested below.
        ASSERT_TRUE(PopUpButton_GetRect(i, r));
        ASSERT_EQ(PopUpButton_Touch(r[0] + 1, r[1] + 1), 1);
        for (int frame = 0; frame < 3; ++frame) PopUpButton_Process();
    }
    // Returns the text only while bit 0 of POPUPMSG_bOn is set and text exists; an empty string
    // means no box is showing.
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
public:
    // The count is written into the same bit field that holds the sword's durability; the sell
    // case expects a maximum of 5 from a stack of 5.
    ITEM* Stack(int id, int count) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                        static_cast<uint32_t>(count));
        return item;
    }

public:
    // These fields are public so the case lambdas, which are plain function pointers taking
    // PopUp*, can reach them.
    CHARACTER* hero = nullptr;
    ITEM* sword = nullptr;
};

TEST_F(PopUp, AnActionIsAddedOnceAndASixthIsIgnored) {
    // The second 1 is refused as a duplicate, and 6 would be a sixth distinct action, so it is
    // dropped; the array holds five slots.
    for (int action : {1, 2, 1, 3, 4, 5, 6}) PopUpButton_SetButton(action, 0);
    EXPECT_EQ(PopUpButton_GetCount(), 5);
    std::string actions;
    for (const POPUPBUTTON& b : g_popUpButton.button) actions += std::to_string(b.nAction) + " ";
    EXPECT_EQ(actions, "1 2 3 4 5 ");
}

TEST_F(PopUp, ThreeRowButtonsOnA240PixelPanelLeaveTwoPixelGaps) {
    // The corner button is added first and takes slot 0, so the three row buttons fill slots 1 to
    // 3.
    PopUpButton_SetButton(kClose, POPUPBUTTON_CORNER);
    for (int action : {kDrop, kEquip, kItemShortcut}) PopUpButton_SetButton(action, 0);
    SizeButtons();
    DESC_nWidth = 240;
    DESC_nHeight = 100;
    PopUpButton_SetPosition(100, 100, hero);
    // With px 240, the row buttons sit at x 257, 326 and 395, and at y DESC_nY + 93; the panel
    // grows to 93 + 44 + 15 = 152.
    const int px = 480 - 240, rowY = 100 - 15 + 8;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_popUpButton.button[i + 1].x, px + 15 + 2 * (i + 1) + 67 * i) << i;
        EXPECT_EQ(g_popUpButton.button[i + 1].y, DESC_nY + rowY) << i;
    }
    // The corner button sits 15 pixels in from the panel's right edge: 240 + 240 - 64 - 15 = 401.
    EXPECT_EQ(g_popUpButton.button[0].x, px + 240 - kButtonW - 15) << "the corner button";
    EXPECT_EQ(g_popUpButton.button[0].y, DESC_nY + 15);
    EXPECT_EQ(DESC_nHeight, rowY + 44 + 15);
    EXPECT_EQ(g_popUpButton.pTarget, hero);
}

TEST_F(PopUp, ThePanelMovesAwayFromTheFingerInEachQuarter) {
    struct Case {
        int x, y;
        int panelX, panelY;
    } cases[] = {
        {100, 100, 480 - 200, -1},  // upper left: to the lower right
        {400, 100, 0, -1},          // upper right: lower left
        {100, 300, 480 - 200, 0},   // lower left: upper right
        {400, 300, 0, 0},
        {240, 160, 480 - 200, -1},  // the middle counts as upper left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        PopUpButton_Init();
        PopUpButton_SetButton(kEquip, 0);
        SizeButtons();
        DESC_nWidth = 200;
        DESC_nHeight = 90;
        PopUpButton_SetPosition(c.x, c.y, hero);
        EXPECT_EQ(DESC_nX, c.panelX);
        EXPECT_EQ(DESC_nY, c.panelY < 0 ? 320 - DESC_nHeight : c.panelY);
    }
    // A tall panel puts its row at the screen's height - 75.
    PopUpButton_Init();
    PopUpButton_SetButton(kEquip, 0);
    // The buttons are left unsized here; only the row's y is checked: 320 - 75 + 8 = 253.
    DESC_nHeight = 300;
    PopUpButton_SetPosition(400, 300, hero);
    EXPECT_EQ(g_popUpButton.button[0].y, 320 - 75 + 8);
}

TEST_F(PopUp, TouchMarginsAreThreeAcrossAndSevenUpAndDown) {
    Offer(sword, kEquip);
    const POPUPBUTTON& b = g_popUpButton.button[0];
    // The touch area reaches 3 pixels left, 2 right and 7 above the button; 7 below the bottom
    // edge is refused.
    struct Case {
        int x, y;
        int taken;
    } cases[] = {
        {b.x - 3, b.y, 1},
        {b.x - 4, b.y, 0},
        {b.x + b.width + 2, b.y, 1},
        {b.x + b.width + 3, b.y, 0},
        {b.x, b.y - 7, 1},
        {b.x, b.y - 8, 0},
        {b.x, b.y + b.height + 7, 0},
    };
    for (const Case& c : cases) {
        // nPressed is reset for each case, so a hit must leave 0 and a miss must leave -1.
        g_popUpButton.nPressed = -1;
        EXPECT_EQ(PopUpButton_Touch(c.x, c.y), c.taken) << c.x << ", " << c.y;
        EXPECT_EQ(g_popUpButton.nPressed, c.taken ? 0 : -1);
    }
}

TEST_F(PopUp, TheActionRunsOnTheThirdFrameAndADisabledButtonPressesNothing) {
    Offer(sword, kEquip);
    int32_t r[4];
    ASSERT_TRUE(PopUpButton_GetRect(0, r));
    // The touch on the corner pixel is taken, but equipping waits for the third Process call.
    ASSERT_EQ(PopUpButton_Touch(r[0], r[1]), 1);
    PopUpButton_Process();
    PopUpButton_Process();
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), nullptr) << "not yet";
    PopUpButton_Process();
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), sword);
    EXPECT_EQ(DESC_bDisplay, 0) << "the panel closes";
    EXPECT_EQ(PopUpButton_GetCount(), 0) << "and the pop-up is reset";

    CHAR_UnequipItemToInven(hero, kWeaponSlot);
    // The unequipped sword comes back at place 0 of the first bag, not at its old place 3.
    ITEM* back = INVEN_pItem[0][0];
    ASSERT_EQ(back, sword);
    // A disabled button still takes the touch, yet four frames later nothing has been equipped.
    Offer(sword, kEquip, POPUPBUTTON_DISABLED);
    ASSERT_TRUE(PopUpButton_GetRect(0, r));
    EXPECT_EQ(PopUpButton_Touch(r[0], r[1]), 1) << "the touch is taken";
    for (int frame = 0; frame < 4; ++frame) PopUpButton_Process();
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), nullptr);
}

TEST_F(PopUp, EachActionThroughItsEffect) {
    struct Case {
        const char* what;
        void (*setup)(PopUp* t);
        int action;
        bool (*done)(PopUp* t);
        std::string box;
    } cases[] = {
        {"equip puts it on", [](PopUp*) {}, kEquip,
         [](PopUp* t) { return CHAR_GetEquipItem(t->hero, kWeaponSlot) == t->sword && INVEN_pItem[0][3] == nullptr; }, ""},
        {"unequip takes it off into the bags",
         [](PopUp* t) { CHAR_EquipItemFromInven(t->hero, 0, 3); }, kUnequip,
         [](PopUp* t) { return CHAR_GetEquipItem(t->hero, kWeaponSlot) == nullptr && INVEN_pItem[0][0] == t->sword; }, ""},
        {"drop lays it at the hero's feet", [](PopUp*) {}, kDrop,
         [](PopUp* t) {
             return INVEN_pItem[0][3] == nullptr && MAPITEMSYSTEM_nCount == 1 && MAPITEMSYSTEM_pPool[0].pItem == t->sword &&
                    MAPITEMSYSTEM_pPool[0].x == 120 && MAPITEMSYSTEM_pPool[0].y == 80;
         },
         ""},
        {"a bag goes on into the first empty bag place",
         [](PopUp* t) {
             // The sword is replaced by a bag at place 3; t->sword names whatever item Offer will
             // describe.
             INVEN_RemoveItemDirect(0, 3);
             t->sword = ITEMSYSTEM_CreateItem(kItemBag);
             INVEN_SaveItemDirect(t->sword, 0, 3);
         },
         kBagOn, [](PopUp* t) { return INVEN_pBagSlot[1] == t->sword && INVEN_pItem[0][3] == nullptr; }, ""},
        {"item to the shortcut bar opens the registration page", [](PopUp*) {}, kItemShortcut,
         [](PopUp*) { return g_uiView.nPage == 12 && isAddSkillSlot == 0 && selectedSkillId == kItemSword; }, ""},
        {"remove item shortcuts",
         [](PopUp* t) { PLAYER_AddShortcut(t->hero, 2, kItemSword); }, kItemShortcutOff,
         [](PopUp*) { return PLAYER_FindShortcut(2, kItemSword) < 0; }, ""},
        {"a recipe without the recipe book", [](PopUp* t) {
             INVEN_RemoveItemDirect(0, 3);
             t->sword = ITEMSYSTEM_CreateItem(kItemRecipe);
             INVEN_SaveItemDirect(t->sword, 0, 3);
         },
         kLearnRecipe, [](PopUp* t) { return INVEN_pItem[0][3] == t->sword; }, "Message 17"},
        {"sell a single piece asks", [](PopUp*) {}, kSell,
         [](PopUp*) { return UI_ItemDivideIsOn() == 0 && POPUPMSG_nParam == ITEM_GetSellPrice(INVEN_pItem[0][3]); },
         "Message 4"},
        {"sell a stack of 5 opens the split dialog",
         [](PopUp* t) {
             INVEN_RemoveItemDirect(0, 3);
             t->sword = t->Stack(kItemPotion, 5);
             INVEN_SaveItemDirect(t->sword, 0, 3);
         },
         kSell,
         [](PopUp* t) {
             // Selling a stack of 5 opens the split dialog at count 1 with maximum 5 for that
             // stack.
             return UI_ItemDivideIsOn() == 1 && DIVIDESYSTEM_Cursor.nMode == ITEMDIVIDE_SELL &&
                    DIVIDESYSTEM_Cursor.nMaximum == 5 && DIVIDESYSTEM_Cursor.nCount == 1 && DIVIDESYSTEM_Cursor.pItem == t->sword;
         },
         ""},
        {"buy a stackable piece opens the split dialog up to 99",
         [](PopUp* t) { t->sword = t->Stack(kItemPotion, 1); }, kBuy,
         [](PopUp*) {
             return UI_ItemDivideIsOn() == 1 && DIVIDESYSTEM_Cursor.nMode == ITEMDIVIDE_BUY && DIVIDESYSTEM_Cursor.nMaximum == 99;
         },
         ""},
        {"close only closes", [](PopUp*) {}, kClose, [](PopUp* t) { return INVEN_pItem[0][3] == t->sword; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the whole fixture, so the bags, equipment, map items and message box
        // start fresh.
        TearDown();
        SetUp();
        c.setup(this);
        Offer(sword, c.action);
        Press(0);
        EXPECT_TRUE(c.done(this));
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(DESC_bDisplay, 0);
    }
}

TEST_F(PopUp, ADeadMembersItemDropsAtTheFirstLivingMember) {
    CHARACTER* fallen = CHARSYSTEM_Allocate();
    CHARACTER* living = CHARSYSTEM_Allocate();
    fallen->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    fallen->x = 10;
    fallen->y = 20;
    living->nSituation = CHAR_SITUATION_ACTIVE;
    living->x = 300;
    living->y = 200;
    PARTY_AddMember(1, fallen);
    PARTY_AddMember(2, living);
    // With members 0 and 1 both down, the drop should land at member 2's spot (300, 200), not at
    // (120, 80) or (10, 20).
    hero->nSituation = CHAR_SITUATION_DEAD_MEMBER;  // the first member is down too
    Offer(sword, kDrop);
    // The target is set after Offer, because SetPosition stored the hero as the target.
    g_popUpButton.pTarget = fallen;
    Press(0);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, 300);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, 200);
}

TEST_F(PopUp, TheSkillInformationToggleKeepsThePanel) {
    DESC_nType = DESC_TYPE_SKILL;
    PopUpButton_SetButton(kSkillInfo, POPUPBUTTON_TOGGLE);
    SizeButtons();
    DESC_nWidth = 240;
    DESC_nHeight = 120;
    PopUpButton_SetPosition(300, 300, hero);
    // A toggle button sits 68 pixels in from the panel's left edge.
    EXPECT_EQ(g_popUpButton.button[0].x, DESC_nX + 68);
    bDESC_SkillInfo = 0;
    int32_t r[4];
    ASSERT_TRUE(PopUpButton_GetRect(0, r));
    ASSERT_EQ(PopUpButton_Touch(r[0], r[1]), 1);
    // Unlike other actions, the toggle runs on the first frame; the panel, the button and its
    // count stay, and only the press clears.
    PopUpButton_Process();
    EXPECT_EQ(bDESC_SkillInfo, 1) << "it runs on the next frame";
    EXPECT_EQ(DESC_bDisplay, 1);
    EXPECT_EQ(PopUpButton_GetCount(), 1);
    EXPECT_EQ(g_popUpButton.nPressed, -1);
    // The flag is reset so a later test does not start with skill information shown.
    bDESC_SkillInfo = 0;
}

}  // namespace
