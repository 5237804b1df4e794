#include "host/host_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/host_runloop.h"

namespace {

// A serial queue runs its tasks one at a time, in order, on one thread that is not the main one.
TEST(HostQueue, SerialQueueRunsTasksInOrderOnItsThread) {
    host::SerialQueue queue("com.malvik.activeuser.downloadcheck");
    std::vector<int> order;
    std::atomic<int> overlapping{0}, most{0};
    std::thread::id worker;
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            const int now = ++overlapping;
            most = std::max(most.load(), now);
            order.push_back(i);
            worker = std::this_thread::get_id();
            EXPECT_TRUE(queue.is_current());
            EXPECT_FALSE(host::is_main_thread());
            --overlapping;
        });
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(most.load(), 1);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(host::is_main_thread());
    EXPECT_FALSE(queue.is_current());
}

// sync waits for the tasks queued before it; inside a task of the same queue it runs at once.
TEST(HostQueue, SyncWaitsAndDoesNotWaitForItself) {
    host::SerialQueue queue("q");
    std::string trace;
    queue.async([&] { trace += "a"; });
    queue.sync([&] {
        trace += "b";
        queue.sync([&] { trace += "c"; });
    });
    EXPECT_EQ(trace, "abc");
}

// Tasks queued before the queue ends still run.
TEST(HostQueue, EndingQueueRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        host::SerialQueue queue("q");
        for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 10);
}

// Global tasks run on workers and hand their results to the main loop with post.
TEST(HostQueue, GlobalTasksHandResultsToTheMainLoop) {
    host::loop_reset();
    std::mutex m;
    std::vector<int> on_main;
    std::atomic<int> off_main{0};
    for (int i = 0; i < 8; ++i)
        host::global_async([&, i] {
            if (!host::is_main_thread()) ++off_main;
            host::post([&, i] {
                EXPECT_TRUE(host::is_main_thread());
                std::lock_guard<std::mutex> lock(m);
                on_main.push_back(i);
            });
        });
    host::global_drain();
    EXPECT_EQ(off_main.load(), 8);
    while (host::run_once(0)) {
        std::lock_guard<std::mutex> lock(m);
        if (on_main.size() == 8) break;
    }
    EXPECT_EQ(on_main.size(), 8u);
    host::loop_reset();
}

}  // namespace
