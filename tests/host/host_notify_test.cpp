#include "host/host_notify.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class HostNotify : public ::testing::Test {
protected:
    void TearDown() override { host::notification_reset(); }
};

// A post reaches the observers of its name, in the order they were added, on the posting thread
// and before the post returns.
TEST_F(HostNotify, PostCallsObserversOfItsNameBeforeReturning) {
    std::string trace;
    std::thread::id caller;
    host::notification_add_observer("getDIDSuccessNotification", [&](const std::string& name) {
        trace += "1";
        caller = std::this_thread::get_id();
        EXPECT_EQ(name, "getDIDSuccessNotification");
    });
    host::notification_add_observer("getDIDFailNotification", [&](const std::string&) { trace += "x"; });
    host::notification_add_observer("getDIDSuccessNotification", [&](const std::string&) { trace += "2"; });
    std::thread poster([&] {
        host::notification_post("getDIDSuccessNotification");
        EXPECT_EQ(trace, "12");
        EXPECT_EQ(caller, std::this_thread::get_id());
    });
    poster.join();
    host::notification_post("nobody listens");
    EXPECT_EQ(trace, "12");
}

// An observer that removes another (or itself) during a post: the removed one is not called.
TEST_F(HostNotify, ObserversRemovedDuringAPostAreNotCalled) {
    std::string trace;
    int second = 0;
    int first = 0;
    first = host::notification_add_observer("n", [&](const std::string&) {
        trace += "a";
        host::notification_remove_observer(second);
        host::notification_remove_observer(first);
    });
    second = host::notification_add_observer("n", [&](const std::string&) { trace += "b"; });
    host::notification_post("n");
    host::notification_post("n");
    EXPECT_EQ(trace, "a");
}

}  // namespace
