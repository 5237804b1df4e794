// The party page over the play fixture with a second member: the selection on an empty place 0,
// choosing a new place (one's own place changes nothing, another swaps), the pop-up menu with the
// main player's leave disabled, the leave question and its refusals, and the mercenary manager
// opened only where saving is allowed.
#include <gtest/gtest.h>

#include <string>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/gamestate_party.h"
#include "graphics/i_graphic.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "support/pool_characters.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_party_test {

namespace {

using playtest::PlayTest;

constexpr int kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kSelect = 4, kBack = 18, kManager = 22;

std::string TextOf(int row) { return "text " + std::to_string(row); }

class PartyPage : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        for (int row : {14, 33, 56, 57}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, TextOf(row));
        }
        t.Size(EXCELDATA_PMENUINFOBASE, 2);
        for (int row = 0; row < 15; ++row) t.At(EXCELDATA_PMENUINFOBASE, row).u16(0, 3600 + row);
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        Start();
        companion = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 3);
        ASSERT_NE(companion, nullptr);
        ASSERT_EQ(PARTY_SetMember(1, companion), 1);
        GAMESTATE_SetState(7);
    }
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PMENU_Init();
        PlayTest::TearDown();
    }
    static std::string Message() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Opens the pop-up menu of the selected member and chooses an action.
    static void Act(int action) {
        GAMESTATE_PressKeyParty(Key(kSelect));
        ASSERT_GT(PMENU_nMenuCount, 0);
        PMENU_Init();
        GAMEPARTY_PressOK(action);
    }

    CHARACTER* companion = nullptr;
};

TEST_F(PartyPage, TheSelectionStartsOnTheFirstOccupiedPlace) {
    PARTY_Swap(0, 2);  // the hero to place 2, place 0 empty
    PARTY_nMenuIndex = 2;
    EXPECT_EQ(GAMEPARTY_SetStateNormal(), companion);
    EXPECT_EQ(PARTY_nMenuIndex, 1);
    // Left and right walk the occupied places, wrapping round.
    GAMESTATE_PressKeyParty(Key(kRight));
    EXPECT_EQ(PARTY_nMenuIndex, 2);
    GAMESTATE_PressKeyParty(Key(kRight));
    EXPECT_EQ(PARTY_nMenuIndex, 1);
    GAMESTATE_PressKeyParty(Key(kLeft));
    EXPECT_EQ(PARTY_nMenuIndex, 2);
}

TEST_F(PartyPage, ChoosingANewPlaceSwapsAndOnesOwnPlaceDoesNothing) {
    ASSERT_EQ(PARTY_nMenuIndex, 0);
    Act(12);
    ASSERT_EQ(GAMEPARTY_nState, GAMEPARTY_CHOOSING);
    EXPECT_EQ(GAMEPARTY_nSubIndex, 0);
    GAMESTATE_PressKeyParty(Key(kSelect));
    EXPECT_EQ(GAMEPARTY_nState, GAMEPARTY_CHOOSING) << "its own place changes nothing";
    EXPECT_EQ(PARTY_pChar[0], hero);
    GAMESTATE_PressKeyParty(Key(kUp));
    EXPECT_EQ(GAMEPARTY_nSubIndex, 2);
    GAMESTATE_PressKeyParty(Key(kDown));
    GAMESTATE_PressKeyParty(Key(kDown));
    ASSERT_EQ(GAMEPARTY_nSubIndex, 1);
    GAMESTATE_PressKeyParty(Key(kSelect));
    EXPECT_EQ(GAMEPARTY_nState, GAMEPARTY_NORMAL);
    EXPECT_EQ(PARTY_pChar[0], companion);
    EXPECT_EQ(PARTY_pChar[1], hero);
    EXPECT_EQ(PARTY_nMenuIndex, 1);
    // Back leaves the choosing mode without a swap.
    Act(12);
    GAMESTATE_PressKeyParty(Key(kUp));
    GAMESTATE_PressKeyParty(Key(kBack));
    EXPECT_EQ(GAMEPARTY_nState, GAMEPARTY_NORMAL);
    EXPECT_EQ(PARTY_pChar[1], hero);
    EXPECT_EQ(GAMESTATE_nState, 7);
}

TEST_F(PartyPage, TheMainPlayersLeaveIsDisabled) {
    struct Case {
        int place;
        bool leave;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        PARTY_nMenuIndex = c.place;
        GAMESTATE_PressKeyParty(Key(kSelect));
        ASSERT_EQ(PMENU_nMenuCount, 3);
        EXPECT_EQ(PMENU_nMenu[0] & PMENU_ROW_MASK, 12);
        EXPECT_NE(PMENU_nMenu[0] & PMENU_ENABLED, 0);
        EXPECT_EQ(PMENU_nMenu[1] & PMENU_ROW_MASK, 13);
        EXPECT_NE(PMENU_nMenu[1] & PMENU_ENABLED, 0);
        EXPECT_EQ(PMENU_nMenu[2] & PMENU_ROW_MASK, 14);
        EXPECT_EQ((PMENU_nMenu[2] & PMENU_ENABLED) != 0, c.leave) << c.place;
        GAMESTATE_PressKeyParty(Key(kBack));
        EXPECT_EQ(PMENU_nMenuCount, 0);
        EXPECT_EQ(GAMESTATE_nState, 7);
    }
}

TEST_F(PartyPage, TheLeaveQuestionAndItsRefusals) {
    PARTY_nMenuIndex = 1;
    companion->nLife = 0;
    Act(14);
    EXPECT_EQ(Message(), TextOf(56)) << "a member without life cannot leave";
    POPUPMSG_Free();
    companion->nLife = 10;
    Act(14);
    ASSERT_EQ(Message(), TextOf(14));
    EXPECT_EQ(POPUPMSG_nParam, 1u);
    POPUPMSG_Callback yes = POPUPMSG_fpOK;
    POPUPMSG_Free();
    yes(1);
    EXPECT_EQ(PARTY_pChar[1], nullptr);
    EXPECT_EQ(PARTY_nMenuIndex, 0) << "the selection moves to the next occupied place";
    // As the mercenary manager sends a member away: it stops and vanishes from the map instead of
    // standing there, active, outside the party.
    EXPECT_EQ(companion->nSituation, CHAR_SITUATION_VANISHING);
    companion->nSituation = CHAR_SITUATION_ACTIVE;
    // The last active member stays.
    ASSERT_EQ(PARTY_SetMember(1, companion), 1);
    hero->nLife = 0;
    hero->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    GAMEPARTY_ExcludeParty(1);
    EXPECT_EQ(Message(), TextOf(57));
    EXPECT_EQ(PARTY_pChar[1], companion);
}

TEST_F(PartyPage, TheManagerOpensOnlyWhereSavingIsAllowed) {
    MAP_nID = playtest::kNoSave;
    GAMESTATE_PressKeyParty(Key(kManager));
    EXPECT_EQ(Message(), TextOf(33));
    EXPECT_EQ(GAMESTATE_nState, 7);
    POPUPMSG_Free();
    MAP_nID = playtest::kTown;
    GAMESTATE_PressKeyParty(Key(kManager));
    EXPECT_EQ(GAMESTATE_nState, 39);
}

TEST_F(PartyPage, TheAISettingsOpenForTheSelectedMember) {
    PARTY_nMenuIndex = 1;
    Act(13);
    EXPECT_EQ(GAMESTATE_nState, 41);
    EXPECT_EQ(PARTY_GetMenuCharacter(), companion);
}

// The places hold settings laid out in frame-buffer pixels: side by side without overlapping,
// inside the frame, whatever the size of the frame buffer against the screen.
TEST_F(PartyPage, ThePlacesLieSideBySideInsideTheFrame) {
    const uint32_t w = GRP_nScreenWidth, h = GRP_nScreenHeight;
    const struct {
        uint32_t w, h;
    } sizes[] = {{384, 256}, {480, 320}, {320, 240}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.w);
        GRP_nScreenWidth = c.w;
        GRP_nScreenHeight = c.h;
        const int32_t fx = GAMEMENU_SoftX(GAMEMENU_nFrameBX), fy = GAMEMENU_SoftY(GAMEMENU_nFrameBY);
        const int32_t fr = GAMEMENU_SoftX(GAMEMENU_nFrameBX + GAMEMENU_nFrameW);
        const int32_t fb = GAMEMENU_SoftY(GAMEMENU_nFrameBY + GAMEMENU_nFrameH);
        int32_t right = fx;
        for (int32_t place = 0; place < 3; ++place) {
            int32_t x = 0, y = 0, pw = 0, ph = 0;
            GAMEPARTY_GetPlace(place, &x, &y, &pw, &ph);
            EXPECT_EQ(pw, 50);
            EXPECT_EQ(ph, 106);
            EXPECT_EQ(x, fx + 11 + 51 * place);
            EXPECT_EQ(y, fy + 31);
            EXPECT_GE(x, right) << place;
            EXPECT_LE(x + pw, fr);
            EXPECT_LE(y + ph, fb);
            right = x + pw;
        }
    }
    GRP_nScreenWidth = w;
    GRP_nScreenHeight = h;
}

}  // namespace

}  // namespace gamestate_party_test
