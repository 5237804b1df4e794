/*
 * Keeps one full-screen colour cover whose type and progress SURFACE_Command sets and
 * SURFACE_Process advances and draws once a frame; the check calls report whether a fade runs.
 */
#include "ui/s_ui_surface.h"

#include "graphics/w_Graphic.h"

int32_t SURFACE_nType = SURFACE_OFF;
uint32_t SURFACE_nParam1 = 0;
int32_t SURFACE_nParam2 = 0;

void SURFACE_Command(int32_t type, uint32_t colour, int32_t progress) {
    switch (type) {
    case SURFACE_FADE_IN:
        SURFACE_nParam1 = colour;
        SURFACE_nParam2 = 0;
        break;
    case SURFACE_FADE_OUT:
        SURFACE_nParam1 = colour;
        SURFACE_nParam2 = 100;
        break;
    case SURFACE_HOLD:
        SURFACE_nParam1 = colour;
        SURFACE_nParam2 = progress;
        break;
    default:
        SURFACE_nType = SURFACE_OFF;
        return;
    }
    SURFACE_nType = type;
}

void SURFACE_Process() {
    if (SURFACE_nType < SURFACE_FADE_IN || SURFACE_nType > SURFACE_HOLD) return;
    // A fade moves 25 a frame over four drawn frames: fading out draws the cover at 25, 50, 75,
    // 100 per cent, fading in at 75, 50, 25, 0; the last turns the type off, so the next call
    // draws nothing. SURFACE_HOLD is drawn unchanged every frame.
    if (SURFACE_nType == SURFACE_FADE_OUT) {
        SURFACE_nParam2 -= 25;
        if (SURFACE_nParam2 <= 0) {
            SURFACE_nParam2 = 0;
            SURFACE_nType = SURFACE_OFF;
        }
    } else if (SURFACE_nType == SURFACE_FADE_IN) {
        SURFACE_nParam2 += 25;
        if (SURFACE_nParam2 >= 100) {
            SURFACE_nParam2 = 100;
            SURFACE_nType = SURFACE_OFF;
        }
    }
    GRPX_FillRect(0, 0, GRPX_GetScreenWidth(), GRPX_GetScreenHeight(),
                  GRPX_GetColorFromGRPWithAlpha(static_cast<int32_t>(SURFACE_nParam1), 100 - SURFACE_nParam2));
}

int32_t SURFACE_CheckPressKey() { return SURFACE_nType == SURFACE_FADE_IN || SURFACE_nType == SURFACE_FADE_OUT; }
int32_t SURFACE_CheckProcess() { return SURFACE_CheckPressKey(); }
