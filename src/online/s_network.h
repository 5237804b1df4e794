// The engine's TCP client.
#pragma once
#include <cstdint>

extern uint8_t NW_nState;  // 0 released, 1 disconnected, 2 and above in use
typedef void (*NW_Task)();
extern NW_Task NW_fpDisconnectNextTask;  // run by NW_Disconnect after disconnecting
void NW_Disconnect();
void NW_Destroy();
// Close callback of the network error box.
void NW_PopupNetworkError(uint64_t param);
// Yes callback of the save-or-leave box: saves, then NW_NoKeyInput.
void NW_PopupSaveNoKey(uint64_t param);
// No callback of the save-or-leave box.
void NW_NoKeyInput(uint64_t param);
