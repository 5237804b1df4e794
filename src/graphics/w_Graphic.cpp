// Least form until the extended graphics land.
#include "graphics/w_Graphic.h"

int32_t GRPX_GetTextWidthWithFont(const char*, int32_t, int32_t) { return -1; }
