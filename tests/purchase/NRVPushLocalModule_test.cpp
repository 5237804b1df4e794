/*
 * Tests the local-notification module against the host's notification, settings and run-loop
 * doubles, which every test starts and ends with cleared, on a virtual clock fixed at kNow.
 * Scheduling goes through registerLocalNotification and cancelling through
 * unRegisterLocalNotification. The host's scheduled list is read back either raw or, through
 * Scheduled(), as (idType, pushID, body) tuples. Opened notifications are fed to
 * processingLocalNotification after posting an app-state notification, and the callback's
 * arguments are collected in g_calls.
 */
#include "purchase/NRVPushLocalModule.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/host_local_notify.h"
#include "host/host_notify.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace {

// Each callback the module makes, kept in call order, so a case can compare its whole list of
// calls at once.
std::vector<std::tuple<int32_t, int32_t, int32_t>> g_calls;
void Record(int32_t kind, int32_t pushID, int32_t pending) { g_calls.emplace_back(kind, pushID, pending); }

class LocalPush : public ::testing::Test {
protected:
    // Seconds; the virtual clock below runs in millionths of a second, so it starts at kNow *
    // 1000000.
    static constexpr int64_t kNow = 1700000000;
    void SetUp() override {
        Reset();
        host::clock_set_virtual(true, kNow * 1000000);
    }
    void TearDown() override { Reset(); }
    // Clears every host double and the recorded calls, so no notification, setting or callback
    // outlives its test.
    static void Reset() {
        host::local_notifications_reset();
        host::notification_reset();
        host::settings_reset();
        host::loop_reset();
        g_calls.clear();
    }
    // A scheduled notification of someone else.
    static void ScheduleForeign(const char* idType, int64_t pushID) {
        // Has no body and no sound; only the idType, which may be absent, and the pushID tell it
        // apart from the module's own.
        host::LocalNotification n;
        n.fire_date = kNow + 100;
        if (idType) n.user_info["idType"] = std::string(idType);
        n.user_info["pushID"] = pushID;
        host::local_notification_schedule(n);
    }
    // (idType or "-", pushID or -1, body) of each scheduled notification.
    static std::vector<std::tuple<std::string, int64_t, std::string>> Scheduled() {
        std::vector<std::tuple<std::string, int64_t, std::string>> out;
        for (const auto& n : host::local_notifications_scheduled()) {
            auto type = n.user_info.find("idType");
            auto id = n.user_info.find("pushID");
            // An absent idType shows as "-" and an absent pushID as -1, so foreign notifications
            // still compare as tuples.
            out.emplace_back(type == n.user_info.end() ? "-" : std::get<std::string>(type->second),
                             id == n.user_info.end() ? -1 : std::get<int64_t>(id->second), n.alert_body);
        }
        return out;
    }
};

TEST_F(LocalPush, SchedulingAPushIdAgainReplacesItsNotification) {
    NRVPushLocalModule local;
    local.registerLocalNotification(7, "first", "bell.caf", 60);
    local.registerLocalNotification(8, "other", "", 30);
    // Id 7 is registered again; the first registration, due at +60, must be gone afterwards.
    local.registerLocalNotification(7, "second", "chime.caf", 120);
    EXPECT_TRUE(local.becomeActive);
    const auto all = host::local_notifications_scheduled();
    ASSERT_EQ(all.size(), 2u);
    // Id 8 fires at +30 and id 7 now at +120, so the later date puts id 7 second.
    const auto& seven = all[1];  // the later date
    EXPECT_EQ(seven.alert_body, "second");
    EXPECT_EQ(seven.sound_name, "chime.caf");
    // The delay in seconds is added to the current time: 1700000000 + 120.
    EXPECT_EQ(seven.fire_date, kNow + 120.0);
    EXPECT_EQ(seven.badge_number, 1);
    EXPECT_FALSE(seven.alert_action.has_value());
    EXPECT_EQ(std::get<std::string>(seven.user_info.at("idType")), "NRVLocalPush");
    EXPECT_EQ(std::get<int64_t>(seven.user_info.at("pushID")), 7);

    // Once its date passes, it fires on the loop's clock and leaves the list.
    host::run_virtual_until((kNow + 60) * 1000000);
    EXPECT_EQ(host::local_notifications_scheduled().size(), 1u);
    ASSERT_EQ(host::local_notifications_fired().size(), 1u);
    EXPECT_EQ(host::local_notifications_fired()[0].alert_body, "other");
}

TEST_F(LocalPush, CancellingTouchesOnlyTheModulesNotificationsOfThatId) {
    NRVPushLocalModule local;
    local.registerLocalNotification(7, "seven", "", 10);
    local.registerLocalNotification(9, "nine", "", 20);
    // One foreign notification without an idType and one with another idType, both using id 7.
    ScheduleForeign(nullptr, 7);
    ScheduleForeign("SomeoneElse", 7);
    local.unRegisterLocalNotification(7);
    const std::vector<std::tuple<std::string, int64_t, std::string>> expected = {
        {"NRVLocalPush", 9, "nine"}, {"-", 7, ""}, {"SomeoneElse", 7, ""}};
    EXPECT_EQ(Scheduled(), expected);
}

TEST_F(LocalPush, WithNotificationsSwitchedOffNothingIsCancelledButSchedulingWorks) {
    // Notification types set to "0": the cancel is skipped, yet scheduling still adds the
    // notification.
    ASSERT_TRUE(host::settings_set(host::kSettingNotificationTypes, "0"));
    NRVPushLocalModule local;
    local.registerLocalNotification(7, "seven", "", 10);
    local.unRegisterLocalNotification(7);
    EXPECT_EQ(host::local_notifications_scheduled().size(), 1u);
    ASSERT_TRUE(host::settings_set(host::kSettingNotificationTypes, "1"));
    local.unRegisterLocalNotification(7);
    EXPECT_TRUE(host::local_notifications_scheduled().empty());
}

TEST_F(LocalPush, WithoutTheScheduledListSchedulingOnlyMarksTheModuleActive) {
    // With the host giving no scheduled list, registering adds nothing but still sets
    // becomeActive.
    host::local_notifications_set_listed_for_test(false);
    NRVPushLocalModule local;
    local.registerLocalNotification(7, "seven", "", 10);
    EXPECT_TRUE(local.becomeActive);
    EXPECT_TRUE(host::local_notifications_scheduled().empty());
}

TEST_F(LocalPush, AnOpenedNotificationIsReportedOnlyWhileInactive) {
    NRVPushLocalModule local;
    local.registerLocalNotification(7, "seven", "", 10);
    local.registerLocalNotification(8, "eight", "", 10);
    ScheduleForeign("SomeoneElse", 3);
    host::LocalNotification opened;
    opened.user_info["idType"] = std::string("NRVLocalPush");
    opened.user_info["pushID"] = int64_t{7};
    host::LocalNotification textID = opened;
    textID.user_info["pushID"] = std::string("7");

    struct Case {
        const char* name;
        bool active;
        bool callback;
        const host::LocalNotification* notification;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> calls;
    };
    // Two of the module's notifications and one foreign one are scheduled; a report carries kind
    // 2, the push id and 2. A pushID stored as text is reported as 0, and nothing is reported
    // while active or without a callback.
    const Case cases[] = {
        {"inactive", false, true, &opened, {{2, 7, 2}}},
        {"a push id that is not a number", false, true, &textID, {{2, 0, 2}}},
        {"active", true, true, &opened, {}},
        {"no host function", false, false, &opened, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        // Becoming active or resigning sets becomeActive, which decides whether an opened
        // notification is reported.
        host::notification_post(c.active ? host::kAppDidBecomeActiveNotification : host::kAppWillResignActiveNotification);
        EXPECT_EQ(local.becomeActive, c.active);
        // Each case sets or clears the callback itself, because the cases share one module in
        // order.
        if (c.callback) local.registerCallBack(Record);
        else local.unRegisterCallBack();
        local.processingLocalNotification(*c.notification);
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST_F(LocalPush, AFreshModuleIsInactiveWithoutAHostFunction) {
    NRVPushLocalModule local;
    EXPECT_FALSE(local.becomeActive);
    // A new module has no callback and is inactive until an app-state notification arrives.
    EXPECT_EQ(local.tpushCallBack, nullptr);
}

}  // namespace
