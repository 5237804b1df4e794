// The status dice: the table's cells decoded, the roll's refusals, and the screen's rolling,
// applying and leaving by touch and by keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/i_math.h"
#include "gamestate/gamestate_dice.h"
#include "mercenary_fixture.h"
#include "support/game_tables.h"

namespace gamestate_dice_test {

namespace {

using namespace mercenarytest;

// The game state id of the dice screen, used with GAMESTATE_SetState and compared against
// GAMESTATE_nState.
constexpr int kDiceState = 44;
// Controls of the screen's touch list.
enum { kPortrait0 = 1, kPortrait1 = 2, kPortrait2 = 3, kRoll = 5, kApply = 6, kClose = 7 };
// Key roles for KeyOf: left and right move the index, Select rolls or applies, and Back leaves.
enum { kLeftKey = 0, kRightKey = 1, kSelectKey = 4, kBackKey = 18 };

// A cell is the number base*10000 + faces*100 + count, stored low half then high half. Kind 1,
// stat 2 and class 3 write row 8 at bytes 12 and 14.
void SetCell(int kind, int stat, int cls, uint32_t cell) {
    testsupport::PokeU16(EXCELDATA_STATUSDICEBASE, 6 * kind + stat, 4 * cls, cell & 0xFFFF);
    testsupport::PokeU16(EXCELDATA_STATUSDICEBASE, 6 * kind + stat, 4 * cls + 2, cell >> 16);
}

class StatusDice : public MercenaryScreens {
protected:
    // The type is set before entering because the state reads it on entry; type 1 takes the golden
    // die, as KeysRollApplyAndLeave shows.
    void Enter(int type = 0) {
        STATUSDICE_nType = type;
        GAMESTATE_SetState(kDiceState);
        ASSERT_EQ(GAMESTATE_nState, kDiceState);
        ASSERT_EQ(UI_listControl.nCount, 8);
    }
    // Process frames until the roll has ended (at most its ten).
    static void Roll() {
        // Stops at ten frames so that a roll that never reaches idle cannot hang the test.
        for (int i = 0; i < 10 && STATUSDICE_nState != STATUSDICE_STATE_IDLE; ++i) GAMESTATE_ProcessDice();
    }
};

// Each cell is written to all six stats of class 0, kind 0, and 4000 rolls must reach both ends of
// the range. For example, 5 plus three six-sided dice gives 5+3=8 up to 5+18=23.
TEST_F(StatusDice, CellsDecodeAsBaseFacesAndCount) {
    struct Case {
        uint32_t cell;
        int low, high;  // the values the rolls cover
    } cases[] = {
        {5 * 10000 + 6 * 100 + 3, 8, 23},  // base 5 and three six-sided dice
        {1 * 10000 + 1 * 100 + 1, 2, 2},
        {0 * 10000 + 4 * 100 + 2, 2, 8},
        {99 * 10000 + 12 * 100 + 2, 101, 123},
    };
    // A fixed seed makes the minimum and maximum that were seen repeat from run to run.
    MATH_SetRandom(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        for (int stat = 0; stat < 6; ++stat) SetCell(0, stat, 0, c.cell);
        int low = 1000, high = -1000;
        for (int i = 0; i < 4000; ++i) {
            ASSERT_EQ(STATUSDICE_Roll(0, 0), 1);
            for (int stat = 0; stat < 6; ++stat) {
                low = std::min<int>(low, STATUSDICE_nStatus[stat]);
                high = std::max<int>(high, STATUSDICE_nStatus[stat]);
            }
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST_F(StatusDice, ARollReadsTheColumnOfTheClass) {
    // The first argument is the class and the second the kind. Class 3, kind 1 must give the
    // fixture's sure stats of that column.
    ASSERT_EQ(STATUSDICE_Roll(3, 1), 1);
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(1, 3, stat)) << stat;
    ASSERT_EQ(STATUSDICE_Roll(5, 2), 1);
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(2, 5, stat)) << stat;
}

TEST_F(StatusDice, BadInputRollsNothingAndABadDieStopsTheRoll) {
    ASSERT_EQ(STATUSDICE_Roll(0, 0), 1);
    struct Case {
        int cls, kind;
    } refused[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 3}};
    for (const Case& c : refused) {
        EXPECT_EQ(STATUSDICE_Roll(c.cls, c.kind), 0);
        for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(0, 0, stat));
    }
    // No faces on stat 3 of class 1: stats 0-2 are rolled, 3-5 keep the last roll's.
    SetCell(0, 3, 1, 5 * 10000 + 0 * 100 + 2);
    EXPECT_EQ(STATUSDICE_Roll(1, 0), 0);
    for (int stat = 0; stat < 3; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(0, 1, stat));
    for (int stat = 3; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(0, 0, stat));
    // A cell with faces but a count of 0 fails the roll just the same.
    SetCell(0, 3, 1, 5 * 10000 + 6 * 100 + 0);  // no count
    EXPECT_EQ(STATUSDICE_Roll(1, 0), 0);
}

// Each completed roll takes one die, and a third tap with no die left is refused with message 51.
TEST_F(StatusDice, TwoRollsUseTwoDiceAndKeepTheSecondResult) {
    Put(kDie, 2);
    Enter();
    Tap(kRoll);
    // The tap starts the roll at state 1, and each frame then counts the state up by one.
    EXPECT_EQ(STATUSDICE_nState, 1);
    // Nine frames of rolling, then the final roll uses a die and saves.
    for (int frame = 1; frame <= 9; ++frame) {
        GAMESTATE_ProcessDice();
        EXPECT_EQ(STATUSDICE_nState, frame + 1);
        EXPECT_EQ(INVEN_GetItemCount(kDie), 2);
    }
    GAMESTATE_ProcessDice();
    EXPECT_EQ(STATUSDICE_nState, STATUSDICE_STATE_IDLE);
    EXPECT_EQ(INVEN_GetItemCount(kDie), 1);
    EXPECT_NE(STATUSDICE_nInfo & STATUSDICE_INFO_WAITING, 0);
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(0, 0, stat));
    // The second roll with other dice.
    for (int stat = 0; stat < 6; ++stat) SetCell(0, stat, 0, 30 * 10000 + 101);
    Tap(kRoll);
    Roll();
    EXPECT_EQ(INVEN_GetItemCount(kDie), 0);
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], 31);
    // No die left: the roll is refused.
    Tap(kRoll);
    EXPECT_EQ(STATUSDICE_nState, STATUSDICE_STATE_IDLE);
    EXPECT_EQ(Box(), MessageText(51));
}

// A class-1 archer makes portrait 1 a real member, so the only thing that can stop the switch to
// it is the roll in progress.
TEST_F(StatusDice, TapsWaitWhileTheDiceRoll) {
    CHARACTER* archer = Hire(kArcher, true);
    archer->nClass = 1;
    Put(kDie, 1);
    Enter();
    Tap(kRoll);
    GAMESTATE_ProcessDice();
    for (int control : {kPortrait1, kApply, kClose, kRoll}) {
        SCOPED_TRACE(control);
        Tap(control);
        EXPECT_EQ(STATUSDICE_nPartyIndex, 0);
        EXPECT_EQ(GAMESTATE_nState, kDiceState);
        EXPECT_EQ(Box(), "");
    }
    Roll();
    Tap(kPortrait1);
    EXPECT_EQ(STATUSDICE_nPartyIndex, 1);
}

// With only the hero in the party, the taps on portraits 1 and 2 hit empty portraits and leave the
// index at 0.
TEST_F(StatusDice, EmptyPortraitsOfAPartyOfOneDoNothing) {
    Enter();
    Tap(kPortrait1);
    Tap(kPortrait2);
    EXPECT_EQ(STATUSDICE_nPartyIndex, 0);
    Tap(kPortrait0);
    EXPECT_EQ(STATUSDICE_nPartyIndex, 0);
}

// Message 52 explains that nothing is waiting, 54 asks before dropping a result, 53 asks to apply
// it, and 55 follows a successful apply.
TEST_F(StatusDice, ApplyingAndLeavingWithAndWithoutAWaitingResult) {
    Put(kDie, 1);
    Enter();
    // Nothing rolled yet: apply explains, close leaves at once.
    Tap(kApply);
    EXPECT_EQ(Box(), MessageText(52));
    CloseBox();
    Tap(kRoll);
    Roll();
    // Leaving with a result asks first, No focused; No stays.
    Tap(kClose);
    EXPECT_EQ(Box(), MessageText(54));
    EXPECT_EQ(POPUPMSG_nIndex, 1);
    CloseBox();
    EXPECT_EQ(GAMESTATE_nState, kDiceState);
    // Apply: Yes sets the shown member's base stats and saves.
    Tap(kApply);
    EXPECT_EQ(Box(), MessageText(53));
    AnswerYes();
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(hero->pStatBase[stat], SureStat(0, 0, stat)) << stat;
    EXPECT_EQ(STATUSDICE_nInfo & STATUSDICE_INFO_WAITING, 0);
    EXPECT_EQ(Box(), MessageText(55));
    CloseBox();
    Tap(kClose);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// Answering Yes to leave discards the rolled stats, so the hero's base stats stay as they were.
TEST_F(StatusDice, LeavingWithAResultDiscardsItAfterYes) {
    Put(kDie, 1);
    const int before = hero->pStatBase[0];
    Enter();
    Tap(kRoll);
    Roll();
    Tap(kClose);
    AnswerYes();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(hero->pStatBase[0], before);
}

// In type 1 the roll uses the golden die and leaves the plain die. The keys then move the index
// and open the same questions a tap would.
TEST_F(StatusDice, KeysRollApplyAndLeave) {
    Put(kGoldenDie, 1);
    Put(kDie, 1);
    Enter(1);
    KeyOf(kSelectKey);  // roll, with the golden die
    Roll();
    EXPECT_EQ(INVEN_GetItemCount(kGoldenDie), 0);
    EXPECT_EQ(INVEN_GetItemCount(kDie), 1);
    for (int stat = 0; stat < 6; ++stat) EXPECT_EQ(STATUSDICE_nStatus[stat], SureStat(1, 0, stat));
    KeyOf(kRightKey);
    EXPECT_EQ(STATUSDICE_nIndex, 1);
    KeyOf(kSelectKey);
    EXPECT_EQ(Box(), MessageText(53));
    CloseBox();
    KeyOf(kLeftKey);
    EXPECT_EQ(STATUSDICE_nIndex, 0);
    KeyOf(kBackKey);
    EXPECT_EQ(Box(), MessageText(54));
    AnswerYes();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// The cells are zeroed after the roll has started, so only the final roll fails. It shows message
// 8, keeps the die and leaves nothing waiting.
TEST_F(StatusDice, ABadDieFailsTheFinalRollWithoutUsingADie) {
    Put(kDie, 1);
    Enter();
    Tap(kRoll);
    for (int stat = 0; stat < 6; ++stat) SetCell(0, stat, 0, 0);
    Roll();
    EXPECT_EQ(Box(), MessageText(8));
    EXPECT_EQ(INVEN_GetItemCount(kDie), 1);
    EXPECT_EQ(STATUSDICE_nInfo & STATUSDICE_INFO_WAITING, 0);
}

}  // namespace

}  // namespace gamestate_dice_test
