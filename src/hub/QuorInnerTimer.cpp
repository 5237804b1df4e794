#include "hub/QuorInnerTimer.h"

#include <vector>

namespace {

std::vector<std::shared_ptr<QuorInnerTimer>>& schedules() {
    static auto* v = new std::vector<std::shared_ptr<QuorInnerTimer>>();
    return *v;
}

}  // namespace

QuorInnerTimer& QuorInnerTimer::sharedInstance() {
    static QuorInnerTimer* instance = new QuorInnerTimer();
    return *instance;
}

void QuorInnerTimer::addSchedule(double interval, Action action) {
    auto t = std::make_shared<QuorInnerTimer>();
    t->interval_ = interval;
    t->action_ = std::move(action);
    t->start();
    schedules().push_back(std::move(t));
}

void QuorInnerTimer::resetSchedules() {
    for (auto& t : schedules()) t->stop();
    schedules().clear();
}

QuorInnerTimer::~QuorInnerTimer() { stop(); }

void QuorInnerTimer::start() {
    if (timer_ != nullptr || !(interval_ > 0)) return;
    timer_ = host::timer_create(host::clock_now_seconds() + interval_, interval_, tick, this);
}

void QuorInnerTimer::stop() {
    if (timer_) host::timer_invalidate(timer_);
    timer_ = nullptr;
}

void QuorInnerTimer::tick(host::LoopTimer*, void* context) {
    QuorInnerTimer* self = static_cast<QuorInnerTimer*>(context);
    if (self->action_) self->action_(self);
}
