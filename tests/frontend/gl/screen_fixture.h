// The front applet for the screens that hold text images: whatever screen a test ends on is left
// through its exit handler, and the message box and the borrowed text controls are let go, before
// the applet is torn down.
#pragma once
#include "engine/m_state.h"
#include "support/front_applet.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"

namespace testsupport {

class ScreenTest : public FrontApplet {
protected:
    void TearDown() override {
        if (STATE_fpExit != nullptr) STATE_fpExit();
        STATE_fpExit = nullptr;
        if (POPUPMSG_bOn & 1) DestroyPopup();
        DestroyTextControl(&systemTextControl);
        DestroyTextControl(&questTextControl);
        FrontApplet::TearDown();
    }
};

}  // namespace testsupport
