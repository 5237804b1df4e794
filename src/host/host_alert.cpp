/*
 * Keeps one process-wide list of alerts: alert_show appends an alert with the next id and files
 * its handler under that id, and alert_answer scans from the newest for the first still open.
 * Answered alerts stay in the list, so alerts_shown keeps the whole history until alerts_reset.
 */
#include "host/host_alert.h"

#include <map>
#include <utility>

namespace host {
namespace {

struct Alerts {
    std::vector<Alert> shown;
    std::map<uint64_t, AlertHandler> handlers;
    uint64_t next = 1;
};

Alerts& state() {
    // Allocated once and never freed, so it stays usable during other files' static destruction.
    static Alerts* a = new Alerts();
    return *a;
}

}  // namespace

uint64_t alert_show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    AlertHandler handler) {
    Alerts& a = state();
    Alert alert;
    alert.id = a.next++;
    alert.title = title;
    alert.message = message;
    alert.buttons = buttons;
    a.shown.push_back(alert);
    if (handler) a.handlers[alert.id] = std::move(handler);
    return alert.id;
}

bool alert_answer(int button) {
    Alerts& a = state();
    for (auto it = a.shown.rbegin(); it != a.shown.rend(); ++it) {
        // Answered alerts are skipped; only the newest open one is tried, and a bad index returns
        // false without looking at older ones.
        if (it->answer >= 0) continue;
        if (button < 0 || static_cast<size_t>(button) >= it->buttons.size()) return false;
        it->answer = button;
        // The answer is recorded and the handler taken out of the map before it runs, so a handler
        // that shows or answers alerts sees this one closed.
        AlertHandler handler;
        auto h = a.handlers.find(it->id);
        if (h != a.handlers.end()) {
            handler = std::move(h->second);
            a.handlers.erase(h);
        }
        if (handler) handler(button);
        return true;
    }
    return false;
}

const std::vector<Alert>& alerts_shown() { return state().shown; }

const Alert* alert_open() {
    const std::vector<Alert>& shown = state().shown;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->answer < 0) return &*it;
    return nullptr;
}

void alerts_reset() {
    Alerts& a = state();
    a.shown.clear();
    a.handlers.clear();
    // Ids restart at 1, so they repeat across resets.
    a.next = 1;
}

}  // namespace host
