/*
 * Builds and describes item records: fixed pools of ITEM records and ITEMOPT option nodes,
 * bit-packed getters and setters over each record's code and value words, and random creation of
 * items, options, grades and loot from the data tables. Records come from ITEMPOOL_Allocate, a
 * first-fit scan over a flag bit. Option nodes come from a singly linked free list, and
 * ITEMPOOL_Free returns an item's option chain to that list. ITEMSYSTEM_Create or Initialize must
 * run before any creation. Creation reads row bytes through EXCELDATA and uses MATH_GetRandom,
 * mostly as cumulative weighted rolls or count-then-pick uniform choices.
 */
#include "world/s_item.h"

#include <algorithm>

#include "engine/i_appinfo.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "host/host_trace.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item_stat.h"
#include "world/s_mixture.h"

// Array of ITEMPOOL_SIZE records from MEM_Malloc; null until ITEMPOOL_Create and again after
// ITEMSYSTEM_Reset.
ITEM* ITEMPOOL_pPool = nullptr;
// Backing array of ITEMOPTPOOL_SIZE option nodes; nodes are handed out only through the free list
// below.
ITEMOPT* ITEMOPTPOOL_pPool = nullptr;
// Head of the free list of option nodes, linked through pNext; null when every node is in use.
ITEMOPT* ITEMOPTPOOL_pListPool = nullptr;

namespace {

// Bit 63 of an item's nUID adds 1024 to the 10-bit data id held in nCode, so data ids run 0-2047;
// UIDs from APPINFO are masked so they cannot set it.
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
// Row sizes of DROPINFOBASE, DROPMISCBASE and MONSTERDROPBASE, asked for before each row is read.
constexpr int32_t kDropInfoSize = 13, kDropMiscSize = 6, kMonsterDropSize = 5;
constexpr int32_t kNetCashOnlyText = 72;  // TEXTDATABASE: cash items work in network play only
constexpr uint32_t kLuckyPotion = 22;  // opens into one of the super potions when made
constexpr int32_t kSuperPotionFirst = 943, kSuperPotionLast = 947;
constexpr uint32_t kRecipeItem = 33;      // a recipe item still to be given its recipe
constexpr uint32_t kSkillBookItem = 366, kSkillSealItem = 719;
constexpr uint32_t kClassSealFirst = 980, kClassSealLast = 985;  // seals of classes 0-5
constexpr int32_t kSkillOption = 29;      // ITEMOPTINFOBASE row of the skill option
constexpr int32_t kSkillTrainBookFlag = 6;  // SKILLTRAINBASE +6: the skill may be a skill book
constexpr int32_t kStaticOptSize = 7, kDecisionSize = 3, kMixtureSize = 8, kOptionInfoSize = 11;
constexpr int32_t kOptionRows = 64;       // option ids are 6 bits
// MakeOptionEx keeps at most 32 candidate option rows and gives at most four distinct options per
// roll.
constexpr int32_t kOptionCandidates = 32, kOptionsPerRoll = 4;
constexpr int32_t kEquipCandidates = 64;
// Kinds for ITEMSYSTEM_MakeEquipDetail; MakeEquip picks them 20, 55 and 25 times out of 100.
constexpr int32_t kEquipWeapon = 0, kEquipArmour = 1, kEquipAccessory = 2;
constexpr int32_t kGroupOpens = 0x01, kGroupCloses = 0x02;  // DROPMISCBASE +5

// The byte at an offset of a row; 0 for a missing row.
int32_t RowByte(const uint8_t* row, int32_t offset) {
    // Flag, class and level getters read through this, so a missing row reads as 0 and filters
    // treat it as having no flag at all.
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + offset));
}

// Inclusive at both ends: InRange(980, 980, 985) holds.
bool InRange(uint32_t id, uint32_t lo, uint32_t hi) { return id >= lo && id <= hi; }

// Last node of a chain, null for an empty chain; AddTail walks the whole chain on each call.
ITEMOPT* LastNode(ITEMOPT* node) {
    while (node != nullptr && node->pNext != nullptr) node = node->pNext;
    return node;
}

// The first row from `from` on of a table whose u16 at the offset is the data id; -1 when none.
int32_t FindRowByID(int32_t table, int32_t count, int32_t offset, int32_t id, int32_t from = 0) {
    // Linear scan from `from`; each row is asked for offset+2 bytes so the u16 read stays inside
    // it.
    for (int32_t r = from; r < count; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(table, r, offset + 2);
        if (row != nullptr && static_cast<int32_t>(MEM_ReadUint16(row + offset)) == id) return r;
    }
    return -1;
}

void SetDurability(ITEM* item, uint32_t value) {
    // The durability bits also hold the stack count of stackable items, as ITEM_GetCumulateCount
    // reads them.
    item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, value);
}

// An option amount held in the option node's 16 bits: larger rolls stay at the largest amount.
int32_t OptionAmount(int32_t value) { return std::clamp(value, -32768, 32767); }

// An ITEMOPTINFOBASE row of an option id (0-63); null outside the table.
const uint8_t* OptionInfoRow(int32_t row) {
    if (row < 0 || row >= kOptionRows) return nullptr;
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTINFOBASE, row, kOptionInfoSize);
}

// The option row's value formula for an ability level; 0 for a missing row.
int32_t OptionFormula(const uint8_t* row, int32_t level) {
    if (row == nullptr) return 0;
    // Option rows keep a formula text id at +4; the ability level is its single input value.
    return ITEMSYSTEM_CalculateText(static_cast<int32_t>(MEM_ReadUint16(row + 4)), &level, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pools

void ITEMSYSTEM_Create() {
    // Item records, then option nodes, then the mixing system; each Create allocates once and then
    // initializes.
    ITEMPOOL_Create();
    ITEMOPTPOOL_Create();
    MIXSYSTEM_Create();
}

void ITEMSYSTEM_Initialize() {
    // Every pooled record is cleared and marked free, then every option node goes back on the free
    // list, so all items held anywhere are dropped.
    ITEMPOOL_Initialize();
    ITEMOPTPOOL_Initialize();
    MIXSYSTEM_Initialize();
}

void ITEMSYSTEM_Reset() {
    // Only forgets the pool pointers without freeing them; the next Create allocates fresh arrays.
    ITEMPOOL_pPool = nullptr;
    ITEMOPTPOOL_pPool = nullptr;
    ITEMOPTPOOL_pListPool = nullptr;
}

void ITEMPOOL_Create() {
    // Allocated only when missing, so a second Create just resets the existing pool.
    if (ITEMPOOL_pPool == nullptr) ITEMPOOL_pPool = static_cast<ITEM*>(MEM_Malloc(sizeof(ITEM) * ITEMPOOL_SIZE));
    ITEMPOOL_Initialize();
}

void ITEMPOOL_Initialize() {
    if (ITEMPOOL_pPool == nullptr) return;
    for (int32_t i = 0; i < ITEMPOOL_SIZE; ++i) {
        // pOption is set to null without returning its nodes; ITEMSYSTEM_Create and Initialize
        // follow with ITEMOPTPOOL_Initialize, which reclaims them.
        ITEM_Initialize(&ITEMPOOL_pPool[i]);
        ITEMPOOL_pPool[i].nPoolFlag = 0;
    }
}

ITEM* ITEMPOOL_Allocate() {
    // First-fit: scans from index 0 for a record with bit 0 of nPoolFlag clear, marks it and
    // returns it cleared; null when the pool is missing or all ITEMPOOL_SIZE records are taken.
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
    // Options go back to the free list first; the other fields stay until the next Allocate clears
    // them.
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
    // The free list is rebuilt from scratch, so a node still linked from an item is counted free
    // again.
    ITEMOPTPOOL_pListPool = nullptr;
    if (ITEMOPTPOOL_pPool == nullptr) return;
    for (int32_t i = 0; i < ITEMOPTPOOL_SIZE; ++i) {
        ITEMOPTPOOL_pPool[i] = ITEMOPT{};
        // Pushing at the head leaves the list in reverse array order: the first Allocate returns
        // the last node.
        ITEMOPTPOOL_AddHead(&ITEMOPTPOOL_pListPool, &ITEMOPTPOOL_pPool[i]);
    }
}

// Null when the free list is empty; a node comes back zeroed with pNext null.
ITEMOPT* ITEMOPTPOOL_Allocate() { return ITEMOPTPOOL_PopHead(&ITEMOPTPOOL_pListPool); }

void ITEMOPTPOOL_Free(ITEMOPT* node) {
    if (node == nullptr) return;
    *node = ITEMOPT{};
    ITEMOPTPOOL_AddHead(&ITEMOPTPOOL_pListPool, node);
}

void ITEMOPTPOOL_FreeList(ITEMOPT* first) {
    while (first != nullptr) {
        // pNext is read before Free zeroes the node.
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
    // The node is detached first, so a node that still had a tail cannot drag it into this list.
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
    // Detached so the popped node keeps no link into the free list.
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
    // The chain is dropped, not freed; ITEM_Destroy is the call that returns it.
    item->pOption = nullptr;
}

void ITEM_Destroy(ITEM* item) {
    if (item == nullptr) return;
    ITEMOPTPOOL_FreeList(item->pOption);
    item->pOption = nullptr;
}

uint32_t ITEM_GetItemData(const ITEM* item) {
    if (item == nullptr) return 0;
    // nCode bits 6-15 hold the low 10 bits of the id, and bit 63 of nUID adds 1024. Example: nCode
    // 0x1940 gives 101, or 1125 with bit 63 set.
    return (item->nCode >> 6) + ((item->nUID & kDataIDHighBit) != 0 ? kDataIDLowCount : 0);
}

void ITEM_SetItemData(ITEM* item, uint32_t id) {
    if (item == nullptr) return;
    // Ids of 1024 and up set bit 63 and store id-1024, e.g. 1100 stores 76; only 10 bits are kept
    // in nCode.
    if (id >= kDataIDLowCount) {
        item->nUID |= kDataIDHighBit;
        id -= kDataIDLowCount;
    }
    // Bits 0-5 of nCode, the chaos mark and the grade, are kept.
    item->nCode = static_cast<uint16_t>((item->nCode & 0x3F) | ((id & 0x3FF) << 6));
}

// The grade lives in nCode bits 2-5, range 0-15.
int32_t ITEM_GetGrade(const ITEM* item) { return item == nullptr ? 0 : (item->nCode >> 2) & 0xF; }

void ITEM_SetGrade(ITEM* item, int32_t grade) {
    if (item == nullptr) return;
    // Only the low four bits of grade are stored; other nCode bits are untouched.
    item->nCode = static_cast<uint16_t>((item->nCode & ~0x3Cu) | ((static_cast<uint32_t>(grade) & 0xF) << 2));
}

// nCode bits 0-1; nonzero marks a chaos item, which the chaos getters test first.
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
// nIDKind packs the option id in bits 0-5 and its kind in bits 6-7.
int32_t ITEMOPT_GetKind(const ITEMOPT* node) { return node == nullptr ? 0 : node->nIDKind >> 6; }

int32_t ITEM_AddOptionEx(ITEM* item, int32_t kind, int32_t id, int32_t value) {
    // A negative id is refused; ids above 63 keep only their low six bits.
    if (item == nullptr || id < 0) return 0;
    const uint8_t idKind = static_cast<uint8_t>(((static_cast<uint32_t>(kind) & 3) << 6) | (id & 0x3F));
    ITEMOPT* node = nullptr;
    // Kind 0 replaces a node with the same option id, whatever that node's kind; kind 1 replaces
    // the first kind-1 node, so repeated calls keep just one; kinds 2 and 3 always append.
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
        // Option pool exhausted: nothing is added and the result is 0.
        if (node == nullptr) return 0;
        ITEMOPTPOOL_AddTail(&item->pOption, node);
    }
    node->nIDKind = idKind;
    // Stored in 16 bits; callers pass amounts through OptionAmount so they clamp instead of
    // wrapping.
    node->nValue = static_cast<int16_t>(value);
    return 1;
}

int32_t ITEM_GetOptionCount(const ITEM* item) {
    int32_t n = 0;
    if (item == nullptr) return 0;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) ++n;
    return n;
}

// Returns the node's signed 16-bit amount; 0 for a null node.
int32_t ITEM_GetOptionValue(const ITEM*, const ITEMOPT* node) { return node == nullptr ? 0 : node->nValue; }

// ---------------------------------------------------------------------------------------------
// Value word

int32_t ITEM_GetCumulateCount(const ITEM* item) {
    if (item == nullptr) return 0;
    // A non-stackable record counts as one unit; a stackable one keeps its count in the durability
    // bits.
    if (!ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item))) return 1;
    return ITEM_GetDurability(item);
}

int32_t ITEM_GetChaosLevel(const ITEM* item) {
    if (ITEM_GetChaosMark(item) == 0) return 0;
    // Read as a signed byte, so the level can be negative.
    return static_cast<int8_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_CHAOS_LEVEL_HI, ITEM_VALUE_CHAOS_LEVEL_LO));
}

int32_t ITEM_GetChaosValueRate(const ITEM* item) {
    // An unmarked item keeps its full value rate of 100.
    if (ITEM_GetChaosMark(item) == 0) return 100;
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_CHAOS_RATE_HI, ITEM_VALUE_CHAOS_RATE_LO));
}

int32_t ITEM_IsRealEquip(const ITEM* item) {
    // These two split equipment at ITEM_INTACT_DURABILITY; non-equipment is neither real nor
    // broken.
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
    // Deep copy: a new pooled record with the same words, nUID included, and a fresh option chain
    // in the same order.
    ITEM* copy = ITEMPOOL_Allocate();
    if (copy == nullptr) return nullptr;
    copy->nUID = item->nUID;
    copy->nCode = item->nCode;
    copy->nValue = item->nValue;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        ITEMOPT* n = ITEMOPTPOOL_Allocate();
        if (n == nullptr) {
            // Out of option nodes: the partly built copy is freed, which returns its nodes, and
            // null is returned.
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
    // -1 unless the data row has the skill-seal flag; then the value of the first option whose
    // ITEMOPTINFOBASE kind byte is the skill kind, or -1 without one.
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

// ---------------------------------------------------------------------------------------------
// Creation

ITEM* ITEMSYSTEM_CreateItem(uint32_t id) {
    // The lucky potion opens into one of the five super potions.
    if (id == kLuckyPotion) id = static_cast<uint32_t>(MATH_GetRandom(kSuperPotionFirst, kSuperPotionLast));
    // Unknown ids create nothing; an exhausted pool also gives null.
    if (ITEMDATABASE_GetRow(static_cast<int32_t>(id)) == nullptr) return nullptr;
    ITEM* item = ITEMPOOL_Allocate();
    if (item == nullptr) return nullptr;
    // Bit 63 is left clear for ITEM_SetItemData to set for high ids.
    item->nUID = APPINFO_AllocateItemUID() & ~kDataIDHighBit;
    ITEM_SetItemData(item, id);
    // A positive ITEMSTATICBASE value goes into the static bits; 0 means the id has no row there.
    const int32_t staticValue = ITEMSTATICBASE_FindValue(static_cast<int32_t>(id));
    if (staticValue > 0) {
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_STATIC_HI, ITEM_VALUE_STATIC_LO,
                                        static_cast<uint32_t>(staticValue));
    }
    const int32_t flag = ITEM_GetClassFlag(item);
    if ((flag & ITEMCLASS_FLAG_EQUIP) != 0) {
        // Equipment starts intact, weapons and armour at the plain grade; item 34 is then lowered
        // to 50 durability.
        SetDurability(item, ITEM_INTACT_DURABILITY);
        if ((flag & (ITEMCLASS_FLAG_WEAPON | ITEMCLASS_FLAG_ARMOUR)) != 0) ITEM_SetGrade(item, ITEM_PLAIN_GRADE);
        if (id == kHalfWornItem) SetDurability(item, kHalfWorn);
    }
    // Seals get a class; the skill book and the skill seal each get their skill option.
    if (ITEMSYSTEM_IsMercenarySeal(id)) ITEM_ApplyMercenaryClass(item);
    if (id == kSkillBookItem) ITEMSYSTEM_MakeSkillBook(item);
    if (id == kSkillSealItem) ITEMSYSTEM_MakeSkillSealOption(item);
    if ((ITEMDATABASE_GetFlag5(static_cast<int32_t>(id)) & ITEMDATA_FLAG5_FIXED_OPTION) != 0) {
        // Each ITEMSTATICOPTBASE row for this id (u16 id, option id at +2, u16 min at +3, u16 max
        // at +5) adds one rolled kind-0 option; a missing row ends the scan.
        for (int32_t r = 0; r < ITEMSTATICOPTBASE_nRecordCount; ++r) {
            const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMSTATICOPTBASE, r, kStaticOptSize);
            if (row == nullptr) break;
            if (MEM_ReadUint16(row) != id) continue;
            const int32_t value = MATH_GetRandom(MEM_ReadUint16(row + 3), MEM_ReadUint16(row + 5));
            ITEM_AddOptionEx(item, 0, MEM_ReadInt8(row + 2), OptionAmount(value));
        }
    }
    // Runs last, so a stackable id starts as a stack of one even when an earlier step set
    // durability.
    if (ITEMSYSTEM_IsCumulate(id)) SetDurability(item, 1);
    return item;
}

ITEM* ITEMSYSTEM_CreatePerfectItem(uint32_t id, int32_t level) {
    ITEM* item = ITEMSYSTEM_CreateItem(id);
    if (item == nullptr) return nullptr;
    const uint32_t made = ITEM_GetItemData(item);
    // Extras beyond CreateItem: an ether row, a second class roll for seals (random again unless a
    // class seal) and a recipe id for the level.
    if (ITEMSYSTEM_IsEther(made)) ITEMSYSTEM_MakeEther(item);
    if (ITEMSYSTEM_IsMercenarySeal(made)) ITEM_ApplyMercenaryClass(item);
    if (made == kRecipeItem) ITEMSYSTEM_MakeRecipe(item, level);
    return item;
}

ITEM* ITEMSYSTEM_MakeMoney(uint32_t amount) {
    ITEM* item = ITEMSYSTEM_CreateItem(0);
    // The whole value word becomes the amount, so the money record's durability and static bits
    // are overwritten.
    if (item != nullptr) item->nValue = amount;
    return item;
}

ITEM* ITEMSYSTEM_Divide(ITEM* item, int32_t n) {
    // Splitting off nothing would leave an empty stack behind: refused like a negative count.
    if (item == nullptr || n < 1 || !ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item))) return nullptr;
    const int32_t count = ITEM_GetCumulateCount(item);
    // Example: a stack of 10 split by 3 keeps 7 and returns a new record of 3; an n of 10 or more
    // is refused.
    if (count <= n) return nullptr;
    // The new stack is a copy with its own UID, placed in no inventory; the caller owns it.
    ITEM* half = ITEMSYSTEM_CopyAsNewUID(item);
    if (half == nullptr) return nullptr;
    SetDurability(half, static_cast<uint32_t>(n));
    SetDurability(item, static_cast<uint32_t>(count - n));
    return half;
}

void ITEM_ApplyMercenaryClass(ITEM* item) {
    const uint32_t id = ITEM_GetItemData(item);
    if (item == nullptr || !ITEMSYSTEM_IsMercenarySeal(id)) return;
    int32_t charClass = 0;
    // Class seals 980-985 give classes 0-5 in order, e.g. 982 gives 2; other seals take a random
    // CHARCLASSBASE row, or 0 when the table is empty.
    if (InRange(id, kClassSealFirst, kClassSealLast)) {
        charClass = static_cast<int32_t>(id - kClassSealFirst);
    } else if (CHARCLASSBASE_nRecordCount > 0) {
        charClass = MATH_GetRandom(0, CHARCLASSBASE_nRecordCount - 1);
    }
    // The class goes into value bits 0-7.
    item->nValue = UTIL_SetBitValue(item->nValue, 7, 0, static_cast<uint32_t>(charClass));
}

int32_t ITEMSYSTEM_MakeSkillSealOption(ITEM* item) {
    if (item == nullptr || SKILLTRAINBASE_nRecordCount < 1) return 0;
    // The option value is a random SKILLTRAINBASE row, with no book flag or class filter.
    return ITEM_AddOptionEx(item, 0, kSkillOption, MATH_GetRandom(0, SKILLTRAINBASE_nRecordCount - 1));
}

int32_t ITEMSYSTEM_MakeSkillBook(ITEM* item) {
    if (item == nullptr) return 0;
    // A row qualifies when its book flag at +6 is set and its class byte at +0 matches
    // ITEMSYSTEM_nCreateClass; any class counts while that is negative.
    auto qualifies = [](int32_t r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, r, kSkillTrainBookFlag + 1);
        if (row == nullptr || MEM_ReadUint8(row + kSkillTrainBookFlag) == 0) return false;
        return ITEMSYSTEM_nCreateClass < 0 || static_cast<int32_t>(MEM_ReadUint8(row)) == ITEMSYSTEM_nCreateClass;
    };
    int32_t count = 0;
    for (int32_t r = 0; r < SKILLTRAINBASE_nRecordCount; ++r) count += qualifies(r) ? 1 : 0;
    if (count == 0) return 0;
    // Count then pick gives a uniform choice: with rows 2, 5 and 9 qualifying, pick 1 gives row 5.
    int32_t pick = MATH_GetRandom(0, count - 1);
    for (int32_t r = 0; r < SKILLTRAINBASE_nRecordCount; ++r) {
        if (!qualifies(r)) continue;
        if (pick-- == 0) return ITEM_AddOptionEx(item, 0, kSkillOption, r);
    }
    return 0;
}

int32_t ITEMSYSTEM_MakeEther(ITEM* item) {
    if (item == nullptr) return 0;
    // Bits 0-15 (the rolled value, later) are cleared; with no qualifying row the row stays 0.
    item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_ETHER_ROW_HI, 0, 0);
    // Ether rows need a nonzero class mask at +7 and option kind 0 or 1.
    auto qualifies = [](int32_t r) {
        const uint8_t* row = OptionInfoRow(r);
        if (row == nullptr || MEM_ReadUint32(row + 7) == 0) return false;
        const int32_t kind = MEM_ReadUint8(row + kOptionInfoKind);
        return kind == 0 || kind == 1;
    };
    int32_t count = 0;
    for (int32_t r = 0; r < kOptionRows; ++r) count += qualifies(r) ? 1 : 0;
    if (count == 0) return 0;
    int32_t pick = MATH_GetRandom(0, count - 1);
    for (int32_t r = 0; r < kOptionRows; ++r) {
        if (!qualifies(r) || pick-- != 0) continue;
        // The chosen option row is kept in the ether row bits of the value word.
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_ETHER_ROW_HI, ITEM_VALUE_ETHER_ROW_LO,
                                        static_cast<uint32_t>(r));
        return 1;
    }
    return 0;
}

int32_t ITEMSYSTEM_CreateRecipeItemID(int32_t level) {
    // A mixture row counts when its level byte at +7 is at most the level and its product id at +2
    // is not flagged never-random; otherwise -1.
    auto recipeItem = [level](int32_t r) -> int32_t {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, r, kMixtureSize);
        if (row == nullptr || static_cast<int32_t>(MEM_ReadUint8(row + 7)) > level) return -1;
        const int32_t id = static_cast<int32_t>(MEM_ReadUint16(row + 2));
        return (ITEMDATABASE_GetFlag6(id) & kNeverRandom) != 0 ? -1 : id;
    };
    int32_t count = 0;
    for (int32_t r = 0; r < MIXTUREBASE_nRecordCount; ++r) count += recipeItem(r) >= 0 ? 1 : 0;
    // -1 when no recipe fits; MakeRecipe then leaves the item unchanged.
    if (count == 0) return -1;
    int32_t pick = MATH_GetRandom(0, count - 1);
    for (int32_t r = 0; r < MIXTUREBASE_nRecordCount; ++r) {
        const int32_t id = recipeItem(r);
        if (id >= 0 && pick-- == 0) return id;
    }
    return -1;
}

void ITEMSYSTEM_MakeRecipe(ITEM* item, int32_t level) {
    if (ITEM_GetItemData(item) != kRecipeItem || item == nullptr) return;
    // With no recipe for the level the item stays the plain recipe item.
    const int32_t id = ITEMSYSTEM_CreateRecipeItemID(level);
    // Only ids below ITEM_DATA_ID_COUNT replace the data id; options and value stay.
    if (id >= 0 && id < ITEM_DATA_ID_COUNT) ITEM_SetItemData(item, static_cast<uint32_t>(id));
}

// ---------------------------------------------------------------------------------------------
// Random equipment and options

int32_t ITEMSYSTEM_nCreateClass = -1;

void ITEMSYSTEM_GetEquipMinLevel(int32_t level, int32_t* min, int32_t* max) {
    // Averages two rolls in [level-10, level], then spans from 10 below to level/10 above.
    // Example: level 30 with rolls 22 and 27 gives v 24, min 14, max 27; min never drops below 1
    // and max never below min.
    const int32_t a = MATH_GetRandom(level - 10, level);
    const int32_t b = MATH_GetRandom(level - 10, level);
    // The sum is taken in 64 bits so extreme levels cannot overflow.
    const int32_t v = static_cast<int32_t>((int64_t{a} + b) / 2);
    const int32_t lo = std::max(v - 10, 1);
    const int32_t hi = std::max(v + level / 10, lo);
    if (min != nullptr) *min = lo;
    if (max != nullptr) *max = hi;
}

ITEM* ITEMSYSTEM_MakeEquip(int32_t level) {
    int32_t min = 0, max = 0;
    ITEMSYSTEM_GetEquipMinLevel(level, &min, &max);
    // Rolls 0-19 give a weapon, 20-74 armour, 75-99 an accessory.
    const int32_t r = MATH_GetRandom(0, 99);
    const int32_t kind = r < 20 ? kEquipWeapon : (r < 75 ? kEquipArmour : kEquipAccessory);
    return ITEMSYSTEM_MakeEquipDetail(kind, min, max);
}

ITEM* ITEMSYSTEM_MakeEquipDetail(int32_t kind, int32_t min, int32_t max) {
    if (min > max) return nullptr;
    int32_t ids[kEquipCandidates];
    int32_t count = 0;
    // Ids are scanned in order and only the first 64 that fit are kept, so later fitting ids go
    // unpicked once the list is full.
    for (int32_t id = 0; id < ITEMDATABASE_nRecordCount && count < kEquipCandidates; ++id) {
        const uint8_t* row = ITEMDATABASE_GetRow(id);
        if (row == nullptr) continue;
        const int32_t level = RowByte(row, 4);
        if (level < min || level > max) continue;
        // Never-random and fixed-option ids are left out.
        if ((RowByte(row, 6) & kNeverRandom) != 0 || (RowByte(row, 5) & ITEMDATA_FLAG5_FIXED_OPTION) != 0) continue;
        const int32_t flag = ITEMCLASSBASE_GetFlag(RowByte(row, 2));
        const bool fits = (kind == kEquipWeapon && (flag & ITEMCLASS_FLAG_WEAPON) != 0) ||
                          (kind == kEquipArmour && (flag & ITEMCLASS_FLAG_ARMOUR) != 0) ||
                          (kind == kEquipAccessory && ITEMDATA_IsAccessory(row) != 0);
        if (fits) ids[count++] = id;
    }
    if (count == 0) return nullptr;
    // CreateItem may return null; MakeOption returns at once for null.
    ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(ids[MATH_GetRandom(0, count - 1)]));
    ITEMSYSTEM_MakeOption(item);
    return item;
}

void ITEMSYSTEM_ApplyGrade(ITEM* item, int32_t column) {
    // Columns 0-3 select which chance byte (+3+column) of the ITEMGRADEBASE rows is used; only
    // weapons and armour are graded.
    if (column < 0 || column > 3) return;
    if ((ITEM_GetClassFlag(item) & (ITEMCLASS_FLAG_WEAPON | ITEMCLASS_FLAG_ARMOUR)) == 0) return;
    // Cumulative percent roll. Example: chances 50, 30, 20 and roll 65 give sums 50 then 80, so
    // grade 1. If the chances sum to no more than the roll, the grade stays.
    const int32_t r = MATH_GetRandom(0, 99);
    int32_t sum = 0;
    for (int32_t g = 0; g < ITEMGRADEBASE_nRecordCount; ++g) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMGRADEBASE, g, 4 + column);
        if (row == nullptr) break;
        sum += RowByte(row, 3 + column);
        if (r < sum) {
            ITEM_SetGrade(item, g);
            return;
        }
    }
}

void ITEMSYSTEM_ApplyBroken(ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) == 0) return;
    // One piece of equipment in five gets a random durability from 0 to 75.
    if (MATH_GetRandom(0, 99) < 20) SetDurability(item, static_cast<uint32_t>(MATH_GetRandom(0, 75)));
}

void ITEMSYSTEM_MakeOption(ITEM* item) {
    if (item == nullptr) return;
    const int32_t level = ITEM_GetAbilityLevel(item);
    const int32_t r = MATH_GetRandom(0, 99);
    int32_t sum = 0, count = 0;
    // Decision rows are read in order and the scan stops at the first row whose level byte +2
    // exceeds the ability level; byte +1 is its chance, byte +0 its option count.
    for (int32_t d = 0; d < ITEMOPTIONDECISIONBASE_nRecordCount; ++d) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTIONDECISIONBASE, d, kDecisionSize);
        if (row == nullptr || RowByte(row, 2) > level) break;
        sum += RowByte(row, 1);
        if (r < sum) {
            count = RowByte(row, 0);
            break;
        }
    }
    // Accessories get at least one option.
    if (count == 0 && ITEMDATABASE_IsAccessory(static_cast<int32_t>(ITEM_GetItemData(item)))) count = 1;
    if (count > 0) ITEMSYSTEM_MakeOptionEx(item, count);
}

void ITEMSYSTEM_MakeOptionEx(ITEM* item, int32_t n) {
    if (item == nullptr || n < 1) return;
    const int32_t level = ITEM_GetAbilityLevel(item);
    // Bit (item class mod 32) of an option row's u32 mask at +7 says whether that option suits
    // this class.
    const uint32_t classBit = 1u << (ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item))) % 32);
    int32_t candidates[kOptionCandidates];
    int32_t count = 0;
    for (int32_t r = 0; r < kOptionRows && count < kOptionCandidates; ++r) {
        const uint8_t* row = OptionInfoRow(r);
        if (row == nullptr || (MEM_ReadUint32(row + 7) & classBit) == 0) continue;
        // Only options with a positive formula at this level can be picked.
        if (OptionFormula(row, level) > 0) candidates[count++] = r;
    }
    if (count == 0) return;
    // One roll records at most four distinct options, whatever count the decision row holds.
    n = std::min({n, count, kOptionsPerRoll});
    // Above ability level 40, 40 rolls in 100 allow the same option to stack.
    const bool stacking = level > 40 && MATH_GetRandom(1, 100) > 60;
    int32_t picked[kOptionsPerRoll];
    int32_t multiplicity[kOptionsPerRoll];
    int32_t recorded = 0;
    // Without stacking a repeat is rerolled without counting, and as n is at most count the loop
    // still finds n distinct options; with stacking a repeat raises that option's multiplicity, so
    // fewer than n options may be recorded.
    for (int32_t i = 0; i < n;) {
        const int32_t c = candidates[MATH_GetRandom(0, count - 1)];
        int32_t k = 0;
        while (k < recorded && picked[k] != c) ++k;
        if (k < recorded) {
            if (!stacking) continue;
            ++multiplicity[k];
        } else {
            picked[recorded] = c;
            multiplicity[recorded++] = 1;
        }
        ++i;
    }
    for (int32_t k = 0; k < recorded; ++k) {
        // Each distinct option is added once, its amount scaled down by its multiplicity.
        const int32_t value = ITEMSYSTEM_GetOptionValue(picked[k], level, multiplicity[k], item);
        ITEM_AddOptionEx(item, 0, picked[k], OptionAmount(value));
    }
}

int32_t ITEMSYSTEM_GetOptionValue(int32_t row, int32_t level, int32_t multiplicity, const ITEM* item) {
    const uint8_t* info = OptionInfoRow(row);
    if (info == nullptr || multiplicity < 1) return 0;
    int64_t v = OptionFormula(info, level);
    // Each stacked repeat costs 10 percent: multiplicity 2 keeps 80, 3 keeps 70.
    if (multiplicity > 1) v = v * (100 - 10 * int64_t{multiplicity}) / 100;
    // Two-handed items get 180 percent. Example: formula 50, multiplicity 2, two-handed: 40, then
    // 72, and the result is a roll from 1 to 72.
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_TWO_HANDED) != 0) v = v * 180 / 100;
    // A negative formula is raised to 1 before the roll.
    if (v < 0) v = 1;
    return MATH_GetRandom(1, MATH_Clamp32(v));
}

int32_t ITEMSYSTEM_GetEtherOptionValue(int32_t row, int32_t level) {
    const int32_t v = OptionFormula(OptionInfoRow(row), level);
    // Half the formula value, at least 1. Examples: 9 gives 4; 1 gives 0, raised to 1; any
    // negative result also becomes 1.
    return std::max(v >= 0 ? v / 2 : -((1 - v) / 2), 1);
}

// ---------------------------------------------------------------------------------------------
// Loot

ITEM* ITEMSYSTEM_MakeMisc(int32_t dropClass, int32_t level) {
    // The DROPINFOBASE row of the drop class gives the first DROPMISCBASE row as u16 at +10 and
    // the row count at +12.
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_DROPINFOBASE, dropClass, kDropInfoSize);
    if (info == nullptr) return nullptr;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(info + 10));
    const int32_t count = RowByte(info, 12);
    // One roll over 0-10000 against the cumulative u16 weights at +2 of the misc rows.
    const int32_t r = MATH_GetRandom(0, 10000);
    int32_t sum = 0;
    bool inGroup = false, taken = false;
    const uint8_t* chosen = nullptr;
    for (int32_t i = first; i < first + count; ++i) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_DROPMISCBASE, i, kDropMiscSize);
        if (row == nullptr) break;
        const int32_t flags = RowByte(row, 5);
        // Outside a group every row's weight counts; inside a group, opened by flag 0x01 and
        // closed by 0x02, only the first row whose level byte +4 is at or below the level adds its
        // weight, so a group offers one candidate at most.
        if (!inGroup && (flags & kGroupOpens) != 0) {
            inGroup = true;
            taken = false;
        }
        if (!inGroup) {
            sum += MEM_ReadUint16(row + 2);
        } else if (!taken && RowByte(row, 4) <= level) {
            sum += MEM_ReadUint16(row + 2);
            taken = true;
        }
        // A row can be chosen only on the pass that added its weight, since an unchanged sum
        // already failed this test.
        if (r < sum) {
            chosen = row;
            break;
        }
        if (inGroup && (flags & kGroupCloses) != 0) inGroup = false;
    }
    // A chosen ungrouped row above the level yields nothing, as does a roll that hit no row.
    if (chosen == nullptr || RowByte(chosen, 4) > level) return nullptr;
    // Made as a perfect item at the drop level, so ethers, seals and recipes are filled in.
    return ITEMSYSTEM_CreatePerfectItem(MEM_ReadUint16(chosen), level);
}

ITEM* ITEMSYSTEM_MakeUnique(int32_t level) {
    // Unique-flagged, not never-random, level at or below the given level; picked uniformly by
    // count then pick.
    auto qualifies = [level](int32_t id) {
        const uint8_t* row = ITEMDATABASE_GetRow(id);
        return row != nullptr && (RowByte(row, 5) & ITEMDATA_FLAG5_UNIQUE) != 0 &&
               (RowByte(row, 6) & kNeverRandom) == 0 && RowByte(row, 4) <= level;
    };
    int32_t count = 0;
    for (int32_t id = 0; id < ITEMDATABASE_nRecordCount; ++id) count += qualifies(id) ? 1 : 0;
    if (count == 0) return nullptr;
    int32_t pick = MATH_GetRandom(0, count - 1);
    for (int32_t id = 0; id < ITEMDATABASE_nRecordCount; ++id) {
        if (qualifies(id) && pick-- == 0) return ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
    }
    return nullptr;
}

ITEM* ITEMSYSTEM_MakeFixedItem(int32_t monster) {
    // Percent roll against the cumulative chance bytes (+4) of this monster's rows only, with the
    // item id at +2; if those chances sum to no more than the roll, nothing drops.
    const int32_t r = MATH_GetRandom(0, 99);
    int32_t sum = 0;
    for (int32_t i = 0; i < MONSTERDROPBASE_nRecordCount; ++i) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONSTERDROPBASE, i, kMonsterDropSize);
        if (row == nullptr) break;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) != monster) continue;
        sum += RowByte(row, 4);
        if (r < sum) return ITEMSYSTEM_CreateItem(MEM_ReadUint16(row + 2));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tables

const uint8_t* ITEMDATABASE_GetRow(int32_t id) {
    // ITEMDATABASE is indexed by data id: class byte at +2, level at +4, flag bytes at +5 and +6.
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, id, kItemDataSize);
}

const uint8_t* ITEMCLASSBASE_GetRow(int32_t itemClass) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMCLASSBASE, itemClass, kItemClassSize);
}

int32_t ITEMDATABASE_GetClass(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 2); }
int32_t ITEMDATABASE_GetFlag5(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 5); }
int32_t ITEMDATABASE_GetFlag6(int32_t id) { return RowByte(ITEMDATABASE_GetRow(id), 6); }

// -1 for a missing row; otherwise the signed byte at +15.
int32_t ITEMDATABASE_GetRefRow(int32_t id) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    return row == nullptr ? -1 : MEM_ReadInt8(row + 15);
}

int32_t ITEMCLASSBASE_GetFlag(int32_t itemClass) { return RowByte(ITEMCLASSBASE_GetRow(itemClass), 2); }
int32_t ITEMCLASSBASE_GetSlot(int32_t itemClass) { return RowByte(ITEMCLASSBASE_GetRow(itemClass), 4); }

// 0 for null or an id with no data row, so such records count as neither equipment nor weapon.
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
    // Rows shorter than 4 bytes carry no static value; the value is the u16 at +2 of the first row
    // with this id, 0 when none.
    if (ITEMSTATICBASE_nRecordSize < kItemStaticSize) return 0;
    const int32_t r = FindRowByID(EXCELDATA_ITEMSTATICBASE, ITEMSTATICBASE_nRecordCount, 0, id);
    return r < 0 ? 0 : static_cast<int32_t>(MEM_ReadUint16(EXCELDATA_GetRow(EXCELDATA_ITEMSTATICBASE, r) + 2));
}

int32_t CONSTBASE_GetValue(int32_t row) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_CONSTBASE, row, kConstSize);
    // Signed 16-bit constant; 0 for a missing row.
    return r == nullptr ? 0 : MEM_ReadInt16(r);
}

int32_t ITEMSYSTEM_CalculateText(int32_t textID, const int32_t* values, int32_t count) {
    // Evaluates the formula text of the text id with the given input values.
    return CAL_Calculate(MEMORYTEXT_GetText_E(textID), values, count);
}

int32_t EXPRESSBASE_Calculate(int32_t row, const int32_t* values, int32_t count) {
    // An EXPRESSBASE row holds only a formula text id; a missing row gives 0.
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
    // 943 gives 0 up to 947 gives 4; -1 for every other id.
    return ITEMSYSTEM_IsSuperPotion(id) ? static_cast<int32_t>(id) - 943 : -1;
}

int32_t ITEMSYSTEM_IsUseAfterConfirm(uint32_t id) {
    return id == 366 || id == 830 || id == 831 || id == 1075 || ITEMSYSTEM_IsSuperPotion(id) ||
           ITEMSYSTEM_IsNetCashItem(id);
}

int32_t ITEMSYSTEM_IsShortcutUse(uint32_t id) {
    // Two fixed ids and the revive scrolls always qualify; any other id needs a shortcut flag in
    // flag byte 6 or 5.
    if (id == 878 || id == 879 || ITEMSYSTEM_IsReviveScroll(id)) return 1;
    const int32_t row = static_cast<int32_t>(id);
    return (ITEMDATABASE_GetFlag6(row) & ITEMDATA_FLAG6_SHORTCUT) != 0 ||
           (ITEMDATABASE_GetFlag5(row) & ITEMDATA_FLAG5_SHORTCUT) != 0;
}

int32_t ITEMSYSTEM_IsPackItem(uint32_t id) {
    // 1 when any ITEMPACKBASE row holds this id at +0.
    return FindRowByID(EXCELDATA_ITEMPACKBASE, ITEMPACKBASE_nRecordCount, 0, static_cast<int32_t>(id)) >= 0 ? 1 : 0;
}

int32_t ITEMSYSTEM_FindDescID(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMDESCBASE, ITEMDESCBASE_nRecordCount, 0, id);
}

int32_t ITEMSYSTEM_GetRecipeID(int32_t id) {
    // Matches the product id at +2 of the mixture rows; the first matching row, or -1.
    return FindRowByID(EXCELDATA_MIXTUREBASE, MIXTUREBASE_nRecordCount, 2, id);
}

int32_t ITEMSYSTEM_FindInRecover(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMRECOVERBASE, ITEMRECOVERBASE_nRecordCount, 0, id);
}

int32_t ITEMSYSTEM_FindInBuff(int32_t id) {
    return FindRowByID(EXCELDATA_ITEMBUFFBASE, ITEMBUFFBASE_nRecordCount, 0, id);
}

// Network play is never switched on here, so a cash item only tells the player it needs it.
int32_t ITEMSYSTEM_UseNetCashItem(ITEM* item) {
    // Logs the data id, shows the text row popup and returns 0 in every case.
    host::trace("ITEMSYSTEM_UseNetCashItem", ITEM_GetItemData(item));
    POPUPMSG_CreateOKFromTextData(kNetCashOnlyText, 0, nullptr, 0);
    return 0;
}
