// Work queues on worker threads: serial queues (one task at a time, in order, on a thread of
// their own) and the global queue (tasks at once on a small pool of threads). A task that has a
// result for the main thread hands it over with host::post.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace host {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    // Runs what is queued, then ends its thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    // Queues the task behind the others; any thread.
    void async(std::function<void()> task);
    // Runs the task on the queue behind the others and waits for it; from a task of this queue
    // it runs at once (it would otherwise wait for itself).
    void sync(const std::function<void()>& task);
    // Waits until every task queued so far has run.
    void drain();
    // Whether the calling thread is this queue's.
    bool is_current() const;

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

// Queues the task on the global queue; any thread.
void global_async(std::function<void()> task);
// Waits until the global queue has run every task queued so far (tests, termination).
void global_drain();

// Whether the calling thread is the program's main thread (the one that started the process).
bool is_main_thread();

}  // namespace host
