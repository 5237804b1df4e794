// The equipment page's drags as a table (from, to, the bag open, the result): an empty cell, over
// a bag, onto itself, a material onto an item where saving is and is not allowed, and bag 4;
// equipping by a drop on the character and unequipping by a drop on the bags. The status page's
// stat names in French and in English; the skill cursor of an empty and of a filled cell.
#include <gtest/gtest.h>

#include <string>

#include "touch/gl/touch_fixture.h"

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/state_game.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"

namespace w_character_pages_test {

namespace {

using touchtest::Draws;
using touchtest::HasBox;

// Item ids passed to ITEMSYSTEM_CreateItem: the pouch fills bag slots, the short sword is the item
// the drags move, and the fire ether is the material in the swap cases.
enum { kPouch = 4, kShortSword = 7, kFireEther = 25, kHammer = 720 };

// Each test starts with one hero in the party, a pouch in bag slots 0, 1 and 4, map 0, and the
// touch UI open at page 0 in the game menu state.
class CharacterPages : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        for (int unit : {0, 2, 3, 4}) IMGSYS_UnitLoad(unit);
        // Reset before create, so each test starts from an empty item system; the pool assert
        // stops the test before anything uses a missing pool.
        ITEMSYSTEM_Reset();
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
        ResetGameMenu();
        INVEN_Initialize();
        DESC_Reset();
        DESC_Initialize();
        TouchUIView_ResetCharacterPages();
        // The hero is member 0 of the party and both the main and the active player, so the pages
        // read their character data from it.
        hero = CHARSYSTEM_Allocate();
        ASSERT_NE(hero, nullptr);
        hero->nKind = CHAR_KIND_HERO;
        hero->nClass = 0;
        hero->nLevel = 12;
        hero->nSituation = CHAR_SITUATION_ACTIVE;
        PARTY_AddMember(0, hero);
        PARTY_nMenuIndex = 0;
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = hero;
        // Bag 1 needs a pouch to take the sword in the "over a bag" case, and bag 4 needs one so
        // that the drag in the "into bag 4" case can open it.
        for (int bag : {0, 1, 4}) INVEN_pBagSlot[bag] = ITEMSYSTEM_CreateItem(kPouch);
        // The map id is kept and restored in TearDown; map 0 is one where saving is allowed,
        // unlike map 2 in the cases.
        savedMap = MAP_nID;
        MAP_nID = 0;
        TouchUIView_Init();
        // The game state must be the game menu before TouchUIView_SetState(0) opens the first
        // page.
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
    }
    void TearDown() override {
        // The page is closed first, while the popup, view, inventory and item systems it may touch
        // still exist; the rest is then cleared so no test leaves state for the next.
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        MAP_nID = savedMap;
        g_LangTypeInfo = 0;
        g_uiView = TOUCHUIVIEW{};
        TouchUIView_ResetCharacterPages();
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        DESC_Reset();
        INVEN_Initialize();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        ITEMSYSTEM_Reset();
        GAMESTATE_Reset();
        TouchGl::TearDown();
    }
    // Creates an item of the given id and saves it straight into the bag cell; the expectation
    // reports the id when creation gives nothing.
    ITEM* Put(int id, int bag, int cell) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr) << id;
        INVEN_SaveItemDirect(item, bag, cell);
        return item;
    }
    // Centre of g_EquipButton[rect] by integer halving, e.g. left 10 and right 41 give x 25.
    static void At(int rect, int32_t* x, int32_t* y) {
        *x = static_cast<int32_t>((g_EquipButton[rect].left + g_EquipButton[rect].right) / 2);
        *y = static_cast<int32_t>((g_EquipButton[rect].top + g_EquipButton[rect].bottom) / 2);
    }
    // A press on the first rectangle, moves over each of the others, a release on the last.
    static void Drag(std::initializer_list<int> rects) {
        int32_t x = 0, y = 0;
        bool first = true;
        // The first rectangle gets the press, every later one a move; the release reuses the last
        // centre, so a one-rectangle list is a tap.
        for (int r : rects) {
            At(r, &x, &y);
            TouchUIView_TouchEvent_Process(x, y, first ? TOUCHUI_PRESS : TOUCHUI_MOVE);
            first = false;
        }
        TouchUIView_TouchEvent_Process(x, y, TOUCHUI_RELEASE);
    }
    CHARACTER* hero = nullptr;
    int32_t savedMap = 0;
};

// Each case rebuilds the bags and clears popups, since an earlier case may have moved the sword or
// raised a box.
TEST_F(CharacterPages, DragsBetweenCellsAndBags) {
    struct Case {
        const char* what;
        int fromCell;                     // the sword's cell in bag 0, -1 none
        int materialCell;                 // a material's cell in bag 0, -1 none
        int map;                          // 2 does not allow saving
        std::initializer_list<int> path;  // rectangles: bag cells 0-15, bags 24-28
        int bagOpen;                      // the bag open after the drop
        int swordBag, swordCell;          // where the sword is after it
        bool okBox;                       // text 50 in an OK box
    } cases[] = {
        {"from an empty cell nothing is dragged", 0, -1, 0, {5, 0}, 0, 0, 0, false},
        {"over a bag: it opens and takes the item", 0, -1, 0, {0, 25, 3}, 1, 1, 3, false},
        {"onto itself: it stays", 0, -1, 0, {0, 1, 0}, 0, 0, 0, false},
        {"a material onto an item: no swap", 0, 1, 0, {1, 0}, 0, 0, 0, false},
        {"a material where saving is not allowed", 0, 1, 2, {1, 0}, 0, 0, 0, true},
        {"into bag 4: refused", 0, -1, 0, {0, 28, 2}, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pouches are created again after INVEN_Initialize, in the same order as in SetUp.
        INVEN_Initialize();
        for (int bag : {0, 1, 4}) INVEN_pBagSlot[bag] = ITEMSYSTEM_CreateItem(kPouch);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        // Map 2 in the fifth case is the one where saving is not allowed and the OK box with text
        // 50 appears.
        MAP_nID = c.map;
        ITEM* sword = Put(kShortSword, 0, c.fromCell);
        ITEM* material = c.materialCell >= 0 ? Put(kFireEther, 0, c.materialCell) : nullptr;
        // Page 2 is the equipment page; it opens with bag 0 selected, which the assert checks
        // before the drag.
        TouchUIView_SetState(2);
        ASSERT_EQ(INVEN_nBagSlotSelected, 0);
        // For "over a bag": press on cell 0 holding the sword, move over rectangle 25, which opens
        // bag 1, release over cell 3; the sword ends in INVEN_pItem[1][3] with bag 1 open.
        Drag(c.path);
        // The drag mode is back to 0 after the release in every case, refused ones included.
        EXPECT_EQ(EquipDragMode, 0) << "the drag ended";
        EXPECT_EQ(INVEN_nBagSlotSelected, c.bagOpen);
        EXPECT_EQ(INVEN_pItem[c.swordBag][c.swordCell], sword);
        if (material != nullptr) {
            EXPECT_EQ(INVEN_pItem[0][c.materialCell], material) << "the material stays";
        }
        // Bit 0 of POPUPMSG_bOn is read as the box being shown.
        EXPECT_EQ((POPUPMSG_bOn & 1) != 0, c.okBox);
        if (c.okBox) {
            EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 50));
        }
        // Back to page 0 so the next case's SetState(2) opens the equipment page afresh.
        TouchUIView_SetState(0);
    }
}

// Cell 4 is empty: the press moves the selection to it but picks no item (-1), so the move to cell
// 5 starts no drag.
TEST_F(CharacterPages, APressOnAnEmptyCellSelectsItButDragsNothing) {
    TouchUIView_SetState(2);
    int32_t x = 0, y = 0;
    At(4, &x, &y);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_PRESS);
    EXPECT_EQ(g_uiView.nSelection, 4);
    EXPECT_EQ(Equip_Select_Item, -1);
    At(5, &x, &y);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_MOVE);
    EXPECT_EQ(EquipDragMode, 0);
}

// The sword starts in bag 0 cell 2, the cell pressed first.
TEST_F(CharacterPages, EquipByADropOnTheCharacterAndUnequipByADropOnTheBags) {
    ITEM* sword = Put(kShortSword, 0, 2);
    TouchUIView_SetState(2);
    int32_t x = 0, y = 0;
    At(2, &x, &y);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_PRESS);
    // The drag starts over a rectangle (an equipment cell) and drops on the character.
    At(16, &x, &y);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_MOVE);
    // Only after the move over another rectangle is the drag mode 1; the move to the character
    // then carries the item.
    ASSERT_EQ(EquipDragMode, 1);
    // (134, 150) is the point the test uses as the character.
    TouchUIView_TouchEvent_Process(134, 150, TOUCHUI_MOVE);
    TouchUIView_TouchEvent_Process(134, 150, TOUCHUI_RELEASE);
    EXPECT_EQ(INVEN_pItem[0][2], nullptr);
    int slot = -1;
    // The worn slot is searched over slots 0 to 7 rather than fixed, since the page chooses it.
    for (int s = 0; s < 8; ++s) {
        if (CHAR_GetEquipItem(hero, s) == sword) slot = s;
    }
    ASSERT_GE(slot, 0) << "the sword is worn";
    EXPECT_EQ(g_uiView.nSelection, -1);
    // Back into the bags from its equipment cell.
    const int rect = 16 + slot;
    x = static_cast<int32_t>((g_EquipButton[rect].left + g_EquipButton[rect].right) / 2);
    y = static_cast<int32_t>((g_EquipButton[rect].top + g_EquipButton[rect].bottom) / 2);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_PRESS);
    At(9, &x, &y);
    TouchUIView_TouchEvent_Process(x, y, TOUCHUI_MOVE);
    // (300, 150) is the point the test uses as the bags; a release there unequips.
    TouchUIView_TouchEvent_Process(300, 150, TOUCHUI_MOVE);
    TouchUIView_TouchEvent_Process(300, 150, TOUCHUI_RELEASE);
    EXPECT_EQ(CHAR_GetEquipItem(hero, slot), nullptr);
    int32_t bag = -1, cell = -1;
    // Every bag and cell is scanned, since the drop point does not fix which cell takes the sword.
    for (int b = 0; b < INVEN_BAG_COUNT; ++b)
        for (int i = 0; i < INVEN_BAG_SLOT_COUNT; ++i)
            if (INVEN_pItem[b][i] == sword) bag = b, cell = i;
    EXPECT_GE(bag, 0) << "the sword is back in a bag";
    (void)cell;
}

TEST_F(CharacterPages, TheStatNamesOfFrenchAndOtherLanguages) {
    // Page 1 is the status page; h is the height of font 1, the height of each name's box.
    TouchUIView_SetState(1);
    const int h = GRPX_GetFontHeight(1);
    struct Case {
        uint32_t language;
        const char* first;
        const char* last;
    } cases[] = {{3, "FOR", "ESP"}, {0, "STR", "MEN"}, {1, "STR", "MEN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        g_LangTypeInfo = c.language;
        const Draws d = Record([] { TouchUIView_DrawStatus(); });
        // The first name's box sits at (324, 169) and the last at 169 + 13 * 4 = 221, four
        // 13-pixel rows lower.
        EXPECT_TRUE(HasBox(d, 324, 169, TextWidth(c.first), h)) << c.first;
        EXPECT_TRUE(HasBox(d, 324, 169 + 13 * 4, TextWidth(c.last), h)) << c.last;
    }
}

TEST_F(CharacterPages, TheSkillCursorOfAnEmptyAndOfAFilledCell) {
    // Page 3 is the skill page, which must have an active skill box.
    TouchUIView_SetState(3);
    ASSERT_NE(SKILLUI_pActiveSkillBox, nullptr);
    // Parts 52 and 53 of image unit 0 are the cursors of an empty and of a filled cell.
    const IMGLOC* empty = IMGSYS_GetLoc(0, 52);
    const IMGLOC* filled = IMGSYS_GetLoc(0, 53);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(filled, nullptr);
    // State 1 must draw from part 52's source position and state 0 from part 53's, in one draw
    // each.
    for (auto [state, loc] : {std::pair{1, empty}, std::pair{0, filled}}) {
        SkillCursorState = static_cast<uint8_t>(state);
        const Draws d = Record([] { TouchUIView_DrawSkillCursor(&g_uiView, 0); });
        ASSERT_EQ(d.size(), 1u);
        const touchtest::Source s = touchtest::SourceOf(d[0], 0);
        EXPECT_EQ(s.x, loc->sx) << state;
        EXPECT_EQ(s.y, loc->sy) << state;
    }
    // Cell -1 draws no cursor.
    EXPECT_TRUE(Record([] { TouchUIView_DrawSkillCursor(&g_uiView, -1); }).empty());
    // A hero without skills: the first active cell is empty, and a press on a cell keeps the
    // empty cursor.
    EXPECT_EQ(SkillCursorState, 0);
    TouchUIView_InitSkill();
    EXPECT_EQ(SkillCursorState, 1);
    const TOUCHRECT r = g_SkillButton[9];
    // A press 2 pixels inside cell 9's rectangle.
    TouchUIView_TouchSkill(static_cast<int32_t>(r.left) + 2, static_cast<int32_t>(r.top) + 2, TOUCHUI_PRESS);
    EXPECT_EQ(g_uiView.nSelection, 9);
    EXPECT_EQ(SkillCursorState, 1);
}

}  // namespace

}  // namespace w_character_pages_test
