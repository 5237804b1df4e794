// Waiting on the main run loop in the purchase module's tests, against real time: the fake
// servers answer on their own threads.
#pragma once
#include <chrono>
#include <functional>

#include "host/host_http.h"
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

// Runs the main loop until nothing has been pending for a while: device ids answered, requests
// sent and their replies handled.
inline void Settle() {
    auto quiet_since = std::chrono::steady_clock::now();
    const auto end = quiet_since + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        host::run_once(0.01);
        if (host::http_pending() != 0) quiet_since = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - quiet_since > std::chrono::milliseconds(250)) return;
    }
}

}  // namespace purchasetest
