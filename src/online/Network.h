// The shop-server connection.
#pragma once
#include <cstdint>

// Closes the shop-server connection; safe in any state.
void Network_Disonnect();
// Opens the shop-server connection and sends the command once connected.
void Network_Connect(int32_t command);
// 0 closed, 1 connecting, 2 connected.
int32_t Network_GetState();
// The game-menu page to open when the exchange ends (10 the gem shop).
void Network_SetNextState(int32_t page);
// Sends a shop command; group -1 for none.
void Network_SendData(int32_t command, int32_t group);
// Sets the connection state (0 closed, 1 connecting, 2 connected).
void Network_SetState(int32_t state);
// Reports a connection error: disconnects and shows the network error.
void Network_Error();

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

// Opens the gem store of the shop page: target 1 from the item store (it remembers the item list
// to return to), target 2 from the wipe-out screen (the purchase module restarts and the old gem
// list goes).
void Store_AppInitialize(int32_t target);
// A text of gem product index: field 0 price, 1 short id, 2 title, 3 description; null for another
// field or index. Empty until the store has answered.
const char* Store_GetInfo(int32_t field, int32_t index);
// What the store's answer puts in (tests, until the purchase glue lands): the text of a field of
// a product, kept whole.
void Store_SetInfo(int32_t field, int32_t index, const char* text);

// Connection state closed, the shop data cleared and the store's texts emptied.
void Network_Reset();
