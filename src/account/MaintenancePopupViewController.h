// The maintenance and update pop-up: a server notice with one button that opens an address and
// ends the application, ends it at once, or closes the pop-up and hands control back to the core.
// The maintenance layouts count the remaining time down each second on the main loop; the update
// layouts have no countdown. The four layouts ("MaintenancePopupBoxiPhone", "...iPad",
// "UpdatePopupBoxiPhone", "...iPad") are built here: a white box centred on the screen with the
// title on top, the message, the countdown line and the button at the bottom.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_runloop.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"

inline constexpr const char* kMaintenancePopupPhoneLayout = "MaintenancePopupBoxiPhone";
inline constexpr const char* kMaintenancePopupPadLayout = "MaintenancePopupBoxiPad";
inline constexpr const char* kUpdatePopupPhoneLayout = "UpdatePopupBoxiPhone";
inline constexpr const char* kUpdatePopupPadLayout = "UpdatePopupBoxiPad";

class MaintenancePopupViewController : public host::ViewController {
public:
    // isFinishedTime starts true only for a layout whose name begins with "NoticeLong".
    static std::shared_ptr<MaintenancePopupViewController> initWithNibName(
        const std::string& nibName, const std::optional<host::ResourceBundle>& bundle);
    // The above, keeping a copy of the notice object and its "url" (a text) as the address.
    static std::shared_ptr<MaintenancePopupViewController> initWithNibName(
        const std::string& nibName, const std::optional<host::ResourceBundle>& bundle, const json_t* dictionary);
    ~MaintenancePopupViewController() override;

    using NoticeCallback = std::function<void(int)>;
    void setUpdateNoticeInfoCallback(NoticeCallback callback) { noticeCB_ = std::move(callback); }

    void load_view() override;
    // Fills the pop-up from the notice: a "remaining_time" selects the countdown.
    void view_will_appear(bool animated) override;
    // leftTime: the remaining seconds (a number or numeric text), or null for the update layout.
    // Below 0 counts as 0; beyond the 32-bit range it is held at its largest.
    void setValueWithTitle(const json_t* title, const json_t* content, const json_t* leftTime, const json_t* button,
                           const json_t* action);
    // Action "1": open the address unless the countdown has finished, then end the process;
    // "2" or anything else: end it; "3": close the pop-up, stop the countdown, then call the
    // block once with 0, or without one let the core go on.
    void confirmBtnClick(host::Control* sender);
    // One second of the countdown.
    void reduceRemainingTime();
    void stopTimer();
    // "h:mm:ss" of the countdown; at 0:00:00 it marks the countdown finished and stops the timer.
    std::string getDateFormat();

    // The whole seconds of a remaining time: numbers truncate, texts read like a leading decimal
    // integer (anything else counts as 0), held within 0 and the largest 32-bit value.
    static int32_t remainingSecondsOf(const json_t* value);

    int32_t remainingHours() const { return remainingHours_; }
    int32_t remainingMinute() const { return remainingMinute_; }
    int32_t remainingSeconds() const { return remainingSeconds_; }
    const std::optional<std::string>& url() const { return url_; }
    bool isFinishedTime() const { return isFinishedTime_; }
    const json_t* actionType() const { return actionType_; }
    int32_t popupType() const { return popupType_; }
    const json_t* notiDict() const { return notiDict_; }
    bool timerRunning() const { return reduceTimeTimer_ != nullptr; }
    const std::shared_ptr<host::View>& uiBoxView() const { return uiBoxView_; }
    const std::shared_ptr<host::Label>& mainTitleLabel() const { return mainTitleLabel_; }
    const std::shared_ptr<host::TextView>& contentsTextView() const { return contentsTextView_; }
    const std::shared_ptr<host::Label>& remainingTimeLabel() const { return remainingTimeLabel_; }
    const std::shared_ptr<host::Button>& cancleButton() const { return cancleButton_; }

private:
    static void timerFired(host::LoopTimer* timer, void* context);

    std::string nibName_;
    int32_t remainingHours_ = 0, remainingMinute_ = 0, remainingSeconds_ = 0;
    std::optional<std::string> url_;
    bool isFinishedTime_ = false;
    json_t* actionType_ = nullptr;
    int32_t popupType_ = 0;
    std::shared_ptr<host::View> uiBoxView_;
    std::shared_ptr<host::Label> mainTitleLabel_;
    std::shared_ptr<host::TextView> contentsTextView_;
    std::shared_ptr<host::Label> remainingTimeLabel_;
    std::shared_ptr<host::Button> cancleButton_;
    json_t* notiDict_ = nullptr;
    host::LoopTimer* reduceTimeTimer_ = nullptr;
    NoticeCallback noticeCB_;
};
