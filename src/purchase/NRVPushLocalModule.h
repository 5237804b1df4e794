// The application's own local notifications, one per push id: scheduling, cancelling, and telling
// the host through a registered function when the user opened the application from one of them.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "host/host_local_notify.h"

class NRVPushLocalModule {
public:
    // The host function: (2 for a local notification, the push id, the module's notifications
    // still scheduled).
    using PushCallBack = void (*)(int32_t kind, int32_t pushID, int32_t pending);

    // The user information every notification of the module carries.
    static constexpr const char* kIdTypeKey = "idType";
    static constexpr const char* kIdTypeValue = "NRVLocalPush";
    static constexpr const char* kPushIDKey = "pushID";

    // Inactive, no host function; follows the application's activity from now on.
    NRVPushLocalModule();
    ~NRVPushLocalModule();
    NRVPushLocalModule(const NRVPushLocalModule&) = delete;
    NRVPushLocalModule& operator=(const NRVPushLocalModule&) = delete;

    // Replaces the module's notification of that push id by one firing after the delay.
    void registerLocalNotification(int32_t pushID, const std::string& msg, const std::string& sound, int64_t after);
    // Cancels the module's notifications of that push id, while the user allows notifications.
    void unRegisterLocalNotification(int32_t pushID);
    void registerCallBack(PushCallBack callback) { tpushCallBack = callback; }
    void unRegisterCallBack() { tpushCallBack = nullptr; }
    // A notification the application received: reported to the host function when it came while
    // the application was not active (the user opened it).
    void processingLocalNotification(const host::LocalNotification& notification);

    void didBecomeActiveNoti() { becomeActive = true; }
    void willResignActiveNoti() { becomeActive = false; }

    bool becomeActive = false;
    PushCallBack tpushCallBack = nullptr;

private:
    // Cancels the scheduled notifications of the module with that push id.
    static void cancelNotificationsOf(int32_t pushID);

    int activeObserver_ = 0;
    int resignObserver_ = 0;
};
