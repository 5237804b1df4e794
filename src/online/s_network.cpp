/*
 * Runs the client's one socket connection, either to the game server in native framing or to the
 * carrier server in DSP framing; GXG framing wraps a native packet in its own header and
 * terminator. Sends use a single send buffer: a Prepare call writes the header, the caller appends
 * fields, and NW_Send, NW_SendPacket or NW_DSPSend fill in the lengths and hand the bytes to the
 * socket, keeping a copy for NW_TakeSentPackets. Socket callbacks read a header and then a body
 * into a pool of small receive buffers or one large buffer, and queue each whole packet's buffer
 * number in the message queue. NW_Receive or NW_DSPReceive drains that queue into the handlers and
 * applies the reply and connect timeouts. NW_nState holds the life cycle (0 not created, 1 idle, 2
 * connecting, 3 writing, 4 reading, 5 connected and idle), and NW_nProcessState is 2 while a reply
 * is awaited, with key input off.
 */
#include "online/s_network.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_msgque.h"
#include "engine/i_net.h"
#include "engine/i_util.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "frontend/statemainmenu_unused.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_net.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item.h"

uint8_t NW_nState;
// 1 when no reply is awaited, 2 while one is; always set through NW_SetProcessState so that key
// input follows it.
uint8_t NW_nProcessState = 1;
uint8_t NW_nHeaderType;
// When 1, the native 2-byte length counts its own two bytes; otherwise it counts only what
// follows. For example, a 6-byte native packet carries 6 under size type 1 and 4 otherwise, on
// send and on receive alike.
uint8_t NW_nPacketSizeType;
int16_t NW_nServerClass;
RZ_NetSocket* NW_nSocket;
// The address as configured, cut to 29 characters; after a host-name lookup it is overwritten with
// the dotted numeric form that NET_ConnectSocket is given.
char NW_pConnectIP[30];
int32_t NW_nConnectPort;
int64_t NW_nConnectTime;
// Set only by sends that await a reply (NW_Send for types not in kOneWay, and NW_DSPSend); the
// reply timeout and the heartbeat both measure from it.
int64_t NW_nSendTime;
int64_t NW_nHeartbeatTime;
// The last sent type other than heartbeat and log; a received native packet of the same type ends
// the wait for a reply.
int32_t NW_nCurrentSendPacketType;
// Copied from NW_nCurrentSendPacketType on each disconnect, so that a successful session check can
// resend the request that was cut off.
int32_t NW_nLastSendPacketType;
NETBUFFER NW_sSendBuffer;
NETBUFFER NW_sReceiveBuffer[NW_RECEIVE_BUFFER_COUNT];
NETBUFFER NW_sReceiveFileBuffer;
NETBUFFER* NW_pWriteBuffer;
NETBUFFER* NW_pReadBuffer;
// The message value queued for the packet in NW_pReadBuffer: the pool index, or NW_FILE_BUFFER_MSG
// for the large buffer.
int32_t NW_nReadBufferMsg;
NW_SendFunc NW_fpSend;
NW_ReceiveFunc NW_fpReceive;
NW_Task NW_fpConnectNextTask;
NW_Task NW_fpDisconnectNextTask;
NW_Task NW_fpSystemNoticeNextTask;

// The position of each specifier is its DSP type number: SKTDSP_GetPacketType returns the index,
// and SKTDSP_GetPacketSpecifier indexes by type.
const char* const SKTDSP_pPacketType[SKTDSP_UNKNOWN] = {"IPR", "IPC", "PAR", "PAC", "UPR", "UPC", "DNR",
                                                        "DNC", "SLR", "SLC", "DLR", "DLC", "FPR", "FPC"};
NW_Task SKTDSP_fpNextInit;
NW_Task SKTDSP_fpNextDelete;
NW_Task SKTDSP_fpNextFinish;
NW_Task SKTGXG_fpNextInit;
uint32_t SKTDSP_nDrawCount;

namespace {

// Closes every DSP and GXG packet. A GXG length counts it; a DSP length counts only the
// parameters, so the reader expects one byte more.
constexpr uint8_t kTerminator = 23;
constexpr const char* kDspVersion = "DSP.01.00.01";
constexpr const char* kGxgVersion = "GXG.01.00.07";
constexpr const char* const kGxgPacketType[SKTGXG_UNKNOWN] = {"IP", "IC", "DP"};
// Width of the decimal length field in DSP and GXG headers: digits first, then zero bytes (see
// ParseLength and WriteLength).
constexpr int32_t kLengthDigits = 10;
constexpr int32_t kStatePlayLeave = 51;  // in-game state that leaves network play for the menu
constexpr uint16_t kStateLoadedGame = 7;  // top state of a game loaded from the menu
constexpr size_t kTextSize = 256;         // received texts: 255 bytes and the terminator

// Request types whose replies are not awaited.
constexpr int32_t kOneWay[] = {2,   22,  26,  53,  55,  74,  94,  98,  121, 123, 125, 150, 152, 202,
                               204, 221, 224, 234, 274, 277, 303, 317, 318, 327, 308, 511};

// What the buffer being filled expects next.
enum class ReadPhase { Header, Body, File };
// TakeReadBuffer sets it back to Header; moving a read to the large buffer leaves it unchanged.
ReadPhase readPhase = ReadPhase::Header;
// The DSP or GXG type of each receive buffer, the large one last.
int32_t receivedType[NW_RECEIVE_BUFFER_COUNT + 1];
bool writePending = false; // the send buffer holds bytes still to go out

// Created on first use and never destroyed. It holds a copy of every packet passed to StartWrite
// until NW_TakeSentPackets takes them or NW_Reset clears them.
std::vector<std::vector<uint8_t>>& sent() {
    static auto* v = new std::vector<std::vector<uint8_t>>();
    return *v;
}

bool OneWay(int32_t type) {
    for (int32_t t : kOneWay)
        if (t == type) return true;
    return false;
}

int64_t Now() { return RZ_knlCurrentTime(); }

// The index into receivedType: the pool slot, NW_RECEIVE_BUFFER_COUNT for the large buffer, or -1
// for any other buffer, such as the send buffer.
int32_t BufferIndex(const NETBUFFER* buffer) {
    if (buffer == &NW_sReceiveFileBuffer) return NW_RECEIVE_BUFFER_COUNT;
    for (int32_t i = 0; i < NW_RECEIVE_BUFFER_COUNT; ++i)
        if (buffer == &NW_sReceiveBuffer[i]) return i;
    return -1;
}

// Notes the DSP or GXG type of a receive buffer; a buffer that is none of them keeps nothing.
void SetReceivedType(const NETBUFFER* buffer, int32_t type) {
    const int32_t i = BufferIndex(buffer);
    if (i >= 0) receivedType[i] = type;
}

// The inverse of the message values that PacketDone queues; any other value gives null, and
// DrainQueue skips it.
NETBUFFER* BufferOfMessage(int32_t msg) {
    if (msg == NW_FILE_BUFFER_MSG) return &NW_sReceiveFileBuffer;
    if (msg >= 0 && msg < NW_RECEIVE_BUFFER_COUNT) return &NW_sReceiveBuffer[msg];
    return nullptr;
}

void FreeBuffer(NETBUFFER* buffer) {
    if (buffer == nullptr || buffer->pData == nullptr) return;
    NET_ClearBuffer(buffer);
}

// The bytes to read before the body length is known; in native framing this is just the 2-byte
// length.
uint32_t HeaderSize() {
    if (NW_nHeaderType == NW_HEADER_DSP) return NW_DSP_HEADER_SIZE;
    if (NW_nHeaderType == NW_HEADER_GXG) return NW_GXG_HEADER_SIZE;
    return 2;
}

// Takes the first free small receive buffer for the next header; false when none is free.
bool TakeReadBuffer() {
    for (int32_t i = 0; i < NW_RECEIVE_BUFFER_COUNT; ++i) {
        NETBUFFER& b = NW_sReceiveBuffer[i];
        // A buffer whose packet is still queued keeps nState 1 from here, so it is passed over
        // until DrainQueue has handled it and cleared it.
        if (b.pData == nullptr || b.nState != 0) continue;
        NET_ClearBuffer(&b);
        b.nState = 1;
        b.nLength = HeaderSize();
        NW_pReadBuffer = &b;
        NW_nReadBufferMsg = i;
        receivedType[i] = -1;
        readPhase = ReadPhase::Header;
        return true;
    }
    return false;
}

// Moves the read to the large buffer: false when it is busy.
bool TakeFileBuffer() {
    // There is only one large buffer, so a second oversized packet that arrives while the first is
    // still queued fails here, and the caller disconnects.
    NETBUFFER& big = NW_sReceiveFileBuffer;
    if (big.pData == nullptr || big.nState != 0) return false;
    // The type recorded for the small buffer is read before that buffer is cleared and carried
    // over to the large buffer's slot.
    const int32_t type = NW_GetReceivedType(NW_pReadBuffer);
    FreeBuffer(NW_pReadBuffer);
    NET_ClearBuffer(&big);
    big.nState = 1;
    NW_pReadBuffer = &big;
    NW_nReadBufferMsg = NW_FILE_BUFFER_MSG;
    receivedType[NW_RECEIVE_BUFFER_COUNT] = type;
    return true;
}

// Reads a length field of digits followed only by zero bytes; false for anything else.
bool ParseLength(const uint8_t* field, uint64_t* out) {
    uint64_t n = 0;
    int32_t i = 0;
    for (; i < kLengthDigits && field[i] >= '0' && field[i] <= '9'; ++i) n = n * 10 + static_cast<uint64_t>(field[i] - '0');
    if (i == 0) return false;
    for (; i < kLengthDigits; ++i)
        if (field[i] != 0) return false;
    *out = n;
    return true;
}

// Zero-fills the whole field and then writes the digits without leading zeros, the form
// ParseLength accepts; a uint32_t has at most 10 digits, so it fits.
void WriteLength(uint8_t* field, uint32_t n) {
    char digits[16];
    std::memset(field, 0, kLengthDigits);
    const int len = std::snprintf(digits, sizeof digits, "%u", n);
    std::memcpy(field, digits, static_cast<size_t>(len));
}

// Starts reading n body bytes into the read buffer from its start; false when they cannot fit.
bool ExpectBody(uint64_t n) {
    if (n > NW_pReadBuffer->nSize) return false;
    // The body overwrites the header from offset 0, so the header fields must already be parsed
    // when this is called.
    NW_pReadBuffer->nPos = 0;
    NW_pReadBuffer->nLength = static_cast<uint32_t>(n);
    readPhase = ReadPhase::Body;
    return true;
}

// The native header is complete: false closes the connection.
bool NativeHeader() {
    NETBUFFER* b = NW_pReadBuffer;
    b->nPos = 0;
    uint32_t length = NET_ReadUInt16(b);
    if (NW_nPacketSizeType == 1) {
        if (length < 2) return false;
        length -= 2;
    }
    if (length > NW_RECEIVE_BUFFER_SIZE) {
        if (length > NW_RECEIVE_FILE_BUFFER_SIZE || !TakeFileBuffer()) return false;
    }
    return ExpectBody(length);
}

// The DSP header is complete: false closes the connection.
bool DspHeader() {
    NETBUFFER* b = NW_pReadBuffer;
    char specifier[4] = {};
    std::memcpy(specifier, b->pData + 12, 3);
    const int32_t type = SKTDSP_GetPacketType(specifier);
    uint64_t n = 0;
    if (!ParseLength(b->pData + 16, &n)) return false;
    SetReceivedType(b, type);
    if (n < NW_RECEIVE_BUFFER_SIZE && type != SKTDSP_DNC) return ExpectBody(n + 1);
    if (!TakeFileBuffer()) return false;
    return ExpectBody(type == SKTDSP_DNC ? n : n + 1);
}

// A DNC's parameters are complete: its file and terminator follow. False closes the connection.
bool DspFileHeader() {
    NETBUFFER* b = NW_pReadBuffer;
    const uint32_t params = b->nPos;
    b->nPos = 0;
    const uint32_t saveSize = b->nSize;
    b->nSize = params;  // parameters only
    NET_ReadUInt8(b);
    NET_ReadUInt8(b);
    char name[kTextSize];
    const bool named = NET_ReadString(b, name, sizeof name) != nullptr;
    uint8_t digits[kLengthDigits];
    const bool sized = named && NET_ReadData(b, digits, kLengthDigits) != nullptr;
    b->nSize = saveSize;
    uint64_t s = 0;
    if (!sized || !ParseLength(digits, &s)) return false;
    if (s + 1 > static_cast<uint64_t>(b->nSize - params)) return false;
    b->nPos = params;
    b->nLength = static_cast<uint32_t>(s + 1);
    readPhase = ReadPhase::File;
    return true;
}

// The GXG header is complete: false closes the connection.
bool GxgHeader() {
    NETBUFFER* b = NW_pReadBuffer;
    char specifier[3] = {};
    std::memcpy(specifier, b->pData + 12, 2);
    SetReceivedType(b, SKTGXG_GetPacketType(specifier));
    uint64_t n = 0;
    if (!ParseLength(b->pData + 15, &n)) return false;
    if (n > NW_RECEIVE_BUFFER_SIZE && (n > NW_RECEIVE_FILE_BUFFER_SIZE || !TakeFileBuffer())) return false;
    return ExpectBody(n);
}

// The packet in the read buffer is whole: queue it and wait for the next header.
void PacketDone() {
    NETBUFFER* b = NW_pReadBuffer;
    NW_nState = 5;
    b->nLength = b->nPos;  // the bytes read
    b->nPos = 0;
    b->nMark = 0;
    MSGQ_Insert(1, NW_nReadBufferMsg);  // a full queue drops it; the buffer stays marked
    NW_pReadBuffer = nullptr;
}

// The read buffer got all it waited for: false closes the connection.
bool Advance() {
    switch (readPhase) {
    case ReadPhase::Header: {
        bool ok;
        if (NW_nHeaderType == NW_HEADER_DSP) ok = DspHeader();
        else if (NW_nHeaderType == NW_HEADER_GXG) ok = GxgHeader();
        else ok = NativeHeader();
        if (!ok) return false;
        // An empty body, such as a native length of 0 or a DNC with no parameters, is queued
        // straight away, without a body phase.
        if (NW_pReadBuffer->nLength == 0) PacketDone();
        return true;
    }
    case ReadPhase::Body:
        if (NW_nHeaderType == NW_HEADER_DSP && NW_GetReceivedType(NW_pReadBuffer) == SKTDSP_DNC)
            return DspFileHeader();
        PacketDone();
        return true;
    case ReadPhase::File:
        PacketDone();
        return true;
    }
    return false;
}

// Reads whatever the socket holds into the receive buffers.
void ReadAvailable() {
    while (NW_nSocket != nullptr) {
        if (NW_pReadBuffer == nullptr) {
            if (TakeReadBuffer()) continue;
            // No buffer is free: anything arriving now has nowhere to go.
            uint8_t probe;
            const int32_t r = RZ_netSocketRead(NW_nSocket, &probe, 1);
            if (r == -19) return;
            NW_Disconnect();
            return;
        }
        NETBUFFER* b = NW_pReadBuffer;
        if (b->nLength == 0) {
            if (!Advance()) {
                NW_Disconnect();
                return;
            }
            continue;
        }
        const int32_t r = NET_ReadSocket(NW_nSocket, b);
        if (r == -19) return;
        if (r <= 0) {
            NW_Disconnect();
            return;
        }
        NW_nState = 4;
        b->nPos += static_cast<uint32_t>(r);
        b->nLength -= static_cast<uint32_t>(r);
    }
}

// The send buffer is only released on the pass after the last bytes go out, when nLength is found
// to be 0; this is also what ends the busy state that NW_PreparePacket checks.
void WriteAvailable() {
    while (NW_nSocket != nullptr && writePending) {
        NETBUFFER* b = &NW_sSendBuffer;
        if (b->nLength == 0) {
            writePending = false;
            FreeBuffer(b);
            NW_pWriteBuffer = nullptr;
            NW_nState = 5;
            return;
        }
        const int32_t r = NET_WriteSocket(NW_nSocket, b);
        if (r == -19) return;  // the write callback goes on when the socket takes bytes again
        if (r <= 0) {
            NW_Disconnect();
            return;
        }
        b->nPos += static_cast<uint32_t>(r);
        b->nLength -= static_cast<uint32_t>(r);
    }
}

// Queues the send buffer's bytes from its start for writing.
void StartWrite() {
    NETBUFFER* b = &NW_sSendBuffer;
    // The copy is kept even when there is no socket and the send fails at once.
    sent().emplace_back(b->pData, b->pData + b->nPos);
    NW_nState = 3;
    // Writing starts again from offset 0 and covers every byte that was built, so nLength counts
    // the bytes still to go.
    b->nLength = b->nPos;
    b->nPos = 0;
    writePending = true;
    if (NW_nSocket == nullptr) {
        NW_Disconnect();
        return;
    }
    WriteAvailable();
}

void ConnectFailed() { NW_Disconnect(); }

// Whether the game server owes an answer: the connection coming up, bytes still to go out, or the
// reply to a request. A virtual clock that waits for outside work stands while it does.
bool AwaitingServer() { return NW_nState == 2 || writePending || NW_nProcessState == 2; }

// Lets a popup's callback run the current system-notice task.
void RunSystemNoticeTask(uint64_t) {
    if (NW_fpSystemNoticeNextTask) NW_fpSystemNoticeNextTask();
}

// The fields are a server class, a flag byte and a text. With a nonzero flag the server class is
// stored for later packet headers, and the next task runs, after an OK popup if there is text. A
// zero flag with text is an error: the popup leads to NW_PopupNetworkError, and during environment
// setup the client is torn down first, with the disconnect task cleared so that no error task
// runs.
void SystemNotice(NETBUFFER* buffer) {
    const int16_t serverClass = static_cast<int16_t>(NET_ReadInt16(buffer));
    const uint32_t flag = NET_ReadUInt8(buffer);
    char text[kTextSize] = {};
    if (NET_ReadString2(buffer, text, sizeof text) == nullptr) text[0] = 0;
    if (flag != 0) {
        NW_nServerClass = serverClass;
        if (text[0] != 0) POPUPMSG_CreateOK(text, 1, 0, RunSystemNoticeTask, 0);
        else if (NW_fpSystemNoticeNextTask) NW_fpSystemNoticeNextTask();
        return;
    }
    if (text[0] == 0) {
        NW_NextNetworkError();
        return;
    }
    NW_SetProcessState(1);
    if (STATE_nState == STATE_SETUPENV) {
        NW_fpDisconnectNextTask = nullptr;
        if (NW_nState > 1) NW_Disconnect();
        NW_Destroy();
        STATEMAINMENU_EndBackup();
    }
    POPUPMSG_CreateOK(text, 1, 0, NW_PopupNetworkError, 0);
}

// Pops every queued packet; handle gets each buffer still marked.
template <typename Handle>
void DrainQueue(Handle handle) {
    MSGQ_NODE node;
    while (MSGQ_Pop(&node)) {
        NETBUFFER* b = BufferOfMessage(node.nValue);
        if (b == nullptr || b->pData == nullptr || b->nState == 0) continue;
        // Readers see only the bytes received: a field claimed past them reads as missing.
        const uint32_t capacity = b->nSize;
        b->nSize = b->nLength;
        handle(b);
        b->nSize = capacity;
        FreeBuffer(b);
        // NW_Destroy releases every buffer, so handling stops once a handler has ended the client,
        // for example through SKTDSP_DisconnectServer.
        if (NW_nState == 0) return;  // the handler tore the client down
    }
}

}  // namespace

// Does nothing once created. The && chain stops allocating at the first failure; then everything
// is released and NW_nState stays 0, which makes later Prepare and Receive calls return early.
// Neither the packet size type nor the send and receive handlers are reset here.
void NW_Create() {
    if (NW_nState != 0) return;
    // Registers AwaitingServer so the host can tell when the server still owes something.
    host::outside_work_probe(&AwaitingServer);
    bool ok = NET_CreateBuffer(&NW_sSendBuffer, NW_SEND_BUFFER_SIZE) != nullptr;
    for (NETBUFFER& b : NW_sReceiveBuffer) ok = ok && NET_CreateBuffer(&b, NW_RECEIVE_BUFFER_SIZE) != nullptr;
    ok = ok && NET_CreateBuffer(&NW_sReceiveFileBuffer, NW_RECEIVE_FILE_BUFFER_SIZE) != nullptr;
    if (!ok) {
        NET_ReleaseBuffer(&NW_sSendBuffer);
        for (NETBUFFER& b : NW_sReceiveBuffer) NET_ReleaseBuffer(&b);
        NET_ReleaseBuffer(&NW_sReceiveFileBuffer);
        return;
    }
    MSGQ_Initialize();
    NW_nState = 1;
    NW_nProcessState = 1;
    NW_nHeaderType = NW_HEADER_NATIVE;
    NW_nSocket = nullptr;
    NW_pWriteBuffer = nullptr;
    NW_pReadBuffer = nullptr;
    NW_fpConnectNextTask = nullptr;
    NW_fpDisconnectNextTask = nullptr;
    NW_fpSystemNoticeNextTask = nullptr;
    writePending = false;
}

// Unlike NW_Disconnect, this runs no disconnect task and does not call NET_Close.
void NW_Destroy() {
    if (NW_nState == 0) return;
    if (NW_nSocket != nullptr) {
        NET_CloseSocket(NW_nSocket);
        NW_nSocket = nullptr;
    }
    NET_ReleaseBuffer(&NW_sSendBuffer);
    for (NETBUFFER& b : NW_sReceiveBuffer) NET_ReleaseBuffer(&b);
    NET_ReleaseBuffer(&NW_sReceiveFileBuffer);
    NW_pWriteBuffer = nullptr;
    NW_pReadBuffer = nullptr;
    writePending = false;
    MSGQ_Initialize();
    NW_nState = 0;
}

// Returns every global to its starting value and drops the record of sent packets.
void NW_Reset() {
    NW_nState = 0;
    NW_nProcessState = 1;
    NW_nHeaderType = 0;
    NW_nPacketSizeType = 0;
    NW_nServerClass = 0;
    NW_nSocket = nullptr;
    std::memset(NW_pConnectIP, 0, sizeof NW_pConnectIP);
    NW_nConnectPort = 0;
    NW_nConnectTime = NW_nSendTime = NW_nHeartbeatTime = 0;
    NW_nCurrentSendPacketType = NW_nLastSendPacketType = 0;
    NW_sSendBuffer = NETBUFFER{};
    for (NETBUFFER& b : NW_sReceiveBuffer) b = NETBUFFER{};
    NW_sReceiveFileBuffer = NETBUFFER{};
    NW_pWriteBuffer = NW_pReadBuffer = nullptr;
    NW_nReadBufferMsg = 0;
    NW_fpSend = nullptr;
    NW_fpReceive = nullptr;
    NW_fpConnectNextTask = NW_fpDisconnectNextTask = NW_fpSystemNoticeNextTask = nullptr;
    SKTDSP_fpNextInit = SKTDSP_fpNextDelete = SKTDSP_fpNextFinish = SKTGXG_fpNextInit = nullptr;
    SKTDSP_nDrawCount = 0;
    writePending = false;
    sent().clear();
}

// 1 turns key input back on and 2 turns it off for the wait; other values change only the stored
// state.
void NW_SetProcessState(int32_t state) {
    NW_nProcessState = static_cast<uint8_t>(state);
    if (state == 1) KEY_SetActive();
    else if (state == 2) KEY_ResetActive();
}

// Returns 0 when the client is not created or the send buffer is still busy with an earlier
// packet. The native part is a length placeholder, the type and the server class, all 16-bit;
// under GXG, the GXG header comes first, with its length digits left to NW_SendPacket.
int32_t NW_PreparePacket(int32_t type) {
    NETBUFFER* b = &NW_sSendBuffer;
    if (NW_nState == 0 || b->pData == nullptr || b->nState != 0) return 0;
    NET_ClearBuffer(b);
    b->nState = 1;
    if (NW_nHeaderType == NW_HEADER_GXG) {
        NET_WriteData(b, kGxgVersion, 12);
        NET_WriteData(b, kGxgPacketType[SKTGXG_DP], 2);
        NET_WriteUInt8(b, 'C');
        b->nPos += kLengthDigits;
    }
    // nMark points at the start of the native packet, where NW_SendPacket writes the native length
    // and measures the GXG length.
    b->nMark = b->nPos;
    NET_WriteUInt16(b, 0);
    NET_WriteUInt16(b, static_cast<uint32_t>(type));
    NET_WriteInt16(b, NW_nServerClass);
    NW_pWriteBuffer = b;
    return 1;
}

// Returns 0 without sending when no packet was prepared. Types in kOneWay neither start the reply
// timer nor lock key input.
int32_t NW_Send(int32_t type) {
    if (NW_pWriteBuffer == nullptr || NW_pWriteBuffer->pData == nullptr || NW_pWriteBuffer->nState == 0) return 0;
    if (type != NW_PACKET_HEARTBEAT && type != NW_PACKET_LOG) NW_nCurrentSendPacketType = type;
    if (!OneWay(type)) {
        NW_nSendTime = Now();
        NW_SetProcessState(2);
    }
    NW_SendPacket();
    return 1;
}

// Example: a native packet of 6 bytes under GXG gets a terminator, so the GXG length field reads
// 7; the native field holds 6 under size type 1 and 4 otherwise, written high byte first.
void NW_SendPacket() {
    NETBUFFER* b = &NW_sSendBuffer;
    if (NW_nHeaderType == NW_HEADER_GXG) {
        NET_WriteUInt8(b, kTerminator);
        const uint32_t gxgLength = b->nPos - b->nMark;
        WriteLength(b->pData + 15, gxgLength);
        const uint32_t native = gxgLength - 1;
        const uint32_t field = NW_nPacketSizeType == 1 ? native : native - 2;
        b->pData[b->nMark] = static_cast<uint8_t>(field >> 8);
        b->pData[b->nMark + 1] = static_cast<uint8_t>(field);
    } else if (NW_nHeaderType == NW_HEADER_NATIVE) {
        const uint32_t field = NW_nPacketSizeType == 1 ? b->nPos : b->nPos - 2;
        b->pData[0] = static_cast<uint8_t>(field >> 8);
        b->pData[1] = static_cast<uint8_t>(field);
    }
    StartWrite();
}

// In native framing the header already consumed the length, so the buffer starts at the type. GXG
// bodies still hold the length, so NW_Receive skips it before calling here.
void NW_ProcessReceivedPacket(NETBUFFER* buffer) {
    if (buffer->nPos + 2 > buffer->nSize) return;  // an empty packet carries nothing to handle
    const int32_t type = static_cast<int32_t>(NET_ReadUInt16(buffer));
    if (type == NW_nCurrentSendPacketType) NW_SetProcessState(1);
    switch (type) {
    case 0:
        SystemNotice(buffer);
        return;
    // A reply of 1 resends, through NW_fpSend, the request that was in flight at the last
    // disconnect; any other reply goes to NW_NextNetworkError.
    case NW_PACKET_SESSION_CHECK: {
        NET_ReadInt16(buffer);
        if (NET_ReadUInt8(buffer) == 1) {
            if (NW_fpSend) NW_fpSend(NW_nLastSendPacketType);
        } else {
            NW_NextNetworkError();
        }
        return;
    }
    case 309:
        NET_ReadInt16(buffer);
        NET_ReadUInt8(buffer);
        return;
    case 10: case 151: case 153: case 163: case 164: case 166: case NW_PACKET_HEARTBEAT:
        return;
    default:
        // The 16-bit field after the type, in the place SystemNotice reads as a server class, is
        // skipped so the handler starts at the payload.
        NET_ReadInt16(buffer);
        if (NW_fpReceive) NW_fpReceive(type, buffer);
        return;
    }
}

// Nothing is drained while connecting. GXG packets of type DP carry a native packet; other GXG
// types go to SKTGXG_NetReceive.
void NW_Receive() {
    if (NW_nState == 0) return;
    if (NW_nState != 2) {
        DrainQueue([](NETBUFFER* b) {
            if (NW_nHeaderType == NW_HEADER_GXG) {
                const int32_t type = NW_GetReceivedType(b);
                if (type == SKTGXG_DP) {
                    NET_ReadUInt16(b);  // the native length
                    NW_ProcessReceivedPacket(b);
                } else {
                    SKTGXG_NetReceive(type, b);
                }
            } else {
                NW_ProcessReceivedPacket(b);
            }
        });
    }
    if (NW_nState == 0) return;
    const int64_t now = Now();
    // A reply older than NW_REPLY_TIMEOUT_MS drops the connection. Except for a GXG wait with
    // current type 0, the disconnect task first becomes NW_NextNetworkError and stays set for
    // later disconnects.
    if (NW_nProcessState == 2 && now - NW_nSendTime > NW_REPLY_TIMEOUT_MS) {
        if (NW_nHeaderType == NW_HEADER_GXG && NW_nCurrentSendPacketType == 0) {
            NW_Disconnect();
        } else {
            NW_fpDisconnectNextTask = NW_NextNetworkError;
            NW_Disconnect();
        }
        return;
    }
    if (NW_nState == 2 && now - NW_nConnectTime > NW_CONNECT_TIMEOUT_MS) NW_NextNetworkError();
}

// A packet half built or half read is discarded, but packets already queued stay queued. NW_nState
// 0 is kept, so a client that is not created does not become idle.
void NW_Disconnect() {
    if (NW_nSocket != nullptr) {
        NET_CloseSocket(NW_nSocket);
        NW_nSocket = nullptr;
    }
    NET_Close();
    if (NW_pWriteBuffer != nullptr) FreeBuffer(NW_pWriteBuffer);
    if (NW_pReadBuffer != nullptr) FreeBuffer(NW_pReadBuffer);
    NW_pWriteBuffer = nullptr;
    NW_pReadBuffer = nullptr;
    writePending = false;
    if (NW_nState != 0) NW_nState = 1;
    NW_SetProcessState(1);
    NW_nLastSendPacketType = NW_nCurrentSendPacketType;
    // The task is not cleared here, so it runs again on each later disconnect until someone resets
    // it.
    if (NW_fpDisconnectNextTask) NW_fpDisconnectNextTask();
}

// A heartbeat goes out only when both the last heartbeat and the last awaited send are at least
// NW_HEARTBEAT_MS old. The heartbeat time moves forward even if the send buffer is busy and no
// packet is prepared, so the next try waits a full interval.
void NW_CheckHeartbeat() {
    const int64_t now = Now();
    if (now - NW_nHeartbeatTime < NW_HEARTBEAT_MS || now - NW_nSendTime < NW_HEARTBEAT_MS) return;
    NW_nHeartbeatTime = now;
    if (NW_PreparePacket(NW_PACKET_HEARTBEAT)) NW_Send(NW_PACKET_HEARTBEAT);
}

// The payload is 12 bytes of phone number, zero-padded, the kind byte, the 8-byte item UID, a
// 16-bit length and the item bytes that SAVE_SaveItem writes into the rest of the buffer. A
// negative result from SAVE_SaveItem abandons the packet.
void NW_ReqLog(int32_t kind, const ITEM* item) {
    if (item == nullptr || !NW_PreparePacket(NW_PACKET_LOG)) return;
    NETBUFFER* b = NW_pWriteBuffer;
    char phone[12] = {};
    const char* number = UTIL_GetPhoneNumber();
    std::strncpy(phone, number != nullptr ? number : "", sizeof phone);
    NET_WriteData(b, phone, sizeof phone);
    NET_WriteUInt8(b, static_cast<uint32_t>(kind));
    uint8_t uid[8];
    // Lowest byte first: a UID of 0x0102 gives the bytes 02 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i) uid[i] = static_cast<uint8_t>(item->nUID >> (8 * i));
    NET_WriteData(b, uid, sizeof uid);
    const uint32_t lengthAt = b->nPos;
    NET_WriteUInt16(b, 0);
    const int32_t n = SAVE_SaveItem(b->pData + b->nPos, b->pData + b->nSize, item);
    if (n < 0) {
        FreeBuffer(b);
        NW_pWriteBuffer = nullptr;
        return;
    }
    b->pData[lengthAt] = static_cast<uint8_t>(n >> 8);
    b->pData[lengthAt + 1] = static_cast<uint8_t>(n);
    b->nPos += static_cast<uint32_t>(n);
    NW_Send(NW_PACKET_LOG);
}

// Called when NET_Connect finishes. A host name is first looked up through NW_NETHOSTADDRCB; a
// numeric address connects directly. Results 0, -7 and -19 leave the attempt to its callback, and
// any other result fails it.
void NW_CONNECT_CB(int32_t result, void*) {
    if (result != 0) {
        ConnectFailed();
        return;
    }
    const intptr_t s = NET_OpenSocket(1);
    if (s <= 0) {
        ConnectFailed();
        return;
    }
    NW_nSocket = reinterpret_cast<RZ_NetSocket*>(s);
    int32_t r;
    if (NET_IsHostName(NW_pConnectIP)) r = NET_GetHostAddr(NW_pConnectIP, NW_NETHOSTADDRCB);
    else r = NET_ConnectSocket(NW_nSocket, NW_pConnectIP, NW_nConnectPort, NW_SOCKET_CONNECT_CB);
    if (r != 0 && r != -7 && r != -19) ConnectFailed();
}

void NW_NETHOSTADDRCB(int32_t address, void*) {
    if (NW_nSocket == nullptr) return;
    if (address == 0 || address == -1) {
        ConnectFailed();
        return;
    }
    const uint32_t a = static_cast<uint32_t>(address);  // network order: first byte lowest
    std::snprintf(NW_pConnectIP, sizeof NW_pConnectIP, "%u.%u.%u.%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF,
                  a >> 24);
    const int32_t r = NET_ConnectSocket(NW_nSocket, NW_pConnectIP, NW_nConnectPort, NW_SOCKET_CONNECT_CB);
    if (r != 0 && r != -7 && r != -19) ConnectFailed();
}

void NW_SOCKET_CONNECT_CB(RZ_NetSocket* socket, int32_t result, void*) {
    // Callbacks from a socket that has since been closed or replaced are ignored, which is why
    // every socket callback begins with this test.
    if (socket != NW_nSocket || NW_nSocket == nullptr) return;
    if (result != 0) {
        ConnectFailed();
        return;
    }
    NW_nState = 5;
    NW_SetProcessState(1);
    // The first header needs a buffer ready before any read callback can arrive.
    if (!TakeReadBuffer()) {
        NW_Disconnect();
        return;
    }
    if (NET_SetReadCB(NW_nSocket, NW_SOCKET_READ_HEADER_CB) != 0 ||
        NET_SetWriteCB(NW_nSocket, NW_SOCKET_WRITE_DATA_CB) != 0) {
        NW_Disconnect();
        return;
    }
    if (NW_fpConnectNextTask) NW_fpConnectNextTask();
}

void NW_SOCKET_WRITE_DATA_CB(RZ_NetSocket* socket, int32_t result, void*) {
    if (socket != NW_nSocket || NW_nSocket == nullptr) return;
    if (result != 0) {
        NW_Disconnect();
        return;
    }
    WriteAvailable();
}

void NW_SOCKET_READ_HEADER_CB(RZ_NetSocket* socket, int32_t result, void*) {
    if (socket != NW_nSocket || NW_nSocket == nullptr) return;
    if (result != 0) {
        NW_Disconnect();
        return;
    }
    ReadAvailable();
}

// ReadAvailable keeps track of the phase itself, so header and data reads share one handler.
void NW_SOCKET_READ_DATA_CB(RZ_NetSocket* socket, int32_t result, void* param) {
    NW_SOCKET_READ_HEADER_CB(socket, result, param);
}

void NW_NextNetworkError() {}

// Leaves network play, returns a loaded game to the menu, or exits from the restore state; in any
// other state it does nothing.
void NW_PopupNetworkError(uint64_t) {
    if (STATE_nState == STATE_GAME && (GAMESTATE_bNetworkMode & 1)) {
        GAMESTATE_SetState(kStatePlayLeave);
    } else if (STATE_nState == kStateLoadedGame) {
        GAME_Exit();
        STATE_Set(STATE_MENU);
    } else if (STATE_nState == STATE_RESTORE) {
        SKTDSP_ExitApp();
    }
}

void NW_PopupSaveNoKey(uint64_t param) {
    SAVE_Save();
    NW_NoKeyInput(param);
}

void NW_NoKeyInput(uint64_t) {
    if (STATE_nState == STATE_SETUPENV) STATEMAINMENU_EndBackup();
    else if (STATE_nState == kStateLoadedGame) STATE_Set(STATE_MENU);
    else if (STATE_nState == STATE_GAME && (GAMESTATE_bNetworkMode & 1)) GAMESTATE_SetState(kStatePlayLeave);
}

// Swapping hands over the recorded packets and leaves the record empty.
std::vector<std::vector<uint8_t>> NW_TakeSentPackets() {
    std::vector<std::vector<uint8_t>> out;
    out.swap(sent());
    return out;
}

// ---- The carrier framings ----

void NW_DSPConnect(const char* address, int32_t port, NW_Task task) {
    // An empty address, or a NET_Connect that fails to start, fails at once through NW_Disconnect,
    // which runs the disconnect task. NW_nConnectTime starts the connect timeout that the Receive
    // calls check.
    NW_nState = 2;
    NW_nConnectTime = Now();
    std::memset(NW_pConnectIP, 0, sizeof NW_pConnectIP);
    if (address != nullptr) std::strncpy(NW_pConnectIP, address, sizeof NW_pConnectIP - 1);
    NW_nConnectPort = port;
    NW_fpConnectNextTask = task;
    if (NW_pConnectIP[0] == 0 || NET_Connect(NW_CONNECT_CB) != 0) ConnectFailed();
}

void NW_ConnectGameServer(NW_Task task) {
    const std::string& server = host::setting(host::kSettingGameServer);
    // Example: "name:7000" gives address "name" and port 7000. Without a colon the whole setting
    // is the address and the port is 0; a port that is not a number also gives 0.
    const size_t colon = server.rfind(':');
    std::string address = server.substr(0, colon);
    int32_t port = colon == std::string::npos ? 0 : std::atoi(server.c_str() + colon + 1);
    // An address that would be cut short is emptied, so NW_DSPConnect fails it instead of
    // connecting to a shortened name.
    if (address.size() >= sizeof NW_pConnectIP) address.clear();  // too long to keep: refused
    NW_Create();
    NW_nHeaderType = NW_HEADER_NATIVE;
    NW_DSPConnect(address.c_str(), port, task);
}

int32_t NW_DSPPreparePacket(int32_t type) {
    NETBUFFER* b = &NW_sSendBuffer;
    if (NW_nState == 0 || b->pData == nullptr || b->nState != 0) return 0;
    NET_ClearBuffer(b);
    b->nState = 1;
    NET_WriteData(b, kDspVersion, 12);
    NET_WriteData(b, SKTDSP_GetPacketSpecifier(type), 3);
    NET_WriteUInt8(b, 'C');
    // The length digits are left as a gap for NW_DSPSetParamLength, and nMark marks where the
    // parameters begin.
    b->nPos += kLengthDigits;
    b->nMark = b->nPos;
    NW_pWriteBuffer = b;
    return 1;
}

// Must run after the last parameter and before NW_DSPSend, because the length it writes covers
// only nMark to nPos, without the terminator.
void NW_DSPSetParamLength() {
    NETBUFFER* b = &NW_sSendBuffer;
    if (b->pData == nullptr) return;
    WriteLength(b->pData + 16, b->nPos - b->nMark);
}

// Every DSP send awaits a reply.
void NW_DSPSend() {
    NETBUFFER* b = &NW_sSendBuffer;
    if (b->pData == nullptr || b->nState == 0) return;
    NET_WriteUInt8(b, kTerminator);
    NW_nSendTime = Now();
    NW_SetProcessState(2);
    StartWrite();
}

// Any DSP packet ends the wait, whatever its type; on timeout the connection is dropped, and the
// disconnect task set by SKTDSP_ConnectServer runs.
void NW_DSPReceive() {
    if (NW_nState == 0) return;
    if (NW_nState != 2) {
        DrainQueue([](NETBUFFER* b) {
            const int32_t type = NW_GetReceivedType(b);
            // A DNC's buffer holds parameters, file and one terminator, and this strips only that
            // final terminator.
            if (b->nSize > 0) --b->nSize;  // the terminator is no parameter
            NW_SetProcessState(1);
            if (NW_fpReceive) NW_fpReceive(type, b);
        });
    }
    if (NW_nState == 0) return;
    const int64_t now = Now();
    // A reply that is late no longer belongs to any request: the connection goes, so a retry
    // starts afresh instead of reading it as the answer to its own question.
    if (NW_nProcessState == 2 && NW_nState > 1 && now - NW_nSendTime > NW_REPLY_TIMEOUT_MS) {
        NW_Disconnect();
        return;
    }
    if (NW_nState == 2 && now - NW_nConnectTime > NW_CONNECT_TIMEOUT_MS) NW_Disconnect();
}

int32_t NW_GetReceivedType(const NETBUFFER* buffer) {
    const int32_t i = BufferIndex(buffer);
    return i < 0 ? -1 : receivedType[i];
}

const char* SKTDSP_GetPacketSpecifier(int32_t type) {
    return type >= 0 && type < SKTDSP_UNKNOWN ? SKTDSP_pPacketType[type] : "";
}

// Compares exactly 3 characters; an unlisted specifier gives SKTDSP_UNKNOWN, which
// SKTDSP_NetReceive ignores.
int32_t SKTDSP_GetPacketType(const char* specifier) {
    for (int32_t i = 0; i < SKTDSP_UNKNOWN; ++i)
        if (std::strncmp(specifier, SKTDSP_pPacketType[i], 3) == 0) return i;
    return SKTDSP_UNKNOWN;
}

const char* SKTGXG_GetPacketSpecifier(int32_t type) {
    return type >= 0 && type < SKTGXG_UNKNOWN ? kGxgPacketType[type] : "";
}

int32_t SKTGXG_GetPacketType(const char* specifier) {
    for (int32_t i = 0; i < SKTGXG_UNKNOWN; ++i)
        if (std::strncmp(specifier, kGxgPacketType[i], 2) == 0) return i;
    return SKTGXG_UNKNOWN;
}

// Only IC is handled: a nonzero status byte drops the connection, and zero runs the init task.
void SKTGXG_NetReceive(int32_t type, NETBUFFER* buffer) {
    if (type != SKTGXG_IC) return;
    if (NET_ReadUInt8(buffer) != 0) {
        NW_SetProcessState(1);
        NW_Disconnect();
    } else if (SKTGXG_fpNextInit) {
        SKTGXG_fpNextInit();
    }
}

// For 10 or 11 characters the number is rebuilt as the first 3 characters, the middle digits as a
// number without leading zeros, and the last 4 characters. So a middle of "0123" becomes "123" and
// the text shrinks by one; a middle of "1234" keeps all 11.
void SKTDSP_WriteMDN(const char* phone, uint8_t* out) {
    std::memset(out, 0, SKTDSP_MDN_SIZE);
    // Cut to 15 characters; a number of another length than 10 or 11 gives its first 11
    // characters, zero-filled.
    char number[16] = {};
    if (phone != nullptr) std::strncpy(number, phone, 15);
    const size_t length = std::strlen(number);
    if (length != 10 && length != 11) {
        std::memcpy(out, number, std::min<size_t>(length, SKTDSP_MDN_SIZE));
        return;
    }
    char text[SKTDSP_MDN_SIZE + 8] = {};
    std::memcpy(text, number, 3);
    uint64_t middle = 0;
    for (size_t i = 3; i < length - 4; ++i) middle = middle * 10 + static_cast<uint64_t>(number[i] - '0');
    char digits[8];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(middle % 10000));
    std::strcat(text, digits);
    std::strncat(text, number + (length == 11 ? 7 : 6), 4);
    const size_t n = std::strlen(text);
    std::memcpy(out, text, std::min<size_t>(n, SKTDSP_MDN_SIZE));
}

// After the connection comes up, SKTDSP_ReqInit sends IPR. An IPC status of 0 runs open;
// otherwise, or on any disconnect, error runs. An address too long for NW_pConnectIP is passed as
// "", which fails the connect.
void SKTDSP_ConnectServer(NW_Task open, NW_Task error) {
    NW_fpSend = SKTDSP_NetSend;
    NW_fpReceive = SKTDSP_NetReceive;
    SKTDSP_fpNextInit = open;
    NW_Create();
    NW_fpDisconnectNextTask = error;
    NW_nHeaderType = NW_HEADER_DSP;
    const std::string& address = host::setting(host::kSettingCarrierServer);
    const int32_t port = std::atoi(host::setting(host::kSettingCarrierPort).c_str());
    NW_DSPConnect(address.size() < sizeof NW_pConnectIP ? address.c_str() : "", port, SKTDSP_ReqInit);
}

int32_t SKTDSP_NetSend(int32_t type) {
    if (!NW_DSPPreparePacket(type)) return 0;
    NETBUFFER* b = NW_pWriteBuffer;
    // IPR carries the content id setting and the MDN, DLR a single byte of 1; every other type
    // goes out with no parameters.
    if (type == SKTDSP_IPR) {
        const std::string& content = host::setting(host::kSettingCarrierContentId);
        NET_WriteData(b, content.data(), static_cast<uint32_t>(content.size()));
        uint8_t mdn[SKTDSP_MDN_SIZE];
        SKTDSP_WriteMDN(UTIL_GetPhoneNumber(), mdn);
        NET_WriteData(b, mdn, sizeof mdn);
    } else if (type == SKTDSP_DLR) {
        NET_WriteUInt8(b, 1);
    }
    NW_DSPSetParamLength();
    NW_DSPSend();
    return 1;
}

void SKTDSP_NetReceive(int32_t type, NETBUFFER* buffer) {
    switch (type) {
    case SKTDSP_IPC:
        if (NET_ReadUInt8(buffer) == 0) {
            if (SKTDSP_fpNextInit) SKTDSP_fpNextInit();
        } else if (NW_fpDisconnectNextTask) {
            NW_fpDisconnectNextTask();
        }
        return;
    case SKTDSP_DLC:
        NET_ReadUInt8(buffer);
        if (SKTDSP_fpNextDelete) SKTDSP_fpNextDelete();
        return;
    case SKTDSP_FPC: {
        NET_ReadUInt8(buffer);
        // The finish task runs only after the client is destroyed, and DrainQueue then stops
        // because NW_nState is 0.
        const NW_Task next = SKTDSP_fpNextFinish;
        SKTDSP_DisconnectServer();
        if (next) next();
        return;
    }
    default:
        return;
    }
}

void SKTDSP_ReqInit() {
    if (NW_fpSend) NW_fpSend(SKTDSP_IPR);
}

void SKTDSP_ReqDelete(NW_Task task) {
    NW_fpSend = SKTDSP_NetSend;
    NW_fpReceive = SKTDSP_NetReceive;
    SKTDSP_fpNextDelete = task;
    SKTDSP_NetSend(SKTDSP_DLR);
}

void SKTDSP_ReqFinish(NW_Task task) {
    NW_fpSend = SKTDSP_NetSend;
    NW_fpReceive = SKTDSP_NetReceive;
    SKTDSP_fpNextFinish = task;
    SKTDSP_NetSend(SKTDSP_FPR);
}

void SKTDSP_DisconnectServer() {
    // Cleared first so that this deliberate teardown runs no error task; only a connecting or
    // connected client needs the socket closed.
    NW_fpDisconnectNextTask = nullptr;
    if (NW_nState > 1) NW_Disconnect();
    NW_Destroy();
}

void SKTDSP_CheckSaveFlag() { STATE_Set(STATE_TITLE); }

void SKTDSP_ExitApp() { RZ_knlExit(0); }

// Draws a row of ten cells centred in a 154-pixel band, lighting one more cell on each call.
// Example: a screen 240 wide with lit sprites 12 wide gives a step of 14 and a left edge of 43 + 7
// = 50.
void SKTDSP_DrawProcessing(int32_t y) {
    const SPRITE* lit = SNASYS_GetSprite(9, 142);
    const SPRITE* dim = SNASYS_GetSprite(9, 141);
    const int32_t step = (lit != nullptr ? lit->nWidth : 0) + 2;
    const int32_t band = 154;
    const int32_t left = (static_cast<int32_t>(GRP_nScreenWidth) - band) / 2 + (band - step * 10) / 2;
    // Cycles from 0 to 10 lit cells, so every eleventh call draws all of them dim.
    const uint32_t shown = SKTDSP_nDrawCount % 11;
    ++SKTDSP_nDrawCount;
    for (uint32_t i = 0; i < 10; ++i) {
        const SPRITE* s = i < shown ? lit : dim;
        if (s != nullptr) SPR_Draw(s, left + static_cast<int32_t>(i) * step, y);
    }
}
