// Least form until this module lands.
#include "online/sns_buttons.h"

int32_t NRV_SNSStartON() { return 0; }
int32_t NRV_SNSTouchEvent(int32_t, int32_t) { return 0; }
void NRV_SNSDestroy() {}
