/*
 * Checks that scheduled local notifications fire on the run loop's virtual clock in fire-date
 * order, that a cancelled one never fires, and that the allowed types come from a setting. The
 * fixture clears notifications, settings and the loop around each test and starts the virtual
 * clock at kNow. Fire dates are in seconds while the clock runs in microseconds, hence the factor
 * of a million at each clock call.
 */
#include "host/host_local_notify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace {

class LocalNotify : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;
    void SetUp() override {
        host::local_notifications_reset();
        host::settings_reset();
        host::loop_reset();
        host::clock_set_virtual(true, kNow * 1000000);
    }
    void TearDown() override {
        host::local_notifications_reset();
        host::settings_reset();
        host::loop_reset();
    }
    // Returns the id that cancel takes; after is counted in seconds from kNow.
    static uint64_t Schedule(const std::string& body, double after) {
        host::LocalNotification n;
        n.alert_body = body;
        n.fire_date = kNow + after;
        return host::local_notification_schedule(n);
    }
    static std::vector<std::string> Bodies(const std::vector<host::LocalNotification>& list) {
        std::vector<std::string> out;
        for (const auto& n : list) out.push_back(n.alert_body);
        return out;
    }
};

TEST_F(LocalNotify, NotificationsFireInDateOrderOnTheLoopsClock) {
    Schedule("late", 30);
    const uint64_t cancelled = Schedule("cancelled", 5);
    Schedule("early", 10);
    Schedule("early too", 10);
    // The second cancel fails because that id is already gone.
    EXPECT_TRUE(host::local_notification_cancel(cancelled));
    EXPECT_FALSE(host::local_notification_cancel(cancelled));
    // The list is sorted by fire date, and the two due at +10 keep the order they were scheduled
    // in.
    EXPECT_EQ(Bodies(host::local_notifications_scheduled()),
              (std::vector<std::string>{"early", "early too", "late"}));

    // Running to exactly +10 fires both notifications due then, so the bound is inclusive.
    host::run_virtual_until((kNow + 10) * 1000000);
    EXPECT_EQ(Bodies(host::local_notifications_fired()), (std::vector<std::string>{"early", "early too"}));
    EXPECT_EQ(Bodies(host::local_notifications_scheduled()), (std::vector<std::string>{"late"}));
    host::run_virtual_until((kNow + 60) * 1000000);
    EXPECT_EQ(Bodies(host::local_notifications_fired()), (std::vector<std::string>{"early", "early too", "late"}));
    EXPECT_TRUE(host::local_notifications_scheduled().empty());
}

TEST_F(LocalNotify, TheAllowedTypesComeFromTheSetting) {
    EXPECT_EQ(host::notification_enabled_types(), 7);  // all by default
    struct Case {
        const char* value;
        bool accepted;
        int types;
    };
    // Only 0 and 4 are taken; 8, empty, 47 and x are refused and leave the types at 7.
    for (const Case& c : {Case{"0", true, 0}, Case{"4", true, 4}, Case{"8", false, 7}, Case{"", false, 7},
                          Case{"47", false, 7}, Case{"x", false, 7}}) {
        SCOPED_TRACE(c.value);
        // A reset for each case, else the accepted 4 would remain for the refused cases that
        // expect 7.
        host::settings_reset();
        EXPECT_EQ(host::settings_set(host::kSettingNotificationTypes, c.value), c.accepted);
        EXPECT_EQ(host::notification_enabled_types(), c.types);
    }
}

}  // namespace
