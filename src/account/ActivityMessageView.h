// The small "Loading..." box with a spinning indicator that the agreement web views show while a
// page loads: black with rounded corners, centred on the screen, sized from the screen and the
// status bar's orientation; its text follows the device language.
#pragma once
#include <memory>
#include <string>

#include "host/host_view.h"

class ActivityMessageView : public host::View {
public:
    // Builds the box, hidden.
    ActivityMessageView();
    static std::shared_ptr<ActivityMessageView> init() { return std::make_shared<ActivityMessageView>(); }

    // Sets the frame from the main screen's bounds and the status bar's orientation.
    void calcLayout();
    static std::string getDefaultMessage();
    // When hidden: the default text, the indicator spinning, shown. Always true.
    bool show();
    // When shown: hidden, the indicator stopped. Always true.
    bool hide();
    bool isShow() const { return !hidden; }

    const std::shared_ptr<host::ActivityIndicatorView>& indicator() const { return indicator_; }
    void setIndicator(const std::shared_ptr<host::ActivityIndicatorView>& v) { indicator_ = v; }
    const std::shared_ptr<host::Label>& label() const { return label_; }
    void setLabel(const std::shared_ptr<host::Label>& v) { label_ = v; }

private:
    std::shared_ptr<host::ActivityIndicatorView> indicator_;
    std::shared_ptr<host::Label> label_;
};
