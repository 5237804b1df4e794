// The pressed look of the menu screens' buttons on the sample bundle, headless on the virtual
// clock: held down, a button of the hub invitation, the main menu, the save slots and the scenario
// choice shows its pressed frame over it, fading in by half on each frame of its press animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/m_state.h"
#include "frontend/gl/screen_fixture.h"
#include "frontend/menustate_util.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_ImageSystem.h"
#include "support/gl_recorder.h"
#include "support/ui_fixture.h"

namespace {

class PressedLook : public testsupport::ScreenTest {
protected:
    // The alphas (16.16) of the draws of the part of the unit with its box at (x, y).
    static std::vector<int32_t> AlphasAt(const std::vector<glrec::Draw>& draws, int32_t unit, const IMGLOC* part,
                                         int32_t x, int32_t y) {
        const SGL_Texture* texture = IMGSYS_GetGroup(unit);
        std::vector<int32_t> alphas;
        for (const glrec::Draw& d : draws) {
            if (d.texture0 != texture->GetName() || !uitest::Same(uitest::QuadOf(d), x, y, part->w, part->h)) continue;
            // The part's own source corner: the normal look may be drawn in the same box.
            int32_t s0 = d.coord0[0], t0 = d.coord0[1];
            for (int i = 1; i < 4; ++i) {
                s0 = std::min(s0, d.coord0[2 * i]);
                t0 = std::min(t0, d.coord0[2 * i + 1]);
            }
            const double sx = s0 * static_cast<double>(texture->GetGLWidth()) / 65536;
            const double sy = t0 * static_cast<double>(texture->GetGLHeight()) / 65536;
            if (std::abs(sx - part->sx) < 0.6 && std::abs(sy - part->sy) < 0.6) alphas.push_back(d.color[3]);
        }
        return alphas;
    }
};

TEST_F(PressedLook, AHeldButtonShowsItsPressedFrameFadingIn) {
    struct Case {
        const char* what;
        uint16_t state;
        int32_t touchX, touchY;  // a point of the button
        int32_t unit, part;      // its pressed frame
        int32_t x, y;            // where the frame is drawn
        bool centred;            // centred on (x, y), else its corner at (x, y)
    } cases[] = {
        {"hub invitation, later", STATE_HUB, 165, 269, 11, 6, 96, 250, false},
        {"main menu, new game", STATE_MENU, 240, 142, 8, 2, 124, 117, false},
        {"save slots, slot 0", STATE_SAVESLOT, 240, 89, 7, 6, 240, 89, true},
        {"scenario, new game", STATE_SCENARIO, 240, 132, 8, 2, 240, 132, true},
    };
    BootToTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STATESAVESLOT_nEnterType = 0;
        STATE_Set(c.state);
        Step(12);  // past the main menu's opening, which a touch would only end
        const IMGLOC* part = IMGSYS_GetLoc(c.unit, c.part);
        ASSERT_NE(part, nullptr);
        const int32_t left = (c.centred ? c.x - (part->w >> 1) : c.x) + part->ox;
        const int32_t top = (c.centred ? c.y - part->h / 2 : c.y) + part->oy;
        Touch(kPress, c.touchX, c.touchY);
        // Frame by frame while the finger stays down: unseen, half, whole; then it stays whole.
        const int32_t want[4] = {0, 65536 / 2, 65536, 65536};
        for (int32_t frame = 0; frame < 4; ++frame) {
            glrec::Recording rec;
            Step();
            const std::vector<int32_t> alphas = AlphasAt(rec.Take(), c.unit, part, left, top);
            if (frame == 0 && alphas.empty()) continue;  // a fully transparent part may draw nothing
            ASSERT_EQ(alphas.size(), 1u) << "frame " << frame;
            EXPECT_NEAR(alphas[0], want[frame], 700) << "frame " << frame;
        }
        EXPECT_EQ(STATE_nState, c.state) << "no action while the button is held";
        Touch(kRelease, 0, 0);
        Step(4);
        STATE_Set(STATE_TITLE);
        Step();
    }
}

}  // namespace
