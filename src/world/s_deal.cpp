// NPC shops: the sale list and the kept random stock.
#include "world/s_deal.h"

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_player.h"

DEALSALE DEALSYSTEM_pSaleList[DEALSYSTEM_SALE_COUNT];
DEALSTATIC DEALSYSTEM_pStaticList[DEALSYSTEM_STATIC_COUNT];
uint8_t DEALSYSTEM_nStaticCount;

namespace {

// Bytes of a DEALINFOBASE row: the NPC id at +0 (16 bits), the kind at +3, then two 16-bit values
// at +4 and +6 whose meaning depends on the kind.
constexpr int32_t kRowSize = 8;
enum { kFixed = 0, kLevelRange = 1, kRandomEquip = 3, kRandomMisc = 4, kUsedEquip = 5 };
constexpr int32_t kWeaponMode = 1, kArmourMode = 2;
constexpr int32_t kNeverSold = 0x40;  // ITEMDATABASE +6: kept out of level-range stock
constexpr int32_t kMiscDropClass = 7;
constexpr uint32_t kUsedDurability = 50;

// Kinds 3 to 5 are rolled once and kept per NPC. Kind 2 and kinds above 5 give nothing in
// MakeSale.
bool IsKeptKind(int32_t kind) { return kind >= kRandomEquip && kind <= kUsedEquip; }

bool IsEmpty(const DEALSALE& e) { return (e.nFlags & DEALSALE_FLAG_EMPTY) != 0; }

// Without a player, levels count as 1.
int32_t ActiveLevel() { return PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer->nLevel : 1; }
int32_t MainLevel() { return PLAYER_pMainPlayer != nullptr ? PLAYER_pMainPlayer->nLevel : 1; }
int32_t MapLevel() {
    const uint8_t* row = MAPINFOBASE_GetRow(MAP_nID);
    // MAPINFOBASE byte +5 is the level that random stock of the current map follows.
    return row != nullptr ? MEM_ReadUint8(row + 5) : 1;
}

// One random piece of a kept row, or null when none could be made.
ITEM* MakeKeptPiece(int32_t kind, int32_t offset) {
    ITEM* item = nullptr;
    switch (kind) {
    case kRandomEquip:
        // Random equipment follows the map level plus the row's offset, gets grade 0 and at least
        // one option.
        item = ITEMSYSTEM_MakeEquip(MapLevel() + offset);
        if (item == nullptr) return nullptr;
        ITEMSYSTEM_ApplyGrade(item, 0);
        if (ITEM_GetOptionCount(item) == 0) ITEMSYSTEM_MakeOptionEx(item, 1);
        return item;
    case kRandomMisc: return ITEMSYSTEM_MakeMisc(kMiscDropClass, MapLevel() + offset);
    case kUsedEquip:
        // Used equipment follows the main player's level instead. When it has no options it gets 1
        // to 3, and equipment classes have their durability bits set to 50.
        item = ITEMSYSTEM_MakeEquip(MainLevel() + offset);
        if (item == nullptr) return nullptr;
        ITEMSYSTEM_ApplyGrade(item, 0);
        if (ITEM_GetOptionCount(item) == 0) ITEMSYSTEM_MakeOptionEx(item, MATH_GetRandom(1, 3));
        if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0) {
            item->nValue =
                UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, kUsedDurability);
        }
        return item;
    default: return nullptr;
    }
}

// Whether a data row belongs in a level-range row of the shop mode.
bool InRange(int32_t id, int32_t low, int32_t high, int32_t mode) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    if (row == nullptr) return false;
    // ITEMDATABASE +4 is the level and +2 the class. The class flags decide weapon or armour
    // shops, and any other mode matches nothing.
    const int32_t level = MEM_ReadUint8(row + 4);
    if (level < low || level > high || (MEM_ReadUint8(row + 6) & kNeverSold) != 0) return false;
    const int32_t flags = ITEMCLASSBASE_GetFlag(MEM_ReadUint8(row + 2));
    if (mode == kWeaponMode) return (flags & ITEMCLASS_FLAG_WEAPON) != 0;
    if (mode == kArmourMode) return (flags & ITEMCLASS_FLAG_ARMOUR) != 0;
    return false;
}

}  // namespace

void DEALSALE_Initialize(DEALSALE* entry) {
    if (entry == nullptr) return;
    entry->nFlags = DEALSALE_FLAG_EMPTY;
    entry->pItem = nullptr;
}

void DEALSYSTEM_Initialize() {
    for (DEALSALE& e : DEALSYSTEM_pSaleList) DEALSALE_Initialize(&e);
    for (DEALSTATIC& s : DEALSYSTEM_pStaticList) s = DEALSTATIC{DEALSTATIC_FREE_NPC, 0, nullptr};
    DEALSYSTEM_nStaticCount = 0;
}

int32_t DEALSYSTEM_GetSaleCount() {
    // The scan runs from the top, so holes left by bought items still count: entries 0 and 5 in
    // use give 6.
    for (int32_t i = DEALSYSTEM_SALE_COUNT - 1; i >= 0; --i) {
        if (!IsEmpty(DEALSYSTEM_pSaleList[i])) return i + 1;
    }
    return 0;
}

int32_t DEALSYSTEM_AddSaleDirect(ITEM* item, int32_t index) {
    if (index < 0 || index >= DEALSYSTEM_SALE_COUNT || !IsEmpty(DEALSYSTEM_pSaleList[index])) return 0;
    // Flags 0 marks the entry used even for a null item, which lets a bought kept piece hold its
    // place.
    DEALSYSTEM_pSaleList[index] = DEALSALE{0, item};
    return 1;
}

int32_t DEALSYSTEM_FindEmptySaleSlot() {
    for (int32_t i = 0; i < DEALSYSTEM_SALE_COUNT; ++i) {
        if (IsEmpty(DEALSYSTEM_pSaleList[i])) return i;
    }
    return -1;
}

int32_t DEALSYSTEM_AddSale(ITEM* item) {
    const int32_t index = DEALSYSTEM_FindEmptySaleSlot();
    if (index < 0) return -1;
    // The index was just found empty, so the direct add cannot be refused here.
    DEALSYSTEM_AddSaleDirect(item, index);
    return index;
}

int32_t DEALSYSTEM_AddSaleAsItemID(int32_t id) {
    if (id < 0) return -1;
    ITEM* item = ITEMSYSTEM_CreatePerfectItem(static_cast<uint32_t>(id), ActiveLevel());
    if (item == nullptr) return -1;
    const int32_t index = DEALSYSTEM_AddSale(item);
    // The item is freed when the list is full so that no pool item is left unowned.
    if (index < 0) ITEMPOOL_Free(item);
    return index;
}

DEALSALE* DEALSYSTEM_FindSale(const ITEM* item) {
    if (item == nullptr) return nullptr;
    for (DEALSALE& e : DEALSYSTEM_pSaleList) {
        if (!IsEmpty(e) && e.pItem == item) return &e;
    }
    return nullptr;
}

int32_t DEALSYSTEM_AddStatic(ITEM* item, int32_t npc, int32_t index) {
    // Entries are only appended. They are released all together by UnloadStatic, never one by one.
    if (DEALSYSTEM_nStaticCount >= DEALSYSTEM_STATIC_COUNT) return 0;
    DEALSYSTEM_pStaticList[DEALSYSTEM_nStaticCount++] =
        DEALSTATIC{static_cast<uint16_t>(npc), static_cast<uint16_t>(index), item};
    return 1;
}

int32_t DEALSYSTEM_FindStaticByNPC(int32_t npc) {
    for (int32_t i = 0; i < DEALSYSTEM_nStaticCount; ++i) {
        // An entry whose piece was bought still counts, so the NPC's random rows are not rolled
        // again.
        if (DEALSYSTEM_pStaticList[i].nNpcID == npc) return 1;
    }
    return 0;
}

DEALSTATIC* DEALSYSTEM_FindStatic(const ITEM* item) {
    if (item == nullptr) return nullptr;
    for (int32_t i = 0; i < DEALSYSTEM_nStaticCount; ++i) {
        if (DEALSYSTEM_pStaticList[i].pItem == item) return &DEALSYSTEM_pStaticList[i];
    }
    return nullptr;
}

void DEALSYSTEM_ClearItem(const ITEM* item) {
    if (item == nullptr) return;
    // The kept entry stays with no item. On the next visit the NPC is still found as having kept
    // stock, and its place comes back as a used empty entry, so the piece neither returns nor is
    // rolled again.
    if (DEALSTATIC* kept = DEALSYSTEM_FindStatic(item)) kept->pItem = nullptr;
    if (DEALSALE* sale = DEALSYSTEM_FindSale(item)) DEALSALE_Initialize(sale);
}

void DEALSYSTEM_UnloadSale() {
    for (DEALSALE& e : DEALSYSTEM_pSaleList) {
        // Kept pieces are skipped because the kept list still owns them; UnloadStatic frees those.
        if (!IsEmpty(e) && e.pItem != nullptr && DEALSYSTEM_FindStatic(e.pItem) == nullptr) ITEMPOOL_Free(e.pItem);
        DEALSALE_Initialize(&e);
    }
}

void DEALSYSTEM_UnloadStatic() {
    // The sale list is emptied first so that no sale entry points at a kept item once it is freed.
    DEALSYSTEM_UnloadSale();
    for (int32_t i = 0; i < DEALSYSTEM_nStaticCount; ++i) {
        DEALSTATIC& kept = DEALSYSTEM_pStaticList[i];
        if (kept.pItem != nullptr) ITEMPOOL_Free(kept.pItem);
        kept = DEALSTATIC{DEALSTATIC_FREE_NPC, 0, nullptr};
    }
    DEALSYSTEM_nStaticCount = 0;
}

void DEALSYSTEM_UnloadAll() {
    DEALSYSTEM_UnloadSale();
    DEALSYSTEM_UnloadStatic();
}

int32_t DEALSYSTEM_MakeSale(int32_t npc, int32_t mode, int32_t row, int32_t skipKept) {
    const uint8_t* data = EXCELDATA_GetRowSized(EXCELDATA_DEALINFOBASE, row, kRowSize);
    // Rows of other NPCs give nothing, so MakeSaleList can walk the whole table.
    if (data == nullptr || static_cast<int32_t>(MEM_ReadUint16(data)) != npc) return 0;
    const int32_t kind = MEM_ReadUint8(data + 3);
    if (skipKept != 0 && IsKeptKind(kind)) return 0;
    const int32_t a = MEM_ReadUint16(data + 4);
    const int32_t b = MEM_ReadUint16(data + 6);
    switch (kind) {
    // The fixed kind sells item id a. Its index is not needed and the row always gives 0.
    case kFixed: DEALSYSTEM_AddSaleAsItemID(a); return 0;
    case kLevelRange:
        if (mode != kWeaponMode && mode != kArmourMode) return 0;
        // Every data id with a level from a to b is tried in id order. The first add that fails
        // (full list or item not made) stops the row.
        for (int32_t id = 0; id < ITEMDATABASE_nRecordCount; ++id) {
            if (InRange(id, a, b, mode) && DEALSYSTEM_AddSaleAsItemID(id) < 0) break;
        }
        return 0;
    case kRandomEquip:
    case kRandomMisc:
    case kUsedEquip:
        // The row rolls b pieces. A piece that cannot be made is skipped, so fewer than b may be
        // kept.
        for (int32_t n = 0; n < b; ++n) {
            ITEM* item = MakeKeptPiece(kind, a);
            if (item == nullptr) continue;
            const int32_t index = DEALSYSTEM_AddSale(item);
            // With the sale list full, rolling stops: the earlier pieces stay kept and the row
            // gives 0.
            if (index < 0) {
                ITEMPOOL_Free(item);
                return 0;
            }
            if (DEALSYSTEM_AddStatic(item, npc, index) == 0) {
                // The sale entry is emptied before the piece is freed, so it never points at a
                // freed item.
                DEALSALE_Initialize(&DEALSYSTEM_pSaleList[index]);
                ITEMPOOL_Free(item);
                return 0;
            }
        }
        return 1;
    default: return 0;
    }
}

void DEALSYSTEM_MakeSaleList(int32_t npc, int32_t mode) {
    // Goods a visit left behind are freed rather than dropped.
    DEALSYSTEM_UnloadSale();
    for (int32_t i = 0; i < DEALSYSTEM_nStaticCount; ++i) {
        const DEALSTATIC& kept = DEALSYSTEM_pStaticList[i];
        // Kept pieces go back to their old indices before any row is read, so new stock fills only
        // the gaps around them.
        if (kept.nNpcID == npc) DEALSYSTEM_AddSaleDirect(kept.pItem, kept.nIndex);
    }
    const int32_t skipKept = DEALSYSTEM_FindStaticByNPC(npc);
    for (int32_t row = 0; row < DEALINFOBASE_nRecordCount; ++row) DEALSYSTEM_MakeSale(npc, mode, row, skipKept);
}

void* STORE_GetItem(LISTBOX*, int32_t index) {
    // Indices outside 0 to 49 give null, just like empty entries.
    if (index < 0 || index >= DEALSYSTEM_SALE_COUNT) return nullptr;
    const DEALSALE& e = DEALSYSTEM_pSaleList[index];
    return IsEmpty(e) ? nullptr : e.pItem;
}
