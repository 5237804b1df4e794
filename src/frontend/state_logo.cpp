// Top-level state 2: the logo animation over white, then the title. Nothing switches to it.
#include "frontend/state_logo.h"

#include "engine/i_key.h"
#include "engine/m_state.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snaani.h"
#include "graphics/i_snasys.h"
#include "ui/s_ui_popupmsg.h"

uint8_t LOGO_nState;
int32_t LOGO_nFrame;

namespace {
// The logo phase lasts 20 frames, and its first and last four frames fade in and out.
constexpr int32_t kLogoFrames = 20;  // frames of the logo phase
constexpr int32_t kFadeFrames = 4;
constexpr int32_t kSelectKey = 4;

// Displays narrower than 200 pixels use their own animation IDs and a smaller vertical offset for
// the animation.
bool Narrow() { return GRP_nDisplayW < 200; }

// Steps of the animation; 0 when it cannot be loaded.
int32_t StepCount(int32_t id) {
    // The group's cached animation is used first. Only when it is missing and SNASYS_LoadAnimation
    // returns nonzero is it looked up again, so a failed load gives 0 steps.
    const SNAANI* ani = SNASYS_GetAnimation(LOGOSTATE_GetAnimationGroup(), id);
    if (ani == nullptr && SNASYS_LoadAnimation(LOGOSTATE_GetAnimationGroup(), id) != 0)
        ani = SNASYS_GetAnimation(LOGOSTATE_GetAnimationGroup(), id);
    return ani != nullptr ? ani->nCount : 0;
}

// Draws step n of the animation centred on the display, with the opacity in per cent.
void DrawStep(int32_t id, int32_t n, int32_t dy, int32_t opacity) {
    // Nothing is drawn at zero or negative opacity. The alpha filter is pushed only for partial
    // opacity, so each GRP_AddAlpha is paired with one GRP_RemoveFilter.
    if (opacity <= 0) return;
    const bool faded = opacity < 100;
    if (faded) GRP_AddAlpha(static_cast<uint32_t>(opacity));
    SNASYS_DrawAnimationEx(LOGOSTATE_GetAnimationGroup(), id, n, GRP_nDisplayW / 2, GRP_nDisplayH / 2 + dy, 0);
    if (faded) GRP_RemoveFilter();
}
}  // namespace

int32_t LOGOSTATE_GetAnimationGroup() { return 0; }

int32_t LOGOSTATE_GetAnimationID() {
    if (LOGO_nState == 1) return Narrow() ? 260 : 253;
    return Narrow() ? 257 : 254;
}

int32_t STATE_EnterLogo() {
    LOGO_nFrame = 0;
    LOGO_nState = 1;
    return 0;
}

int32_t STATE_ExitLogo() { return 0; }

int32_t STATE_ProcessLogo() {
    GRP_Clear(255, 255, 255);
    const int32_t id = LOGOSTATE_GetAnimationID();
    const int32_t n = LOGO_nFrame;
    if (LOGO_nState == 1) {
        int32_t opacity = 100;
        // Fade in: opacity is 25*n up to n=4 (n=0 gives 0 and is skipped, n=2 gives 50). Fade out:
        // from n=16 it is 25*(20-n), so n=16 gives 100 and n=19 gives 25.
        if (n <= kFadeFrames) opacity = 25 * n;
        else if (n >= kLogoFrames - kFadeFrames) opacity = 25 * (kLogoFrames - n);
        DrawStep(id, 0, 0, opacity);
        GRP_Flush();
        // After frame 19 is drawn the counter reaches 20 and the title is set, so opacity 0 at
        // n=20 is never drawn.
        if (++LOGO_nFrame >= kLogoFrames) STATE_Set(STATE_TITLE);
        return 0;
    }
    const int32_t steps = StepCount(id);
    // fromEnd counts the steps left including this one. With 10 steps, n=6 gives fromEnd 4 and
    // opacity 75, and n=9 gives fromEnd 1 and opacity 0, which is not drawn.
    const int32_t fromEnd = steps - n;
    DrawStep(id, n, Narrow() ? 20 : 30, fromEnd <= kFadeFrames ? 25 * (fromEnd - 1) : 100);
    GRP_Flush();
    // With 0 steps, frame 0 is not drawn and the counter passes at once, so the logo phase starts.
    if (++LOGO_nFrame >= steps) {
        LOGO_nState = 1;
        LOGO_nFrame = 0;
    }
    return 0;
}

int32_t STATE_PressKeyLogo(int32_t key) {
    // An open popup takes every key before the logo does.
    if (POPUPMSG_bOn & 1) {
        POPUPMSG_PressKey(key);
        return 0;
    }
    // In the animation phase the select key jumps ahead to the last four steps so the animation
    // still fades out. It never moves the frame backwards, and with fewer than four steps it
    // clamps to 0.
    if (LOGO_nState == 0 && key == KEYSET_nData[kSelectKey]) {
        const int32_t last = StepCount(LOGOSTATE_GetAnimationID()) - kFadeFrames;
        if (LOGO_nFrame < last) LOGO_nFrame = last > 0 ? last : 0;
    }
    return 0;
}
