// The headless alert model: alerts stack, the newest open one is answered, a handler runs once
// after its alert has closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_alert.h"

namespace {

class Alerts : public ::testing::Test {
protected:
    void SetUp() override { host::alerts_reset(); }
    void TearDown() override { host::alerts_reset(); }
};

TEST_F(Alerts, TheNewestOpenAlertIsAnsweredAndItsHandlerRunsOnceAfterItCloses) {
    std::vector<std::string> seen;
    host::alert_show("First", "one", {"OK"}, [&](int b) { seen.push_back("first " + std::to_string(b)); });
    host::alert_show("Second", "two", {"Yes", "No"}, [&](int b) {
        // Closed before its handler runs: the first alert is the open one now.
        seen.push_back("second " + std::to_string(b) + " then " + host::alert_open()->title);
    });
    EXPECT_EQ(host::alert_open()->title, "Second");
    EXPECT_FALSE(host::alert_answer(2));  // no such button: it stays open
    EXPECT_FALSE(host::alert_answer(-1));
    EXPECT_TRUE(host::alert_answer(1));
    EXPECT_TRUE(host::alert_answer(0));
    EXPECT_FALSE(host::alert_answer(0));  // none open
    EXPECT_EQ(seen, (std::vector<std::string>{"second 1 then First", "first 0"}));
    ASSERT_EQ(host::alerts_shown().size(), 2u);
    EXPECT_EQ(host::alerts_shown()[0].answer, 0);
    EXPECT_EQ(host::alerts_shown()[1].answer, 1);
    EXPECT_EQ(host::alert_open(), nullptr);
}

TEST_F(Alerts, AnAlertWithoutAHandlerIsRecordedAndAnswered) {
    host::alert_show("", "message", {"OK"});
    ASSERT_NE(host::alert_open(), nullptr);
    EXPECT_EQ(host::alert_open()->message, "message");
    EXPECT_TRUE(host::alert_answer(0));
    EXPECT_EQ(host::alert_open(), nullptr);
}

}  // namespace
