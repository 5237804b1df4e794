// Least form until this module lands.
#include "graphics/w_Graphic.h"

void GRPX_ReSetClip() {}
void GRPX_Destroy() {}
