#include "account/BlockPopupViewController.h"

#include "account/ActiveUser.h"
#include "account/AgreementUtil.h"
#include "platform/RZ_kernel.h"

namespace {

struct Layout {
    float width, height;       // the box
    float margin;              // around the texts
    float title_height;
    float title_size, message_size, button_size;
    float button_width, button_height;
};

const Layout kPhone{280, 200, 10, 30, 17, 14, 15, 120, 40};
const Layout kPad{460, 320, 20, 44, 24, 18, 20, 180, 56};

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
    c->blockDict_ = json_is_object(dictionary) ? json_deep_copy(dictionary) : nullptr;
    return c;
}

BlockPopupViewController::~BlockPopupViewController() {
    json_decref(actionType_);
    json_decref(blockDict_);
}

void BlockPopupViewController::load_view() {
    const Layout& l = nibName_ == kBlockPopupPadLayout ? kPad : kPhone;
    const AgreementUtil::Rect screen = AgreementUtil::getScreenBounds();
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    auto root = std::make_shared<host::View>(host::Rect{0, 0, sw, sh});
    root->background_color = host::Color{0, 0, 0, 0.5f};
    box_ = std::make_shared<host::View>(host::Rect{(sw - l.width) / 2, (sh - l.height) / 2, l.width, l.height});
    box_->background_color = host::Color{1, 1, 1, 1};
    box_->layer().corner_radius = 8;
    titleLabel_ = std::make_shared<host::Label>(host::Rect{l.margin, l.margin, l.width - 2 * l.margin, l.title_height});
    titleLabel_->font = host::FontDescription{"Helvetica-Bold", l.title_size};
    titleLabel_->text_alignment = 1;
    const float message_top = l.margin + l.title_height + l.margin / 2;
    const float button_top = l.height - l.margin - l.button_height;
    messageTextView_ = std::make_shared<host::TextView>(
        host::Rect{l.margin, message_top, l.width - 2 * l.margin, button_top - l.margin / 2 - message_top});
    messageTextView_->font = host::FontDescription{"system", l.message_size};
    messageTextView_->editable = false;
    cancelButton_ = std::make_shared<host::Button>(
        host::Rect{(l.width - l.button_width) / 2, button_top, l.button_width, l.button_height}, host::kButtonTypeSystem);
    cancelButton_->title_label()->font = host::FontDescription{"Helvetica-Bold", l.button_size};
    std::weak_ptr<host::ViewController> self = weak_from_this();
    cancelButton_->add_target(host::kControlEventTouchUpInside, [self](host::Control* sender) {
        if (auto c = std::dynamic_pointer_cast<BlockPopupViewController>(self.lock())) c->clickCancleButton(sender);
    });
    root->add_subview(box_);
    box_->add_subview(titleLabel_);
    box_->add_subview(messageTextView_);
    box_->add_subview(cancelButton_);
    set_view(root);
}

void BlockPopupViewController::view_will_appear(bool) {
    setValueWithTitle(json_object_get(blockDict_, "title"), json_object_get(blockDict_, "message"),
                      json_object_get(blockDict_, "button"), json_object_get(blockDict_, "action"));
}

void BlockPopupViewController::setValueWithTitle(const json_t* title, const json_t* message, const json_t* button,
                                                 const json_t* action) {
    json_decref(actionType_);
    actionType_ = action ? json_deep_copy(action) : nullptr;
    view();
    titleLabel_->text = text_of(title);
    messageTextView_->text = text_of(message);
    cancelButton_->set_title(text_of(button), host::kControlStateNormal);
}

void BlockPopupViewController::clickCancleButton(host::Control*) {
    if (json_is_number(actionType_) && json_number_value(actionType_) == 2) {
        std::shared_ptr<host::ViewController> keep = weak_from_this().lock();
        dismiss(false, nullptr);
        if (ActiveUser::BlockCallback cb = ActiveUser::shared().blockCB()) cb();
        return;
    }
    RZ_knlExit(0);
}
