// The front applet for the screens that hold text images: whatever screen a test ends on is left
// through its exit handler, and the message box and the borrowed text controls are let go, before
// the applet is torn down.
#pragma once
#include <string>

#include "engine/m_state.h"
#include "host/host_log.h"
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

// The same, with the engine's log taken into `log` for the whole test.
class LoggedScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        host::log_capture(&log);
    }
    void TearDown() override {
        host::log_capture(nullptr);
        ScreenTest::TearDown();
    }
    std::string log;
};

}  // namespace testsupport
