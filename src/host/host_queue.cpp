/*
 * Serial queues each own one thread that takes tasks in order from a deque under a mutex; the
 * global queue shares one deque among four detached workers. Each keeps a marker of running work
 * (busy_ or running_) beside its deque, so drain waits on idle_ until nothing is queued and
 * nothing is running. Tasks run with the lock released, so they may queue more work. The main
 * thread is whichever thread initialises g_main_thread.
 */
#include "host/host_queue.h"

namespace host {

namespace {
// Set during static initialisation, which runs on the thread that starts the process.
const std::thread::id g_main_thread = std::this_thread::get_id();
}

bool is_main_thread() { return std::this_thread::get_id() == g_main_thread; }

// thread_ is declared last among the members, so it starts only after the mutex, condition
// variables and deque exist.
SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // run keeps taking tasks until the deque is empty, so everything already queued runs
        // before join returns.
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void SerialQueue::sync(const std::function<void()>& task) {
    if (is_current()) {
        task();
        return;
    }
    // The flag and condition variable live on the caller's stack; the caller blocks until the task
    // finishes, so the references the task holds stay valid.
    std::mutex done_mutex;
    std::condition_variable done_cv;
    bool done = false;
    async([&] {
        task();
        std::lock_guard<std::mutex> lock(done_mutex);
        done = true;
        done_cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(done_mutex);
    done_cv.wait(lock, [&] { return done; });
}

void SerialQueue::drain() {
    // On its own thread the current task never counts as finished, so waiting would never end.
    if (is_current()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

bool SerialQueue::is_current() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
        if (tasks_.empty()) break;  // ending, and nothing left to run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // The lock is released while the task runs, so any thread, including the task itself, can
        // queue more work.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    // Wakes a drain that is still waiting when the thread ends.
    idle_.notify_all();
}

namespace {

// The global queue: a few workers that live as long as the process.
class GlobalQueue {
public:
    static constexpr int kWorkers = 4;

    void async(std::function<void()> task) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Workers start on the first async, under the lock, so they are made only once.
        if (!started_) {
            for (int i = 0; i < kWorkers; ++i) std::thread([this] { run(); }).detach();
            started_ = true;
        }
        tasks_.push_back(std::move(task));
        wake_.notify_one();
    }

    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // There is no way out of this loop: workers run until the process ends, which is why
            // the queue object is never destroyed.
            wake_.wait(lock, [this] { return !tasks_.empty(); });
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
            lock.unlock();
            task();
            lock.lock();
            --running_;
            if (tasks_.empty() && running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    int running_ = 0;
    bool started_ = false;
};

GlobalQueue& global_queue() {
    static GlobalQueue* queue = new GlobalQueue();  // never destroyed: its workers outlive main
    return *queue;
}

}  // namespace

void global_async(std::function<void()> task) { global_queue().async(std::move(task)); }

void global_drain() { global_queue().drain(); }

}  // namespace host
