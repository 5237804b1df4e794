#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/host_runloop.h"

namespace {

class RunLoop : public ::testing::Test {
protected:
    void SetUp() override {
        host::loop_reset();
        host::clock_set_virtual(true, 1000000000000LL);
    }
    void TearDown() override { host::loop_reset(); }
    static double Now() { return host::clock_now_seconds(); }
};

struct Fired {
    std::vector<int64_t> at_us;
    host::LoopTimer* self = nullptr;
    int stop_after = -1;
};

void Record(host::LoopTimer* t, void* ctx) {
    auto* f = static_cast<Fired*>(ctx);
    f->self = t;
    f->at_us.push_back(host::clock_now_us());
    if (f->stop_after >= 0 && static_cast<int>(f->at_us.size()) >= f->stop_after) host::timer_invalidate(t);
}

TEST_F(RunLoop, RepeatingTimerFiresAtItsDateThenEveryInterval) {
    Fired f;
    int64_t start = host::clock_now_us();
    host::timer_create(Now() + 0.010, 0.001, Record, &f);
    host::run_virtual_until(start + 14000);
    ASSERT_EQ(f.at_us.size(), 5u);  // 10, 11, 12, 13, 14 ms
    for (size_t i = 0; i < f.at_us.size(); ++i) EXPECT_EQ(f.at_us[i] - start, 10000 + 1000 * static_cast<int64_t>(i));
    EXPECT_EQ(host::clock_now_us(), start + 14000);
}

TEST_F(RunLoop, OneShotTimerFiresOnceAndInvalidateInsideCallbackStopsRepeats) {
    Fired once, limited;
    limited.stop_after = 3;
    int64_t start = host::clock_now_us();
    host::timer_create(Now() + 0.002, 0, Record, &once);
    host::timer_create(Now(), 0.001, Record, &limited);
    host::run_virtual_until(start + 50000);
    EXPECT_EQ(once.at_us.size(), 1u);
    EXPECT_EQ(limited.at_us.size(), 3u);
    EXPECT_EQ(host::timer_count(), 0);
}

TEST_F(RunLoop, MovingTheFireDateDelaysTheNextFire) {
    Fired f;
    int64_t start = host::clock_now_us();
    host::LoopTimer* t = host::timer_create(Now() + 0.005, 0.001, Record, &f);
    host::timer_set_fire_date(t, Now() + 0.020);
    host::run_virtual_until(start + 20000);
    ASSERT_EQ(f.at_us.size(), 1u);
    EXPECT_EQ(f.at_us[0] - start, 20000);
}

TEST_F(RunLoop, TasksPostedFromAnotherThreadRunOnTheLoop) {
    host::clock_set_virtual(false);
    std::atomic<int> ran{0};
    std::thread::id loop_thread = std::this_thread::get_id();
    std::thread::id seen;
    std::thread worker([&] {
        host::post([&] {
            seen = std::this_thread::get_id();
            ran = 1;
        });
    });
    worker.join();
    for (int i = 0; i < 100 && !ran; ++i) host::run_once(0.01);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(seen, loop_thread);
}

TEST_F(RunLoop, WatchedDescriptorCallsBackWhenReadable) {
    host::clock_set_virtual(false);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int got = 0;
    int id = host::watch_fd(fds[0], host::WATCH_READ, [&](int fd, int ready) {
        char c;
        if ((ready & host::WATCH_READ) && read(fd, &c, 1) == 1) got = c;
    });
    host::run_once(0);
    EXPECT_EQ(got, 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    for (int i = 0; i < 50 && !got; ++i) host::run_once(0.01);
    EXPECT_EQ(got, 'x');
    host::unwatch_fd(id);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(RunLoop, VirtualClockJumpsToTheNextTimer) {
    Fired f;
    int64_t start = host::clock_now_us();
    host::timer_create(Now() + 600.0, 0, Record, &f);
    EXPECT_TRUE(host::run_once(0));
    ASSERT_EQ(f.at_us.size(), 1u);
    EXPECT_EQ(f.at_us[0] - start, 600000000);
    EXPECT_FALSE(host::run_once(0));  // nothing left to wait for
}

}  // namespace
