/*
 * Works out and caches each character's attributes, and keeps its level, experience and points.
 * CHAR_GetAttr returns a cached value while its valid bit is set; otherwise CHAR_UpdateAttr
 * rebuilds it from the kind's default, then from monster data (monsters) or equipment, status
 * rows, item options and passive skills (everyone else), then from buffs, and GetAttr clamps it
 * and fixes dependent values. The Reset and Initialize functions clear valid bits when equipment,
 * skills, stats or level change, so the next read rebuilds only what those changes touch.
 * CHAR_SetLevel hands out main stats by the class's rows, keeps the points placed beyond the old
 * share, and refills life and mana.
 */
#include "character/s_character_attr.h"

#include <algorithm>
#include <limits>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/gamestate_minelevel.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

// Equipment slots: the main hand, whose weapon sets damage and attack frames, and the off hand,
// whose shield gates shield block and shield defense.
constexpr int32_t kWeaponSlot = 6;
constexpr int32_t kOffHandSlot = 7;

// Statuses read here.
constexpr int32_t kStatusSlow = 10;
constexpr int32_t kStatusControl = 11;
constexpr int32_t kStatusSummon = 12;

// Tunables, formulas, effects and sounds.
constexpr int32_t kConstLevelCap = 0;
constexpr int32_t kExpressNextExperience = 0;
constexpr int32_t kExpressMineLife = 22;
constexpr int32_t kExpressMineDamage = 23;
constexpr int32_t kExpressMineAttack = 24;
constexpr int32_t kExpressMineDefenseRating = 25;
constexpr int32_t kExpressMineDefense = 26;
constexpr int32_t kLevelUpEffect = 77;
constexpr int32_t kLevelUpSound = 62;
constexpr int32_t kHighestLevel = 255;  // the record keeps the level in a byte

// Fixed numbers of the attribute rules.
constexpr int32_t kNoWeaponFrames = 10;
// Added to shield block while the off hand holds a shield, before any other source.
constexpr int32_t kShieldBlockBonus = 50;
constexpr int32_t kBossRank = 2;
// Attribute 20 of a monster whose data row gives rank 2; any other rank gets 0.
constexpr int32_t kBossStateResistance = 800;
// Both ranges are inclusive monster data IDs. Siege bases skip the party and level scaling, and
// mine bosses skip the network-mine formulas.
constexpr int32_t kSiegeBaseFirst = 386, kSiegeBaseLast = 389;
constexpr int32_t kMineBossFirst = 257, kMineBossLast = 259;
// On this map, monster sight gets 20 more after the level cap on sight.
constexpr int32_t kGuardedMap = 213;
// Act IDs looked up on a summoner, or kept out of a cool-time reset.
constexpr int32_t kSummonAct = 95;
constexpr int32_t kSummonBoostAct = 109;
constexpr int32_t kKeptCoolTimeAct = 100;

// Unit kinds of passive acts.
constexpr uint32_t kUnitAttribute = 4;
constexpr uint32_t kUnitStat = 14;
constexpr uint32_t kBuffUnitAttribute = 0;

// Row sizes read here.
constexpr int32_t kActSize = 23;
constexpr int32_t kBuffSize = 6;
constexpr int32_t kBuffUnitSize = 5;
constexpr int32_t kStatusRowSize = 6;
constexpr int32_t kConditionSize = 5;
constexpr int32_t kAttrInitSize = 4;
constexpr int32_t kMonsterSize = 22;
constexpr int32_t kClassSize = 12;
constexpr int32_t kCostumeSize = 10;
constexpr int32_t kOptionInfoSize = 4;

// Guards every access to pAttr and to the valid bits.
bool ValidIndex(int32_t index) { return index >= 0 && index < CHAR_ATTR_COUNT; }
bool ValidStat(int32_t stat) { return stat >= 0 && stat < CHAR_STAT_COUNT; }
// Bit n of a 32-bit mask; a bit number outside 0 to 31 is not in the mask.
bool HasBit(uint32_t mask, int64_t bit) { return bit >= 0 && bit < 32 && ((mask >> bit) & 1u) != 0; }

// Sums as the value operations make them: in 32 bits, wrapping.
int32_t Add(int32_t a, int64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The class flag alone decides; HoldsShield asks this of whatever the off hand holds.
bool IsShield(const ITEM* item) { return (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_SHIELD) != 0; }
bool HoldsShield(const CHARACTER* ch) { return IsShield(CHAR_GetEquipItem(ch, kOffHandSlot)); }

// Only acts whose row has bit 0 of byte 10 set count as skills, and only those apply passive units
// and take cool-time cuts.
const uint8_t* ActRow(int32_t id) { return EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, id, kActSize); }
bool IsSkillRow(const uint8_t* act) { return act != nullptr && (MEM_ReadUint8(act + 10) & 1u) != 0; }

// The second formula variable of an act's units: SKILLTRAINBASE +4 of its training row, 0 without one.
int32_t TrainValue(const uint8_t* act) {
    // The training row's index is the act row's signed byte 22; a row the lookup doesn't find
    // gives 0.
    const uint8_t* train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, MEM_ReadInt8(act + 22), 5);
    return train == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(train + 4));
}

// The formula text comes from memory text by its ID and is evaluated with a and b as its two
// variables.
int32_t Formula(uint32_t text, int32_t a, int32_t b) {
    const int32_t values[2] = {a, b};
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(text)), values, 2);
}

// Linear search of the act list by ID; a null character gives null, so callers can pass a summoner
// they have not checked.
ACT* FindAct(const CHARACTER* ch, int32_t id) {
    for (ACT* act = ch != nullptr ? ch->pActList : nullptr; act != nullptr; act = act->pNext) {
        if (act->nID == id) return act;
    }
    return nullptr;
}

// The character linked to a status of ch (its summoner or controller), or null.
CHARACTER* LinkedBy(const CHARACTER* ch, int32_t status) {
    const CHARSTATE* state = CHAR_FindCharState(ch, status);
    return state != nullptr ? state->pLinked : nullptr;
}

// Without a main player the monster's own level is used, so its level difference counts as 0.
int32_t MainPlayerLevel(const CHARACTER* ch) {
    return PLAYER_pMainPlayer != nullptr ? PLAYER_pMainPlayer->nLevel : ch->nLevel;
}

// The item class a condition of kind 2 (main hand) or 3 (off hand) looks at; -1 for none.
int32_t ConditionItemClass(CHARACTER* ch, int32_t slot) {
    // An equipped item gives its database class. Only a character of display type 4 falls back to
    // its costume row, reading the item ID as a signed 16-bit value at byte 6 (main hand) or byte
    // 8 (off hand); a negative ID or one without a database row means none.
    const ITEM* item = CHAR_GetEquipItem(ch, slot);
    if (item != nullptr) return ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item)));
    if (CHAR_GetDisplayType(ch) != 4) return -1;
    const uint8_t* costume = EXCELDATA_GetRowSized(EXCELDATA_CHARACTERCOSTUMEBASE, CHAR_GetDisplayInfo(ch), kCostumeSize);
    if (costume == nullptr) return -1;
    const int32_t id = MEM_ReadInt16(costume + (slot == kWeaponSlot ? 6 : 8));
    if (id < 0 || ITEMDATABASE_GetRow(id) == nullptr) return -1;
    return ITEMDATABASE_GetClass(id);
}

// Calls visit(row) for every STATUSBASE row whose condition holds for ch.
template <typename Visit>
void ForEachStatusRow(CHARACTER* ch, Visit visit) {
    // Row layout used below: byte 0 holds the stat in its low 7 bits and a level flag in bit 7,
    // byte 1 the attribute, byte 2 the operation, bytes 3-4 the formula text, byte 5 the
    // CONDITIONBASE row. Rows whose condition fails for ch are skipped.
    for (int32_t r = 0; r < STATUSBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_STATUSBASE, r, kStatusRowSize);
        if (row != nullptr && CHAR_CheckCondition(ch, static_cast<int32_t>(MEM_ReadUint8(row + 5)))) visit(row);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The cache

int32_t CHAR_GetAttr(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return 0;
    // Minimum damage is written only as a side effect of rebuilding maximum damage, so maximum
    // damage is brought up to date first, and that also marks minimum damage valid.
    if (index == CHAR_ATTR_MIN_DAMAGE && !CHAR_IsAttrUpdated(ch, CHAR_ATTR_MAX_DAMAGE)) {
        CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE);  // works 19 out as well
    }
    // A cached value already carries the halving and clamps below, because they run only on a
    // rebuild.
    if (CHAR_IsAttrUpdated(ch, index)) return ch->pAttr[index];
    // Writes the raw assembled value into pAttr.
    CHAR_UpdateAttr(ch, index);
    int32_t value = ch->pAttr[static_cast<size_t>(index)];  // index checked above
    // Integer halving after UpdateAttr has already halved for water, so both together quarter it:
    // 9 becomes 4, then 2.
    if (index == CHAR_ATTR_MOVE_SPEED && CHAR_HasStatus(ch, kStatusSlow)) value /= 2;
    // Only attack speed and damage reduction may stay negative; any other negative result becomes
    // 0.
    if (index != CHAR_ATTR_ATTACK_SPEED && index != CHAR_ATTR_DAMAGE_REDUCTION && value < 0) value = 0;
    switch (index) {
    // A weapon turns the new maximum into its own minimum damage; bare hands make the minimum
    // equal to the maximum.
    case CHAR_ATTR_MAX_DAMAGE: {
        const ITEM* weapon = CHAR_GetEquipItem(ch, kWeaponSlot);
        ch->pAttr[CHAR_ATTR_MIN_DAMAGE] = weapon != nullptr ? ITEM_GetMinDamage(weapon, value) : value;
        CHAR_SetAttrUpdated(ch, CHAR_ATTR_MIN_DAMAGE);
        break;
    }
    case CHAR_ATTR_MAX_LIFE:
        // A lower maximum cuts current life down to it; a higher one never raises current life.
        if (ch->nLife > value) ch->nLife = value;
        break;
    case CHAR_ATTR_MAX_MANA:
        if (ch->nMana > value) ch->nMana = value;
        break;
    case CHAR_ATTR_SHIELD_BLOCK:
    case CHAR_ATTR_SHIELD_DEFENSE:
        // Without a shield these are 0, whatever the buffs added.
        if (!HoldsShield(ch)) value = 0;
        break;
    default: break;
    }
    ch->pAttr[index] = value;
    CHAR_SetAttrUpdated(ch, index);
    return value;
}

// The value stays as set, skipping the clamps in CHAR_GetAttr, until something clears its valid
// bit.
void CHAR_SetAttribute(CHARACTER* ch, int32_t index, int32_t value) {
    if (ch == nullptr || !ValidIndex(index)) return;
    ch->pAttr[index] = value;
    CHAR_SetAttrUpdated(ch, index);
}

void CHAR_SetAttrUpdated(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    // One bit per attribute, eight to a byte: index 19 is bit 3 of byte 2.
    ch->pAttrValid[index / 8] = static_cast<uint8_t>(ch->pAttrValid[index / 8] | (1u << (index % 8)));
}

void CHAR_ResetAttrUpdated(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    ch->pAttrValid[index / 8] = static_cast<uint8_t>(ch->pAttrValid[index / 8] & ~(1u << (index % 8)));
}

bool CHAR_IsAttrUpdated(const CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return false;
    return (ch->pAttrValid[index / 8] & (1u << (index % 8))) != 0;
}

void CHAR_ResetAttrUpdatedAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    // Values are zeroed along with the bits, so every attribute is rebuilt on its next read.
    for (uint8_t& bits : ch->pAttrValid) bits = 0;
    for (int32_t& value : ch->pAttr) value = 0;
}

// The first ATTRINITBASE row whose byte 0 is the index and whose byte-1 mask has bit kind gives
// its signed 16-bit value at byte 2. A missing row ends the search with 0. The mask has eight
// bits, so a kind of 8 or more never matches.
int32_t CHARSYSTEM_GetDefaultAttributeValue(int32_t kind, int32_t index) {
    for (int32_t r = 0; r < ATTRINITBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ATTRINITBASE, r, kAttrInitSize);
        if (row == nullptr) return 0;
        if (static_cast<int32_t>(MEM_ReadUint8(row)) == index && HasBit(MEM_ReadUint8(row + 1), kind)) {
            return MEM_ReadInt16(row + 2);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Assembly

void CHAR_UpdateAttr(CHARACTER* ch, int32_t index) {
    // The order matters: equipment can replace a value outright (a weapon's attack frames), and
    // each later source combines with the running value through its own operation.
    if (ch == nullptr || !ValidIndex(index)) return;
    int32_t& value = ch->pAttr[index];
    value = CHARSYSTEM_GetDefaultAttributeValue(ch->nKind, index);
    if (index == CHAR_ATTR_SHIELD_BLOCK && HoldsShield(ch)) value = Add(value, kShieldBlockBonus);
    if (ch->nKind == CHAR_KIND_MONSTER) {
        CHAR_UpdateAttrFromMonster(ch, index);
    } else {
        for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) CHAR_UpdateAttrFromEquip(ch, index, slot);
        CHAR_UpdateAttrFromStat(ch, index);
        for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) CHAR_UpdateAttrFromEquipOpt(ch, index, slot);
        CHAR_UpdateAttrFromSkill(ch, index);
    }
    CHAR_UpdateAttrFromBuff(ch, index);
    // Standing on water halves move speed here; CHAR_GetAttr halves it again under the slow
    // status.
    if (index == CHAR_ATTR_MOVE_SPEED && ch->bOnWater != 0) value /= 2;
    // A nonzero cool time cuts every skill's cool end down to now plus this many units. Act 100's
    // cool end is saved first and restored afterwards, so only that act keeps its own end.
    if (index == CHAR_ATTR_COOL_TIME && value != 0) {
        ACT* kept = FindAct(ch, kKeptCoolTimeAct);
        const uint32_t keptEnd = kept != nullptr ? kept->nCoolEnd : 0;
        CHAR_SetActionCoolTimeAll(ch, value);
        if (kept != nullptr) kept->nCoolEnd = keptEnd;
    }
}

// Only the weapon slot's emptiness has an effect: it replaces attack frames with 10. An item with
// both weapon and armour flags goes through both blocks.
void CHAR_UpdateAttrFromEquip(CHARACTER* ch, int32_t index, int32_t slot) {
    if (ch == nullptr || !ValidIndex(index)) return;
    int32_t& value = ch->pAttr[index];
    const ITEM* item = CHAR_GetEquipItem(ch, slot);
    if (item == nullptr) {
        if (slot == kWeaponSlot && index == CHAR_ATTR_ATTACK_FRAME) value = kNoWeaponFrames;
        return;
    }
    const int32_t ref = ITEMDATABASE_GetRefRow(static_cast<int32_t>(ITEM_GetItemData(item)));
    // An item without a reference row adds nothing.
    if (ref < 0) return;
    const int32_t flag = ITEM_GetClassFlag(item);
    if ((flag & ITEMCLASS_FLAG_WEAPON) != 0) {
        const uint8_t* weapon = ITEMWEAPONBASE_GetRow(ref);
        if (slot == kWeaponSlot) {
            if (index == CHAR_ATTR_MAX_DAMAGE) value = Add(value, ITEM_GetDamage(item));
            if (weapon != nullptr) {
                // Attribute 4 takes a signed byte and attribute 10 an unsigned byte, and attack
                // frames are replaced by the weapon's byte 2 rather than added to.
                if (index == 4) value = Add(value, MEM_ReadInt8(weapon + 3));
                if (index == 10) value = Add(value, MEM_ReadUint8(weapon + 4));
                if (index == CHAR_ATTR_ATTACK_FRAME) value = static_cast<int32_t>(MEM_ReadUint8(weapon + 2));
            }
        } else if (slot == kOffHandSlot && index == 41 && weapon != nullptr && (ch->nClass == 0 || ch->nClass == 2)) {
            // Only classes 0 and 2 take an off-hand weapon's 16-bit value at byte 10 into
            // attribute 41.
            value = Add(value, MEM_ReadUint16(weapon + 10));
        }
    }
    if ((flag & ITEMCLASS_FLAG_ARMOUR) != 0) {
        const uint8_t* defense = ITEMDEFENSEBASE_GetRow(ref);
        if (index == 6 && defense != nullptr) value = Add(value, MEM_ReadInt8(defense + 6));
        if (index == 7) value = Add(value, ITEM_GetDefense(item));
        if (index == 15) value = Add(value, ITEM_GetMagicDefense(item));
        if (index == CHAR_ATTR_SHIELD_DEFENSE && slot == kOffHandSlot && IsShield(item)) value = Add(value, ITEM_GetDefense(item));
    }
}

// Only options whose info row has kind 1 at byte 2 and this attribute at byte 3 add their value;
// kind 0 options act on stats instead (see CHAR_InitializeFromEquip).
void CHAR_UpdateAttrFromEquipOpt(CHARACTER* ch, int32_t index, int32_t slot) {
    if (ch == nullptr || !ValidIndex(index)) return;
    const ITEM* item = CHAR_GetEquipItem(ch, slot);
    if (item == nullptr) return;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTINFOBASE, ITEMOPT_GetID(node), kOptionInfoSize);
        if (info != nullptr && MEM_ReadUint8(info + 2) == 1 && static_cast<int32_t>(MEM_ReadUint8(info + 3)) == index) {
            ch->pAttr[index] = Add(ch->pAttr[index], ITEM_GetOptionValue(item, node));
        }
    }
}

// Each matching row's formula takes the stat's total as its first variable and the level as its
// second; a stat number outside the valid range gives 0. Its operation then combines the result
// with the running value.
void CHAR_UpdateAttrFromStat(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    ForEachStatusRow(ch, [&](const uint8_t* row) {
        if (static_cast<int32_t>(MEM_ReadUint8(row + 1)) != index) return;
        const int32_t stat = static_cast<int32_t>(MEM_ReadUint8(row) & 0x7F);
        const int32_t a = ValidStat(stat) ? CHAR_GetStat(ch, stat) : 0;
        const int32_t v = Formula(MEM_ReadUint16(row + 3), a, ch->nLevel);
        ch->pAttr[index] = UTIL_Calculate(static_cast<int32_t>(MEM_ReadUint8(row + 2)), ch->pAttr[index], v);
    });
}

// Every act in the list is tried; CHAR_ApplySkillUnits leaves the value as it is for acts that
// aren't skills or whose conditions fail.
void CHAR_UpdateAttrFromSkill(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    for (const ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        ch->pAttr[index] = CHAR_ApplySkillUnits(ch, act, kUnitAttribute, index, ch->pAttr[index]);
    }
}

void CHAR_UpdateAttrFromBuff(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    for (const BUFF* buff = ch->pBuffList; buff != nullptr; buff = buff->pNext) {
        ch->pAttr[index] = CHAR_ApplyBuffUnits(buff, kBuffUnitAttribute, index, ch->pAttr[index]);
    }
}

// The act row must be a skill and its byte-6 condition must hold. Units are read until
// ACTDATA_GetActUnit returns null. A unit applies when byte 0 is the kind, signed byte 3 the
// target and its byte-2 condition holds; its formula (bytes 5-6) takes the act's level and the
// training value, and signed byte 4 selects the operation.
int32_t CHAR_ApplySkillUnits(CHARACTER* ch, const ACT* act, uint32_t kind, int32_t target, int32_t value) {
    const uint8_t* row = act != nullptr ? ActRow(act->nID) : nullptr;
    if (!IsSkillRow(row) || !CHAR_CheckCondition(ch, static_cast<int32_t>(MEM_ReadUint8(row + 6)))) return value;
    for (int32_t k = 0;; ++k) {
        const uint8_t* unit = ACTDATA_GetActUnit(row, k);
        if (unit == nullptr) break;
        if (MEM_ReadUint8(unit) != kind || MEM_ReadInt8(unit + 3) != target ||
            !CHAR_CheckCondition(ch, static_cast<int32_t>(MEM_ReadUint8(unit + 2)))) {
            continue;
        }
        const int32_t v = Formula(MEM_ReadUint16(unit + 5), act->nLevel, TrainValue(row));
        value = UTIL_Calculate(MEM_ReadInt8(unit + 4), value, v);
    }
    return value;
}

// A buff's units are a run of BUFFUNITBASE rows starting at byte 4 of its row, byte 5 long. Each
// matching unit's value at the buff's level is multiplied by the stack and clamped: a stack of 3
// on a value of 10 gives 30.
int32_t CHAR_ApplyBuffUnits(const BUFF* buff, uint32_t kind, int32_t target, int32_t value) {
    const uint8_t* row = buff != nullptr ? EXCELDATA_GetRowSized(EXCELDATA_BUFFDATABASE, buff->nID, kBuffSize) : nullptr;
    if (row == nullptr) return value;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint8(row + 4));
    const int32_t count = static_cast<int32_t>(MEM_ReadUint8(row + 5));
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* unit = EXCELDATA_GetRowSized(EXCELDATA_BUFFUNITBASE, first + k, kBuffUnitSize);
        if (unit == nullptr || MEM_ReadUint8(unit) != kind || MEM_ReadInt8(unit + 1) != target) continue;
        const int32_t v = MATH_Clamp32(static_cast<int64_t>(buff->nStack) * BUFFUNIT_GetValue(unit, buff->nLevel));
        value = UTIL_Calculate(MEM_ReadInt8(unit + 2), value, v);
    }
    return value;
}

// The data row replaces the value for the listed indices. Attributes 6, 10 and 16 are a byte times
// ten (12 gives 120), and maximum life is a 32-bit field clamped into range.
void CHAR_UpdateAttrFromMonster(CHARACTER* ch, int32_t index) {
    if (ch == nullptr || !ValidIndex(index)) return;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, kMonsterSize);
    int32_t value = ch->pAttr[index];
    const int32_t rank = row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 3)) : -1;
    if (row != nullptr) {
        switch (index) {
        case 0: value = static_cast<int32_t>(MEM_ReadUint16(row + 13)); break;
        case 1: value = static_cast<int32_t>(MEM_ReadUint16(row + 15)); break;
        case CHAR_ATTR_MAX_DAMAGE: value = static_cast<int32_t>(MEM_ReadUint16(row + 11)); break;
        case 6: value = static_cast<int32_t>(MEM_ReadUint8(row + 21)) * 10; break;
        case 7: value = static_cast<int32_t>(MEM_ReadUint16(row + 17)); break;
        case 10: value = static_cast<int32_t>(MEM_ReadUint8(row + 20)) * 10; break;
        case 16: value = static_cast<int32_t>(MEM_ReadUint8(row + 19)) * 10; break;
        case 20: value = rank == kBossRank ? kBossStateResistance : 0; break;
        case CHAR_ATTR_MAX_LIFE: value = MATH_Clamp32(MEM_ReadUint32(row + 7)); break;
        case CHAR_ATTR_ATTACK_FRAME: value = static_cast<int32_t>(MEM_ReadUint8(row + 5)); break;
        case CHAR_ATTR_MOVE_SPEED: value = static_cast<int32_t>(MEM_ReadUint8(row + 6)); break;
        default: break;
        }
    }
    // One source wins, in this order: a summon takes from its summoner, then a controlled monster
    // from its controller, then the difficulty map scaling applies.
    const bool summoned = CHAR_HasStatus(ch, kStatusSummon);
    if (summoned) {
        value = CHAR_GetAttrFromSummonMonster(ch, index, value);
    } else if (CHAR_HasStatus(ch, kStatusControl)) {
        value = CHAR_GetAttrFromControlMonster(ch, index, value);
    } else if (MAPSYSTEM_IsDifficulty(MAP_nID)) {
        // Rank-0 monsters on a network mine take the mine formulas first, and the difficulty
        // scaling is then applied to those figures as well.
        if (MAPSYSTEM_IsNetworkMine(MAP_nID) && rank == 0) value = CHAR_GetAttrFromNetworkMine(ch, index, value);
        value = CHAR_GetAttrFromDifficultyMap(ch, index, value);
    }
    // Each member beyond the first adds 10% damage and 50% life: with three members, 100 damage
    // becomes 120 and 1000 life becomes 2000.
    if (!CHAR_IsSiegeBase(ch) && !summoned) {
        // Members beyond the first; an empty party has none.
        const int64_t extra = std::max(PARTY_GetSize() - 1, 0);
        const int32_t levelAbove = ch->nLevel - MainPlayerLevel(ch);
        switch (index) {
        case CHAR_ATTR_MAX_DAMAGE: value = MATH_Clamp32(value + static_cast<int64_t>(value) * extra * 10 / 100); break;
        case CHAR_ATTR_MAX_LIFE: value = MATH_Clamp32(value + static_cast<int64_t>(value) * extra * 50 / 100); break;
        case CHAR_ATTR_SIGHT: {
            // Sight moves by the monster's level difference to the main player, kept between 4 and
            // the kind's default plus 8. With a default of 10 and a base of 10, three levels above
            // gives 13 and eight below gives 4. The map bonus and the boss and guard hooks come
            // after the cap.
            const int32_t highest = CHARSYSTEM_GetDefaultAttributeValue(ch->nKind, CHAR_ATTR_SIGHT) + 8;
            value = MATH_Clamp32(std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(value) + levelAbove, 4), highest));
            if (MAP_nID == kGuardedMap) value = Add(value, 20);
            CHARBOSS_GetSight(ch, &value);
            CHARGUARD_GetSight(ch, &value);
            break;
        }
        case CHAR_ATTR_MOVE_SPEED:
            // A monster above the main player's level moves one step faster, but only while its
            // speed is below 8.
            if (levelAbove > 0 && value < 8) value += 1;
            break;
        default: break;
        }
    }
    ch->pAttr[index] = value;
}

// Everything depends on the summoner's act 95; without that act, or without a summoner, the value
// stays as it is. Attributes 0, 1 and sight copy the summoner's. Damage with magic damage 200 at
// level 1 is 200 × 30 / 100 + 3 = 63.
int32_t CHAR_GetAttrFromSummonMonster(CHARACTER* ch, int32_t index, int32_t value) {
    CHARACTER* summoner = LinkedBy(ch, kStatusSummon);
    const ACT* summon = FindAct(summoner, kSummonAct);
    if (summon == nullptr) return value;
    const int64_t level = summon->nLevel;
    const ACT* boost = FindAct(summoner, kSummonBoostAct);
    switch (index) {
    case 0:
    case 1:
    case CHAR_ATTR_SIGHT: return CHAR_GetAttr(summoner, index);
    case CHAR_ATTR_MAX_DAMAGE: return MATH_Clamp32(CHAR_GetNormalMagicDamage(summoner) * (level + 29) / 100 + 3);
    case 7: {
        // A level-30 summoner gives 80 × 30 / 6 + 40 = 440; a boost at level 2 makes it 440 × 220
        // / 100 = 968.
        int64_t v = 80 * static_cast<int64_t>(summoner->nLevel) / 6 + 40;
        if (boost != nullptr) v = v * (boost->nLevel * 110) / 100;
        return MATH_Clamp32(v);
    }
    case CHAR_ATTR_MAX_LIFE:
        // The share of the summoner's life is 70% at level 1 and grows by 2% a level: 80% at level
        // 6.
        return MATH_Clamp32(static_cast<int64_t>(CHAR_GetAttr(summoner, CHAR_ATTR_MAX_LIFE)) * (70 + (level - 1) * 2) / 100);
    case CHAR_ATTR_MOVE_SPEED: {
        int64_t v = CHAR_GetAttr(summoner, CHAR_ATTR_MOVE_SPEED);
        // Each boost level adds 5% to the summoner's speed.
        if (boost != nullptr) v = v * (boost->nLevel * 5 + 100) / 100;
        return MATH_Clamp32(v);
    }
    case 78: return MATH_Clamp32(static_cast<int64_t>(value) * 20);
    default: return value;
    }
}

int32_t CHAR_GetAttrFromControlMonster(CHARACTER* ch, int32_t index, int32_t value) {
    CHARACTER* controller = LinkedBy(ch, kStatusControl);
    // Only sight and move speed come from the controller; without one, nothing changes.
    if (controller == nullptr || (index != CHAR_ATTR_SIGHT && index != CHAR_ATTR_MOVE_SPEED)) return value;
    return CHAR_GetAttr(controller, index);
}

int32_t CHAR_GetAttrFromNetworkMine(CHARACTER* ch, int32_t index, int32_t value) {
    // Monster data IDs 257 to 259 keep their values. The mine formulas take the monster's level as
    // their first variable.
    if (ch == nullptr || (ch->nDataID >= kMineBossFirst && ch->nDataID <= kMineBossLast)) return value;
    const int32_t values[2] = {ch->nLevel, 0};
    const int64_t grade = MINELEVEL_nGrade;
    switch (index) {
    case 0: return EXPRESSBASE_Calculate(kExpressMineAttack, values, 2);
    case 1: return EXPRESSBASE_Calculate(kExpressMineDefenseRating, values, 2);
    case CHAR_ATTR_MAX_DAMAGE:
        // Grade 2 doubles damage here and makes life three times as much, before the difficulty
        // scaling applies on top.
        return MATH_Clamp32(static_cast<int64_t>(EXPRESSBASE_Calculate(kExpressMineDamage, values, 2)) * (grade + 2) / 2);
    case 7: return EXPRESSBASE_Calculate(kExpressMineDefense, values, 2);
    case CHAR_ATTR_MAX_LIFE:
        return MATH_Clamp32(static_cast<int64_t>(EXPRESSBASE_Calculate(kExpressMineLife, values, 2)) * (grade + 1));
    default: return value;
    }
}

int32_t CHAR_GetAttrFromDifficultyMap(CHARACTER*, int32_t index, int32_t value) {
    const int64_t grade = MINELEVEL_nGrade;
    // Grade 0 leaves damage as it is (× 2 / 2) and life × 1; grade 1 gives damage × 1.5 and life ×
    // 2.
    if (index == CHAR_ATTR_MAX_DAMAGE) return MATH_Clamp32(value * (grade + 2) / 2);
    if (index == CHAR_ATTR_MAX_LIFE) return MATH_Clamp32(value * (grade + 1));
    return value;
}

// Only monsters can be siege bases.
bool CHAR_IsSiegeBase(const CHARACTER* ch) {
    return ch != nullptr && ch->nKind == CHAR_KIND_MONSTER && ch->nDataID >= kSiegeBaseFirst &&
           ch->nDataID <= kSiegeBaseLast;
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void CHAR_ResetAttrFromStat(CHARACTER* ch, int32_t stat) {
    // Only rows whose condition holds now are visited, so attributes from rows that don't
    // currently apply keep their valid bits.
    if (ch == nullptr || !ValidStat(stat)) return;
    ForEachStatusRow(ch, [&](const uint8_t* row) {
        if (static_cast<int32_t>(MEM_ReadUint8(row) & 0x7F) == stat) CHAR_ResetAttrUpdated(ch, MEM_ReadUint8(row + 1));
    });
}

namespace {

// The main stats a level hands out: one point a level, cycling through the class's rows; a class
// without rows gets none. Each share stays within the main stat's range.
void LevelShare(const CHARACTER* ch, int32_t level, int32_t share[CHAR_STAT_COUNT]) {
    // With three rows and level 7, points 0 to 6 go to rows 0, 1, 2, 0, 1, 2, 0: the first row's
    // stat gets 3 and the other two get 2 each. A point whose row names no valid stat is lost, and
    // each stat stops at 127.
    for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) share[stat] = 0;
    const uint8_t* cls = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, ch->nClass, kClassSize);
    const int32_t first = cls != nullptr ? static_cast<int32_t>(MEM_ReadUint8(cls + 10)) : 0;
    const int32_t count = cls != nullptr ? static_cast<int32_t>(MEM_ReadUint8(cls + 11)) : 0;
    for (int32_t point = 0; count > 0 && point < level; ++point) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_STATUSASSIGNBASE, first + point % count, 1);
        const int32_t stat = row != nullptr ? MEM_ReadInt8(row) : -1;
        if (ValidStat(stat) && share[stat] < std::numeric_limits<int8_t>::max()) ++share[stat];
    }
}

}  // namespace

// Rows with bit 7 set are invalidated first. The main stats are then replaced by the level's
// share, which drops any points placed beyond it (CHAR_SetLevel puts those back), and every stat's
// attributes are invalidated.
void CHAR_InitializeFromLevel(CHARACTER* ch, int32_t level) {
    if (ch == nullptr) return;
    ForEachStatusRow(ch, [&](const uint8_t* row) {
        if ((MEM_ReadUint8(row) & 0x80) != 0) CHAR_ResetAttrUpdated(ch, MEM_ReadUint8(row + 1));
    });
    int32_t share[CHAR_STAT_COUNT];
    LevelShare(ch, level, share);
    for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) ch->pStatMain[stat] = static_cast<int8_t>(share[stat]);
    for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) CHAR_ResetAttrFromStat(ch, stat);
}

// A skill's attribute units clear their attributes' valid bits, and its stat units flag their
// stats for recalculation, so the next reads take the skill into account.
void CHAR_InitializeFromSkill(CHARACTER* ch, int32_t act) {
    if (ch == nullptr) return;
    const uint8_t* row = ActRow(act);
    for (int32_t k = 0;; ++k) {
        const uint8_t* unit = ACTDATA_GetActUnit(row, k);
        if (unit == nullptr) break;
        const uint32_t kind = MEM_ReadUint8(unit);
        if (kind == kUnitAttribute) CHAR_ResetAttrUpdated(ch, MEM_ReadInt8(unit + 3));
        if (kind == kUnitStat) CHAR_SetCalculateStatusOn(ch, MEM_ReadInt8(unit + 3));
    }
}

// The default attack, action info and costume parts are rebuilt even without an item. Then every
// attribute this kind of item can touch is invalidated, along with each attribute or stat its
// options name; a kind-0 option passes its option ID as the stat.
void CHAR_InitializeFromEquip(CHARACTER* ch, ITEM* item, int32_t slot) {
    if (ch == nullptr) return;
    CHAR_MakeDefaultAttack(ch);
    CHAR_UpdateActionInfoAll(ch);
    CHAR_UpdateCostumePartsIndex(ch);
    if (item == nullptr) return;
    const int32_t flag = ITEM_GetClassFlag(item);
    if ((flag & ITEMCLASS_FLAG_WEAPON) != 0) {
        for (int32_t i : {0, 4, 10, 34}) CHAR_ResetAttrUpdated(ch, i);
        if (slot == kWeaponSlot) {
            for (int32_t i : {int32_t{CHAR_ATTR_MAX_DAMAGE}, 3, 13, int32_t{CHAR_ATTR_ATTACK_FRAME}}) CHAR_ResetAttrUpdated(ch, i);
        } else if (slot == kOffHandSlot) {
            CHAR_ResetAttrUpdated(ch, 41);
        }
    }
    if ((flag & ITEMCLASS_FLAG_ARMOUR) != 0) {
        for (int32_t i : {6, 7, 15}) CHAR_ResetAttrUpdated(ch, i);
        if (IsShield(item)) {
            CHAR_ResetAttrUpdated(ch, CHAR_ATTR_SHIELD_BLOCK);
            CHAR_ResetAttrUpdated(ch, CHAR_ATTR_SHIELD_DEFENSE);
        }
    }
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_ITEMOPTINFOBASE, ITEMOPT_GetID(node), kOptionInfoSize);
        if (info == nullptr) continue;
        const uint32_t kind = MEM_ReadUint8(info + 2);
        if (kind == 0) CHAR_SetCalculateStatusOn(ch, ITEMOPT_GetID(node));
        if (kind == 1) CHAR_ResetAttrUpdated(ch, MEM_ReadUint8(info + 3));
    }
}

void CHAR_SetCalculateStatusOn(CHARACTER* ch, int32_t stat) {
    if (ch == nullptr || !ValidStat(stat)) return;
    // One bit per stat in the stale mask.
    ch->nStatStale = static_cast<uint8_t>(ch->nStatStale | (1u << stat));
    // The attributes worked out from the stat read its new total on their next read.
    CHAR_ResetAttrFromStat(ch, stat);
}

// ---------------------------------------------------------------------------------------------
// Conditions, stats and derived getters

bool CHAR_CheckCondition(CHARACTER* ch, int32_t row) {
    // Kind 0 always holds, kind 1 checks the class's bit, and kind 4 checks the bit numbered by
    // the value in the state mask. For kinds 2 and 3 a mask of 0 holds only when the hand has no
    // item class. A null character, a missing row or any other kind fails.
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_CONDITIONBASE, row, kConditionSize);
    if (ch == nullptr || r == nullptr) return false;
    const uint32_t value = MEM_ReadUint32(r + 1);
    switch (MEM_ReadInt8(r)) {
    case 0: return true;
    case 1: return HasBit(value, ch->nClass);
    case 2:
    case 3: {
        const int32_t itemClass = ConditionItemClass(ch, MEM_ReadInt8(r) == 2 ? kWeaponSlot : kOffHandSlot);
        return itemClass >= 0 ? HasBit(value, itemClass) : value == 0;
    }
    case 4: return HasBit(ch->nStateMask, value);
    default: return false;
    }
}

int32_t CHAR_GetStat(CHARACTER* ch, int32_t stat) {
    if (ch == nullptr || !ValidStat(stat)) return 0;
    // The total is the sum of four parts, each read through its own getter.
    return CHAR_GetStatBase(ch, stat) + CHAR_GetStatMain(ch, stat) + CHAR_GetStatBonus(ch, stat) +
           CHAR_GetStatSub(ch, stat);
}

int32_t CHAR_GetSight(CHARACTER* ch) {
    // Sight plus reach in cells; CHAR_GetSightReach turns it into pixels at 8 per cell: 10 + 2
    // gives 12 cells, or 96.
    return MATH_Clamp32(static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_SIGHT)) + CHAR_GetAttr(ch, CHAR_ATTR_REACH));
}

int32_t CHAR_GetSightReach(CHARACTER* ch) { return MATH_Clamp32(static_cast<int64_t>(CHAR_GetSight(ch)) * 8); }

int32_t CHAR_GetNormalMagicDamage(CHARACTER* ch) {
    // Attribute 18 scales in thousandths: 50 gives × 1.05.
    return MATH_Clamp32(static_cast<int64_t>(CHAR_GetDefaultMagicDamage(ch)) * (1000 + CHAR_GetAttr(ch, 18)) / 1000);
}

void CHAR_SetActionCoolTimeAll(CHARACTER* ch, int32_t units) {
    if (ch == nullptr) return;
    // The deadline is now plus units × 10 global cool counts. Only skills whose cool end lies past
    // it are pulled in; shorter ones and non-skill acts keep theirs.
    const uint32_t deadline = static_cast<uint32_t>(units) * 10u + g_nGlobalCoolTimeCount;
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        if (IsSkillRow(ActRow(act->nID)) && act->nCoolEnd > deadline) act->nCoolEnd = deadline;
    }
}

// ---------------------------------------------------------------------------------------------
// Points, experience and levels

uint32_t CHAR_GetExperience(const CHARACTER* ch) { return ch != nullptr ? ch->nExp : 0; }

void CHAR_SetExperience(CHARACTER* ch, uint32_t experience) {
    if (ch != nullptr) ch->nExp = experience;
}

uint32_t CHAR_GetNextExperience(CHARACTER* ch) {
    if (ch == nullptr) return 0;
    // 0 means not yet worked out for this level; CHAR_SetLevel resets it to 0.
    if (ch->nNextExp == 0) {
        const int32_t level = ch->nLevel;
        ch->nNextExp = static_cast<uint32_t>(EXPRESSBASE_Calculate(kExpressNextExperience, &level, 1));
    }
    return ch->nNextExp;
}

void CHAR_SetNextExperience(CHARACTER* ch, uint32_t experience) {
    if (ch != nullptr) ch->nNextExp = experience;
}

uint8_t CHAR_GetSkillPoint(const CHARACTER* ch) { return ch != nullptr ? ch->nSkillPoint : 0; }

void CHAR_SetSkillPoint(CHARACTER* ch, int32_t points) {
    // Points are truncated to a byte: 300 stores 44.
    if (ch != nullptr) ch->nSkillPoint = static_cast<uint8_t>(points);
}

uint8_t CHAR_GetStatusPoint(const CHARACTER* ch) { return ch != nullptr ? ch->nStatusPoint : 0; }

void CHAR_SetStatusPoint(CHARACTER* ch, int32_t points) {
    if (ch != nullptr) ch->nStatusPoint = static_cast<uint8_t>(points);
}

void CHAR_AddExperience(CHARACTER* ch, int32_t amount) {
    if (ch == nullptr) return;
    // The cap never exceeds 255. A character at or above it gains and loses nothing, not even from
    // a negative amount.
    const int32_t cap = std::min(CONSTBASE_GetValue(kConstLevelCap), kHighestLevel);
    if (ch->nLevel >= cap) return;
    int64_t total = static_cast<int64_t>(ch->nExp) + amount;
    // A negative amount only lowers experience, stopping at 0, and never takes a level away.
    if (amount < 0) {
        ch->nExp = static_cast<uint32_t>(std::max<int64_t>(total, 0));
        return;
    }
    int32_t level = ch->nLevel;
    // Each level's requirement is paid from the total until it falls short; at level 5 with 80
    // plus 50 gained and 100 needed, the character reaches level 6 with 30 left. The loop stops at
    // the cap.
    while (level < cap) {
        const int64_t next = EXPRESSBASE_Calculate(kExpressNextExperience, &level, 1);
        if (total < next) break;
        total -= next;
        ++level;
    }
    // Reaching the cap drops any experience left over.
    if (level >= cap) {
        level = cap;
        total = 0;
    }
    // The effect and sound play once, however many levels were gained.
    if (level > ch->nLevel) {
        CHAR_SetLevel(ch, level);
        CHAR_AddActEffect(ch, ch, kLevelUpEffect);
        SOUNDSYSTEM_Play(kLevelUpSound);
    }
    ch->nExp = static_cast<uint32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<uint32_t>::max()));
}

bool CHAR_SetLevel(CHARACTER* ch, int32_t level) {
    // Lower levels are refused; the same level is accepted and redistributes the main stats again.
    if (ch == nullptr || level < ch->nLevel) return false;
    level = std::min(level, kHighestLevel);
    const int32_t gained = level - ch->nLevel;
    // What the player divided on top of the old level's share stays placed: the main stats are
    // handed out for the new level and each carries its points beyond the old share over.
    int32_t share[CHAR_STAT_COUNT], carry[CHAR_STAT_COUNT];
    LevelShare(ch, ch->nLevel, share);
    // Old share 3 and a main value of 5 carry 2; if the new share is 4, the stat ends at 6.
    for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) carry[stat] = std::max(0, ch->pStatMain[stat] - share[stat]);
    ch->nLevel = static_cast<uint8_t>(level);
    ch->nNextExp = 0;
    CHAR_InitializeFromLevel(ch, level);
    for (int32_t stat = 0; stat < CHAR_STAT_COUNT; ++stat) {
        if (carry[stat] == 0) continue;
        const int32_t main = std::min<int32_t>(ch->pStatMain[stat] + carry[stat], std::numeric_limits<int8_t>::max());
        ch->pStatMain[stat] = static_cast<int8_t>(main);
        CHAR_ResetAttrFromStat(ch, stat);
    }
    if (gained > 0) {
        // Skill points rise by the levels gained, up to 255; status points rise only for the
        // character in the hero mercenary slot.
        ch->nSkillPoint = static_cast<uint8_t>(std::min(ch->nSkillPoint + gained, 255));
        if (ch->nMercenarySlot == CHARSYSTEM_nHeroMercenarySlot) {
            ch->nStatusPoint = static_cast<uint8_t>(std::min(ch->nStatusPoint + gained, 255));
        }
    }
    // Life and mana are refilled to the maxima as they are read after the level change.
    ch->nLife = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
    ch->nMana = CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA);
    return true;
}
