// The engine's TCP client: one connection to a game server, one outgoing packet at a time, up to
// five received packets (and one large one) handed to the frame through the message queue, a
// heartbeat and the reply and connect time-outs. Three framings share it: the native packet, the
// carrier save server's DSP framing and the GXG wrapper around the native packet.
#pragma once
#include <cstdint>
#include <vector>

struct NETBUFFER;
struct ITEM;
struct RZ_NetSocket;

enum {
    NW_HEADER_NATIVE = 0,
    NW_HEADER_DSP = 1,
    NW_HEADER_GXG = 2,
    NW_SEND_BUFFER_SIZE = 2112,
    NW_RECEIVE_BUFFER_COUNT = 5,
    NW_RECEIVE_BUFFER_SIZE = 1088,
    NW_RECEIVE_FILE_BUFFER_SIZE = 10304,
    NW_FILE_BUFFER_MSG = 10,  // message index of the large buffer
    NW_DSP_HEADER_SIZE = 26,
    NW_GXG_HEADER_SIZE = 25,
    NW_REPLY_TIMEOUT_MS = 60000,
    NW_CONNECT_TIMEOUT_MS = 40000,
    NW_HEARTBEAT_MS = 15001,
    NW_PACKET_HEARTBEAT = 511,
    NW_PACKET_LOG = 308,
    NW_PACKET_SESSION_CHECK = 330,
};

typedef void (*NW_Task)();
// The protocol user's send hook (packet type) and its handler of received packets (packet type, body).
typedef int32_t (*NW_SendFunc)(int32_t type);
typedef void (*NW_ReceiveFunc)(int32_t type, NETBUFFER* buffer);

extern uint8_t NW_nState;         // 0 not created, 1 idle, 2 connecting, 3 sending, 4 reading, 5 transfer done
extern uint8_t NW_nProcessState;  // 1 idle (keys active), 2 waiting for a reply
extern uint8_t NW_nHeaderType;    // NW_HEADER_*
extern uint8_t NW_nPacketSizeType;  // native length: 0 counts the bytes after it, 1 counts itself too
extern int16_t NW_nServerClass;   // written into every native packet; set by a system notice
extern RZ_NetSocket* NW_nSocket;  // null before the first connect and after a disconnect
extern char NW_pConnectIP[30];    // server address text, at most 29 characters
extern int32_t NW_nConnectPort;
extern int64_t NW_nConnectTime;    // ms of the connect start
extern int64_t NW_nSendTime;       // ms of the last awaited send
extern int64_t NW_nHeartbeatTime;  // ms of the last heartbeat
extern int32_t NW_nCurrentSendPacketType;  // the awaited request
extern int32_t NW_nLastSendPacketType;     // its copy taken at disconnect
extern NETBUFFER NW_sSendBuffer;
extern NETBUFFER NW_sReceiveBuffer[NW_RECEIVE_BUFFER_COUNT];
extern NETBUFFER NW_sReceiveFileBuffer;
extern NETBUFFER* NW_pWriteBuffer;  // the packet being prepared or written; null when none
extern NETBUFFER* NW_pReadBuffer;   // the buffer being filled; null when none
extern int32_t NW_nReadBufferMsg;   // its message index (0 to 4, or NW_FILE_BUFFER_MSG)
extern NW_SendFunc NW_fpSend;
extern NW_ReceiveFunc NW_fpReceive;
extern NW_Task NW_fpConnectNextTask;
extern NW_Task NW_fpDisconnectNextTask;  // run by NW_Disconnect after disconnecting
extern NW_Task NW_fpSystemNoticeNextTask;

// Creates the buffers from the engine pool and the message queue: state 1, native framing, no
// socket, no continuations. Nothing happens when the client exists already.
void NW_Create();
// Releases the buffers: state 0.
void NW_Destroy();
// 1 re-enables the keys, 2 blocks them.
void NW_SetProcessState(int32_t state);
// Starts a packet of the type in the send buffer (the GXG header first with that framing, then
// length slot, type, server class): 1, or 0 when the buffer is in use or the client not created.
int32_t NW_PreparePacket(int32_t type);
// Sends the prepared packet; 1, or 0 when none was prepared.
int32_t NW_Send(int32_t type);
// Frames the send buffer for the current framing and starts writing it.
void NW_SendPacket();
// Per-frame dispatch of the native and GXG framings, with the reply and connect time-outs.
void NW_Receive();
// Handles one received native packet whose position is at its type.
void NW_ProcessReceivedPacket(NETBUFFER* buffer);
// Closes the connection, frees the buffers in flight, state 1, then the after-disconnect task.
void NW_Disconnect();
// Sends a heartbeat when 15001 ms passed since both the last heartbeat and the last awaited send.
void NW_CheckHeartbeat();
// Builds and sends the log packet 308 for an item.
void NW_ReqLog(int32_t kind, const ITEM* item);
// The connection's socket callbacks.
void NW_CONNECT_CB(int32_t result, void* param);
void NW_NETHOSTADDRCB(int32_t address, void* param);
void NW_SOCKET_CONNECT_CB(RZ_NetSocket* socket, int32_t result, void* param);
void NW_SOCKET_WRITE_DATA_CB(RZ_NetSocket* socket, int32_t result, void* param);
void NW_SOCKET_READ_HEADER_CB(RZ_NetSocket* socket, int32_t result, void* param);
void NW_SOCKET_READ_DATA_CB(RZ_NetSocket* socket, int32_t result, void* param);
// The network-error hook; does nothing here.
void NW_NextNetworkError();
// Close callback of the network error box.
void NW_PopupNetworkError(uint64_t param);
// Yes callback of the save-or-leave box: saves, then NW_NoKeyInput.
void NW_PopupSaveNoKey(uint64_t param);
// No callback of the save-or-leave box.
void NW_NoKeyInput(uint64_t param);

// ---- The carrier framings ----

// Connects to the address and port and runs task once connected: state 2, connect time now. An
// empty address refuses at once (as a failed connect).
void NW_DSPConnect(const char* address, int32_t port, NW_Task task);
// Starts a DSP packet of the type in the send buffer: 1, or 0 when the buffer is in use.
int32_t NW_DSPPreparePacket(int32_t type);
// Writes the parameter length into the header.
void NW_DSPSetParamLength();
// Appends the terminator, starts the reply clock and sends.
void NW_DSPSend();
// Per-frame dispatch of the DSP framing with its time-outs.
void NW_DSPReceive();
// Connects to the game server of the settings with the native framing.
void NW_ConnectGameServer(NW_Task task);

// Every packet written to the connection since the last take, each as its whole bytes, oldest
// first (tests and the run-script log).
std::vector<std::vector<uint8_t>> NW_TakeSentPackets();
// Back to the state before NW_Create, without touching the pool (tests).
void NW_Reset();

// ---- The carrier save-server exchange over the DSP framing ----

enum {
    SKTDSP_IPR = 0, SKTDSP_IPC = 1, SKTDSP_PAR = 2, SKTDSP_PAC = 3, SKTDSP_UPR = 4, SKTDSP_UPC = 5,
    SKTDSP_DNR = 6, SKTDSP_DNC = 7, SKTDSP_SLR = 8, SKTDSP_SLC = 9, SKTDSP_DLR = 10, SKTDSP_DLC = 11,
    SKTDSP_FPR = 12, SKTDSP_FPC = 13, SKTDSP_UNKNOWN = 14,
    SKTGXG_IP = 0, SKTGXG_IC = 1, SKTGXG_DP = 2, SKTGXG_UNKNOWN = 3,
    SKTDSP_MDN_SIZE = 11,
};

extern const char* const SKTDSP_pPacketType[SKTDSP_UNKNOWN];
extern NW_Task SKTDSP_fpNextInit;
extern NW_Task SKTDSP_fpNextDelete;
extern NW_Task SKTDSP_fpNextFinish;
extern NW_Task SKTGXG_fpNextInit;
extern uint32_t SKTDSP_nDrawCount;

// Opens the exchange: the carrier hooks, the client (created when missing), error as the
// after-disconnect task, the DSP framing, and a connect whose IPR answer runs open.
void SKTDSP_ConnectServer(NW_Task open, NW_Task error);
int32_t SKTDSP_NetSend(int32_t type);
void SKTDSP_NetReceive(int32_t type, NETBUFFER* buffer);
void SKTDSP_ReqInit();
void SKTDSP_ReqDelete(NW_Task task);
void SKTDSP_ReqFinish(NW_Task task);
void SKTDSP_DisconnectServer();
// Goes to the title state.
void SKTDSP_CheckSaveFlag();
// Quits the app.
void SKTDSP_ExitApp();
// The progress row at y.
void SKTDSP_DrawProcessing(int32_t y);
// Writes the 11-byte subscriber number derived from the phone number into out.
void SKTDSP_WriteMDN(const char* phone, uint8_t* out);
// Table look-ups both ways; an unknown specifier reads as SKTDSP_UNKNOWN / SKTGXG_UNKNOWN and an
// unknown type gives "".
const char* SKTDSP_GetPacketSpecifier(int32_t type);
int32_t SKTDSP_GetPacketType(const char* specifier);
const char* SKTGXG_GetPacketSpecifier(int32_t type);
int32_t SKTGXG_GetPacketType(const char* specifier);
void SKTGXG_NetReceive(int32_t type, NETBUFFER* buffer);
// The DSP type of a received buffer (set by the reader).
int32_t NW_GetReceivedType(const NETBUFFER* buffer);
