/*
 * Builds and runs the sanction pop-up. A factory stores the layout name and a deep copy of the
 * block object. load_view makes the box from the phone or pad metrics and wires the button.
 * view_will_appear passes the object's four keys to setValueWithTitle, and the kept action decides
 * whether a tap ends the process or returns control through ActiveUser's block callback.
 */
#include "account/BlockPopupViewController.h"

#include "account/ActiveUser.h"
#include "account/PopupBox.h"
#include "platform/RZ_kernel.h"

namespace {

// The boxes of the phone and pad layouts: no line above the button.
const PopupBoxMetrics kPhone{280, 200, 10, 30, 0, 17, 14, 0, 15, 120, 40};
const PopupBoxMetrics kPad{460, 320, 20, 44, 0, 24, 18, 0, 20, 180, 56};

std::string text_of(const json_t* v) { return json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : ""; }

}  // namespace

std::shared_ptr<BlockPopupViewController> BlockPopupViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>&) {
    auto c = std::make_shared<BlockPopupViewController>();
    c->nibName_ = nibName;
    return c;
}

std::shared_ptr<BlockPopupViewController> BlockPopupViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>& bundle, const json_t* dictionary) {
    auto c = initWithNibName(nibName, bundle);
    // Anything but an object leaves blockDict_ null; every later lookup then returns null and the
    // pop-up shows empty texts.
    c->blockDict_ = json_is_object(dictionary) ? json_deep_copy(dictionary) : nullptr;
    return c;
}

BlockPopupViewController::~BlockPopupViewController() {
    json_decref(actionType_);
    json_decref(blockDict_);
}

void BlockPopupViewController::load_view() {
    // Only the exact pad layout name picks the pad metrics; every other name, unknown ones
    // included, gets the phone box.
    PopupBox p = MakePopupBox(nibName_ == kBlockPopupPadLayout ? kPad : kPhone, false);
    box_ = p.box;
    titleLabel_ = p.title;
    messageTextView_ = p.message;
    cancelButton_ = p.button;
    // The handler holds the controller weakly, so the button does not keep it alive; once the
    // controller is gone, a tap does nothing.
    std::weak_ptr<host::ViewController> self = weak_from_this();
    cancelButton_->add_target(host::kControlEventTouchUpInside, [self](host::Control* sender) {
        if (auto c = std::dynamic_pointer_cast<BlockPopupViewController>(self.lock())) c->clickCancleButton(sender);
    });
    set_view(p.root);
}

void BlockPopupViewController::view_will_appear(bool) {
    setValueWithTitle(json_object_get(blockDict_, "title"), json_object_get(blockDict_, "message"),
                      json_object_get(blockDict_, "button"), json_object_get(blockDict_, "action"));
}

void BlockPopupViewController::setValueWithTitle(const json_t* title, const json_t* message, const json_t* button,
                                                 const json_t* action) {
    json_decref(actionType_);
    actionType_ = action ? json_deep_copy(action) : nullptr;
    // Loading the view first ensures the labels and button exist before their texts are set.
    view();
    titleLabel_->text = text_of(title);
    messageTextView_->text = text_of(message);
    cancelButton_->set_title(text_of(button), host::kControlStateNormal);
}

void BlockPopupViewController::clickCancleButton(host::Control*) {
    // The action must be a JSON number: 2 or 2.0 match, while the text "2" ends the process.
    if (json_is_number(actionType_) && json_number_value(actionType_) == 2) {
        // This strong reference keeps the controller alive through the dismissal and the callback
        // that follows.
        std::shared_ptr<host::ViewController> keep = weak_from_this().lock();
        dismiss(false, nullptr);
        if (ActiveUser::BlockCallback cb = ActiveUser::shared().blockCB()) cb();
        return;
    }
    RZ_knlExit(0);
}
