/*
 * Checks a repeating timer on the test's simulated clock. A schedule added through the class fires
 * its action at each whole interval. An instance stays idle until it has an interval, keeps a
 * single platform timer however often start is called, and stops ticking once stopped.
 */
#include "hub/QuorInnerTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "hub_fixture.h"

namespace {

class HubInnerTimer : public HubTest {};

TEST_F(HubInnerTimer, AScheduleRunsItsActionEveryIntervalOnTheLoop) {
    std::vector<double> fired;
    QuorInnerTimer::addSchedule(1.5, [&](QuorInnerTimer* timer) {
        ASSERT_NE(timer, nullptr);
        fired.push_back(Elapsed());
    });
    Advance(1.499);
    EXPECT_TRUE(fired.empty());
    // The clock now reads 1.499 + 3.001 = 4.5 s, so the 1.5 s interval has passed exactly three
    // times.
    Advance(3.001);
    EXPECT_EQ(fired, (std::vector<double>{1.5, 3.0, 4.5}));
}

TEST_F(HubInnerTimer, StartAndStopRunOnePlatformTimerAtATime) {
    EXPECT_EQ(QuorInnerTimer::sharedInstance().interval(), 0);
    EXPECT_FALSE(QuorInnerTimer::sharedInstance().running());
    QuorInnerTimer timer;
    int ticks = 0;
    timer.start();
    EXPECT_FALSE(timer.running()) << "no interval, no timer";
    timer.setInterval(1);
    timer.setAction([&](QuorInnerTimer*) { ++ticks; });
    timer.start();
    timer.start();
    EXPECT_EQ(host::timer_count(), 1);
    Advance(2);
    EXPECT_EQ(ticks, 2);
    timer.stop();
    Advance(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer.running());
}

}  // namespace
