// Least form until this module lands.
#include "graphics/w_Graphic.h"

void GRPX_ReSetClip() {}
void GRPX_Destroy() {}
int32_t GRPX_GetTextWidthWithFont(const char*, int32_t, int32_t) { return -1; }
