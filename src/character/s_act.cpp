// Learned acts: the node pool, the act tables, the damage getters and act execution.
#include "character/s_act.h"

#include <initializer_list>

#include "character/s_acttrans.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_nodelist.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

// The block of nodes handed out by nodelist::Create. ACTPOOL_Reset only drops this pointer and
// never releases the block.
ACT* ACTPOOL_pPool;
ACT* ACTPOOL_pListPool;

// The act pool is made first and the travelling-effect pool second. Neither step reads the other's
// state.
void ACTSYSTEM_Create() {
    ACTPOOL_Create();
    ACTTRANSSYSTEM_Create();
}

// The pool pointer and the free-list head are set by one call, and each node goes through
// ACT_Initialize first.
void ACTPOOL_Create() { ACTPOOL_pPool = nodelist::Create(ACTPOOL_SIZE, &ACTPOOL_pListPool, ACT_Initialize); }

// Reuses the block made by ACTPOOL_Create instead of allocating again, so ACTPOOL_Create must have
// run before this.
void ACTPOOL_Initialize() { nodelist::Fill(ACTPOOL_pPool, ACTPOOL_SIZE, &ACTPOOL_pListPool, ACT_Initialize); }

// Only the two pointers are cleared and nothing is released, so a later ACTPOOL_Create takes a
// fresh block.
void ACTPOOL_Reset() {
    ACTPOOL_pPool = nullptr;
    ACTPOOL_pListPool = nullptr;
}

// The -2 values mark an animation row and frame count not yet worked out, which is different from
// -1 for no animation. A cool end of 0 means the act is ready.
void ACT_Initialize(ACT* act) {
    if (act == nullptr) return;
    act->nID = 0;
    act->nLevel = 0;
    act->nAniDefine = -2;
    act->nFrameCount = -2;
    act->nAIUse = 1;
    act->nCoolEnd = 0;
    // Clearing the link keeps a reused or freed node from dragging an old tail into the list it
    // joins next.
    act->pNext = nullptr;
}

// Destroying only resets the node; the memory stays in the pool.
void ACT_Destroy(ACT* act) { ACT_Initialize(act); }

ACT* ACTPOOL_Allocate() { return nodelist::Allocate(&ACTPOOL_pListPool, ACT_Initialize); }

void ACTPOOL_Free(ACT* act) { nodelist::Free(&ACTPOOL_pListPool, act, ACT_Initialize); }

// Each node goes back through ACTPOOL_Free, so each one is reset as it returns.
void ACTPOOL_FreeList(ACT* head) { nodelist::FreeList(head, ACTPOOL_Free); }

void ACTPOOL_AddHead(ACT** list, ACT* act) { nodelist::AddHead(list, act); }

// Walks a pointer to the link, so an empty list and a filled one are handled by the same code. The
// cost grows with the list's length.
void ACTPOOL_AddTail(ACT** list, ACT* act) {
    if (list == nullptr || act == nullptr) return;
    // The node's own link is cleared before it is appended, so only this node joins the list.
    act->pNext = nullptr;
    ACT** at = list;
    while (*at != nullptr) at = &(*at)->pNext;
    *at = act;
}

ACT* ACTPOOL_PopHead(ACT** list) { return nodelist::PopHead(list); }

// Returns the node after the removed one, so a loop can keep walking after it removes something.
ACT* ACTLIST_RemoveNode(ACT** list, ACT* previous, ACT* node) {
    return nodelist::RemoveNode(list, previous, node, ACTPOOL_Free);
}

// ---------------------------------------------------------------------------------------------
// The act tables

namespace {
// Training rows are asked for 9 bytes because the code reads them up to offset 8, the slot byte.
constexpr int32_t kTrainRow = 9;

// The training value of an act row (SKILLTRAINBASE +4 of its training row); fallback without one.
int32_t TrainValue(const uint8_t* act, int32_t fallback) {
    // The act row's byte at offset 22 names its SKILLTRAINBASE row. When either row is missing,
    // the caller's fallback is used: 1 for mana, 0 for units.
    if (act == nullptr) return fallback;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, MEM_ReadInt8(act + 22), kTrainRow);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 4)) : fallback;
}

// A formula of the language-independent texts over the act level and the training value.
int32_t Formula(uint16_t text, int32_t level, int32_t train) {
    // The level and the training value are passed to CAL_Calculate as its two variables, in that
    // order.
    const int32_t values[2] = {level, train};
    return CAL_Calculate(MEMORYTEXT_GetText_E(text), values, 2);
}
}  // namespace

// bytes is the least length the caller reads. For example, ACTDATA_IsSkill asks for 11 because it
// reads offset 10.
const uint8_t* ACTDATA_GetRow(int32_t act, int32_t bytes) {
    return EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, act, bytes);
}

bool ACTDATA_IsSkill(int32_t act) {
    const uint8_t* row = ACTDATA_GetRow(act, 11);
    return row != nullptr && (MEM_ReadUint8(row + 10) & 1u) != 0;
}

const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i) {
    // Offset 18 holds the unit count and offset 16 the first ACTUNITBASE row. Units are
    // consecutive rows: with a first row of 40 and a count of 3, i = 0..2 gives rows 40..42 and i
    // = 3 gives null.
    if (act == nullptr || i < 0 || i >= static_cast<int32_t>(MEM_ReadUint8(act + 18))) return nullptr;
    return EXCELDATA_GetRowSized(EXCELDATA_ACTUNITBASE, static_cast<int32_t>(MEM_ReadUint16(act + 16)) + i,
                                 ACTUNIT_ROW_SIZE);
}

int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level) {
    if (act == nullptr || level <= 0) return 0;
    // The mana formula's text id is at offset 12. When there is no training row, the value 1 is
    // used for it.
    return Formula(MEM_ReadUint16(act + 12), level, TrainValue(act, 1));
}

int32_t ACT_GetMana(const ACT* act) {
    if (act == nullptr) return 0;
    // Asks for 23 bytes because TrainValue reads offset 22.
    return ACTDATA_GetMana(ACTDATA_GetRow(act->nID, 23), act->nLevel);
}

int32_t ACTSYSTEM_FindDescID(int32_t act) {
    // Scans rows from 0 until the first row the table lacks. Only a single byte is compared, so an
    // act id above 255 never matches.
    for (int32_t r = 0;; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLDESCBASE, r, 1);
        if (row == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint8(row)) == act) return r;
    }
}

int32_t ACTSYSTEM_FindTrainID(int32_t charClass, int32_t slot) {
    for (int32_t r = 0;; ++r) {
        // Byte 0 of a training row is the class and byte 8 is the slot.
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, r, kTrainRow);
        if (row == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint8(row)) == charClass && static_cast<int32_t>(MEM_ReadUint8(row + 8)) == slot) {
            return r;
        }
    }
}

int32_t ACTSYSTEM_FindBuffID(int32_t act) {
    // Asks for 19 bytes because ACTDATA_GetActUnit reads up to offset 18. A missing row gives -1,
    // because its first unit is then null.
    const uint8_t* row = ACTDATA_GetRow(act, 19);
    for (int32_t i = 0;; ++i) {
        const uint8_t* unit = ACTDATA_GetActUnit(row, i);
        if (unit == nullptr) return -1;
        // The buff id is the signed byte at offset 3 of the first unit whose kind is a buff.
        if (MEM_ReadUint8(unit) == ACTUNIT_BUFF) return MEM_ReadInt8(unit + 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Damage getters

namespace {
int32_t Roll(CHARACTER* ch) {
    return MATH_GetRandom(CHAR_GetAttr(ch, CHAR_ATTR_MIN_DAMAGE), CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE));
}
int32_t Mean(CHARACTER* ch) {
    // Sums in 64 bits so two large bounds cannot overflow before the halving. For example, a
    // minimum of 7 and a maximum of 10 give 8.
    return static_cast<int32_t>(
        (static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_MIN_DAMAGE)) + CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE)) / 2);
}
}  // namespace

int32_t CHAR_GetAttackDamage(CHARACTER* ch) {
    // The sum is taken in 64 bits so that CHAR_ClampAmount sees the true value before any
    // narrowing.
    return CHAR_ClampAmount(static_cast<int64_t>(Roll(ch)) + CHAR_GetAttr(ch, CHAR_ATTR_DAMAGE_BONUS));
}

int32_t CHAR_GetMagicAttackDamage(CHARACTER* ch) {
    return CHAR_ClampAmount(static_cast<int64_t>(Roll(ch)) + CHAR_GetAttr(ch, CHAR_ATTR_MAGIC_BONUS));
}

int32_t CHAR_GetDefaultDamage(CHARACTER* ch) {
    return CHAR_ClampAmount(static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_DAMAGE_BONUS)) + Mean(ch));
}

int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch) {
    return CHAR_ClampAmount(static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_MAGIC_BONUS)) + Mean(ch));
}

int32_t CHAR_GetNormalDamage(CHARACTER* ch) {
    // The physical power attribute works in per-mille. For example, a default damage of 50 with a
    // power of 250 gives 50 × 1250 / 1000 = 62, with the half dropped.
    return CHAR_ClampAmount(static_cast<int64_t>(CHAR_GetDefaultDamage(ch)) *
                            (1000 + static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_PHYSICAL_POWER))) / 1000);
}

void CHAR_InitCoolTime(CHARACTER* ch) {
    if (ch == nullptr) return;
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) act->nCoolEnd = 0;
}

// ---------------------------------------------------------------------------------------------
// Act execution

namespace {
constexpr int32_t kRushAct = 14;
constexpr int32_t kBuffOnStun = 63, kStunAct = 69, kStunBoostAct = 76, kBuffAfterHeal = 29;
// Effect-info rows are asked for 5 bytes because offsets 0, 1 and 4 are read.
constexpr int32_t kEffectRow = 5;
constexpr int32_t kAttrExtraHit = 48, kAttrHealBuffChance = 65, kAttrHealBuffLevel = 66;
// Statuses read here.
constexpr uint32_t kStatusVanish = 6, kStatusInvulnerable = 9, kStatusMirror = 16, kStatusSelfHurt = 17;
// Monsters whose blows shake the screen as the player's do.
constexpr int32_t kShakingMonsters[] = {296, 186, 443, 424};
// Sounds of acts are loud for the player's own character.
constexpr int32_t kLoud = 100, kQuiet = 30;

// A listed character the act may still touch: in play and not yet brought down.
bool Touchable(const CHARACTER* ch) {
    return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE && ch->nLife > 0;
}

bool Shakes(const CHARACTER* ch) {
    // The active player always shakes. ch must not be null here; CHAR_ProcessAction has checked it
    // before this is called.
    if (ch == PLAYER_pActivePlayer) return true;
    if (ch->nKind != CHAR_KIND_MONSTER) return false;
    for (int32_t id : kShakingMonsters) {
        if (id == ch->nDataID) return true;
    }
    return false;
}

// A per-mille roll: it passes when the draw from MATH_GetRandom(1, 999) is below perMille.
bool Chance(int32_t perMille) { return MATH_GetRandom(1, 999) < perMille; }

bool Listed(CHARACTER* const* list, int32_t count, const CHARACTER* ch) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == ch) return true;
    }
    return false;
}
}  // namespace

void CHAR_ProcessAction(CHARACTER* ch) {
    if (ch == nullptr || ch->pAction == nullptr) return;
    const ACT* act = ch->pAction;
    // The row must hold every byte read below, up to the 16-bit sound at offset 26.
    const uint8_t* row = ACTDATA_GetRow(act->nID, ACTDATA_ROW_SIZE);
    if (row == nullptr) return;
    const uint32_t flags = MEM_ReadUint8(row + 10);
    // The vanish status is tested before the act runs, so the removal at the end depends on the
    // status the character had when it acted.
    const bool endVanish = CHAR_HasStatus(ch, kStatusVanish) && (flags & 0x04u) != 0;
    const int32_t delivery = MEM_ReadUint8(row + 7);
    // Delivery 0 does nothing at all, not even the sound.
    if (delivery == 0) return;
    // Delivery 2 launches one travelling effect for each target. Their units run later, when each
    // one strikes, not now.
    if (delivery == 2) {
        CHARACTER* list[ACT_TARGET_LIST_SIZE];
        // Offset 2 is the target kind and offset 5 the reach.
        const int32_t count = CHAR_MakeTargetList(ch, ch->pTarget, ch->x, ch->y, MEM_ReadUint8(row + 2),
                                                  MEM_ReadUint8(row + 5), list, ACT_TARGET_LIST_SIZE);
        for (int32_t i = 0; i < count; ++i) {
            // When ACTTRANSSYSTEM_Make finds no free slot, it returns null and that target is
            // simply not reached.
            if (Touchable(list[i])) ACTTRANSSYSTEM_Make(ch, list[i], act->nID, act->nLevel);
        }
    } else {
        CHAR_ProcessActionDirect(ch, ch->pTarget, ch->x, ch->y, act->nID, act->nLevel, CHAR_GetActDistance(ch, act));
        // Offsets 23 and 24 each name an effect put on the user itself. A value of -1 means none.
        for (int32_t at : {23, 24}) {
            const int32_t effect = MEM_ReadInt8(row + at);
            if (effect != -1) CHAR_AddActEffect(ch, ch, effect);
        }
        if (Shakes(ch)) {
            // Bit 0x08 of the flags byte shakes the map, and offset 11 gives the vibration
            // strength. Both apply only to characters that Shakes accepts.
            if ((flags & 0x08u) != 0) MAP_SetShake(1);
            const int32_t vibration = MEM_ReadUint8(row + 11);
            if (vibration > 0) VIBRATION_Play(vibration);
        }
    }
    if (endVanish) CHAR_RemoveState(ch, static_cast<int32_t>(kStatusVanish));
    const int32_t sound = MEM_ReadInt16(row + 26);
    // A sound id of -1 means none. The player's own character plays at volume 100 and everyone
    // else at 30.
    if (sound != -1) SOUNDSYSTEM_PlayWithVolume(sound, ch == PLAYER_pActivePlayer ? kLoud : kQuiet);
}

namespace {
constexpr int32_t kTargetKindAround = 11;
constexpr int32_t kSpreadingAct = 140, kSpreadingBuff = 46;

// Travelling effects of act 140: a listed character carrying buff 46 renews it, from the act's
// user, on every friend of its own within reach x 8 pixels.
void RenewSpreadingBuff(CHARACTER* source, CHARACTER* c, int32_t reach, int32_t level) {
    bool carries = false;
    // Stops at the first copy of buff 46 that it finds.
    for (const BUFF* b = c->pBuffList; b != nullptr && !carries; b = b->pNext) carries = b->nID == kSpreadingBuff;
    if (!carries || CHARSYSTEM_pPool == nullptr) return;
    // Compares squared distances in 64 bits, so no root is taken and nothing overflows. For
    // example, a reach of 10 gives 80 pixels, and a friend at offset (60, 50) has 6100 ≤ 6400, so
    // it is inside.
    const int64_t limit = static_cast<int64_t>(reach) * 8;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* x = &CHARSYSTEM_pPool[i];
        // Free pool slots and characters who are not friends of c are skipped.
        if (x->nSituation == CHAR_SITUATION_FREE || !CHAR_IsFriendly(c, x)) continue;
        const int64_t dx = x->x - c->x, dy = x->y - c->y;
        if (dx * dx + dy * dy > limit * limit) continue;
        BUFF* own = nullptr;
        for (BUFF* b = x->pBuffList; b != nullptr && own == nullptr; b = b->pNext) {
            if (b->nID == kSpreadingBuff) own = b;
        }
        // The friend's own copy comes off before the new one is made, so the buff is replaced
        // rather than stacked, and it now comes from source at level.
        CHAR_RemoveBuff(x, own);
        CHAR_CreateBuff(source, x, kSpreadingBuff, level);
    }
}

// The unit loop of an act around a point. A travelling effect passes its slot: units of target
// kind 11 then catch everyone around a point it reached (no explicit target).
void ProcessUnits(CHARACTER* a, CHARACTER* target, int32_t x, int32_t y, int32_t act, int32_t level, int32_t reach,
                  const ACTTRANS* slot) {
    const uint8_t* row = ACTDATA_GetRow(act, 23);
    if (row == nullptr) return;
    // The training value falls back to 0 here, while mana falls back to 1.
    const int32_t train = TrainValue(row, 0);
    // Characters on which a unit failed. Later units of the same act skip them, except units that
    // change the user's own attributes.
    CHARACTER* excluded[ACT_TARGET_LIST_SIZE];
    int32_t excludedCount = 0;
    CHARACTER* list[ACT_TARGET_LIST_SIZE];
    int32_t count = 0;
    // The target list is rebuilt only when the target kind changes from one unit to the next.
    // Units that follow each other with the same kind share one list, so the order of units in the
    // table matters.
    int32_t previousKind = -1;
    for (int32_t i = 0;; ++i) {
        const uint8_t* unit = ACTDATA_GetActUnit(row, i);
        if (unit == nullptr) break;
        const int32_t targetKind = MEM_ReadUint8(unit + 1);
        if (targetKind != previousKind) {
            CHARACTER* given = target;
            // A flight that has arrived gives no target, so a kind-11 list is built around the
            // point (x, y).
            if (slot != nullptr && targetKind == kTargetKindAround && slot->nState == ACTTRANS_STATE_ARRIVED) {
                given = nullptr;
            }
            count = CHAR_MakeTargetList(a, given, x, y, targetKind, reach, list, ACT_TARGET_LIST_SIZE);
            previousKind = targetKind;
        }
        // Unit layout: byte 0 is the kind, 1 the target kind, 3 the parameter, 4 the operator, 5
        // and 7 the two formula text ids, and 9 the effect.
        const int32_t kind = MEM_ReadUint8(unit);
        const int32_t param = MEM_ReadInt8(unit + 3);
        const int32_t op = MEM_ReadInt8(unit + 4);
        const int32_t effect = MEM_ReadInt8(unit + 9);
        const int32_t val1 = Formula(MEM_ReadUint16(unit + 5), level, train);
        const int32_t val2 = Formula(MEM_ReadUint16(unit + 7), level, train);
        // These units act on the user rather than on t, so a target's earlier failure does not
        // stop them.
        const bool onSelf = kind == ACTUNIT_SET_ATTR || kind == ACTUNIT_RESET_ATTR;
        for (int32_t k = 0; k < count; ++k) {
            CHARACTER* t = list[k];
            if (!Touchable(t)) continue;
            if (!onSelf && Listed(excluded, excludedCount, t)) continue;
            // Runs once for each unit and each listed target of act 140, and only for a travelling
            // effect.
            if (slot != nullptr && act == kSpreadingAct) RenewSpreadingBuff(a, t, reach, val1);
            int32_t value2 = val2;
            if (act == kRushAct && a != nullptr) {
                // The rush hits harder the farther a target stood from where it started.
                const int32_t fromX = static_cast<int32_t>(a->nRushFrom >> 16);
                const int32_t fromY = static_cast<int32_t>(a->nRushFrom & 0xFFFFu);
                const int32_t d = MAP_GetWaitCoordDistance(fromX, fromY, t->x, t->y);
                // The value is scaled by (100·d + 800) / 1000. A distance d of 0 gives 80%, 2
                // gives 100%, and 7 gives 150%. For example, val2 = 50 with d = 4 gives 50 × 1200
                // / 1000 = 60.
                value2 = static_cast<int32_t>(static_cast<int64_t>(val2) * (100 * d + 800) / 1000);
            }
            if (CHAR_ProcessActUnit(a, t, act, kind, param, op, val1, value2)) {
                if (effect >= 0) CHAR_AddEffect(a, t, effect);
            } else if (excludedCount < ACT_TARGET_LIST_SIZE) {
                excluded[excludedCount++] = t;
            }
        }
    }
}
}  // namespace

int32_t CHAR_ProcessActionDirect(CHARACTER* a, CHARACTER* target, int32_t x, int32_t y, int32_t act, int32_t level,
                                 int32_t reach) {
    ProcessUnits(a, target, x, y, act, level, reach, nullptr);
    return 1;
}

int32_t CHAR_ProcessActionDirectByActTrans(ACTTRANS* slot) {
    if (slot == nullptr) return 1;
    const uint8_t* transmit = EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMITBASE, slot->nTransmit, ACTTRANSMIT_ROW_SIZE);
    // The reach is byte 6 of the transmit row, or 0 when that row is missing.
    const int32_t reach = transmit != nullptr ? MEM_ReadUint8(transmit + 6) : 0;
    // The slot is passed along so that kind-11 units can use the point the effect has reached.
    ProcessUnits(slot->pSource, slot->pTarget, slot->x, slot->y, slot->nActID, slot->nActLevel, reach, slot);
    return 1;
}

bool CHAR_ProcessActUnit(CHARACTER* a, CHARACTER* t, int32_t act, int32_t kind, int32_t param, int32_t op, int32_t val1,
                         int32_t val2) {
    // An inactive user does nothing, and the unit counts as a failure on t.
    if (a == nullptr || t == nullptr || a->nSituation != CHAR_SITUATION_ACTIVE) return false;
    // Invulnerability stops only hostile users, so a friend's buffs and heals still land.
    if (CHAR_HasStatus(t, kStatusInvulnerable) && CHAR_IsHostile(a, t)) return false;
    int32_t damage = 0;
    switch (kind) {
    case ACTUNIT_PHYSICAL:
        // The operator combines the rolled damage with val1, then val2 is added and the sum is
        // clamped.
        damage = CHAR_ClampAmount(static_cast<int64_t>(UTIL_Calculate(op, CHAR_GetAttackDamage(a), val1)) + val2);
        if (CHAR_Act_DD(a, t, damage, act) < 1) return false;
        // A per-mille chance of a second hit. The second hit passes 2 in place of the act's id.
        if (const int32_t extra = CHAR_GetAttr(a, kAttrExtraHit); extra > 0 && Chance(extra)) {
            CHAR_Act_DD(a, t, damage, 2);
        }
        break;
    case ACTUNIT_MAGIC:
        damage = CHAR_ClampAmount(static_cast<int64_t>(UTIL_Calculate(op, CHAR_GetMagicAttackDamage(a), val1)) + val2);
        if (CHAR_Act_M_DD(a, t, damage, act) < 1) return false;
        break;
    case ACTUNIT_BUFF:
        // A val2 of 1000 always applies the buff; any other value is a per-mille chance.
        if (val2 != 1000 && !Chance(val2)) return false;
        CHAR_CreateBuff(a, t, param, val1);
        break;
    case ACTUNIT_STATE:
        if (!CHAR_Act_State(a, t, param, val2, val1)) return false;
        if (act == kStunAct) {
            if (const ACT* boost = CHAR_FindAction(a, kStunBoostAct); boost != nullptr) {
                CHAR_CreateBuff(a, t, kBuffOnStun, boost->nLevel);
            }
        }
        break;
    case ACTUNIT_HEAL:
        // The heal is based on the user's attribute named by param.
        CHAR_Act_Heal(a, t, CHAR_ClampAmount(static_cast<int64_t>(UTIL_Calculate(op, CHAR_GetAttr(a, param), val1)) + val2));
        if (const int32_t chance = CHAR_GetAttr(a, kAttrHealBuffChance); chance > 0 && Chance(chance)) {
            CHAR_CreateBuff(a, t, kBuffAfterHeal, CHAR_GetAttr(a, kAttrHealBuffLevel));
        }
        break;
    case ACTUNIT_SUMMON:
        if (!CHAR_Act_Summon(a, op)) return false;
        break;
    case ACTUNIT_SET_ATTR: CHAR_SetAttribute(a, param, UTIL_Calculate(op, CHAR_GetAttr(a, param), val1)); break;
    case ACTUNIT_RESET_ATTR: CHAR_ResetAttrUpdated(a, param); break;
    case ACTUNIT_COOL_RESET:
        // Only the first learned act of t with the id param has its cool time cleared.
        if (Chance(val1)) {
            for (ACT* learned = t->pActList; learned != nullptr; learned = learned->pNext) {
                if (learned->nID == param) {
                    learned->nCoolEnd = 0;
                    break;
                }
            }
        }
        break;
    case ACTUNIT_SUMMON_BOMB:
        if (!CHAR_Act_SummonBomb(a, t, val1)) return false;
        break;
    default: break;
    }
    // damage is still 0 for every kind other than physical or magic, so only those two kinds hurt
    // the user.
    if (CHAR_HasStatus(a, kStatusSelfHurt) && (kind == ACTUNIT_PHYSICAL || kind == ACTUNIT_MAGIC)) {
        CHAR_AddDamage(a, a, damage, CHAR_RESULT_PERIODIC, false);
    }
    if (CHAR_HasStatus(a, kStatusMirror) && t->nKind == CHAR_KIND_MONSTER) {
        const CHARSTATE* mirror = CHAR_FindCharState(a, static_cast<int32_t>(kStatusMirror));
        if (mirror != nullptr && mirror->pLinked != nullptr && mirror->pLinked->nDataID == t->nDataID) {
            const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, t->nDataID, 11);
            if (monster != nullptr) {
                // Adds 4% of the 32-bit value at offset 7 of the monster row. For example, 5000
                // gives 200. The product is taken in 64 bits so it cannot overflow.
                CHAR_AddLife(t, static_cast<int32_t>(static_cast<int64_t>(MEM_ReadUint32(monster + 7)) * 4 / 100));
            }
        }
    }
    return true;
}

void CHAR_AddEffect(CHARACTER* a, CHARACTER* t, int32_t id) {
    if (t == nullptr) return;
    // The plain hit effects 0 and 1 are not shown when the hostile side hits the player's side.
    if ((id == 0 || id == 1) && a != nullptr && a->nSide == CHAR_SIDE_HOSTILE && t->nSide == CHAR_SIDE_PLAYER) return;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, id, kEffectRow);
    if (row == nullptr) return;
    // A long fight can use up every effect node; the effect is then left out.
    EFFECT* effect = EFFECTPOOL_Allocate();
    if (effect == nullptr) return;
    effect->nGroup = static_cast<int8_t>(MEM_ReadInt8(row + 4));
    effect->nID = static_cast<int16_t>(id);
    effect->nAnimation = static_cast<int16_t>(MEM_ReadInt16(row));
    effect->nFrame = 0;
    // The effect takes the target's position at the moment it is added.
    effect->x = t->x;
    effect->y = t->y;
    EFFECTLIST_AddHead(&t->pEffectList, effect);
}

void CHAR_RemoveEffect(CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return;
    EFFECT* previous = nullptr;
    EFFECT* node = ch->pEffectList;
    while (node != nullptr) {
        if (node->nID == id) {
            // previous stays where it is, because it still comes before the returned node.
            node = EFFECTLIST_RemoveNode(&ch->pEffectList, previous, node);
        } else {
            previous = node;
            node = node->pNext;
        }
    }
}

