#include "platform/RZ_sync.h"

#include <errno.h>
#include <sched.h>

#include <new>

namespace {

// The calendar time ms milliseconds from now.
timespec DeadlineAfter(uint32_t ms) {
    timespec deadline;
    gettimespec(&deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

bool Reached(const timespec& deadline) {
    timespec now;
    gettimespec(&now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

bool InitRecursive(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 && pthread_mutex_init(mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

// What a new thread receives: its object and the parameter of run.
struct StartRecord {
    Thread* thread;
    void* param;
};

// The object whose work runs on this thread, while the work runs; null when the thread runs no
// work or the work gave its object up.
thread_local Thread* t_ownObject = nullptr;

}  // namespace

void gettimespec(struct timespec* ts) {
    if (ts != nullptr) clock_gettime(CLOCK_REALTIME, ts);
}

// ---- Mutex ----

Mutex* Mutex::init() { return initWithName(nullptr); }

Mutex* Mutex::initWithName(const char* name) {
    Mutex* mutex = new (std::nothrow) Mutex();
    if (mutex == nullptr) return nullptr;
    mutex->made_ = InitRecursive(&mutex->lock_);
    if (!mutex->made_) {
        delete mutex;
        return nullptr;
    }
    if (name != nullptr) mutex->name_ = name;
    return mutex;
}

Mutex::~Mutex() {
    if (made_) pthread_mutex_destroy(&lock_);
}

int32_t Mutex::Wait(uint32_t ms) {
    if (ms == 0) return pthread_mutex_trylock(&lock_) == 0 ? RZ_WAIT_OBJECT_0 : RZ_WAIT_TIMEOUT;
    pthread_mutex_lock(&lock_);
    return RZ_WAIT_OBJECT_0;
}

int32_t Mutex::Release() {
    pthread_mutex_unlock(&lock_);
    return 1;
}

// ---- Event ----

Event* Event::init() { return initWithName(nullptr); }

Event* Event::initWithName(const char* name) {
    Event* event = new (std::nothrow) Event();
    if (event == nullptr) return nullptr;
    if (pthread_cond_init(&event->cond_, nullptr) != 0) {
        delete event;
        return nullptr;
    }
    if (!InitRecursive(&event->mutex_)) {
        pthread_cond_destroy(&event->cond_);
        delete event;
        return nullptr;
    }
    event->made_ = true;
    if (name != nullptr) {
        event->name_ = name;
        event->hasName_ = true;
    }
    event->signalled_ = 0;
    return event;
}

Event::~Event() {
    if (!made_) return;
    pthread_cond_destroy(&cond_);
    pthread_mutex_destroy(&mutex_);
}

int32_t Event::set() {
    pthread_mutex_lock(&mutex_);
    signalled_ = 1;
    pthread_cond_broadcast(&cond_);  // signalled for every wait, so every waiter goes on
    pthread_mutex_unlock(&mutex_);
    return 1;
}

int32_t Event::reset() {
    pthread_mutex_lock(&mutex_);
    signalled_ = 0;
    pthread_mutex_unlock(&mutex_);
    return 1;
}

int32_t Event::wait(uint32_t ms) {
    if (ms == 0) {
        pthread_mutex_lock(&mutex_);
        int32_t signalled = signalled_;
        pthread_mutex_unlock(&mutex_);
        return signalled ? RZ_WAIT_OBJECT_0 : RZ_WAIT_TIMEOUT;
    }
    if (ms == RZ_WAIT_INFINITE) {
        pthread_mutex_lock(&mutex_);
        while (!signalled_) pthread_cond_wait(&cond_, &mutex_);
        pthread_mutex_unlock(&mutex_);
        return RZ_WAIT_OBJECT_0;
    }
    pthread_mutex_lock(&mutex_);
    timespec deadline = DeadlineAfter(ms);
    for (;;) {
        if (signalled_) {
            pthread_mutex_unlock(&mutex_);
            return RZ_WAIT_OBJECT_0;
        }
        int rc = pthread_cond_timedwait(&cond_, &mutex_, &deadline);
        if (rc == ETIMEDOUT) {
            pthread_mutex_unlock(&mutex_);
            return RZ_WAIT_TIMEOUT;
        }
        if (rc != 0) {
            pthread_mutex_unlock(&mutex_);
            return RZ_WAIT_FAILED;
        }
    }
}

// ---- Thread ----

Thread* Thread::init() {
    Thread* thread = new (std::nothrow) Thread();
    if (thread == nullptr) return nullptr;
    if (!thread->initStopEvent()) {
        delete thread;
        return nullptr;
    }
    return thread;
}

bool Thread::initStopEvent() {
    stopEvent_ = Event::init();
    return stopEvent_ != nullptr;
}

Thread::~Thread() {
    stop();
    if (t_ownObject == this) {
        // Given up from its own work: nobody can join the thread any more, and nothing touches
        // the object once the work returns.
        t_ownObject = nullptr;
        if (!joined_) pthread_detach(pthread_self());
        joined_ = true;
    }
    wait(RZ_WAIT_INFINITE);
    delete stopEvent_;
}

int32_t Thread::run(void* param) {
    if (started_) return 0;
    StartRecord* start = new (std::nothrow) StartRecord{this, param};
    if (start == nullptr) return 0;
    // Running from here on, so that a wait right after run does not find the thread ended
    // before it began.
    setRunning(1);
    // Started before the thread exists: its work may stop, wait for or give up its object at once.
    started_ = true;
    if (pthread_create(&thread_, nullptr, &Thread::threadMain, start) != 0) {
        started_ = false;
        setRunning(0);
        delete start;
        return 0;
    }
    return 1;
}

void* Thread::threadMain(void* arg) {
    StartRecord* start = static_cast<StartRecord*>(arg);
    Thread* self = start->thread;
    void* param = start->param;
    delete start;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
    void* result = nullptr;
    t_ownObject = self;
    pthread_cleanup_push(&Thread::cleanupHandler, self);
    self->setRunning(1);
    result = self->threadProc(param);
    // The work has ended: the thread no longer runs, whether it was cancelled or returned.
    pthread_cleanup_pop(1);
    t_ownObject = nullptr;
    return result;
}

void Thread::cleanupHandler(void* self) {
    // A work that deleted its own object leaves nothing to clean up.
    if (t_ownObject == self) static_cast<Thread*>(self)->cleanup();
}

void Thread::setRunning(int32_t running) { running_.store(running); }

int32_t Thread::cleanup() {
    setRunning(0);
    return 0;
}

void* Thread::threadProc(void*) { return nullptr; }

int32_t Thread::wait(uint32_t ms) {
    if (!started_ || t_ownObject == this) return RZ_WAIT_FAILED;
    if (ms == RZ_WAIT_INFINITE) {
        if (joined_) return RZ_WAIT_OBJECT_0;
        if (pthread_join(thread_, nullptr) != 0) return RZ_WAIT_FAILED;
        joined_ = true;
        return RZ_WAIT_OBJECT_0;
    }
    if (ms == 0) return isRunning() ? RZ_WAIT_TIMEOUT : RZ_WAIT_OBJECT_0;
    if (!isRunning()) return RZ_WAIT_OBJECT_0;
    timespec deadline = DeadlineAfter(ms);
    while (isRunning()) {
        if (Reached(deadline)) return RZ_WAIT_TIMEOUT;
        sched_yield();
    }
    return RZ_WAIT_OBJECT_0;
}

int32_t Thread::stop() {
    if (!started_) return 0;
    stopEvent_->set();
    return 1;
}

// ---- MMappedFile ----

MMappedFile* MMappedFile::init() { return nullptr; }
MMappedFile* MMappedFile::initWithName(const char*, int64_t, int64_t, bool) { return nullptr; }
MMappedFile::~MMappedFile() { close(); }
int32_t MMappedFile::open(const char*, int64_t, int64_t, bool) { return 0; }
int32_t MMappedFile::close() { return 0; }
