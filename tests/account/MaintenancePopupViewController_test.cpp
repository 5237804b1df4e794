// The maintenance and update pop-ups over the root controller: which notice replies show one, the
// layouts by "remaining_time", the countdown on the virtual clock (held within the 32-bit range)
// and the button's actions with and without a block.
#include "account/MaintenancePopupViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ActiveUser.h"
#include "account/ActiveUserModuleManager.h"
#include "account/QuorPresent.h"
#include "account_view_fixture.h"
#include "host/host_window.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"

namespace maintenance_popup_view_controller_test {

namespace {

[[noreturn]] void ThrowExit(int32_t status) { throw testsupport::ExitCalled{status}; }

class MaintenancePopup : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        RZ_knlSetExitHook(ThrowExit);
        host::app_window_reset();
        UsePhone();
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
    }
    void TearDown() override {
        RZ_knlSetExitHook(nullptr);
        host::app_window_reset();
        AccountViewTest::TearDown();
    }
    // The pop-up of the notice (JSON text), presented over the root with its layout chosen as the
    // core chooses it.
    std::shared_ptr<MaintenancePopupViewController> Show(const std::string& notice,
                                                         MaintenancePopupViewController::NoticeCallback cb = nullptr) {
        json_t* dict = json_loads(notice.c_str(), JSON_DECODE_ANY, nullptr);
        EXPECT_NE(dict, nullptr) << notice;
        const char* layout = json_object_get(dict, "remaining_time") ? kMaintenancePopupPhoneLayout : kUpdatePopupPhoneLayout;
        auto popup = MaintenancePopupViewController::initWithNibName(layout, std::nullopt, dict);
        json_decref(dict);
        popup->setUpdateNoticeInfoCallback(std::move(cb));
        root->present(popup, false, nullptr);
        return popup;
    }
    // The exit status the button gave, or -1 when the process went on.
    int Press(MaintenancePopupViewController& popup) {
        const host::Rect b = popup.cancleButton()->frame, box = popup.uiBoxView()->frame;
        try {
            EXPECT_TRUE(host::send_tap(window.get(), {box.x + b.x + b.width / 2, box.y + b.y + b.height / 2}));
        } catch (const testsupport::ExitCalled& e) {
            return e.status;
        }
        return -1;
    }
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};

// What the core makes of a notice reply: an error code or a missing notice answer the block at
// once and show nothing; a notice shows its pop-up on the main queue, the layout chosen by
// "remaining_time" and the idiom.
TEST_F(MaintenancePopup, NoticeRepliesAndTheirLayouts) {
    const struct {
        const char* reply;
        bool pad;
        int code;             // what the block hears at once, or 99 for nothing
        bool countdown;       // maintenance layout shown
        host::Rect box;
    } rows[] = {
        {R"({"errno": 1, "notice": {"title": "t"}})", false, -1, false, {}},
        {R"({"errno": -100})", false, -1, false, {}},
        {R"({"errno": 0})", false, 1, false, {}},
        {R"({"errno": 0, "notice": "text"})", false, 1, false, {}},
        {R"({"errno": 0, "notice": {"title": "Update", "action": "1"}})", false, 99, false, {90, 50, 300, 220}},
        {R"({"errno": 0, "notice": {"title": "Down", "remaining_time": 60}})", false, 99, true, {90, 50, 300, 220}},
        {R"({"errno": 0, "notice": {"title": "Down", "remaining_time": "60"}})", true, 99, true, {272, 214, 480, 340}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        if (row.pad) UsePad();
        else UsePhone();
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
        std::vector<int> heard;
        json_t* reply = json_loads(row.reply, 0, nullptr);
        ActiveUser::showNoticeView(reply, [&heard](int code) { heard.push_back(code); });
        json_decref(reply);
        if (row.code != 99) {
            EXPECT_EQ(heard, std::vector<int>{row.code});
            host::run_once(0);
            EXPECT_EQ(root->presented(), nullptr);
            continue;
        }
        EXPECT_EQ(root->presented(), nullptr);  // presented from the main queue
        host::run_once(0);
        auto* popup = dynamic_cast<MaintenancePopupViewController*>(root->presented());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(popup->popupType(), row.countdown ? 0 : 1);
        EXPECT_EQ(popup->remainingTimeLabel()->hidden, !row.countdown);
        EXPECT_EQ(popup->uiBoxView()->frame, row.box);
        EXPECT_EQ(popup->view()->superview(), window.get());
        EXPECT_EQ(popup->timerRunning(), row.countdown);
        root->dismiss(false, nullptr);
    }
    // Nothing is shown for no block object.
    ActiveUser::showBlockView(nullptr);
    host::run_once(0);
    EXPECT_EQ(root->presented(), nullptr);
}

// The countdown's first line, whether it runs, and the line after each of a few ticks. Times
// below 0 count as 0 and times beyond the 32-bit range are held at its largest.
TEST_F(MaintenancePopup, CountdownOnTheVirtualClock) {
    const struct {
        const char* time;
        std::vector<const char*> lines;  // at once, then after each second
        bool runs_at_end;
    } rows[] = {
        {"3725", {"1:02:05", "1:02:04", "1:02:03"}, true},
        {"\"3725\"", {"1:02:05", "1:02:04"}, true},
        {"3600", {"1:00:00", "0:59:59", "0:59:58"}, true},
        {"60", {"0:01:00", "0:00:59"}, true},
        {"61.9", {"0:01:01", "0:01:00", "0:00:59"}, true},
        {"2", {"0:00:02", "0:00:01", "0:00:00", "0:00:00"}, false},
        {"0", {"0:00:00", "0:00:00"}, false},
        {"-5", {"0:00:00"}, false},
        {"\"-3725\"", {"0:00:00"}, false},
        {"-1e300", {"0:00:00"}, false},
        {"\"soon\"", {"0:00:00"}, false},
        {"null", {"0:00:00"}, false},
        {"9223372036854775807", {"596523:14:07", "596523:14:06"}, true},
        {"1e300", {"596523:14:07", "596523:14:06"}, true},
        {"\"99999999999999999999999\"", {"596523:14:07"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        auto popup = Show(std::string(R"({"title": "Maintenance", "message": "Back soon", "button": "OK",
                                          "action": "3", "remaining_time": )") + row.time + "}");
        EXPECT_EQ(popup->popupType(), 0);
        EXPECT_EQ(popup->remainingTimeLabel()->text, row.lines[0]);
        for (size_t i = 1; i < row.lines.size(); ++i) {
            Advance(1.0);
            EXPECT_EQ(popup->remainingTimeLabel()->text, row.lines[i]) << "after " << i << " s";
        }
        EXPECT_EQ(popup->timerRunning(), row.runs_at_end);
        EXPECT_EQ(popup->isFinishedTime(), !row.runs_at_end);
        root->dismiss(false, nullptr);
        popup.reset();
        EXPECT_EQ(host::timer_count(), 0);  // a pop-up that goes leaves no timer behind
    }
}

TEST_F(MaintenancePopup, UpdateLayoutHasNoCountdown) {
    auto popup = Show(R"({"title": "New version", "message": "Please update", "button": "Update", "action": "1",
                          "url": "https://example.com/app"})");
    EXPECT_EQ(popup->popupType(), 1);
    EXPECT_TRUE(popup->isFinishedTime());
    EXPECT_FALSE(popup->timerRunning());
    EXPECT_EQ(popup->mainTitleLabel()->text, "New version");
    EXPECT_EQ(popup->contentsTextView()->text, "Please update");
    EXPECT_EQ(popup->remainingTimeLabel()->text, "0:00:00");
    EXPECT_EQ(popup->cancleButton()->title_for_state(host::kControlStateNormal), "Update");
    EXPECT_EQ(popup->url(), "https://example.com/app");
}

// The core going on after a pop-up closed without a block: with no saved configuration nothing is
// due, so it tells the game to go on.
int g_goOnCalls = 0;
void CountGoOn(int32_t result) {
    if (result == 0) ++g_goOnCalls;
}

// The button by action, layout and countdown: the exit status (-1 for none), the address opened
// and who heard the close.
TEST_F(MaintenancePopup, ButtonActions) {
    const struct {
        const char* action;
        const char* time;     // "remaining_time", or null for the update layout
        double wait;          // seconds before the press
        bool block;
        int status;
        bool opens;
        int blockCalls, nextInits;
    } rows[] = {
        {"\"1\"", "5", 0, true, 0, true, 0, 0},      // counting: open, then end
        {"\"1\"", "5", 6, true, 0, false, 0, 0},     // finished: end without opening
        {"\"1\"", "0", 0, false, 0, false, 0, 0},
        {"\"1\"", nullptr, 0, false, 0, true, 0, 0}, // update layout opens
        {"\"2\"", "5", 0, true, 0, false, 0, 0},
        {"\"2\"", nullptr, 0, false, 0, false, 0, 0},
        {"1", nullptr, 0, true, 0, false, 0, 0},     // a number is no action
        {"\"4\"", "5", 0, true, 0, false, 0, 0},
        {"null", nullptr, 0, true, 0, false, 0, 0},
        {"\"3\"", "5", 0, true, -1, false, 1, 0},
        {"\"3\"", "5", 6, true, -1, false, 1, 0},
        {"\"3\"", nullptr, 0, false, -1, false, 0, 1},
        {"\"3\"", "5", 6, false, -1, false, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.action) + " " + (row.time ? row.time : "update") + " wait " +
                     std::to_string(row.wait) + (row.block ? " block" : ""));
        host::app_window_reset();
        RZ_ActiveUserReset();
        g_goOnCalls = 0;
        RZ_UserAgreeSetCallback(CountGoOn);
        std::string notice = std::string(R"({"title": "t", "message": "m", "button": "OK", "url": "https://example.com/n",)") +
                             R"("action": )" + row.action;
        if (row.time) notice += std::string(R"(, "remaining_time": )") + row.time;
        notice += "}";
        int calls = 0;
        std::vector<int> codes;
        auto popup = Show(notice, row.block ? MaintenancePopupViewController::NoticeCallback([&](int code) {
            ++calls;
            codes.push_back(code);
        })
                                            : nullptr);
        Advance(row.wait);
        EXPECT_EQ(Press(*popup), row.status);
        EXPECT_EQ(host::opened_urls().size(), row.opens ? 1u : 0u);
        EXPECT_EQ(calls, row.blockCalls);
        for (int code : codes) EXPECT_EQ(code, 0);
        EXPECT_EQ(g_goOnCalls, row.nextInits);  // the core went on with the start sequence
        EXPECT_FALSE(popup->timerRunning());
        if (row.status == -1) {
            EXPECT_EQ(root->presented(), nullptr);
            EXPECT_EQ(popup->view()->superview(), nullptr);
            popup->confirmBtnClick(nullptr);  // the block is heard once only
            EXPECT_EQ(calls, row.blockCalls);
        } else {
            root->dismiss(false, nullptr);
        }
    }
}

}  // namespace

}  // namespace maintenance_popup_view_controller_test
