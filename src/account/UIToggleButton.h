// A stretchable three-part button of the agreement interface, drawn from the resource bundle's
// images, with a label and a check mark; each completed tap switches it between its off and on
// looks and tells the delegate. A press shows the look a release would give until the finger
// leaves or lifts.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"

class UIToggleButton;

class UIToggleButtonDelegate {
public:
    virtual ~UIToggleButtonDelegate() = default;
    virtual void toggleButtonStatusChanged(UIToggleButton* button, bool toggled) = 0;
};

class UIToggleButton : public host::View {
public:
    // A button without a frame, placed by constraints; its label at 12 points.
    static std::shared_ptr<UIToggleButton> initWithBundle(const std::optional<host::ResourceBundle>& bundle);
    // A button with its parts placed in the frame; its label at 12 points too until
    // setButtonLabelFontSize.
    static std::shared_ptr<UIToggleButton> initWithFrame(const host::Rect& frame,
                                                         const std::optional<host::ResourceBundle>& bundle);
    UIToggleButton() = default;

    void setTitleText(const std::string& text);
    const std::string& titleText() const { return titleText_; }
    void setDefaultButtonColor(const host::Color& color);
    const host::Color& defaultButtonColor() const { return defaultButtonColor_; }
    void setButtonLabelFontSize(float size);
    float buttonLabelFontSize() const { return buttonLabelFontSize_; }
    bool isToggled() const { return isToggled_; }
    void setDelegate(UIToggleButtonDelegate* delegate) { delegate_ = delegate; }
    UIToggleButtonDelegate* delegate() const { return delegate_; }

    void toggleState();
    // Installs the constraints of the caps, the middle, the label and the check mark.
    void buttonLayout();
    void buttonTouched(host::Control* sender);
    void buttonDragEnter(host::Control* sender);
    void buttonDragExit(host::Control* sender);
    void buttonTouchUpInside(host::Control* sender);

    const std::shared_ptr<host::ImageView>& leftSideOfButton() const { return leftSideOfButton_; }
    const std::shared_ptr<host::ImageView>& rightSideOfButton() const { return rightSideOfButton_; }
    const std::shared_ptr<host::Button>& mainButton() const { return mainButton_; }
    const std::shared_ptr<host::Label>& buttonLabel() const { return buttonLabel_; }
    const std::shared_ptr<host::ImageView>& checkBtn() const { return checkBtn_; }
    const std::optional<host::ResourceBundle>& resourceBundle() const { return resourceBundle_; }

private:
    void setup(const std::optional<host::Rect>& frame, const std::optional<host::ResourceBundle>& bundle);
    // The off or on look, the middle image in the button's normal or highlighted state.
    void showLook(bool on, unsigned middleState);

    bool isToggled_ = false;
    float buttonLabelFontSize_ = 12;
    std::string titleText_;
    UIToggleButtonDelegate* delegate_ = nullptr;
    host::Color defaultButtonColor_{0, 0, 0, 1};
    std::shared_ptr<host::ImageView> leftSideOfButton_;
    std::shared_ptr<host::ImageView> rightSideOfButton_;
    std::shared_ptr<host::Button> mainButton_;
    std::shared_ptr<host::Label> buttonLabel_;
    std::shared_ptr<host::ImageView> checkBtn_;
    std::optional<host::ResourceBundle> resourceBundle_;
};
