// Least form until this module lands.
#include "online/s_network.h"

uint8_t NW_nState;
NW_Task NW_fpDisconnectNextTask;
void NW_Disconnect() {
    NW_nState = 1;
    if (NW_fpDisconnectNextTask) NW_fpDisconnectNextTask();
}
void NW_Destroy() { NW_nState = 0; }
void NW_PopupNetworkError(uint64_t) {}
void NW_PopupSaveNoKey(uint64_t) {}
void NW_NoKeyInput(uint64_t) {}
