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

// Least forms until the social buttons land: the calls are recorded; nobody has liked the game.
int32_t NRV_SNSFacebookLike_Check() {
    host::trace("NRV_SNSFacebookLike_Check");
    return 0;
}
void NRV_SNSStart() { host::trace("NRV_SNSStart"); }
void NRV_SNSEnd() { host::trace("NRV_SNSEnd"); }
void NRV_SNSSetButton(int32_t n, int32_t x, int32_t y) { host::trace("NRV_SNSSetButton", n, x, y); }

// Least forms until the social state machine lands: the calls are recorded.
void SetSNSState(int32_t state) { host::trace("SetSNSState", state); }
void Catched() { host::trace("Catched"); }
