// Puts the run loop, the platform layer and the applet back to their start, so tests can run
// one after another in one process; RZ_knlExit throws ExitCalled instead of ending the process.
#pragma once
#include <cstdint>
#include <functional>

namespace testsupport {

struct ExitCalled {
    int32_t status;
};

// Resets everything and switches to a virtual clock starting at start_ms (ms since 1970).
void ResetEngine(int64_t start_ms = 1700000000000LL);
// Advances the virtual clock by ms, running every timer that falls due on the way.
void RunFor(int64_t ms);
// Runs the loop (sockets, posted tasks, timers) until done() answers true or timeout_ms of real
// time passed; whether done() answered true.
bool RunUntil(const std::function<bool()>& done, int timeout_ms = 5000);
}  // namespace testsupport

