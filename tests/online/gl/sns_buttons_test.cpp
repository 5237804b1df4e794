// The main menu with the stub social platform, headless on the virtual clock, as velmar plays
// tests/scripts/menu_sns.txt from a fresh home, past the hub invitation: no social button shows, and a press in the lower
// left corner, where the like button would lie, reaches the menu.
#include <gtest/gtest.h>

#include "engine/m_state.h"
#include "engine/main.h"
#include "host/host_trace.h"
#include "online/sns_buttons.h"
#include "support/front_applet.h"
#include "touch/w_UIControlList.h"

namespace {

class MenuSns : public testsupport::FrontApplet {};

TEST_F(MenuSns, NoSocialButtonAndTheLowerLeftCornerReachesTheMenu) {
    LoadScript("menu_sns.txt");
    DelegateCall_startClet();
    Play(70);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    // The menu asked for the like button, but nothing of it loaded: nothing is drawn.
    EXPECT_EQ(NRV_SNSStartON(), 1);
    EXPECT_EQ(NRV_SNSGetStateButton(2), 1);
    EXPECT_EQ(pSNSImage, nullptr);
    const int corner = Brightness(24, 280);
    Play(73);
    // The press went past the social buttons: no exchange started.
    EXPECT_EQ(sns_state, 0);
    EXPECT_EQ(Brightness(24, 280), corner);
    Play(100);
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
}

}  // namespace
