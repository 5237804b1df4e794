// A small repeating timer of the main loop running an action every interval.
#pragma once
#include <functional>
#include <memory>

#include "host/host_runloop.h"

class QuorInnerTimer : public std::enable_shared_from_this<QuorInnerTimer> {
public:
    using Action = std::function<void(QuorInnerTimer* timer)>;

    // One shared timer object, with no interval and no action.
    static QuorInnerTimer& sharedInstance();
    // A new timer with that interval (seconds) and action, started at once; it lives as long as
    // the process (or until resetSchedules).
    static void addSchedule(double interval, Action action);
    // Stops and drops the timers addSchedule made (tests; before the loop's reset).
    static void resetSchedules();

    QuorInnerTimer() = default;
    ~QuorInnerTimer();
    QuorInnerTimer(const QuorInnerTimer&) = delete;
    QuorInnerTimer& operator=(const QuorInnerTimer&) = delete;

    double interval() const { return interval_; }
    void setInterval(double interval) { interval_ = interval; }
    void setAction(Action action) { action_ = std::move(action); }
    bool running() const { return timer_ != nullptr; }

    // When no timer runs and the interval is above 0: a repeating timer on the main loop whose
    // tick runs the action. Main loop's thread.
    void start();
    void stop();

private:
    static void tick(host::LoopTimer* timer, void* context);
    host::LoopTimer* timer_ = nullptr;
    double interval_ = 0;
    Action action_;
};
