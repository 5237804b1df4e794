// Least form of the system alert until the alert model lands.
#include "account/ActiveUserAlert.h"

#include <mutex>

#include "host/host_queue.h"
#include "host/host_runloop.h"

namespace {
// Guards g_shown: appends come from the main thread, while readers and reset may run on any
// thread.
std::mutex g_mutex;
std::vector<ActiveUserAlertRecord> g_shown;

void show_here(const ActiveUserAlertRecord& alert) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_shown.push_back(alert);
}
}  // namespace

void ActiveUserShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    ActiveUserAlertRecord alert{title, message, buttons};
    // Off the main thread the record is captured by value, so it outlives the caller's arguments,
    // and it is recorded only when the main run loop runs the posted task.
    if (host::is_main_thread()) show_here(alert);
    else host::post([alert] { show_here(alert); });
}

std::vector<ActiveUserAlertRecord> ActiveUserShownAlerts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_shown;
}

void ActiveUserAlertReset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_shown.clear();
}
