// Least form until this module lands.
#include "online/sns_buttons.h"

#include "host/host_trace.h"

uint8_t NRV_SNSShown;
int32_t NRV_SNSStartON() { return NRV_SNSShown; }
int32_t NRV_SNSTouchEvent(int32_t x, int32_t y) {
    host::trace("NRV_SNSTouchEvent", x, y);
    return 0;
}
void NRV_SNSDestroy() {}
void NRV_SNSCreate() {}
