/*
 * Keeps a fixed pool of buff nodes on a free list and uses them for the buffs that casters put on
 * characters. Each character holds a singly linked list of its buffs with the newest at the head.
 * CHAR_CreateBuff checks a BUFFDATABASE row, undoes and drops any older buff of the same id, then
 * links a new node through CHAR_AddBuff, which applies the row's units with
 * CHAR_InitializeFromBuff. Calling that function with apply false undoes the units again. Periodic
 * buffs change life and mana in CHAR_ApplyDot on each tick instead, and every unit value is its
 * level formula multiplied by the stack count.
 */
#include "character/s_buff.h"

#include <algorithm>
#include <limits>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_process.h"
#include "character/s_charstate.h"
#include "character/s_hate.h"
#include "character/s_nodelist.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"

BUFF* BUFFPOOL_pPool;
BUFF* BUFFPOOL_pListPool;

namespace {

constexpr int32_t kBuffRowSize = 9;
// A unit row holds the kind at +0, a signed index at +1, a signed operation at +2 and a u16
// formula text id at +3.
constexpr int32_t kUnitRowSize = 5;
// Durations are kept in frames, while the formulas and statuses count units of 15 frames: 10 units
// make 150 frames.
constexpr int32_t kFramesPerUnit = 15;
constexpr int32_t kLevelCappedBuff = 64;    // refused to characters of level 100 and above
constexpr int32_t kLevelCappedFrom = 100;
constexpr int32_t kImmuneMonsterType = 10;  // takes no buffs
constexpr int32_t kLifeAttribute = 21;
constexpr int32_t kDotResult = 8;           // blow result of a periodic tick

// Used so that stack times value, or a difference between two life values, cannot wrap: 3 x
// 1,000,000,000 gives INT32_MAX.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

const uint8_t* BuffRow(int32_t id) { return EXCELDATA_GetRowSized(EXCELDATA_BUFFDATABASE, id, kBuffRowSize); }
const uint8_t* UnitRow(int32_t row) { return EXCELDATA_GetRowSized(EXCELDATA_BUFFUNITBASE, row, kUnitRowSize); }

// Calls f(unit) for each BUFFUNITBASE row of a buff row, in order, until f returns false.
template <typename F>
void ForEachUnit(const uint8_t* row, F f) {
    // The first BUFFUNITBASE row and the unit count are single bytes at +4 and +5. A missing unit
    // row is skipped and does not end the walk.
    const int32_t first = static_cast<int32_t>(MEM_ReadUint8(row + 4));
    const int32_t count = static_cast<int32_t>(MEM_ReadUint8(row + 5));
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* unit = UnitRow(first + k);
        if (unit != nullptr && !f(unit)) return;
    }
}

// Byte 0 of a buff row: bit 0 marks it harmful, bit 1 periodic, and bits 2 to 7 give the maximum
// stack. For example, 0x0E is periodic, not harmful, with a maximum stack of 3.
bool IsPeriodic(const uint8_t* row) { return (MEM_ReadUint8(row) & 0x02u) != 0; }
bool IsHarmful(const uint8_t* row) { return (MEM_ReadUint8(row) & 0x01u) != 0; }
int32_t MaxStack(const uint8_t* row) { return static_cast<int32_t>(MEM_ReadUint8(row) >> 2); }

// Only a monster whose MONDATABASE row has type 10 at +4 is immune; a monster with no row takes
// buffs.
bool IsImmuneMonster(const CHARACTER* ch) {
    if (ch->nKind != CHAR_KIND_MONSTER) return false;
    const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, 5);
    return monster != nullptr && MEM_ReadUint8(monster + 4) == kImmuneMonsterType;
}

// Duration in frames of a buff row at a level: the formula counts units of 15 frames. Worked out
// wide and kept within what the node's 16-bit field holds.
uint16_t DurationFrames(const uint8_t* row, int32_t level) {
    const int32_t units =
        CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(row + 2))), &level, 1);
    // For example, 10 units give 150 frames, a negative result gives 0, and 5000 units (75000
    // frames) are held at 65535.
    const int64_t frames = int64_t{units} * kFramesPerUnit;
    return static_cast<uint16_t>(std::clamp<int64_t>(frames, 0, std::numeric_limits<uint16_t>::max()));
}

// The maximum-life unit moves life itself (never below 1): the maximum it was worked out from
// must not be read again while the buff's own attribute units are being switched.
void SetLifeAtLeastOne(CHARACTER* ch, int64_t life) { ch->nLife = Saturate(std::max<int64_t>(life, 1)); }

// Zeroes the whole node when the pool is made or filled; allocating and freeing clear only the
// stack, caster and link.
void ClearNode(BUFF* node) { *node = BUFF{}; }

}  // namespace

// ---- The pool ----

void BUFFSYSTEM_Create() { BUFFPOOL_Create(); }

void BUFFPOOL_Create() { BUFFPOOL_pPool = nodelist::Create(BUFFPOOL_SIZE, &BUFFPOOL_pListPool, ClearNode); }

void BUFFPOOL_Initialize() { nodelist::Fill(BUFFPOOL_pPool, BUFFPOOL_SIZE, &BUFFPOOL_pListPool, ClearNode); }

void BUFFPOOL_Reset() {
    BUFFPOOL_pPool = nullptr;
    BUFFPOOL_pListPool = nullptr;
}

BUFF* BUFFPOOL_Allocate() { return nodelist::Allocate(&BUFFPOOL_pListPool, BUFF_Initialize); }

void BUFFPOOL_Free(BUFF* node) { nodelist::Free(&BUFFPOOL_pListPool, node, BUFF_Initialize); }

void BUFFPOOL_AddHead(BUFF** list, BUFF* node) { nodelist::AddHead(list, node); }

BUFF* BUFFPOOL_PopHead(BUFF** list) { return nodelist::PopHead(list); }

BUFF* BUFFPOOL_RemoveNode(BUFF** list, BUFF* previous, BUFF* node) {
    return nodelist::RemoveNode(list, previous, node, BUFFPOOL_Free);
}

// The list is singly linked, so the walk tracks the node before the target; RemoveNode unlinks the
// node and frees it back to the pool.
void BUFFPOOL_RemoveFromList(BUFF** list, BUFF* node) {
    if (list == nullptr) return;
    BUFF* previous = nullptr;
    for (BUFF* b = *list; b != nullptr; previous = b, b = b->pNext) {
        if (b == node) {
            BUFFPOOL_RemoveNode(list, previous, node);
            return;
        }
    }
}

void BUFFPOOL_FreeList(BUFF* head) { nodelist::FreeList(head, BUFFPOOL_Free); }

void BUFF_Initialize(BUFF* node) {
    if (node == nullptr) return;
    node->nStack = 0;
    node->pCaster = nullptr;
    node->pNext = nullptr;
}

void BUFF_Destroy(BUFF* node) { BUFF_Initialize(node); }

// The formula text id sits at +3 and is evaluated with the buff level as its one argument.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level) {
    if (unit == nullptr) return 0;
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(unit + 3))), &level, 1);
}

// ---- Buffs on characters ----

bool CHAR_CreateBuff(CHARACTER* caster, CHARACTER* target, int32_t buffId, int32_t level) {
    if (target == nullptr) return false;
    const uint8_t* row = BuffRow(buffId);
    if (row == nullptr) return false;
    // Buff 64 is refused to any target of level 100 or more.
    if (buffId == kLevelCappedBuff && target->nLevel >= kLevelCappedFrom) return false;
    if (IsImmuneMonster(target)) return false;

    int32_t kept = 0;
    // A lower level leaves the old buff in place. Otherwise its units are undone while it is still
    // listed and its stack count is carried over.
    if (BUFF* old = CHAR_FindBuff(target, buffId); old != nullptr) {
        if (level < old->nLevel) return false;
        kept = old->nStack;
        CHAR_InitializeFromBuff(target, old, false);
        BUFFPOOL_RemoveFromList(&target->pBuffList, old);
    }

    BUFF* node = BUFFPOOL_Allocate();
    if (node == nullptr) return false;
    node->nID = static_cast<uint16_t>(buffId);
    node->nDuration = DurationFrames(row, level);
    node->nElapsed = 0;
    node->nLevel = static_cast<uint8_t>(level);
    node->pCaster = caster;
    // The stack grows by one up to the row's maximum. With a maximum of 3: 0 becomes 1, 2 becomes
    // 3, and 3 stays 3. A maximum of 0 leaves the stack at 0, so every stacked value is 0.
    node->nStack = static_cast<uint8_t>(kept < MaxStack(row) ? kept + 1 : kept);
    CHAR_AddBuff(target, node);

    // The start effect is a signed byte at +6; a negative value shows no effect.
    const int32_t effect = MEM_ReadInt8(row + 6);
    if (effect >= 0) CHAR_AddActEffect(caster, target, effect);
    return true;
}

void CHAR_AddBuff(CHARACTER* target, BUFF* node) {
    if (target == nullptr || node == nullptr) return;
    // Adding at the head makes CHAR_FindBuff meet the newest buff of an id first.
    BUFFPOOL_AddHead(&target->pBuffList, node);
    CHAR_InitializeFromBuff(target, node, true);
}

void CHAR_InitializeFromBuff(CHARACTER* bearer, BUFF* node, bool apply) {
    if (bearer == nullptr || node == nullptr) return;
    const uint8_t* row = BuffRow(node->nID);
    if (row == nullptr) return;
    // The node may be removed by a cancelling unit of its own id: keep what the units need.
    const int32_t stack = node->nStack, level = node->nLevel;
    // Converts frames back to 15-frame units for statuses, so 150 frames become 10.
    const int32_t durationUnits = node->nDuration / kFramesPerUnit;
    CHARACTER* caster = node->pCaster;
    const bool periodic = IsPeriodic(row);
    // Read once before any unit runs, so both max-life branches below use the same maximum.
    const int32_t maxLife = CHAR_GetAttr(bearer, kLifeAttribute);

    ForEachUnit(row, [&](const uint8_t* unit) {
        const int32_t index = MEM_ReadInt8(unit + 1);
        const int32_t op = MEM_ReadInt8(unit + 2);
        const int32_t v = BUFFUNIT_GetValue(unit, level);
        const int32_t sv = Saturate(int64_t{stack} * v);
        switch (MEM_ReadUint8(unit)) {
        // Attribute and stat units only mark their value for recalculation, both when applying and
        // when undoing; nothing is added here.
        case BUFFUNIT_ATTRIBUTE: CHAR_ResetAttrUpdated(bearer, index); break;
        case BUFFUNIT_STAT: CHAR_SetCalculateStatusOn(bearer, index); break;
        case BUFFUNIT_LIFE:
            // A one-off change happens only when a non-periodic buff is applied. The operation
            // works on the current value, and the difference is added. Undoing gives nothing back.
            if (apply && !periodic) {
                CHAR_AddLife(bearer, Saturate(int64_t{UTIL_Calculate(op, bearer->nLife, sv)} - bearer->nLife));
            }
            break;
        case BUFFUNIT_MANA:
            if (apply && !periodic) {
                CHAR_AddMana(bearer, Saturate(int64_t{UTIL_Calculate(op, bearer->nMana, sv)} - bearer->nMana));
            }
            break;
        case BUFFUNIT_STATUS:
            if (apply) {
                // The status lasts the buff's whole duration in units and names the caster as its
                // source.
                CHAR_SetCharState(caster, bearer, index, durationUnits);
            } else {
                CHAR_RemoveState(bearer, index);
            }
            break;
        case BUFFUNIT_HATE:
            // Hate uses the value without the stack multiplier.
            if (apply) HATESYSTEM_CalculateAll(bearer, op, v);
            break;
        case BUFFUNIT_MAX_LIFE:
            if (periodic) break;
            if (apply) {
                // With maxLife 1000 and sv 200, life rises by 200. When undone with the maximum
                // raised to 1200, 1200 x 1000 / 1200 = 1000, so life falls by 200. An sv of -1000
                // or less leaves life as it is, but still at least 1.
                SetLifeAtLeastOne(bearer, int64_t{bearer->nLife} + int64_t{maxLife} * sv / 1000);
            } else {
                // The gain was M x s x v / 1000 of a maximum that the buff itself raised by that share.
                const int64_t divisor = int64_t{sv} + 1000;
                if (divisor > 0) {
                    SetLifeAtLeastOne(bearer, int64_t{bearer->nLife} - (maxLife - int64_t{maxLife} * 1000 / divisor));
                } else {
                    SetLifeAtLeastOne(bearer, bearer->nLife);
                }
            }
            break;
        case BUFFUNIT_CANCEL:
            // Returning false skips the remaining units, since the removal may have freed this
            // very node.
            if (apply && CHAR_FindBuff(bearer, index) != nullptr) {
                CHAR_RemoveBuffbyID(bearer, index);
                return false;
            }
            break;
        default: break;
        }
        return true;
    });
}

BUFF* CHAR_FindBuff(const CHARACTER* ch, int32_t buffId) {
    if (ch == nullptr) return nullptr;
    for (BUFF* b = ch->pBuffList; b != nullptr; b = b->pNext) {
        if (b->nID == buffId) return b;
    }
    return nullptr;
}

void CHAR_RemoveBuffbyID(CHARACTER* ch, int32_t buffId) {
    BUFF* node = CHAR_FindBuff(ch, buffId);
    if (node != nullptr) CHAR_DeleteBuff(ch, node);
}

// A rise in life is added directly. A fall, or no change at all, is dealt as damage from the
// caster with result 8, so a tick with no change sends damage of 0.
void CHAR_ApplyDot(CHARACTER* bearer, BUFF* node) {
    if (bearer == nullptr || node == nullptr) return;
    const uint8_t* row = BuffRow(node->nID);
    if (row == nullptr || !IsPeriodic(row)) return;
    ForEachUnit(row, [&](const uint8_t* unit) {
        const int32_t op = MEM_ReadInt8(unit + 2);
        const int32_t sv = Saturate(int64_t{node->nStack} * BUFFUNIT_GetValue(unit, node->nLevel));
        switch (MEM_ReadUint8(unit)) {
        case BUFFUNIT_LIFE: {
            const int64_t life = bearer->nLife;
            const int64_t changed = UTIL_Calculate(op, bearer->nLife, sv);
            if (changed > life) {
                CHAR_AddLife(bearer, Saturate(changed - life));
            } else {
                CHAR_AddDamage(node->pCaster, bearer, Saturate(life - changed), kDotResult, false);
            }
            break;
        }
        case BUFFUNIT_MANA:
            CHAR_AddMana(bearer, Saturate(int64_t{UTIL_Calculate(op, bearer->nMana, sv)} - bearer->nMana));
            break;
        default: break;
        }
        return true;
    });
}

void CHAR_RemoveBadState(CHARACTER* ch) {
    if (ch == nullptr) return;
    BUFF* previous = nullptr;
    BUFF* node = ch->pBuffList;
    while (node != nullptr) {
        const uint8_t* row = BuffRow(node->nID);
        // A buff whose row is missing is kept. After a harmful one is removed, RemoveNode returns
        // the next node, so the previous node stays correct.
        if (row == nullptr || !IsHarmful(row)) {
            previous = node;
            node = node->pNext;
            continue;
        }
        CHAR_RemoveBuff(ch, node);
        node = BUFFPOOL_RemoveNode(&ch->pBuffList, previous, node);
    }
}
