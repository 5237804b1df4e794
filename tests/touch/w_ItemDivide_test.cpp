// The split dialog: minus and plus wrap round, buying offers 99 whatever the money, cancel and
// touches beside the buttons call nothing, OK hands over the chosen count after its flash, and
// the buttons take touches 2 pixels round them.
#include <gtest/gtest.h>

#include <vector>

#include "touch/w_ItemDivide.h"
#include "world/s_item.h"
#include "touch/w_TouchUIView.h"

namespace {

// Records one call of the OK callback: the item and the count the dialog handed over.
struct Answer {
    ITEM* item;
    int32_t count;
};
// Holds every OK callback in call order; SetUp clears it, so each test sees only its own calls.
std::vector<Answer> g_answers;
void NoteOK(ITEM* item, int32_t count) { g_answers.push_back({item, count}); }

// g_item is used only for its address: the tests compare the callback's item pointer with kItem
// and never read the item's fields.
ITEM g_item{};
ITEM* const kItem = &g_item;

class SplitDialog : public ::testing::Test {
protected:
    // The dialog is reset both before and after each test, so an open dialog or a running flash
    // cannot carry over into the next test.
    void SetUp() override {
        g_answers.clear();
        UI_ItemDivideInit();
    }
    void TearDown() override { UI_ItemDivideInit(); }
    // A press in the middle of button b, then the frames of its flash.
    static void Tap(int b) {
        // Each gDivideButtonData row is x, y, width, height; a button at (100, 200) sized 40 by 30
        // is pressed at (120, 215).
        const int32_t* r = gDivideButtonData[b];
        UI_ItemDivideTouch(r[0] + r[2] / 2, r[1] + r[3] / 2);
        // The press only starts a flash in g_TouchEffect; the button's effect, such as a count
        // change or the OK callback, has happened once the flash's function pointer is cleared.
        while (g_TouchEffect.fpFunc != nullptr) {
            TouchUIView_TouchEffectDraw();
        }
    }
};

enum { kMinus = 0, kPlus = 1, kOK = 2, kCancel = 3 };

TEST_F(SplitDialog, MinusAndPlusWrapRound) {
    // The dialog opens at count 1 with a maximum of 5, so the taps trace 1, then 5, then 1, then 2
    // and 3.
    UI_ItemDivideSetting(ITEMDIVIDE_SELL, kItem, 1, 5, NoteOK);
    EXPECT_EQ(UI_ItemDivideIsOn(), 1);
    Tap(kMinus);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 5) << "minus at 1 gives the maximum";
    Tap(kPlus);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 1) << "plus at the maximum gives 1";
    Tap(kPlus);
    Tap(kPlus);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 3);
    EXPECT_TRUE(g_answers.empty());
    Tap(kOK);
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0].item, kItem);
    EXPECT_EQ(g_answers[0].count, 3);
    EXPECT_EQ(UI_ItemDivideIsOn(), 0);
}

TEST_F(SplitDialog, OKWaitsForItsThreeFrameFlash) {
    UI_ItemDivideSetting(ITEMDIVIDE_BUY, kItem, 1, 99, NoteOK);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nMaximum, 99);
    const int32_t* r = gDivideButtonData[kOK];
    // A touch on the button's exact top-left corner still counts as a hit.
    UI_ItemDivideTouch(r[0], r[1]);
    // Two drawn frames pass without a callback; the third frame ends the flash and hands over the
    // count.
    for (int frame = 0; frame < 2; ++frame) {
        UI_ItemDivideDraw();
        EXPECT_TRUE(g_answers.empty()) << frame;
    }
    UI_ItemDivideDraw();
    EXPECT_EQ(g_answers.size(), 1u);
}

TEST_F(SplitDialog, CancelAndTouchesBesideTheButtonsCallNothing) {
    UI_ItemDivideSetting(ITEMDIVIDE_SELL, kItem, 1, 10, NoteOK);
    // Both points are expected to miss every button, so no flash starts and the count stays at 1.
    UI_ItemDivideTouch(5, 5);
    UI_ItemDivideTouch(240, 150);
    EXPECT_EQ(g_TouchEffect.fpFunc, nullptr);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 1);
    EXPECT_EQ(UI_ItemDivideIsOn(), 1);
    Tap(kCancel);
    EXPECT_EQ(UI_ItemDivideIsOn(), 0);
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(SplitDialog, ButtonsTakeTouchesTwoPixelsRoundThem) {
    for (int b = 0; b < ITEMDIVIDE_BUTTON_COUNT; ++b) {
        SCOPED_TRACE(b);
        const int32_t* r = gDivideButtonData[b];
        const int32_t right = r[0] + r[2], bottom = r[1] + r[3];
        struct Case {
            int32_t x, y, expect;
        } cases[] = {
            {r[0] - 2, r[1] - 2, b}, {r[0] - 3, r[1], -1},  {r[0], r[1] - 3, -1},
            {right + 1, bottom + 1, b}, {right + 2, r[1], -1}, {r[0], bottom + 2, -1},
        };
        for (const Case& c : cases) EXPECT_EQ(UI_ItemDivide_SelectButton(c.x, c.y), c.expect) << c.x << ", " << c.y;
    }
}

}  // namespace
