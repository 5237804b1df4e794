// Least form until this module lands.
#include "online/s_network.h"

#include "engine/i_net.h"
#include "host/host_trace.h"

uint8_t NW_nState;
uint8_t NW_nProcessState = 1;
int32_t NW_nCurrentSendPacketType;
NW_Task NW_fpDisconnectNextTask;
NW_SendFunc NW_fpSend;
NW_ReceiveFunc NW_fpReceive;
NETBUFFER* NW_pWriteBuffer;

namespace {

constexpr uint32_t kSendBufferSize = 2112;
uint8_t sendBytes[kSendBufferSize];
NETBUFFER sendBuffer{0, kSendBufferSize, 0, 0, 0, sendBytes};
std::vector<std::vector<uint8_t>> sent;

}  // namespace

void NW_Disconnect() {
    NW_nState = 1;
    if (NW_fpDisconnectNextTask) NW_fpDisconnectNextTask();
}
void NW_Destroy() {
    NW_nState = 0;
    NW_pWriteBuffer = nullptr;
    sent.clear();
}
// Least forms until the client lands: a packet is prepared in a fixed send buffer and a send
// records its bytes.
int32_t NW_PreparePacket(int32_t type) {
    NET_ClearBuffer(&sendBuffer);
    NET_WriteUInt16(&sendBuffer, 0);
    NET_WriteUInt16(&sendBuffer, static_cast<uint32_t>(type));
    NET_WriteInt16(&sendBuffer, 0);
    NW_pWriteBuffer = &sendBuffer;
    return 1;
}
int32_t NW_Send(int32_t type) {
    host::trace("NW_Send", type);
    NW_nCurrentSendPacketType = type;
    if (NW_pWriteBuffer == nullptr || NW_pWriteBuffer->pData == nullptr) return 0;
    const uint32_t n = NW_pWriteBuffer->nPos;
    NW_pWriteBuffer->pData[0] = static_cast<uint8_t>((n - 2) >> 8);
    NW_pWriteBuffer->pData[1] = static_cast<uint8_t>(n - 2);
    sent.emplace_back(NW_pWriteBuffer->pData, NW_pWriteBuffer->pData + n);
    NW_pWriteBuffer = nullptr;
    return 1;
}
void NW_NextNetworkError() {}
std::vector<std::vector<uint8_t>> NW_TakeSentPackets() {
    std::vector<std::vector<uint8_t>> out;
    out.swap(sent);
    return out;
}
void NW_PopupNetworkError(uint64_t) {}
void NW_PopupSaveNoKey(uint64_t) {}
void NW_NoKeyInput(uint64_t) {}
