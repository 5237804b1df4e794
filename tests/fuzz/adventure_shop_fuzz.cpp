// The adventure shop page over shop data as a hostile or broken shop server could leave it: item
// counts, group names (ended or not), group count, balance, item records with any ids, counts,
// prices and description lengths; the page builds its tabs and rows, copies a description, and
// takes a stream of touches (tabs, rows, drags, gem pages) with the items arriving again between
// them. The page must read only the record and write only its own state and the selected item.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/i_mem.h"
#include "host/host_trace.h"
#include "online/Network.h"
#include "support/fuzz_bytes.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"

namespace {

using fuzzsupport::Bytes;

uint32_t U32(Bytes& in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | in.Next();
    return v;
}

void Fill(Bytes& in) {
    Network_Reset();
    g_NetStore.nTotalItem = U32(in);
    g_NetStore.nGroupCount = in.Next();
    g_NetStore.nGemBalance = U32(in);
    for (auto& name : g_NetStore.groupName) {
        // 128 fills the field with no terminator.
        const int n = in.Next() % (NETSTORE_GROUP_NAME + 1);
        for (int i = 0; i < n; ++i) name[i] = static_cast<char>(in.Next() | 0x01);
    }
    const int records = in.Next() % (NETSTORE_ITEM_COUNT + 1);
    for (int i = 0; i < records; ++i) {
        NETSTOREITEM& r = g_NetStore.item[i];
        r.nItemID = U32(in);
        r.nCount = U32(in);
        r.nPrice = U32(in);
        r.nTextLength = static_cast<uint16_t>(in.Next() << 8 | in.Next());
        const int n = in.Next();
        for (int k = 0; k < NETSTORE_ITEM_TEXT; ++k) r.text[k] = static_cast<char>(k < n ? in.Next() : 0xE2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    MEM_Reset();
    MEM_Create();
    MENULIST_Reset();
    ADSHOP_Reset();
    Bytes in(data, size);
    Fill(in);
    const NETSTORE before = g_NetStore;

    adshopState = 0;
    CreateAdventureShopUserInterface(g_NetStore.groupName, 5);
    CreateAdventureShopItemList(ADShopListSet.pHead, g_NetStore.item, g_NetStore.nTotalItem);
    if (curList != nullptr && curList->nCount > NETSTORE_ITEM_COUNT) __builtin_trap();
    for (const MENULIST* tab = ADShopListSet.pHead; tab != nullptr; tab = tab->pNext) {
        if (tab->pName != nullptr && std::strlen(tab->pName) > NETSTORE_GROUP_NAME) __builtin_trap();
    }
    // The description of the first row, as its pop-up copies it.
    const NETSTOREITEM& first = g_NetStore.item[0];
    const uint32_t length = first.nTextLength < uint32_t{NETSTORE_ITEM_TEXT} ? first.nTextLength : uint32_t{NETSTORE_ITEM_TEXT};
    SystemMenuAdventureShop_SetItem(first.nItemID, first.nCount, first.nPrice, first.text, length);
    if (adShopItem.pDesc != nullptr && std::strlen(adShopItem.pDesc) > NETSTORE_ITEM_TEXT) __builtin_trap();

    // Touches: 0 to 2 press, release, move; now and then the items arrive again or the store
    // changes. Only the scroll slots run: the buttons' actions open pictures and pages.
    for (int step = 0; step < 64; ++step) {
        const uint8_t op = in.Next();
        const int32_t x = static_cast<int32_t>(in.Next()) * 2 - 16, y = static_cast<int32_t>(in.Next()) * 3 / 2 - 16;
        if (op >= 250) {
            if (op == 250) TouchUIView_AddAdventureShopItemList();
            if (op == 251 && adshopState == 0) Store_AppInitialize(1);
            if (op == 252 && adshopState == 1) {
                adshopState = 0;
                DestroyList(&gemList);
                curList = prevList;
            }
            continue;
        }
        isValidTouchEvent = 1;
        SystemMenu_HandleAdventureShopTouchEvent(TOUCHUI_PRESS + op % 3, x, y);
        ProcessAnimation(MENU_ANI_SCROLL);
        ProcessAnimation(MENU_ANI_SCROLL);
        for (int slot : {0, 1, 4, 5}) SetAnimationPause(slot);
    }

    NETSTORE after = g_NetStore;
    after.nSelectedItem = before.nSelectedItem;
    if (std::memcmp(&after, &before, sizeof after) != 0) __builtin_trap();
    SystemMenuAdventureShop_UnsetItem();
    DestroyList(&gemList);
    DestroyListSet(&ADShopListSet);
    MENULIST_Reset();
    ADSHOP_Reset();
    Network_Reset();
    host::trace_take();
    MEM_Reset();
    return 0;
}
