// The menu's shared drawing routines through the recorded GL draws: the gauge at a maximum of 0,
// above its maximum and with experience values that overflow 32-bit products; the rounded panel's
// edges in whole pieces and with a cut piece; item icons of the second sheet and their counts.
#include <gtest/gtest.h>

#include "touch/gl/touch_fixture.h"
#include <tuple>

#include "engine/i_exceldata.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "engine/i_key.h"
#include "character/s_character.h"
#include "world/s_player.h"
#include "support/pool_characters.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui.h"
#include "world/s_mapdraw.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;
using touchtest::SourceOf;

class MenuDrawing : public touchtest::TouchGl {};

// The frame is group 2 image 4 and the bar image 14; the cases' widths assume the bar's 98.
TEST_F(MenuDrawing, TheGaugeKeepsItsBarInTheFrameAndNeverDividesByZero) {
    const IMGLOC* frame = IMGSYS_GetLoc(2, 4);
    const IMGLOC* bar = IMGSYS_GetLoc(2, 14);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->w, 98);
    // Bar widths are current * 98 / maximum truncated: 100 of 200 gives 49, 30000000 of 40000000
    // gives 73, 1999999999 of 2000000000 gives 97, the last two with products past 2^31 - 1.
    // Percentages truncate too, so the last reads 99%; above the maximum the bar stops at 98 while
    // the text reads 150%.
    struct Case {
        const char* what;
        int32_t maximum, current;
        int width;  // of the bar drawn; -1 the whole bar without an end cap
        const char* percent;
    } cases[] = {
        {"half", 200, 100, 49, "50%"},
        {"full", 200, 200, -1, "100%"},
        {"a maximum of 0", 0, 0, 0, "0%"},
        {"a maximum of 0 with a value", 0, 40, 0, "0%"},
        {"above the maximum", 100, 150, 98, "150%"},
        {"experience past 2^31 / 100", 40000000, 30000000, 73, "75%"},
        {"experience near the top of 32 bits", 2000000000, 1999999999, 97, "99%"},
        {"below zero", 100, -5, 0, "-5%"},
    };
    const int x = 100, y = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Draws d = Record([&] { TouchUIView_DrawGauge(&g_uiView, x, y, 2, c.maximum, c.current); });
        EXPECT_TRUE(HasBox(d, x, y, frame->w, frame->h)) << "the frame";
        for (const auto& draw : d) {
            const uitest::Quad b = touchtest::Box(draw);
            // Draws in the bar's row at its height are the bar and its 2-wide cap; none may end
            // past x + 1 + 98 + 2.
            if (b.y == y + 1 && b.h == bar->h) {
                EXPECT_LE(b.x + b.w, x + 1 + bar->w + 2) << "nothing past the frame";
            }
        }
        // A full bar is drawn whole from x + 1 with no cap; a width of 0 draws only the cap, which
        // sits at x + width.
        if (c.width < 0) {
            EXPECT_TRUE(HasBox(d, x + 1, y + 1, bar->w, bar->h));
        } else {
            if (c.width > 0) {
                EXPECT_TRUE(HasBox(d, x + 1, y + 1, c.width, bar->h));
            }
            EXPECT_TRUE(HasBox(d, x + c.width, y + 1, 2, bar->h)) << "the end cap after the bar";
        }
        // The percentage sits 3 right of the frame and 2 above it, in font 1.
        EXPECT_TRUE(HasBox(d, x + frame->w + 3, y - 2, TextWidth(c.percent), GRPX_GetFontHeight(1)))
            << "the percentage " << c.percent;
    }
}

// Edge pieces of the rounded panel as drawn: the top edge upright from x + 15, pieces of 16.
TEST_F(MenuDrawing, ThePanelEdgesAreWholePiecesAndOneCutToTheRest) {
    // The edge pieces are group 2 images 46 and 45, 16 long; corners take 15 at each end, so the
    // inner side is the size less 30.
    const IMGLOC* eh = IMGSYS_GetLoc(2, 46);
    const IMGLOC* ev = IMGSYS_GetLoc(2, 45);
    ASSERT_EQ(eh->w, 16);
    ASSERT_EQ(ev->h, 16);
    struct Case {
        int w, h;
        std::vector<int> top;  // widths of the top edge's pieces from the left
        std::vector<int> left;
    } cases[] = {
        {78, 62, {16, 16, 16}, {16, 16}},  // inner sides 48 and 32: whole pieces only
        {70, 51, {16, 16, 8}, {16, 5}},    // 40 and 21: a cut last piece
        {40, 40, {10}, {10}},              // shorter than one piece
    };
    const int x = 50, y = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const Draws d = Record([&] { TouchUIView_DrawRoundRect(x, y, c.w, c.h); });
        // Pieces follow on from x + 15: for 70 wide, 16 at x + 15, 16 at x + 31 and the cut 8 at x
        // + 47; the bottom edge repeats them at y + h less the piece's height.
        int at = x + 15;
        for (int w : c.top) {
            EXPECT_TRUE(HasBox(d, at, y, w, eh->h)) << "top piece at " << at;
            EXPECT_TRUE(HasBox(d, at, y + c.h - eh->h, w, eh->h)) << "bottom piece at " << at;
            at += w;
        }
        // The same downwards from y + 15, at x and at x + w less the piece's width.
        at = y + 15;
        for (int h : c.left) {
            EXPECT_TRUE(HasBox(d, x, at, ev->w, h)) << "left piece at " << at;
            EXPECT_TRUE(HasBox(d, x + c.w - ev->w, at, ev->w, h)) << "right piece at " << at;
            at += h;
        }
        // Rotation is back at 0 once the panel is drawn.
        EXPECT_EQ(GRPX_Rotate, 0);
    }
}

TEST_F(MenuDrawing, IconsOfTheSecondSheetAndTheirCounts) {
    const Draws one = Record([] { ITEM_DrawWithIcon(230, 40, 50, 1, 100, 0); });
    ASSERT_EQ(one.size(), 1u) << "a count of 1 draws no number";
    // Item 230 draws from group 5's texture, cell x 5 * 33 + 1 = 166, y 1, 32 wide, onto 32 by 32
    // at (40, 50).
    const touchtest::Source s = SourceOf(one[0], 5);
    EXPECT_EQ(s.x, 5 * 33 + 1);
    EXPECT_EQ(s.y, 1);
    EXPECT_EQ(s.w, 32);
    EXPECT_EQ(one[0].texture0, IMGSYS_GetGroup(5)->GetName());
    EXPECT_TRUE(HasBox(one, 40, 50, 32, 32));

    // A count of 3 adds the number's draws; a count of 0, item -1 and a null item draw nothing.
    const Draws three = Record([] { ITEM_DrawWithIcon(230, 40, 50, 3, 100, 0); });
    EXPECT_GT(three.size(), 1u) << "a count of 3 is written beside the icon";
    EXPECT_TRUE(Record([] { ITEM_DrawWithIcon(230, 40, 50, 0, 100, 0); }).empty());
    EXPECT_TRUE(Record([] { ITEM_DrawWithIcon(-1, 40, 50, 3, 100, 0); }).empty());
    EXPECT_TRUE(Record([] { ITEM_DrawEx2(nullptr, 40, 50, 1); }).empty());

    // A scale of 50 draws the icon 16 by 16 and leaves GRPX_Scale at 100 afterwards.
    const Draws half = Record([] { ITEM_DrawWithIcon(7, 40, 50, 1, 50, 0); });
    ASSERT_EQ(half.size(), 1u);
    EXPECT_TRUE(HasBox(half, 40, 50, 16, 16));
    EXPECT_EQ(GRPX_Scale, 100);
}


// ---- The page machine ----

class GameMenu : public touchtest::TouchGl {
protected:
    // The touch effect, the base effect, the saving flag and isPlaying are cleared before
    // TouchUIView_Init, and the menu starts on page 0.
    void SetUp() override {
        TouchGl::SetUp();
        ResetGameMenu();
        g_TouchEffect = TOUCHEFFECT{};
        MAP_nBaseEffect = 0;
        isSaveLcdOn = false;
        isPlaying = 0;
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
    }
    void TearDown() override {
        g_uiView = TOUCHUIVIEW{};
        g_TouchEffect = TOUCHEFFECT{};
        MAP_nBaseEffect = 0;
        MAP_nPaintType = MAP_PAINT_NONE;
        isSaveLcdOn = false;
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        TouchGl::TearDown();
    }
    // The centre of menu rectangle i.
    static int32_t CX(int i) { return static_cast<int32_t>((g_MenuButton[i].left + g_MenuButton[i].right) / 2); }
    static int32_t CY(int i) { return static_cast<int32_t>((g_MenuButton[i].top + g_MenuButton[i].bottom) / 2); }
    static int32_t Press(int i) { return TouchUIView_TouchMenu(CX(i), CY(i), TOUCHUI_PRESS); }
    // Counts the pool entries 0 to 4 that are in use.
    static int UsedBoxes() {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += LISTBOXPOOL_pPool[i].bUsed != 0;
        return n;
    }
};

TEST_F(GameMenu, TheFourHitTestsAndTheirMargins) {
    // Page 1 lays out the party tabs; two party rectangles are then set by hand and the view given
    // g_PartyButton with 43 entries.
    TouchUIView_SetState(1);  // the party tabs are laid out
    SetTouchData(g_PartyButton, 17, 143, 162, 97, 20);
    SetTouchData(g_PartyButton, 20, 100, 100, 20, 20);
    g_uiView.pTouch = g_PartyButton;
    g_uiView.nTouchCount = 43;
    const TOUCHRECT close = g_MenuButton[0], tab = g_TapButton[1];
    // The bar takes presses up to 8 left, 15 above and 14 below a button, not 8 right; tabs take 5
    // on the left; rectangle 17 from x 143 takes 141 but not 140, and its bottom edge + 2 (184)
    // misses.
    struct Case {
        const char* what;
        int32_t (*test)(TOUCHUIVIEW*, int32_t, int32_t);
        int32_t x, y;
        int32_t expect;
    } cases[] = {
        {"menu: 8 left of the close button", TouchUIView_MenuButton, static_cast<int32_t>(close.left) - 8, CY(0), 0},
        {"menu: 9 left of it", TouchUIView_MenuButton, static_cast<int32_t>(close.left) - 9, CY(0), -1},
        {"menu: 15 above", TouchUIView_MenuButton, CX(0), static_cast<int32_t>(close.top) - 15, 0},
        {"menu: 16 above", TouchUIView_MenuButton, CX(0), static_cast<int32_t>(close.top) - 16, -1},
        {"menu: right edge + 8 is outside", TouchUIView_MenuButton, static_cast<int32_t>(close.right) + 8, CY(0), -1},
        {"menu: bottom edge + 14", TouchUIView_MenuButton, CX(0), static_cast<int32_t>(close.bottom) + 14, 0},
        {"menu: the status tab", TouchUIView_MenuButton, CX(1), CY(1), 1},
        {"tab: 5 left of the second party tab", TouchUIView_TapButton, static_cast<int32_t>(tab.left) - 5, static_cast<int32_t>(tab.top) + 10, 1},
        {"tab: 6 left of it", TouchUIView_TapButton, static_cast<int32_t>(tab.left) - 6, static_cast<int32_t>(tab.top) + 10, -1},
        {"tab: right edge + 5 is outside", TouchUIView_TapButton, static_cast<int32_t>(tab.right) + 5, static_cast<int32_t>(tab.top) + 1, -1},
        {"select: 2 left of the join button", TouchUIView_SelectButton, 141, 170, 17},
        {"select: 3 left of it", TouchUIView_SelectButton, 140, 170, -1},
        {"select: bottom edge + 2 is outside", TouchUIView_SelectButton, 150, 184, -1},
        {"party: the join button in the information view", TouchUIView_PartyButton, 150, 170, 17},
        {"party: an equipment cell outside the equipment view", TouchUIView_PartyButton, 105, 105, -1},
    };
    // In Party_state 0 the join button answers; in state 2 equipment cell 20 answers and the join
    // button does not.
    Party_state = 0;
    for (const Case& c : cases) EXPECT_EQ(c.test(&g_uiView, c.x, c.y), c.expect) << c.what;
    Party_state = 2;
    EXPECT_EQ(TouchUIView_PartyButton(&g_uiView, 150, 170), -1) << "the join button outside the information view";
    EXPECT_EQ(TouchUIView_PartyButton(&g_uiView, 105, 105), 20);
    Party_state = 0;
}

TEST_F(GameMenu, OnlyPressesReachTheMenuBarAndTheCurrentTabChangesNothing) {
    // Release and move on the bar return 0 and leave page 0.
    EXPECT_EQ(TouchUIView_TouchMenu(CX(1), CY(1), TOUCHUI_RELEASE), 0);
    EXPECT_EQ(TouchUIView_TouchMenu(CX(1), CY(1), TOUCHUI_MOVE), 0);
    EXPECT_EQ(TouchUIView_getState(), 0);
    EXPECT_EQ(TouchUIView_TouchMenu(5, 5, TOUCHUI_PRESS), 0) << "outside every button";
    EXPECT_EQ(Press(3), 1);
    EXPECT_EQ(TouchUIView_getState(), 3);
    // nSelection is a marker: pressing page 3's own tab returns 1 but leaves it, so the page was
    // not set again.
    g_uiView.nSelection = 7;
    EXPECT_EQ(Press(3), 1) << "the current page's tab";
    EXPECT_EQ(g_uiView.nSelection, 7) << "the page was not laid out again";
    // The touch entry converts the engine's events; others are ignored.
    TouchUIView_TouchEvent(24, static_cast<uint32_t>(CX(5)), static_cast<uint32_t>(CY(5)));
    TouchUIView_TouchEvent(2, static_cast<uint32_t>(CX(5)), static_cast<uint32_t>(CY(5)));
    EXPECT_EQ(TouchUIView_getState(), 3);
    TouchUIView_TouchEvent(23, static_cast<uint32_t>(CX(5)), static_cast<uint32_t>(CY(5)));
    EXPECT_EQ(TouchUIView_getState(), 5);
}

TEST_F(GameMenu, TheSepiaSceneRefusesTheEquipmentAndPartyPages) {
    // Each refused tab shows table row 33 in an OK box; the box is freed and reset so the next tab
    // and the status tab start without one.
    MAP_nBaseEffect = 1;
    for (int tab : {2, 4}) {
        SCOPED_TRACE(tab);
        POPUPMSG_Reset();
        EXPECT_EQ(Press(tab), 0);
        EXPECT_EQ(TouchUIView_getState(), 0) << "the page stays";
        EXPECT_EQ(POPUPMSG_bOn & 1, 1) << "an OK box";
        EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 33));
        POPUPMSG_Free();
    }
    POPUPMSG_Reset();
    EXPECT_EQ(Press(1), 1) << "the status page opens";
    EXPECT_EQ(TouchUIView_getState(), 1);
}

TEST_F(GameMenu, LeavingTheStatusPageFreesNoListBoxes) {
    // Page 6 takes the keyboard's box beside the one taken by hand on page 1; leaving 6 for 7
    // frees both.
    TouchUIView_SetState(1);
    ASSERT_NE(LISTBOXPOOL_Allocate(), nullptr);
    TouchUIView_SetState(6);
    EXPECT_EQ(UsedBoxes(), 2) << "page 1 has no Terminate; page 6 takes its keyboard list";
    TouchUIView_SetState(7);
    EXPECT_EQ(UsedBoxes(), 0) << "page 6's Terminate frees them all";
}

// Without a mercenary in the selected slot the arrows and the slot grid are laid out (the grid
// must stay touchable to choose another slot); the buttons and tabs keep their last layout.
TEST_F(GameMenu, ThePartyPageWithoutAMercenaryLaysOutItsArrowsAndGrid) {
    // Markers in party rectangles 0 and 17 show which ones page 4 lays out without a mercenary: 0
    // is overwritten, 17 is not.
    TouchUIView_SetState(1);
    const TOUCHRECT tabs = g_TapButton[2];
    g_PartyButton[0] = TOUCHRECT{1, 2, 3, 4};
    g_PartyButton[17] = TOUCHRECT{5, 6, 7, 8};
    MERCENARYMANAGERMENU_pCharacter = nullptr;
    TouchUIView_SetState(4);
    ASSERT_EQ(MERCENARYMANAGERMENU_pCharacter, nullptr);
    // Arrows 15 and 16 at x 70 and 203; cell 14's top is 40 + 4 * 39 = 196.
    EXPECT_EQ(g_PartyButton[15].left, 70u);
    EXPECT_EQ(g_PartyButton[16].left, 203u);
    EXPECT_EQ(g_PartyButton[0].left, 271u) << "the mercenary cells";
    EXPECT_EQ(g_PartyButton[14].top, 40u + 4 * 39);
    EXPECT_EQ(g_PartyButton[17].left, 5u) << "the join button keeps its last layout";
    EXPECT_EQ(g_TapButton[2].top, tabs.top);
    EXPECT_EQ(TouchUIView_TapButton(&g_uiView, static_cast<int32_t>(tabs.left) + 2, static_cast<int32_t>(tabs.top) + 2), 2);
}

TEST_F(GameMenu, TheCloseButtonFlashesThreeFramesThenPlayResumes) {
    // Set first so the close can be seen to clear the flag and change the paint type.
    isSaveLcdOn = true;
    MAP_nPaintType = MAP_PAINT_RESTORE;
    const IMGLOC* glow = IMGSYS_GetLoc(0, 14);
    const IMGLOC* normal = IMGSYS_GetLoc(0, 0);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(Press(0), 1);
    // The glow is centred on the normal button image by half the size difference.
    const double gx = static_cast<int>(g_MenuButton[0].left) + (normal->w - glow->w) / 2;
    const double gy = static_cast<int>(g_MenuButton[0].top) + (normal->h - glow->h) / 2;
    // The game menu holds for the first two frames; after the third the page is closed, play
    // resumes with MAP_PAINT_ALL and both page callbacks are null.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const Draws d = Record([] { TouchUIView_Draw(); });
        EXPECT_TRUE(HasBox(d, gx, gy, glow->w, glow->h)) << "the flash";
        if (frame < 2) {
            EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
        }
    }
    EXPECT_EQ(TouchUIView_getState(), TOUCHUI_PAGE_CLOSE);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_FALSE(isSaveLcdOn);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    EXPECT_EQ(g_uiView.fpDraw, nullptr);
    EXPECT_EQ(g_uiView.fpTouch, nullptr);
    EXPECT_TRUE(Record([] { TouchUIView_Draw(); }).empty()) << "page 11 draws nothing";
}

TEST_F(GameMenu, TheBarsSlideInOverTheFirstFrames) {
    const IMGLOC* bar = IMGSYS_GetLoc(2, 0);
    ASSERT_NE(bar, nullptr);
    const int H = GRPX_GetScreenHeight();
    // c counts slide steps up to 5; the bottom bars rise a quarter of their height per step, so a
    // bar 60 high on a screen 320 high sits at 305, 290, 275, 260, then stays at 260.
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        const Draws d = Record([] { TouchUIView_Draw(); });
        const int c = std::min(frame, 5);
        const double bottom = c <= 4 ? H - (bar->h / 4) * c : H - bar->h;
        EXPECT_TRUE(HasBox(d, 0, bottom, bar->w, bar->h)) << "the left bottom bar";
        EXPECT_TRUE(HasBox(d, bar->w, bottom, bar->w, bar->h)) << "the right bottom bar";
        // The top bars come down (h - 30) / 4 per step, drawn turned round above topEdge; the
        // close button appears only from step 5.
        const double topEdge = c <= 4 ? ((bar->h - 30) / 4) * c : bar->h - 30;
        EXPECT_TRUE(HasBox(d, 0, topEdge - bar->h, bar->w, bar->h)) << "the top bars, turned round";
        EXPECT_TRUE(HasBox(d, bar->w, topEdge - bar->h, bar->w, bar->h));
        const IMGLOC* close = IMGSYS_GetLoc(0, 17);
        EXPECT_EQ(HasBox(d, g_MenuButton[0].left, g_MenuButton[0].top, close->w, close->h), c > 4) << "the close button once open";
    }
}

// Back on the keyboard's menu closes it as the close button does: play resumes with the active
// player chosen again, so the quick-slot bar is its own, not the last member's a key page showed.
TEST_F(GameMenu, BackResumesPlayWithTheActivePlayersQuickSlots) {
    // The hero acts in slot 0 with ID 1, the priest in slot 5 with ID 2, every other slot empty.
    CHARACTER* hero = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 1);
    CHARACTER* priest = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(priest, nullptr);
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        CHAR_SetShortcutType(hero, i, SHORTCUT_TYPE_EMPTY);
        CHAR_SetShortcutType(priest, i, SHORTCUT_TYPE_EMPTY);
    }
    CHAR_SetShortcutType(hero, 0, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(hero, 0, 1);
    CHAR_SetShortcutType(priest, 5, SHORTCUT_TYPE_ACT);
    CHAR_SetShortcutID(priest, 5, 2);
    PLAYER_pActivePlayer = hero;
    PLAYER_MakeShortcut(priest);  // a key page showed the priest
    TouchUIView_bKeyTabs = 1;
    KEY_bPressed = 1;
    // One draw handles the pressed key: play resumes, the hero is active and the bar is his, with
    // slot 5 empty.
    KEY_nCode = KEYSET_nData[18];
    TouchUIView_Draw();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(TouchUIView_getState(), TOUCHUI_PAGE_CLOSE);
    EXPECT_EQ(PLAYER_pActivePlayer, hero);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ACT);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nID, 1);
    EXPECT_EQ(PLAYER_ShortcutBar[5].nType, SHORTCUT_TYPE_EMPTY);
    // Globals put back: no active player, a fresh bar, the strip off.
    PLAYER_pActivePlayer = nullptr;
    PLAYER_InitializeShortcut();
    TouchUIView_bKeyTabs = 0;
}

// Opened by a key, page 0 shows the keyboard's tab strip as its one row of tabs: no bars and no
// close button beside it. The first press hands the menu back to touch (spent on that alone), and
// the bars slide in again from their first frame.
TEST_F(GameMenu, TheKeyboardsTabStripStandsInForTheBarsUntilAPress) {
    const IMGLOC* bar = IMGSYS_GetLoc(2, 0);
    const IMGLOC* close = IMGSYS_GetLoc(0, 17);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(close, nullptr);
    const int H = GRPX_GetScreenHeight();
    // None of six frames draws a bottom bar at any of its five slide positions, nor the close
    // button.
    TouchUIView_bKeyTabs = 1;
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        const Draws d = Record([] { TouchUIView_Draw(); });
        for (int c = 1; c <= 5; ++c) {
            const double bottom = c <= 4 ? H - (bar->h / 4) * c : H - bar->h;
            EXPECT_FALSE(HasBox(d, 0, bottom, bar->w, bar->h)) << "no bottom bar, step " << c;
        }
        EXPECT_FALSE(HasBox(d, g_MenuButton[0].left, g_MenuButton[0].top, close->w, close->h)) << "no close button";
    }
    // A press on the close button's place only brings the bars back.
    TouchUIView_TouchEvent(23, static_cast<uint32_t>(CX(0)), static_cast<uint32_t>(CY(0)));
    // The press clears the flag but starts no touch effect and leaves page 0 and the game menu.
    EXPECT_EQ(TouchUIView_bKeyTabs, 0);
    EXPECT_EQ(g_TouchEffect.fpFunc, nullptr) << "the press started no close";
    EXPECT_EQ(TouchUIView_getState(), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    // The next frame has the bottom bars at step 1, H less a quarter of their height.
    const Draws first = Record([] { TouchUIView_Draw(); });
    EXPECT_TRUE(HasBox(first, 0, H - bar->h / 4, bar->w, bar->h)) << "the bars slide in from their first step";
    EXPECT_EQ(Press(0), 1) << "the next press reaches the bar";
}

TEST_F(GameMenu, TheEquipmentPageDrawsItsBackgroundAroundTheCharacterHole) {
    TouchUIView_SetState(2);
    const IMGLOC* back = IMGSYS_GetLoc(2, 1);
    ASSERT_NE(back, nullptr);
    const Draws d = Record([] { TouchUIView_Draw(); });
    // Background group 2 image 1 at (40, 20) drawn in four parts around a hole from x 101 to 167
    // and y 74 to 216; the right part runs from 167 over the rest of the width at full height.
    EXPECT_TRUE(HasBox(d, 40, 20, 127, 54)) << "top";
    EXPECT_TRUE(HasBox(d, 40, 74, 61, 142)) << "left";
    EXPECT_TRUE(HasBox(d, 40, 216, 127, 44)) << "bottom";
    EXPECT_TRUE(HasBox(d, 167, 20, back->w - 127, back->h)) << "right";
    EXPECT_FALSE(HasBox(d, 40, 20, back->w, back->h)) << "not the whole picture";
    // Corners 35 to 38 sit at the hole's corners, moved by each piece's ox and oy.
    for (auto [part, x, y] : {std::tuple{35, 101, 74}, {36, 164, 74}, {37, 101, 213}, {38, 164, 213}}) {
        // Each drawn at its place, moved by the piece's draw offset.
        const IMGLOC* corner = IMGSYS_GetLoc(2, part);
        EXPECT_TRUE(HasBox(d, x + corner->ox, y + corner->oy, corner->w, corner->h)) << "corner " << part;
    }
    TouchUIView_SetState(5);
    EXPECT_TRUE(HasBox(Record([] { TouchUIView_Draw(); }), 40, 20, back->w, back->h)) << "other pages: the whole picture";
}

// The skill page's second title, centred at x 350, ends a few points short of the party tabs
// (x 396); the page background runs on under the tabs, so its rim lies beyond the title's end
// instead of against it.
TEST_F(GameMenu, TheSkillPageTitleEndsOnPageGroundShortOfItsRim) {
    const IMGLOC* back = IMGSYS_GetLoc(2, 1);
    ASSERT_NE(back, nullptr);
    // Centred at 192 + 158 = 350, the title ends half its width past it, rounded up: a title 80
    // wide ends at 390, or 392 with the margin of 2.
    const int32_t titleEnd = 192 + 158 + (TextWidth("PASSIVE SKILL") + 1) / 2;
    EXPECT_LE(titleEnd + 2, 396) << "clear of the chosen tab, drawn over the page";
    // The background's right edge, 40 plus its width, must lie at least 8 past the tab column at
    // 396.
    EXPECT_GE(40 + back->w, 396 + 8) << "the page's rim under the tab column, past the title";
}

}  // namespace
