// The event screen on the sample game: the slider choosing the nearest event, the flag set in the
// game, and the switch showing the flag as it was when the list was built.
#include "shell/EventViewController.h"

#include "developer_fixture.h"
#include "world/s_event.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, Slider10Point6SelectsEvent11AndTheSwitchKeepsTheFlagOfTheList) {
    EVTSYSTEM_SetEventState(11, 1);
    auto screen = Open<EventViewController>();
    EXPECT_EQ(screen->idSlider->maximum_value, static_cast<float>(EVTINFOBASE_nRecordCount - 1));
    EXPECT_EQ(screen->idField->text, "0");
    EXPECT_EQ(screen->stateSwitch->on(), EVTSYSTEM_GetEventState(0) != 0);

    screen->idSlider->slide_to(10.6f);
    EXPECT_EQ(screen->idField->text, "11");
    EXPECT_TRUE(screen->stateSwitch->on());
    EXPECT_TRUE(screen->stateSwitch->last_change_animated());

    screen->stateSwitch->toggle();
    screen->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(EVTSYSTEM_GetEventState(11), 0);

    screen->idSlider->slide_to(3.2f);
    EXPECT_EQ(screen->idField->text, "3");
    EXPECT_FALSE(screen->stateSwitch->on());
    EXPECT_FALSE(screen->stateSwitch->last_change_animated());
    screen->idSlider->slide_to(11);
    EXPECT_TRUE(screen->stateSwitch->on());  // as the list was built, not as the game holds it
    EXPECT_EQ(EVTSYSTEM_GetEventState(11), 0);
}

}  // namespace
