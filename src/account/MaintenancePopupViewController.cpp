/*
 * Runs the maintenance and update pop-up and its countdown. A factory keeps the layout name, a
 * deep copy of the notice and its address. load_view builds the box, with the countdown line only
 * for maintenance layouts. view_will_appear picks the countdown when the notice has
 * "remaining_time", and setValueWithTitle splits those seconds and starts a one-second main-loop
 * timer. Each tick lowers the time and redraws the label until 0:00:00 stops it, and the button's
 * text action ends the process or returns control.
 */
#include "account/MaintenancePopupViewController.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "account/ActiveUser.h"
#include "account/PopupBox.h"
#include "host/host_window.h"
#include "platform/RZ_kernel.h"

namespace {

// The boxes of the phone and pad layouts; the countdown is the line above the button.
const PopupBoxMetrics kPhone{300, 220, 10, 30, 24, 17, 14, 16, 15, 120, 40};
const PopupBoxMetrics kPad{480, 340, 20, 44, 34, 24, 18, 22, 20, 180, 56};

const int32_t kMax = std::numeric_limits<int32_t>::max();

std::string text_of(const json_t* v) { return json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : ""; }

bool is_action(const json_t* action, const char* text) {
    // Only a one-character text matches, so "10" or the number 1 never match "1".
    return json_is_string(action) && json_string_length(action) == 1 && json_string_value(action)[0] == text[0];
}

bool begins_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::shared_ptr<MaintenancePopupViewController> MaintenancePopupViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>&) {
    auto c = std::make_shared<MaintenancePopupViewController>();
    c->nibName_ = nibName;
    c->isFinishedTime_ = begins_with(nibName, "NoticeLong");
    return c;
}

std::shared_ptr<MaintenancePopupViewController> MaintenancePopupViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>& bundle, const json_t* dictionary) {
    auto c = initWithNibName(nibName, bundle);
    c->notiDict_ = json_is_object(dictionary) ? json_deep_copy(dictionary) : nullptr;
    const json_t* url = json_object_get(c->notiDict_, "url");
    if (json_is_string(url)) c->url_ = text_of(url);
    return c;
}

MaintenancePopupViewController::~MaintenancePopupViewController() {
    // The timer holds this object as a raw context pointer, so it is stopped before the object
    // goes away.
    stopTimer();
    json_decref(actionType_);
    json_decref(notiDict_);
}

void MaintenancePopupViewController::load_view() {
    const bool pad = nibName_ == kMaintenancePopupPadLayout || nibName_ == kUpdatePopupPadLayout;
    const bool countdown = nibName_ == kMaintenancePopupPhoneLayout || nibName_ == kMaintenancePopupPadLayout;
    PopupBox p = MakePopupBox(pad ? kPad : kPhone, countdown);
    uiBoxView_ = p.box;
    mainTitleLabel_ = p.title;
    contentsTextView_ = p.message;
    remainingTimeLabel_ = p.line;
    cancleButton_ = p.button;
    std::weak_ptr<host::ViewController> self = weak_from_this();
    cancleButton_->add_target(host::kControlEventTouchUpInside, [self](host::Control* sender) {
        if (auto c = std::dynamic_pointer_cast<MaintenancePopupViewController>(self.lock())) c->confirmBtnClick(sender);
    });
    set_view(p.root);
}

void MaintenancePopupViewController::view_will_appear(bool) {
    const json_t* remaining = json_object_get(notiDict_, "remaining_time");
    // The key's presence picks the countdown even when its value is JSON null; that value reads as
    // 0 seconds and finishes at once.
    popupType_ = remaining != nullptr ? 0 : 1;
    setValueWithTitle(json_object_get(notiDict_, "title"), json_object_get(notiDict_, "message"), remaining,
                      json_object_get(notiDict_, "button"), json_object_get(notiDict_, "action"));
}

int32_t MaintenancePopupViewController::remainingSecondsOf(const json_t* value) {
    if (json_is_integer(value)) {
        const json_int_t t = json_integer_value(value);
        return t <= 0 ? 0 : t >= kMax ? kMax : static_cast<int32_t>(t);
    }
    if (json_is_real(value)) {
        const double t = json_real_value(value);
        // The !(t > 0) test also turns NaN into 0.
        return !(t > 0) ? 0 : t >= static_cast<double>(kMax) ? kMax : static_cast<int32_t>(t);
    }
    // Anything else, null included, gives 0. A text like "  42s" reads as 42, while "-5" or "abc"
    // read as 0.
    if (!json_is_string(value)) return 0;
    const char* p = json_string_value(value);
    const char* end = p + json_string_length(value);
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t t = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        t = t * 10 + (*p - '0');
        if (t > kMax) break;  // held at the largest from here on
    }
    if (negative || t <= 0) return 0;
    return t >= kMax ? kMax : static_cast<int32_t>(t);
}

void MaintenancePopupViewController::setValueWithTitle(const json_t* title, const json_t* content, const json_t* leftTime,
                                                       const json_t* button, const json_t* action) {
    if (popupType_ != 0) {
        remainingHours_ = remainingMinute_ = remainingSeconds_ = 0;
        stopTimer();
    } else {
        const int32_t t = remainingSecondsOf(leftTime);
        // For example, 3725 seconds gives 1 hour, (3725 - 3600) / 60 = 2 minutes and 5 seconds,
        // shown as "1:02:05".
        remainingHours_ = t / 3600;
        remainingMinute_ = (t - remainingHours_ * 3600) / 60;
        remainingSeconds_ = t - remainingHours_ * 3600 - remainingMinute_ * 60;
        // Any earlier timer is stopped first, so a repeated call never leaves two timers ticking.
        stopTimer();
        // The first tick comes one second from now, then one every second. timerFired casts the
        // raw this context back to the controller.
        reduceTimeTimer_ = host::timer_create(host::clock_now_seconds() + 1.0, 1.0, timerFired, this);
    }
    json_decref(actionType_);
    actionType_ = action ? json_deep_copy(action) : nullptr;
    view();
    mainTitleLabel_->text = text_of(title);
    contentsTextView_->text = text_of(content);
    // If the time is already 0:00:00, formatting stops the new timer at once.
    remainingTimeLabel_->text = getDateFormat();
    cancleButton_->set_title(text_of(button), host::kControlStateNormal);
}

void MaintenancePopupViewController::timerFired(host::LoopTimer*, void* context) {
    static_cast<MaintenancePopupViewController*>(context)->reduceRemainingTime();
}

void MaintenancePopupViewController::reduceRemainingTime() {
    // The old value decides whether to borrow. From 1:00:00 the seconds were 0 and become 59, the
    // minutes were 0 and become 59, and the hours drop to 0, giving 0:59:59.
    const int32_t seconds = remainingSeconds_--;
    if (seconds <= 0) {
        remainingSeconds_ = 59;
        const int32_t minutes = remainingMinute_--;
        if (minutes <= 0) {
            if (remainingHours_ <= 0) {
                // At 0:00:00 the borrow would leave the minutes at -1 and the seconds at 59, so
                // all three are reset to zero.
                remainingHours_ = remainingMinute_ = remainingSeconds_ = 0;
            } else {
                remainingMinute_ = 59;
                --remainingHours_;
            }
        }
    }
    if (remainingTimeLabel_) remainingTimeLabel_->text = getDateFormat();
}

void MaintenancePopupViewController::stopTimer() {
    if (reduceTimeTimer_ == nullptr) return;
    host::timer_invalidate(reduceTimeTimer_);
    reduceTimeTimer_ = nullptr;
}

std::string MaintenancePopupViewController::getDateFormat() {
    // After construction, isFinishedTime_ is only set here, and only to true, so it stays set once
    // zero is reached.
    if (remainingHours_ == 0 && remainingMinute_ == 0 && remainingSeconds_ == 0) {
        isFinishedTime_ = true;
        stopTimer();
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", remainingHours_, remainingMinute_, remainingSeconds_);
    return text;
}

void MaintenancePopupViewController::confirmBtnClick(host::Control*) {
    if (is_action(actionType_, "1")) {
        // Update pop-ups have popupType_ 1, so they open a given address regardless of
        // isFinishedTime_.
        if (!(isFinishedTime_ && popupType_ == 0) && url_) host::open_url(*url_);
        stopTimer();
        RZ_knlExit(0);
    }
    if (is_action(actionType_, "3")) {
        // keep holds the controller alive through the dismissal, since the completion only
        // captures it weakly.
        std::shared_ptr<host::ViewController> keep = weak_from_this().lock();
        std::weak_ptr<host::ViewController> self = keep;
        dismiss(false, [self] {
            auto c = std::dynamic_pointer_cast<MaintenancePopupViewController>(self.lock());
            if (!c) return;
            c->stopTimer();
            if (c->noticeCB_) {
                // The callback is moved out and cleared before it runs, so it is called at most
                // once.
                NoticeCallback cb = std::move(c->noticeCB_);
                c->noticeCB_ = nullptr;
                cb(0);
            } else {
                ActiveUser::shared().doNextInitAfterPopupClosed();
            }
        });
        return;
    }
    stopTimer();
    RZ_knlExit(0);
}
