// Class selection on the sample bundle, headless on the virtual clock: the six classes on the
// meadow map, focus, the walk of the focused class, the confirmation and its answers; and the
// scenario screen, which nothing enters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/statemainmenu_selectclass.h"
#include "graphics/w_Graphic.h"
#include "support/front_applet.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace statemainmenu_selectclass_test {

namespace {

constexpr int32_t kSelect = -5, kBack = -16;
constexpr int32_t kRowY = 270;
constexpr int32_t kDescY = 75;  // the top of the description text

int32_t ClassX(int32_t cls) { return 480 / 7 * (cls + 1); }

class SelectClass : public testsupport::FrontApplet {
protected:
    void Enter() {
        BootToTitle();
        STATE_Set(STATE_MENU);
        GAMEINFO_nActiveSlot = 2;
        CREATECHARACTER_nLoadType = 0;
        STATE_Set(STATE_SELECTCLASS);
        Step();
    }
    static void ExpectQuestion() {
        ASSERT_EQ(POPUPMSG_bOn, 1);
        EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_SYMBOLBASE, 145));
    }
};

TEST_F(SelectClass, TheSixClassesStandOnTheMeadowWithTheWarriorFocused) {
    Enter();
    EXPECT_EQ(MAP_nID, 134);
    EXPECT_EQ(CREATECHARACTER_nFocusClass, 0);
    for (int i = 0; i < SELECTCLASS_CLASS_COUNT; ++i) {
        ASSERT_NE(g_sCharInfo[i], nullptr) << i;
        EXPECT_EQ(g_sCharInfo[i]->nClass, i);
    }
    ASSERT_NE(imgDesc, nullptr);
}

// The title plate is centred across the screen with its top at y 2 (138..342 x 2..38): it holds the
// title and the dark band behind it; the meadow shows beside it and below it.
TEST_F(SelectClass, TheTitlePlateHangsFromTheTopRoundTheTitle) {
    Enter();
    const auto meadow = [](int x, int y) {
        const auto p = Logical(x, y);
        return p[1] > p[0] + 40;
    };
    for (const int y : {4, 20, 30, 36}) {
        EXPECT_FALSE(meadow(142, y)) << y;
        EXPECT_FALSE(meadow(338, y)) << y;
    }
    EXPECT_TRUE(meadow(200, 44));
    EXPECT_TRUE(meadow(130, 30));
}

TEST_F(SelectClass, TheFirstReleaseFocusesAndRestartsTheWalkTheSecondAsks) {
    Enter();
    Step(30);
    const int32_t start = CREATECHARACTER_nPositionLimitY - 5 * 16;
    EXPECT_EQ(CREATECHARACTER_nPositionY, CREATECHARACTER_nPositionLimitY);  // walked in and stands
    Tap(ClassX(1), kRowY);
    EXPECT_EQ(CREATECHARACTER_nFocusClass, 1);
    EXPECT_EQ(CREATECHARACTER_nPositionY, start);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    Step(3);
    EXPECT_EQ(CREATECHARACTER_nPositionY, start + 12);  // 4 pixels a frame
    Tap(ClassX(1), kRowY);
    ExpectQuestion();
    Step(5);
    Key(kBack);
}

TEST_F(SelectClass, NoKeepsTheSelectionAsItWas) {
    Enter();
    Tap(ClassX(3), kRowY);
    // The OK plate's lower half, below the question's band: the plate's green shows there until
    // the question opens, then the plate stands aside rather than be cut in two by the band.
    const auto plate = [] {
        int n = 0;
        for (int x = 200; x < 280; x += 2) {
            const auto p = Logical(x, 206);
            n += std::abs(p[0] - 66) < 8 && std::abs(p[1] - 170) < 8 && std::abs(p[2] - 82) < 8;  // the plate, not the grass
        }
        return n;
    };
    EXPECT_GT(plate(), 10);
    Tap(240, 211);  // the OK area asks too
    ExpectQuestion();
    Step(5);
    EXPECT_EQ(plate(), 0);
    Key(kBack);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(STATE_nState, STATE_SELECTCLASS);
    EXPECT_EQ(CREATECHARACTER_nFocusClass, 3);
    EXPECT_EQ(MAP_nID, 134);
}

// Every class's description ends above the top edge of the question's band once the box stands
// open, so no line of it runs under the band's edge.
TEST_F(SelectClass, TheQuestionsBandOpensBelowEveryDescription) {
    Enter();
    for (int32_t cls = 0; cls < SELECTCLASS_CLASS_COUNT; ++cls) {
        SCOPED_TRACE(cls);
        if (cls != CREATECHARACTER_nFocusClass) Tap(ClassX(cls), kRowY);
        Tap(ClassX(cls), kRowY);
        ExpectQuestion();
        Step(5);
        ASSERT_NE(imgDesc, nullptr);
        ASSERT_NE(popup.pFrame, nullptr);
        ASSERT_EQ(popup.nCurrentY, popup.frame.y1);  // fully open
        EXPECT_LE(kDescY + GRPX_GetStringImageHeight(imgDesc), popup.frame.y1 + popup.pFrame->oy);
        Key(kBack);
        ASSERT_EQ(POPUPMSG_bOn, 0);
    }
}

TEST_F(SelectClass, YesStartsTheGameInTheSameFrame) {
    Enter();
    Tap(ClassX(4), kRowY);
    Tap(ClassX(4), kRowY);
    ExpectQuestion();
    Step(5);
    const uint32_t frame = g_nGlobalFrame;
    Key(kSelect);
    EXPECT_EQ(g_nGlobalFrame, frame);
    EXPECT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(STATE_nPrevState, STATE_CONFIRMCHAR);
    EXPECT_EQ(CREATECHARACTER_nLoadType, 0);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PLAYER_pMainPlayer->nClass, 4);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 2);
    EXPECT_EQ(g_sCharInfo[0], nullptr);  // the preview world is left
}

TEST_F(SelectClass, TheScenarioScreenIsEnteredByNothingButWorks) {
    BootToTitle();
    STATE_Set(STATE_SCENARIO);
    Step();
    Tap(240, 184);
    Step(4);
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
    EXPECT_EQ(STATESAVESLOT_nEnterType, 1);
}

}  // namespace

}  // namespace statemainmenu_selectclass_test
