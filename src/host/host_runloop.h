// The main run loop: timers, file-descriptor watches and tasks posted from any thread,
// over a real or a virtual clock.
#pragma once
#include <cstdint>
#include <functional>

namespace host {

// ---- Clock ----
// Wall-clock time in microseconds since 1970: real, or virtual when enabled.
int64_t clock_now_us();
double clock_now_seconds();
// Virtual clock: starts at start_us (the real time when negative) and only moves when the loop
// jumps to the next due timer or a test advances it.
void clock_set_virtual(bool on, int64_t start_us = -1);
bool clock_is_virtual();
void clock_advance_us(int64_t us);
// With a virtual clock and this on, the clock stands while work outside the loop's thread is
// waiting (a watched socket, or a job a probe reports): the loop waits in real time for that work
// to answer before it jumps to the next timer, so that a peer in another process answers at the
// same moment of the clock however long it takes in real time, and a run stays as repeatable as one
// with nothing waiting. A wait that lasts longer than limit_seconds of real time is given up: the
// clock goes on jumping as without this until nothing waits any more (a silent peer then meets
// its time-out), and clock_outside_waits_given_up() counts it. Off by default (and after loop_reset).
constexpr double kOutsideWaitLimitSeconds = 10;
void clock_set_wait_for_outside(bool on, double limit_seconds = kOutsideWaitLimitSeconds);
// The waits for outside work given up so far (since the last clock_set_wait_for_outside).
int clock_outside_waits_given_up();
// Adds a probe that answers whether work of its own (a transfer on a worker thread, a name
// look-up) is waiting; probes stay for the process.
void outside_work_probe(bool (*pending)());

// ---- Timers ----
struct LoopTimer;
using TimerCallback = void (*)(LoopTimer* timer, void* context);
// Adds a timer to the main loop. It first fires at fire_date (seconds since 1970) and then
// every interval seconds (0: once) until invalidated. After a fire the next date is the old
// date plus the interval, or now plus the interval when that has already passed; a callback
// may move it with timer_set_fire_date.
LoopTimer* timer_create(double fire_date, double interval, TimerCallback callback, void* context);
void timer_set_fire_date(LoopTimer* timer, double fire_date);
double timer_fire_date(const LoopTimer* timer);
// Removes the timer from the loop and frees it; safe inside its own callback.
void timer_invalidate(LoopTimer* timer);
int timer_count();

// ---- File-descriptor watches ----
enum { WATCH_READ = 1, WATCH_WRITE = 2 };
using WatchCallback = std::function<void(int fd, int ready)>;
// Calls back on the loop whenever fd is ready for what events asks; returns a watch id.
int watch_fd(int fd, int events, WatchCallback callback);
void watch_set_events(int id, int events);
// A quiet watch does not count as outside work the clock waits for: a connection kept open
// between requests, whose owner says through a probe when it awaits an answer on it.
void watch_set_quiet(int id, bool quiet);
void unwatch_fd(int id);

// ---- Tasks ----
// Queues a task for the loop's thread; safe from any thread.
void post(std::function<void()> task);

// ---- Running ----
// One pass: runs posted tasks, due timers and ready watches, waiting at most max_wait seconds
// for something to do (with a virtual clock: jumps to the next timer instead of waiting).
// Returns false when there was nothing at all to wait for.
bool run_once(double max_wait = 0.05);
// Runs passes until stop() is called or done() answers true.
void run(const std::function<bool()>& done = nullptr);
// With a virtual clock: fires every timer due up to end_us in order, moving the clock from one
// to the next, and leaves the clock at end_us.
void run_virtual_until(int64_t end_us);
void stop();
bool stopped();
// Drops every timer, watch and task, and goes back to the real clock (tests).
void loop_reset();

}  // namespace host
