// The sanction pop-up: tells a blocked user why, with one button that either ends the
// application (action 1 and anything but 2) or closes the pop-up and hands control back to the
// core (action 2). Its layouts, "SanctionsPopupBoxiPhone" and "SanctionsPopupBoxiPad", are built
// here: a white box centred on the screen with the title on top, the message below and the
// button centred at the bottom.
#pragma once
#include <jansson.h>

#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"
#include "host/host_view_controller.h"

inline constexpr const char* kBlockPopupPhoneLayout = "SanctionsPopupBoxiPhone";
inline constexpr const char* kBlockPopupPadLayout = "SanctionsPopupBoxiPad";

class BlockPopupViewController : public host::ViewController {
public:
    static std::shared_ptr<BlockPopupViewController> initWithNibName(const std::string& nibName,
                                                                    const std::optional<host::ResourceBundle>& bundle);
    // The above, keeping a copy of the block object {"title", "message", "button", "action"}.
    static std::shared_ptr<BlockPopupViewController> initWithNibName(const std::string& nibName,
                                                                    const std::optional<host::ResourceBundle>& bundle,
                                                                    const json_t* dictionary);
    ~BlockPopupViewController() override;

    void load_view() override;
    // Fills the labels and the action from the block object.
    void view_will_appear(bool animated) override;
    // Texts that are not texts show as empty; the action is kept as given (a copy).
    void setValueWithTitle(const json_t* title, const json_t* message, const json_t* button, const json_t* action);
    // Action 2: the pop-up is dismissed without animation, then the core's blockCB runs when set.
    // Action 1, or any other, a missing one or one that is not a number: the process ends with
    // status 0 (RZ_knlExit).
    void clickCancleButton(host::Control* sender);

    const json_t* actionType() const { return actionType_; }
    const std::shared_ptr<host::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<host::TextView>& messageTextView() const { return messageTextView_; }
    const std::shared_ptr<host::Button>& cancelButton() const { return cancelButton_; }
    const json_t* blockDict() const { return blockDict_; }
    // The white box that holds the title, message and button.
    const std::shared_ptr<host::View>& box() const { return box_; }

private:
    std::string nibName_;
    json_t* actionType_ = nullptr;
    std::shared_ptr<host::Label> titleLabel_;
    std::shared_ptr<host::TextView> messageTextView_;
    std::shared_ptr<host::Button> cancelButton_;
    std::shared_ptr<host::View> box_;
    json_t* blockDict_ = nullptr;
};
