#include "world/s_item.h"

#include "engine/i_appinfo.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "host/host_trace.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_mixture.h"

ITEM* ITEMPOOL_pPool = nullptr;
ITEMOPT* ITEMOPTPOOL_pPool = nullptr;
ITEMOPT* ITEMOPTPOOL_pListPool = nullptr;

namespace {

constexpr uint64_t kDataIDHighBit = 1ull << 63;
constexpr uint32_t kDataIDLowCount = 1024;

// Bytes of the rows read here.
constexpr int32_t kItemDataSize = 17;
constexpr int32_t kItemClassSize = 8;
constexpr int32_t kItemStaticSize = 4;
constexpr int32_t kConstSize = 2;
constexpr int32_t kExpressSize = 2;
constexpr int32_t kOptionInfoKind = 2;  // ITEMOPTINFOBASE +2: option kind, 2 = skill
constexpr int32_t kOptionKindSkill = 2;
constexpr uint32_t kHalfWornItem = 34;  // made half worn; repaired it becomes another item
constexpr uint32_t kHalfWorn = 50;
constexpr int32_t kNeverRandom = 0x10;  // ITEMDATABASE +6: never made at random
constexpr int32_t kDropInfoSize = 13, kDropMiscSize = 6, kMonsterDropSize = 5;
constexpr int32_t kNetCashOnlyText = 72;  // TEXTDATABASE: cash items work in network play only

// The byte at an offset of a row; 0 for a missing row.
int32_t RowByte(const uint8_t* row, int32_t offset) {
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + offset));
}

bool InRange(uint32_t id, uint32_t lo, uint32_t hi) { return id >= lo && id <= hi; }

ITEMOPT* LastNode(ITEMOPT* node) {
    while (node != nullptr && node->pNext != nullptr) node = node->pNext;
    return node;
}

// The first row from `from` on of a table whose u16 at the offset is the data id; -1 when none.
int32_t FindRowByID(int32_t table, int32_t count, int32_t offset, int32_t id, int32_t from = 0) {
    for (int32_t r = from; r < count; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(table, r, offset + 2);
        if (row != nullptr && static_cast<int32_t>(MEM_ReadUint16(row + offset)) == id) return r;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pools

void ITEMSYSTEM_Create() {
    ITEMPOOL_Create();
    ITEMOPTPOOL_Create();
    MIXSYSTEM_Create();
}

void ITEMSYSTEM_Initialize() {
    ITEMPOOL_Initialize();
    ITEMOPTPOOL_Initialize();
    MIXSYSTEM_Initialize();
}

void ITEMSYSTEM_Reset() {
    ITEMPOOL_pPool = nullptr;
    ITEMOPTPOOL_pPool = nullptr;
    ITEMOPTPOOL_pListPool = nullptr;
}

void ITEMPOOL_Create() {
    if (ITEMPOOL_pPool == nullptr) ITEMPOOL_pPool = static_cast<ITEM*>(MEM_Malloc(sizeof(ITEM) * ITEMPOOL_SIZE));
    ITEMPOOL_Initialize();
}

void ITEMPOOL_Initialize() {
    if (ITEMPOOL_pPool == nullptr) return;
    for (int32_t i = 0; i < ITEMPOOL_SIZE; ++i) {
        ITEM_Initialize(&ITEMPOOL_pPool[i]);
        ITEMPOOL_pPool[i].nPoolFlag = 0;
    }
}

ITEM* ITEMPOOL_Allocate() {
    if (ITEMPOOL_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < ITEMPOOL_SIZE; ++i) {
        ITEM* item = &ITEMPOOL_pPool[i];
        if ((item->nPoolFlag & 1) != 0) continue;
        item->nPoolFlag |= 1;
        ITEM_Initialize(item);
        return item;
    }
    return nullptr;
}

void ITEMPOOL_Free(ITEM* item) {
    if (item == nullptr) return;
    ITEM_Destroy(item);
    item->nPoolFlag &= static_cast<uint8_t>(~1u);
}

void ITEMOPTPOOL_Create() {
    if (ITEMOPTPOOL_pPool == nullptr) {
        ITEMOPTPOOL_pPool = static_cast<ITEMOPT*>(MEM_Malloc(sizeof(ITEMOPT) * ITEMOPTPOOL_SIZE));
    }
    ITEMOPTPOOL_Initialize();
}

void ITEMOPTPOOL_Initialize() {
    ITEMOPTPOOL_pListPool = nullptr;
    if (ITEMOPTPOOL_pPool == nullptr) return;
    for (int32_t i = 0; i < ITEMOPTPOOL_SIZE; ++i) {
        ITEMOPTPOOL_pPool[i] = ITEMOPT{};
        ITEMOPTPOOL_AddHead(&ITEMOPTPOOL_pListPool, &ITEMOPTPOOL_pPool[i]);
    }
}

ITEMOPT* ITEMOPTPOOL_Allocate() { return ITEMOPTPOOL_PopHead(&ITEMOPTPOOL_pListPool); }

void ITEMOPTPOOL_Free(ITEMOPT* node) {
    if (node == nullptr) return;
    *node = ITEMOPT{};
    ITEMOPTPOOL_AddHead(&ITEMOPTPOOL_pListPool, node);
}

void ITEMOPTPOOL_FreeList(ITEMOPT* first) {
    while (first != nullptr) {
        ITEMOPT* next = first->pNext;
        ITEMOPTPOOL_Free(first);
        first = next;
    }
}

void ITEMOPTPOOL_AddHead(ITEMOPT** list, ITEMOPT* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

void ITEMOPTPOOL_AddTail(ITEMOPT** list, ITEMOPT* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = nullptr;
    ITEMOPT* last = LastNode(*list);
    if (last == nullptr) {
        *list = node;
    } else {
        last->pNext = node;
    }
}

ITEMOPT* ITEMOPTPOOL_PopHead(ITEMOPT** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    ITEMOPT* node = *list;
    *list = node->pNext;
    node->pNext = nullptr;
    return node;
}

// ---------------------------------------------------------------------------------------------
// The record

void ITEM_Initialize(ITEM* item) {
    if (item == nullptr) return;
    item->nUID = 0;
    item->nCode = 0;
    item->nValue = 0;
    item->pOption = nullptr;
}

void ITEM_Destroy(ITEM* item) {
    if (item == nullptr) return;
    ITEMOPTPOOL_FreeList(item->pOption);
    item->pOption = nullptr;
}

uint32_t ITEM_GetItemData(const ITEM* item) {
    if (item == nullptr) return 0;
    return (item->nCode >> 6) + ((item->nUID & kDataIDHighBit) != 0 ? kDataIDLowCount : 0);
}

void ITEM_SetItemData(ITEM* item, uint32_t id) {
    if (item == nullptr) return;
    if (id >= kDataIDLowCount) {
        item->nUID |= kDataIDHighBit;
        id -= kDataIDLowCount;
    }
    item->nCode = static_cast<uint16_t>((item->nCode & 0x3F) | ((id & 0x3FF) << 6));
}

int32_t ITEM_GetGrade(const ITEM* item) { return item == nullptr ? 0 : (item->nCode >> 2) & 0xF; }

void ITEM_SetGrade(ITEM* item, int32_t grade) {
    if (item == nullptr) return;
    item->nCode = static_cast<uint16_t>((item->nCode & ~0x3Cu) | ((static_cast<uint32_t>(grade) & 0xF) << 2));
}

int32_t ITEM_GetChaosMark(const ITEM* item) { return item == nullptr ? 0 : item->nCode & 3; }

int32_t ITEM_GetEnchant(const ITEM* item) {
    if (item == nullptr) return 0;
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_ENCHANT_HI, ITEM_VALUE_ENCHANT_LO));
}

int32_t ITEM_GetDurability(const ITEM* item) {
    if (item == nullptr) return 0;
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO));
}

// ---------------------------------------------------------------------------------------------
// Options

int32_t ITEMOPT_GetID(const ITEMOPT* node) { return node == nullptr ? 0 : node->nIDKind & 0x3F; }
int32_t ITEMOPT_GetKind(const ITEMOPT* node) { return node == nullptr ? 0 : node->nIDKind >> 6; }

int32_t ITEM_AddOptionEx(ITEM* item, int32_t kind, int32_t id, int32_t value) {
    if (item == nullptr || id < 0) return 0;
    const uint8_t idKind = static_cast<uint8_t>(((static_cast<uint32_t>(kind) & 3) << 6) | (id & 0x3F));
    ITEMOPT* node = nullptr;
    if (kind == 0 || kind == 1) {
        for (ITEMOPT* n = item->pOption; n != nullptr; n = n->pNext) {
            if (kind == 0 ? ITEMOPT_GetID(n) == (id & 0x3F) : ITEMOPT_GetKind(n) == 1) {
                node = n;
                break;
            }
        }
    }
    if (node == nullptr) {
        node = ITEMOPTPOOL_Allocate();
        if (node == nullptr) return 0;
        ITEMOPTPOOL_AddTail(&item->pOption, node);
    }
    node->nIDKind = idKind;
    node->nValue = static_cast<int16_t>(value);
    return 1;
}

int32_t ITEM_GetOptionCount(const ITEM* item) {
    int32_t n = 0;
    if (item == nullptr) return 0;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) ++n;
    return n;
}

int32_t ITEM_GetOptionValue(const ITEM*, const ITEMOPT* node) { return node == nullptr ? 0 : node->nValue; }

// ---------------------------------------------------------------------------------------------
// Value word

int32_t ITEM_GetCumulateCount(const ITEM* item) {
    if (item == nullptr) return 0;
    if (!ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item))) return 1;
    return ITEM_GetDurability(item);
}

int32_t ITEM_GetChaosLevel(const ITEM* item) {
    if (ITEM_GetChaosMark(item) == 0) return 0;
    return static_cast<int8_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_CHAOS_LEVEL_HI, ITEM_VALUE_CHAOS_LEVEL_LO));
}

int32_t ITEM_GetChaosValueRate(const ITEM* item) {
    if (ITEM_GetChaosMark(item) == 0) return 100;
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_CHAOS_RATE_HI, ITEM_VALUE_CHAOS_RATE_LO));
}

int32_t ITEM_IsRealEquip(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) == 0) return 0;
    return ITEM_GetDurability(item) >= ITEM_INTACT_DURABILITY ? 1 : 0;
}

int32_t ITEM_IsRealBroken(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) == 0) return 0;
    return ITEM_GetDurability(item) < ITEM_INTACT_DURABILITY ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Copies

ITEM* ITEMSYSTEM_Copy(const ITEM* item) {
    if (item == nullptr) return nullptr;
    ITEM* copy = ITEMPOOL_Allocate();
    if (copy == nullptr) return nullptr;
    copy->nUID = item->nUID;
    copy->nCode = item->nCode;
    copy->nValue = item->nValue;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        ITEMOPT* n = ITEMOPTPOOL_Allocate();
        if (n == nullptr) {
            ITEMPOOL_Free(copy);
            return nullptr;
        }
        n->nIDKind = node->nIDKind;
        n->nValue = node->nValue;
        ITEMOPTPOOL_AddTail(&copy->pOption, n);
    }
    return copy;
}

ITEM* ITEMSYSTEM_CopyAsNewUID(const ITEM* item) {
    ITEM* copy = ITEMSYSTEM_Copy(item);
    if (copy == nullptr) return nullptr;
    // A user code with its top bit set must not move the data id: bit 63 comes from the source.
    copy->nUID = (APPINFO_AllocateItemUID() & ~kDataIDHighBit) | (item->nUID & kDataIDHighBit);
    return copy;
}

int32_t ITEM_GetSkillSealID(const ITEM* item) {
    if (item == nullptr || (ITEMDATABASE_GetFlag6(static_cast<int32_t>(ITEM_GetItemData(item))) &
                            ITEMDATA_FLAG6_SKILL_SEAL) == 0) {
        return -1;
    }
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTINFOBASE, ITEMOPT_GetID(node),
                                       kOptionInfoKind + 1);
        if (info != nullptr && MEM_ReadUint8(info + kOptionInfoKind) == kOptionKindSkill) return node->nValue;
    }
    return -1;
}

// Least form of item creation: a record, a fresh unique id, the data id, the static value,
// durability and grade of equipment, and a stack count of 1.
ITEM* ITEMSYSTEM_CreateItem(uint32_t id) {
    if (ITEMDATABASE_GetRow(static_cast<int32_t>(id)) == nullptr) return nullptr;
    ITEM* item = ITEMPOOL_Allocate();
    if (item == nullptr) return nullptr;
    item->nUID = APPINFO_AllocateItemUID() & ~kDataIDHighBit;
    ITEM_SetItemData(item, id);
    const int32_t staticValue = ITEMSTATICBASE_FindValue(static_cast<int32_t>(id));
    if (staticValue > 0) {
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_STATIC_HI, ITEM_VALUE_STATIC_LO,
                                        static_cast<uint32_t>(staticValue));
    }
    const int32_t flag = ITEM_GetClassFlag(item);
    if ((flag & ITEMCLASS_FLAG_EQUIP) != 0) {
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                        ITEM_INTACT_DURABILITY);
        if ((flag & (ITEMCLASS_FLAG_WEAPON | ITEMCLASS_FLAG_ARMOUR)) != 0) ITEM_SetGrade(item, ITEM_PLAIN_GRADE);
        if (id == kHalfWornItem) {
            item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, kHalfWorn);
        }
    }
    if (ITEMSYSTEM_IsCumulate(id)) item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, 1);
    return item;
}

// Least form until item creation lands: a record of data id 0 whose value is the amount.
ITEM* ITEMSYSTEM_MakeMoney(uint32_t amount) {
    ITEM* item = ITEMSYSTEM_CreateItem(0);
    if (item != nullptr) item->nValue = amount;
    return item;
}

// Least form until item creation lands: a plain item of the first equipment row of level - 10
// to level that may be made at random.
ITEM* ITEMSYSTEM_MakeEquip(int32_t level) {
    for (int32_t id = 0; id < ITEMDATABASE_nRecordCount; ++id) {
        const uint8_t* row = ITEMDATABASE_GetRow(id);
        if (row == nullptr || (ITEMCLASSBASE_GetFlag(RowByte(row, 2)) & ITEMCLASS_FLAG_EQUIP) == 0) continue;
        if ((RowByte(row, 6) & kNeverRandom) != 0) continue;
        const int32_t itemLevel = RowByte(row, 4);
        if (itemLevel >= level - 10 && itemLevel <= level) return ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
    }
    return nullptr;
}

// Least form until item creation lands: grades are not rolled.
void ITEMSYSTEM_ApplyGrade(ITEM*, int32_t) {}

// Least form until item creation lands: nothing is worn.
void ITEMSYSTEM_ApplyBroken(ITEM*) {}

// Least form until item creation lands: a plain item of the first row of the class's list that
// the level allows.
ITEM* ITEMSYSTEM_MakeMisc(int32_t dropClass, int32_t level) {
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_DROPINFOBASE, dropClass, kDropInfoSize);
    if (info == nullptr) return nullptr;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(info + 10));
    const int32_t count = RowByte(info, 12);
    for (int32_t r = first; r < first + count; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_DROPMISCBASE, r, kDropMiscSize);
        if (row == nullptr) break;
        if (RowByte(row, 4) <= level) return ITEMSYSTEM_CreateItem(MEM_ReadUint16(row));
    }
    return nullptr;
}

// Least form until item creation lands: a plain item of the first unique row the level allows.
ITEM* ITEMSYSTEM_MakeUnique(int32_t level) {
    for (int32_t id = 0; id < ITEMDATABASE_nRecordCount; ++id) {
        const uint8_t* row = ITEMDATABASE_GetRow(id);
        if (row == nullptr || (RowByte(row, 5) & ITEMDATA_FLAG5_UNIQUE) == 0 || (RowByte(row, 6) & kNeverRandom) != 0) continue;
        if (RowByte(row, 4) <= level) return ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
    }
    return nullptr;
}

// Least form until item creation lands: a plain item of the monster's first fixed-drop row.
ITEM* ITEMSYSTEM_MakeFixedItem(int32_t monster) {
    const int32_t r = FindRowByID(EXCELDATA_MONSTERDROPBASE, MONSTERDROPBASE_nRecordCount, 0, monster);
    if (r < 0) return nullptr;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONSTERDROPBASE, r, kMonsterDropSize);
    return row != nullptr ? ITEMSYSTEM_CreateItem(MEM_ReadUint16(row + 2)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tables

const uint8_t* ITEMDATABASE_GetRow(int32_t id) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, id, kItemDataSize);
}

const uint8_t* ITEMCLASSBASE_GetRow(int32_t itemClass) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMCLASSBASE, itemClass, kItemClassSize);
}

int32_t ITEMDATABASE_GetClass(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 2); }
int32_t ITEMDATABASE_GetFlag5(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 5); }
int32_t ITEMDATABASE_GetFlag6(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 6); }

int32_t ITEMDATABASE_GetRefRow(int32_t id) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    return row == nullptr ? -1 : MEM_ReadInt8(row + 15);
}

int32_t ITEMCLASSBASE_GetFlag(int32_t itemClass) { return RowByte(ITEMCLASSBASE_GetRow(itemClass), 2); }
int32_t ITEMCLASSBASE_GetSlot(int32_t itemClass) { return RowByte(ITEMCLASSBASE_GetRow(itemClass), 4); }

int32_t ITEM_GetClassFlag(const ITEM* item) {
    if (item == nullptr) return 0;
    const int32_t id = static_cast<int32_t>(ITEM_GetItemData(item));
    if (ITEMDATABASE_GetRow(id) == nullptr) return 0;
    return ITEMCLASSBASE_GetFlag(ITEMDATABASE_GetClass(id));
}

int32_t ITEMSYSTEM_IsCumulate(uint32_t id) {
    return (ITEMDATABASE_GetFlag5(static_cast<int32_t>(id)) & ITEMDATA_FLAG5_STACK) != 0 ? 1 : 0;
}

int32_t ITEMDATA_IsAccessory(const uint8_t* row) {
    if (row == nullptr) return 0;
    const uint32_t itemClass = MEM_ReadUint8(row + 2);
    return itemClass == 23 || itemClass == 24 ? 1 : 0;
}

int32_t ITEMDATABASE_IsAccessory(int32_t id) { return ITEMDATA_IsAccessory(ITEMDATABASE_GetRow(id)); }

int32_t ITEMDATA_IsNoSell(const uint8_t* row) {
    if (row == nullptr) return 0;
    return MEM_ReadUint8(row + 2) == 38 || (MEM_ReadUint8(row + 5) & ITEMDATA_FLAG5_NO_SELL) != 0 ? 1 : 0;
}

int32_t ITEMDATABASE_IsNoSell(int32_t id) { return ITEMDATA_IsNoSell(ITEMDATABASE_GetRow(id)); }

int32_t ITEMSTATICBASE_FindValue(int32_t id) {
    if (ITEMSTATICBASE_nRecordSize < kItemStaticSize) return 0;
    const int32_t r = FindRowByID(EXCELDATA_ITEMSTATICBASE, ITEMSTATICBASE_nRecordCount, 0, id);
    return r < 0 ? 0 : static_cast<int32_t>(MEM_ReadUint16(EXCELDATA_GetRow(EXCELDATA_ITEMSTATICBASE, r) + 2));
}

int32_t CONSTBASE_GetValue(int32_t row) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_CONSTBASE, row, kConstSize);
    return r == nullptr ? 0 : MEM_ReadInt16(r);
}

int32_t ITEMSYSTEM_CalculateText(int32_t textID, const int32_t* values, int32_t count) {
    return CAL_Calculate(MEMORYTEXT_GetText_E(textID), values, count);
}

int32_t EXPRESSBASE_Calculate(int32_t row, const int32_t* values, int32_t count) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_EXPRESSBASE, row, kExpressSize);
    if (r == nullptr) return 0;
    return ITEMSYSTEM_CalculateText(static_cast<int32_t>(MEM_ReadUint16(r)), values, count);
}

// ---------------------------------------------------------------------------------------------
// Data ids with fixed behaviour

int32_t ITEMSYSTEM_IsEnchantScroll(uint32_t id) { return id == 23 || id == 24 || id == 971 || id == 972; }
int32_t ITEMSYSTEM_IsEther(uint32_t id) { return InRange(id, 25, 29); }
int32_t ITEMSYSTEM_IsMercenarySeal(uint32_t id) { return id == 30 || id == 31 || ITEMSYSTEM_IsBlessedMercenarySeal(id); }
int32_t ITEMSYSTEM_IsBlessedMercenarySeal(uint32_t id) { return id == 857 || InRange(id, 980, 985); }
int32_t ITEMSYSTEM_IsRecipeBook(uint32_t id) { return id == 32; }
int32_t ITEMSYSTEM_IsReviveScroll(uint32_t id) { return id == 347 || id == 647; }
int32_t ITEMSYSTEM_IsSkillBook(uint32_t id) { return id == 366; }
int32_t ITEMSYSTEM_IsRepairTool(uint32_t id) { return id == 720; }
int32_t ITEMSYSTEM_IsDice(uint32_t id) { return id == 811 || id == 812; }
int32_t ITEMSYSTEM_IsSealed(uint32_t id) { return id == 813 || InRange(id, 836, 839) || InRange(id, 974, 979); }
int32_t ITEMSYSTEM_IsUpgradeGrade(uint32_t id) { return id == 833; }
int32_t ITEMSYSTEM_IsChangeOption(uint32_t id) { return id == 834; }
int32_t ITEMSYSTEM_IsRestoreChaos(uint32_t id) { return id == 835; }
int32_t ITEMSYSTEM_IsNetCashItem(uint32_t id) { return id == 868 || id == 869 || id == 873 || id == 874; }
int32_t ITEMSYSTEM_IsSpeaker(uint32_t id) { return id == 871 || id == 872; }
int32_t ITEMSYSTEM_IsSuperPotion(uint32_t id) { return InRange(id, 943, 947); }

int32_t ITEMSYSTEM_GetSuperPotionStatus(uint32_t id) {
    return ITEMSYSTEM_IsSuperPotion(id) ? static_cast<int32_t>(id) - 943 : -1;
}

int32_t ITEMSYSTEM_IsUseAfterConfirm(uint32_t id) {
    return id == 366 || id == 830 || id == 831 || id == 1075 || ITEMSYSTEM_IsSuperPotion(id) ||
           ITEMSYSTEM_IsNetCashItem(id);
}

int32_t ITEMSYSTEM_IsShortcutUse(uint32_t id) {
    if (id == 878 || id == 879 || ITEMSYSTEM_IsReviveScroll(id)) return 1;
    const int32_t row = static_cast<int32_t>(id);
    return (ITEMDATABASE_GetFlag6(row) & ITEMDATA_FLAG6_SHORTCUT) != 0 ||
           (ITEMDATABASE_GetFlag5(row) & ITEMDATA_FLAG5_SHORTCUT) != 0;
}

int32_t ITEMSYSTEM_IsPackItem(uint32_t id) {
    return FindRowByID(EXCELDATA_ITEMPACKBASE, ITEMPACKBASE_nRecordCount, 0, static_cast<int32_t>(id)) >= 0 ? 1 : 0;
}

// Least form until this module lands.
int32_t ITEMSYSTEM_FindDescID(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMDESCBASE, ITEMDESCBASE_nRecordCount, 0, id);
}

// Least form until crafting lands.
int32_t ITEMSYSTEM_GetRecipeID(int32_t id) {
    return FindRowByID(EXCELDATA_MIXTUREBASE, MIXTUREBASE_nRecordCount, 2, id);
}

int32_t ITEMSYSTEM_FindInRecover(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMRECOVERBASE, ITEMRECOVERBASE_nRecordCount, 0, id);
}

int32_t ITEMSYSTEM_FindInBuff(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMBUFFBASE, ITEMBUFFBASE_nRecordCount, 0, id);
}

// Least form until item creation lands: the plain item, whatever the level.
ITEM* ITEMSYSTEM_CreatePerfectItem(uint32_t id, int32_t level) {
    host::trace("ITEMSYSTEM_CreatePerfectItem", id, level);
    return ITEMSYSTEM_CreateItem(id);
}

// Least form until cash items land: outside network play the player is told so and nothing happens.
int32_t ITEMSYSTEM_UseNetCashItem(ITEM* item) {
    host::trace("ITEMSYSTEM_UseNetCashItem", ITEM_GetItemData(item));
    POPUPMSG_CreateOKFromTextData(kNetCashOnlyText, 0, nullptr, 0);
    return 0;
}

// Least forms until random equipment and options land: no options, no window.
int32_t ITEMSYSTEM_nCreateClass = -1;
void ITEMSYSTEM_GetEquipMinLevel(int32_t level, int32_t* min, int32_t* max) {
    if (min != nullptr) *min = level;
    if (max != nullptr) *max = level;
}
ITEM* ITEMSYSTEM_MakeEquipDetail(int32_t, int32_t, int32_t) { return nullptr; }
void ITEMSYSTEM_MakeOption(ITEM*) {}
void ITEMSYSTEM_MakeOptionEx(ITEM*, int32_t) {}
int32_t ITEMSYSTEM_GetOptionValue(int32_t, int32_t, int32_t, const ITEM*) { return 0; }
int32_t ITEMSYSTEM_GetEtherOptionValue(int32_t, int32_t) { return 0; }
