// Waiting on the main run loop in the purchase module's tests, against real time: the fake
// servers answer on their own threads.
#pragma once
#include <chrono>
#include <functional>

#include "account/ActiveUser.h"
#include "host/host_http.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"

namespace purchasetest {

// Runs the main loop until done answers true (false after twenty seconds: a loaded machine running
// the sanitized suite in parallel can keep the fake servers' threads waiting for seconds).
inline bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        host::run_once(0.01);
    }
    return true;
}

// Runs the main loop until nothing is left in flight: the device-id lookups on the account
// module's queue and the work on the global queue done, the tasks they hand to the main loop run,
// and every request started has had its answer handled. Each pass waits for the queues before it
// looks at the requests, so a lookup held up on a loaded machine is waited for rather than taken
// for quiet. Two passes in a row with no request pending settle it (a reply's handler may start
// another lookup, run in the next pass). A request that never answers (a stalled server) is left
// after five seconds.
inline void Settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int idle_passes = 0;
    while (std::chrono::steady_clock::now() < end) {
        ActiveUser::shared().downloadQueue().drain();
        host::global_drain();
        host::run_once(0.01);
        if (host::http_pending() != 0) idle_passes = 0;
        else if (++idle_passes == 2) return;
    }
}
}  // namespace purchasetest
