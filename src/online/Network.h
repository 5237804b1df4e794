// The shop-server connection: one TCP connection per shop visit, packets of a 5-byte header
// (big-endian total length, 0, command, 0) before a big-endian body, the keep-alive ping, the
// busy indicator and the pause of the game while a request is out, and the one error path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/RZ_kernel.h"

struct RZ_NetSocket;

enum {
    NETWORK_PACKET_SIZE = 4096,   // the largest packet, header included, either way
    NETWORK_HEADER_SIZE = 5,
    NETWORK_DEVICE_TEXT = 42,     // model, system version and device id as read
    NETWORK_ERROR_TEXT = 4096,
};

// The shop commands (the command byte of the header).
enum {
    NETCMD_CONNECT = 0,
    NETCMD_PING = 1,
    NETCMD_ERROR = 3,
    NETCMD_BUYMONEY = 58,
    NETCMD_BUYMONEY_CONFIRM = 59,
    NETCMD_ITEMSTORE_GROUP = 60,
    NETCMD_ITEMSTORE_ITEM = 61,
    NETCMD_ITEMSTORE_BUY = 62,
    NETCMD_ITEMSTORE_BUYCONFIRM = 63,
    NETCMD_REVIVAL = 64,
    NETCMD_REVIVAL_CONFIRM = 65,
};

// The connection record, cleared on every disconnect.
struct NETWORK {
    RZ_NetSocket* socket;
    uint8_t startByte;
    uint32_t state;            // 0 closed, 1 connecting, 2 connected
    uint32_t nextPage;         // game-menu page to open when the exchange ends
    uint32_t pendingCommand;   // sent once connected (0 none)
    uint32_t purchaseTextLength;
    uint8_t purchaseText[NETWORK_PACKET_SIZE];
    char model[NETWORK_DEVICE_TEXT];
    char systemVersion[NETWORK_DEVICE_TEXT];
    char deviceId[NETWORK_DEVICE_TEXT];
    uint8_t sendBuffer[NETWORK_PACKET_SIZE];
    uint8_t receiveBuffer[NETWORK_PACKET_SIZE];
    uint8_t headerBuffer[NETWORK_HEADER_SIZE];
    uint32_t expected;         // length of the packet being received (5 while waiting for a header)
    uint32_t toReceive;
    uint32_t sendTotal;
    uint32_t toSend;           // both 0xFFFFFFFF: connected, the Connect packet not yet sent
    char errorText[NETWORK_ERROR_TEXT];
    // Which reply is awaited: the command of the request out (-1 none) and when it went; the
    // same for a ping.
    int32_t awaited;
    int64_t awaitedSince;
    uint8_t pingOut;
    int64_t pingSince;
    // The purchase confirmation was sent in place of the pending command, which runs after it.
    uint8_t confirmFirst;
};
extern NETWORK g_netWork;

// The ping watchdog: the time (ms) of the last received packet and its timer.
struct NETWORKTIMER {
    int64_t time;
    RZ_KnlTimer timer;
};
extern NETWORKTIMER g_netWorkTimer;

// Closes the shop-server connection; safe in any state.
void Network_Disonnect();
// Opens the shop-server connection and sends the command once connected.
void Network_Connect(int32_t command);
// 0 closed, 1 connecting, 2 connected.
int32_t Network_GetState();
// The game-menu page to open when the exchange ends (10 the shop page).
void Network_SetNextState(int32_t page);
int32_t Network_GetNextState();
// Sends a shop command; with a group index other than -1 that item-store group and its first
// page are selected first.
void Network_SendData(int32_t command, int32_t group);
// Builds one packet of the command and starts sending it.
void SendData(int32_t command);
// Sets the connection state (0 closed, 1 connecting, 2 connected).
void Network_SetState(int32_t state);
// Reports a connection error: disconnects and shows the network error.
void Network_Error();
// The OK action of the network error's box: back to the wipe-out screen when it waits behind the
// shop, else to the System page (closing the menu when it was opened from play).
void Network_PopupFuc_Error(uint64_t param);

// The socket callbacks (the run loop calls them; tests and fuzzing call them too).
void ReceiveHeaderCB(RZ_NetSocket* socket, int32_t result, void* param);
void SendCB(RZ_NetSocket* socket, int32_t result, void* param);

// Where the connection reads and writes (tests and fuzzing put their own in; null restores the
// platform's socket calls).
typedef int32_t (*NetworkReadFunc)(RZ_NetSocket* socket, void* buffer, int32_t length);
typedef int32_t (*NetworkWriteFunc)(RZ_NetSocket* socket, const void* buffer, int32_t length);
void Network_SetIo(NetworkReadFunc read, NetworkWriteFunc write);

// The reply time-out (ms): a request, the Connect and pings included, unanswered this long takes
// the error path.
inline constexpr int64_t kNetworkReplyTimeout = 30000;

// ---- Body writers and readers (big-endian) ----

// Each writes at *pos and moves it on; 0 (nothing written) when the field does not fit before
// end.
int32_t SetDataByte(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value);
int32_t SetDataShort(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value);
int32_t SetDataLong(uint8_t* buffer, uint32_t* pos, uint32_t end, uint32_t value);
int32_t SetDataLongLong(uint8_t* buffer, uint32_t* pos, uint32_t end, uint64_t value);
// A text of exactly width bytes: the first bytes of text (up to its terminator), zero-padded.
int32_t SetDataString(uint8_t* buffer, uint32_t* pos, uint32_t end, const char* text, uint32_t width);
// Raw bytes.
int32_t SetDataBytes(uint8_t* buffer, uint32_t* pos, uint32_t end, const void* bytes, uint32_t length);
uint32_t Byte2ShortInt(const uint8_t* p);
uint32_t Byte2LongInt(const uint8_t* p);
uint64_t Byte2LongLongInt(const uint8_t* p);

// The leading decimal digits of a text as a number; -1 for none, or for a number past 64 bits.
int64_t Network_IdFromText(const char* text);

// ---- Request builders: the body at buffer + 5, its length into *length; 0 when it does not fit ----
int32_t Network_MakePaket_Send_Connect(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_BuyMoney(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_BuyMoney_Confirm(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Itemstore_Group(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Itemstore_Item(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Itemstore_Buy(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Itemstore_BuyConfirm(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Revival(uint8_t* buffer, uint32_t* length);
int32_t Network_MakePaket_Send_Revival_Confirm(uint8_t* buffer, uint32_t* length);

// ---- Reply readers: check a whole reply (header included, length bytes) against its length
// and the server's limits and read it into store; 0 leaves store as it was ----
struct NETSTORE;
struct NETREPLY {
    uint32_t result;
    uint32_t balance;
    uint64_t id;
};
int32_t Network_ReadReply_Connect(const uint8_t* packet, uint32_t length, NETREPLY* reply);
int32_t Network_ReadReply_Error(const uint8_t* packet, uint32_t length, char* text, uint32_t size);
int32_t Network_ReadReply_Itemstore_Group(const uint8_t* packet, uint32_t length, NETSTORE* store);
int32_t Network_ReadReply_Itemstore_Item(const uint8_t* packet, uint32_t length, NETSTORE* store);
int32_t Network_ReadReply_Itemstore_Buy(const uint8_t* packet, uint32_t length, NETREPLY* reply);
int32_t Network_ReadReply_Revival(const uint8_t* packet, uint32_t length, NETREPLY* reply);
int32_t Network_ReadReply_BuyMoney(const uint8_t* packet, uint32_t length, NETREPLY* reply);
int32_t Network_ReadReply_Balance(const uint8_t* packet, uint32_t length, NETREPLY* reply);

// ---- Reply parsers: act on a checked reply; 0 when it was refused (the caller ends the visit) ----
int32_t Network_MakePaket_Receive_Connect(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Error(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_BuyMoney(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_BuyMoney_Confirm(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Itemstore_Group(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Itemstore_Item(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Itemstore_Buy(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Itemstore_BuyConfirm(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Revival(const uint8_t* packet, uint32_t length);
int32_t Network_MakePaket_Receive_Revival_Confirm(const uint8_t* packet, uint32_t length);

// ---- The shop data the shop server sends, as the shop page reads it ----

enum {
    NETSTORE_ITEM_COUNT = 50,        // item records of the current group
    NETSTORE_ITEM_TEXT = 258,        // bytes of an item record's description
    NETSTORE_GROUP_COUNT = 5,        // item groups (the shop page's tabs)
    NETSTORE_GROUP_NAME = 128,       // bytes of a group name, zero-padded, not always ended
    GEMSTORE_PRODUCT_COUNT = 6,      // gem products
};

// One item of the current group as received: the description is nTextLength bytes as the server
// sent them, without a terminator.
struct NETSTOREITEM {
    uint32_t nProduct;   // store item id
    uint32_t nItemID;    // row of the game's item table
    uint32_t nCount;
    uint32_t nPrice;     // in gems
    uint16_t nTextLength;
    char text[NETSTORE_ITEM_TEXT];
};

// The shop data, cleared by every Connect reply.
struct NETSTORE {
    NETSTOREITEM item[NETSTORE_ITEM_COUNT];
    char groupName[NETSTORE_GROUP_COUNT][NETSTORE_GROUP_NAME];
    int8_t groupId[NETSTORE_GROUP_COUNT];
    uint8_t nGroupCount;
    uint32_t nTotalItem;       // items in the selected group
    uint32_t nNextItem;        // first item index of the next page request
    uint32_t nSelectedGroup;
    uint32_t nSelectedItem;    // index of the item record being bought
    uint64_t nItemPurchaseId;
    uint32_t nGemBalance;
    uint32_t nSelectedGem;     // 0..5, the gem product being bought
    uint64_t nGemOrderId;
    uint32_t nGrantResult;
    uint64_t nRevivalId;
};
extern NETSTORE g_NetStore;

// The gem products the gem store shows, in order: the first value is the product index 0 to 5.
struct GEMSTOREITEM {
    uint32_t nProduct;
    uint32_t nReserved;
};
extern const GEMSTOREITEM gGemStoreItem[GEMSTORE_PRODUCT_COUNT];

// ---- The gem purchase glue ----

// The six gem products: their store ids (null-terminated) and what the gem store shows of them.
// The prices are defaults until the store's price list arrives.
enum {
    PURCHASEITEM_SHORTID = 64,
    PURCHASEITEM_PRICE = 16,
    PURCHASEITEM_TITLE = 255,
};
struct PURCHASEITEMINFO {
    char shortId[PURCHASEITEM_SHORTID];
    char price[PURCHASEITEM_PRICE];
    char title[PURCHASEITEM_TITLE];
    std::string description;
};
extern const char* const s_pids[GEMSTORE_PRODUCT_COUNT + 1];
extern PURCHASEITEMINFO g_purchaseItemInfo[GEMSTORE_PRODUCT_COUNT];

// Opens the gem store of the shop page: target 1 from the item store (it remembers the item list
// to return to), target 2 from the wipe-out screen (the purchase module restarts and the old gem
// list goes); then the store is started.
void Store_AppInitialize(int32_t target);
// Starts the store: its prices, and any purchase an earlier run left unfinished.
void Store_Start();
// A text of gem product index: field 0 price, 1 short id, 2 title, 3 description; null for another
// field or index.
const char* Store_GetInfo(int32_t field, int32_t index);
// Puts a text into a field of a product, cut on a character boundary to what the field holds
// (tests).
void Store_SetInfo(int32_t field, int32_t index, const char* text);
// The gem product's store id (0..5), else null.
const char* Store_GetItemListInfo(int32_t index);
// Keeps the price text (at most 15 bytes, cut on a character boundary) of the product with that
// store id; an unknown id changes nothing.
void Store_SetPrice(const char* productId, const char* text);
// Pauses the game and starts the store payment of gem product index (0..5); another index does
// nothing.
void Store_Buy(int32_t index);
// Starts the store payment of gem product index for the logged-in user.
void IapBuyItem(int32_t index);
// Shuts the purchase module down.
void IapUninitialize();
// The purchase module's results: 1 the price list, 2 a purchase completed, 3 failed, 4 cancelled.
void IapResultFunc(int32_t code, void* info, void* text);
// The price format of a currency code ("USD %s"); "$%s" for a code not in the table.
const char* IapGetCurrencyFormat(const char* code);
// The price text in the format's one "%s", at most size - 1 bytes cut on a character boundary.
void Store_FormatPrice(const char* format, const char* price, char* out, size_t size);

// The pending-purchase file "StoreConFirm.sav": state 0 ordered, 1 paid (confirmation pending).
// The record is scrambled with the device text and replaced atomically; a file of another size,
// or whose text is longer than a confirmation carries, reads as an empty record of state 0.
enum {
    NETSTORECONFIRM_TEXT = 4102,
    NETSTORECONFIRM_RECORD = 4120,
    NETSTORECONFIRM_FILE = NETSTORECONFIRM_RECORD + 3,
    // The longest transaction text one confirmation packet carries.
    NETSTORECONFIRM_SENDABLE = NETWORK_PACKET_SIZE - NETWORK_HEADER_SIZE - 8 - 1 - 2,
};
inline constexpr const char* kStoreConfirmFile = "StoreConFirm.sav";
struct NETSTORECONFIRM {
    uint8_t state;
    uint8_t kind;
    uint64_t orderId;
    uint16_t textLength;
    uint8_t text[NETSTORECONFIRM_TEXT];
};
extern NETSTORECONFIRM g_NetstoreConfirm;
// 1 when "StoreConFirm.sav" exists.
int32_t NetworkStoreConfirm_Check();
// Writes the file; 1, or 0 when it could not be written (the old file stands) or the text is
// longer than the file holds.
int32_t NetworkStoreConfirm_Save(uint8_t state, uint64_t orderId, uint8_t kind, uint16_t textLength, const uint8_t* text);
// Reads the file into g_NetstoreConfirm and returns it (an empty record when it is missing or
// does not read).
const NETSTORECONFIRM* NetworkStoreConfirm_Load();
// The record of a file's bytes; 0 (record cleared) when they are not one.
int32_t NetworkStoreConfirm_Read(const uint8_t* bytes, uint32_t size, const char* deviceText, NETSTORECONFIRM* record);
// The file's bytes of a record (NETSTORECONFIRM_FILE of them).
void NetworkStoreConfirm_Write(const NETSTORECONFIRM& record, const char* deviceText, uint8_t* bytes);
// Deletes the file and clears the in-memory record.
void NetworkStoreConfirm_Remove();
// Keeps the paid purchase's transaction text for the confirmation and rewrites the file as paid
// under its order id; 0 when there is no readable order or the text is longer than a confirmation
// carries (nothing changes then).
int32_t Network_SetGEMStoreLog(const uint8_t* text, uint32_t length);

// Connection closed, the shop data cleared, the store's texts back to their defaults and the
// in-memory pending record emptied; the file stays (tests).
void Network_Reset();
