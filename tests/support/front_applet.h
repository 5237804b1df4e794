// The applet booted to its title on the sample bundle, for the front-end screens: frames stepped
// on the virtual clock, touches handed in at screen points as the game view sends them (device
// pixels, twice the points), keys, and the run scripts of tests/scripts played with their touches.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/m_state.h"
#include "engine/main.h"
#include "hub/QuorSocialDefines.h"
#include "support/applet_fixture.h"
#include "support/engine_reset.h"

namespace testsupport {

class FrontApplet : public AppletTest {
protected:
    enum { kPress = 23, kRelease = 24, kMove = 25 };
    // Boots to the title (frame 47).
    void BootToTitle() {
        DelegateCall_startClet();
        while (STATE_nState != STATE_TITLE && g_nGlobalFrame < 100) RunFor(10);
        ASSERT_EQ(STATE_nState, STATE_TITLE);
    }
    // The hub page the game last asked for ("" for none): the tests name no hub server, so a page
    // ends at once (the player is told that the hub could not be reached) and the log names it.
    static std::string LastHubPage(const std::string& log) {
        static const std::string kPage = std::string(QuorNoServerReason) + " Page: ";
        const size_t at = log.rfind(kPage);
        if (at == std::string::npos) return "";
        const size_t from = at + kPage.size();
        return log.substr(from, log.find('\n', from) - from);
    }
    // Runs n more frames.
    static void Step(uint32_t n = 1) {
        const uint32_t target = g_nGlobalFrame + n;
        while (g_nGlobalFrame < target) RunFor(10);
    }
    static void Touch(uint32_t event, int32_t x, int32_t y) {
        int32_t point[2] = {2 * x, 2 * y};
        handleCletEvent(event, point, 0);
    }
    // A press and a release on the point between two frames.
    static void Tap(int32_t x, int32_t y) {
        Touch(kPress, x, y);
        Touch(kRelease, x, y);
    }
    static void Key(int32_t code) {
        handleCletEvent_Key(2, code);
        handleCletEvent_Key(3, code);
    }
    // Runs until frames frames have run, handing in the script's events (touches too) once their
    // frame has run.
    void Play(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
                const RunScriptEvent& e = script[next];
                if (RunScript_HandGameEvent(e)) continue;
                if (e.nEvent >= kPress && e.nEvent <= kMove) {
                    Touch(static_cast<uint32_t>(e.nEvent), e.a, e.b);
                } else {
                    handleCletEvent_Key(static_cast<uint32_t>(e.nEvent), e.a);
                }
            }
            RunFor(10);
        }
    }
    // Sum of the red, green and blue of the GL screen at a logical point.
    static int Brightness(int32_t x, int32_t y) {
        const auto p = Logical(x, y);
        return p[0] + p[1] + p[2];
    }
};

}  // namespace testsupport
