// The character page over the play fixture: dividing points for the hero only, points beyond
// those left refused, apply without points returning to the sheet, the apply question adding the
// points to the main stats, a level-up afterwards keeping them, and the index over seven entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "gamestate/gamestate_character.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "support/pool_characters.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_party.h"

namespace gamestate_character_test {

namespace {

using playtest::PlayTest;

// Drives the character page's key handler through the play fixture to test how status points are
// divided. Each test starts with a level-4 hero holding three points on state 4. Tests press keys
// or select division entries by setting CHARACTERMENU_nIndex directly. Popup messages are compared
// with text rows 73–75, which MoreTables fills with recognisable strings. Popups are freed between
// steps so each check sees only a new message.
constexpr int kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kSelect = 4, kBack = 18, kDivide = 22;

std::string TextOf(int row) { return "text " + std::to_string(row); }

class CharacterPage : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        for (int row : {73, 74, 75}) {
            // Row 74, for example, points to text id 3074, which holds "text 74".
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, TextOf(row));
        }
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        Start();
        // The hero gets the system's hero mercenary slot; the companion in the first test gets
        // slot 5 instead.
        hero->nMercenarySlot = CHARSYSTEM_nHeroMercenarySlot;
        hero->nLevel = 4;
        CHAR_SetStatusPoint(hero, 3);
        GAMESTATE_SetState(4);
        ASSERT_EQ(PARTY_GetMenuCharacter(), hero);
    }
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PlayTest::TearDown();
    }
    // Empty unless a popup is shown with text, so a missing popup never equals an expected row's
    // text.
    static std::string Message() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static void Press(int role) { GAMESTATE_PressKeyCharacter(Key(role)); }
    // Select on an entry of the division.
    static void Pick(int entry) {
        CHARACTERMENU_nIndex = entry;
        Press(kSelect);
    }
};

TEST_F(CharacterPage, OnlyTheHeroDividesPoints) {
    // A companion of the same kind and level, with points but a different slot, is refused with
    // row 74 and the page stays on the sheet.
    CHARACTER* companion = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 4);
    companion->nMercenarySlot = 5;
    CHAR_SetStatusPoint(companion, 3);
    ASSERT_EQ(PARTY_SetMember(1, companion), 1);
    PARTY_nMenuIndex = 1;
    Press(kDivide);
    EXPECT_EQ(Message(), TextOf(74));
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    POPUPMSG_Free();
    PARTY_nMenuIndex = 0;
    Press(kDivide);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_DIVIDING);
    EXPECT_EQ(STATUSDIVIDE_nPoint, 3);
}

TEST_F(CharacterPage, PointsBeyondThoseLeftAreRefused) {
    Press(kDivide);
    // Stat 0 once and stat 3 twice use all three points; the fourth pick, on stat 1, is refused
    // with row 73 and leaves the total at 3.
    for (int stat : {0, 3, 3}) Pick(stat);
    EXPECT_EQ(STATUSDIVIDE_nPoint, 0);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    Pick(1);
    EXPECT_EQ(Message(), TextOf(73));
    EXPECT_EQ(STATUSDIVIDE_nStatus[1], 0);
    EXPECT_EQ(STATUSDIVIDE_GetTotalDivideStatus(), 3);
}

TEST_F(CharacterPage, ApplyingNothingReturnsToTheSheetWithoutAQuestion) {
    Press(kDivide);
    // With nothing divided, apply returns straight to the sheet with no popup.
    Pick(CHARACTERMENU_APPLY);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    // Cancel and back return too, without applying.
    Press(kDivide);
    Pick(2);
    Pick(CHARACTERMENU_CANCEL);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    Press(kDivide);
    Pick(2);
    Press(kBack);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 3);
    Press(kBack);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
}

TEST_F(CharacterPage, AppliedPointsStayPlacedThroughALevelUp) {
    int before[CHAR_STAT_COUNT];
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) before[s] = CHAR_GetStatMain(hero, s);
    Press(kDivide);
    for (int stat : {0, 4, 4}) Pick(stat);
    Pick(CHARACTERMENU_APPLY);
    ASSERT_EQ(Message(), TextOf(75));
    // The OK callback is taken before the popup is freed, then called directly.
    POPUPMSG_Callback yes = POPUPMSG_fpOK;
    POPUPMSG_Free();
    yes(0);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 0);
    EXPECT_EQ(STATUSDIVIDE_GetTotalDivideStatus(), 0);
    // The picks 0, 4, 4 added one to stat 0 and two to stat 4.
    const int added[CHAR_STAT_COUNT] = {1, 0, 0, 0, 2, 0};
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatMain(hero, s), before[s] + added[s]) << s;

    // The level-up hands out the new level's share and keeps what was divided.
    CHARACTER* plain = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 1);
    // The plain character is set to level 6, then to 4 to read the old level's share, then to 6
    // again to give the base expected after the hero's level-up.
    plain->nClass = hero->nClass;
    CHAR_InitializeFromLevel(plain, 6);
    int oldShare[CHAR_STAT_COUNT];
    CHAR_InitializeFromLevel(plain, 4);
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) oldShare[s] = CHAR_GetStatMain(plain, s);
    CHAR_InitializeFromLevel(plain, 6);
    ASSERT_TRUE(CHAR_SetLevel(hero, 6));
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) {
        // The divided part is the applied stat minus the level-4 share, floored at 0: if stat 4
        // had been 10 with a share of 10, adding 2 gives 2 on top of the level-6 base.
        const int divided = std::max(0, before[s] + added[s] - oldShare[s]);
        EXPECT_EQ(CHAR_GetStatMain(hero, s), CHAR_GetStatMain(plain, s) + divided) << s;
    }
    EXPECT_GE(CHAR_GetStatMain(hero, 4), 2);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 2);
}

TEST_F(CharacterPage, TheIndexWrapsOverSevenEntries) {
    Press(kDivide);
    struct Case {
        int from, key, to;
    };
    // Index 0 wraps to 6 on up or left, index 6 wraps to 0 on down or right, and entries in
    // between step by one.
    const Case cases[] = {{0, kUp, 6}, {0, kLeft, 6}, {6, kDown, 0}, {6, kRight, 0}, {4, kDown, 5}, {5, kUp, 4}};
    for (const Case& c : cases) {
        CHARACTERMENU_nIndex = c.from;
        Press(c.key);
        EXPECT_EQ(CHARACTERMENU_nIndex, c.to) << c.from << " key " << c.key;
    }
}

}  // namespace

}  // namespace gamestate_character_test
