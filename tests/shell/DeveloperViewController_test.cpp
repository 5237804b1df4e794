// What every developer screen shares: the leading-integer rule of its fields, numbers written
// with "%d", keyboard dismissal by a tap on the background and no turning with the device.
#include "shell/DeveloperViewController.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/host_device.h"
#include "shell/MoneyViewController.h"

namespace {

TEST(DeveloperScreen, FieldsAreReadByTheLeadingIntegerRule) {
    struct Case {
        const char* text;
        int32_t number;
    } cases[] = {
        {"42", 42},        {"  7", 7},          {"-12abc", -12},   {"+5", 5},    {"", 0},
        {"abc", 0},        {"- 3", 0},          {"3.9", 3},        {"0x1F", 0},  {"\t\n 8 9", 8},
        {"2147483647", INT32_MAX}, {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DeveloperScreen_Number(c.text), c.number);
    }
    EXPECT_EQ(DeveloperScreen_Format(-7), "-7");
    EXPECT_EQ(DeveloperScreen_Format(999999), "999999");
}

TEST(DeveloperScreen, ATapOnTheBackgroundTakesTheKeyboardFromEveryFieldAndTheScreenNeverTurns) {
    host::device_profile_reset();
    auto screen = std::make_shared<MoneyViewController>();
    // No game is loaded: the money is 0.
    auto* background = dynamic_cast<host::Control*>(screen->view().get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(screen->goldField->text, "0");
    for (host::TextField* field : {screen->goldField.get(), screen->silverField.get(), screen->copperField.get()}) {
        ASSERT_TRUE(field->become_first_responder());
        background->send_actions(host::kControlEventTouchDown);
        EXPECT_FALSE(field->is_first_responder());
    }
    EXPECT_EQ(host::first_responder_field(), nullptr);
    EXPECT_FALSE(screen->should_autorotate());
    EXPECT_FALSE(screen->should_autorotate_to_interface_orientation(3));
    screen->unload_view();
    EXPECT_EQ(screen->goldField, nullptr);
    EXPECT_EQ(screen->picker, nullptr);
}

}  // namespace
