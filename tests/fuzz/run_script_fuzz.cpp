// The run script reader over arbitrary script files, as a user's --script file reaches it; and the
// round trip: the events read, written out again as a script (one press, release, down, move or
// up, lifecycle event, rotation, URL or tap a line) and read back, are the same events in the same order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/run_script.h"

namespace {

// One line an event, in the script's own words; false for an event no line can give.
bool Write(const std::vector<RunScriptEvent>& events, std::string* text) {
    for (const RunScriptEvent& e : events) {
        if (e.nFrame > 0x7FFFFFFFu) return false;  // the release of a key or touch on the last frame
        *text += std::to_string(e.nFrame);
        switch (e.nEvent) {
        case RUNSCRIPT_KEY_PRESS: *text += " press code:" + std::to_string(e.a); break;
        case RUNSCRIPT_KEY_RELEASE: *text += " release code:" + std::to_string(e.a); break;
        case RUNSCRIPT_TOUCH_DOWN: *text += " down"; break;
        case RUNSCRIPT_TOUCH_MOVE: *text += " move"; break;
        case RUNSCRIPT_TOUCH_UP: *text += " up"; break;
        case RUNSCRIPT_RESIGN: *text += " resign"; break;
        case RUNSCRIPT_BACKGROUND: *text += " background"; break;
        case RUNSCRIPT_ACTIVE: *text += " active"; break;
        case RUNSCRIPT_TERMINATE: *text += " terminate"; break;
        case RUNSCRIPT_ROTATE: *text += " rotate " + std::to_string(e.a); break;
        case RUNSCRIPT_OPEN_URL: *text += " openurl " + e.text; break;
        case RUNSCRIPT_WEB: *text += " web " + e.text; break;
        case RUNSCRIPT_ALERT: *text += " alert " + std::to_string(e.a); break;
        case RUNSCRIPT_NEW_GAME: *text += " newgame " + std::to_string(e.a); break;
        case RUNSCRIPT_CONTINUE: *text += " continue " + std::to_string(e.a); break;
        case RUNSCRIPT_STORE:
            *text += e.a == 0 ? " store ok" : e.a == 2 ? " store cancel" : " store fail " + std::to_string(e.b);
            break;
        case RUNSCRIPT_TAP: *text += " tap " + e.text; break;
        case RUNSCRIPT_ITEM: *text += " item " + std::to_string(e.a); break;
        default: __builtin_trap();  // the reader gave an event it does not name
        }
        if (e.nEvent >= RUNSCRIPT_TOUCH_DOWN && e.nEvent <= RUNSCRIPT_TOUCH_MOVE) *text += " " + std::to_string(e.a) + " " + std::to_string(e.b);
        *text += "\n";
    }
    return true;
}

}  // namespace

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
            if (e.nEvent >= RUNSCRIPT_TOUCH_DOWN && e.nEvent <= RUNSCRIPT_TOUCH_MOVE && (e.a < 0 || e.a >= RUNSCRIPT_MAX_POINT || e.b < 0 ||
                                                     e.b >= RUNSCRIPT_MAX_POINT))
                __builtin_trap();
        }
        std::string written;
        std::vector<RunScriptEvent> back;
        if (Write(events, &written)) {
            if (!RunScript_Parse(written, &back, &error) || back.size() != events.size()) __builtin_trap();
            for (size_t i = 0; i < back.size(); ++i) {
                const RunScriptEvent& a = events[i];
                const RunScriptEvent& b = back[i];
                if (a.nFrame != b.nFrame || a.nEvent != b.nEvent || a.a != b.a || a.b != b.b || a.text != b.text)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
