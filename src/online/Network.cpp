/*
 * Runs the game's shop connection and the gem purchase glue on one set of globals. Network_Connect
 * opens a socket through platform callbacks; the first write callback, seen when both send
 * counters hold kFirstWrite, marks the link up and sends Connect, and the Connect reply runs the
 * pending command. SendData frames a builder's body behind a five-byte header and writes it
 * through SendCB, while ReceiveHeaderCB reads a header and then its body, and ReceiveData hands
 * the packet to a parser that bounds-checks before changing game state. Three kernel timers watch
 * the connect, ping silence and replies, and every failure goes through EventCB. A
 * pending-purchase file, scrambled with the device text, holds a gem order until the server
 * confirms it.
 */
#include "online/Network.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/i_encrypt.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_wipeout.h"
#include "host/host_alert.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "online/hub_glue.h"
#include "online/sns_buttons.h"
#include "platform/ApplicationSetting.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_net.h"
#include "purchase/StoreObserver.h"
#include "shell/w_Extend.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui.h"

// The live connection record: state (0 closed, 1 connecting, 2 connected), the socket, the send
// and receive counters and buffers, the awaited reply and the pending command. ClearRecord zeroes
// it.
NETWORK g_netWork;
// The shop data the server sends: gem balance, groups, items, and the ids of the current purchase
// and revival; each Connect reply zeroes it.
NETSTORE g_NetStore;
// Six store rows, each pairing an index with 0, handed to CreateChargeGemList.
const GEMSTOREITEM gGemStoreItem[GEMSTORE_PRODUCT_COUNT] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
// Product ids by gem index. The trailing null ends the table, and Store_GetItemListInfo never
// reaches it because its index stops at GEMSTORE_PRODUCT_COUNT - 1.
const char* const s_pids[GEMSTORE_PRODUCT_COUNT + 1] = {
    "com.malvik.velmar3.woodtier2",   "com.malvik.velmar3.steel_tier5",   "com.malvik.velmar3.goldtier10",
    "com.malvik.velmar3.firetier30", "com.malvik.velmar3.thundertier50", "com.malvik.velmar3.suntier60",
    nullptr};
// The price, id, title and description of each product, filled from kDefaultProducts at start-up
// and updated from the store's price list.
PURCHASEITEMINFO g_purchaseItemInfo[GEMSTORE_PRODUCT_COUNT];
// Cached copy of the pending-purchase record, refilled by NetworkStoreConfirm_Load and cleared by
// Save and Remove.
NETSTORECONFIRM g_NetstoreConfirm;

// The connect watchdog and its start time, the ping watchdog with the time of the last received
// packet, and the reply watchdog.
RZ_KnlTimer g_NeteorkConnectTimer;
// Start time of the current connect attempt, which Network_ConnectCB compares with
// kConnectTimeout.
int64_t g_NeteorkConnectTime;
// The ping timer; its time field holds the moment of the last received packet or sent ping.
NETWORKTIMER g_netWorkTimer;
// Created on the first Await and unset once nothing is awaited; its handle tells Await whether the
// watch is already armed.
RZ_KnlTimer g_netReplyTimer;

// Formats into 160 bytes, so snprintf cuts a longer message, then prefixes the module, function
// and line.
#define NETWORK_LOG(...)                                                        \
    do {                                                                        \
        char line_[160];                                                        \
        std::snprintf(line_, sizeof line_, __VA_ARGS__);                        \
        RZ_knlPrintk("[%s %s:%d] %s", "Network", __func__, __LINE__, line_); \
    } while (0)

namespace {

// Marks both send counters between the socket connecting and its first write callback: SendCB
// reads the pair as the link just coming up, and the ping watcher reads it as nothing half-sent.
constexpr uint32_t kFirstWrite = 0xFFFFFFFFu;
// All durations are in RZ_knlCurrentTime units. The watchers check once every kWatchPeriod, so a
// timeout is noticed within one period after it passes.
constexpr int64_t kConnectTimeout = 60000;
constexpr int64_t kPingSilence = 15000;
constexpr int64_t kWatchPeriod = 100;
// Indices into the text database for the popups below.
constexpr int32_t kTextItemBought = 70;
constexpr int32_t kTextItemNotGranted = 246;  // the item could not be put in the bag; the purchase was cancelled
constexpr int32_t kTextNetworkError = 171;
constexpr int32_t kTextRevivalOffer = 198;
constexpr int32_t kTextNoGems = 199;
// TouchUIView page numbers used after an error and after a finished item list.
constexpr int32_t kPageSystem = 6;
constexpr int32_t kPageShop = 10;
constexpr int32_t kPageClose = 11;
// The first field of every Connect body.
constexpr uint16_t kGameIndex = 1062;
// The reply readers bound the server's counts by the NETSTORE arrays these limits mirror.
constexpr uint32_t kGroupLimit = NETSTORE_GROUP_COUNT;
constexpr uint32_t kItemLimit = NETSTORE_ITEM_COUNT;
// Size of the buffer that Property reads one app property into.
constexpr size_t kPropertySize = 4096;

// Shell events: a request going out, its reply arriving.
constexpr uint32_t kEventConnect = 18, kEventResume = 19, kEventError = 20;

// The shell events raised around one command: request when it is sent, and reply once its reply
// has been checked.
struct CommandEvents {
    int32_t command;
    uint32_t request, reply;
};
// Commands missing from this table, ping and error among them, raise no request event; an error
// reply raises kEventError instead.
constexpr CommandEvents kEvents[] = {
    {NETCMD_CONNECT, 18, 19},         {NETCMD_BUYMONEY, 33, 34},      {NETCMD_BUYMONEY_CONFIRM, 35, 36},
    {NETCMD_ITEMSTORE_GROUP, 21, 22}, {NETCMD_ITEMSTORE_ITEM, 23, 24}, {NETCMD_ITEMSTORE_BUY, 25, 26},
    {NETCMD_ITEMSTORE_BUYCONFIRM, 27, 28}, {NETCMD_REVIVAL, 29, 30}, {NETCMD_REVIVAL_CONFIRM, 31, 32},
};
// Linear look-up; null for a command that is not in kEvents.
const CommandEvents* EventsOf(int32_t command) {
    for (const CommandEvents& e : kEvents)
        if (e.command == command) return &e;
    return nullptr;
}

// Indexed by GetConfigLanguage; Connect falls back to the first entry for a language of 6 or more.
const char* const kLanguageCodes[] = {"eng", "kor", "jpn", "fra", "zh-t", "zh-s"};

// Socket reads and writes go through these pointers so that Network_SetIo can replace them;
// Network_Reset puts the platform functions back.
NetworkReadFunc g_read = RZ_netSocketRead;
NetworkWriteFunc g_write = RZ_netSocketWrite;

// A failed payment, or one that cannot be confirmed, resumes the game with this event and shows
// the store's error text.
constexpr uint32_t kEventStoreResume = 17;
// The text comes from the store plist in the configured language; the popup has no callback, so it
// only informs.
void ShowStoreError() {
    const std::string text = GetStringFromPlist("store", "MessageError", static_cast<int32_t>(GetConfigLanguage()));
    POPUPMSG_CreateOK(text.c_str(), 1, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

// After the zeroing, awaited is set to -1 because the watchers test awaited >= 0 for "a reply is
// owed". Every other field, the state included, reads 0, which is closed.
void ClearRecord() {
    std::memset(&g_netWork, 0, sizeof g_netWork);
    g_netWork.awaited = -1;
}

// The one error path: the connection closes and the network error is shown.
void EventCB(int32_t stage) {
    // The stage numbers tell the failure points apart in the log: 0 platform connect, 1 socket
    // setup, 2 socket connect, 3 read, 4 write, 5 peer closed, 6 reply timeout, 7 oversize
    // request, 8 bad length, 9 unexpected packet, 10 refused reply, -1 outside caller.
    NETWORK_LOG("shop connection failed at stage %d", static_cast<int>(stage));
    Network_Disonnect();
    POPUPMSG_CreateOKFromTextData(kTextNetworkError, POPUPMSG_DISPLAY_PLAIN, Network_PopupFuc_Error, 0);
}

// Whether the shop server owes an answer: the connection coming up, or the reply to a request or
// a ping. A virtual clock that waits for outside work stands while it does.
bool AwaitingServer() {
    // In state 2 the probe counts only while a reply or a ping answer is owed, so an idle open
    // connection lets the clock run.
    return g_netWork.state == 1 || (g_netWork.state == 2 && (g_netWork.awaited >= 0 || g_netWork.pingOut != 0));
}

void ConnectCB(int32_t result, void* param);
void SocketConnectCB(RZ_NetSocket* socket, int32_t result, void* param);
void ReceiveData();

// Re-arms every tick while the state is 1; once the state leaves 1, whether connected or closed,
// the timer stops itself.
void Network_ConnectCB(RZ_KnlTimer* timer, void*) {
    if (g_netWork.state != 1) {
        RZ_knlUnsetTimer(timer);
        return;
    }
    // Worked: an attempt started at 1000 reaches kConnectTimeout at 61000 and the visit is closed
    // with no popup, unlike every path through EventCB.
    if (RZ_knlCurrentTime() - g_NeteorkConnectTime >= kConnectTimeout) {
        // The connection never came up: the visit ends without a word.
        Network_Disonnect();
        RZ_knlUnsetTimer(timer);
        return;
    }
    RZ_knlSetTimer(timer, kWatchPeriod, nullptr);
}

void Network_PingObserverTimer_ReSet() { g_netWorkTimer.time = RZ_knlCurrentTime(); }

void Network_PingObserverCB(RZ_KnlTimer* timer, void*) {
    if (g_netWork.state != 2) {
        RZ_knlUnsetTimer(timer);
        return;
    }
    // A ping waits while a packet is partly sent: it would take over the send buffer.
    const bool sending = g_netWork.toSend != 0 && g_netWork.toSend != kFirstWrite;
    // Worked: with the last packet at 5000, no ping out and nothing half-sent, a ping goes out at
    // 20000 and the silence clock restarts, so the next ping needs another 15000 of quiet.
    if (!sending && !g_netWork.pingOut && RZ_knlCurrentTime() - g_netWorkTimer.time >= kPingSilence) {
        Network_PingObserverTimer_ReSet();
        SendData(NETCMD_PING);
        if (g_netWork.state != 2) return;  // the ping failed and the visit ended
    }
    RZ_knlSetTimer(timer, kWatchPeriod, nullptr);
}

// Called from the Connect reply; it resets the silence clock so the first ping waits a full
// kPingSilence.
void Network_PingObserver_Start() {
    Network_PingObserverTimer_ReSet();
    RZ_knlDefTimer(&g_netWorkTimer.timer, Network_PingObserverCB);
    RZ_knlSetTimer(&g_netWorkTimer.timer, kWatchPeriod, nullptr);
}

// A request or a ping without its reply for too long ends the visit.
void Network_ReplyObserverCB(RZ_KnlTimer* timer, void*) {
    // Once the visit is closed the watcher stops; Network_Disonnect also unsets it.
    if (g_netWork.state == 0) {
        RZ_knlUnsetTimer(timer);
        return;
    }
    const int64_t now = RZ_knlCurrentTime();
    // Request and ping are timed separately, so a late ping still ends the visit while a request
    // is being answered in time.
    const bool requestLate = g_netWork.awaited >= 0 && now - g_netWork.awaitedSince >= kNetworkReplyTimeout;
    const bool pingLate = g_netWork.pingOut && now - g_netWork.pingSince >= kNetworkReplyTimeout;
    if (requestLate || pingLate) {
        RZ_knlUnsetTimer(timer);
        // The line names the request the client waits for; the ping only when it alone is late.
        NETWORK_LOG("no reply to command %d", static_cast<int>(requestLate ? g_netWork.awaited : NETCMD_PING));
        EventCB(6);
        return;
    }
    // Nothing is owed any more, so the watch ends until the next Await.
    if (g_netWork.awaited < 0 && !g_netWork.pingOut) {
        RZ_knlUnsetTimer(timer);
        return;
    }
    RZ_knlSetTimer(timer, kWatchPeriod, nullptr);
}

// A ping and a request are tracked in separate fields, so a ping sent while a request waits does
// not replace it.
void Await(int32_t command) {
    const int64_t now = RZ_knlCurrentTime();
    if (command == NETCMD_PING) {
        g_netWork.pingOut = 1;
        g_netWork.pingSince = now;
    } else {
        g_netWork.awaited = command;
        g_netWork.awaitedSince = now;
    }
    // Only one watch timer runs; later Awaits just update the fields it reads.
    if (g_netReplyTimer.handle == nullptr) {
        RZ_knlDefTimer(&g_netReplyTimer, Network_ReplyObserverCB);
        RZ_knlSetTimer(&g_netReplyTimer, kWatchPeriod, nullptr);
    }
}

// Platform network callback. A result of -1 fails at stage 0; otherwise a socket is created and
// connected to the host and port named in the settings.
void ConnectCB(int32_t result, void* param) {
    if (result == -1) {
        EventCB(0);
        return;
    }
    const std::string& hostName = host::setting(host::kSettingShopHost);
    if (hostName.empty()) {
        // No shop server is set: nothing leaves the machine.
        EventCB(1);
        return;
    }
    const intptr_t socket = RZ_netSocket(2, 1);
    if (socket <= 0) {
        EventCB(1);
        return;
    }
    g_netWork.socket = reinterpret_cast<RZ_NetSocket*>(socket);
    // atoi gives 0 for an empty or non-numeric port setting, and the cast keeps only the low 16
    // bits, so "70000" becomes 4464.
    const int32_t port = std::atoi(host::setting(host::kSettingShopPort).c_str());
    if (RZ_netSocketConnectByAddr(g_netWork.socket, hostName.c_str(), static_cast<uint16_t>(port), SocketConnectCB,
                                  param) != 0) {
        EventCB(1);
        return;
    }
}

// Both receive counters now wait for a header, and both send counters take kFirstWrite so that
// SendCB recognises the first write callback as the link coming up.
void SocketConnectCB(RZ_NetSocket* socket, int32_t result, void* param) {
    if (result == -1 || socket == nullptr) {
        EventCB(2);
        return;
    }
    g_netWork.expected = g_netWork.toReceive = NETWORK_HEADER_SIZE;
    g_netWork.sendTotal = g_netWork.toSend = kFirstWrite;
    RZ_netSetReadCB(socket, ReceiveHeaderCB, param);
    RZ_netSetWriteCB(socket, SendCB, param);
}

// A read: bytes, or -19 when none are waiting (wait for the next event); 0 (the peer closed)
// and -1 end the visit. False when the visit ended.
bool ReadInto(RZ_NetSocket* socket, uint8_t* at, uint32_t wanted, int32_t* got) {
    *got = g_read(socket, at, static_cast<int32_t>(wanted));
    // A would-block read counts as success with nothing read, so callers stop and wait for the
    // next read event.
    if (*got == RZ_ERR_WOULD_BLOCK) {
        *got = 0;
        return true;
    }
    if (*got == 0) {
        EventCB(5);
        return false;
    }
    // A read that claims more bytes than were asked for would break the buffer offsets, so it is
    // treated as a read failure.
    if (*got < 0 || static_cast<uint32_t>(*got) > wanted) {
        EventCB(3);
        return false;
    }
    return true;
}

// Both counters back at the header size means "reading a header" to ReceiveHeaderCB.
void ResetReceive() { g_netWork.expected = g_netWork.toReceive = NETWORK_HEADER_SIZE; }

// Reads what is missing of the body; true while the socket may hold more, false when it has
// nothing now or the visit ended.
bool ReceiveDataCB(RZ_NetSocket* socket) {
    // expected holds the packet's total length and toReceive what is still missing, so their
    // difference is where the next byte goes: total 40 with 12 left writes at 28.
    const uint32_t at = g_netWork.expected - g_netWork.toReceive;
    int32_t got = 0;
    if (!ReadInto(socket, g_netWork.receiveBuffer + at, g_netWork.toReceive, &got) || got == 0) return false;
    g_netWork.toReceive -= static_cast<uint32_t>(got);
    if (g_netWork.toReceive != 0) return true;
    // The counters are reset before dispatch, so a parser that sends a request or ends the visit
    // finds the record ready for a new header.
    ResetReceive();
    ReceiveData();
    return true;
}

// The body writer of a command: 0 when the body does not fit.
int32_t BuildBody(int32_t command, uint8_t* buffer, uint32_t* length) {
    // Each builder writes after the header and sets length to the body size alone; a ping has an
    // empty body.
    switch (command) {
    case NETCMD_CONNECT: return Network_MakePaket_Send_Connect(buffer, length);
    case NETCMD_PING: *length = 0; return 1;
    case NETCMD_BUYMONEY: return Network_MakePaket_Send_BuyMoney(buffer, length);
    case NETCMD_BUYMONEY_CONFIRM: return Network_MakePaket_Send_BuyMoney_Confirm(buffer, length);
    case NETCMD_ITEMSTORE_GROUP: return Network_MakePaket_Send_Itemstore_Group(buffer, length);
    case NETCMD_ITEMSTORE_ITEM: return Network_MakePaket_Send_Itemstore_Item(buffer, length);
    case NETCMD_ITEMSTORE_BUY: return Network_MakePaket_Send_Itemstore_Buy(buffer, length);
    case NETCMD_ITEMSTORE_BUYCONFIRM: return Network_MakePaket_Send_Itemstore_BuyConfirm(buffer, length);
    case NETCMD_REVIVAL: return Network_MakePaket_Send_Revival(buffer, length);
    case NETCMD_REVIVAL_CONFIRM: return Network_MakePaket_Send_Revival_Confirm(buffer, length);
    default: return 0;
    }
}

// The Connect reply's last step, or the purchase confirmation's when it ran first: the pending
// command.
void RunPendingCommand() {
    // pendingCommand is cleared before it runs, so a command it sends, or a second call, finds
    // nothing pending.
    const int32_t pending = static_cast<int32_t>(g_netWork.pendingCommand);
    g_netWork.pendingCommand = 0;
    if (pending == NETCMD_CONNECT) {
        // A pending Connect only moves to the page set by Network_SetNextState; a page of 0 stays
        // where it is.
        if (g_netWork.nextPage != 0) TouchUIView_SetState(static_cast<int32_t>(g_netWork.nextPage));
    } else if (pending == NETCMD_REVIVAL) {
        char text[512];
        const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, kTextRevivalOffer);
        // The balance is capped at INT32_MAX to fit the signed format argument.
        const UTIL_FORMATARG args[] = {UTIL_IntArg(static_cast<int32_t>(std::min<uint32_t>(g_NetStore.nGemBalance, INT32_MAX)))};
        UTIL_FormatArgs(text, sizeof text, format != nullptr ? format : "", args, 1);
        // The revival offer is a yes/no popup whose yes button runs WIPEOUT_BuyItem.
        POPUPMSG_CreateYesNO(text, 1, POPUPMSG_DISPLAY_PLAIN, WIPEOUT_BuyItem, nullptr, 0);
    } else {
        SendData(pending);
    }
}

}  // namespace

// ---- Opening and closing ----

void Network_Connect(int32_t command) {
    // One connection at a time: a visit still holding a socket ends first.
    if (g_netWork.socket != nullptr) Network_Disonnect();
    // awaited and startByte are reset by hand because the record is only cleared when a socket was
    // still open.
    g_netWork.awaited = -1;
    g_netWork.pendingCommand = static_cast<uint32_t>(command);
    g_netWork.startByte = 0;
    // The device model and system version read here go into the Connect body later.
    RZ_knlGetSystemProperty("MODEL", g_netWork.model, NETWORK_DEVICE_TEXT);
    RZ_knlGetSystemProperty("SYSTEMVERSION", g_netWork.systemVersion, NETWORK_DEVICE_TEXT);
    RZ_knlGetSystemProperty("UDID", g_netWork.deviceId, NETWORK_DEVICE_TEXT);
    g_netWork.state = 1;
    // Registers AwaitingServer with the host, so a clock that waits for outside work holds while
    // the server owes an answer.
    host::outside_work_probe(&AwaitingServer);
    Extend_handleEvent(kEventConnect, 0);
    OpenActivity();
    NETWORK_LOG("connecting for command %d", static_cast<int>(command));
    RZ_netConnect(ConnectCB, &g_netWork);
    // RZ_netConnect may call back at once and fail through EventCB, which closes the visit; the
    // watchdog is then not armed.
    if (g_netWork.state != 1) return;  // failed at once
    g_NeteorkConnectTime = RZ_knlCurrentTime();
    RZ_knlDefTimer(&g_NeteorkConnectTimer, Network_ConnectCB);
    RZ_knlSetTimer(&g_NeteorkConnectTimer, kWatchPeriod, nullptr);
}

// Runs in any state: the socket is closed only when one is held, the record is cleared, and all
// three timers are unset.
void Network_Disonnect() {
    CloseActivity();
    Extend_handleEvent(kEventResume, 0);
    g_netWork.state = 0;
    if (g_netWork.socket != nullptr) RZ_netSocketClose(g_netWork.socket);
    RZ_netClose();
    ClearRecord();
    RZ_knlUnsetTimer(&g_netWorkTimer.timer);
    RZ_knlUnsetTimer(&g_NeteorkConnectTimer);
    RZ_knlUnsetTimer(&g_netReplyTimer);
}

int32_t Network_GetState() { return static_cast<int32_t>(g_netWork.state); }
void Network_SetState(int32_t state) { g_netWork.state = static_cast<uint32_t>(state); }
void Network_SetNextState(int32_t page) { g_netWork.nextPage = static_cast<uint32_t>(page); }
int32_t Network_GetNextState() { return static_cast<int32_t>(g_netWork.nextPage); }

// Stage -1 marks an error reported from outside this module.
void Network_Error() { EventCB(-1); }

// Runs when the network error popup is closed. When isMemorized is set, the page closes and the
// game goes to the wipe-out; otherwise the system page opens, and closes again at once while
// isPlaying is set.
void Network_PopupFuc_Error(uint64_t) {
    Network_Disonnect();
    if (isMemorized) {
        TouchUIView_SetState(kPageClose);
        WIPEOUT_GoToTheWipeOut();
        return;
    }
    TouchUIView_SetState(kPageSystem);
    if (isPlaying) TouchUIView_SetState(kPageClose);
}

// A null function restores the matching platform socket call.
void Network_SetIo(NetworkReadFunc read, NetworkWriteFunc write) {
    g_read = read != nullptr ? read : RZ_netSocketRead;
    g_write = write != nullptr ? write : RZ_netSocketWrite;
}

// ---- Sending ----

void Network_SendData(int32_t command, int32_t group) {
    // A group of -1 leaves the selection alone. Any other value restarts item paging at 0, but
    // only an index inside the group table changes the selected group.
    if (group != -1) {
        // groupId is signed 8-bit, so the double cast sign-extends: an id of -1 becomes
        // 0xFFFFFFFF.
        if (group >= 0 && group < NETSTORE_GROUP_COUNT) g_NetStore.nSelectedGroup = static_cast<uint32_t>(static_cast<int32_t>(g_NetStore.groupId[group]));
        g_NetStore.nNextItem = 0;
    }
    SendData(command);
}

void SendData(int32_t command) {
    // Zeroing the send buffer clears bytes that a shorter body would otherwise leave behind from
    // the last packet.
    std::memset(g_netWork.sendBuffer, 0, sizeof g_netWork.sendBuffer);
    // Pings stay silent: they open no activity indicator and raise no shell event.
    if (command != NETCMD_PING) OpenActivity();
    const CommandEvents* events = EventsOf(command);
    if (events != nullptr) Extend_handleEvent(events->request, 0);
    uint32_t body = 0;
    // The builders stop at kBodyEnd, so this size check holds for them; a builder that returns 0
    // also ends the visit at stage 7.
    if (!BuildBody(command, g_netWork.sendBuffer, &body) || body > NETWORK_PACKET_SIZE - NETWORK_HEADER_SIZE) {
        // A request that does not fit one packet is not sent.
        NETWORK_LOG("command %d does not fit a packet", static_cast<int>(command));
        EventCB(7);
        return;
    }
    const uint32_t total = body + NETWORK_HEADER_SIZE;
    // Header layout: a two-byte big-endian total length, a zero byte, the command's low byte, and
    // a zero byte. A 9-byte body gives a total of 14, written as 0x00 0x0E.
    g_netWork.sendBuffer[0] = static_cast<uint8_t>(total >> 8);
    g_netWork.sendBuffer[1] = static_cast<uint8_t>(total);
    g_netWork.sendBuffer[2] = 0;
    g_netWork.sendBuffer[3] = static_cast<uint8_t>(command);
    g_netWork.sendBuffer[4] = 0;
    g_netWork.sendTotal = g_netWork.toSend = total;
    NETWORK_LOG("send command %d, %u bytes", static_cast<int>(command), static_cast<unsigned>(total));
    // Await runs before the first write so the reply watch starts even if the write has to wait.
    Await(command);
    // The first write is tried at once; whatever the socket does not take is left for later write
    // callbacks.
    SendCB(g_netWork.socket, 0, &g_netWork);
}

void SendCB(RZ_NetSocket* socket, int32_t result, void*) {
    if (result == -1 || socket == nullptr) {
        EventCB(4);
        return;
    }
    // Both counters at kFirstWrite mean this is the socket's first write callback: the link is up,
    // the state becomes 2, and Connect is sent.
    if (g_netWork.sendTotal == kFirstWrite && g_netWork.toSend == kFirstWrite) {
        g_netWork.state = 2;
        SendData(NETCMD_CONNECT);
        return;
    }
    // With nothing left to send, a write callback does nothing.
    if (g_netWork.toSend == 0) return;
    // Guards the offset below: toSend must not exceed sendTotal, and sendTotal must not exceed one
    // packet.
    if (g_netWork.toSend > g_netWork.sendTotal || g_netWork.sendTotal > NETWORK_PACKET_SIZE) {
        EventCB(4);
        return;
    }
    // Writes from the first unsent byte: a 40-byte packet with 15 bytes left starts at byte 25.
    const int32_t n = g_write(socket, g_netWork.sendBuffer + g_netWork.sendTotal - g_netWork.toSend,
                              static_cast<int32_t>(g_netWork.toSend));
    if (n == RZ_ERR_WOULD_BLOCK || n == 0) {
        // The socket takes nothing now (the platform answers 0 or -19): wait until it can.
        RZ_netSetWriteCB(socket, SendCB, &g_netWork);
        return;
    }
    if (n < 0 || static_cast<uint32_t>(n) > g_netWork.toSend) {
        EventCB(4);
        return;
    }
    // A partial write leaves the rest counted in toSend for a later write callback.
    g_netWork.toSend -= static_cast<uint32_t>(n);
}

// ---- Receiving ----

void ReceiveHeaderCB(RZ_NetSocket* socket, int32_t result, void*) {
    if (result == -1 || socket == nullptr) {
        EventCB(3);
        return;
    }
    // Everything waiting is taken in this event; a read that finds nothing (-19) waits for the
    // next one, with the header or body kept as far as it came.
    while (g_netWork.socket == socket && g_netWork.state != 0) {
        // expected differs from the header size only while a body is being read.
        if (g_netWork.expected != NETWORK_HEADER_SIZE) {
            if (!ReceiveDataCB(socket)) return;
            continue;
        }
        int32_t got = 0;
        // Header bytes collect after those already read: with 2 of a 5-byte header still missing,
        // the read goes to byte 3.
        if (!ReadInto(socket, g_netWork.headerBuffer + NETWORK_HEADER_SIZE - g_netWork.toReceive, g_netWork.toReceive,
                      &got) ||
            got == 0)
            return;
        g_netWork.toReceive -= static_cast<uint32_t>(got);
        if (g_netWork.toReceive != 0) continue;
        // A whole header: its length is checked before anything more is read.
        const uint32_t total = Byte2ShortInt(g_netWork.headerBuffer);
        // A length below the header size or above one packet ends the visit before any body is
        // read, so every body fits receiveBuffer.
        if (total < NETWORK_HEADER_SIZE || total > NETWORK_PACKET_SIZE) {
            NETWORK_LOG("bad packet length %u", static_cast<unsigned>(total));
            EventCB(8);
            return;
        }
        // The header is copied in so the parser sees the whole packet from byte 0, and the zeroing
        // leaves no bytes of an earlier packet past the new length.
        std::memset(g_netWork.receiveBuffer, 0, sizeof g_netWork.receiveBuffer);
        std::memcpy(g_netWork.receiveBuffer, g_netWork.headerBuffer, NETWORK_HEADER_SIZE);
        g_netWork.expected = total;
        g_netWork.toReceive = total - NETWORK_HEADER_SIZE;
        // A header-only packet is dispatched at once, since no read would ever complete an empty
        // body.
        if (g_netWork.toReceive == 0) {
            ResetReceive();
            ReceiveData();
        }
    }
}

namespace {

// Dispatches the packet in the receive buffer.
void ReceiveData() {
    const uint8_t* packet = g_netWork.receiveBuffer;
    const uint32_t length = Byte2ShortInt(packet);
    // The command is taken from byte 3 alone; bytes 2 and 4 are not read.
    const int32_t command = packet[3];
    NETWORK_LOG("received command %d, %u bytes", static_cast<int>(command), static_cast<unsigned>(length));
    if (command != NETCMD_PING) CloseActivity();
    // Every received packet, pings included, restarts the silence clock.
    Network_PingObserverTimer_ReSet();
    if (command == NETCMD_PING) {
        // A ping answer with no ping out is treated like any other unexpected packet.
        if (!g_netWork.pingOut) {
            EventCB(9);
            return;
        }
        g_netWork.pingOut = 0;
        return;
    }
    // Only the awaited reply or an error is taken.
    if (command != NETCMD_ERROR && command != g_netWork.awaited) {
        NETWORK_LOG("unexpected command %d", static_cast<int>(command));
        EventCB(9);
        return;
    }
    // The wait ends before the parser runs, so a parser that sends the next request sets a fresh
    // awaited value.
    g_netWork.awaited = -1;
    int32_t taken = 0;
    switch (command) {
    case NETCMD_CONNECT: taken = Network_MakePaket_Receive_Connect(packet, length); break;
    case NETCMD_ERROR: taken = Network_MakePaket_Receive_Error(packet, length); break;
    case NETCMD_BUYMONEY: taken = Network_MakePaket_Receive_BuyMoney(packet, length); break;
    case NETCMD_BUYMONEY_CONFIRM: taken = Network_MakePaket_Receive_BuyMoney_Confirm(packet, length); break;
    case NETCMD_ITEMSTORE_GROUP: taken = Network_MakePaket_Receive_Itemstore_Group(packet, length); break;
    case NETCMD_ITEMSTORE_ITEM: taken = Network_MakePaket_Receive_Itemstore_Item(packet, length); break;
    case NETCMD_ITEMSTORE_BUY: taken = Network_MakePaket_Receive_Itemstore_Buy(packet, length); break;
    case NETCMD_ITEMSTORE_BUYCONFIRM: taken = Network_MakePaket_Receive_Itemstore_BuyConfirm(packet, length); break;
    case NETCMD_REVIVAL: taken = Network_MakePaket_Receive_Revival(packet, length); break;
    case NETCMD_REVIVAL_CONFIRM: taken = Network_MakePaket_Receive_Revival_Confirm(packet, length); break;
    default: break;
    }
    // A reader that refused the bytes, or a command with no parser here, ends the visit at stage
    // 10.
    if (!taken) {
        NETWORK_LOG("refused reply to command %d", static_cast<int>(command));
        EventCB(10);
    }
}

// The reply event of a command, raised once its reply was checked.
void ReplyEvent(int32_t command) {
    if (command == NETCMD_ERROR) {
        Extend_handleEvent(kEventError, 0);
        return;
    }
    const CommandEvents* events = EventsOf(command);
    if (events != nullptr) Extend_handleEvent(events->reply, 0);
}

// True when size bytes starting at at lie inside a packet of length; subtracting only after at <=
// length keeps the unsigned arithmetic from wrapping. With length 20 and at 18, 2 bytes fit and 3
// do not.
bool Fits(uint32_t length, uint32_t at, uint32_t size) {
    return length >= NETWORK_HEADER_SIZE && at <= length && size <= length - at;
}

}  // namespace

// ---- Body writers and readers ----

int32_t SetDataByte(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value) {
    // Every writer checks the room as end - pos, and only after pos <= end, so nothing wraps; on
    // failure nothing is written and pos is unchanged.
    if (*pos > end || end - *pos < 1) return 0;
    buffer[(*pos)++] = static_cast<uint8_t>(value);
    return 1;
}

// Big-endian: 0x1234 is written as 0x12 then 0x34.
int32_t SetDataShort(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value) {
    if (*pos > end || end - *pos < 2) return 0;
    buffer[(*pos)++] = static_cast<uint8_t>(value >> 8);
    buffer[(*pos)++] = static_cast<uint8_t>(value);
    return 1;
}

int32_t SetDataLong(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value) {
    if (*pos > end || end - *pos < 4) return 0;
    for (int shift = 24; shift >= 0; shift -= 8) buffer[(*pos)++] = static_cast<uint8_t>(value >> shift);
    return 1;
}

int32_t SetDataLongLong(uint8_t* buffer, uint32_t* pos, uint32_t end, uint64_t value) {
    if (*pos > end || end - *pos < 8) return 0;
    for (int shift = 56; shift >= 0; shift -= 8) buffer[(*pos)++] = static_cast<uint8_t>(value >> shift);
    return 1;
}

// A fixed-width field: zero-filled, then up to width bytes of text, with no terminator when the
// text fills it; null writes only zeros. "abc" in a width of 5 gives a b c 0 0.
int32_t SetDataString(uint8_t* buffer, uint32_t* pos, uint32_t end, const char* text, uint32_t width) {
    if (*pos > end || end - *pos < width) return 0;
    std::memset(buffer + *pos, 0, width);
    if (text != nullptr) std::memcpy(buffer + *pos, text, strnlen(text, width));
    *pos += width;
    return 1;
}

int32_t SetDataBytes(uint8_t* buffer, uint32_t* pos, uint32_t end, const void* bytes, uint32_t length) {
    if (*pos > end || end - *pos < length) return 0;
    if (length != 0) std::memcpy(buffer + *pos, bytes, length);
    *pos += length;
    return 1;
}

// Big-endian readers that match the writers above.
uint32_t Byte2ShortInt(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Byte2LongInt(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint64_t Byte2LongLongInt(const uint8_t* p) { return static_cast<uint64_t>(Byte2LongInt(p)) << 32 | Byte2LongInt(p + 4); }

// Parses only the leading decimal digits: "123x" gives 123, "" or "x1" gives -1, and a value above
// INT64_MAX gives -1 before it can overflow.
int64_t Network_IdFromText(const char* text) {
    if (text == nullptr) return -1;
    uint64_t value = 0;
    size_t digits = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p, ++digits) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return digits == 0 ? -1 : static_cast<int64_t>(value);
}

// ---- Request builders ----

namespace {
// Body writers may fill up to the end of the packet buffer; SendData then checks body plus header
// against the packet size.
constexpr uint32_t kBodyEnd = NETWORK_PACKET_SIZE;  // builders write from byte 5 up to here

// Reads into one static buffer and copies it into the returned string; a failing read gives "".
std::string Property(const char* name) {
    static char value[kPropertySize];
    if (RZ_hlpGetAppProperty(name, value, sizeof value, "") != 0) return "";
    return value;
}
}  // namespace

int32_t Network_MakePaket_Send_Connect(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // 21 bytes leave room for a terminator after a 20-character version; the packet field itself
    // has no terminator when full.
    char version[21] = {};
    GetApplicationVersion(version, sizeof version);
    const uint32_t language = GetConfigLanguage();
    // An unsigned language of 6 or more falls back to the first code.
    const char* code = language < 6 ? kLanguageCodes[language] : kLanguageCodes[0];
    int64_t country = 0;
    // A failed country look-up sends 0; only the low 16 bits reach the field.
    if (RZ_hlpGetCountryCodeEx(2, &country, sizeof country) != 0) country = 0;
    char mac[64] = {};
    RZ_netGetMACAddress(mac, sizeof mac);
    // Forces a terminator in case the platform filled all 64 bytes; the packet field then keeps at
    // most 20.
    mac[sizeof mac - 1] = 0;
    const bool loggedIn = isAuthUser() != 0;
    // Only a logged-in user sends ids. Otherwise, or when a property is not a number, -1 goes out
    // as eight all-ones bytes.
    const int64_t userId = loggedIn ? Network_IdFromText(Property("uniqueUserId").c_str()) : -1;
    const int64_t deviceId = loggedIn ? Network_IdFromText(Property("uniqueDeviceId").c_str()) : -1;
    uint8_t key[32] = {};
    if (loggedIn) {
        const std::string sessionKey = Property("sessionKey");
        // A session key longer than 32 bytes is cut, and a shorter one leaves zeros after it.
        std::memcpy(key, sessionKey.data(), std::min(sessionKey.size(), sizeof key));
    }
    // The && chain stops at the first field that does not fit, and length then covers only what
    // was written.
    const int32_t ok =
        SetDataShort(b, &pos, kBodyEnd, kGameIndex) && SetDataByte(b, &pos, kBodyEnd, 7) && SetDataByte(b, &pos, kBodyEnd, 1) &&
        SetDataString(b, &pos, kBodyEnd, version, 20) && SetDataString(b, &pos, kBodyEnd, g_netWork.systemVersion, 20) &&
        SetDataString(b, &pos, kBodyEnd, g_netWork.model, 30) && SetDataString(b, &pos, kBodyEnd, nullptr, 50) &&
        SetDataShort(b, &pos, kBodyEnd, 0) && SetDataString(b, &pos, kBodyEnd, code, 4) &&
        SetDataShort(b, &pos, kBodyEnd, static_cast<uint32_t>(country)) &&
        SetDataByte(b, &pos, kBodyEnd, RZ_netGetActiveNetwork() == RZ_NET_WIFI ? 2 : 1) &&
        SetDataString(b, &pos, kBodyEnd, "Net shop", 10) && SetDataByte(b, &pos, kBodyEnd, 2) &&
        SetDataString(b, &pos, kBodyEnd, mac, 20) && SetDataLongLong(b, &pos, kBodyEnd, static_cast<uint64_t>(userId)) &&
        SetDataLongLong(b, &pos, kBodyEnd, static_cast<uint64_t>(deviceId)) && SetDataBytes(b, &pos, kBodyEnd, key, 32) &&
        SetDataByte(b, &pos, kBodyEnd, NRV_SNSFacebookLike_Check() == 1 ? 1 : 0);
    // The stack copy of the key is wiped once it has been written into the packet.
    std::memset(key, 0, sizeof key);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_BuyMoney(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // The product id text of the selected gem; an out-of-range index gives null and nothing is
    // built.
    const char* product = Store_GetItemListInfo(static_cast<int32_t>(g_NetStore.nSelectedGem));
    if (product == nullptr) return 0;
    const size_t size = std::strlen(product);
    // The length goes in a 16-bit field, so longer ids are refused.
    if (size > 0xFFFF) return 0;
    const int32_t ok = SetDataShort(b, &pos, kBodyEnd, static_cast<uint32_t>(size)) &&
                       SetDataBytes(b, &pos, kBodyEnd, product, static_cast<uint32_t>(size));
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_BuyMoney_Confirm(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // Only a paid purchase whose record reads is confirmed.
    const NETSTORECONFIRM* record = NetworkStoreConfirm_Load();
    // State 1 marks a paid order; a text longer than the sendable limit is refused even if the
    // file held it.
    if (record->state != 1 || record->textLength > NETSTORECONFIRM_SENDABLE) return 0;
    const int32_t ok = SetDataLongLong(b, &pos, kBodyEnd, record->orderId) && SetDataByte(b, &pos, kBodyEnd, record->kind) &&
                       SetDataShort(b, &pos, kBodyEnd, record->textLength) &&
                       SetDataBytes(b, &pos, kBodyEnd, record->text, record->textLength);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_Itemstore_Group(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // The group request carries one zero word.
    const int32_t ok = SetDataLong(b, &pos, kBodyEnd, 0);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_Itemstore_Item(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    const int32_t ok = SetDataLong(b, &pos, kBodyEnd, g_NetStore.nSelectedGroup) &&
                       SetDataLong(b, &pos, kBodyEnd, g_NetStore.nNextItem);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_Itemstore_Buy(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // An out-of-range selection builds nothing, and SendData then ends the visit.
    if (g_NetStore.nSelectedItem >= NETSTORE_ITEM_COUNT) return 0;
    const int32_t ok = SetDataLong(b, &pos, kBodyEnd, g_NetStore.item[g_NetStore.nSelectedItem].nProduct);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

int32_t Network_MakePaket_Send_Itemstore_BuyConfirm(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    // nGrantResult 0 means the item was put in the bag and 1 that it was not, as set from the Buy
    // reply.
    const int32_t ok = SetDataByte(b, &pos, kBodyEnd, g_NetStore.nGrantResult) &&
                       SetDataLongLong(b, &pos, kBodyEnd, g_NetStore.nItemPurchaseId);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

// A revival request has an empty body.
int32_t Network_MakePaket_Send_Revival(uint8_t*, uint32_t* length) {
    *length = 0;
    return 1;
}

int32_t Network_MakePaket_Send_Revival_Confirm(uint8_t* b, uint32_t* length) {
    uint32_t pos = NETWORK_HEADER_SIZE;
    const int32_t ok = SetDataLongLong(b, &pos, kBodyEnd, g_NetStore.nRevivalId);
    *length = pos - NETWORK_HEADER_SIZE;
    return ok;
}

// ---- Reply readers ----

int32_t Network_ReadReply_Connect(const uint8_t* p, uint32_t length, NETREPLY* reply) {
    uint32_t at = NETWORK_HEADER_SIZE;
    // Connect reply: a result byte, a 16-bit text length, the text (skipped), then a 32-bit
    // balance. A text length of 4 needs at least 5+3+4+4 = 16 bytes.
    if (!Fits(length, at, 3)) return 0;
    const uint32_t result = p[at];
    const uint32_t textLength = Byte2ShortInt(p + at + 1);
    at += 3;
    if (!Fits(length, at, textLength)) return 0;
    at += textLength;
    if (!Fits(length, at, 4)) return 0;
    *reply = NETREPLY{result, Byte2LongInt(p + at), 0};
    return 1;
}

int32_t Network_ReadReply_Error(const uint8_t* p, uint32_t length, char* text, uint32_t size) {
    const uint32_t at = NETWORK_HEADER_SIZE + 1;
    // The error text starts one byte after the header; Fits with a size of 0 only checks that this
    // start lies inside the packet.
    if (size == 0 || !Fits(length, at, 0)) return 0;
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p + at, 0, length - at));
    if (end == nullptr) return 0;  // not terminated inside the packet
    const uint32_t n = static_cast<uint32_t>(end - (p + at));
    // The text and its terminator must both fit the caller's buffer; a text of size bytes or more
    // is refused rather than cut.
    if (n >= size) return 0;
    std::memcpy(text, p + at, n);
    text[n] = 0;
    return 1;
}

int32_t Network_ReadReply_Itemstore_Group(const uint8_t* p, uint32_t length, NETSTORE* store) {
    uint32_t at = NETWORK_HEADER_SIZE;
    // Group header: the shown count, a skipped word, and the record count. shown must not exceed
    // records, and both must stay within the group table.
    if (!Fits(length, at, 12)) return 0;
    const uint32_t shown = Byte2LongInt(p + at);
    const uint32_t records = Byte2LongInt(p + at + 8);
    at += 12;
    if (shown > kGroupLimit || records > kGroupLimit || shown > records) return 0;
    // Groups are read into locals first, so a packet refused half-way leaves the store untouched.
    char names[NETSTORE_GROUP_COUNT][NETSTORE_GROUP_NAME] = {};
    int8_t ids[NETSTORE_GROUP_COUNT] = {};
    for (uint32_t g = 0; g < records; ++g) {
        if (!Fits(length, at, 5)) return 0;
        const int32_t id = static_cast<int32_t>(Byte2LongInt(p + at));
        const uint32_t nameLength = p[at + 4];
        at += 5;
        // Ids must fit the signed 8-bit table, and names must leave room for a terminator, which
        // the zeroed array supplies.
        if (id < INT8_MIN || id > INT8_MAX || nameLength >= NETSTORE_GROUP_NAME || !Fits(length, at, nameLength)) return 0;
        ids[g] = static_cast<int8_t>(id);
        std::memcpy(names[g], p + at, nameLength);
        at += nameLength;
    }
    std::memcpy(store->groupName, names, sizeof names);
    std::memcpy(store->groupId, ids, sizeof ids);
    // Only the shown count is kept; records past it fill the tables but are not counted.
    store->nGroupCount = static_cast<uint8_t>(shown);
    return 1;
}

int32_t Network_ReadReply_Itemstore_Item(const uint8_t* p, uint32_t length, NETSTORE* store) {
    uint32_t at = NETWORK_HEADER_SIZE;
    if (!Fits(length, at, 9)) return 0;
    const uint32_t total = Byte2LongInt(p + at);
    const uint32_t end = Byte2LongInt(p + at + 4);
    at += 9;
    const uint32_t first = store->nNextItem;
    // The page must move on (or end the store), within the group and the limit.
    if (total > kItemLimit || end > total || end < first || (end == first && end != total)) return 0;
    NETSTOREITEM items[NETSTORE_ITEM_COUNT];
    // The first page starts from an empty list; a later page keeps the earlier pages.
    if (first == 0) std::memset(items, 0, sizeof items);
    else std::memcpy(items, store->item, sizeof items);
    for (uint32_t i = first; i < end; ++i) {
        // Each item record is 18 fixed bytes (product, item id, count, price, text length)
        // followed by its text.
        if (!Fits(length, at, 18)) return 0;
        NETSTOREITEM& r = items[i];
        r = NETSTOREITEM{};
        r.nProduct = Byte2LongInt(p + at);
        r.nItemID = Byte2LongInt(p + at + 4);
        r.nCount = Byte2LongInt(p + at + 8);
        r.nPrice = Byte2LongInt(p + at + 12);
        const uint32_t textLength = Byte2ShortInt(p + at + 16);
        at += 18;
        if (textLength >= NETSTORE_ITEM_TEXT || !Fits(length, at, textLength)) return 0;
        r.nTextLength = static_cast<uint16_t>(textLength);
        std::memcpy(r.text, p + at, textLength);
        at += textLength;
    }
    std::memcpy(store->item, items, sizeof items);
    store->nTotalItem = total;
    // nNextItem moves to end, which the next Item request sends as its start.
    store->nNextItem = end;
    return 1;
}

int32_t Network_ReadReply_Itemstore_Buy(const uint8_t* p, uint32_t length, NETREPLY* reply) {
    const uint32_t at = NETWORK_HEADER_SIZE;
    if (!Fits(length, at, 13)) return 0;
    *reply = NETREPLY{p[at], Byte2LongInt(p + at + 1), Byte2LongLongInt(p + at + 5)};
    return 1;
}

int32_t Network_ReadReply_Revival(const uint8_t* p, uint32_t length, NETREPLY* reply) {
    const uint32_t at = NETWORK_HEADER_SIZE;
    if (!Fits(length, at, 9)) return 0;
    *reply = NETREPLY{p[at], 0, Byte2LongLongInt(p + at + 1)};
    return 1;
}

int32_t Network_ReadReply_BuyMoney(const uint8_t* p, uint32_t length, NETREPLY* reply) {
    const uint32_t at = NETWORK_HEADER_SIZE;
    if (!Fits(length, at, 8)) return 0;
    *reply = NETREPLY{0, 0, Byte2LongLongInt(p + at)};
    return 1;
}

int32_t Network_ReadReply_Balance(const uint8_t* p, uint32_t length, NETREPLY* reply) {
    const uint32_t at = NETWORK_HEADER_SIZE;
    if (!Fits(length, at, 4)) return 0;
    *reply = NETREPLY{0, Byte2LongInt(p + at), 0};
    return 1;
}

// ---- Reply parsers ----

int32_t Network_MakePaket_Receive_Connect(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_Connect(p, length, &reply)) return 0;
    // ReplyEvent fires only after the reply has been read whole; a refused reply raises none.
    ReplyEvent(NETCMD_CONNECT);
    // The whole store is cleared on each connect, so the groups, items and purchase ids of an
    // earlier visit are gone.
    std::memset(&g_NetStore, 0, sizeof g_NetStore);
    // A result above 2 leaves the balance at 0 from the clear.
    if (reply.result <= 2) g_NetStore.nGemBalance = reply.balance;
    const NETSTORECONFIRM* pending = NetworkStoreConfirm_Check() ? NetworkStoreConfirm_Load() : nullptr;
    // NetworkStoreConfirm_Load refills the cached record; an unreadable file gives state 0, and
    // the pending command then runs as usual.
    if (pending != nullptr && pending->state == 1) {
        // The paid purchase is confirmed first; the pending command follows its reply.
        g_netWork.confirmFirst = 1;
        SendData(NETCMD_BUYMONEY_CONFIRM);
    } else {
        RunPendingCommand();
    }
    // A handler above may have ended the visit; the ping watch starts only if the connection is
    // still up.
    if (g_netWork.state == 2) Network_PingObserver_Start();
    return 1;
}

int32_t Network_MakePaket_Receive_Error(const uint8_t* p, uint32_t length) {
    if (!Network_ReadReply_Error(p, length, g_netWork.errorText, sizeof g_netWork.errorText)) return 0;
    ReplyEvent(NETCMD_ERROR);
    // The popup's callback disconnects and leaves the shop page once the player closes it.
    POPUPMSG_CreateOK(g_netWork.errorText, 1, POPUPMSG_DISPLAY_PLAIN, Network_PopupFuc_Error, 0);
    return 1;
}

int32_t Network_MakePaket_Receive_BuyMoney(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_BuyMoney(p, length, &reply)) return 0;
    ReplyEvent(NETCMD_BUYMONEY);
    // The order is saved as state 0 (ordered, not yet paid) before the payment starts, so a later
    // payment can be matched to this order id.
    g_NetStore.nGemOrderId = reply.id;
    if (!NetworkStoreConfirm_Save(0, reply.id, 1, 0, nullptr)) {
        // Without the order on disk a payment could not be confirmed after a kill: none starts.
        NETWORK_LOG("the gem order could not be kept; no payment starts");
        Extend_handleEvent(kEventStoreResume, 0);
        ShowStoreError();
        return 1;
    }
    Store_Buy(static_cast<int32_t>(g_NetStore.nSelectedGem));
    return 1;
}

int32_t Network_MakePaket_Receive_BuyMoney_Confirm(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_Balance(p, length, &reply)) return 0;
    ReplyEvent(NETCMD_BUYMONEY_CONFIRM);
    // The file is removed as soon as the confirmation reads, so the next Connect does not send it
    // again.
    NetworkStoreConfirm_Remove();
    g_NetStore.nGemBalance = reply.balance;
    const int32_t language = static_cast<int32_t>(GetConfigLanguage());
    host::alert_show(GetStringFromPlist("store", "TitleComplete", language),
                     GetStringFromPlist("Store", "MessageComplete", language), {"OK"});
    // The pending command runs here only when this confirmation went before it; a confirmation
    // sent from IapResultFunc leaves nothing to resume.
    if (g_netWork.confirmFirst) {
        g_netWork.confirmFirst = 0;
        RunPendingCommand();
    }
    return 1;
}

int32_t Network_MakePaket_Receive_Itemstore_Group(const uint8_t* p, uint32_t length) {
    if (!Network_ReadReply_Itemstore_Group(p, length, &g_NetStore)) return 0;
    ReplyEvent(NETCMD_ITEMSTORE_GROUP);
    // The item request starts with the first group's items from index 0.
    g_NetStore.nSelectedGroup = static_cast<uint32_t>(static_cast<int32_t>(g_NetStore.groupId[0]));
    g_NetStore.nNextItem = 0;
    SendData(NETCMD_ITEMSTORE_ITEM);
    return 1;
}

int32_t Network_MakePaket_Receive_Itemstore_Item(const uint8_t* p, uint32_t length) {
    if (!Network_ReadReply_Itemstore_Item(p, length, &g_NetStore)) return 0;
    ReplyEvent(NETCMD_ITEMSTORE_ITEM);
    // While more items exist than have been read, the next page is requested. Otherwise the list
    // is complete: outside the shop page the next page is opened, and on it the list is shown.
    if (g_NetStore.nTotalItem > g_NetStore.nNextItem) {
        SendData(NETCMD_ITEMSTORE_ITEM);
    } else if (TouchUIView_getState() != kPageShop) {
        if (g_netWork.nextPage != 0) TouchUIView_SetState(static_cast<int32_t>(g_netWork.nextPage));
    } else {
        TouchUIView_AddAdventureShopItemList();
    }
    return 1;
}

int32_t Network_MakePaket_Receive_Itemstore_Buy(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_Itemstore_Buy(p, length, &reply)) return 0;
    ReplyEvent(NETCMD_ITEMSTORE_BUY);
    // Result 0 is a purchase made, and 1 is not enough gems, which offers the gem store; any other
    // result does nothing and sends no confirmation.
    if (reply.result == 0) {
        g_NetStore.nGemBalance = reply.balance;
        g_NetStore.nItemPurchaseId = reply.id;
        g_NetStore.nGrantResult = 1;
        if (g_NetStore.nSelectedItem < NETSTORE_ITEM_COUNT) {
            const NETSTOREITEM& item = g_NetStore.item[g_NetStore.nSelectedItem];
            // An item the game does not know, or none of it, is not granted.
            const bool known = item.nItemID < ITEMDATABASE_nRecordCount;
            if (known && item.nCount != 0 && SystemMenuAdventureShop_CreateItem(item.nItemID, item.nCount) == 1)
                g_NetStore.nGrantResult = 0;
        }
        // The confirmation reports whether the item was granted and carries the purchase id.
        SendData(NETCMD_ITEMSTORE_BUYCONFIRM);
    } else if (reply.result == 1) {
        POPUPMSG_CreateYesNOFromTextData(kTextNoGems, POPUPMSG_DISPLAY_PLAIN, SystemMenuAdventureShop_GoToTheGemStore,
                                         nullptr, 0);
    }
    return 1;
}

int32_t Network_MakePaket_Receive_Itemstore_BuyConfirm(const uint8_t*, uint32_t) {
    ReplyEvent(NETCMD_ITEMSTORE_BUYCONFIRM);
    // An item the game could not grant was reported as such in the confirmation: the player is
    // told the purchase did not happen; the balance stays as the server's last answer gave it.
    POPUPMSG_CreateOKFromTextData(g_NetStore.nGrantResult == 0 ? kTextItemBought : kTextItemNotGranted,
                                  POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    return 1;
}

int32_t Network_MakePaket_Receive_Revival(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_Revival(p, length, &reply)) return 0;
    ReplyEvent(NETCMD_REVIVAL);
    g_NetStore.nRevivalId = reply.id;
    // The revival confirmation is sent whatever the result, with the id the reply gave.
    if (reply.result == 0) {
        WIPEOUT_ReviveItemUse();
    } else if (reply.result == 1) {
        POPUPMSG_CreateYesNOFromTextData(kTextNoGems, POPUPMSG_DISPLAY_PLAIN, WIPEOUT_GoToTheAdventureShop, nullptr, 0);
    }
    SendData(NETCMD_REVIVAL_CONFIRM);
    return 1;
}

int32_t Network_MakePaket_Receive_Revival_Confirm(const uint8_t* p, uint32_t length) {
    NETREPLY reply{};
    if (!Network_ReadReply_Balance(p, length, &reply)) return 0;
    ReplyEvent(NETCMD_REVIVAL_CONFIRM);
    // The confirmation's balance is read for the bounds check only and is not stored.
    return 1;
}

// ---- The gem purchase glue ----

namespace {

struct DefaultProduct {
    const char* shortId;
    const char* price;
    const char* title;
    const char* description;
};
// Fallback texts shown until the store's product list arrives; Network_Reset restores them.
constexpr DefaultProduct kDefaultProducts[GEMSTORE_PRODUCT_COUNT] = {
    {"woodtier2", "$1.99", "Wooden GEMBOX", "16 GEM + 4 Bonus!"},
    {"steel_tier5", "$4.99", "Steel GEMBOX", "40 GEM + 20 Bonus!"},
    {"goldtier10", "$9.99", "Gold GEMBOX", "80 GEM + 60 Bonus!"},
    {"firetier30", "$29.99", "Fire GEMBOX", "240 GEM + 220 Bonus!"},
    {"thundertier50", "$49.99", "Thunder GEMBOX", "400 GEM + 380 Bonus!"},
    {"suntier60", "$99.99", "Sun GEMBOX", "800 GEM + 800 Bonus!"},
};

struct CurrencyFormat {
    char code[4];
    char format[64];
};
// Price formats by currency code; "%s" marks where the store's amount goes.
constexpr CurrencyFormat kCurrencyFormats[24] = {
    {"USD", "USD %s"}, {"CAD", "$%s"},       {"DKK", "%s kr"},     {"NOK", "%s kr"},  {"CHF", "CHF %s"},
    {"SEK", "%s kr"},  {"TRY", "%s TL"},     {"GBP", "\xC2\xA3%s"}, {"RUB", "%sp."},  {"INR", "Rs. %s"},
    {"ILS", "NIS %s"}, {"SAR", "SR %s"},     {"ZAR", "R%s"},       {"AED", "AED %s"}, {"AUD", "$%s"},
    {"HKD", "HK$%s"},  {"IDR", "Rp %sribu"}, {"NZD", "$%s"},       {"SGD", "S$%s"},  {"TWD", "NT$ %s"},
    {"CNY", "\xC2\xA5%s"}, {"JPY", "\xC2\xA5%s"}, {"MXN", "$%s"}, {"EUR", "%s \xE2\x82\xAC"},
};
// Used for an unknown or missing code and for a null format.
constexpr const char* kUnknownCurrencyFormat = "$%s";

// Shell events of the purchase: the payment starts, a paid purchase is confirmed, a failure and a
// cancellation resume the game.
constexpr uint32_t kEventPayment = 12, kEventConfirm = 14, kEventCancelled = 36;

// The target passed to Store_AppInitialize, cleared by Network_Reset.
int32_t g_storeTarget;

#define STORE_LOG(...)                                                          \
    do {                                                                        \
        char line_[160];                                                        \
        std::snprintf(line_, sizeof line_, __VA_ARGS__);                        \
        RZ_knlPrintk("[%s %s:%d] %s", "Store", __func__, __LINE__, line_);     \
    } while (0)

// The length of text's first n bytes or fewer that ends on a character boundary.
size_t WholeBytes(const char* text, size_t length, size_t n) {
    // A byte of the form 10xxxxxx continues a character, so the cut backs off until it reaches a
    // start byte. A 5-byte text whose last character takes bytes 3 and 4, cut at 4, backs off to
    // 3.
    if (length <= n) return length;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void CopyCut(char* out, size_t size, const char* text) {
    // size - 1 leaves room for the terminator, so size must be at least 1.
    const size_t n = WholeBytes(text, std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void StoreDefaults() {
    for (int32_t i = 0; i < GEMSTORE_PRODUCT_COUNT; ++i) {
        PURCHASEITEMINFO& info = g_purchaseItemInfo[i];
        CopyCut(info.shortId, sizeof info.shortId, kDefaultProducts[i].shortId);
        CopyCut(info.price, sizeof info.price, kDefaultProducts[i].price);
        CopyCut(info.title, sizeof info.title, kDefaultProducts[i].title);
        // The description is a std::string, so it takes any length without cutting.
        info.description = kDefaultProducts[i].description;
    }
}

// Fills the defaults during static initialisation, before any store call.
const bool g_storeDefaultsSet = (StoreDefaults(), true);

// Little-endian, unlike the network fields: 0x0102 is stored as 0x02 0x01.
void PutLe(uint8_t* p, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint64_t GetLe(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

const char* DeviceText() {
    // A null device id becomes "", which then keys the file's scrambling.
    const char* text = UTIL_GetUDID();
    return text != nullptr ? text : "";
}

// The file's record; 0 (record cleared) when it is missing or does not read.
int32_t LoadRecord(NETSTORECONFIRM* record) {
    std::memset(record, 0, sizeof *record);
    if (!FILE_IsExist(kStoreConfirmFile)) return 0;
    const intptr_t h = FILE_Open(kStoreConfirmFile, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return 0;
    const uint32_t size = FILE_GetSizeFromHandle(h);
    uint8_t bytes[NETSTORECONFIRM_FILE];
    // Only a file of exactly the record size is read; a file of any other size is not taken as a
    // pending purchase.
    const bool read = size == NETSTORECONFIRM_FILE && FILE_ReadFully(h, bytes, size);
    FILE_Close(h);
    if (!read) {
        STORE_LOG("%s of %u bytes is not a pending purchase", kStoreConfirmFile, static_cast<unsigned>(size));
        return 0;
    }
    // NetworkStoreConfirm_Read unscrambles the bytes with the device text and checks the stored
    // length.
    return NetworkStoreConfirm_Read(bytes, size, DeviceText(), record);
}

}  // namespace

void Store_AppInitialize(int32_t target) {
    RZ_knlPrintk("RZ_IapSelectTarget called!!");
    g_storeTarget = target;
    adshopState = 1;
    // Target 1 keeps the current list as the previous one before the gem list is made.
    if (target == 1) prevList = curList;
    // Target 2 always reinitialises the purchase module and drops the old gem list; other targets
    // initialise it only when no observer exists.
    if (target == 2) {
        IapInitialize();
        DestroyList(&gemList);
    } else if (!StoreObserver::shared()) {
        // Never started (no hub login this run): without it no price or payment would answer.
        IapInitialize();
    }
    CreateChargeGemList(gGemStoreItem, GEMSTORE_PRODUCT_COUNT);
    Store_Start();
}

void Store_Start() { RZ_IapStoreStart(); }

// Fields: 0 price, 1 short id, 2 title, 3 description; any other field or index gives null.
const char* Store_GetInfo(int32_t field, int32_t index) {
    if (index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return nullptr;
    const PURCHASEITEMINFO& info = g_purchaseItemInfo[index];
    switch (field) {
    case 0: return info.price;
    case 1: return info.shortId;
    case 2: return info.title;
    case 3: return info.description.c_str();
    default: return nullptr;
    }
}

// Texts are cut at a character boundary to fit the field; null is stored as "".
void Store_SetInfo(int32_t field, int32_t index, const char* text) {
    if (index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return;
    if (text == nullptr) text = "";
    PURCHASEITEMINFO& info = g_purchaseItemInfo[index];
    switch (field) {
    case 0: CopyCut(info.price, sizeof info.price, text); break;
    case 1: CopyCut(info.shortId, sizeof info.shortId, text); break;
    case 2: CopyCut(info.title, sizeof info.title, text); break;
    case 3: info.description = text; break;
    default: break;
    }
}

const char* Store_GetItemListInfo(int32_t index) {
    if (index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return nullptr;
    return s_pids[index];
}

void Store_SetPrice(const char* productId, const char* text) {
    if (productId == nullptr || text == nullptr) return;
    // Every product whose id matches takes the price; an unknown id changes nothing.
    for (int32_t i = 0; i < GEMSTORE_PRODUCT_COUNT; ++i)
        if (std::strcmp(s_pids[i], productId) == 0) CopyCut(g_purchaseItemInfo[i].price, sizeof g_purchaseItemInfo[i].price, text);
}

void Store_Buy(int32_t index) {
    if (index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return;
    // The payment event is raised before the request goes to the store.
    Extend_handleEvent(kEventPayment, 0);
    IapBuyItem(index);
}

void IapBuyItem(int32_t index) {
    if (index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return;
    const std::string hubId = Property("uniqueUserId");
    char bundleId[256] = {};
    RZ_hlpGetAppProperty("APPLICATIONID", bundleId, sizeof bundleId, "");
    bundleId[sizeof bundleId - 1] = '\0';
    // The order key joins the hub user id, the current time and the bundle id, then is cut to 255
    // bytes.
    const std::string key = hubId + std::to_string(RZ_knlCurrentTime()) + bundleId;
    char orderKey[256];
    CopyCut(orderKey, sizeof orderKey, key.c_str());
    const Iap_ItemInfo item{s_pids[index], 1, hubId.c_str(), orderKey};
    RZ_IapBuyItem(&item);
}

void IapUninitialize() { RZ_IapUninitialize(); }

const char* IapGetCurrencyFormat(const char* code) {
    if (code != nullptr)
        for (const CurrencyFormat& c : kCurrencyFormats)
            if (std::strcmp(c.code, code) == 0) return c.format;
    return kUnknownCurrencyFormat;
}

void Store_FormatPrice(const char* format, const char* price, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    const std::string f = format != nullptr ? format : kUnknownCurrencyFormat;
    std::string text = f;
    const size_t at = f.find("%s");
    if (at != std::string::npos) text = f.substr(0, at) + (price != nullptr ? price : "") + f.substr(at + 2);
    CopyCut(out, size, text.c_str());
}

void IapResultFunc(int32_t code, void* info, void* text) {
    switch (code) {
    // The list arrives as a count in info and an array in text. Each price may read
    // "currency|amount", and the first usable entry's currency picks the format for the whole
    // list; a price with no bar uses the unknown-currency format.
    case kIapProductList: {
        if (info == nullptr || text == nullptr) return;
        const int32_t count = *static_cast<const int32_t*>(info);
        const auto* list = static_cast<const RZ_IapProductInfo*>(text);
        const char* format = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            if (list[i].productId == nullptr || list[i].price == nullptr) continue;
            char priceText[32];
            CopyCut(priceText, sizeof priceText, list[i].price);
            char* bar = std::strchr(priceText, '|');
            const char* currency = "";
            const char* price = priceText;
            if (bar != nullptr) {
                *bar = '\0';
                currency = priceText;
                price = bar + 1;
            }
            if (format == nullptr) format = IapGetCurrencyFormat(currency);
            // Shown prices are cut to 30 bytes before they are stored.
            char shown[31];
            Store_FormatPrice(format, price, shown, sizeof shown);
            Store_SetPrice(list[i].productId, shown);
        }
        return;
    }
    case kIapCompleted: {
        // Without a pending-order file the transaction is only finished; with one, the order is
        // first marked paid and confirmed.
        if (NetworkStoreConfirm_Check()) {
            const char* receipt = text != nullptr ? static_cast<const char*>(text) : "";
            const size_t length = std::strlen(receipt);
            if (length > NETSTORECONFIRM_SENDABLE ||
                !Network_SetGEMStoreLog(reinterpret_cast<const uint8_t*>(receipt), static_cast<uint32_t>(length))) {
                // Not confirmed, and not finished with the purchase module: both records wait.
                STORE_LOG("the paid purchase's transaction text of %zu bytes cannot be confirmed", length);
                Extend_handleEvent(kEventStoreResume, 0);
                ShowStoreError();
                return;
            }
            Extend_handleEvent(kEventConfirm, 0);
            // Confirms over the shop connection; its reply removes the file and shows the
            // completion alert.
            Network_SendData(NETCMD_BUYMONEY_CONFIRM, -1);
        }
        // Finishing tells the purchase module the transaction is handled. It is skipped above when
        // the receipt could not be kept, so both records stay for a later try.
        RZ_IapBuyFinish();
        return;
    }
    case kIapFailed:
        Extend_handleEvent(kEventStoreResume, 0);
        ShowStoreError();
        return;
    case kIapCancelled: Extend_handleEvent(kEventCancelled, 0); return;
    default: return;
    }
}

// ---- The pending-purchase file ----

int32_t NetworkStoreConfirm_Check() { return FILE_IsExist(kStoreConfirmFile) ? 1 : 0; }

void NetworkStoreConfirm_Write(const NETSTORECONFIRM& record, const char* deviceText, uint8_t* bytes) {
    std::memset(bytes, 0, NETSTORECONFIRM_FILE);
    bytes[0] = record.state;
    bytes[1] = record.kind;
    PutLe(bytes + 8, record.orderId, 8);
    // The text is capped at the file's text size; bytes past it are not written.
    const uint16_t length = std::min<uint16_t>(record.textLength, NETSTORECONFIRM_TEXT);
    PutLe(bytes + 16, length, 2);
    std::memcpy(bytes + 18, record.text, length);
    // Scrambles the first NETSTORECONFIRM_RECORD bytes in place with the device text; mode 0 here
    // and mode 1 in Read are the two directions.
    ENCRYPT_Process2(bytes, NETSTORECONFIRM_RECORD, 0, deviceText);
}

int32_t NetworkStoreConfirm_Read(const uint8_t* bytes, uint32_t size, const char* deviceText, NETSTORECONFIRM* record) {
    std::memset(record, 0, sizeof *record);
    if (bytes == nullptr || size != NETSTORECONFIRM_FILE) return 0;
    uint8_t plain[NETSTORECONFIRM_FILE];
    std::memcpy(plain, bytes, size);
    // The trailer's verdict is not used: a record scrambled under another device text reads
    // garbled and is taken as it reads.
    ENCRYPT_Process2(plain, NETSTORECONFIRM_RECORD, 1, deviceText);
    const uint16_t length = static_cast<uint16_t>(GetLe(plain + 16, 2));
    // A length above the sendable limit refuses the record and leaves it cleared; otherwise the
    // whole text area is copied.
    if (length > NETSTORECONFIRM_SENDABLE) return 0;
    record->state = plain[0];
    record->kind = plain[1];
    record->orderId = GetLe(plain + 8, 8);
    record->textLength = length;
    std::memcpy(record->text, plain + 18, NETSTORECONFIRM_TEXT);
    return 1;
}

int32_t NetworkStoreConfirm_Save(uint8_t state, uint64_t orderId, uint8_t kind, uint16_t textLength, const uint8_t* text) {
    std::memset(&g_NetstoreConfirm, 0, sizeof g_NetstoreConfirm);
    // Refuses a text longer than the record holds, or a length with no text; the cache stays
    // cleared in either case.
    if (textLength > NETSTORECONFIRM_TEXT || (textLength != 0 && text == nullptr)) {
        STORE_LOG("a transaction text of %u bytes does not fit %s", static_cast<unsigned>(textLength), kStoreConfirmFile);
        return 0;
    }
    g_NetstoreConfirm.state = state;
    g_NetstoreConfirm.orderId = orderId;
    g_NetstoreConfirm.kind = kind;
    g_NetstoreConfirm.textLength = textLength;
    if (textLength != 0) std::memcpy(g_NetstoreConfirm.text, text, textLength);
    uint8_t bytes[NETSTORECONFIRM_FILE];
    NetworkStoreConfirm_Write(g_NetstoreConfirm, DeviceText(), bytes);
    // The whole file is replaced in one call; on failure the caller is told, and BuyMoney then
    // starts no payment.
    if (!FILE_Replace(kStoreConfirmFile, bytes, NETSTORECONFIRM_FILE)) {
        STORE_LOG("%s not written", kStoreConfirmFile);
        return 0;
    }
    return 1;
}

const NETSTORECONFIRM* NetworkStoreConfirm_Load() {
    // The cache is refilled from disk on every call and cleared when the file is missing or
    // unreadable; the result is ignored, so callers test state.
    LoadRecord(&g_NetstoreConfirm);
    return &g_NetstoreConfirm;
}

void NetworkStoreConfirm_Remove() {
    // A missing file is not an error here: the cache is cleared either way.
    if (FILE_IsExist(kStoreConfirmFile)) FILE_Remove(kStoreConfirmFile);
    std::memset(&g_NetstoreConfirm, 0, sizeof g_NetstoreConfirm);
}

int32_t Network_SetGEMStoreLog(const uint8_t* text, uint32_t length) {
    // The receipt must fit the sendable limit; the paid record keeps the order id from the earlier
    // BuyMoney reply.
    if (length > NETSTORECONFIRM_SENDABLE || (length != 0 && text == nullptr)) return 0;
    NETSTORECONFIRM order;
    // Without a readable order there is nothing to mark paid, so IapResultFunc leaves the
    // transaction open.
    if (!LoadRecord(&order)) {
        STORE_LOG("no readable gem order to mark as paid");
        return 0;
    }
    std::memset(g_netWork.purchaseText, 0, sizeof g_netWork.purchaseText);
    if (length != 0) std::memcpy(g_netWork.purchaseText, text, length);
    g_netWork.purchaseTextLength = length;
    // State 1 marks the order paid, which is what the Connect reply looks for.
    return NetworkStoreConfirm_Save(1, order.orderId, 1, static_cast<uint16_t>(length), text);
}

// Puts every global of the module back to its start-up value, without the popups and events of
// Network_Disonnect.
void Network_Reset() {
    RZ_knlUnsetTimer(&g_netWorkTimer.timer);
    RZ_knlUnsetTimer(&g_NeteorkConnectTimer);
    RZ_knlUnsetTimer(&g_netReplyTimer);
    if (g_netWork.socket != nullptr) RZ_netSocketClose(g_netWork.socket);
    ClearRecord();
    // The timers are zeroed after being unset, so their handles read empty and the next Await
    // creates a fresh reply timer.
    g_netWorkTimer = NETWORKTIMER{};
    g_NeteorkConnectTimer = RZ_KnlTimer{};
    g_netReplyTimer = RZ_KnlTimer{};
    g_NeteorkConnectTime = 0;
    std::memset(&g_NetStore, 0, sizeof g_NetStore);
    StoreDefaults();
    std::memset(&g_NetstoreConfirm, 0, sizeof g_NetstoreConfirm);
    g_storeTarget = 0;
    Network_SetIo(nullptr, nullptr);
}
