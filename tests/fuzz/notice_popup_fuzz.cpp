// The notice and block objects of a server's reply as the pop-ups show them: the JSON text is the
// reply's "notice" object for the maintenance or update pop-up, and the block object for the
// block pop-up; both are presented over a root controller, counted down for a few seconds on the
// virtual clock, and their button is pressed.
//
// Input: JSON text (anything: the pop-ups take what the reply holds).
//
// Checked: a notice that is not an object shows nothing and answers 1; a shown pop-up's texts are
// the object's texts (empty for anything else); the countdown stays within 0 and the largest
// 32-bit count and only runs on the maintenance layout; the button ends the run with status 0,
// opening at most one address, or closes the pop-up answering 0 once; no timer outlives its
// pop-up.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "account/ActiveUser.h"
#include "account/BlockPopupViewController.h"
#include "account/MaintenancePopupViewController.h"
#include "host/host_device.h"
#include "host/host_runloop.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"
#include "support/fuzz_home.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "notice_popup: %s\n", what);
        std::abort();
    }
}

[[noreturn]] void ThrowExit(int32_t status) { throw testsupport::ExitCalled{status}; }

std::string TextOf(const json_t* v) { return json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : ""; }

// The exit status the button gave, or -1 when the run went on.
int Press(host::Control& button) {
    try {
        button.send_actions(host::kControlEventTouchUpInside);
    } catch (const testsupport::ExitCalled& e) {
        return e.status;
    }
    return -1;
}

void Notice(json_t* object) {
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    json_t* reply = json_pack("{s:i, s:O}", "errno", 0, "notice", object);
    std::vector<int> heard;
    ActiveUser::showNoticeView(reply, [&heard](int code) { heard.push_back(code); });
    json_decref(reply);
    host::run_virtual_until(host::clock_now_us());
    auto* popup = dynamic_cast<MaintenancePopupViewController*>(root->presented());
    if (!json_is_object(object)) {
        Check(popup == nullptr && heard == std::vector<int>{1}, "a notice that is no object answers 1");
        return;
    }
    Check(popup != nullptr && heard.empty(), "a notice object is shown");
    Check(popup->mainTitleLabel()->text == TextOf(json_object_get(object, "title")), "title");
    Check(popup->contentsTextView()->text == TextOf(json_object_get(object, "message")), "message");
    const bool countdown = json_object_get(object, "remaining_time") != nullptr;
    Check(popup->popupType() == (countdown ? 0 : 1), "layout");
    Check(countdown || !popup->timerRunning(), "no countdown on the update layout");
    host::run_virtual_until(host::clock_now_us() + 3000000);
    Check(popup->remainingHours() >= 0 && popup->remainingHours() <= 596523, "hours");
    Check(popup->remainingMinute() >= 0 && popup->remainingMinute() < 60, "minutes");
    Check(popup->remainingSeconds() >= 0 && popup->remainingSeconds() < 60, "seconds");
    Check(popup->timerRunning() == !popup->isFinishedTime(), "the timer runs until the end");
    std::shared_ptr<host::ViewController> keep = popup->shared_from_this();
    const int status = Press(*popup->cancleButton());
    const json_t* action = json_object_get(object, "action");
    const bool close = json_is_string(action) && TextOf(action) == "3";
    Check(status == (close ? -1 : 0), "the button's end");
    Check(host::opened_urls().size() <= 1, "one address at most");
    Check(heard == (close ? std::vector<int>{0} : std::vector<int>{}), "closing answers 0 once");
    Check(!popup->timerRunning(), "the countdown stops with the button");
    root->dismiss(false, nullptr);
}

void Block(json_t* object) {
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    ActiveUser::showBlockView(object);
    auto* popup = dynamic_cast<BlockPopupViewController*>(root->presented());
    Check(popup != nullptr, "a block object is shown");
    Check(popup->titleLabel()->text == TextOf(json_object_get(object, "title")), "block title");
    Check(popup->messageTextView()->text == TextOf(json_object_get(object, "message")), "block message");
    std::shared_ptr<host::ViewController> keep = popup->shared_from_this();
    const json_t* action = json_object_get(object, "action");
    const bool back = json_is_number(action) && json_number_value(action) == 2;
    Check(Press(*popup->cancelButton()) == (back ? -1 : 0), "the block button's end");
    root->dismiss(false, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    RZ_knlSetExitHook(ThrowExit);
    host::loop_reset();
    host::clock_set_virtual(true, 1700000000LL * 1000000);
    host::windows_reset();
    host::app_window_reset();
    ActiveUser::reset();
    json_t* object = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY, nullptr);
    if (object != nullptr) {
        Notice(object);
        if (json_is_object(object)) Block(object);
        json_decref(object);
    }
    host::windows_reset();
    Check(host::timer_count() == 0, "no timer outlives its pop-up");
    host::loop_reset();
    RZ_knlSetExitHook(nullptr);
    return 0;
}
