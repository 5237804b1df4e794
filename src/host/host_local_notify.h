// The local notification scheduler: the application's own notifications, kept in memory. A
// notification is scheduled for a date; once the run loop's clock passes that date it leaves
// the scheduled list and is recorded as fired. Which notification types the user allows comes
// from the setting "notification_types". Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

// Notification types the user may allow, added together.
enum : int { kNotificationTypeBadge = 1, kNotificationTypeSound = 2, kNotificationTypeAlert = 4 };

// The application's activity notifications of the notification centre (host_notify.h).
inline constexpr const char* kAppDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kAppWillResignActiveNotification = "UIApplicationWillResignActiveNotification";

// A value of a notification's user information: a number or a text.
using LocalNotificationValue = std::variant<int64_t, std::string>;

struct LocalNotification {
    uint64_t id = 0;                      // given by the scheduler
    double fire_date = 0;                 // seconds since 1970
    std::string time_zone;                // the zone the date is shown in
    std::string alert_body;
    std::optional<std::string> alert_action;
    std::string sound_name;
    int badge_number = 0;
    std::map<std::string, LocalNotificationValue> user_info;
};

// The notification types the user allows (0 for none).
int notification_enabled_types();
// The system's default time zone name ("UTC" when the environment names none).
std::string notification_default_time_zone();

// Whether the application offers the list of scheduled notifications (always, unless a test
// takes it away).
bool local_notifications_listed();
void local_notifications_set_listed_for_test(bool listed);

// Schedules a copy of the notification; returns its id (never 0).
uint64_t local_notification_schedule(LocalNotification notification);
// Removes a scheduled notification; false when it is not scheduled.
bool local_notification_cancel(uint64_t id);
// The notifications still scheduled, earliest date first (those the clock has passed are fired
// first).
std::vector<LocalNotification> local_notifications_scheduled();
// The notifications fired so far, in the order they fired.
std::vector<LocalNotification> local_notifications_fired();
// Forgets every notification and the test switch (tests).
void local_notifications_reset();

}  // namespace host
