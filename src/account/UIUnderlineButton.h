// A button whose title is underlined: the line is stroked in the title's colour one point under
// the title's lowest reach.
#pragma once
#include <memory>

#include "host/host_view.h"

class UIUnderlineButton : public host::Button {
public:
    using host::Button::Button;
    static std::shared_ptr<UIUnderlineButton> underlinedButton() { return std::make_shared<UIUnderlineButton>(); }
    // Strokes the underline into the current graphics context (nothing without one).
    void drawRect(const host::Rect& rect);
};
