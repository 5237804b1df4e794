// Least form until this module lands.
#include "touch/vp_control.h"

void VP_TouchEvent(uint32_t, uint32_t, uint32_t) {}
void VP_Destroy() {}
