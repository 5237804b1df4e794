// The engine's TCP client.
#pragma once
#include <cstdint>
#include <vector>

struct NETBUFFER;

extern uint8_t NW_nState;  // 0 released, 1 disconnected, 2 and above in use
extern uint8_t NW_nProcessState;  // 1 idle (keys active), 2 waiting for a reply
extern int32_t NW_nCurrentSendPacketType;  // the type of the request last sent
typedef void (*NW_Task)();
extern NW_Task NW_fpDisconnectNextTask;  // run by NW_Disconnect after disconnecting
// The protocol user's send hook (packet type) and its handler of received packets (packet type, body).
typedef int32_t (*NW_SendFunc)(int32_t type);
typedef void (*NW_ReceiveFunc)(int32_t type, NETBUFFER* buffer);
extern NW_SendFunc NW_fpSend;
extern NW_ReceiveFunc NW_fpReceive;
extern NETBUFFER* NW_pWriteBuffer;  // the packet being prepared; null when none
void NW_Disconnect();
void NW_Destroy();
// Starts a packet of the type in the send buffer (length slot, type, server class): 1, or 0 when
// no buffer could be had.
int32_t NW_PreparePacket(int32_t type);
// Sends the prepared packet; 1, or 0 when none was prepared.
int32_t NW_Send(int32_t type);
// The network-error hook.
void NW_NextNetworkError();
// The packets handed to NW_Send since the last take, each as its whole bytes, oldest first.
std::vector<std::vector<uint8_t>> NW_TakeSentPackets();
// Close callback of the network error box.
void NW_PopupNetworkError(uint64_t param);
// Yes callback of the save-or-leave box: saves, then NW_NoKeyInput.
void NW_PopupSaveNoKey(uint64_t param);
// No callback of the save-or-leave box.
void NW_NoKeyInput(uint64_t param);
