// The scroll object on the virtual clock: taps, drags, flicks (and a clock set back while the
// finger is down), spring-back past either end and the bar's thumb.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/host_runloop.h"
#include "touch/ScrollObj.h"

namespace {

constexpr int64_t kStartUs = 1'700'000'000'000'000;

class Scroll : public ::testing::Test {
protected:
    SCROLLOBJ s{};

    void SetUp() override {
        host::clock_set_virtual(true, kStartUs);
        Scroll_Initialize(&s);
        s.op.SetEnable(&s, 1);
        s.op.SetViewSize(&s, 200);
    }
    void TearDown() override { host::clock_set_virtual(false); }

    static void AfterMs(int64_t ms) { host::clock_advance_us(ms * 1000); }
    int32_t Key(int32_t event, int32_t at) { return s.op.KeyEvent(&s, event, at); }
};

TEST_F(Scroll, PressAndReleaseWithoutAMoveIsATapThatLeavesThePosition) {
    s.op.SetPosition(&s, -40.0f);
    EXPECT_EQ(Key(SCROLLOBJ_PRESS, 150), 0);
    EXPECT_EQ(s.op.GetStatus(&s), 1);
    EXPECT_EQ(s.op.GetEvent(&s), 0);
    AfterMs(80);
    EXPECT_EQ(Key(SCROLLOBJ_RELEASE, 150), 1);
    EXPECT_EQ(s.op.GetPosition(&s), -40);
    EXPECT_EQ(s.op.GetStatus(&s), 0);
    EXPECT_FLOAT_EQ(s.fVelocity, 0.0f);
}

TEST_F(Scroll, DragFollowsTheFingerFromThePositionAtThePress) {
    s.op.SetPosition(&s, -10.0f);
    Key(SCROLLOBJ_PRESS, 150);
    Key(SCROLLOBJ_MOVE, 120);
    EXPECT_EQ(s.op.GetEvent(&s), 1);
    EXPECT_EQ(s.op.GetPosition(&s), -40);
    Key(SCROLLOBJ_MOVE, 170);
    EXPECT_EQ(s.op.GetPosition(&s), 10);
    AfterMs(700);
    EXPECT_EQ(Key(SCROLLOBJ_RELEASE, 160), 0);
    EXPECT_EQ(s.op.GetPosition(&s), 0);
}

// Speed after a drag of 100 px toward smaller coordinates, by the time the finger was down; a
// clock set back while it was down counts as no time at all, never as more than the drag.
TEST_F(Scroll, FlickSpeedByTimeHeld) {
    struct Case {
        int64_t heldMs;
        float velocity;
    };
    for (const Case& c : {Case{300, -50.0f}, Case{0, -100.0f}, Case{600, 0.0f}, Case{2000, 0.0f},
                          Case{-5000, -100.0f}}) {
        SCOPED_TRACE(c.heldMs);
        SetUp();
        Key(SCROLLOBJ_PRESS, 200);
        Key(SCROLLOBJ_MOVE, 100);
        if (c.heldMs >= 0) AfterMs(c.heldMs);
        else host::clock_set_virtual(true, kStartUs + c.heldMs * 1000);
        EXPECT_EQ(Key(SCROLLOBJ_RELEASE, 100), 0);
        EXPECT_FLOAT_EQ(s.fVelocity, c.velocity);
        EXPECT_EQ(s.op.GetPosition(&s), -100);
    }
}

TEST_F(Scroll, AFlickGlidesWithDecayingSpeed) {
    s.op.SetPosition(&s, -20.0f);
    s.fVelocity = -9.0f;
    s.op.Update(&s);  // new speed -6, moved by -6 + -9
    EXPECT_FLOAT_EQ(s.fVelocity, -6.0f);
    EXPECT_FLOAT_EQ(s.fPosition, -35.0f);
    s.op.Update(&s);
    EXPECT_FLOAT_EQ(s.fVelocity, -4.0f);
    EXPECT_FLOAT_EQ(s.fPosition, -45.0f);
    // Held by the finger it does not move.
    Key(SCROLLOBJ_PRESS, 100);
    s.op.Update(&s);
    EXPECT_FLOAT_EQ(s.fPosition, -45.0f);
}

TEST_F(Scroll, PulledPastEitherEndSpringsBackByThirds) {
    s.op.SetPosition(&s, 30.0f);
    s.fVelocity = 5.0f;
    s.op.Update(&s);
    EXPECT_FLOAT_EQ(s.fPosition, 20.0f);
    EXPECT_FLOAT_EQ(s.fVelocity, 0.0f);
    s.op.Update(&s);
    EXPECT_NEAR(s.fPosition, 13.333f, 0.001f);

    s.op.SetPosition(&s, -230.0f);
    s.op.Update(&s);
    EXPECT_FLOAT_EQ(s.fPosition, -220.0f);
}

TEST_F(Scroll, DisabledTakesEveryTouchAsATapAndStaysAtZero) {
    s.op.SetEnable(&s, 0);
    s.op.SetPosition(&s, -50.0f);
    EXPECT_EQ(Key(SCROLLOBJ_PRESS, 100), 1);
    EXPECT_EQ(Key(SCROLLOBJ_MOVE, 20), 1);
    EXPECT_EQ(s.op.GetStatus(&s), 0);
    EXPECT_EQ(s.op.GetPosition(&s), 0);
    s.op.Update(&s);
    EXPECT_FLOAT_EQ(s.fPosition, -50.0f);
    // Enabling starts again from 0, idle.
    s.op.SetEnable(&s, 1);
    EXPECT_EQ(s.op.GetEnable(&s), 1);
    EXPECT_EQ(s.op.GetPosition(&s), 0);
}

TEST_F(Scroll, BarPositionAlongTheTrack) {
    struct Case {
        int32_t range;
        float position;
        int32_t bar;
    };
    for (const Case& c : {Case{0, -50.0f, 0}, Case{200, 0.0f, 0}, Case{200, -100.0f, 90}, Case{200, -200.0f, 180},
                          Case{200, -260.0f, 180}, Case{200, 20.0f, 0}}) {
        s.op.SetViewSize(&s, c.range);
        s.op.SetPosition(&s, c.position);
        EXPECT_EQ(s.op.GetBarPosition(&s, 180), c.bar) << c.range << " " << c.position;
    }
}

TEST_F(Scroll, TheRecipeBookScrollerIsReachedThroughItsPointer) {
    g_pMixKey = nullptr;
    ScrollObject_Initialize();
    ASSERT_EQ(g_pMixKey, &g_scMixKey);
    EXPECT_EQ(g_pMixKey->op.GetEnable(g_pMixKey), 0);
    EXPECT_EQ(g_pMixKey->op.GetPosition(g_pMixKey), 0);
}

}  // namespace
