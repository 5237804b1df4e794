/*
 * A toggle button made of two cap images, a middle button with a label, and a check mark. It can
 * be placed by frame or by constraints. The factories create it through a shared pointer before
 * setup runs, because setup and buttonLayout need weak_from_this, which gives nothing during
 * construction. Touch events on the middle button come back through weak targets. The press
 * handlers preview a look, and only touch-up-inside changes isToggled_ and tells the delegate.
 * resourceBundle_ is stored at the end of setup and used by every later image swap.
 */
#include "account/UIToggleButton.h"

#include "account/nrvImageNamedBundle.h"
#include "host/host_layout.h"

namespace {

const char* kOffLeft = "00_btn_default_l.png";
const char* kOffRight = "00_btn_default_r.png";
const char* kOffMiddle = "00_btn_default_m_1.png";
const char* kOnLeft = "00_btn_select_l.png";
const char* kOnRight = "00_btn_select_r.png";
const char* kOnMiddle = "00_btn_select_m_1.png";
const char* kCheck = "00_check_btn.png";
const host::Color kWhite{1, 1, 1, 1};

// Any idiom other than phone is treated as a pad, with 20-point caps instead of 10.
bool pad() { return host::user_interface_idiom() != host::kIdiomPhone; }

}  // namespace

std::shared_ptr<UIToggleButton> UIToggleButton::initWithBundle(const std::optional<host::ResourceBundle>& bundle) {
    auto b = std::make_shared<UIToggleButton>();
    b->buttonLabelFontSize_ = 12;
    b->setup(std::nullopt, bundle);
    return b;
}

std::shared_ptr<UIToggleButton> UIToggleButton::initWithFrame(const host::Rect& frame,
                                                              const std::optional<host::ResourceBundle>& bundle) {
    auto b = std::make_shared<UIToggleButton>();
    b->frame = frame;
    b->setup(frame, bundle);
    return b;
}

void UIToggleButton::setup(const std::optional<host::Rect>& placed, const std::optional<host::ResourceBundle>& bundle) {
    const bool isPad = pad();
    const float s = isPad ? 20 : 10;
    auto image = [&bundle](const char* name) { return UIImageNrvImageNamedBundle::imageNamed(name, bundle); };
    leftSideOfButton_ = std::make_shared<host::ImageView>();
    rightSideOfButton_ = std::make_shared<host::ImageView>();
    leftSideOfButton_->set_image(image(kOffLeft));
    rightSideOfButton_->set_image(image(kOffRight));
    // Only initWithFrame places the parts by frame; initWithBundle leaves them for the
    // constraints.
    if (placed) {
        leftSideOfButton_->frame = host::Rect{0, 0, s, placed->height};
        rightSideOfButton_->frame = host::Rect{placed->width - s, 0, s, placed->height};
    }
    checkBtn_ = std::make_shared<host::ImageView>();
    checkBtn_->set_image(image(kCheck));
    // The middle spans the space between the caps: a 200-point frame on a phone gives x 10 and
    // width 180.
    mainButton_ = std::make_shared<host::Button>(placed ? host::Rect{s, 0, placed->width - 2 * s, placed->height} : host::Rect{},
                                                 host::kButtonTypeCustom);
    mainButton_->set_image(image(kOffMiddle), host::kControlStateNormal);
    mainButton_->set_image(image(kOnMiddle), host::kControlStateHighlighted);
    mainButton_->content_horizontal_alignment = host::kContentAlignFill;
    buttonLabel_ = std::make_shared<host::Label>();
    buttonLabel_->text = "TitleText";
    // Uses the stored size, which is why initWithBundle sets buttonLabelFontSize_ before calling
    // setup.
    buttonLabel_->font = host::FontDescription{"Helvetica-Bold", buttonLabelFontSize_};
    // The label gets no background colour, so the middle image shows through.
    buttonLabel_->background_color.reset();
    buttonLabel_->text_alignment = 1;
    add_subview(leftSideOfButton_);
    add_subview(rightSideOfButton_);
    add_subview(mainButton_);
    add_subview(checkBtn_);
    mainButton_->add_subview(buttonLabel_);
    // The targets hold the button weakly, because the button owns mainButton_ and mainButton_ owns
    // the targets; a strong capture would keep all three alive. Events after the button is gone
    // are dropped.
    std::weak_ptr<host::View> self = weak_from_this();
    auto target = [self](void (UIToggleButton::*method)(host::Control*)) {
        return [self, method](host::Control* sender) {
            if (auto b = std::static_pointer_cast<UIToggleButton>(self.lock())) ((*b).*method)(sender);
        };
    };
    mainButton_->add_target(host::kControlEventTouchUpInside, target(&UIToggleButton::buttonTouchUpInside));
    mainButton_->add_target(host::kControlEventTouchDragExit, target(&UIToggleButton::buttonDragExit));
    mainButton_->add_target(host::kControlEventTouchDown, target(&UIToggleButton::buttonTouched));
    mainButton_->add_target(host::kControlEventTouchDragEnter, target(&UIToggleButton::buttonDragEnter));
    // This is zero for initWithBundle, so the label starts at x -100 until the constraints centre
    // it. A 180-point middle on a phone gives x -10 instead.
    const float middleWidth = mainButton_->frame.width;
    checkBtn_->frame = isPad ? host::Rect{s, -10, 50, 48} : host::Rect{s, -5, 25, 24};
    buttonLabel_->frame = isPad ? host::Rect{middleWidth / 2 - 200, 16, 400, 28} : host::Rect{middleWidth / 2 - 100, 8, 200, 14};
    // The check mark shows only in the on state; toggleState switches it.
    checkBtn_->hidden = true;
    // Runs after every part is added, since the constraints refer to the parts and to the button
    // itself.
    buttonLayout();
    resourceBundle_ = bundle;
}

void UIToggleButton::setTitleText(const std::string& text) {
    titleText_ = text;
    buttonLabel_->text = text;
}

void UIToggleButton::setDefaultButtonColor(const host::Color& color) {
    buttonLabel_->text_color = color;
    defaultButtonColor_ = color;
}

void UIToggleButton::setButtonLabelFontSize(float size) {
    buttonLabelFontSize_ = size;
    buttonLabel_->font = host::FontDescription{"Helvetica-Bold", size};
}

void UIToggleButton::buttonLayout() {
    // Turns off autoresizing translation so these constraints alone place the parts.
    for (host::View* v : {static_cast<host::View*>(checkBtn_.get()), static_cast<host::View*>(buttonLabel_.get()),
                          static_cast<host::View*>(leftSideOfButton_.get()),
                          static_cast<host::View*>(rightSideOfButton_.get()), static_cast<host::View*>(mainButton_.get())})
        v->translates_autoresizing_mask_into_constraints = false;
    using host::LayoutConstraint;
    std::shared_ptr<host::View> self = weak_from_this().lock();
    std::shared_ptr<host::View> middle = mainButton_, label = buttonLabel_, left = leftSideOfButton_,
                                right = rightSideOfButton_, check = checkBtn_;
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutCenterX, label, host::kLayoutCenterX));
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutCenterY, label, host::kLayoutCenterY));
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutTop, left, host::kLayoutTop));
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutBottom, left, host::kLayoutBottom));
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutTop, right, host::kLayoutTop));
    add_constraint(LayoutConstraint::equal(middle, host::kLayoutBottom, right, host::kLayoutBottom));
    if (self) {  // the factories hold every button by a shared pointer
        add_constraint(LayoutConstraint::equal(middle, host::kLayoutTop, self, host::kLayoutTop));
        add_constraint(LayoutConstraint::equal(middle, host::kLayoutBottom, self, host::kLayoutBottom));
    }
    mainButton_->content_mode = host::kContentModeScaleToFill;
    const std::map<std::string, std::shared_ptr<host::View>> names{
        {"_leftSideOfButton", left}, {"_mainButton", middle}, {"_rightSideOfButton", right}};
    const bool isPad = pad();
    // The caps keep fixed widths at the button's edges, and the middle stretches to fill whatever
    // lies between them.
    add_constraints(host::constraints_with_visual_format(
        isPad ? "H:|[_leftSideOfButton(==20)][_mainButton][_rightSideOfButton(==20)]|"
              : "H:|[_leftSideOfButton(==10)][_mainButton][_rightSideOfButton(==10)]|",
        names));
    // The same size and offset as the frame set in setup: 25×24 and 5 points above the middle on a
    // phone, 50×48 and 10 points above on a pad.
    add_constraint(LayoutConstraint::fixed(check, host::kLayoutHeight, isPad ? 48 : 24));
    add_constraint(LayoutConstraint::fixed(check, host::kLayoutWidth, isPad ? 50 : 25));
    add_constraint(LayoutConstraint::equal(check, host::kLayoutLeft, middle, host::kLayoutLeft));
    add_constraint(LayoutConstraint::equal(check, host::kLayoutTop, middle, host::kLayoutTop, isPad ? -10 : -5));
}

// Swaps the cap images and sets the middle image for only the given control state. It then colours
// every label inside the middle button, white for on or the default colour for off.
void UIToggleButton::showLook(bool on, unsigned middleState) {
    auto image = [this](const char* name) { return UIImageNrvImageNamedBundle::imageNamed(name, resourceBundle_); };
    leftSideOfButton_->set_image(image(on ? kOnLeft : kOffLeft));
    rightSideOfButton_->set_image(image(on ? kOnRight : kOffRight));
    mainButton_->set_image(image(on ? kOnMiddle : kOffMiddle), middleState);
    const host::Color color = on ? kWhite : defaultButtonColor_;
    for (const auto& v : mainButton_->subviews())
        if (auto* label = dynamic_cast<host::Label*>(v.get())) label->text_color = color;
}

// A press previews the look a release would give, the opposite of the current state, in the
// highlighted image.
void UIToggleButton::buttonTouched(host::Control*) { showLook(!isToggled_, host::kControlStateHighlighted); }

void UIToggleButton::buttonDragEnter(host::Control* sender) { buttonTouched(sender); }

// Leaving the button restores the current state's look; entering again previews the opposite once
// more.
void UIToggleButton::buttonDragExit(host::Control*) { showLook(isToggled_, host::kControlStateHighlighted); }

// The delegate is told after the switch, so it receives the new state and isToggled() already
// agrees.
void UIToggleButton::buttonTouchUpInside(host::Control*) {
    toggleState();
    if (delegate_ != nullptr) delegate_->toggleButtonStatusChanged(this, isToggled_);
}

// Can be called on its own to switch state without telling the delegate. Each branch sets the
// look, the flag and the check mark together, so the three stay in step.
void UIToggleButton::toggleState() {
    if (!isToggled_) {
        showLook(true, host::kControlStateNormal);
        isToggled_ = true;
        checkBtn_->hidden = false;
    } else {
        showLook(false, host::kControlStateNormal);
        isToggled_ = false;
        checkBtn_->hidden = true;
    }
}
