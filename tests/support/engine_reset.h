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
// The 480 x 320 software screen behind the GL renderer type and the text controls that message
// boxes need, from a fresh renderer table; false when a step fails.
bool StartTextScreen();
// Runs posted tasks and due timers without moving the virtual clock until done() answers true or
// real_seconds of real time passed (answers from other threads may take that long); whether
// done() answered true.
bool PumpVirtual(const std::function<bool()>& done, double real_seconds = 10);
// Moves the virtual clock on by seconds, firing the timers due on the way.
void AdvanceVirtual(double seconds);
}  // namespace testsupport

