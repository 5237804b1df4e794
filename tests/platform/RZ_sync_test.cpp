/*
 * Tests the synchronisation primitives. Mutex can be taken again by its owner and needs one
 * Release per Wait. A zero wait from another thread times out, while any nonzero wait blocks
 * without limit. Event stays signalled until reset and wakes every waiter. Thread subclasses
 * override threadProc: run starts the thread only once, stop sets the stop event, and wait joins
 * once. wait fails before start and from the thread itself. Worker and Hasty check destructor
 * stop-and-join, and a thread that stops itself or deletes its own object at once. MMappedFile and
 * gettimespec are checked last. Timings use steady_clock with margins for slow machines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/RZ_sync.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since start, truncated to whole milliseconds.
int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(SyncMutex, TryLockAnswersTimeoutOnlyWhileAnotherThreadHoldsIt) {
    std::unique_ptr<Mutex> mutex(Mutex::initWithName("sound"));
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(mutex->name(), "sound");
    EXPECT_EQ(mutex->Wait(RZ_WAIT_INFINITE), RZ_WAIT_OBJECT_0);
    // The owner's second Wait succeeds at once and counts as a second hold, so two Release calls
    // are needed. The timeout after the first Release, below, shows this.
    EXPECT_EQ(mutex->Wait(0), RZ_WAIT_OBJECT_0);  // the owner locks again
    int32_t other = -7;
    // A fresh thread is never the owner, so Wait(0) answers timeout at once instead of blocking.
    std::thread([&] { other = mutex->Wait(0); }).join();
    EXPECT_EQ(other, RZ_WAIT_TIMEOUT);
    EXPECT_EQ(mutex->Release(), 1);
    std::thread([&] { other = mutex->Wait(0); }).join();
    EXPECT_EQ(other, RZ_WAIT_TIMEOUT);  // still held once
    EXPECT_EQ(mutex->Release(), 1);
    // Only after both releases can another thread take it. It releases before the join, so the
    // mutex is free when destroyed.
    std::thread([&] {
        other = mutex->Wait(0);
        mutex->Release();
    }).join();
    EXPECT_EQ(other, RZ_WAIT_OBJECT_0);
}

// The 5 passed to Wait is not a limit: it blocks until the holder releases after about 60 ms. The
// 40 ms floor allows for the holder's sleep having begun before start was read.
TEST(SyncMutex, ANonZeroWaitIsNoLimit) {
    std::unique_ptr<Mutex> mutex(Mutex::init());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(mutex->name(), "");
    std::atomic<bool> held{false};
    std::thread holder([&] {
        mutex->Wait(1);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        mutex->Release();
    });
    while (!held) std::this_thread::yield();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(mutex->Wait(5), RZ_WAIT_OBJECT_0);
    EXPECT_GE(MsSince(start), 40);  // waited far past the 5 ms it was given
    mutex->Release();
    holder.join();
}

// MutexLocker holds the mutex from construction to the end of its scope. Another thread times out
// inside the scope and succeeds after it.
TEST(SyncMutex, LockerHoldsForItsScope) {
    std::unique_ptr<Mutex> mutex(Mutex::init());
    int32_t inside = -7, after = -7;
    {
        MutexLocker lock(mutex.get());
        std::thread([&] { inside = mutex->Wait(0); }).join();
    }
    std::thread([&] {
        after = mutex->Wait(0);
        mutex->Release();
    }).join();
    EXPECT_EQ(inside, RZ_WAIT_TIMEOUT);
    EXPECT_EQ(after, RZ_WAIT_OBJECT_0);
}

// The event starts unsignalled. After set, every wait returns at once, whatever its timeout, and
// does not consume the signal. Only reset clears it again; set and reset both return 1.
TEST(SyncEvent, StaysSignalledUntilReset) {
    std::unique_ptr<Event> event(Event::initWithName("stop"));
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(event->name(), "stop");
    EXPECT_EQ(event->wait(0), RZ_WAIT_TIMEOUT);
    EXPECT_EQ(event->set(), 1);
    for (uint32_t ms : {0u, 0u, 30u, RZ_WAIT_INFINITE}) EXPECT_EQ(event->wait(ms), RZ_WAIT_OBJECT_0) << ms;
    EXPECT_EQ(event->reset(), 1);
    EXPECT_EQ(event->wait(0), RZ_WAIT_TIMEOUT);
    std::unique_ptr<Event> unnamed(Event::init());
    // An unnamed event's name is a null pointer, unlike Mutex::init, whose name is an empty
    // string.
    EXPECT_EQ(unnamed->name(), nullptr);
}

TEST(SyncEvent, TimedWaitRunsOutWhenNobodySets) {
    std::unique_ptr<Event> event(Event::init());
    Clock::time_point start = Clock::now();
    // The bound is 39 rather than 40 because MsSince truncates.
    EXPECT_EQ(event->wait(40), RZ_WAIT_TIMEOUT);
    EXPECT_GE(MsSince(start), 39);
}

TEST(SyncEvent, WaitsWakeWhenAnotherThreadSets) {
    // Both the finite and the infinite wait must end soon after the set at about 20 ms. The 1500
    // ms bound only shows that the 2000 ms limit was not run out.
    for (uint32_t ms : {2000u, RZ_WAIT_INFINITE}) {
        std::unique_ptr<Event> event(Event::init());
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            event->set();
        });
        Clock::time_point start = Clock::now();
        EXPECT_EQ(event->wait(ms), RZ_WAIT_OBJECT_0);
        EXPECT_LT(MsSince(start), 1500);
        setter.join();
    }
}

// The counter reaches 3 just before each thread calls wait, so the sleep below gives them time to
// block. Without it, set could come first and the waits would succeed without testing any wake-up.
TEST(SyncEvent, OneSetWakesEveryWaiter) {
    std::unique_ptr<Event> event(Event::init());
    std::atomic<int> waiting{0};
    std::vector<int32_t> results(3, -7);
    std::vector<std::thread> waiters;
    for (int32_t& result : results)
        waiters.emplace_back([&] {
            ++waiting;
            result = event->wait(10000);
        });
    while (waiting < 3) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let them block in the wait
    event->set();
    for (auto& t : waiters) t.join();
    for (int32_t result : results) EXPECT_EQ(result, RZ_WAIT_OBJECT_0);
}

// A thread whose work waits for its stop event, or returns at once.
class Worker : public Thread {
public:
    // The stop event must be made before the worker is handed out. If it cannot be, the worker is
    // deleted and null is returned.
    static Worker* make(bool waitForStop) {
        Worker* worker = new Worker(waitForStop);
        if (!worker->initStopEvent()) {
            delete worker;
            return nullptr;
        }
        return worker;
    }
    // stop sets the stop event that a waiting threadProc blocks on, and the unlimited wait then
    // joins. Without the stop, deleting a started worker would hang.
    ~Worker() override {
        stop();
        wait(RZ_WAIT_INFINITE);
    }
    // Both are written on the worker's thread and read by the test after the join, so they are
    // atomic.
    std::atomic<int32_t> selfWait{-7};
    std::atomic<void*> param{nullptr};

protected:
    void* threadProc(void* p) override {
        param = p;
        selfWait = wait(0);
        // With waitForStop_ set, the thread stays alive until stop() sets the event; otherwise
        // threadProc returns at once.
        if (waitForStop_) stopEvent()->wait(RZ_WAIT_INFINITE);
        return nullptr;
    }

private:
    explicit Worker(bool waitForStop) : waitForStop_(waitForStop) {}
    bool waitForStop_;
};

// Thread::init makes the stop event but starts nothing: wait fails for every timeout, and stop
// returns 0.
TEST(SyncThread, NeverStarted) {
    std::unique_ptr<Thread> thread(Thread::init());
    ASSERT_NE(thread, nullptr);
    ASSERT_NE(thread->stopEvent(), nullptr);
    EXPECT_EQ(thread->isRunning(), 0);
    for (uint32_t ms : {0u, 20u, RZ_WAIT_INFINITE}) EXPECT_EQ(thread->wait(ms), RZ_WAIT_FAILED) << ms;
    EXPECT_EQ(thread->stop(), 0);
}

TEST(SyncThread, RunsUntilStoppedAndIsJoinedOnce) {
    std::unique_ptr<Worker> worker(Worker::make(true));
    int marker = 0;
    // The pointer given to run reaches threadProc as its parameter; a second run while started
    // returns 0.
    EXPECT_EQ(worker->run(&marker), 1);
    EXPECT_EQ(worker->run(&marker), 0);  // started already
    EXPECT_EQ(worker->isRunning(), 1);
    EXPECT_EQ(worker->wait(0), RZ_WAIT_TIMEOUT);
    Clock::time_point start = Clock::now();
    // A timed wait on a thread that is still running lasts about the given time, then times out.
    EXPECT_EQ(worker->wait(30), RZ_WAIT_TIMEOUT);
    EXPECT_GE(MsSince(start), 29);
    // stop returns 1 on a started thread and sets the event that releases threadProc.
    EXPECT_EQ(worker->stop(), 1);
    EXPECT_EQ(worker->wait(RZ_WAIT_INFINITE), RZ_WAIT_OBJECT_0);
    EXPECT_EQ(worker->param.load(), &marker);
    EXPECT_EQ(worker->selfWait.load(), RZ_WAIT_FAILED);  // a thread cannot wait for itself
    EXPECT_EQ(worker->isRunning(), 0);
    // After the join, wait(0) answers RZ_WAIT_OBJECT_0 rather than the RZ_WAIT_FAILED of a thread
    // that never started.
    EXPECT_EQ(worker->wait(0), RZ_WAIT_OBJECT_0);
    // Joined already: a second unlimited wait, and the one in the destructor, do not join again.
    EXPECT_EQ(worker->wait(RZ_WAIT_INFINITE), RZ_WAIT_OBJECT_0);
}

// The thread returns on its own, so the 5000 ms wait ends once threadProc returns rather than at
// its limit.
TEST(SyncThread, TimedWaitEndsWhenTheWorkReturns) {
    std::unique_ptr<Worker> worker(Worker::make(false));
    ASSERT_EQ(worker->run(nullptr), 1);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(worker->wait(5000), RZ_WAIT_OBJECT_0);
    EXPECT_LT(MsSince(start), 4000);
    EXPECT_EQ(worker->isRunning(), 0);
}

TEST(SyncThread, DestructorStopsAndJoinsAStartedThread) {
    Worker* worker = Worker::make(true);
    ASSERT_EQ(worker->run(nullptr), 1);
    delete worker;  // would hang without the stop, or leak the thread without the join
    // A plain Thread can also be run, and its wait ends within the bound.
    std::unique_ptr<Thread> plain(Thread::init());
    EXPECT_EQ(plain->run(nullptr), 1);
    EXPECT_EQ(plain->wait(5000), RZ_WAIT_OBJECT_0);
}

// A thread whose work stops itself, or deletes its own object, as soon as it starts. What it saw
// lands in the report, which outlives the object.
class Hasty : public Thread {
public:
    // Filled on the started thread and read by the test, so its fields are atomic. threadEnded is
    // fulfilled only when the thread exits.
    struct Report {
        std::atomic<int32_t> stop{-7};
        std::atomic<int32_t> stopEventSet{-7};
        std::atomic<int32_t> selfWait{-7};
        std::promise<void> threadEnded;
    };
    static Hasty* make(Report* report, bool deleteItself) {
        Hasty* hasty = new Hasty(report, deleteItself);
        if (!hasty->initStopEvent()) {
            delete hasty;
            return nullptr;
        }
        return hasty;
    }

protected:
    void* threadProc(void*) override {
        // Kept until the thread itself ends, after everything run by its start.
        struct EndNotice {
            Report* report;
            ~EndNotice() { report->threadEnded.set_value(); }
        };
        // Each round starts a new thread, so each thread gets its own notice. Its destructor runs
        // at that thread's exit, after threadProc has returned.
        static thread_local EndNotice notice{report_};
        // Calling stop from inside, right after start, must still return 1 and leave the stop
        // event set. The next line checks this with a zero wait.
        report_->stop = stop();
        report_->stopEventSet = stopEvent()->wait(0);
        // Even an unlimited self-wait returns RZ_WAIT_FAILED instead of blocking forever.
        report_->selfWait = wait(RZ_WAIT_INFINITE);
        // After this delete, threadProc touches no member. The report pointer lives on in the
        // thread-local notice, not in the object.
        if (deleteItself_) delete this;
        return nullptr;
    }

private:
    Hasty(Report* report, bool deleteItself) : report_(report), deleteItself_(deleteItself) {}
    Report* report_;
    bool deleteItself_;
};

TEST(SyncThread, AThreadStoppingItselfAtOnceSetsItsStopEvent) {
    // Fifty rounds give the race between run returning and the thread's first calls a chance to
    // show.
    for (int round = 0; round < 50; ++round) {
        Hasty::Report report;
        std::unique_ptr<Hasty> hasty(Hasty::make(&report, false));
        ASSERT_EQ(hasty->run(nullptr), 1);
        EXPECT_EQ(hasty->wait(RZ_WAIT_INFINITE), RZ_WAIT_OBJECT_0);
        // wait may return before the thread's notice destructor has run. Waiting on the future
        // keeps this round's report alive until set_value has been called on it.
        report.threadEnded.get_future().wait();
        ASSERT_EQ(report.stop.load(), 1) << "round " << round;
        ASSERT_EQ(report.stopEventSet.load(), RZ_WAIT_OBJECT_0) << "round " << round;
        ASSERT_EQ(report.selfWait.load(), RZ_WAIT_FAILED) << "round " << round;
        EXPECT_EQ(hasty->isRunning(), 0);
    }
}

TEST(SyncThread, AThreadDeletingItsObjectAtOnceEndsWithoutTouchingIt) {
    // The reports stay for the whole test: the let-go threads may still be ending.
    std::vector<std::unique_ptr<Hasty::Report>> reports;
    for (int round = 0; round < 50; ++round) {
        // Each report is on the heap, so growing the vector does not move a report that a
        // finishing thread still writes to.
        Hasty::Report& report = *reports.emplace_back(std::make_unique<Hasty::Report>());
        std::future<void> ended = report.threadEnded.get_future();
        Hasty* hasty = Hasty::make(&report, true);
        ASSERT_NE(hasty, nullptr);
        // After run succeeds the test must not touch hasty again, since the thread deletes it.
        ASSERT_EQ(hasty->run(nullptr), 1);  // the object is the thread's from here on
        ended.wait();
        ASSERT_EQ(report.stop.load(), 1) << "round " << round;
        ASSERT_EQ(report.stopEventSet.load(), RZ_WAIT_OBJECT_0) << "round " << round;
        ASSERT_EQ(report.selfWait.load(), RZ_WAIT_FAILED) << "round " << round;
    }
}

// Both MMappedFile factories return null. gettimespec accepts null, and otherwise gives wall-clock
// time within 1 s of time(nullptr), with nanoseconds in [0, 1e9).
TEST(SyncMisc, MappedFilesCannotBeMadeAndTheClockIsTheCalendar) {
    EXPECT_EQ(MMappedFile::init(), nullptr);
    EXPECT_EQ(MMappedFile::initWithName("x", 0, 16, true), nullptr);
    gettimespec(nullptr);
    timespec now{};
    gettimespec(&now);
    EXPECT_LE(std::llabs(static_cast<long long>(now.tv_sec) - static_cast<long long>(std::time(nullptr))), 1);
    EXPECT_GE(now.tv_nsec, 0);
    EXPECT_LT(now.tv_nsec, 1000000000L);
}

}  // namespace
