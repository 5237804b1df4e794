// Least form until the front end lands: the init state shows a plain loading screen drawn by the
// software renderer.
#include "frontend/state_init.h"

#include "engine/main.h"
#include "graphics/i_graphic.h"

int32_t STATE_EnterInit() { return 0; }
int32_t STATE_ExitInit() { return 0; }

int32_t STATE_ProcessInit() {
    GRP_Clear(0, 0, 0);
    GRP_nColor = GRP_procGetPixelFromRGB(255, 255, 255);
    const int32_t cx = static_cast<int32_t>(GRP_nScreenWidth / 2), cy = static_cast<int32_t>(GRP_nScreenHeight / 2);
    GRP_DrawString("Velmar", cx, cy - 20, GRP_ANCHOR_CENTER);
    GRP_DrawRect(cx - 60, cy, 120, 8);
    GRP_nColor = GRP_procGetPixelFromRGB(90, 170, 255);
    GRP_FillRect(cx - 58, cy + 2, static_cast<int32_t>(g_nGlobalFrame % 60) * 2, 5);
    GRP_Flush();
    return 0;
}

int32_t STATE_PressKeyInit(int32_t) { return 0; }
