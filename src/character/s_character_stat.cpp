/*
 * Keeps each of a character's CHAR_STAT_COUNT stats in four arrays: base, main, bonus and a
 * derived part. Null characters and out-of-range indexes read as 0 and change nothing. The derived
 * part is cached behind one bit per stat in nStatStale. CHAR_GetStatSub rebuilds it on read by
 * passing a running value through every equipment slot's item options, then each learned act, then
 * each buff, before clearing the bit. Setting a stored part calls CHAR_ResetAttrFromStat so the
 * attributes built from that stat are worked out again.
 */
#include "character/s_character_stat.h"

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "world/s_item.h"

namespace {

constexpr uint32_t kUnitStat = 14;     // ACTUNITBASE kind of a passive stat modifier
constexpr uint32_t kBuffUnitStat = 1;  // BUFFUNITBASE kind of a stat modifier

bool ValidStat(int32_t i) { return i >= 0 && i < CHAR_STAT_COUNT; }

}  // namespace

int32_t CHAR_GetStatBase(const CHARACTER* ch, int32_t i) { return ch != nullptr && ValidStat(i) ? ch->pStatBase[i] : 0; }
int32_t CHAR_GetStatMain(const CHARACTER* ch, int32_t i) { return ch != nullptr && ValidStat(i) ? ch->pStatMain[i] : 0; }
int32_t CHAR_GetStatBonus(const CHARACTER* ch, int32_t i) { return ch != nullptr && ValidStat(i) ? ch->pStatBonus[i] : 0; }

// Lazy read: the derived part is rebuilt only when its stale bit is set, and the bit is cleared
// after the rebuild, so later reads return the cached pStatSub value until the bit is set again.
int32_t CHAR_GetStatSub(CHARACTER* ch, int32_t i) {
    if (ch == nullptr || !ValidStat(i)) return 0;
    if (CHAR_IsCalculateStatusOn(ch, i)) {
        CHAR_CalculateStatus(ch, i);
        CHAR_SetCalculateStatusOff(ch, i);
    }
    return ch->pStatSub[i];
}

int32_t CHAR_GetStatWithoutBase(CHARACTER* ch, int32_t i) {
    // The base part is left out of this sum; callers that need it add CHAR_GetStatBase themselves.
    return CHAR_GetStatMain(ch, i) + CHAR_GetStatBonus(ch, i) + CHAR_GetStatSub(ch, i);
}

void CHAR_SetStatBase(CHARACTER* ch, int32_t i, int32_t value) {
    if (ch == nullptr || !ValidStat(i)) return;
    // Stored in 8 bits, so only values from -128 to 127 keep their value.
    ch->pStatBase[i] = static_cast<int8_t>(value);
    CHAR_ResetAttrFromStat(ch, i);
}

void CHAR_SetStatMain(CHARACTER* ch, int32_t i, int32_t value) {
    if (ch == nullptr || !ValidStat(i)) return;
    ch->pStatMain[i] = static_cast<int8_t>(value);
    CHAR_ResetAttrFromStat(ch, i);
}

void CHAR_SetStatBonus(CHARACTER* ch, int32_t i, int32_t value) {
    if (ch == nullptr || !ValidStat(i)) return;
    ch->pStatBonus[i] = static_cast<int8_t>(value);
    CHAR_ResetAttrFromStat(ch, i);
}

bool CHAR_IsCalculateStatusOn(const CHARACTER* ch, int32_t i) {
    // Bit i of the 8-bit nStatStale mask; for example, stat 3 is stale when nStatStale & 0x08 is
    // set.
    return ch != nullptr && ValidStat(i) && (ch->nStatStale & (1u << i)) != 0;
}

void CHAR_SetCalculateStatusOff(CHARACTER* ch, int32_t i) {
    if (ch == nullptr || !ValidStat(i)) return;
    ch->nStatStale = static_cast<uint8_t>(ch->nStatStale & ~(1u << i));
}

void CHAR_CalculateStatus(CHARACTER* ch, int32_t i) {
    if (ch == nullptr || !ValidStat(i)) return;
    // Starts from 0 and threads one running value through three passes in a fixed order: item
    // options, passive skill units, buff units. Each pass takes the value so far and returns it
    // changed, and the result is stored as 16 bits.
    int32_t value = CHAR_CalculateStatusFromEquip(ch, i, 0);
    value = CHAR_CalculateStatusFromSkill(ch, i, value);
    value = CHAR_CalculateStatusFromBuff(ch, i, value);
    ch->pStatSub[i] = static_cast<int16_t>(value);
}

int32_t CHAR_CalculateStatusFromEquip(CHARACTER* ch, int32_t i, int32_t value) {
    // Every slot index is visited; an empty slot gives a null item, which the detail function
    // returns unchanged.
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        value = CHAR_CalculateStatusFromEquipDetail(CHAR_GetEquipItem(ch, slot), i, value);
    }
    return value;
}

int32_t CHAR_CalculateStatusFromEquipDetail(const ITEM* item, int32_t i, int32_t value) {
    if (item == nullptr) return value;
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        // The derived part is 16-bit: sums wrap as they would in its field.
        if (ITEMOPT_GetID(node) == i) value = static_cast<int16_t>(value + ITEM_GetOptionValue(item, node));
    }
    return value;
}

int32_t CHAR_CalculateStatusFromSkill(CHARACTER* ch, int32_t i, int32_t value) {
    if (ch == nullptr) return value;
    // Every learned act is offered, passive or not; CHAR_ApplySkillUnits with kind kUnitStat
    // decides what each one adds.
    for (const ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        value = CHAR_CalculateStatusFromSkillDetail(ch, act, i, value);
    }
    return value;
}

int32_t CHAR_CalculateStatusFromSkillDetail(CHARACTER* ch, const ACT* act, int32_t i, int32_t value) {
    return CHAR_ApplySkillUnits(ch, act, kUnitStat, i, value);
}

int32_t CHAR_CalculateStatusFromBuff(CHARACTER* ch, int32_t i, int32_t value) {
    if (ch == nullptr) return value;
    // Buffs are applied last, so any buff unit sees the sum from equipment and skills as its input
    // value.
    for (const BUFF* buff = ch->pBuffList; buff != nullptr; buff = buff->pNext) {
        value = CHAR_CalculateStatusFromBuffDetail(buff, i, value);
    }
    return value;
}

int32_t CHAR_CalculateStatusFromBuffDetail(const BUFF* buff, int32_t i, int32_t value) {
    return CHAR_ApplyBuffUnits(buff, kBuffUnitStat, i, value);
}
