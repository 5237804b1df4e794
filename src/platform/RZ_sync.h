// Sync objects of the platform layer: a recursive lock, a manual-reset event, a thread with a
// stop event, and the calendar clock the timed waits read.
//
// Every wait takes a time-out in milliseconds: 0 tests without waiting, RZ_WAIT_INFINITE waits
// without limit. It answers RZ_WAIT_OBJECT_0 when the object was obtained, RZ_WAIT_TIMEOUT when
// the time ran out and RZ_WAIT_FAILED on any other failure.
//
// Objects are made by their static init functions (null when they cannot be made) and given up
// with delete.
#pragma once
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <string>

enum : int32_t {
    RZ_WAIT_OBJECT_0 = 0,
    RZ_WAIT_TIMEOUT = 0x102,
    RZ_WAIT_FAILED = -1,
};
constexpr uint32_t RZ_WAIT_INFINITE = 0xFFFFFFFFu;

// Fills the time stamp with the seconds and nanoseconds of the calendar clock; null is ignored.
void gettimespec(struct timespec* ts);

// A recursive lock: the owning thread may lock again, and each lock needs one Release.
class Mutex {
public:
    static Mutex* init();
    static Mutex* initWithName(const char* name);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Non-zero: locks, waiting as long as needed (the value is no limit), and answers 0.
    // 0: tries to lock; 0 when it got the lock, RZ_WAIT_TIMEOUT when another thread holds it.
    int32_t Wait(uint32_t ms);
    // Unlocks once; answers 1.
    int32_t Release();
    const std::string& name() const { return name_; }

private:
    Mutex() = default;
    pthread_mutex_t lock_;
    bool made_ = false;
    std::string name_;
};

// Holds a Mutex for the life of a scope.
class MutexLocker {
public:
    explicit MutexLocker(Mutex* mutex) : mutex_(mutex) {
        if (mutex_) mutex_->Wait(RZ_WAIT_INFINITE);
    }
    ~MutexLocker() {
        if (mutex_) mutex_->Release();
    }
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

private:
    Mutex* mutex_;
};

// A manual-reset event: once set it stays signalled, for every wait, until reset.
class Event {
public:
    static Event* init();
    static Event* initWithName(const char* name);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event and wakes every waiter; answers 1.
    int32_t set();
    // Clears the signal; answers 1.
    int32_t reset();
    // Waits for the signal; never clears it.
    int32_t wait(uint32_t ms);
    // The name, null when none was given.
    const char* name() const { return hasName_ ? name_.c_str() : nullptr; }

private:
    Event() = default;
    pthread_cond_t cond_;
    pthread_mutex_t mutex_;
    std::string name_;
    bool hasName_ = false;
    bool made_ = false;
    int32_t signalled_ = 0;
};

// A thread whose work watches its stop event. Subclasses do their work in threadProc and
// stop and wait for the thread in their own destructor, before their members go.
class Thread {
public:
    // Null when the stop event cannot be made.
    static Thread* init();
    // Stops the thread and waits for it without limit (a thread is joined once only). Its own
    // work may delete the object: the thread is then let go and ends when the work returns.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread with the parameter: 1, or 0 when it was started before or the system
    // cannot start it.
    int32_t run(void* param);
    // Waits for the thread's end: RZ_WAIT_FAILED when it was never started or when called
    // from the thread itself.
    int32_t wait(uint32_t ms);
    // Sets the stop event: 1, or 0 when the thread was never started.
    int32_t stop();
    pthread_t getThreadId() const { return thread_; }
    int32_t isRunning() const { return running_.load(); }
    Event* stopEvent() { return stopEvent_; }

protected:
    Thread() = default;
    // Sets up the stop event; false when it cannot be made. Subclasses' factories call it.
    bool initStopEvent();
    // The work: nothing in this class.
    virtual void* threadProc(void* param);

private:
    static void* threadMain(void* start);
    static void cleanupHandler(void* self);
    void setRunning(int32_t running);
    int32_t cleanup();

    pthread_t thread_{};
    bool started_ = false;
    bool joined_ = false;
    std::atomic<int32_t> running_{0};
    Event* stopEvent_ = nullptr;
};

// A memory-mapped file: an interface without an implementation on this platform, so none is
// ever made.
class MMappedFile {
public:
    static MMappedFile* init();
    static MMappedFile* initWithName(const char* name, int64_t offset, int64_t length, bool readOnly);
    ~MMappedFile();
    int32_t open(const char* name, int64_t offset, int64_t length, bool readOnly);
    int32_t close();
    void* getPointer() const { return mapped_; }

private:
    MMappedFile() = default;
    void* mapped_ = nullptr;
};
