// The hub invitation on the sample bundle, headless on the virtual clock: the never-again box,
// register and later, and when the invitation comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hub/QuorSocial.h"
#include "engine/m_state.h"
#include "frontend/state_hub.h"
#include "frontend/w_HubSave.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_runloop.h"
#include "host/host_trace.h"
#include "frontend/gl/screen_fixture.h"
#include "support/front_applet.h"

namespace {

constexpr int32_t kLater[2] = {165, 269}, kRegister[2] = {315, 269}, kBox[2] = {382, 140};
constexpr int64_t kHour = 3600LL * 1000000;

class Hub : public testsupport::LoggedScreenTest {
protected:
    // The first tap on the title after installation shows the invitation.
    void EnterHub() {
        BootToTitle();
        Tap(100, 100);
        ASSERT_EQ(STATE_nState, STATE_HUB);
        Step();
    }
    // A button's tap and the frames of its press animation.
    static void Press(const int32_t* at) {
        Tap(at[0], at[1]);
        Step(4);
    }
    // Back to the title and a tap on it: where it leads.
    static uint16_t TapTheTitle() {
        STATE_Set(STATE_TITLE);
        Step();
        Tap(100, 100);
        return STATE_nState;
    }
};

TEST_F(Hub, TickingTheBoxTwiceLeavesItEmpty) {
    EnterHub();
    EXPECT_EQ(HUB_ChechShow, 0);
    Tap(kBox[0], kBox[1]);
    EXPECT_EQ(HUB_ChechShow, 1);
    Step();
    Tap(kBox[0], kBox[1]);
    EXPECT_EQ(HUB_ChechShow, 0);
    EXPECT_EQ(STATE_nState, STATE_HUB);
}

// The tick drawn over the box shows on the screen only while the box is ticked.
TEST_F(Hub, TheTickShowsOnTheScreen) {
    EnterHub();
    const IMGLOC* tick = IMGSYS_GetLoc(11, 4);
    ASSERT_NE(tick, nullptr);
    const int32_t x = 240 + 137 - 2 + tick->ox + tick->w / 2, y = 135 - 14 + tick->oy + tick->h / 2;
    const int before = Brightness(x, y);
    Tap(kBox[0], kBox[1]);
    Step();
    const int ticked = Brightness(x, y);
    Tap(kBox[0], kBox[1]);
    Step();
    EXPECT_NE(before, ticked);
    EXPECT_EQ(before, Brightness(x, y));
}

TEST_F(Hub, RegisterWithTheTickOpensTheLoginAndNeverInvitesAgain) {
    EnterHub();
    Tap(kBox[0], kBox[1]);
    Press(kRegister);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    // Logged out, the hub button opens the login page (which, with no hub server named, tells the
    // player that the hub could not be reached).
    Step();
    EXPECT_EQ(LastHubPage(log), "auth");
    EXPECT_TRUE(POPUPMSG_bOn & 1);
    DestroyPopup();
    EXPECT_EQ(HUBINSTALL_Load(), 0);
    EXPECT_EQ(TapTheTitle(), STATE_MENU);
    host::clock_advance_us(100 * kHour);
    EXPECT_EQ(TapTheTitle(), STATE_MENU);
}

TEST_F(Hub, LaterWithTheBoxEmptyInvitesAgain48HoursOn) {
    EnterHub();
    log.clear();
    Press(kLater);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    Step();
    EXPECT_EQ(LastHubPage(log), "");
    EXPECT_EQ(TapTheTitle(), STATE_MENU);
    host::clock_advance_us(47 * kHour);
    EXPECT_EQ(TapTheTitle(), STATE_MENU);
    host::clock_advance_us(1 * kHour);
    EXPECT_EQ(TapTheTitle(), STATE_HUB);
}

// A release away from the button it pressed does nothing.
TEST_F(Hub, AReleaseOffTheButtonStaysOnThePage) {
    EnterHub();
    Touch(kPress, kLater[0], kLater[1]);
    Touch(kMove, 20, 20);
    Touch(kRelease, 20, 20);
    Step(4);
    EXPECT_EQ(STATE_nState, STATE_HUB);
}

}  // namespace
