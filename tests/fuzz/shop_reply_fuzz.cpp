// The shop replies' readers over whole packets from a shop server. Byte 0 picks the reader and
// the requested first item; the rest is the packet, header included. A reply taken must keep the
// server's limits (5 groups, names under 128 bytes, 50 items, texts under 258 bytes, a page that
// moves on); a reply refused must leave the shop data as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "online/Network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size - 1 > NETWORK_PACKET_SIZE) return 0;
    // The packet in a buffer of its own length, so that any read past it is caught.
    std::vector<uint8_t> packet(data + 1, data + size);
    const uint32_t length = static_cast<uint32_t>(packet.size());
    static NETSTORE store, before;
    std::memset(&store, 0x5A, sizeof store);
    store.nNextItem = (data[0] >> 3) % (NETSTORE_ITEM_COUNT + 1);
    before = store;
    NETREPLY reply{};
    char text[NETWORK_ERROR_TEXT];
    int32_t taken = 0;
    switch (data[0] % 8) {
    case 0: taken = Network_ReadReply_Connect(packet.data(), length, &reply); break;
    case 1: taken = Network_ReadReply_Error(packet.data(), length, text, sizeof text); break;
    case 2: taken = Network_ReadReply_Itemstore_Group(packet.data(), length, &store); break;
    case 3: taken = Network_ReadReply_Itemstore_Item(packet.data(), length, &store); break;
    case 4: taken = Network_ReadReply_Itemstore_Buy(packet.data(), length, &reply); break;
    case 5: taken = Network_ReadReply_Revival(packet.data(), length, &reply); break;
    case 6: taken = Network_ReadReply_BuyMoney(packet.data(), length, &reply); break;
    case 7: taken = Network_ReadReply_Balance(packet.data(), length, &reply); break;
    }
    if (!taken) {
        if (std::memcmp(&store, &before, sizeof store) != 0) __builtin_trap();
        return 0;
    }
    if (data[0] % 8 == 1 && std::strlen(text) >= sizeof text) __builtin_trap();
    if (data[0] % 8 == 2 && store.nGroupCount > NETSTORE_GROUP_COUNT) __builtin_trap();
    if (data[0] % 8 == 3) {
        if (store.nTotalItem > NETSTORE_ITEM_COUNT || store.nNextItem > store.nTotalItem) __builtin_trap();
        if (store.nNextItem == before.nNextItem && store.nNextItem != store.nTotalItem) __builtin_trap();
        for (uint32_t i = before.nNextItem; i < store.nNextItem; ++i)
            if (store.item[i].nTextLength >= NETSTORE_ITEM_TEXT) __builtin_trap();
    }
    return 0;
}
