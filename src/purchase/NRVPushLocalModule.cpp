/*
 * Schedules and cancels the module's own local notifications, each marked with kIdTypeValue and a
 * numeric push id, and reports an opened one to the host function. The application's activity
 * observers set becomeActive, and processingLocalNotification reports a notification only while it
 * is false and a host function is registered.
 */
#include "purchase/NRVPushLocalModule.h"

#include <limits>

#include "host/host_notify.h"
#include "host/host_runloop.h"

namespace {

bool isModuleNotification(const host::LocalNotification& n) {
    auto it = n.user_info.find(NRVPushLocalModule::kIdTypeKey);
    if (it == n.user_info.end()) return false;
    // The mark compared as text: a number never matches it.
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr && *text == NRVPushLocalModule::kIdTypeValue;
}

// The notification's push id when it is a number.
bool pushIDOf(const host::LocalNotification& n, int64_t* out) {
    auto it = n.user_info.find(NRVPushLocalModule::kPushIDKey);
    if (it == n.user_info.end()) return false;
    // A push id stored as another type counts as absent.
    const int64_t* number = std::get_if<int64_t>(&it->second);
    if (number == nullptr) return false;
    *out = *number;
    return true;
}

}  // namespace

NRVPushLocalModule::NRVPushLocalModule() {
    // The observers capture this; the destructor removes them, so neither fires into a destroyed
    // module.
    activeObserver_ = host::notification_add_observer(host::kAppDidBecomeActiveNotification,
                                                      [this](const std::string&) { didBecomeActiveNoti(); });
    resignObserver_ = host::notification_add_observer(host::kAppWillResignActiveNotification,
                                                      [this](const std::string&) { willResignActiveNoti(); });
}

NRVPushLocalModule::~NRVPushLocalModule() {
    host::notification_remove_observer(activeObserver_);
    host::notification_remove_observer(resignObserver_);
}

void NRVPushLocalModule::cancelNotificationsOf(int32_t pushID) {
    for (const host::LocalNotification& n : host::local_notifications_scheduled()) {
        int64_t id = 0;
        if (isModuleNotification(n) && pushIDOf(n, &id) && id == pushID) host::local_notification_cancel(n.id);
    }
}

void NRVPushLocalModule::registerLocalNotification(int32_t pushID, const std::string& msg, const std::string& sound,
                                                   int64_t after) {
    if (!host::local_notifications_listed()) {
        // Even when the listing is unavailable and nothing is scheduled, the module counts as
        // active, so nothing is reported until the application resigns active.
        becomeActive = true;
        return;
    }
    // Cancelling first leaves exactly one scheduled notification of the module for this push id.
    cancelNotificationsOf(pushID);
    host::LocalNotification n;
    // A delay beyond any date the clock can show is kept at the far end rather than wrapped.
    const double kFar = 1e15;
    const double delay = static_cast<double>(after);
    // For example, after = 2^62 adds 1e15 seconds, and after = -5 gives a date five seconds in the
    // past.
    n.fire_date = host::clock_now_seconds() + (delay > kFar ? kFar : delay < -kFar ? -kFar : delay);
    n.time_zone = host::notification_default_time_zone();
    n.alert_body = msg;
    n.sound_name = sound;
    n.badge_number = 1;
    n.user_info[kIdTypeKey] = std::string(kIdTypeValue);
    n.user_info[kPushIDKey] = static_cast<int64_t>(pushID);
    host::local_notification_schedule(std::move(n));
    becomeActive = true;
}

void NRVPushLocalModule::unRegisterLocalNotification(int32_t pushID) {
    if (host::notification_enabled_types() == 0) return;
    cancelNotificationsOf(pushID);
}

void NRVPushLocalModule::processingLocalNotification(const host::LocalNotification& notification) {
    if (becomeActive || tpushCallBack == nullptr) return;
    int32_t pending = 0;
    for (const host::LocalNotification& n : host::local_notifications_scheduled())
        if (isModuleNotification(n) && pending < std::numeric_limits<int32_t>::max()) ++pending;
    int64_t id = 0;
    if (!pushIDOf(notification, &id)) id = 0;
    // The host function takes 32 bits: an id outside them is cut the way the platform does.
    tpushCallBack(2, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(id))), pending);
}
