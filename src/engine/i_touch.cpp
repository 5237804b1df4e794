// Least form until this module lands.
#include "engine/i_touch.h"

void TOUCH_Create() {}
void TOUCH_Destroy() {}
