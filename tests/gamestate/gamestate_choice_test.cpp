// The choice sub-state frame by frame over the play fixture: the answers a row offers, the keys'
// cyclic focus and the confirmation that raises the choice trigger or gives play back, the
// touches on the answers' rectangles as the box lays them out, and the press animation that ends
// in the injected confirm key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gamedata_fixture.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "engine/i_key.h"
#include "engine/main.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "play_fixture.h"
#include "support/event_tables.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_event.h"

namespace gamestate_choice_test {

namespace {

using playtest::PlayTest;
using testsupport::EventTables;

// Key roles that Key() turns into the codes the state reads: Up and Down move the focus and Select
// confirms it.
constexpr int kUp = 2, kDown = 3, kSelect = 4;
constexpr int kChoiceState = 38;
// Touch event codes for IsInAtChoiceButton and handleCletEvent; the literals 23u, 25u and 24u
// further down are these same three.
constexpr int kPress = 23, kRelease = 24, kMove = 25;

// Choice rows: two answers; a third answer's text empty with a fourth set; the first answer's
// text empty; a missing second answer text.
enum { kTwo = 0, kEmptyThird = 1, kEmptyFirst = 2, kMissingSecond = 3, kRows = 4 };
// Lies past the ten rows that MoreTables sizes the choice table to, so the choice reads no row at
// all.
constexpr int kPastTable = 200;
// These are text ids. kEmpty's text is set to the empty string, which ends a row's answers just as
// kNoText does.
constexpr int kQuestion = 3900, kYes = 3901, kNo = 3902, kEmpty = 3903, kLater = 3904;
// Marks a field with no text at all; in kMissingSecond it stands in the second answer's place, so
// that row offers only "Yes".
constexpr int kNoText = 0xFFFF;
// A text database row whose field 0 names text id 8; the test with CHOICE_nID -1 expects this text
// in the popup.
constexpr int kNoChoiceRow = 8;
const char* const kNoChoiceText = "nothing to choose";

// Answers stand from x 142 to 321; the first starts below the question's line.
constexpr int kAnswerX = 150;
// Lies right of the answers' right edge at 321, so a touch here hits no answer rectangle.
constexpr int kOutsideX = 400;
// The engine's touch entry takes device pixels: twice the logical screen's.
constexpr int kDeviceScale = 2;

// A command that is done at once.
const testsupport::EventCommand kNothing{28};

// Runs each test in play with a fresh popup and choice state, over a choice table that holds the
// four rows.
class Choice : public PlayTest {
protected:
    // Fills rows 0 to 3 of the choice table, each with five u16 fields: the question's text id,
    // then four answer text ids.
    void MoreTables(testsupport::GameTables& t) override {
        t.Size(EXCELDATA_CHOICEBASE, 10);
        const int rows[kRows][5] = {{kQuestion, kYes, kNo, kNoText, kNoText},
                                    {kQuestion, kYes, kNo, kEmpty, kLater},
                                    {kQuestion, kEmpty, kNo, kLater, kNoText},
                                    {kQuestion, kYes, kNoText, kLater, kNoText}};
        for (int r = 0; r < kRows; ++r) {
            // Field f sits at byte 2*f, so in kEmptyThird the fourth answer, kLater, is written at
            // byte 8.
            for (int f = 0; f < 5; ++f) t.At(EXCELDATA_CHOICEBASE, r).u16(2 * f, rows[r][f]);
        }
        t.Text(kQuestion, "Will you help?").Text(kYes, "Yes").Text(kNo, "No").Text(kEmpty, "").Text(kLater, "Later");
        t.At(EXCELDATA_TEXTDATABASE, kNoChoiceRow).u16(0, kNoChoiceRow);
        t.Text(kNoChoiceRow, kNoChoiceText);
    }
    // The popup and choice states are reset before Start so that nothing left from the fixture
    // shows up. KEY_bActive is then set so that Press() reaches the state.
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        CHOICE_Reset();
        Start();
        KEY_bActive = 1;
    }
    // isReleased is cleared along with the choice so that a release pending from one test does not
    // inject a confirm into the next.
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        CHOICE_Reset();
        isReleased = 0;
        PlayTest::TearDown();
    }

    // Opens the choice as an event's end does, and draws one frame so that the answers have
    // their rectangles.
    static void Open(int id) {
        // The id is set before the state change because entering the state reads it; with -1 it
        // shows the no-choice message instead.
        CHOICE_nID = id;
        GAMESTATE_SetState(kChoiceState);
        Frame();
    }
    // The key is pressed first so that the frame after it reads it; one call makes one step of
    // focus or one confirmation.
    static void KeyFrame(int role) {
        Press(Key(role));
        Frame();
    }
    static void Touch(int event, int x, int y) {
        // Calls the box's handler directly, in logical pixels. This skips the engine entry's
        // device scaling and its holding back of touches during a release.
        IsInAtChoiceButton(event, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }
    // A point inside answer i as the last frame laid it out.
    static int AnswerY(int i) { return choiceButton[i].y1 + 1; }
    // Events answering choice id: one per answer index given, in that order.
    static std::vector<int> Answers(EventTables& events, int id, std::initializer_list<int> answers) {
        // Each event has a single condition {8, answer index, choice id} and a do-nothing command.
        // The ids come back in the order given, so answer[k] belongs to the k-th index listed.
        std::vector<int> ids;
        for (int a : answers) {
            ids.push_back(events.Add(0, {{8, static_cast<uint8_t>(a), static_cast<uint32_t>(id)}}, {kNothing}));
        }
        events.Install();
        return ids;
    }
};

// With two answers the focus wraps both ways, and the question and answers are the texts of row
// kTwo.
TEST_F(Choice, TwoAnswersCycleBothWays) {
    Open(kTwo);
    EXPECT_EQ(GAMESTATE_nState, kChoiceState);
    EXPECT_EQ(isChoicePopupActive, 1);
    EXPECT_STREQ(CHOICE_pMainText, "Will you help?");
    ASSERT_EQ(CHOICE_nItemCount, 2);
    EXPECT_STREQ(CHOICE_pItemText[0], "Yes");
    EXPECT_STREQ(CHOICE_pItemText[1], "No");
    // The slot after the last answer stays null, which marks where the list ends.
    EXPECT_EQ(CHOICE_pItemText[2], nullptr);
    EXPECT_EQ(CHOICE_nFocusIndex, 0);
    const struct {
        int role, focus;
    } steps[] = {{kUp, 1}, {kUp, 0}, {kDown, 1}, {kDown, 0}, {kDown, 1}};
    for (const auto& s : steps) {
        KeyFrame(s.role);
        EXPECT_EQ(CHOICE_nFocusIndex, s.focus);
    }
}

// kEmptyThird reads Yes, No, then the empty text, so it stops at 2 and "Later" behind it is never
// offered. kMissingSecond stops at 1.
TEST_F(Choice, TheAnswersEndAtTheFirstEmptyOrMissingText) {
    const struct {
        int id, count;
    } cases[] = {{kEmptyThird, 2}, {kMissingSecond, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Open(c.id);
        EXPECT_EQ(CHOICE_nItemCount, c.count);
        for (int i = c.count; i < CHOICE_ITEM_MAX; ++i) EXPECT_EQ(CHOICE_pItemText[i], nullptr);
        KeyFrame(kUp);
        // Up from 0 wraps to count-1, which is 1 for two answers and 0 for the single one. Down
        // then comes back to 0.
        EXPECT_EQ(CHOICE_nFocusIndex, c.count - 1);
        KeyFrame(kDown);
        EXPECT_EQ(CHOICE_nFocusIndex, 0);
        // Going back to play between the cases lets the next Open enter the state afresh.
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

TEST_F(Choice, AChoiceWithoutAnswersKeepsItsFocusAndStillConfirmsAnswerZero) {
    // The first answer's text empty, or a choice id past the table: no answer to cycle over.
    for (int id : {static_cast<int>(kEmptyFirst), kPastTable}) {
        SCOPED_TRACE(id);
        EventTables events;
        // An event for answer 0 is installed even though no answer is shown, to prove that Select
        // still raises it.
        const std::vector<int> answer = Answers(events, id, {0});
        Open(id);
        EXPECT_EQ(CHOICE_nItemCount, 0);
        for (int role : {kUp, kDown, kUp}) {
            KeyFrame(role);
            EXPECT_EQ(CHOICE_nFocusIndex, 0);
            EXPECT_EQ(GAMESTATE_nState, kChoiceState);
        }
        // Nothing to touch either.
        Touch(kPress, kAnswerX, 100);
        // No rectangle was laid out, so the press at y 100 sets no cursor.
        EXPECT_EQ(choiceButtonCursor, -1);
        KeyFrame(kSelect);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
        EXPECT_EQ(EVTSYSTEM_nID, answer[0]);
        // The confirm forgets the choice id, so the state cannot reopen on the same choice.
        EXPECT_EQ(CHOICE_nID, -1);
        // The raised event is cleared here so that the next case starts with an idle event system.
        EVTSYSTEM_Initialize();
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

// Down moves the focus to answer 1, so Select must raise the event installed for index 1 and not
// the one for 0.
TEST_F(Choice, ConfirmingRaisesTheEventOfTheFocusedAnswer) {
    EventTables events;
    const std::vector<int> answer = Answers(events, kTwo, {0, 1});
    Open(kTwo);
    KeyFrame(kDown);
    KeyFrame(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, answer[1]);
    // Leaving the state closes the box and forgets the choice.
    EXPECT_EQ(CHOICE_nID, -1);
    EXPECT_EQ(isChoicePopupActive, 0);
    EXPECT_EQ(CHOICE_nItemCount, 0);
    EXPECT_EQ(CHOICE_pMainText, nullptr);
}

// The only installed answer event belongs to kEmptyThird, so confirming kTwo finds no event and
// play resumes. Because CHOICE_nID is then -1, running a later event to its end goes back to play
// and not to the choice.
TEST_F(Choice, AnAnswerNoEventNamesReturnsToPlayAndTheNextEventEndDoesNotReopenIt) {
    EventTables events;
    const int scene = events.Add(0, {}, {kNothing});
    Answers(events, kEmptyThird, {0});  // another choice's answer
    Open(kTwo);
    KeyFrame(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(CHOICE_nID, -1);
    EXPECT_EQ(isChoicePopupActive, 0);
    EVTSYSTEM_SetReady(scene);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    // The event is run for at most 100 frames so that a test that fails cannot loop forever.
    for (int i = 0; i < 100 && GAMESTATE_nState == GAMESTATE_EVENT; ++i) Frame();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// Every other popup, the pending release, the touch cursor, the press animation and a stale focus
// of 1 are set up, to show that entering the state clears all of them.
TEST_F(Choice, OpeningTakesTheTouchesFromTheOtherPopups) {
    POPUPMSG_CreateOK("old", 0, 0, nullptr, 0);
    NPCPopup.nFlags = 1;
    WipeOutPopup.nFlags = 1;
    isReleased = 1;
    CHOICE_nFocusIndex = 1;
    CHOICE_nID = kTwo;
    GAMESTATE_SetState(kChoiceState);
    EXPECT_EQ(POPUPMSG_bOn & 1, 0);
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 0u);
    EXPECT_EQ(isReleased, 0);
    EXPECT_EQ(isChoicePopupActive, 1);
    EXPECT_EQ(choiceButtonCursor, -1);
    EXPECT_EQ(choiceButtonAniCnt, 0);
    EXPECT_EQ(isChoiceButtonPressed, 0);
    EXPECT_EQ(CHOICE_nFocusIndex, 0);
}

// With no choice id the state opens no choice box; instead a popup shows row 8's text. Its OK,
// given by Select, closes it and returns to play.
TEST_F(Choice, WithoutAChoiceAMessageSaysSoAndItsOKGivesPlayBack) {
    CHOICE_nID = -1;
    GAMESTATE_SetState(kChoiceState);
    EXPECT_EQ(isChoicePopupActive, 0);
    ASSERT_TRUE(POPUPMSG_bOn & 1);
    ASSERT_NE(POPUPMSG_pText, nullptr);
    EXPECT_STREQ(POPUPMSG_pText, kNoChoiceText);
    KeyFrame(kSelect);
    EXPECT_EQ(POPUPMSG_bOn & 1, 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// Each answer is a row one line high, where a line is font 3's height plus 5. The first row starts
// at 65 + line + 5; with a 12-pixel font, line is 17 and the rows start at 87 and 104.
TEST_F(Choice, TheAnswersAreLaidOutUnderTheQuestionOneRectangleEach) {
    Open(kEmptyThird);
    const int line = GRPX_GetFontHeight(3) + 5;
    int y = 65 + line + 5;  // a question of one line
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(choiceButton[i].x1, 142);
        // The width of 179 runs from x 142 to 321, the span that kAnswerX (150) lies inside.
        EXPECT_EQ(choiceButton[i].width, 179);
        EXPECT_EQ(choiceButton[i].y1, y);
        EXPECT_EQ(choiceButton[i].height, line);
        y += line;
    }
    // Slots without an answer keep a height of 0, so no touch can land on them.
    for (int i = 2; i < CHOICE_ITEM_MAX; ++i) EXPECT_EQ(choiceButton[i].height, 0);
}

// Pressing starts the highlight without choosing. Releasing on the same answer sets the focus, the
// highlight then fades, and the confirm key is injected and confirms on the frame after.
TEST_F(Choice, ATappedAnswerFadesOverThreeFramesAndIsThenConfirmed) {
    EventTables events;
    const std::vector<int> answer = Answers(events, kTwo, {0, 1});
    Open(kTwo);
    // The press lands inside answer 1's rectangle as laid out by the frame Open drew.
    Touch(kPress, kAnswerX, AnswerY(1));
    EXPECT_EQ(choiceButtonCursor, 1);
    EXPECT_EQ(isChoiceButtonPressed, 1);
    EXPECT_EQ(CHOICE_nFocusIndex, 0);  // a press alone chooses nothing
    // Held: the highlight grows to 3 and stays.
    for (int want : {1, 2, 3, 3}) {
        Frame();
        EXPECT_EQ(choiceButtonAniCnt, want);
    }
    // A release on the pressed answer moves the focus to it and starts the fade from 3, with
    // isReleased marking the release in progress.
    Touch(kRelease, kAnswerX, AnswerY(1));
    EXPECT_EQ(CHOICE_nFocusIndex, 1);
    EXPECT_EQ(choiceButtonAniCnt, 3);
    EXPECT_EQ(isChoiceButtonPressed, 0);
    EXPECT_EQ(isReleased, 1);
    // The count falls by one each frame from 3 to 0 while the cursor stays on answer 1.
    for (int want : {2, 1, 0}) {
        Frame();
        EXPECT_EQ(choiceButtonAniCnt, want);
        EXPECT_EQ(choiceButtonCursor, 1);
        EXPECT_EQ(isReleased, 1);
    }
    // At 0 the cursor goes and the confirm key is injected; the next frame takes it.
    Frame();
    EXPECT_EQ(choiceButtonCursor, -1);
    EXPECT_EQ(isReleased, 0);
    // The injected key is the confirm, but the state is unchanged until the next frame reads it.
    EXPECT_EQ(KEY_bPressed, 1);
    EXPECT_EQ(KEY_nCode, Key(kSelect));
    EXPECT_EQ(GAMESTATE_nState, kChoiceState);
    Frame();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, answer[1]);
}

// The press is on answer 0, then moved onto answer 1 and released there.
TEST_F(Choice, DraggingToAnotherAnswerAndReleasingConfirmsThatOne) {
    EventTables events;
    const std::vector<int> answer = Answers(events, kTwo, {0, 1});
    Open(kTwo);
    Touch(kPress, kAnswerX, AnswerY(0));
    Frame();
    // A move onto another answer carries the cursor and focus along at once and keeps the full
    // highlight of 3.
    Touch(kMove, kAnswerX, AnswerY(1));
    EXPECT_EQ(choiceButtonCursor, 1);
    EXPECT_EQ(CHOICE_nFocusIndex, 1);
    EXPECT_EQ(choiceButtonAniCnt, 3);
    Touch(kRelease, kAnswerX, AnswerY(1));
    // Five frames cover the chain of the previous test: three to fade out, one to inject the key,
    // and one to confirm.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, answer[1]);
}

TEST_F(Choice, ReleasesThatAreNotOnThePressedAnswerConfirmNothing) {
    const struct {
        const char* what;
        // Captureless lambdas convert to plain function pointers, so every case fits the same
        // field.
        void (*touches)();
    } cases[] = {
        {"slid out and released outside",
         [] {
             Touch(kPress, kAnswerX, AnswerY(0));
             Frame();
             // Sliding off every answer drops the cursor and the highlight at once.
             Touch(kMove, kOutsideX, AnswerY(0));
             EXPECT_EQ(choiceButtonCursor, -1);
             EXPECT_EQ(choiceButtonAniCnt, 0);
             Touch(kRelease, kOutsideX, AnswerY(0));
         }},
        {"released outside at once",
         [] {
             Touch(kPress, kAnswerX, AnswerY(0));
             Touch(kRelease, kOutsideX, AnswerY(0));
         }},
        {"released on the other answer without a move",
         [] {
             Touch(kPress, kAnswerX, AnswerY(0));
             Frame();
             // A release on answer 1 after a press on answer 0, with no move between them, is not
             // a release on the pressed answer.
             Touch(kRelease, kAnswerX, AnswerY(1));
         }},
        {"pressed outside, slid onto an answer and held",
         [] {
             Touch(kPress, kOutsideX, AnswerY(0));
             Touch(kMove, kAnswerX, AnswerY(1));
             // The press is taken up by the move, but no release follows, so nothing is confirmed.
             EXPECT_EQ(isChoiceButtonPressed, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kTwo);
        c.touches();
        // Eight frames is more than the five a confirm needs, so any confirm that had started
        // would show.
        for (int i = 0; i < 8; ++i) Frame();
        EXPECT_EQ(GAMESTATE_nState, kChoiceState);
        EXPECT_EQ(isReleased, 0);
        EXPECT_EQ(KEY_bPressed, 0);
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

TEST_F(Choice, TouchesAreIgnoredFromTheReleaseUntilTheConfirmationIsInjected) {
    EventTables events;
    const std::vector<int> answer = Answers(events, kTwo, {0, 1});
    Open(kTwo);
    Touch(kPress, kAnswerX, AnswerY(0));
    Touch(kRelease, kAnswerX, AnswerY(0));
    // The engine's touch entry holds the later touches back while the release plays out.
    int32_t other[2] = {kAnswerX * kDeviceScale, AnswerY(1) * kDeviceScale};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // A press, a move and a release on answer 1 each frame, all sent through the engine entry.
        for (uint32_t event : {23u, 25u, 24u}) handleCletEvent(event, other, 0);
        // The focus stays on the released answer 0 because none of the later touches reach the
        // box.
        EXPECT_EQ(CHOICE_nFocusIndex, 0);
        Frame();
    }
    // Three frames fade the highlight and the fourth injects the key, which ends the release, so
    // the frame after confirms answer 0.
    EXPECT_EQ(isReleased, 0);
    Frame();
    EXPECT_EQ(EVTSYSTEM_nID, answer[0]);
}

// While the box is open the engine entry passes a scaled press on to it, and leaving the state
// drops both the box and its cursor.
TEST_F(Choice, TouchesReachTheBoxThroughTheEngineWhileItIsOpen) {
    Open(kTwo);
    int32_t point[2] = {kAnswerX * kDeviceScale, AnswerY(1) * kDeviceScale};
    handleCletEvent(kPress, point, 0);
    EXPECT_EQ(choiceButtonCursor, 1);
    GAMESTATE_SetState(GAMESTATE_PLAY);
    EXPECT_EQ(isChoicePopupActive, 0);
    EXPECT_EQ(choiceButtonCursor, -1);
}

// The sample game's questions: the Elder's in the opening, with yes and no, and the stranger's
// with three answers.
class SampleChoice : public gamedata::GameDataTest {
protected:
    // Loads the sample game's tables and English texts; if either fails to load, the test stops
    // before any choice is read.
    void SetUp() override {
        gamedata::GameDataTest::SetUp();
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    }
};

TEST_F(SampleChoice, TheSampleQuestionsOfferTheirAnswers) {
    const struct {
        int id;
        const char* question;
        std::vector<std::string> answers;
    } cases[] = {{0, "Will you help", {"Yes, I will help.", "No, not now."}},
                 {1, "Which way", {"Out to the field.", "Down into the cave.", "Neither. I am staying here."}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CHOICE_nID = c.id;
        // Entering directly, with no frame, fills the texts without the box's layout, which is all
        // these cases compare.
        GAMESTATE_EnterChoice();
        ASSERT_NE(CHOICE_pMainText, nullptr);
        // Only a substring is matched, so any text around the question in the sample's text is
        // allowed.
        EXPECT_NE(std::string(CHOICE_pMainText).find(c.question), std::string::npos);
        ASSERT_EQ(CHOICE_nItemCount, c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) EXPECT_EQ(CHOICE_pItemText[i], c.answers[i]);
        // Exiting between cases clears the texts before the next id is entered.
        GAMESTATE_ExitChoice();
    }
}

}  // namespace

}  // namespace gamestate_choice_test
