#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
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

// A peer in another thread (as a server in another process) answers a watched socket after a
// real delay while a time-out and a frame timer every 33 ms stand on the virtual clock. A clock
// that waits for outside work stands until the answer came, whatever timers are due meanwhile;
// without that, or for a quiet watch (a connection open between requests), it jumps on at once;
// a peer that stays silent past the real-time limit is given up (and counted), and the clock
// goes on to the time-out.
TEST_F(RunLoop, AVirtualClockThatWaitsForOutsideWorkStandsUntilALatePeerAnswers) {
    struct Case {
        const char* what;
        bool wait;
        bool quiet;
        int answer_after_ms;  // < 0: no answer
        bool answered_first;
        int64_t timeout_us;
        int given_up;
    } cases[] = {
        {"waiting, the peer answers after 150 ms", true, false, 150, true, 30000000, 0},
        {"waiting, the peer answers after 150 ms with the time-out near", true, false, 150, true, 100000, 0},
        // Where the clock does not wait, the peer answers long after the clock has run through
        // the timers to the time-out, however slowly a loaded machine steps the loop.
        {"not waiting: the time-out fires at once", false, false, 10000, false, 30000000, 0},
        {"waiting, but the watch is quiet", true, true, 10000, false, 30000000, 0},
        {"waiting, the peer is silent", true, false, -1, false, 200000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::loop_reset();
        host::clock_set_virtual(true, 1000000000000LL);
        // The real-time limit: short where the peer stays silent, and far past the answer's delay
        // where it answers, so that a loaded machine does not give a slow peer up.
        host::clock_set_wait_for_outside(c.wait, c.answer_after_ms < 0 ? 0.5 : 5.0);
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        std::atomic<bool> quit{false};
        std::thread peer([&] {
            if (c.answer_after_ms < 0) return;
            const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.answer_after_ms);
            while (std::chrono::steady_clock::now() < at && !quit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!quit) {
                EXPECT_EQ(write(fds[1], "r", 1), 1);
            }
        });
        const int64_t start = host::clock_now_us();
        int64_t answered_at = -1;
        const int id = host::watch_fd(fds[0], host::WATCH_READ, [&](int fd, int ready) {
            char ch;
            if ((ready & host::WATCH_READ) && read(fd, &ch, 1) == 1) answered_at = host::clock_now_us();
        });
        host::watch_set_quiet(id, c.quiet);
        Fired timeout, frames;
        host::timer_create((start + c.timeout_us) / 1e6, 0, Record, &timeout);
        host::timer_create((start + 33000) / 1e6, 0.033, Record, &frames);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answered_at < 0 && timeout.at_us.empty() && std::chrono::steady_clock::now() < end) host::run_once(0.005);
        quit = true;
        peer.join();
        host::unwatch_fd(id);
        close(fds[0]);
        close(fds[1]);
        EXPECT_EQ(answered_at >= 0, c.answered_first);
        EXPECT_EQ(!timeout.at_us.empty(), !c.answered_first);
        EXPECT_EQ(host::clock_outside_waits_given_up(), c.given_up);
        // The clock stood still while it waited: the answer comes at the moment it was asked for,
        // before any frame.
        if (c.answered_first) {
            EXPECT_EQ(answered_at, start);
            EXPECT_TRUE(frames.at_us.empty());
        } else {
            ASSERT_FALSE(timeout.at_us.empty());
            EXPECT_EQ(timeout.at_us[0], start + c.timeout_us);
        }
    }
}

// The eventfds this process holds.
int EventFdCount() {
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (dirent* e = readdir(dir)) {
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, len) == "anon_inode:[eventfd]") ++n;
    }
    closedir(dir);
    return n;
}

// In a child process whose loop nobody has used yet: several threads post their first tasks at
// once while the loop waits. The exit code: 0 when every task ran and at most one eventfd was
// made, 1 when more were made. A wake-up lost to another eventfd leaves the loop asleep until
// the alarm ends the child.
[[noreturn]] void PostFirstFromManyThreads() {
    alarm(60);
    const int before = EventFdCount();
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            while (!go) {
            }
            host::post([&] { ++ran; });
        });
    go = true;
    while (ran < kThreads) host::run_once(3600);
    for (auto& t : threads) t.join();
    _exit(EventFdCount() - before <= 1 ? 0 : 1);
}

TEST(RunLoopWake, ThreadsPostingFirstToAFreshLoopShareOneWakeUp) {
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PostFirstFromManyThreads();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": a wake-up was lost (signal " << WTERMSIG(status)
                                       << ")";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round << ": more than one eventfd was made";
    }
}

}  // namespace
