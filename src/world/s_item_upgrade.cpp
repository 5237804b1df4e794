// Item upgrades: enchanting, ethers, repair, grade, option and chaos stones, crafting's chaos, the
// smith's forge, sealed boxes and packs.
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {

// CONSTBASE rows.
constexpr int32_t kConstEnchantSure = 5;      // below this level enchanting always succeeds
// Compared with a strict greater-than, so an item at exactly this level may still try once more;
// one level above it is refused before any roll.
constexpr int32_t kConstEnchantHighest = 7;   // highest level that may still be enchanted
// Only ether 29 reads it: its roll range runs from 51 up to this row's value plus 10.
constexpr int32_t kConstTopItemLevel = 17;    // the top ether's level range ends 10 above it
// The sealed-box rows are percentages tested as a roll of 1 to 99 below the value: a value of 20
// wins on 19 of the 99 rolls.
constexpr int32_t kConstDice812 = 20;         // sealed box 813: chance of dice 812
constexpr int32_t kConstEther29 = 21;         // sealed box 836: chance of ether 29
// Added to the enchant chance when the scroll is 971 or 972 or the first boost bit is set; both
// together still add it only once.
constexpr int32_t kConstEnchantBonus = 22;    // blessed scrolls and one boost stone
constexpr int32_t kConstBlessedSeal = 23;     // sealed box 837: chance of seal 857
// EXPRESSBASE rows.
constexpr int32_t kExpressEnchant = 2;
// Takes three inputs: a stat picked at random, the map's level and stat 5 of the player.
constexpr int32_t kExpressForge = 13;
// TEXTDATABASE rows of the messages.
constexpr int32_t kTextNoRoom = 0, kTextPackNoRoom = 1, kTextFailed = 8;
constexpr int32_t kTextForgeFailed = 34, kTextForged = 35, kTextForgedBest = 36;
// Sound effects of the forge.
constexpr int32_t kSoundForged = 8, kSoundForgeFailed = 9;

// The enchant level lives in five bits: nothing may rise past it.
constexpr int32_t kEnchantFieldTop = (1 << (ITEM_VALUE_ENCHANT_HI - ITEM_VALUE_ENCHANT_LO + 1)) - 1;
// Bits of INVEN_nEnchantInfo read by the enchant roll; the second bit adds kBothStonesBonus on top
// of any other bonus.
constexpr int32_t kBoostOneStone = 0x01, kBoostBothStones = 0x02;
constexpr int32_t kBothStonesBonus = 10;
// Grades stop rising here, and a forged weapon at this grade shows the best-forge message.
constexpr int32_t kTopGrade = 5;
constexpr int32_t kGradeUpgradeChance = 7;  // ITEMGRADEBASE +7
// A grade row is used only when it holds at least eight bytes, so the chance byte at +7 lies
// inside it.
constexpr int32_t kGradeRowSize = 8;
// Repairing an item of data 34 turns it into data 35.
constexpr int32_t kRepairFrom = 34, kRepairTo = 35;
constexpr uint32_t kQuestItemCount = 0;
// Bits 0 and 1 of nCode: MakeChaos sets one of them by kind, and RestoreChaos clears both.
constexpr uint16_t kChaosMarks = 0x3;
// Written back by RestoreChaos in place of a rolled chaos rate.
constexpr int32_t kNoChaosRate = 100;
constexpr int32_t kItemLevelOffset = 4;  // ITEMDATABASE +4: base level
// A pack has at most four rows of five bytes each: the pack id as u16, the content id as u16 at +2
// and the count as one byte at +4.
constexpr int32_t kPackRows = 4, kPackRowSize = 5;
// Non-stackable items an unpack can take back if a later step fails; one past this many aborts the
// unpack.
constexpr int32_t kMaxUnpackedRecords = 16;
// Content id 0 is money: it needs no bag slot and its item is freed once stored.
constexpr int32_t kMoneyItem = 0;
constexpr int32_t kForgeKind = 0;   // random equipment kind of weapons
constexpr int32_t kForgeColumn = 3; // grade column of forged weapons
constexpr int32_t kForgeSituation = 5;
constexpr int32_t kMapLevelOffset = 5;  // MAPINFOBASE +5

// Shows a plain OK popup with the text of a TEXTDATABASE row.
void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

int32_t DataID(const ITEM* item) { return static_cast<int32_t>(ITEM_GetItemData(item)); }

// A locked item, by flag 6 of its data row, takes no enchant, ether, grade or option work.
bool Locked(const ITEM* item) { return (ITEMDATABASE_GetFlag6(DataID(item)) & ITEMDATA_FLAG6_FIXED) != 0; }

bool IsWeaponOrArmour(const ITEM* item) {
    return (ITEM_GetClassFlag(item) & (ITEMCLASS_FLAG_WEAPON | ITEMCLASS_FLAG_ARMOUR)) != 0;
}

// Intact equipment that is not locked.
bool Workable(const ITEM* item) { return item != nullptr && ITEM_IsRealEquip(item) != 0 && !Locked(item); }

// Every field this file stores on an item goes through here, so only bits hi..lo of nValue change.
void SetField(ITEM* item, int32_t hi, int32_t lo, int32_t value) {
    item->nValue = UTIL_SetBitValue(item->nValue, hi, lo, static_cast<uint32_t>(value));
}

// Keeps v in [lo, hi]; here it is used only with the fixed ranges of a byte field.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// "Dice" over a range: the truncated mean of two rolls.
int32_t Dice(int32_t lo, int32_t hi) { return UTIL_PlayDice(lo, hi, 2); }

// A value raised to the lowest or lowered to the highest bound (the highest wins when the bounds
// cross).
int32_t Bound(int32_t v, int32_t lowest, int32_t highest) {
    // With lowest 20 and highest 10, a value of 5 first rises to 20 and then falls to 10.
    if (v < lowest) v = lowest;
    if (v > highest) v = highest;
    return v;
}

// Evaluates an EXPRESSBASE row with a as its only input.
int32_t Formula(int32_t row, int32_t a) { return EXPRESSBASE_Calculate(row, &a, 1); }

// Level range of an ether's option roll; false for an id that is no ether.
bool EtherRange(int32_t id, int32_t* lo, int32_t* hi) {
    switch (id) {
    case 25: *lo = 10, *hi = 30; return true;
    case 26: *lo = 31, *hi = 50; return true;
    case 27: *lo = 51, *hi = 70; return true;
    case 28: *lo = 71, *hi = 90; return true;
    // With a table value of 90 this gives 51 to 100, so ether 29 may roll anywhere from the low
    // end of ether 27 upward.
    case 29: *lo = 51, *hi = CONSTBASE_GetValue(kConstTopItemLevel) + 10; return true;
    default: return false;
    }
}

// Stores an item made for the player; on failure the item is freed and the no-room message shows.
int32_t SaveOrDrop(ITEM* item) {
    // On success the inventory holds the item; on failure it is back in the pool, so the caller
    // must not touch it after a 0.
    if (INVEN_SaveItem(item) != 0) return 1;
    ITEMPOOL_Free(item);
    Message(kTextNoRoom);
    return 0;
}

// A sealed box's content: 0 when the box is not one.
uint32_t SealedContent(uint32_t box) {
    switch (box) {
    // Each roll is 1 to 99 against a CONSTBASE percentage; losing the roll gives the second id.
    case 813: return MATH_GetRandom(1, 99) < CONSTBASE_GetValue(kConstDice812) ? 812u : 811u;
    case 836: return MATH_GetRandom(1, 99) < CONSTBASE_GetValue(kConstEther29) ? 29u : 28u;
    case 837: return MATH_GetRandom(1, 99) < CONSTBASE_GetValue(kConstBlessedSeal) ? 857u : 30u;
    case 838: return 719;
    case 839: return 366;
    // Boxes 974 to 979 all hold 366; ReleaseSealed sets the creation class from which of them was
    // opened.
    default: return box >= 974 && box <= 979 ? 366u : 0u;
    }
}

// The level passed to item creation; 0 when no player is active.
int32_t ActiveLevel() { return PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer->nLevel : 0; }

// One row of a pack.
struct PackRow {
    int32_t id, count;
    // From ITEMSYSTEM_IsCumulate: a stackable row is made in stacks of up to ITEM_MAX_STACK, any
    // other row as one item per unit.
    bool stackable;
    int32_t area;  // 1: the fifth bag, 0: bags 0-3
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tests

int32_t ITEMSYSTEM_IsEnchantable(const ITEM* target, const ITEM* scroll) {
    // A locked or non-equipment target fails before the scroll is looked at.
    if (target == nullptr || scroll == nullptr || Locked(target) || ITEM_IsRealEquip(target) == 0) return 0;
    const int32_t flag = ITEM_GetClassFlag(target);
    switch (ITEM_GetItemData(scroll)) {
    // Scrolls 23 and 971 work on weapons, 24 and 972 on armour; 971 and 972 also count as blessed
    // in the enchant roll.
    case 23:
    case 971: return (flag & ITEMCLASS_FLAG_WEAPON) != 0 ? 1 : 0;
    case 24:
    case 972: return (flag & ITEMCLASS_FLAG_ARMOUR) != 0 ? 1 : 0;
    default: return 0;
    }
}

int32_t ITEMSYSTEM_CanPutEhter(const ITEM* item) { return Workable(item) ? 1 : 0; }

int32_t ITEMSYSTEM_CanUpgradeGrade(const ITEM* item) {
    // Only grades below kTopGrade qualify, so an item at the top grade reports 0.
    return Workable(item) && IsWeaponOrArmour(item) && ITEM_GetGrade(item) < kTopGrade ? 1 : 0;
}

int32_t ITEMSYSTEM_CanChangeOption(const ITEM* item) {
    // Items whose data row has the fixed-option flag keep their options.
    return Workable(item) && (ITEMDATABASE_GetFlag5(DataID(item)) & ITEMDATA_FLAG5_FIXED_OPTION) == 0 ? 1 : 0;
}

int32_t ITEMSYSTEM_CanRestoreChaos(const ITEM* item) {
    // There is no lock test here: a locked item with a chaos mark can still be restored.
    return item != nullptr && ITEM_IsRealEquip(item) != 0 && ITEM_GetChaosMark(item) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Operations

int32_t ITEMSYSTEM_EnchantItem(ITEM* target, ITEM* scroll) {
    // Returns 0 only when nothing is tried; a failed roll still returns 1, with the level reset.
    if (target == nullptr || !IsWeaponOrArmour(target)) return 0;
    const int32_t e = ITEM_GetEnchant(target);
    // The level field holds 31 at most: a success there would wrap to +0.
    if (e > CONSTBASE_GetValue(kConstEnchantHighest) || e >= kEnchantFieldTop) return 0;
    // Below kConstEnchantSure no roll is made: with a table value of 5, items at +0 to +4 always
    // rise by one.
    bool success = e < CONSTBASE_GetValue(kConstEnchantSure);
    if (!success) {
        const uint32_t scrollID = ITEM_GetItemData(scroll);
        const bool blessed = scroll != nullptr && (scrollID == 971 || scrollID == 972);
        // Held in 64 bits so that the bonuses add without overflow; a chance of 30 wins on rolls 1
        // to 29, which is 29 of the 98 outcomes.
        int64_t chance = Formula(kExpressEnchant, e);
        if (blessed || (INVEN_nEnchantInfo & kBoostOneStone) != 0) chance += CONSTBASE_GetValue(kConstEnchantBonus);
        if ((INVEN_nEnchantInfo & kBoostBothStones) != 0) chance += kBothStonesBonus;
        success = MATH_GetRandom(1, 98) < chance;
    }
    // A failed roll drops the level to +0 instead of leaving it as it was.
    SetField(target, ITEM_VALUE_ENCHANT_HI, ITEM_VALUE_ENCHANT_LO, success ? e + 1 : 0);
    return 1;
}

int32_t ITEMSYSTEM_PutEther(ITEM* target, ITEM* ether) {
    // Any equipment class is accepted here, not only weapons and armour.
    if (target == nullptr || ether == nullptr || (ITEM_GetClassFlag(target) & ITEMCLASS_FLAG_EQUIP) == 0) return 0;
    int32_t lo = 0, hi = 0;
    if (!EtherRange(DataID(ether), &lo, &hi)) return 0;
    // The ether carries the option row it gives in its own value bits.
    const int32_t row = static_cast<int32_t>(UTIL_GetBitValue(ether->nValue, ITEM_VALUE_ETHER_ROW_HI, ITEM_VALUE_ETHER_ROW_LO));
    if (row > 0x3F) return 0;  // an option id has six bits
    // The value comes from that row and a level rolled by Dice over the ether's range; ether 25,
    // for example, rolls between 10 and 30.
    const int32_t value = ITEMSYSTEM_GetEtherOptionValue(row, Dice(lo, hi));
    return ITEM_AddOptionEx(target, 1, row, value);
}

int32_t ITEMSYSTEM_Repair(ITEM* item) {
    // Only a broken item is repaired; its durability goes back to ITEM_INTACT_DURABILITY.
    if (ITEM_IsRealBroken(item) == 0) return 0;
    SetField(item, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, ITEM_INTACT_DURABILITY);
    if (DataID(item) == kRepairFrom) {
        ITEM_SetItemData(item, kRepairTo);
        // Reported as a quest event of kind kQuestItemCount for data 35 with count 1.
        QUESTSYSTEM_OnEvent(kQuestItemCount, kRepairTo, 1);
    }
    return 1;
}

int32_t ITEMSYSTEM_UpgradeGrade(ITEM* item) {
    if (ITEMSYSTEM_CanUpgradeGrade(item) == 0) return 0;
    const int32_t grade = ITEM_GetGrade(item);
    // The chance of going from grade g to g+1 sits in the row of grade g+1; a missing row gives a
    // chance of 0, and the grade never rises.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMGRADEBASE, grade + 1, kGradeRowSize);
    const int32_t chance = row != nullptr ? MEM_ReadUint8(row + kGradeUpgradeChance) : 0;
    // Returns 1 whether or not the roll wins; a chance of 40 wins on rolls 1 to 39.
    if (MATH_GetRandom(1, 99) < chance) ITEM_SetGrade(item, grade + 1);
    return 1;
}

int32_t ITEMSYSTEM_ChangeOption(ITEM* item) {
    if (ITEMSYSTEM_CanChangeOption(item) == 0) return 0;
    // The first option of another kind (the ether) is kept aside as it is, so that it cannot be
    // lost to an option pool the new options empty.
    ITEMOPT* kept = nullptr;
    // Walks a pointer to each link, so the head and inner nodes are unlinked the same way.
    for (ITEMOPT** link = &item->pOption; *link != nullptr; link = &(*link)->pNext) {
        if (ITEMOPT_GetKind(*link) == 0) continue;
        kept = *link;
        *link = kept->pNext;
        kept->pNext = nullptr;
        break;
    }
    ITEMOPTPOOL_FreeList(item->pOption);
    item->pOption = nullptr;
    ITEMSYSTEM_MakeOption(item);
    // If the normal roll made no option at all, one to three are made instead: Dice(1, 3) is the
    // mean of two rolls.
    if (item->pOption == nullptr) ITEMSYSTEM_MakeOptionEx(item, Dice(1, 3));
    // The kept option is appended after the new ones.
    if (kept != nullptr) ITEMOPTPOOL_AddTail(&item->pOption, kept);
    return 1;
}

int32_t ITEMSYSTEM_RestoreChaos(ITEM* item) {
    if (ITEMSYSTEM_CanRestoreChaos(item) == 0) return 0;
    // Clears both marks, and then resets the same rate and level fields that MakeChaos writes.
    item->nCode = static_cast<uint16_t>(item->nCode & ~kChaosMarks);
    SetField(item, ITEM_VALUE_CHAOS_RATE_HI, ITEM_VALUE_CHAOS_RATE_LO, kNoChaosRate);
    SetField(item, ITEM_VALUE_CHAOS_LEVEL_HI, ITEM_VALUE_CHAOS_LEVEL_LO, 0);
    return 1;
}

int32_t ITEMSYSTEM_MakeChaos(ITEM* item, int32_t kind) {
    if (item == nullptr || !IsWeaponOrArmour(item)) return 0;
    struct Rows {
        int32_t rateDice, rateBounds, levelDice, levelBounds;
        uint16_t mark;
    };
    // Odd kinds take CONSTBASE rows 13 to 16 and EXPRESSBASE rows 7 to 10 and set mark 1; even
    // kinds take rows 9 to 12 and 3 to 6 and set mark 2. Each pair holds a low and a high end.
    const Rows rows = (kind & 1) != 0 ? Rows{13, 15, 7, 9, 0x1} : Rows{9, 11, 3, 5, 0x2};
    // The item's base level, 0 without a data row, is the input of every level formula.
    const int32_t level = ITEMDATABASE_GetRow(DataID(item)) != nullptr
                              ? MEM_ReadUint8(ITEMDATABASE_GetRow(DataID(item)) + kItemLevelOffset)
                              : 0;
    // Chaos builds up: the roll is added to the item's current rate and level before bounding.
    int32_t rate = ITEM_GetChaosValueRate(item) +
                   Dice(CONSTBASE_GetValue(rows.rateDice), CONSTBASE_GetValue(rows.rateDice + 1));
    rate = Bound(rate, CONSTBASE_GetValue(rows.rateBounds), CONSTBASE_GetValue(rows.rateBounds + 1));
    int32_t chaos = ITEM_GetChaosLevel(item) + Dice(Formula(rows.levelDice, level), Formula(rows.levelDice + 1, level));
    chaos = Bound(chaos, Formula(rows.levelBounds, level), Formula(rows.levelBounds + 1, level));
    // The fields are a byte each: bounds from the tables beyond them are held at the byte's ends.
    SetField(item, ITEM_VALUE_CHAOS_RATE_HI, ITEM_VALUE_CHAOS_RATE_LO, Clamp(rate, 0, 255));
    // A level of -3 is stored as the byte 0xFD; values outside -128 to 127 are first held at those
    // ends.
    SetField(item, ITEM_VALUE_CHAOS_LEVEL_HI, ITEM_VALUE_CHAOS_LEVEL_LO, Clamp(chaos, -128, 127) & 0xFF);
    // Only this kind's mark is added; a mark left by the other kind stays.
    item->nCode = static_cast<uint16_t>(item->nCode | rows.mark);
    return 1;
}

int32_t ITEMSYSTEM_ProcessLegendSword() {
    // Needs one free slot in the main bags before anything is rolled.
    if (INVEN_IsHavingEmptySlot(1, 0) == 0) {
        Message(kTextNoRoom);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        return 0;
    }
    CHARACTER* player = PLAYER_pActivePlayer;
    CHARACTER* npc = PLAYER_pNearNPC;
    if (player == nullptr || npc == nullptr) return 0;
    CHAR_SetSituation(npc, kForgeSituation);

    // One of stats 0, 1 and 3 is chosen at random as the first input of the forge chance.
    static constexpr int32_t kStatOfRoll[3] = {0, 1, 3};
    const uint8_t* map = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, MAP_nID, kMapLevelOffset + 1);
    const int32_t mapLevel = map != nullptr ? MEM_ReadUint8(map + kMapLevelOffset) : 0;
    const int32_t values[3] = {CHAR_GetStat(player, kStatOfRoll[MATH_GetRandom(1, 3) - 1]), mapLevel,
                               CHAR_GetStat(player, 5)};
    const int32_t chance = EXPRESSBASE_Calculate(kExpressForge, values, 3);
    ITEM* weapon = nullptr;
    // A roll of 1 to 99 below the formula's result forges; ITEMSYSTEM_MakeEquipDetail may still
    // return null, and that counts as a failure.
    if (MATH_GetRandom(1, 99) < chance) {
        int32_t lo = 0, hi = 0;
        ITEMSYSTEM_GetEquipMinLevel(mapLevel, &lo, &hi);
        weapon = ITEMSYSTEM_MakeEquipDetail(kForgeKind, lo, hi);
    }
    if (weapon == nullptr) {
        Message(kTextForgeFailed);
        SOUNDSYSTEM_Play(kSoundForgeFailed);
    } else {
        ITEMSYSTEM_ApplyGrade(weapon, kForgeColumn);
        const int32_t grade = ITEM_GetGrade(weapon);
        // A weapon that does not fit is put on the map at the smith's position.
        if (INVEN_SaveItem(weapon) == 0) MAPITEMSYSTEM_Add(weapon, npc->x, npc->y);
        // The grade read after ApplyGrade picks the message: kTopGrade gives the best-forge text.
        Message(grade == kTopGrade ? kTextForgedBest : kTextForged);
        SOUNDSYSTEM_Play(kSoundForged);
    }
    GAMESTATE_SetState(GAMESTATE_PLAY);
    return weapon != nullptr ? 1 : 0;
}

int32_t ITEMSYSTEM_ReleaseSealed(uint32_t id) {
    // Only ids that ITEMSYSTEM_IsSealed accepts are opened; any other shows the failure text.
    if (ITEMSYSTEM_IsSealed(id) == 0) {
        Message(kTextFailed);
        return 0;
    }
    // Box 813 checks for a free slot first; for other boxes a full inventory shows only at saving,
    // which frees the made item.
    if (id == 813 && INVEN_IsHavingEmptySlot(1, 0) == 0) {
        Message(kTextNoRoom);
        return 0;
    }
    const uint32_t content = SealedContent(id);
    const int32_t savedClass = ITEMSYSTEM_nCreateClass;
    const bool forClass = id >= 974 && id <= 979;
    // Boxes 974 to 979 set the creation class to 0 through 5 for this one creation, and the
    // previous class is put back straight after it.
    if (forClass) ITEMSYSTEM_nCreateClass = static_cast<int32_t>(id - 974);
    ITEM* item = content != 0 ? ITEMSYSTEM_CreatePerfectItem(content, ActiveLevel()) : nullptr;
    if (forClass) ITEMSYSTEM_nCreateClass = savedClass;
    if (item == nullptr) {
        Message(kTextFailed);
        return 0;
    }
    return SaveOrDrop(item);
}

// ---------------------------------------------------------------------------------------------
// Packs

int32_t ITEMSYSTEM_GetPackInfoList(int32_t id, int32_t* rows, int32_t* count) {
    int32_t n = 0;
    // Scans the table in order and keeps the first four rows whose first u16 equals the pack id;
    // rows and count may be null.
    for (int32_t r = 0; r < ITEMPACKBASE_nRecordCount && n < kPackRows; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMPACKBASE, r, kPackRowSize);
        if (row == nullptr || static_cast<int32_t>(MEM_ReadUint16(row)) != id) continue;
        if (rows != nullptr) rows[n] = r;
        ++n;
    }
    if (count != nullptr) *count = n;
    return n > 0 ? 1 : 0;
}

int32_t ITEMSYSTEM_ProcessUnpack(uint32_t id) {
    int32_t rowIDs[kPackRows] = {};
    int32_t n = 0;
    if (ITEMSYSTEM_GetPackInfoList(static_cast<int32_t>(id), rowIDs, &n) == 0) {
        Message(kTextFailed);
        return 0;
    }
    PackRow rows[kPackRows] = {};
    // Slots needed per bag area: need[0] for bags 0-3 and need[1] for the fifth bag.
    int32_t need[2] = {0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMPACKBASE, rowIDs[i], kPackRowSize);
        PackRow& p = rows[i];
        p.id = MEM_ReadUint16(row + 2);
        p.count = MEM_ReadUint8(row + 4);
        p.stackable = ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(p.id)) != 0;
        // A content whose class has ITEMCLASS_FLAG_BAG4 counts toward the fifth bag.
        p.area = (ITEMCLASSBASE_GetFlag(ITEMDATABASE_GetClass(p.id)) & ITEMCLASS_FLAG_BAG4) != 0 ? 1 : 0;
        // A stack holds 99: a larger count of a stackable content takes a slot per 99. Money takes
        // no slot.
        if (p.count > 0 && p.id != kMoneyItem)
            need[p.area] += p.stackable ? (p.count + ITEM_MAX_STACK - 1) / ITEM_MAX_STACK : p.count;
    }
    // Both areas are checked before anything is made, so a lack of room creates nothing; a
    // stackable count of 150 needs (150 + 98) / 99 = 2 slots, a non-stackable count of 3 needs 3.
    if (INVEN_IsHavingEmptySlot(need[0], 0) == 0 || INVEN_IsHavingEmptySlot(need[1], 1) == 0) {
        Message(kTextPackNoRoom);
        return 0;
    }

    ITEM* records[kMaxUnpackedRecords] = {};
    int32_t recorded = 0;
    int32_t stackedUnits[kPackRows] = {};
    bool failed = false;
    // Second pass: it makes the items, and a failure stops both loops and leads to the rollback
    // below.
    for (int32_t i = 0; i < n && !failed; ++i) {
        const PackRow& p = rows[i];
        for (int32_t made = 0; made < p.count && !failed;) {
            // A stackable count of 150 is made as a stack of 99 and then one of 51, each with its
            // units written into the durability field.
            const int32_t units = p.stackable ? MATH_Min(p.count - made, ITEM_MAX_STACK) : 1;
            // Checked before creating, so a seventeenth non-stackable item aborts the unpack
            // rather than going unrecorded.
            if (!p.stackable && p.id != kMoneyItem && recorded == kMaxUnpackedRecords) {
                failed = true;
                break;
            }
            ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(p.id));
            if (item != nullptr && p.stackable) SetField(item, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, units);
            if (item == nullptr || INVEN_SaveItem(item) == 0) {
                if (item != nullptr) ITEMPOOL_Free(item);
                failed = true;
                break;
            }
            // The money went to the party's purse and its record stays here; a stored stack may
            // have joined another and been freed: only its units are noted.
            if (p.id == kMoneyItem) {
                ITEMPOOL_Free(item);
            } else if (p.stackable) {
                stackedUnits[i] += units;
            } else {
                records[recorded++] = item;
            }
            made += units;
        }
    }
    if (!failed) return 1;

    // Rollback removes stacked units by data id and count and each recorded item by pointer; money
    // already stored is not taken back.
    for (int32_t i = 0; i < n; ++i) {
        if (stackedUnits[i] > 0) INVEN_RemoveItemData(rows[i].id, stackedUnits[i]);
    }
    for (int32_t i = 0; i < recorded; ++i) INVEN_RemoveItem(records[i]);
    Message(kTextFailed);
    return 0;
}
