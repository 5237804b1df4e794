#include "graphics/w_Graphic.h"

#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "platform/RZ_graphic.h"

uint8_t GRPX_Use_Flag = 0;

// ---- The textured frame ----

void GRPX_Start() {
    GRPX_SetFlag(1);
    GRP_Flush();
}

void GRPX_End() {
    SGL_Flush();
    GRPX_SetFlag(0);
}

void GRPX_SetFlag(uint8_t flag) { GRPX_Use_Flag = flag; }

uint8_t GRPX_GetFlag() { return GRPX_Use_Flag; }

void GRPX_Flush() { SGL_FrameBufferToScreen(); }

// The flush operation of the graphics function table is SGL_grpFlushLcd once the 2D library is
// set up; before that (or in a run without GL) whatever the platform put there presents the
// software frame buffer. Both ignore the arguments.
void GRPX_FlushAll() {
    if (__RZ_grpFlushLcd != nullptr) __RZ_grpFlushLcd(0, 0, 0, 0, 0, 0);
}

// ---- Least forms until the rest of this module lands ----

void GRPX_ReSetClip() {}
void GRPX_Destroy() {}
int32_t GRPX_GetTextWidthWithFont(const char*, int32_t, int32_t) { return -1; }
