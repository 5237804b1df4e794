// The money screen on the sample game: the party's money as its three figures and picker rows,
// the "MAX" row, and amounts past what the 32-bit money holds held at its largest.
#include "shell/MoneyViewController.h"

#include <cstdint>

#include "developer_fixture.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, MoneyShowsItsFiguresAndMaxIsHeldAtTheLargestAmount) {
    INVEN_SetMoney(987 * 10000 + 65 * 100 + 43);
    auto screen = Open<MoneyViewController>();
    EXPECT_EQ(screen->goldField->text, "987");
    EXPECT_EQ(screen->silverField->text, "65");
    EXPECT_EQ(screen->copperField->text, "43");
    host::PickerView& picker = *screen->picker;
    EXPECT_EQ(picker.selected_row(0), 100);
    EXPECT_EQ(picker.title(picker.selected_row(0), 0), "MAX");
    EXPECT_EQ(picker.selected_row(1), 65);
    EXPECT_EQ(picker.selected_row(2), 43);
    EXPECT_EQ(picker.number_of_rows(0), 101);
    EXPECT_EQ(picker.number_of_rows(1), 100);
    EXPECT_EQ(picker.row_size_for_component(2).width, 100);
    EXPECT_EQ(picker.title(99, 0), "99");

    ASSERT_TRUE(picker.spin_to(100, 0));
    EXPECT_EQ(screen->goldField->text, "999999");
    ASSERT_TRUE(picker.spin_to(12, 1));
    EXPECT_EQ(screen->silverField->text, "12");
    screen->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(INVEN_GetMoney(), UINT32_MAX);

    // Shown again, the fields show what the money holds.
    screen->begin_appearance_transition(true, false);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->goldField->text, "429496");
    EXPECT_EQ(picker.selected_row(0), 100);
}

// The amount worked out wide: inside 32 bits as it is, past them held at the largest, below
// nothing at 0.
TEST_F(DeveloperScreens, MoneyAmountsAreWorkedOutWideAndHeld) {
    struct Case {
        int32_t gold, silver, copper;
        uint32_t amount;
    } cases[] = {
        {987, 65, 43, 9876543u},          {429496, 72, 95, UINT32_MAX},
        {429496, 72, 96, UINT32_MAX},     {429497, 0, 0, UINT32_MAX},
        {999999, 99, 99, UINT32_MAX},     {0, -5, 10, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, UINT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        EXPECT_EQ(MoneyViewController_Amount(c.gold, c.silver, c.copper), c.amount);
    }
    auto screen = Open<MoneyViewController>();
    screen->goldField->type("500000");
    screen->silverField->type("1");
    screen->copperField->type("1");
    screen->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(INVEN_GetMoney(), UINT32_MAX);  // not 500000 x 10000 + 101 cut to 32 bits
}

}  // namespace
