// The system, help and settings pages of the game menu: the system list's five actions and a tab
// press while one is pending; the help reader's arrows wrapping round, entry 12 from the string
// table, the text drag and its limits, the callout timer and a held callout, a callout frame kept
// to four lines; the settings switches and the settings file written only by the close button.
#include <gtest/gtest.h>

#include "host/host_settings.h"
#include "online/Network.h"
#include "support/fake_shop.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "touch/gl/touch_fixture.h"

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_memorytext.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "host/host_paths.h"
#include "host/host_trace.h"
#include "shell/w_Extend.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_MenuList.h"
#include "touch/w_SystemPages.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;

// Tests put MAP_nID on one of these before the save and shop actions; TearDown sets it back to 0.
constexpr int kTown = 0, kDungeon = 2;  // the sample maps that allow saving and that do not

// Every test starts on page 6 with the menu, the system pages and the environment data reset;
// TearDown closes the page before zeroing the view and clearing the pools and the map.
class SystemPages : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        ResetGameMenu();
        SystemPages_Reset();
        InitEnvInfo();
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
        Open(6);
        host::trace_take();
    }
    void TearDown() override {
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        g_uiView = TOUCHUIVIEW{};
        SystemPages_Reset();
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        MAP_nID = 0;
        host::trace_take();
        TouchGl::TearDown();
    }
    // A failed ASSERT_EQ here returns from Open only; the test carries on.
    static void Open(int page) {
        TouchUIView_SetState(page);
        ASSERT_EQ(TouchUIView_getState(), page);
    }
    // TouchUIView_TouchEvent_Process takes x and y before the event, the reverse of this helper's
    // order.
    static void Touch(int32_t event, int32_t x, int32_t y) { TouchUIView_TouchEvent_Process(x, y, event); }
    // No frames run between press and release, so whatever the tap starts stays pending until
    // Frames runs.
    static void Tap(int32_t x, int32_t y) {
        Touch(TOUCHUI_PRESS, x, y);
        Touch(TOUCHUI_RELEASE, x, y);
    }
    // Frames of the current page's animation slots.
    static void Frames(int n) {
        // The page is read again on every frame, so after an action switches pages the remaining
        // frames drive the new page; pages other than 5 to 8 get nothing.
        for (int i = 0; i < n; ++i) {
            switch (TouchUIView_getState()) {
            case 6: Gamemenu_ProcessSystemAnimation(); break;
            case 7: Systemmenu_ProcessHelpAnimation(); break;
            case 8: SystemMenu_ProcessSettingAnimation(); break;
            case 5: Gamemenu_ProcessQuestAnimation(); break;
            default: break;
            }
        }
    }
    // Taps a node of the system list and lets its action run.
    static void Choose(int id) {
        // Rows start at y 60, 34 apart, and the tap lands 14 into the row: Choose(3) taps (234,
        // 176).
        Tap(234, 60 + 34 * id + 14);
        Frames(5);
    }
    // Bit 0 of POPUPMSG_bOn marks a shown box; a box without text reads as "", no box as "(none)",
    // so the two can be told apart.
    static std::string BoxText() { return POPUPMSG_bOn & 1 ? std::string(POPUPMSG_pText ? POPUPMSG_pText : "") : "(none)"; }
    static std::string Text(int row) {
        const char* t = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
        return t != nullptr ? t : "";
    }
    static int HelpRows() { return static_cast<int>(HELPTEXTBASE_nRecordCount); }
    // Turns the help page with an arrow (0 left, 1 right).
    static void Arrow(int right) {
        // Left arrow at (150, 30), right at (320, 30); five frames finish the turn.
        Tap(right ? 320 : 150, 30);
        Frames(5);
    }
    static int32_t ImageHeight() { return imgHelp != nullptr ? GRPX_GetStringImageHeight(imgHelp) : 0; }
};

// ---- The system list ----

TEST_F(SystemPages, TheListHoldsFiveEntriesUnderEachOther) {
    ASSERT_EQ(GetListCount(&systemList), 5);
    for (uint32_t id = 0; id < 5; ++id) {
        const MENUNODE* n = GetNode(&systemList, id);
        ASSERT_NE(n, nullptr);
        // Node 4, for example, starts at 60 + 34 * 4 = 196.
        EXPECT_EQ(n->rect.y1, 60 + 34 * static_cast<int32_t>(id));
        EXPECT_EQ(n->rect.x1, 84);
    }
    EXPECT_NE(GAMESYSTEM_pListBox, nullptr) << "the keyboard's list box is there too";
}

TEST_F(SystemPages, HelpAndSettingsOpenTheirPages) {
    Choose(1);
    EXPECT_EQ(TouchUIView_getState(), 7);
    EXPECT_EQ(isValidTouchEvent, 1);
    Open(6);
    Choose(2);
    EXPECT_EQ(TouchUIView_getState(), 8);
}

TEST_F(SystemPages, SaveIsAnsweredByABox) {
    // The box is freed and reset between the two cases so BoxText cannot read the dungeon's box
    // again.
    MAP_nID = kDungeon;
    Choose(0);
    EXPECT_EQ(BoxText(), Text(30)) << "no saving in the dungeon";
    POPUPMSG_Free();
    POPUPMSG_Reset();
    MAP_nID = kTown;
    Choose(0);
    const std::string shown = BoxText();
    // In town either row 12 or row 13 is accepted, and page 6 stays open.
    EXPECT_TRUE(shown == Text(12) || shown == Text(13)) << shown;
    EXPECT_EQ(TouchUIView_getState(), 6);
}

TEST_F(SystemPages, TheShopConnectsOnlyWhereSavingIsAllowed) {
    // The shop is a local fake; settings_reset at the end clears its host and port for later
    // tests.
    testsupport::FakeShop shop;
    ASSERT_TRUE(host::settings_set(host::kSettingShopHost, "127.0.0.1"));
    ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(shop.port())));
    MAP_nID = kDungeon;
    Choose(3);
    EXPECT_EQ(BoxText(), Text(202));
    EXPECT_EQ(Network_GetState(), 0) << "no connection is made";
    POPUPMSG_Free();
    POPUPMSG_Reset();
    MAP_nID = kTown;
    MERCENARYSYSTEM_bEventBlock = 0;
    Choose(3);
    EXPECT_EQ(BoxText(), "(none)");
    // The item store is fetched, then the shop page opens.
    EXPECT_TRUE(testsupport::PumpShop(shop, [] { return TouchUIView_getState() == 10; }));
    // These three commands, in this order, reach the fake shop before page 10 opens; the
    // connection is then dropped and the network reset.
    EXPECT_EQ(shop.commands(), (std::vector<uint8_t>{0, 60, 61}));
    Network_Disonnect();
    Network_Reset();
    host::settings_reset();
}

TEST_F(SystemPages, QuitAsksBeforeReturningToTheMainMenu) {
    Choose(4);
    EXPECT_EQ(BoxText(), Text(21));
    EXPECT_EQ(POPUPMSG_nType, 1) << "Yes/No";
    EXPECT_EQ(POPUPMSG_fpOK, GAMESYSTEM_ConfirmExitOK);
}

TEST_F(SystemPages, ATabPressWorksWhileAnActionIsPending) {
    // No frames run after this tap, so the help action is still pending when the quest tab is
    // pressed.
    Tap(234, 60 + 34 * 1 + 14);
    ASSERT_EQ(isValidTouchEvent, 0) << "help waits for its button to fade";
    const TOUCHRECT tab = g_MenuButton[5];
    Tap(static_cast<int32_t>(tab.left) + 5, static_cast<int32_t>(tab.top) + 5);
    EXPECT_EQ(TouchUIView_getState(), 5) << "the quest tab took the press";
    // These frames drive page 5, since Frames follows the current page, and page 7 never opens.
    Frames(5);
    EXPECT_EQ(TouchUIView_getState(), 5) << "the help action went with its page";
    EXPECT_EQ(isValidTouchEvent, 1);
}

// ---- Help ----

TEST_F(SystemPages, TheArrowsWrapRoundTheHelpTable) {
    Open(7);
    // Later tests reach entry 12, hence at least 13 rows.
    ASSERT_GE(HelpRows(), 13);
    Arrow(0);
    EXPECT_EQ(helpIndex, HelpRows() - 1) << "left of the screenshot page is the last entry";
    Arrow(1);
    EXPECT_EQ(helpIndex, 0) << "right of the last entry is the screenshot page";
    Arrow(1);
    EXPECT_EQ(helpIndex, 1);
    EXPECT_EQ(isValidTouchEvent, 1);
}

TEST_F(SystemPages, EntryTwelveComesFromTheStringTable) {
    Open(7);
    // Set directly so one right arrow builds entry 12's image; only the two images' widths and
    // heights are compared.
    helpIndex = 11;
    Arrow(1);
    ASSERT_EQ(helpIndex, 12);
    ASSERT_NE(imgHelp, nullptr);
    const char* text = GetCharStringFromPlist("config", "HELP_INDEX_12", static_cast<int32_t>(g_LangTypeInfo));
    ASSERT_STRNE(text, "");
    SGL_Texture_Text* expected = GRPX_CreateStringImage(text, 240, 0, 3);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(GRPX_GetStringImageWidth(imgHelp), GRPX_GetStringImageWidth(expected));
    EXPECT_EQ(GRPX_GetStringImageHeight(imgHelp), GRPX_GetStringImageHeight(expected));
    GRPX_DestroyStringImage(expected);
}

TEST_F(SystemPages, ATallTextDragsBetweenItsEnds) {
    Open(7);
    Arrow(1);  // entry 1: several paragraphs broken with "&N"
    // 153 is the height the drag limits below are measured against; only taller images drag.
    const int32_t h = ImageHeight();
    ASSERT_GT(h, 153);
    // The entry's raw text turned into an image directly comes out shorter than imgHelp.
    SGL_Texture_Text* unbroken = GRPX_CreateStringImage(
        MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(EXCELDATA_GetRowSized(EXCELDATA_HELPTEXTBASE, 1, 5) + 3))),
        240, 0, 3);
    ASSERT_NE(unbroken, nullptr);
    EXPECT_GT(h, GRPX_GetStringImageHeight(unbroken)) << "each \"&N\" starts a line";
    GRPX_DestroyStringImage(unbroken);
    EXPECT_FALSE(Record([] { GameMenu_DrawSystemHelpScrollbar(); }).empty());

    Touch(TOUCHUI_PRESS, 200, 100);
    EXPECT_EQ(isScrolled, 1);
    // From the press at 100, moving to 180 would go above the top, so the offset holds at 0; 60 is
    // 40 up from the press, giving -40.
    Touch(TOUCHUI_MOVE, 200, 180);
    EXPECT_EQ(moveCoord[1], 0) << "not past the top";
    Touch(TOUCHUI_MOVE, 200, 60);
    EXPECT_EQ(moveCoord[1], -40);
    // The offset stops at 153 - h: an image 300 high stops at -147.
    Touch(TOUCHUI_MOVE, 200, -5000);
    EXPECT_EQ(moveCoord[1], 153 - h) << "not past the end";
    Touch(TOUCHUI_RELEASE, 200, -5000);
    EXPECT_EQ(isScrolled, 0);
    Arrow(1);
    EXPECT_EQ(moveCoord[1], 0) << "a new entry starts at its top";
}

TEST_F(SystemPages, AShortTextNeitherDragsNorShowsAScrollBar) {
    Open(7);
    helpIndex = 1;
    Arrow(1);  // entry 2: one short paragraph
    ASSERT_GT(ImageHeight(), 0);
    ASSERT_LE(ImageHeight(), 153);
    Touch(TOUCHUI_PRESS, 200, 100);
    Touch(TOUCHUI_MOVE, 200, 40);
    EXPECT_EQ(isScrolled, 0);
    EXPECT_EQ(moveCoord[1], 0);
    EXPECT_TRUE(Record([] { GameMenu_DrawSystemHelpScrollbar(); }).empty());
}

TEST_F(SystemPages, EachCalloutShowsFor33FramesUnlessHeld) {
    Open(7);
    ASSERT_EQ(tutorialIdx, 0);
    // Each callout lasts 33 frames: the 33rd moves 0 to 1, four more spans reach 5 and one more
    // wraps to 0.
    Frames(32);
    EXPECT_EQ(tutorialIdx, 0);
    Frames(1);
    EXPECT_EQ(tutorialIdx, 1);
    Frames(33 * 4);
    EXPECT_EQ(tutorialIdx, 5);
    Frames(33);
    EXPECT_EQ(tutorialIdx, 0) << "after the last callout the first again";

    // A press jumps to that area's callout and holds it; after the release it runs 33 frames and
    // moves on to 4.
    Touch(TOUCHUI_PRESS, 350, 220);  // callout 3's area
    EXPECT_EQ(tutorialIdx, 3);
    EXPECT_EQ(isPressed, 1);
    Frames(100);
    EXPECT_EQ(tutorialIdx, 3) << "held";
    Touch(TOUCHUI_RELEASE, 350, 220);
    EXPECT_EQ(isPressed, 0);
    Frames(33);
    EXPECT_EQ(tutorialIdx, 4);
}

TEST_F(SystemPages, CalloutAreasAreTestedInTheirOrder) {
    Open(7);
    struct Case {
        int x, y, callout;
    } cases[] = {{120, 150, 1}, {150, 100, 0}, {150, 200, 2}, {350, 220, 3}, {250, 200, 4}, {330, 100, 5}};
    // Each press is released before the next, so no callout stays held between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callout);
        Touch(TOUCHUI_PRESS, c.x, c.y);
        EXPECT_EQ(tutorialIdx, c.callout);
        Touch(TOUCHUI_RELEASE, c.x, c.y);
    }
}

TEST_F(SystemPages, ALongCalloutKeepsFourLinesInsideTheScreen) {
    Open(7);
    std::string text;
    while (text.size() < 600) text += "word ";
    // For a font 14 high the fill is (14 + 2) * 4 + 20 - 30 = 54 high, at x 480 - 520 + 15 = -25.
    const int32_t fh = GRPX_GetFontHeight(3);
    const Draws draws = Record([&] { GameMenu_DrawSystemHelpControlTextFrame(100, 50, 480, text.c_str(), 3); });
    // The panel's fill: inset 15 from a frame of 480 + 40 moved left to end at 480.
    EXPECT_TRUE(HasBox(draws, -40 + 15, 50 + 15, 520 - 30, (fh + 2) * 4 + 20 - 30)) << "four lines high";
}

TEST_F(SystemPages, TheCloseButtonReturnsToTheSystemPage) {
    Open(7);
    Arrow(1);
    ASSERT_NE(imgHelp, nullptr);
    // The close button at (390, 50) returns to page 6 and frees the help image.
    Tap(390, 50);
    Frames(5);
    EXPECT_EQ(TouchUIView_getState(), 6);
    EXPECT_EQ(imgHelp, nullptr);
}

TEST_F(SystemPages, TheLinkButtonOpensTheBackupGuideOnEntryTen) {
    Open(7);
    const int32_t x = GRPX_GetScreenWidth() / 2, y = GRPX_GetScreenHeight() - 70;
    Tap(x, y);
    EXPECT_EQ(isValidTouchEvent, 1) << "no link button on the screenshot page";
    helpIndex = 9;
    Arrow(1);
    ASSERT_EQ(helpIndex, 10);
    Tap(x, y);
    // On entry 10 the tap blocks touches until five frames have run its action, and the entry
    // stays 10.
    EXPECT_EQ(isValidTouchEvent, 0);
    Frames(5);
    EXPECT_EQ(isValidTouchEvent, 1);
    EXPECT_EQ(helpIndex, 10);
}

// ---- Settings ----

class SettingsPage : public SystemPages {
protected:
    void SetUp() override {
        SystemPages::SetUp();
        Open(8);
    }
    // Compared by pointer: a node's pText is the group 6 image location it draws.
    static const void* Picture(uint32_t id) { return GetNode(&settingList, id)->pText; }
    static const void* Part(int part) { return IMGSYS_GetLoc(6, part); }
    static std::string EnvFile() { return host::app_paths().documents + "/environment.inf"; }
    static void Switch(int id) {
        // Odd ids at x 254, even at 325; ids up to 2 at y 137, the others at 187, so Switch(3)
        // taps (254, 187).
        const int x = id % 2 == 1 ? 224 + 30 : 295 + 30, y = id <= 2 ? 123 + 14 : 173 + 14;
        Tap(x, y);
        Frames(5);
    }
};

TEST_F(SettingsPage, TheSwitchesSetTheirBitsAndPictures) {
    struct Case {
        int node;
        uint8_t bit;
        bool on;
        uint32_t lit;
    } cases[] = {{2, 0x02, false, 1}, {1, 0x02, true, 1}, {1, 0x02, true, 1}, {4, 0x04, false, 3}, {3, 0x04, true, 3}};
    // Even nodes switch off and odd ones on, node 1 twice to show a repeat keeps it on; nodes 1
    // and 2 own bit 0x02 and pictures 1 and 2, nodes 3 and 4 bit 0x04 and pictures 3 and 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Switch(c.node);
        EXPECT_EQ((envInfoData[0] & c.bit) != 0, c.on);
        EXPECT_EQ(Picture(c.lit), Part(c.on ? 22 : 23));
        EXPECT_EQ(Picture(c.lit + 1), Part(c.on ? 25 : 24));
        EXPECT_EQ(isValidTouchEvent, 1);
    }
}

TEST_F(SettingsPage, SoundOffStopsTheMusicAndOnRestartsIt) {
    MAP_nID = kTown;
    // The music is stopped and both globals cleared at the end for later tests.
    g_sndBGM = 1;  // a music handle, as if the town's music played
    g_curBGMIndex = 1;
    Switch(2);
    EXPECT_EQ(g_curBGMIndex, -1) << "stopped";
    Switch(1);
    EXPECT_GE(g_curBGMIndex, 0) << "the map's music asked for again";
    const int64_t playing = g_curBGMIndex;
    Switch(1);
    EXPECT_EQ(g_curBGMIndex, playing) << "on while on: the same music";
    SOUNDSYSTEM_StopBGM();
    g_sndBGM = 0;
    g_curBGMIndex = -1;
}

TEST_F(SettingsPage, ThePicturesFollowTheSettingsWhenThePageOpens) {
    // Reopening page 8 from page 6 lays the pictures out again from envInfoData.
    envInfoData[0] = 0x04;  // sound off, automatic saving on
    Open(6);
    Open(8);
    EXPECT_EQ(Picture(1), Part(23));
    EXPECT_EQ(Picture(2), Part(24));
    EXPECT_EQ(Picture(3), Part(22));
    EXPECT_EQ(Picture(4), Part(25));
}

TEST_F(SettingsPage, TheFileIsWrittenOnlyByTheCloseButton) {
    // Removed first, so a file found later can only have come from this test.
    std::remove(EnvFile().c_str());
    Switch(2);
    Switch(4);
    EXPECT_FALSE(std::ifstream(EnvFile()).good()) << "not written by the switches";
    Tap(390, 50);
    Frames(5);
    EXPECT_EQ(TouchUIView_getState(), 6);
    std::ifstream in(EnvFile(), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole APPINFO_ENV_SIZE block is written, with both switched-off bits clear in its first
    // byte.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(APPINFO_ENV_SIZE));
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]) & 0x06, 0) << "sound and automatic saving off";
}

TEST_F(SettingsPage, ThePadButtonOpensTheCustomisationPage) {
    // The pad button at (294, 87) opens page 9.
    Tap(224 + 70, 73 + 14);
    Frames(5);
    EXPECT_EQ(TouchUIView_getState(), 9);
}

}  // namespace
