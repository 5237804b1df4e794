/*
 * A single-threaded event loop kept in one Loop that is never destroyed: timers by id,
 * file-descriptor watches, and a task deque that other threads fill through post and wake through
 * an eventfd. Each run_once pass runs queued tasks and due timers. Then, on the real clock, it
 * polls the watches until the next timer date; on the virtual clock, it jumps the clock to that
 * date instead of sleeping. Before a jump, the clock can stand for a limited real time while a
 * non-quiet watch or a probe reports pending outside work. Invalid timers are freed only by
 * sweep_timers, after a firing pass.
 */
#include "host/host_runloop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

struct LoopTimer {
    uint64_t id;
    // Dates are compared with clock_now_us, so they follow the virtual clock when it is on.
    int64_t fire_us;      // next fire date, microseconds since 1970
    int64_t interval_us;  // 0: fires once
    TimerCallback callback;
    void* context;
    bool valid;
};

namespace {

struct Watch {
    int fd;
    int events;
    WatchCallback callback;
    bool quiet = false;  // not outside work the clock waits for
};

// Only tasks, probes and the atomics are touched under a lock or atomically; timers, watches and
// the hold fields are used without one.
struct Loop {
    std::map<uint64_t, std::unique_ptr<LoopTimer>> timers;
    uint64_t next_timer_id = 1;
    std::map<int, Watch> watches;
    int next_watch_id = 1;
    bool stop_requested = false;
    // Worker threads read the clock (request time stamps, the session log) while the loop moves it.
    std::atomic<bool> virtual_clock{false};
    std::atomic<int64_t> virtual_now_us{0};
    // Made with the loop, so that the first posts from several threads share it.
    const int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex task_mutex;
    std::deque<std::function<void()>> tasks;
    // Waiting for outside work before a jump: whether the clock stands for it now, the real time
    // (steady clock) until which it stands at most, and whether the present wait was given up.
    bool wait_for_outside = false;
    std::vector<bool (*)()> probes;  // under task_mutex: added from any thread
    std::chrono::steady_clock::duration hold_limit{};
    bool holding = false;
    bool hold_given_up = false;
    std::chrono::steady_clock::time_point hold_until;
    int holds_given_up = 0;
};

Loop& loop() {
    static Loop* l = new Loop();
    return *l;
}

int64_t real_now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int wake_fd() { return loop().wake_fd; }

void drain_wake() {
    uint64_t v;
    // The eventfd is non-blocking, so the loop ends on EAGAIN with the counter at zero, and poll
    // stops reporting it.
    while (read(wake_fd(), &v, sizeof v) > 0) {
    }
}

bool run_tasks() {
    Loop& l = loop();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(l.task_mutex);
        // The whole batch is taken and the lock released before anything runs, so a task that
        // posts again lands in the next pass.
        batch.swap(l.tasks);
    }
    for (auto& t : batch) t();
    return !batch.empty();
}

bool tasks_pending() {
    Loop& l = loop();
    std::lock_guard<std::mutex> lock(l.task_mutex);
    return !l.tasks.empty();
}

void sweep_timers() {
    Loop& l = loop();
    for (auto it = l.timers.begin(); it != l.timers.end();) {
        if (!it->second->valid) it = l.timers.erase(it);
        else ++it;
    }
}

// Fires every timer that is due now, earliest first; each at most once a pass.
bool run_due_timers() {
    Loop& l = loop();
    int64_t now = clock_now_us();
    std::vector<std::pair<int64_t, uint64_t>> due;
    for (auto& [id, t] : l.timers)
        if (t->valid && t->fire_us <= now) due.emplace_back(t->fire_us, id);
    // Sorted by (date, id), so timers due at the same date fire in creation order.
    std::sort(due.begin(), due.end());
    for (auto& [date, id] : due) {
        auto it = l.timers.find(id);
        // An earlier callback in this pass may have invalidated this timer.
        if (it == l.timers.end() || !it->second->valid) continue;
        LoopTimer* t = it->second.get();
        if (t->interval_us > 0) {
            // Rescheduled before the callback, so a callback that changes its own date or
            // invalidates itself has the last word. Example: date 1.0 s, interval 0.25 s, now 1.9
            // s: 1.25 ≤ 1.9, so next becomes 2.15 s; missed firings are dropped, not caught up.
            int64_t next = t->fire_us + t->interval_us;
            if (next <= now) next = now + t->interval_us;
            t->fire_us = next;
        } else {
            t->valid = false;  // a one-shot timer is done once it fires
        }
        t->callback(t, t->context);
        // The due timers not yet fired fire on a later pass.
        if (l.stop_requested) break;
    }
    // Freeing waits until every callback has returned, so a timer invalidated inside its own
    // callback is still allocated while that callback runs.
    sweep_timers();
    return !due.empty();
}

const int64_t kNever = INT64_MAX;

int64_t next_timer_us() {
    int64_t best = kNever;
    for (auto& [id, t] : loop().timers)
        if (t->valid) best = std::min(best, t->fire_us);
    return best;
}

// Whether a watched socket or a probed job is waiting for an answer from outside the loop.
bool outside_work_waiting() {
    Loop& l = loop();
    for (auto& [id, w] : l.watches)
        if (w.events != 0 && !w.quiet) return true;
    std::vector<bool (*)()> probes;
    {
        std::lock_guard<std::mutex> lock(l.task_mutex);
        // Probes are copied under the lock and called outside it, so a probe may itself register
        // probes without deadlocking.
        probes = l.probes;
    }
    for (bool (*pending)() : probes)
        if (pending()) return true;
    return false;
}

// Rounded to the nearest microsecond: 0.0000015 s gives 2.
int64_t to_us(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e6)); }

// Polls the watches (and the wake fd); returns true when a watch callback ran.
bool poll_watches(int timeout_ms) {
    Loop& l = loop();
    std::vector<pollfd> fds;
    std::vector<int> ids;
    // The wake fd always goes first, so a post ends the wait; its id 0 never matches a watch,
    // because watch ids start at 1.
    fds.push_back({wake_fd(), POLLIN, 0});
    ids.push_back(0);
    for (auto& [id, w] : l.watches) {
        short ev = 0;
        if (w.events & WATCH_READ) ev |= POLLIN;
        if (w.events & WATCH_WRITE) ev |= POLLOUT;
        if (ev == 0) continue;
        fds.push_back({w.fd, ev, 0});
        ids.push_back(id);
    }
    int n = ::poll(fds.data(), fds.size(), timeout_ms);
    if (n <= 0) return false;
    if (fds[0].revents) drain_wake();
    bool ran = false;
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = l.watches.find(ids[i]);
        // Looked up again by id, because an earlier callback may have removed or replaced the
        // watch.
        if (it == l.watches.end()) continue;  // removed by an earlier callback
        int ready = 0;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ready |= WATCH_READ;
        if (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) ready |= WATCH_WRITE;
        // Readiness is limited to the events asked for, but an error or hang-up always adds read.
        // Example: a write-only watch that hangs up gets read and write.
        ready &= it->second.events | ((fds[i].revents & (POLLERR | POLLHUP)) ? WATCH_READ : 0);
        if (!ready) continue;
        // A copy is called, because the callback may erase its own watch and with it the stored
        // function.
        WatchCallback cb = it->second.callback;  // the callback may unwatch itself
        cb(fds[i].fd, ready);
        ran = true;
    }
    return ran;
}

}  // namespace

int64_t clock_now_us() {
    Loop& l = loop();
    return l.virtual_clock ? l.virtual_now_us.load() : real_now_us();
}

double clock_now_seconds() { return clock_now_us() / 1e6; }

void clock_set_virtual(bool on, int64_t start_us) {
    Loop& l = loop();
    l.virtual_clock = on;
    // A negative start makes the virtual clock begin at the present real time.
    if (on) l.virtual_now_us = start_us >= 0 ? start_us : real_now_us();
}

bool clock_is_virtual() { return loop().virtual_clock; }

void clock_set_wait_for_outside(bool on, double limit_seconds) {
    Loop& l = loop();
    l.wait_for_outside = on;
    // A negative limit becomes 0; then hold_until equals the first check's time, so the wait is
    // given up at once.
    l.hold_limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, limit_seconds)));
    l.holding = false;
    l.hold_given_up = false;
    l.holds_given_up = 0;
}

int clock_outside_waits_given_up() { return loop().holds_given_up; }

void outside_work_probe(bool (*pending)()) {
    Loop& l = loop();
    std::lock_guard<std::mutex> lock(l.task_mutex);
    // Null and repeated probes are ignored; nothing here removes a probe, not even loop_reset.
    if (pending != nullptr && std::find(l.probes.begin(), l.probes.end(), pending) == l.probes.end())
        l.probes.push_back(pending);
}

void clock_advance_us(int64_t us) {
    Loop& l = loop();
    if (l.virtual_clock && us > 0) l.virtual_now_us += us;
}

LoopTimer* timer_create(double fire_date, double interval, TimerCallback callback, void* context) {
    Loop& l = loop();
    auto t = std::make_unique<LoopTimer>();
    t->id = l.next_timer_id++;
    t->fire_us = to_us(fire_date);
    // A positive interval that rounds to 0 µs becomes 1 µs, so a repeating timer always moves
    // forward; zero or a negative interval makes a one-shot timer.
    t->interval_us = interval > 0 ? std::max<int64_t>(1, to_us(interval)) : 0;
    t->callback = callback;
    t->context = context;
    t->valid = true;
    LoopTimer* raw = t.get();
    // The map owns the timer; the raw pointer stays usable until a sweep after invalidation.
    l.timers[raw->id] = std::move(t);
    return raw;
}

void timer_set_fire_date(LoopTimer* timer, double fire_date) {
    if (timer && timer->valid) timer->fire_us = to_us(fire_date);
}

double timer_fire_date(const LoopTimer* timer) { return timer ? timer->fire_us / 1e6 : INFINITY; }

void timer_invalidate(LoopTimer* timer) {
    if (timer) timer->valid = false;  // freed by the next sweep, never inside a callback
}

int timer_count() {
    int n = 0;
    for (auto& [id, t] : loop().timers) n += t->valid ? 1 : 0;
    return n;
}

int watch_fd(int fd, int events, WatchCallback callback) {
    Loop& l = loop();
    int id = l.next_watch_id++;
    l.watches[id] = Watch{fd, events, std::move(callback)};
    return id;
}

void watch_set_quiet(int id, bool quiet) {
    auto it = loop().watches.find(id);
    if (it != loop().watches.end()) it->second.quiet = quiet;
}

void watch_set_events(int id, int events) {
    auto it = loop().watches.find(id);
    if (it != loop().watches.end()) it->second.events = events;
}

void unwatch_fd(int id) { loop().watches.erase(id); }

void post(std::function<void()> task) {
    Loop& l = loop();
    {
        std::lock_guard<std::mutex> lock(l.task_mutex);
        l.tasks.push_back(std::move(task));
    }
    uint64_t one = 1;
    // The write raises the eventfd counter, so a poll on the loop thread returns; the task is
    // queued even when the write fails.
    ssize_t r = write(wake_fd(), &one, sizeof one);
    (void)r;
}

bool run_once(double max_wait) {
    Loop& l = loop();
    bool worked = run_tasks();
    worked |= run_due_timers();
    if (l.stop_requested) return true;
    bool have_watches = false;
    for (auto& [id, w] : l.watches) have_watches |= w.events != 0;
    // After work is done there is no waiting; a zero-timeout poll still lets ready watches run.
    if (worked || tasks_pending()) {
        if (have_watches) poll_watches(0);
        return true;
    }
    int64_t next = next_timer_us();
    if (l.virtual_clock) {
        if (have_watches && poll_watches(0)) return true;
        if (tasks_pending()) return true;
        if (next == kNever) {
            // On the virtual clock, false means there is no timer and no watch, so nothing can
            // ever happen.
            if (!have_watches) return false;
            // Only watches left: wait for them in real time, the virtual clock stands still.
            poll_watches(static_cast<int>(max_wait * 1000));
            return true;
        }
        // Example with a 2 s limit and a socket awaiting a reply: the first pass sets hold_until
        // to now + 2 s. Each pass then polls for at most max_wait until the reply arrives, which
        // resets the hold, or until 2 s pass. At that point the wait is counted as given up and
        // the jump proceeds. hold_given_up then keeps later jumps from holding again until the
        // outside work stops waiting.
        if (next > l.virtual_now_us && l.wait_for_outside) {
            if (!outside_work_waiting()) {
                l.holding = false;
                l.hold_given_up = false;
            } else if (!l.hold_given_up) {
                // Outside work has real time to answer while the clock stands, up to the limit.
                const auto real_now = std::chrono::steady_clock::now();
                if (!l.holding) {
                    l.holding = true;
                    l.hold_until = real_now + l.hold_limit;
                }
                if (real_now < l.hold_until) {
                    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(l.hold_until - real_now).count();
                    // At least 1 ms, so a max_wait of 0 still sleeps on each pass instead of
                    // polling with no timeout.
                    const double wait = std::min(std::max(max_wait, 0.001), left / 1e6);
                    poll_watches(static_cast<int>(std::ceil(wait * 1000)));
                    return true;
                }
                l.holding = false;
                l.hold_given_up = true;
                ++l.holds_given_up;
            }
        }
        // The clock jumps to the next timer date and never moves backwards.
        if (next > l.virtual_now_us) l.virtual_now_us = next;
        run_due_timers();
        return true;
    }
    if (next == kNever && !have_watches && max_wait <= 0) return false;
    double wait = max_wait;
    // Sleeps until the next timer date at most; an overdue timer gives a zero wait.
    if (next != kNever) wait = std::min(wait, std::max(0.0, (next - clock_now_us()) / 1e6));
    int ms = static_cast<int>(std::ceil(wait * 1000));
    poll_watches(ms);
    run_tasks();
    run_due_timers();
    return true;
}

// Moves the virtual clock timer by timer up to end_us, firing each timer on its date, then sets it
// to end_us. Example: clock 0, timers at 0.25 s and 0.5 s, end 0.6 s: the timers fire at 0.25 and
// 0.5, and the clock stops at 0.6. A clock already past end_us is not moved back.
void run_virtual_until(int64_t end_us) {
    Loop& l = loop();
    while (!l.stop_requested) {
        run_tasks();
        run_due_timers();
        for (auto& [id, w] : l.watches)
            if (w.events) {
                poll_watches(0);
                break;
            }
        // Posted tasks run before the clock moves on.
        if (tasks_pending()) continue;
        int64_t next = next_timer_us();
        if (next <= end_us) {
            if (next > l.virtual_now_us) l.virtual_now_us = next;
            continue;
        }
        if (end_us > l.virtual_now_us) l.virtual_now_us = end_us;
        run_due_timers();
        break;
    }
}

void run(const std::function<bool()>& done) {
    Loop& l = loop();
    l.stop_requested = false;
    while (!l.stop_requested) {
        if (done && done()) break;
        // Without a done predicate, the loop ends once run_once reports that nothing is left; with
        // one, it keeps passing until done or stop.
        if (!run_once(0.05) && !(done)) break;
    }
}

void stop() {
    loop().stop_requested = true;
    // The empty task wakes a loop that is blocked in poll, so the stop is seen.
    post([] {});
}

bool stopped() { return loop().stop_requested; }

void loop_reset() {
    // Clears timers, watches, tasks and clock state; the timer and watch id counters and the
    // probes are kept.
    Loop& l = loop();
    l.timers.clear();
    l.watches.clear();
    {
        std::lock_guard<std::mutex> lock(l.task_mutex);
        l.tasks.clear();
    }
    l.stop_requested = false;
    l.virtual_clock = false;
    l.virtual_now_us = 0;
    l.wait_for_outside = false;
    l.holding = false;
    l.hold_given_up = false;
    l.holds_given_up = 0;
}

}  // namespace host
