/*
 * Keeps each character's status effects as a singly linked list of nodes taken from a fixed pool
 * of 128, matched by one bit per status in the character's nStateMask. CHAR_Act_State rolls the
 * chance and adds hate, CHAR_SetCharState applies monster immunity and the side effects of a new
 * status, and CHAR_CreateCharState replaces any older node of the same status. Switching off goes
 * through CHAR_SetCharStateOff, which undoes control, summon and vanishing. Every switch on or off
 * marks stale the attributes named by the status's CHARACTERSTATEBASE row, so the list, the mask
 * and the attributes change together.
 */
#include "character/s_charstate.h"

#include <algorithm>
#include <limits>

#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
#include "character/s_character_system.h"
#include "character/s_hate.h"
#include "character/s_nodelist.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_party.h"
#include "world/s_player.h"

// The block of pool nodes and the head of its free list, filled by nodelist::Create and
// nodelist::Fill.
CHARSTATE* CHARSTATEPOOL_pPool;
CHARSTATE* CHARSTATEPOOL_pListPool;

namespace {
// A full reset, used only when the pool is made or refilled.
void ClearNode(CHARSTATE* node) { *node = CHARSTATE{}; }
// Handing a node out or taking it back clears only its links.
void ClearLinks(CHARSTATE* node) {
    node->pLinked = nullptr;
    node->pNext = nullptr;
}

// Bytes read from a CHARACTERSTATEBASE row: byte 1 is the change count, byte 2 the first change
// row, byte 3 the flags.
constexpr int32_t kStateRowSize = 5;
constexpr int32_t kFramesPerUnit = 15;
// A monster whose MONDATABASE byte 4 equals this takes no status at all.
constexpr int32_t kImmuneMonsterType = 10;
constexpr int32_t kConstHateFactor = 4;  // CONSTBASE row: hate of a hostile status act
// Attribute ids passed to CHAR_GetAttr: the target's resistance (per mille) and the caster's hate
// multiplier.
constexpr int32_t kStatusResistance = 20;
constexpr int32_t kHateAttribute = 78;

// Statuses with behaviour of their own.
constexpr int32_t kStatusHidden = 6;
constexpr int32_t kStatusControl = 11;
constexpr int32_t kStatusSummon = 12;
constexpr int32_t kStatusTaunt = 13;
constexpr int32_t kStatusSealed = 19;
constexpr int32_t kStatusVanishing = 20;
// Statuses that stop the current act when they are put on.
constexpr uint32_t kStopActMask = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 11) |
                                  (1u << 15) | (1u << 19);
// Statuses 11 and 19; the same bits as the 0x80800 literal in CHARSTATESYSTEM_IsNoActive.
constexpr uint32_t kNoActiveMask = (1u << kStatusControl) | (1u << kStatusSealed);

bool ValidStatus(int32_t status) { return status >= 0 && status < CHARSTATE_COUNT; }
bool Has(const CHARACTER* ch, int32_t status) {
    return ch != nullptr && ValidStatus(status) && ((ch->nStateMask >> status) & 1u) != 0;
}
const uint8_t* StateRow(int32_t status) {
    return EXCELDATA_GetRowSized(EXCELDATA_CHARACTERSTATEBASE, status, kStateRowSize);
}
// A missing row gives no flags, so that status counts as neither harmful nor tough-immune.
uint8_t StateFlags(int32_t status) {
    const uint8_t* row = StateRow(status);
    return row != nullptr ? MEM_ReadUint8(row + 3) : 0;
}
// Bit 1 of the flags selects the statuses that CHAR_RemoveDebuff strips.
bool IsHarmfulState(int32_t status) { return (StateFlags(status) & 0x02u) != 0; }

// Frames of a status duration given in units of 15, worked out wide and kept within what the
// node's signed 16-bit field holds.
int16_t UnitsToFrames(int32_t units) {
    // Done in 64 bits so a large unit count cannot overflow; for example 3000 units give 45000
    // frames, which clamp to 32767.
    const int64_t frames = int64_t{units} * kFramesPerUnit;
    return static_cast<int16_t>(std::clamp<int64_t>(frames, std::numeric_limits<int16_t>::min(),
                                                   std::numeric_limits<int16_t>::max()));
}

// Unlinks and frees the character's first node of the status; false when it has none.
bool FreeNodeOf(CHARACTER* ch, int32_t status) {
    CHARSTATE* previous = nullptr;
    // Only the first match goes; CHAR_CreateCharState calls this before every new node, so that
    // path keeps at most one node per status.
    for (CHARSTATE* node = ch->pStateList; node != nullptr; previous = node, node = node->pNext) {
        if (node->nID != status) continue;
        CHARSTATELIST_RemoveNode(&ch->pStateList, previous, node);
        return true;
    }
    return false;
}
}  // namespace

void CHARSTATEPOOL_Create() {
    CHARSTATEPOOL_pPool = nodelist::Create(CHARSTATEPOOL_SIZE, &CHARSTATEPOOL_pListPool, ClearNode);
}

void CHARSTATEPOOL_Initialize() {
    nodelist::Fill(CHARSTATEPOOL_pPool, CHARSTATEPOOL_SIZE, &CHARSTATEPOOL_pListPool, ClearNode);
}

CHARSTATE* CHARSTATEPOOL_Allocate() { return nodelist::Allocate(&CHARSTATEPOOL_pListPool, ClearLinks); }

void CHARSTATEPOOL_Free(CHARSTATE* node) { nodelist::Free(&CHARSTATEPOOL_pListPool, node, ClearLinks); }

void CHARSTATEPOOL_FreeList(CHARSTATE* head) { nodelist::FreeList(head, CHARSTATEPOOL_Free); }

void CHARSTATEPOOL_Reset() {
    CHARSTATEPOOL_pPool = nullptr;
    CHARSTATEPOOL_pListPool = nullptr;
}

void CHARSTATELIST_AddHead(CHARSTATE** list, CHARSTATE* node) { nodelist::AddHead(list, node); }

CHARSTATE* CHARSTATELIST_PopHead(CHARSTATE** list) { return nodelist::PopHead(list); }

CHARSTATE* CHARSTATELIST_RemoveNode(CHARSTATE** list, CHARSTATE* previous, CHARSTATE* node) {
    return nodelist::RemoveNode(list, previous, node, CHARSTATEPOOL_Free);
}

CHARSTATE* CHAR_FindCharState(const CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return nullptr;
    for (CHARSTATE* node = ch->pStateList; node != nullptr; node = node->pNext) {
        if (node->nID == id) return node;
    }
    return nullptr;
}

// 0x80800 holds bits 11 and 19, the control and sealed statuses.
bool CHARSTATESYSTEM_IsNoActive(uint32_t mask) { return (mask & 0x80800u) != 0; }

// ---- Statuses on characters ----

bool CHAR_SetCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units) {
    if (target == nullptr || !ValidStatus(status)) return false;
    // Monster grade sits in MONDATABASE byte 3; grade 2 halves the duration and grade 3 quarters
    // it, for example 10 units become 5 or 2, while flag bit 0 makes the status fail on both
    // grades.
    if (target->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, target->nDataID, 5);
        const int32_t grade = monster != nullptr ? MEM_ReadUint8(monster + 3) : 0;
        if (monster != nullptr && MEM_ReadUint8(monster + 4) == kImmuneMonsterType) return false;
        const bool toughImmune = (StateFlags(status) & 0x01u) != 0;
        if (grade == 2 || grade == 3) {
            if (toughImmune) return false;
            units >>= grade == 2 ? 1 : 2;
        }
    }
    // Control fails when the caster is itself under control or summon.
    if (status == kStatusControl && (Has(caster, kStatusControl) || Has(caster, kStatusSummon))) return false;

    // The frames come from UnitsToFrames after any grade shortening; the node is added only after
    // the bit is on, so a failed allocation leaves the list untouched.
    CHARSTATE* node = CHAR_CreateCharState(caster, target, status, UnitsToFrames(units));
    if (node == nullptr) return false;
    CHAR_SetCharStateOn(target, status);
    CHARSTATELIST_AddHead(&target->pStateList, node);

    // Only for the stop-action statuses: the action is cleared, and for control or seal the active
    // player hands over to the next party member.
    if (((kStopActMask >> status) & 1u) != 0) {
        CHAR_SetActionID(target, 0, nullptr);
        if (((kNoActiveMask >> status) & 1u) != 0 && target == PLAYER_pActivePlayer) PARTY_SetNextActivePlayer();
    }
    if (status == kStatusHidden) {
        CHARSYSTEM_ForgetMeAsTarget(target, true);
    } else if (status == kStatusControl) {
        CHARSYSTEM_ForgetMeAsTarget(target, false);
        // A controlled target joins the caster's side; CHAR_SetCharStateOff swaps the side back.
        if (caster != nullptr) target->nSide = caster->nSide;
    } else if (status == kStatusTaunt && caster != nullptr) {
        // The scrolling target text is reset to the caster only when the taunt changes the active
        // player's target; either way the target starts its default attack on the caster.
        if (target == PLAYER_pActivePlayer && target->pTarget != caster) {
            SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
            SCROLLTEXT_SetTarget(caster);
        }
        CHAR_BeginAction(target, target->pDefaultAttack, caster);
    }
    return true;
}

CHARSTATE* CHAR_CreateCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t frames) {
    if (target == nullptr || !ValidStatus(status)) return nullptr;
    // Frees the old node of this status first, so a reapplied status restarts from elapsed 0 with
    // the new duration instead of stacking.
    FreeNodeOf(target, status);
    CHARSTATE* node = CHARSTATEPOOL_Allocate();
    if (node == nullptr) return nullptr;
    node->nID = static_cast<uint8_t>(status);
    node->nDuration = static_cast<int16_t>(frames);
    node->nElapsed = 0;
    node->pLinked = caster;
    return node;
}

void CHAR_SetCharStateOn(CHARACTER* ch, int32_t status) {
    if (ch == nullptr || !ValidStatus(status)) return;
    // Attributes are marked stale before the bit changes; the recalculation is left to whoever
    // reads them next.
    CHAR_ResetAttributeFromCharState(ch, status);
    ch->nStateMask |= 1u << status;
}

void CHAR_SetCharStateOff(CHARACTER* ch, int32_t status) {
    if (ch == nullptr || !ValidStatus(status)) return;
    if (status == kStatusControl) {
        // Player and hostile trade places; any other side is left as it is.
        if (ch->nSide == CHAR_SIDE_PLAYER) {
            ch->nSide = CHAR_SIDE_HOSTILE;
        } else if (ch->nSide == CHAR_SIDE_HOSTILE) {
            ch->nSide = CHAR_SIDE_PLAYER;
        }
        CHAR_SetActionID(ch, 0, nullptr);
        CHARSYSTEM_ForgetMeAsTarget(ch, false);
    } else if (status == kStatusSummon) {
        // Ending a summon sends the character into its vanishing situation, and ending status 20
        // makes a boss disappear.
        CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
    } else if (status == kStatusVanishing) {
        CHARBOSS_SetDisappear(ch);
    }
    CHAR_ResetAttributeFromCharState(ch, status);
    ch->nStateMask &= ~(1u << status);
}

void CHAR_RemoveState(CHARACTER* ch, int32_t status) {
    if (ch == nullptr || !ValidStatus(status)) return;
    FreeNodeOf(ch, status);
    CHAR_SetCharStateOff(ch, status);
}

void CHAR_RemoveStateAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    // Each node is switched off before it is freed so its side effects run; the mask is then
    // zeroed to clear bits that had no node.
    while (ch->pStateList != nullptr) {
        CHARSTATE* node = CHARSTATELIST_PopHead(&ch->pStateList);
        CHAR_SetCharStateOff(ch, node->nID);
        CHARSTATEPOOL_Free(node);
    }
    ch->nStateMask = 0;
}

void CHAR_RemoveDebuff(CHARACTER* ch) {
    if (ch == nullptr) return;
    CHARSTATE* previous = nullptr;
    CHARSTATE* node = ch->pStateList;
    while (node != nullptr) {
        // Harmless nodes move previous forward; a removed node leaves previous in place, because
        // RemoveNode returns the next node.
        if (!IsHarmfulState(node->nID)) {
            previous = node;
            node = node->pNext;
            continue;
        }
        CHAR_SetCharStateOff(ch, node->nID);
        node = CHARSTATELIST_RemoveNode(&ch->pStateList, previous, node);
    }
}

void CHAR_ResetAttributeFromCharState(CHARACTER* ch, int32_t status) {
    const uint8_t* row = StateRow(status);
    if (ch == nullptr || row == nullptr) return;
    // The changes form a run of CHARACTERSTATECHANGEBASE rows: count 2 and first 7 reset the
    // attributes in rows 7 and 8.
    const int32_t count = MEM_ReadUint8(row + 1), first = MEM_ReadUint8(row + 2);
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* change = EXCELDATA_GetRowSized(EXCELDATA_CHARACTERSTATECHANGEBASE, first + k, 1);
        if (change != nullptr) CHAR_ResetAttrUpdated(ch, MEM_ReadUint8(change));
    }
}

bool CHAR_IsInStateGroup(const CHARACTER* ch, uint32_t mask) { return ch != nullptr && (ch->nStateMask & mask) != 0; }

void CHAR_CancelStateGroup(CHARACTER* ch, uint32_t mask) {
    if (ch == nullptr) return;
    // Stops at the record count, at bit 31, or once no higher bit is set: mask 0x14 removes
    // statuses 2 and 4 and ends at i = 5.
    for (int32_t i = 0; i < CHARACTERSTATEBASE_nRecordCount && i < 32 && (mask >> i) != 0; ++i) {
        if (((mask >> i) & 1u) != 0) CHAR_RemoveState(ch, i);
    }
}

bool CHAR_CanBeActive(CHARACTER* ch) {
    // Needs the active situation, a party slot (index not -1) and neither control nor seal.
    return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE && CHAR_GetPartyIndex(ch) != -1 &&
           !CHARSTATESYSTEM_IsNoActive(ch->nStateMask);
}

bool CHAR_Act_State(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units, int32_t chance) {
    if (!ValidStatus(status) || caster == nullptr || target == nullptr) return false;
    const bool hostile = CHAR_IsHostile(caster, target);
    if (hostile) {
        // Resistance lowers the per-mille chance: 600 against resistance 250 becomes 600 * 750 /
        // 1000 = 450, and a roll of 1 to 999 must fall below it.
        chance = static_cast<int32_t>(int64_t{chance} * (1000 - int64_t{CHAR_GetAttr(target, kStatusResistance)}) / 1000);
        if (MATH_GetRandom(1, 999) >= chance) return false;
    }
    // A chance of exactly 1000 skips this roll; against a hostile target it is the second roll,
    // made with the already lowered chance.
    if (chance != 1000 && MATH_GetRandom(1, 999) >= chance) return false;
    if (!CHAR_SetCharState(caster, target, status, units)) return false;
    if (hostile) {
        // Hate is the int16 factor of CONSTBASE row 4 times caster level times attribute 78 over
        // 1000: 100 * 20 * 500 / 1000 = 1000, clamped to the int32 range.
        const uint8_t* factor = EXCELDATA_GetRowSized(EXCELDATA_CONSTBASE, kConstHateFactor, 2);
        const int64_t hate = int64_t{factor != nullptr ? MEM_ReadInt16(factor) : 0} * caster->nLevel *
                             CHAR_GetAttr(caster, kHateAttribute) / 1000;
        HATESYSTEM_Add(target, caster, static_cast<int32_t>(std::clamp<int64_t>(hate, INT32_MIN, INT32_MAX)));
    }
    return true;
}
