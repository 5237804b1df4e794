/*
 * Keeps the application's notifications in one process-wide scheduler that is never destroyed.
 * Each call that schedules, cancels or lists notifications first runs fire_due, so a notification
 * moves to the fired record when it is next asked about, not at its date. The scheduled list stays
 * sorted by date, which both the insertion search and the partition rely on.
 */
#include "host/host_local_notify.h"

#include <algorithm>
#include <cstdlib>

#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace host {
namespace {

struct Scheduler {
    // Starts at 1, so no notification is ever given id 0.
    uint64_t next_id = 1;
    bool listed = true;
    std::vector<LocalNotification> scheduled;  // earliest date first, by order of scheduling within a date
    std::vector<LocalNotification> fired;
};

Scheduler& scheduler() {
    static Scheduler* s = new Scheduler();
    return *s;
}

// Moves every notification whose date the clock has passed to the fired record.
void fire_due() {
    Scheduler& s = scheduler();
    const double now = clock_now_seconds();
    // Keeps the notifications not yet due (date strictly after now) in front, in their order; a
    // date equal to now counts as due.
    auto first_due = std::stable_partition(s.scheduled.begin(), s.scheduled.end(),
                                           [now](const LocalNotification& n) { return n.fire_date > now; });
    std::vector<LocalNotification> due(first_due, s.scheduled.end());
    s.scheduled.erase(first_due, s.scheduled.end());
    // Stable, so equal dates keep their scheduling order: passed dates 5, 3, 3 fire as 3, 3, 5.
    std::stable_sort(due.begin(), due.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fire_date < b.fire_date; });
    for (auto& n : due) s.fired.push_back(std::move(n));
}

}  // namespace

int notification_enabled_types() {
    const std::string& v = setting(kSettingNotificationTypes);
    // Only one digit 0 to 7 counts: "5" gives badge and alert; "12", "9" or empty give 0.
    return v.size() == 1 && v[0] >= '0' && v[0] <= '7' ? v[0] - '0' : 0;
}

std::string notification_default_time_zone() {
    const char* tz = std::getenv("TZ");
    return tz != nullptr && *tz != '\0' ? tz : "UTC";
}

bool local_notifications_listed() { return scheduler().listed; }
void local_notifications_set_listed_for_test(bool listed) { scheduler().listed = listed; }

uint64_t local_notification_schedule(LocalNotification notification) {
    Scheduler& s = scheduler();
    fire_due();
    notification.id = s.next_id++;
    // The first notification with a later date, so a new one goes after those already scheduled
    // for the same date.
    auto at = std::upper_bound(s.scheduled.begin(), s.scheduled.end(), notification.fire_date,
                               [](double date, const LocalNotification& n) { return date < n.fire_date; });
    const uint64_t id = notification.id;
    s.scheduled.insert(at, std::move(notification));
    return id;
}

bool local_notification_cancel(uint64_t id) {
    Scheduler& s = scheduler();
    fire_due();
    auto it = std::find_if(s.scheduled.begin(), s.scheduled.end(),
                           [id](const LocalNotification& n) { return n.id == id; });
    if (it == s.scheduled.end()) return false;
    s.scheduled.erase(it);
    return true;
}

std::vector<LocalNotification> local_notifications_scheduled() {
    fire_due();
    return scheduler().scheduled;
}

std::vector<LocalNotification> local_notifications_fired() {
    fire_due();
    return scheduler().fired;
}

// Also restarts ids at 1 and sets listed back to true.
void local_notifications_reset() { scheduler() = Scheduler(); }

}  // namespace host
