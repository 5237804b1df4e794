// Item records and their pools: the 256 items of the running game, their option nodes, the
// data-id encoding, copies, option lists, the data ids with fixed behaviour, and the item data,
// item class, static value and tunable tables the item code reads.
#pragma once
#include <cstdint>

struct ITEMOPT;

// One item: a data id, a code and a value word whose meaning depends on the kind of item.
struct ITEM {
    uint64_t nUID;      // unique id; bit 63 doubles as bit 10 of the data id
    uint16_t nCode;     // bits 0-1 chaos marks, 2-5 grade, 6-15 the low 10 bits of the data id
    uint32_t nValue;    // meaning by kind of item (amount, chaos/enchant/durability, stack count...)
    uint8_t nPoolFlag;  // bit 0 set while the record is in use
    ITEMOPT* pOption;   // first option node, null for none
};

// One option of an item.
struct ITEMOPT {
    uint8_t nIDKind;  // bits 0-5 option id (ITEMOPTINFOBASE row), bits 6-7 kind (0 ordinary, 1 ether)
    int16_t nValue;   // the option's amount
    ITEMOPT* pNext;
};

enum {
    ITEMPOOL_SIZE = 256,
    ITEMOPTPOOL_SIZE = 1024,
    ITEM_DATA_ID_COUNT = 2048,  // data ids run from 0 to 2047
    ITEM_PLAIN_GRADE = 2,
    ITEM_INTACT_DURABILITY = 100,
    ITEM_MAX_STACK = 99,
};

// Value-word fields (highest and lowest bit) of the kinds of item.
enum {
    ITEM_VALUE_CHAOS_LEVEL_HI = 7, ITEM_VALUE_CHAOS_LEVEL_LO = 0,
    ITEM_VALUE_CHAOS_RATE_HI = 15, ITEM_VALUE_CHAOS_RATE_LO = 8,
    ITEM_VALUE_ENCHANT_HI = 24, ITEM_VALUE_ENCHANT_LO = 20,
    ITEM_VALUE_DURABILITY_HI = 31, ITEM_VALUE_DURABILITY_LO = 25,  // also the stack count
    ITEM_VALUE_STATIC_HI = 24, ITEM_VALUE_STATIC_LO = 0,
    ITEM_VALUE_ETHER_ROW_HI = 23, ITEM_VALUE_ETHER_ROW_LO = 16,
};

// ITEMDATABASE and ITEMCLASSBASE flags.
enum {
    ITEMDATA_FLAG5_STACK = 0x01,
    ITEMDATA_FLAG5_FIXED_OPTION = 0x02,
    ITEMDATA_FLAG5_ABILITY_10 = 0x04,
    ITEMDATA_FLAG5_UNIQUE = 0x08,
    ITEMDATA_FLAG5_NO_SELL = 0x20,
    ITEMDATA_FLAG5_SHORTCUT = 0x80,
    ITEMDATA_FLAG6_SHORTCUT = 0x01,
    ITEMDATA_FLAG6_RECIPE = 0x02,
    ITEMDATA_FLAG6_CHAOS_TARGET = 0x04,
    ITEMDATA_FLAG6_SKILL_SEAL = 0x08,
    ITEMDATA_FLAG6_FIXED = 0x20,
    ITEMDATA_FLAG6_NO_DROP = 0x80,
    ITEMCLASS_FLAG_EQUIP = 0x01,
    ITEMCLASS_FLAG_WEAPON = 0x02,
    ITEMCLASS_FLAG_ARMOUR = 0x04,
    ITEMCLASS_FLAG_BAG4 = 0x08,
    ITEMCLASS_FLAG_TWO_HANDED = 0x10,
    ITEMCLASS_FLAG_OFF_HAND = 0x20,
    ITEMCLASS_FLAG_SHIELD = 0x40,
};

extern ITEM* ITEMPOOL_pPool;           // the 256 records (one pool block), null when not made
extern ITEMOPT* ITEMOPTPOOL_pPool;     // the 1024 option nodes (one pool block), null when not made
extern ITEMOPT* ITEMOPTPOOL_pListPool; // head of the free option nodes

// Makes the item pool, the option pool and the recipe book (once, at loading).
void ITEMSYSTEM_Create();
// Empties the item and option pools and the recipe book (new game or load).
void ITEMSYSTEM_Initialize();

// Forgets both pools (tests; the pool blocks go with the engine pool).
void ITEMSYSTEM_Reset();

// The item pool.
void ITEMPOOL_Create();
void ITEMPOOL_Initialize();
// The first free record in index order, cleared and marked in use; null when all are in use.
ITEM* ITEMPOOL_Allocate();
// Returns the record and its option nodes to their pools.
void ITEMPOOL_Free(ITEM* item);

// The option pool: a free list; node 1023 is handed out first after initialising.
void ITEMOPTPOOL_Create();
void ITEMOPTPOOL_Initialize();
ITEMOPT* ITEMOPTPOOL_Allocate();
void ITEMOPTPOOL_Free(ITEMOPT* node);
void ITEMOPTPOOL_FreeList(ITEMOPT* first);
// List primitives: push at the head, append at the tail, pop the head (its link cleared).
void ITEMOPTPOOL_AddHead(ITEMOPT** list, ITEMOPT* node);
void ITEMOPTPOOL_AddTail(ITEMOPT** list, ITEMOPT* node);
ITEMOPT* ITEMOPTPOOL_PopHead(ITEMOPT** list);

// Clears a record's fields (not its in-use bit); does not walk its options.
void ITEM_Initialize(ITEM* item);
// Returns the record's options to the option pool.
void ITEM_Destroy(ITEM* item);

// The data id (0 to 2047): code bits 6-15, plus 1024 when bit 63 of the unique id is set; 0 for null.
uint32_t ITEM_GetItemData(const ITEM* item);
void ITEM_SetItemData(ITEM* item, uint32_t id);
// The grade (code bits 2-5) and the chaos marks (code bits 0-1).
int32_t ITEM_GetGrade(const ITEM* item);
void ITEM_SetGrade(ITEM* item, int32_t grade);
int32_t ITEM_GetChaosMark(const ITEM* item);
// Enchant level and durability of equipment (value bits 20-24 and 25-31).
int32_t ITEM_GetEnchant(const ITEM* item);
int32_t ITEM_GetDurability(const ITEM* item);

// Adds an option (kind 0 replaces the node of the same id, kind 1 the ether node); 1, or 0 for a
// null item, a negative id or an empty option pool.
int32_t ITEM_AddOptionEx(ITEM* item, int32_t kind, int32_t id, int32_t value);
int32_t ITEM_GetOptionCount(const ITEM* item);
int32_t ITEM_GetOptionValue(const ITEM* item, const ITEMOPT* node);
// Option id (bits 0-5) and kind (bits 6-7) of a node.
int32_t ITEMOPT_GetID(const ITEMOPT* node);
int32_t ITEMOPT_GetKind(const ITEMOPT* node);

// Stack count of a stackable item, 1 for any other, 0 for null.
int32_t ITEM_GetCumulateCount(const ITEM* item);
// Chaos level (signed) and chaos rate (percent); 0 and 100 without chaos marks.
int32_t ITEM_GetChaosLevel(const ITEM* item);
int32_t ITEM_GetChaosValueRate(const ITEM* item);
// 1 for intact (durability 100 or more) or broken equipment; 0 otherwise and for null.
int32_t ITEM_IsRealEquip(const ITEM* item);
int32_t ITEM_IsRealBroken(const ITEM* item);

// A copy with the same unique id and copies of the options; null for null, a full pool or when
// the option nodes run out (nothing is taken then).
ITEM* ITEMSYSTEM_Copy(const ITEM* item);
// A copy with a fresh unique id that keeps the data id.
ITEM* ITEMSYSTEM_CopyAsNewUID(const ITEM* item);
// The skill-training row of a skill seal's skill option; -1 otherwise.
int32_t ITEM_GetSkillSealID(const ITEM* item);

// A new item record of the data id; null for an id outside the item data or a full pool.
ITEM* ITEMSYSTEM_CreateItem(uint32_t id);
// A money item (data id 0) holding the amount; null for a full pool.
ITEM* ITEMSYSTEM_MakeMoney(uint32_t amount);
// Splits n units off a stack into a new item with a new unique id; null for a null item, n below
// 1, an item that does not stack or a stack of n or fewer.
ITEM* ITEMSYSTEM_Divide(ITEM* item, int32_t n);
// A mercenary seal's class in value bits 0-7: seals 980-985 classes 0-5, others a random class.
void ITEM_ApplyMercenaryClass(ITEM* item);
// The skill option (id 29) of a skill seal (any skill) and of a skill book (a skill that may be a
// book, of ITEMSYSTEM_nCreateClass when that is 0 or more); 1 when added.
int32_t ITEMSYSTEM_MakeSkillSealOption(ITEM* item);
int32_t ITEMSYSTEM_MakeSkillBook(ITEM* item);
// An ether's option row (value bits 16-23, bits 0-15 cleared); 1 when a row was chosen.
int32_t ITEMSYSTEM_MakeEther(ITEM* item);
// Turns the recipe item 33 into the recipe item of a random recipe of at most the level; it stays
// item 33 when none qualifies.
void ITEMSYSTEM_MakeRecipe(ITEM* item, int32_t level);
// The recipe item of a random recipe of at most the level that may be made at random; -1 for none.
int32_t ITEMSYSTEM_CreateRecipeItemID(int32_t level);
// Loot: random equipment for a level, its grade roll (column 0-3) and worn state; a misc item of a
// drop class's list for a level; a unique item for a level; a monster's fixed drop. Null when
// nothing qualifies or the pool is full.
ITEM* ITEMSYSTEM_MakeEquip(int32_t level);
void ITEMSYSTEM_ApplyGrade(ITEM* item, int32_t column);
void ITEMSYSTEM_ApplyBroken(ITEM* item);
ITEM* ITEMSYSTEM_MakeMisc(int32_t dropClass, int32_t level);
ITEM* ITEMSYSTEM_MakeUnique(int32_t level);
ITEM* ITEMSYSTEM_MakeFixedItem(int32_t monster);
// The class random equipment and skill books are made for; negative: any class.
extern int32_t ITEMSYSTEM_nCreateClass;
// The level window random equipment of a level is drawn from.
void ITEMSYSTEM_GetEquipMinLevel(int32_t level, int32_t* min, int32_t* max);
// A random equipment item of a kind within a level window; null when none qualifies.
ITEM* ITEMSYSTEM_MakeEquipDetail(int32_t kind, int32_t min, int32_t max);
// Random options: as many as the item's ability level decides, or n of them (at most four distinct
// options, and no more than the item's class may roll).
void ITEMSYSTEM_MakeOption(ITEM* item);
void ITEMSYSTEM_MakeOptionEx(ITEM* item, int32_t n);
// The rolled value of an ITEMOPTINFOBASE row for an option of an item, and for an ether.
int32_t ITEMSYSTEM_GetOptionValue(int32_t row, int32_t level, int32_t multiplicity, const ITEM* item);
int32_t ITEMSYSTEM_GetEtherOptionValue(int32_t row, int32_t level);

// Rows of the item tables; null for an id outside the table (or a row too short to read).
const uint8_t* ITEMDATABASE_GetRow(int32_t id);
const uint8_t* ITEMCLASSBASE_GetRow(int32_t itemClass);
// Fields of the item data and item class rows; 0 for a missing row.
int32_t ITEMDATABASE_GetClass(int32_t id);
int32_t ITEMDATABASE_GetFlag5(int32_t id);
int32_t ITEMDATABASE_GetFlag6(int32_t id);
int32_t ITEMDATABASE_GetRefRow(int32_t id);  // weapon or defence row, -1 for none or a missing row
int32_t ITEMCLASSBASE_GetFlag(int32_t itemClass);
int32_t ITEMCLASSBASE_GetSlot(int32_t itemClass);
// Class flags of an item's data id; 0 for null.
int32_t ITEM_GetClassFlag(const ITEM* item);
// 1 for a stackable data id.
int32_t ITEMSYSTEM_IsCumulate(uint32_t id);
// Accessory classes (23, 24) and items that cannot be sold (class 38 or data flag).
int32_t ITEMDATA_IsAccessory(const uint8_t* row);
int32_t ITEMDATABASE_IsAccessory(int32_t id);
int32_t ITEMDATA_IsNoSell(const uint8_t* row);
int32_t ITEMDATABASE_IsNoSell(int32_t id);
// The static value of the first ITEMSTATICBASE row of the id; 0 when none.
int32_t ITEMSTATICBASE_FindValue(int32_t id);

// A CONSTBASE tunable (0 for a missing row) and an EXPRESSBASE formula evaluated over values
// (0 for a missing row or text).
int32_t CONSTBASE_GetValue(int32_t row);
int32_t EXPRESSBASE_Calculate(int32_t row, const int32_t* values, int32_t count);
// A formula of the language-independent text table evaluated over values; 0 when missing.
int32_t ITEMSYSTEM_CalculateText(int32_t textID, const int32_t* values, int32_t count);

// Data ids with fixed behaviour.
int32_t ITEMSYSTEM_IsEnchantScroll(uint32_t id);
int32_t ITEMSYSTEM_IsEther(uint32_t id);
int32_t ITEMSYSTEM_IsMercenarySeal(uint32_t id);
int32_t ITEMSYSTEM_IsBlessedMercenarySeal(uint32_t id);
int32_t ITEMSYSTEM_IsRecipeBook(uint32_t id);
int32_t ITEMSYSTEM_IsReviveScroll(uint32_t id);
int32_t ITEMSYSTEM_IsSkillBook(uint32_t id);
int32_t ITEMSYSTEM_IsRepairTool(uint32_t id);
int32_t ITEMSYSTEM_IsDice(uint32_t id);
int32_t ITEMSYSTEM_IsSealed(uint32_t id);
int32_t ITEMSYSTEM_IsUpgradeGrade(uint32_t id);
int32_t ITEMSYSTEM_IsChangeOption(uint32_t id);
int32_t ITEMSYSTEM_IsRestoreChaos(uint32_t id);
int32_t ITEMSYSTEM_IsNetCashItem(uint32_t id);
int32_t ITEMSYSTEM_IsSpeaker(uint32_t id);
int32_t ITEMSYSTEM_IsSuperPotion(uint32_t id);
// The super potion's index (id - 943), -1 for any other id.
int32_t ITEMSYSTEM_GetSuperPotionStatus(uint32_t id);
// Items whose use asks a yes/no question first.
int32_t ITEMSYSTEM_IsUseAfterConfirm(uint32_t id);
// Items usable from the shortcut bar.
int32_t ITEMSYSTEM_IsShortcutUse(uint32_t id);
// Items with ITEMPACKBASE contents.
int32_t ITEMSYSTEM_IsPackItem(uint32_t id);
// The first ITEMDESCBASE row of the data id; -1 when none.
int32_t ITEMSYSTEM_FindDescID(int32_t id);
// The first MIXTUREBASE row whose recipe item is the data id; -1 when none.
int32_t ITEMSYSTEM_GetRecipeID(int32_t id);
// Up to 4 ITEMPACKBASE rows of a pack item, in row order, into rows and their number into
// count; 1 when there is any, else 0.
int32_t ITEMSYSTEM_GetPackInfoList(int32_t id, int32_t* rows, int32_t* count);

// The first ITEMRECOVERBASE or ITEMBUFFBASE row whose item is the data id; -1 when none.
int32_t ITEMSYSTEM_FindInRecover(int32_t id);
int32_t ITEMSYSTEM_FindInBuff(int32_t id);
// A new item of the data id made whole for a level; null as ITEMSYSTEM_CreateItem.
ITEM* ITEMSYSTEM_CreatePerfectItem(uint32_t id, int32_t level);
// Opens a pack item into the inventory; 1 when it was opened (the caller then consumes the pack).
int32_t ITEMSYSTEM_ProcessUnpack(uint32_t id);
// Uses a network cash item; 1 when a request was made, 0 outside network play.
int32_t ITEMSYSTEM_UseNetCashItem(ITEM* item);

// Item-on-item upgrades. The tests answer 1 when the operation may be applied; the operations answer 1
// when it was applied (an enchant or grade roll that failed counts as applied), 0 when refused.
int32_t ITEMSYSTEM_IsEnchantable(const ITEM* target, const ITEM* scroll);
int32_t ITEMSYSTEM_CanPutEhter(const ITEM* item);
int32_t ITEMSYSTEM_CanUpgradeGrade(const ITEM* item);
int32_t ITEMSYSTEM_CanChangeOption(const ITEM* item);
int32_t ITEMSYSTEM_CanRestoreChaos(const ITEM* item);
int32_t ITEMSYSTEM_EnchantItem(ITEM* target, ITEM* scroll);
int32_t ITEMSYSTEM_PutEther(ITEM* target, ITEM* ether);
int32_t ITEMSYSTEM_Repair(ITEM* item);
int32_t ITEMSYSTEM_UpgradeGrade(ITEM* item);
int32_t ITEMSYSTEM_ChangeOption(ITEM* item);
int32_t ITEMSYSTEM_RestoreChaos(ITEM* item);
// Crafting's chaos on a target item.
int32_t ITEMSYSTEM_MakeChaos(ITEM* item, int32_t kind);
// The smith's forging of a weapon for the current map; 1 when a weapon was made.
int32_t ITEMSYSTEM_ProcessLegendSword();
// Opens a sealed box of the data id into the inventory; 1 when opened (the caller consumes the box).
int32_t ITEMSYSTEM_ReleaseSealed(uint32_t id);
