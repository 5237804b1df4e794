// Least form until this module lands.
#include "touch/w_TouchUIView.h"

#include "host/host_trace.h"

uint8_t TouchUIView_bAIConfig;
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y) { host::trace("TouchUIView_TouchEvent", event, x, y); }
void TouchUIView_Init() { host::trace("TouchUIView_Init"); }
void TouchUIView_SetState(int32_t page) { host::trace("TouchUIView_SetState", page); }
void TouchUIView_Draw() { host::trace("TouchUIView_Draw"); }
