// The run script reader over arbitrary script files, as a user's --script file reaches it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/run_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<RunScriptEvent> events;
    std::string error;
    if (RunScript_Parse(text, &events, &error)) {
        // In frame order, touches on the screen's points.
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i].nFrame < events[i - 1].nFrame) __builtin_trap();
        }
        for (const RunScriptEvent& e : events) {
            if (e.nEvent >= RUNSCRIPT_TOUCH_DOWN && (e.a < 0 || e.a >= RUNSCRIPT_MAX_POINT || e.b < 0 ||
                                                     e.b >= RUNSCRIPT_MAX_POINT))
                __builtin_trap();
        }
    }
    return 0;
}
