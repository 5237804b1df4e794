// Least form until this module lands.
#include "touch/w_TouchUIView.h"

uint8_t TouchUIView_bAIConfig;
void TouchUIView_TouchEvent(int32_t, uint32_t, uint32_t) {}
