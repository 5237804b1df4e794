// The item and character rules over arbitrary game-data rows, as a damaged or hostile game.dat
// would give them: item statistics and names, every attribute, stat and level rule of a hero and
// a monster wearing those items under skills, buffs and statuses, item creation (plain and complete
// items, splits, random equipment, options and loot), and the item upgrades, sealed boxes and packs
// over those items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_charstate.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_minelevel.h"
#include "host/host_trace.h"
#include "ui/s_ui_popupmsg.h"
#include "support/fuzz_tables.h"
#include "support/game_tables.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using fuzzsupport::Bytes;

// Tables read by the item and character rules: (table, rows, record size).
const fuzzsupport::TableShape kShapes[] = {
    {EXCELDATA_ITEMDATABASE, 12, 17},   {EXCELDATA_ITEMCLASSBASE, 8, 14},   {EXCELDATA_ITEMWEAPONBASE, 3, 13},
    {EXCELDATA_ITEMDEFENSEBASE, 3, 7},  {EXCELDATA_ITEMGRADEBASE, 16, 8},   {EXCELDATA_ITEMSTATICBASE, 2, 4},
    {EXCELDATA_ITEMOPTINFOBASE, 8, 11}, {EXCELDATA_CONSTBASE, 18, 2},       {EXCELDATA_EXPRESSBASE, 27, 2},
    {EXCELDATA_STATUSBASE, 8, 6},       {EXCELDATA_CONDITIONBASE, 6, 5},    {EXCELDATA_ATTRINITBASE, 6, 4},
    {EXCELDATA_CHARCLASSBASE, 2, 15},   {EXCELDATA_STATUSASSIGNBASE, 3, 1}, {EXCELDATA_MONDATABASE, 2, 37},
    {EXCELDATA_ACTDATABASE, 4, 23},     {EXCELDATA_ACTUNITBASE, 8, 10},     {EXCELDATA_BUFFDATABASE, 2, 9},
    {EXCELDATA_BUFFUNITBASE, 4, 5},     {EXCELDATA_SKILLTRAINBASE, 2, 9},   {EXCELDATA_SYMBOLBASE, 106, 2},
    {EXCELDATA_CHARACTERCOSTUMEBASE, 1, 10},
};

// Tables read by item creation only.
const fuzzsupport::TableShape kCreationShapes[] = {
    {EXCELDATA_ITEMSTATICOPTBASE, 4, 7}, {EXCELDATA_ITEMOPTIONDECISIONBASE, 4, 3}, {EXCELDATA_DROPINFOBASE, 3, 13},
    {EXCELDATA_DROPMISCBASE, 6, 6},      {EXCELDATA_MONSTERDROPBASE, 4, 5},        {EXCELDATA_MIXTUREBASE, 3, 29},
    {EXCELDATA_ITEMDESCBASE, 2, 4},
};

// Formulas and texts the rows may name (ids 0 to 15).
const char* const kFormulas[] = {"a",        "b",        "a b +",    "a a *",   "2147483647", "0 1 -",    "a 1000 *",
                                 "a 0 /",    "a b ^",    "65535 a *", "1",       "a 10 *",     "b 3 %",    "0",
                                 "a 99999 *", "a b - 7 *"};
// Fill hands text id n the entry n % 6 of this list, so the empty text comes back at ids 0, 6, 12
// and so on.
const char* const kTexts[] = {"", "Sword", "\xC3\x89p\xC3\xA9" "e", "x", "Broken", "\xE6\x96\xA7"};

// The table cells, then every later draw in this file, take their values from the same input
// stream in turn, so reordering any call shifts which bytes feed which field.
void Fill(testsupport::GameTables& tables, Bytes& in) {
    fuzzsupport::FillTables(tables, kShapes, sizeof kShapes / sizeof kShapes[0], in);
    fuzzsupport::FillTables(tables, kCreationShapes, sizeof kCreationShapes / sizeof kCreationShapes[0], in);
    for (int id = 0; id < 16; ++id) tables.Formula(id, kFormulas[id]);
    // The 1106 text ids cycle through kTexts; for example, id 7 gets kTexts[1].
    for (int id = 0; id < 1106; ++id) tables.Text(id, kTexts[id % 6]);
}

// A character wearing items of data ids 0 to 11 with options, under acts, buffs and statuses.
void Dress(CHARACTER* ch, Bytes& in, ACT* acts, BUFF* buffs, CHARSTATE* states, CHARACTER* linked) {
    // A slot is skipped when the drawn value is a multiple of 4, so about a quarter of the slots
    // stay empty.
    for (int slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        if (in.Next() % 4 == 0) continue;
        // Taking the value % 13 gives ids 0 to 12, and 12 is one past the twelve item rows in
        // kShapes. A null item leaves the slot empty.
        ITEM* item = ITEMSYSTEM_CreateItem(in.Next() % 13);
        if (item == nullptr) continue;
        // Keeps the upper ten bits of the code and replaces its low six with input; for example,
        // 0x1234 becomes 0x1200 | (value & 0x3F).
        item->nCode = static_cast<uint16_t>((item->nCode & 0xFFC0u) | (in.Next() & 0x3F));
        // Three input values are xored into the value at shifts 24, 16 and 0.
        item->nValue ^= static_cast<uint32_t>(in.Next()) << 24 | static_cast<uint32_t>(in.Next()) << 16 | in.Next();
        // Adds up to three options. Each value is a signed byte times 300, so it ranges from
        // -38400 to 38100.
        for (int k = in.Next() % 4; k > 0; --k) ITEM_AddOptionEx(item, in.Next() % 3, in.Next() % 70, static_cast<int8_t>(in.Next()) * 300);
        char name[24];
        // The length limit ranges from 1 to the whole 24-byte buffer, so the name is asked for
        // under every limit.
        ITEM_GetName(item, name, 1 + in.Next() % sizeof name);
        ITEM_GetAttackFrameDesc(item);
        ITEM_GetEquipLevel(item);
        ITEM_GetIconImage(item);
        ITEM_GetAbilityLevel(item);
        CHAR_SetEquipItem(ch, slot, item);
    }
    // Builds three four-element lists in the caller's arrays, each entry pointing to the next and
    // the last to null. The main function clears these list pointers before the arrays go out of
    // scope.
    for (int k = 0; k < 4; ++k) {
        acts[k] = ACT{static_cast<uint16_t>(in.Next() % 5), in.Next(), -2, -2, 1, in.Next(), k < 3 ? &acts[k + 1] : nullptr};
        buffs[k] = BUFF{static_cast<uint16_t>(in.Next() % 3), 0, 0, in.Next(), in.Next(), nullptr, k < 3 ? &buffs[k + 1] : nullptr};
        // States get ids 10 to 13, and about half of them point at the other character.
        states[k] = CHARSTATE{static_cast<uint8_t>(10 + k), 0, 0, 0, in.Next() % 2 ? linked : nullptr, k < 3 ? &states[k + 1] : nullptr};
    }
    // The act and buff lists are attached about half the time; the state list is always attached.
    ch->pActList = in.Next() % 2 ? acts : nullptr;
    ch->pBuffList = in.Next() % 2 ? buffs : nullptr;
    ch->pStateList = states;
    ch->nStateMask = static_cast<uint32_t>(in.Next()) << 8 | in.Next();
    ch->bOnWater = in.Next() % 2;
    // The bases are cast to signed bytes, so negative stats are included.
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) CHAR_SetStatBase(ch, s, static_cast<int8_t>(in.Next()));
}

// Runs two rounds, so the second reads attributes after the first round's experience, level, skill
// and equipment changes. Indexes -1 and COUNT reach one past each end.
void Exercise(CHARACTER* ch, Bytes& in) {
    for (int round = 0; round < 2; ++round) {
        for (int i = -1; i <= CHAR_ATTR_COUNT; ++i) CHAR_GetAttr(ch, i);
        for (int s = -1; s <= CHAR_STAT_COUNT; ++s) CHAR_GetStat(ch, s);
        CHAR_GetSight(ch);
        CHAR_GetNormalMagicDamage(ch);
        // The three values minus 1000 give -1000 when all three are zero, so negative experience
        // is exercised.
        CHAR_AddExperience(ch, static_cast<int32_t>(in.Next() << 16 | in.Next() << 8 | in.Next()) - 1000);
        CHAR_SetLevel(ch, in.Next());
        CHAR_InitializeFromSkill(ch, in.Next() % 5);
        CHAR_SetCalculateStatusOn(ch, in.Next() % 8);
        for (int slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) CHAR_InitializeFromEquip(ch, ch->pEquip[slot], slot);
    }
}

// Upgrade tools and boxes by data id: scrolls, ethers, the stones' targets and any other item.
const uint32_t kTools[] = {23, 24, 971, 972, 25, 26, 27, 28, 29, 720, 3, 0};
const uint32_t kBoxes[] = {813, 836, 837, 838, 839, 974, 979, 5};
// Pack ids run from 40 to 42, both for the rows written below and for the unpacks in Upgrade, so
// each unpack names a row that was written.
constexpr int kPackIDs = 3;

// Units of data ids 0-12 in the bags.
std::vector<int32_t> Held() {
    // Counts units per data id; Upgrade compares these counts before and after each unpack.
    std::vector<int32_t> units;
    for (int id = 0; id < 13; ++id) units.push_back(INVEN_GetItemCount(id));
    return units;
}

// Pack rows over the data ids the tables hold, and the tunables of sealed boxes and enchanting.
void FillUpgradeRows(testsupport::GameTables& tables, Bytes& in) {
    tables.Size(EXCELDATA_ITEMPACKBASE, 5);
    for (int r = 0; r < 7; ++r) {
        // Each row takes a pack id from 40 to 42 at offset 0, a value from 0 to 13 at offset 2 and
        // an input byte at offset 4.
        tables.At(EXCELDATA_ITEMPACKBASE, r).u16(0, 40 + in.Next() % kPackIDs).u16(2, in.Next() % 14).u8(4, in.Next());
    }
    // Each value goes through a signed byte before being written as u16, so 200 becomes -56 and is
    // stored as 65480.
    for (int r = 18; r < 24; ++r) tables.At(EXCELDATA_CONSTBASE, r).u16(0, static_cast<int8_t>(in.Next()));
}

// Every upgrade on items of the tables, then sealed boxes and packs into bags of those items. An
// enchant leaves the durability alone and a pack that fails leaves the bags as they were.
void Upgrade(Bytes& in) {
    // Starts from fresh bags holding items in slots 0 and 4; 876 and 877 undo this and the enchant
    // setting for the next input.
    INVEN_Initialize();
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(in.Next() % 13);
    INVEN_pBagSlot[4] = ITEMSYSTEM_CreateItem(in.Next() % 13);
    INVEN_nEnchantInfo = in.Next() % 4;
    for (int k = 0; k < 6; ++k) {
        ITEM* target = ITEMSYSTEM_CreateItem(in.Next() % 13);
        ITEM* tool = ITEMPOOL_Allocate();
        // Both items are handed back before skipping, so a half-made pair is never kept across the
        // six rounds.
        if (target == nullptr || tool == nullptr) {
            ITEMPOOL_Free(target);
            ITEMPOOL_Free(tool);
            continue;
        }
        // Unlike Dress, this xors the low six bits of the code instead of replacing them.
        target->nCode = static_cast<uint16_t>(target->nCode ^ (in.Next() & 0x3F));
        target->nValue ^= static_cast<uint32_t>(in.Next()) << 24 | static_cast<uint32_t>(in.Next()) << 16 | in.Next();
        for (int o = in.Next() % 3; o > 0; --o) ITEM_AddOptionEx(target, in.Next() % 2, in.Next() % 70, static_cast<int8_t>(in.Next()));
        ITEM_SetItemData(tool, kTools[in.Next() % (sizeof kTools / sizeof kTools[0])]);
        // Input fills only bit 16 and above; the low 16 bits of the tool's value are zero.
        tool->nValue = static_cast<uint32_t>(in.Next()) << 16;
        // These checks run on every target, whichever upgrade the switch then picks.
        ITEMSYSTEM_IsEnchantable(target, tool);
        ITEMSYSTEM_CanPutEhter(target);
        ITEMSYSTEM_CanUpgradeGrade(target);
        ITEMSYSTEM_CanChangeOption(target);
        ITEMSYSTEM_CanRestoreChaos(target);
        // Read before the switch; only case 0 compares against it afterwards.
        const uint32_t durability = UTIL_GetBitValue(target->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO);
        switch (in.Next() % 7) {
        case 0:
            ITEMSYSTEM_EnchantItem(target, tool);
            if (UTIL_GetBitValue(target->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO) != durability) abort();
            break;
        case 1: ITEMSYSTEM_PutEther(target, tool); break;
        case 2: ITEMSYSTEM_Repair(target); break;
        case 3: ITEMSYSTEM_UpgradeGrade(target); break;
        case 4: ITEMSYSTEM_ChangeOption(target); break;
        case 5: ITEMSYSTEM_RestoreChaos(target); break;
        default: ITEMSYSTEM_MakeChaos(target, in.Next()); break;
        }
        ITEMPOOL_Free(tool);
        ITEMPOOL_Free(target);
    }
    for (int k = 0; k < 3; ++k) {
        ITEMSYSTEM_ReleaseSealed(kBoxes[in.Next() % (sizeof kBoxes / sizeof kBoxes[0])]);
        const std::vector<int32_t> before = Held();
        // Only a failed unpack, which returns 0, must leave every count unchanged; a successful
        // one is not checked.
        if (ITEMSYSTEM_ProcessUnpack(40 + in.Next() % kPackIDs) == 0 && Held() != before) abort();
        // Clears any popup between rounds.
        POPUPMSG_Free();
    }
    INVEN_nEnchantInfo = 0;
    INVEN_Initialize();
}

// Every way of making an item, under a generator seeded from the input; all made items go back.
void Create(Bytes& in) {
    // The generator is put back to seed 1 at the end, so later code and the next input do not
    // depend on this draw.
    MATH_SetRandom(1 + in.Next());
    // About a quarter of the time the class is 0xFF as a signed byte, that is -1, the value
    // restored at the end; otherwise it is 0 to 2. The second draw happens only on the second
    // branch.
    ITEMSYSTEM_nCreateClass = static_cast<int8_t>(in.Next() % 4 == 0 ? 0xFF : in.Next() % 3);
    std::vector<ITEM*> made;
    // Records non-null results and passes the item through, so any maker's call can be wrapped in
    // place.
    auto keep = [&made](ITEM* item) {
        if (item != nullptr) made.push_back(item);
        return item;
    };
    for (int k = 0; k < 6; ++k) {
        // Levels are signed bytes, from -128 to 127.
        const int32_t level = static_cast<int8_t>(in.Next());
        // When the first value % 14 is 13 (for example 27), the id is 22 plus a value % 12, giving
        // 22 to 33; otherwise it is 0 to 12.
        const uint32_t id = in.Next() % 14 == 13 ? 22u + in.Next() % 12 : in.Next() % 13;
        ITEM* item = keep(in.Next() % 2 ? ITEMSYSTEM_CreatePerfectItem(id, level) : ITEMSYSTEM_CreateItem(id));
        ITEMSYSTEM_MakeOptionEx(item, static_cast<int8_t>(in.Next()));
        ITEMSYSTEM_MakeOption(item);
        ITEMSYSTEM_ApplyGrade(item, static_cast<int8_t>(in.Next()) % 6);
        ITEMSYSTEM_ApplyBroken(item);
        ITEMSYSTEM_MakeEther(item);
        ITEMSYSTEM_MakeRecipe(item, level);
        ITEM_ApplyMercenaryClass(item);
        // About half the time the whole value is replaced by input placed at bit 25 and above.
        if (item != nullptr && in.Next() % 2) item->nValue = static_cast<uint32_t>(in.Next()) << 25;
        keep(ITEMSYSTEM_Divide(item, static_cast<int8_t>(in.Next())));
        ITEM* equip = keep(ITEMSYSTEM_MakeEquip(level));
        ITEMSYSTEM_ApplyGrade(equip, 0);
        // The bounds come from separate draws, so the lower one can exceed the upper.
        keep(ITEMSYSTEM_MakeEquipDetail(in.Next() % 4, level - in.Next(), level + in.Next()));
        keep(ITEMSYSTEM_MakeMisc(in.Next() % 4, level));
        keep(ITEMSYSTEM_MakeUnique(level));
        keep(ITEMSYSTEM_MakeFixedItem(in.Next() % 4));
        keep(ITEMSYSTEM_MakeMoney(in.Next()));
        ITEMSYSTEM_GetOptionValue(static_cast<int8_t>(in.Next()), level, static_cast<int8_t>(in.Next()), item);
        ITEMSYSTEM_GetEtherOptionValue(static_cast<int8_t>(in.Next()), level);
        ITEMSYSTEM_CreateRecipeItemID(level);
        ITEMSYSTEM_GetRecipeID(static_cast<int32_t>(id));
        ITEMSYSTEM_FindDescID(static_cast<int32_t>(id));
        int32_t min = 0, max = 0;
        ITEMSYSTEM_GetEquipMinLevel(level, &min, &max);
        // For any level, even a negative one, the bounds must satisfy 1 <= min <= max.
        if (min > max || min < 1) __builtin_trap();
    }
    // Every non-null item that keep recorded goes back to the pool.
    for (ITEM* item : made) ITEMPOOL_Free(item);
    ITEMSYSTEM_nCreateClass = -1;
    MATH_SetRandom(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 4096 bytes are skipped.
    if (size > 4096) return 0;
    Bytes in(data, size);
    testsupport::GameTables tables;
    Fill(tables, in);
    FillUpgradeRows(tables, in);
    // The reset steps at the end run whether or not the tables loaded.
    if (fuzzsupport::LoadTables(tables)) {
        ITEMSYSTEM_Create();
        // These are statics that persist across inputs, so both are initialised again on every
        // call.
        static CHARACTER hero, monster;
        ACT acts[2][4];
        BUFF buffs[2][4];
        CHARSTATE states[2][4];
        CHAR_Initialize(&hero);
        CHAR_Initialize(&monster);
        hero.nKind = CHAR_KIND_HERO;
        hero.nClass = static_cast<int8_t>(in.Next() % 3);
        monster.nKind = CHAR_KIND_MONSTER;
        monster.nDataID = in.Next() % 3;
        monster.nLevel = in.Next();
        // Sets the globals the rules read for the main player, party, map and mine grade; each is
        // put back after the run.
        PLAYER_pMainPlayer = &hero;
        PARTY_pChar[0] = &hero;
        PARTY_pChar[1] = in.Next() % 2 ? &monster : nullptr;
        // Map ids range from 205 to 214.
        MAP_nID = 205 + in.Next() % 10;
        MINELEVEL_nGrade = in.Next() % 3;
        // Each character's states may point at the other character.
        Dress(&hero, in, acts[0], buffs[0], states[0], &monster);
        Dress(&monster, in, acts[1], buffs[1], states[1], &hero);
        Exercise(&hero, in);
        Exercise(&monster, in);
        Create(in);
        Upgrade(in);
        // Drops the pointers into the stack arrays before they go out of scope, then strips the
        // equipment.
        for (CHARACTER* ch : {&hero, &monster}) {
            ch->pActList = nullptr;
            ch->pBuffList = nullptr;
            ch->pStateList = nullptr;
            CHAR_RemoveEquipItemAll(ch);
        }
        PLAYER_pMainPlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        MAP_nID = -1;
        MINELEVEL_nGrade = 0;
    }
    // Takes the trace gathered during the run, so traces do not carry over into the next input.
    host::trace_take();
    POPUPMSG_Reset();
    ITEMSYSTEM_Reset();
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    MEM_Reset();
    return 0;
}
