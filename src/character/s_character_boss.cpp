/*
 * Runs scripted boss monsters: a shared boss state word, tables of boss ids, a dispatch table from
 * monster id to a decision routine, and the announcements, tone flashes, target lists and staged
 * deaths those routines set off. Each call to CHARBOSS_ProcessAIOnCombat first counts down the
 * start delay armed by CHARBOSS_LearnAction, then runs the routine for the boss's id. The routine
 * reads g_nBossState, picks a ready act through the candidate and caster helpers, and moves the
 * state on so that later calls continue a multi-step attack. Skills and announcement rows come
 * from the monster skill tables reached through SkillTypeRow. Timed side effects such as flashes,
 * casting effects and act group removal are queued on the simple notifier with an 8-byte payload
 * that the callback reads back. The state word is one global shared by every routine that reads
 * it; CHARBOSS_LearnAction clears it when a boss other than the two spirits learns its skills.
 */
#include "character/s_character_boss.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "platform/RZ_kernel.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_simplenotifier.h"

// Phase word read and written by CastingBoss, the Evil Spirit, the Dark Devil and the Silver
// Dragon; each routine gives its values its own meaning, and 0 is the resting phase in all of
// them.
uint32_t g_nBossState = 0;

uint32_t CHARBOSS_GetBossState() { return g_nBossState; }

// Stores any value unchecked (the Silver Dragon uses 0 to 10) and returns it so a call can be used
// as the new state.
uint32_t CHARBOSS_SetBossState(uint32_t state) {
    g_nBossState = state;
    return g_nBossState;
}

namespace {
constexpr int32_t kMonsterSkillTypeOffset = 28;  // MONDATABASE +28: i8 skill type, negative none
constexpr int32_t kSkillTypeRow = 4;             // MONSKILLTYPEBASE: first row, count, first delay
constexpr int32_t kSkillRow = 2;                 // MONSKILLBASE: act id, level
constexpr int32_t kAnnounceRow = 9;              // MONSKILLBASE with the announcement: up to the style at +8
constexpr int32_t kSpiritA = 314;                // the spirits do not start a new fight
constexpr int32_t kSpiritB = 317;

// The monster's skill type; -1 for anything else or a monster without one.
int32_t SkillType(const CHARACTER* ch) {
    // Non-monsters and null give -1 before any table access; the requested size covers the signed
    // byte at +28, and a missing row also gives -1.
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return -1;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, kMonsterSkillTypeOffset + 1);
    return row != nullptr ? MEM_ReadInt8(row + kMonsterSkillTypeOffset) : -1;
}

// The MONSKILLTYPEBASE row of the monster's type, read as a u16 first MONSKILLBASE row at +0, a u8
// skill count at +2 and a u8 start delay at +3; null when SkillType is negative.
const uint8_t* SkillTypeRow(const CHARACTER* ch) {
    const int32_t type = SkillType(ch);
    return type >= 0 ? EXCELDATA_GetRowSized(EXCELDATA_MONSKILLTYPEBASE, type, kSkillTypeRow) : nullptr;
}
}  // namespace

// Reads skill i of the monster's type from MONSKILLBASE row first + i: act id byte at +0, level
// byte at +1. Returns 1 and fills whichever outputs are non-null, or 0 when there is no type, i is
// outside [0, count) or the row is missing. Example: first row 40, count 3 reads rows 40, 41, 42
// for i 0 to 2 and returns 0 for i 3, which ends CHARBOSS_LearnAction's loop.
int32_t CHARBOSS_GetSkills(const CHARACTER* ch, int32_t i, int32_t* act, int32_t* level) {
    const uint8_t* type = SkillTypeRow(ch);
    if (type == nullptr || i < 0 || i >= static_cast<int32_t>(MEM_ReadUint8(type + 2))) return 0;
    const uint8_t* row =
        EXCELDATA_GetRowSized(EXCELDATA_MONSKILLBASE, MEM_ReadUint16(type) + i, kSkillRow);
    if (row == nullptr) return 0;
    if (act != nullptr) *act = MEM_ReadUint8(row);
    if (level != nullptr) *level = MEM_ReadUint8(row + 1);
    return 1;
}

namespace {
// The same four ids as the Dark Devil family and routine rows; used by CHARBOSS_LearnAction,
// MakeTargetList and SetBossDying.
constexpr int32_t kDarkDevils[] = {297, 313, 436, 447};

// Linear scan of [first, last) against nDataID; null and non-monsters never match.
bool IsOneOf(const CHARACTER* ch, const int32_t* first, const int32_t* last) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return false;
    for (const int32_t* id = first; id != last; ++id) {
        if (*id == ch->nDataID) return true;
    }
    return false;
}
}  // namespace

// Teaches a monster every skill listed for its type and arms its start delay.
void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level) {
    (void)act;
    if (ch == nullptr) return;
    // Cleared first so a monster without a skill type starts deciding at once.
    ch->nBossCount = 0;
    // Any boss except the two spirits restarts the shared phase at 0, so a spirit produced
    // mid-fight leaves the running boss's phase alone.
    if (CHARBOSS_IsBoss(ch) != 0 && ch->nDataID != kSpiritA && ch->nDataID != kSpiritB) CHARBOSS_SetBossState(0);
    const uint8_t* type = SkillTypeRow(ch);
    if (type == nullptr) return;
    // The counter is a signed byte counted down to 0: a delay above 127 in the data waits 127.
    const uint32_t delay = MEM_ReadUint8(type + 3);
    // Example: a delay byte of 200 stores 127, a byte of 30 stores 30; CHARBOSS_ProcessAIOnCombat
    // removes one per call.
    ch->nBossCount = static_cast<int8_t>(delay > 127 ? 127 : delay);
    // Dark Devils also register every listed skill in an act group, whether or not it is already
    // known.
    const bool darkDevil = IsOneOf(ch, std::begin(kDarkDevils), std::end(kDarkDevils));
    int32_t id = 0;
    int32_t rowLevel = 0;
    // The loop runs from i 0 until CHARBOSS_GetSkills reports no row; id and rowLevel hold the
    // current row.
    for (int32_t i = 0; CHARBOSS_GetSkills(ch, i, &id, &rowLevel) != 0; ++i) {
        if (darkDevil) ACTGROUP_AddGroupbyActID(ch, id);
        ACT* known = CHAR_FindAction(ch, id);
        // A known act only has its level synced to the row, and is reinitialised from the skill
        // data only when the level changed.
        if (known != nullptr) {
            if (known->nLevel != rowLevel) {
                known->nLevel = static_cast<uint8_t>(rowLevel);
                CHAR_InitializeFromSkill(ch, id);
            }
            continue;
        }
        ACT* node = ACTPOOL_Allocate();
        if (node == nullptr) {
            // With the pool empty a Dark Devil stops learning the remaining rows; other monsters
            // go on to the next row.
            if (darkDevil) break;
            continue;
        }
        node->nID = static_cast<uint16_t>(id);
        node->nLevel = static_cast<uint8_t>(level);
        // A node the character refuses is returned to the pool so it is not left allocated.
        if (!CHAR_AddAction(ch, node)) {
            ACTPOOL_Free(node);
            continue;
        }
        CHAR_InitializeFromSkill(ch, id);
    }
}


namespace {
// The ids CHARBOSS_IsBoss accepts; they include the spirit and clone ids 314, 317, 319 and 320,
// which kNoSight, IsSpirit and CHARBOSS_LearnAction treat apart.
constexpr uint16_t kBosses[] = {10,  11,  23,  32,  46,  56,  108, 135, 153, 155, 160, 161, 162, 184, 186,
                                187, 222, 223, 235, 295, 296, 297, 312, 313, 314, 316, 317, 319, 320, 400,
                                424, 431, 432, 433, 434, 435, 436, 440, 441, 442, 443, 444, 445, 446, 447,
                                448, 449, 450, 451, 464, 465, 466, 475, 476, 477, 478, 480};
}  // namespace

// Returns 1 for a monster whose id is in kBosses, 0 for null, other kinds and other ids.
int32_t CHARBOSS_IsBoss(const CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return 0;
    for (uint16_t id : kBosses) {
        if (id == ch->nDataID) return 1;
    }
    return 0;
}

namespace {
constexpr int32_t kNoSight[] = {314, 317, 319, 320};  // bosses that keep their computed sight
// Sight values written by CHARBOSS_GetSight and CHARGUARD_GetSight in place of the caller's value.
constexpr int32_t kBossSight = 60;
constexpr int32_t kGuardSight = 120;
// Guard ids form the inclusive range 481 to 486.
constexpr int32_t kFirstGuard = 481;
constexpr int32_t kLastGuard = 486;
constexpr int32_t kSpiritAct = 133;                   // the spirits' act on their AI target
constexpr uint32_t kStatusSilenced = 8;               // skill acts are blocked
constexpr int32_t kAttrUnitKind = 4;                  // act units that change an attribute
constexpr int32_t kBubbleLift = 20;                   // a bubble sits this far above the boss plus its type's height
constexpr int32_t kTypeHeightOffset = 4;              // ANIMATIONTYPEBASE +4: u8 height
// Banner delay and duration passed to INSTANTMSGSYSTEM_Add when an announcement row asks for the
// map-name style.
constexpr int32_t kBannerDelay = 5;
constexpr uint8_t kBannerDuration = 30;

// The fixed default attacks of the four families.
struct Family {
    // The default attack act given to every id listed with it; -1 pads unused slots of ids.
    int32_t act;
    int32_t ids[5];
};
constexpr Family kFamilies[] = {
    {137, {135, 435, 442, 465, 478}},  // Medusa
    {163, {153, 295, 433, 446, -1}},   // Ceres
    {127, {186, 296, 424, 443, -1}},   // Silver Dragon
    {111, {297, 313, 436, 447, -1}},   // Dark Devil
};

// What a casting effect's notifier carries: the boss and the effect.
struct CastingRecord {
    // Heap block made by CHARBOSS_AnnounceAction; only its address travels in the notifier
    // payload, and CHARBOSS_AddEffectForCasting frees it.
    CHARACTER* boss;
    int32_t effect;
};
// The payload carries the record's address by bytewise copy, so the pointer must fit in the
// notifier's user data.
static_assert(sizeof(CastingRecord*) <= sizeof(NOTIFIER::userData), "the record's address fits the user data");

struct Routine {
    // A decision routine and up to five monster ids that use it; -1 pads unused slots.
    CHARBOSS_AIFUNC fn;
    int32_t ids[5];
};
const Routine kRoutines[] = {
    {CHARBOSS_ProcessAIForSatan, {10, 440, 466, 480, -1}},
    {CHARBOSS_ProcessAIForJudar, {11, 441, 475, -1, -1}},
    {CHARBOSS_ProcessAIForKrull, {23, 448, -1, -1, -1}},
    {CHARBOSS_ProcessAIForKilghern, {32, 431, 477, -1, -1}},
    {CHARBOSS_ProcessAIForNecromencer, {46, 434, 451, 464, 476}},
    {CHARBOSS_ProcessAIForEvilSpirit, {56, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForMilline, {108, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForMedusa, {135, 435, 442, 465, 478}},
    {CHARBOSS_ProcessAIForCeres1, {153, 433, 446, -1, -1}},
    {CHARBOSS_ProcessAIForJudehka, {155, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForBrugal, {160, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForDakon, {161, 444, -1, -1, -1}},
    {CHARBOSS_ProcessAIForLachriel, {162, 400, -1, -1, -1}},
    {CHARBOSS_ProcessAIForKenzin, {184, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForSilverDragon, {186, 296, 424, 443, -1}},
    {CHARBOSS_ProcessAIForPhrysia, {187, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForKain_1, {222, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForKain_2, {223, 450, -1, -1, -1}},
    {CHARBOSS_ProcessAIForDrolenKing, {235, 449, -1, -1, -1}},
    {CHARBOSS_ProcessAIForCeres2, {295, -1, -1, -1, -1}},
    {CHARBOSS_ProcessAIForDarkDevil, {297, 313, 436, 447, -1}},
    {CHARBOSS_ProcessAIForKhadis, {312, 432, 445, -1, -1}},
    {CHARBOSS_ProcessAIForAdelaSnake, {316, -1, -1, -1, -1}},
};

// No null check: CHARBOSS_ProcessAIOnCombat tests ch before calling it.
bool IsSpirit(const CHARACTER* ch) { return ch->nDataID == kSpiritA || ch->nDataID == kSpiritB; }

// The height of the boss's animation type that lifts its bubble; 0 outside the table.
int32_t BubbleHeight(const CHARACTER* boss) {
    // Reads the u8 height at +4 of the boss's animation type row; a missing row gives 0, leaving
    // only kBubbleLift.
    const uint8_t* type = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONTYPEBASE, CHAR_GetAnimationType(boss),
                                                kTypeHeightOffset + 1);
    return type != nullptr ? static_cast<int32_t>(MEM_ReadUint8(type + kTypeHeightOffset)) : 0;
}
}  // namespace

// Indexed by data id minus CHARBOSS_AIFUNC_FIRST; as a global it starts zeroed, so slots with no
// routine stay null.
CHARBOSS_AIFUNC CHARBOSS_pAIFunc[CHARBOSS_AIFUNC_COUNT];

namespace {
// Fills the dispatch table before anything runs.
const bool g_bAIFuncFilled = [] {
    // Runs during static initialisation so the table is filled before any lookup; ids below
    // CHARBOSS_AIFUNC_FIRST, including the -1 padding, are skipped.
    for (const Routine& r : kRoutines) {
        for (int32_t id : r.ids) {
            if (id >= CHARBOSS_AIFUNC_FIRST) CHARBOSS_pAIFunc[id - CHARBOSS_AIFUNC_FIRST] = r.fn;
        }
    }
    return true;
}();
}  // namespace

CHARBOSS_AIFUNC CHARBOSS_GetAIFunc(int32_t id) {
    // Ids outside [FIRST, FIRST + COUNT) give null, as do ids inside the range with no routine.
    if (id < CHARBOSS_AIFUNC_FIRST || id >= CHARBOSS_AIFUNC_FIRST + CHARBOSS_AIFUNC_COUNT) return nullptr;
    return CHARBOSS_pAIFunc[id - CHARBOSS_AIFUNC_FIRST];
}

// Picks a boss's next act; a return of 0 with a null act means the caller uses the default attack.
// While nBossCount is nonzero the call only counts it down (a negative count is cleared) and
// returns 0. Example: count 3 blocks three calls (3 to 2, 2 to 1, 1 to 0) and the fourth runs the
// routine.
int32_t CHARBOSS_ProcessAIOnCombat(CHARACTER* ch, bool engaging, ACT** act) {
    ACT* chosen = nullptr;
    // Cleared before any early return so the caller never reads a stale act.
    if (act != nullptr) *act = nullptr;
    if (ch == nullptr) return 0;
    if (ch->nBossCount != 0) {
        if (ch->nBossCount > 0) --ch->nBossCount;
        else ch->nBossCount = 0;
        return 0;
    }
    int32_t result = 0;
    if (IsSpirit(ch)) {
        // The two spirits begin act 133 on their AI target themselves and report 0 to the caller.
        CHAR_BeginActionID(ch, kSpiritAct, CHAR_FindTargetAsAI(ch));
    } else if (CHARBOSS_AIFUNC fn = CHARBOSS_GetAIFunc(ch->nDataID); fn != nullptr) {
        result = fn(ch, engaging, &chosen);
    }
    // Nothing chosen is the default attack: the caller sees a null act.
    if (result == 0 || chosen == nullptr) return 0;
    if (act != nullptr) *act = chosen;
    // Only acts other than the default attack get a bubble, banner or casting effect.
    if (chosen != CHAR_GetDefaultAttack(ch)) CHARBOSS_AnnounceAction(ch, chosen);
    return result;
}

// Shows the text and queues the casting effect listed for an act in the boss type's MONSKILLBASE
// rows. Layout used: +0 act id byte, +2 notifier delay, +3 signed 16-bit effect id, +5 a byte
// passed to the bubble, +6 text id, +8 style.
void CHARBOSS_AnnounceAction(CHARACTER* boss, const ACT* act) {
    if (boss == nullptr || act == nullptr) return;
    const uint8_t* type = SkillTypeRow(boss);
    if (type == nullptr) return;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(type));
    // Only the first row's length is checked here; when it fails, no act of this type is
    // announced.
    if (EXCELDATA_GetRowSized(EXCELDATA_MONSKILLBASE, first, kAnnounceRow) == nullptr) return;
    const uint8_t* row = nullptr;
    // Searches from the last row down and stops at the first match, so with duplicate act ids the
    // highest row wins.
    for (int32_t i = static_cast<int32_t>(MEM_ReadUint8(type + 2)) - 1; i >= 0 && row == nullptr; --i) {
        const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_MONSKILLBASE, first + i, kAnnounceRow);
        if (r != nullptr && MEM_ReadUint8(r) == act->nID) row = r;
    }
    if (row == nullptr) return;

    const char* text = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 6)));
    if (text != nullptr && text[0] != '\0') {
        // Style 0 floats a bubble over the boss; any other style shows the map-name banner.
        if (MEM_ReadUint8(row + 8) == 0) {
            // Example: an animation type height of 40 puts the bubble 60 above the boss's y.
            const int32_t lift = kBubbleLift + BubbleHeight(boss);
            INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, text, boss->x, boss->y - lift, 0,
                                 static_cast<uint8_t>(MEM_ReadUint8(row + 5)), 0, boss);
        } else {
            INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, text, 0, 0, kBannerDelay, kBannerDuration, 0, nullptr);
        }
    }

    // A negative effect id means no casting effect; otherwise the effect is queued for the delay
    // in byte +2.
    const int32_t effect = MEM_ReadInt16(row + 3);
    if (effect < 0) return;
    auto* record = static_cast<CastingRecord*>(MEM_Malloc(sizeof(CastingRecord)));
    if (record == nullptr) return;
    record->boss = boss;
    record->effect = effect;
    uint8_t data[8];
    // The 8-byte payload holds the record's address, which the callback copies back out.
    std::memcpy(data, &record, sizeof(record));
    // Without a notifier entry the record would never be freed.
    if (SIMPLENOTIFIER_Add(MEM_ReadUint8(row + 2), CHARBOSS_AddEffectForCasting, data) == 0) MEM_Free(record);
}

// Notifier callback for CHARBOSS_AnnounceAction: copies the record address out of the user data,
// plays the effect at the boss's position at firing time on the top layer, and frees the record
// whatever the boss's situation.
void CHARBOSS_AddEffectForCasting(NOTIFIER* entry) {
    if (entry == nullptr) return;
    CastingRecord* record = nullptr;
    std::memcpy(&record, entry->userData, sizeof(record));
    if (record == nullptr) return;
    const CHARACTER* boss = record->boss;
    // A record freed meanwhile holds no character any more: its old place shows nothing.
    if (boss != nullptr && boss->nSituation != CHAR_SITUATION_DEAD_MEMBER && boss->nSituation != CHAR_SITUATION_FREE) {
        EFFECTSYSTEM_AddEffectWithEffectID(record->effect, boss->x, boss->y, EFFECT_LAYER_TOP, false);
    }
    MEM_Free(record);
}

// Decides whether a boss may start an act now, testing in order cooling, silence and the act's
// condition; Ready() accepts only CHAR_ACTION_READY.
int32_t CHARBOSS_GetActionState(CHARACTER* boss, const ACT* act) {
    if (boss == nullptr || act == nullptr) return CHAR_ACTION_NONE;
    // An act whose cool end equals the global counter counts as cooled.
    if (act->nCoolEnd > g_nGlobalCoolTimeCount) return CHAR_ACTION_COOLING;
    // Only skill acts are blocked by the silenced status; other acts pass through.
    if (ACTDATA_IsSkill(act->nID) && CHAR_HasStatus(boss, kStatusSilenced)) return CHAR_ACTION_SILENCED;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 7);
    // The condition id is the byte at +6 of the act row; a missing row counts as a failed
    // condition.
    if (row == nullptr || !CHAR_CheckCondition(boss, static_cast<int32_t>(MEM_ReadUint8(row + 6)))) {
        return CHAR_ACTION_CONDITION;
    }
    return CHAR_ACTION_READY;
}

// Gives members of the four families their family's default attack; any other monster returns
// false. Example: monster 443 maps to act 127.
bool CHARBOSS_MakeDefaultAttack(CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return false;
    int32_t id = -1;
    for (const Family& f : kFamilies) {
        for (int32_t m : f.ids) {
            if (m == ch->nDataID) id = f.act;
        }
    }
    if (id < 0) return false;
    // An existing default attack is renumbered in place and its info refreshed, instead of
    // pointing at a different act.
    if (ch->pDefaultAttack != nullptr) {
        if (ch->pDefaultAttack->nID != id) {
            ch->pDefaultAttack->nID = static_cast<uint16_t>(id);
            CHAR_UpdateActionInfo(ch, ch->pDefaultAttack);
        }
        return true;
    }
    ACT* known = CHAR_FindAction(ch, id);
    if (known == nullptr) {
        // The act is learnt at level 1 when unknown, then looked up again because learning does
        // not hand back the node.
        if (!CHAR_LearnAction(ch, id, 1)) return false;
        known = CHAR_FindAction(ch, id);
        if (known == nullptr) return false;
    }
    ch->pDefaultAttack = known;
    return true;
}

// Overwrites the caller's sight only for bosses outside kNoSight; for everything else the value
// passed in stays.
void CHARBOSS_GetSight(const CHARACTER* ch, int32_t* sight) {
    if (sight == nullptr || CHARBOSS_IsBoss(ch) == 0) return;
    if (IsOneOf(ch, std::begin(kNoSight), std::end(kNoSight))) return;
    *sight = kBossSight;
}

// Guards 481 to 486 see 120; any other character leaves the caller's value unchanged.
void CHARGUARD_GetSight(const CHARACTER* ch, int32_t* sight) {
    if (sight == nullptr || ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return;
    if (ch->nDataID >= kFirstGuard && ch->nDataID <= kLastGuard) *sight = kGuardSight;
}

// Returns the first used pool slot in pool order with that kind and id; the routines also use it
// as a plain existence test.
CHARACTER* CHARBOSS_FindCharacter(int32_t kind, int32_t id) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (ch->nSituation != CHAR_SITUATION_FREE && ch->nKind == kind && ch->nDataID == id) return ch;
    }
    return nullptr;
}

// Members minus dead ones; spirit skills need more than one living hero.
int32_t CHARBOSS_GetAlivePartySize() { return PARTY_GetSize() - PARTY_GetDeadCount(); }

// Applies an act's attribute-changing units straight to a character. Units are walked from index 0
// until none is returned; each unit of kind 4 names an attribute (+3), an operation (+4) and a
// formula text (+5). The formula gets two inputs, the given level and byte +4 of the act's
// skill-train row (0 without that row), and UTIL_Calculate combines the attribute's current value
// with the result under that operation.
void CHARBOSS_SetAttritueFromSkill(CHARACTER* ch, int32_t act, int32_t level) {
    const uint8_t* row = ACTDATA_GetRow(act, ACTDATA_ROW_SIZE);
    if (ch == nullptr || row == nullptr) return;
    const uint8_t* train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, MEM_ReadInt8(row + 22), 5);
    const int32_t values[2] = {level, train != nullptr ? static_cast<int32_t>(MEM_ReadUint8(train + 4)) : 0};
    for (int32_t k = 0;; ++k) {
        const uint8_t* unit = ACTDATA_GetActUnit(row, k);
        if (unit == nullptr) break;
        if (static_cast<int32_t>(MEM_ReadUint8(unit)) != kAttrUnitKind) continue;
        const int32_t index = MEM_ReadInt8(unit + 3);
        const int32_t value =
            CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(unit + 5))), values, 2);
        CHAR_SetAttribute(ch, index, UTIL_Calculate(MEM_ReadInt8(unit + 4), CHAR_GetAttr(ch, index), value));
    }
}

// ---------------------------------------------------------------------------------------------
// Boss behaviours: the routines, their candidates and casters, target lists, spirits, clones and
// staged deaths.

bool CHARBOSS_DarkdevilCallInternalDarkness = false;

namespace {
// Attribute index read by LifePercent as the maximum life.
constexpr int32_t kAttrMaxLife = 21;
constexpr int32_t kAttrHardened = 81;       // Ceres's hardening, applied once
constexpr int32_t kFar = 8;                 // distance from which the dragon and the Dark Devil keep away
constexpr int32_t kLowLife = 30;            // the life percent at which bosses change tactics

// Monster ids whose presence blocks a second summon, or that are raised, killed or bonded by the
// routines below.
constexpr int32_t kNecroSummon = 315, kNecroSpirit = 317, kSnake = 316, kDevilSpirit = 314;
constexpr int32_t kCloneA = 319, kCloneB = 320, kDakonSummon = 382, kCeresSummon = 453;

// Status ids set or tested on bosses, spirits, clones and heroes.
constexpr uint32_t kStatusChangedForm = 9, kStatusNewSpirit = 13, kStatusSpiritBond = 18, kStatusDarkness = 20;
// Durations passed to CHAR_SetCharState with the changed form, spirit bond and darkness statuses.
constexpr int32_t kChangedFormUnits = 2184, kSpiritBondUnits = 1800, kDarknessUnits = 15;
// Buff ids removed from heroes and masters when a bond or clone ends.
constexpr int32_t kBuffRaised = 28, kBuffCloneBond = 38, kBuffSpiritBond = 39, kBuffSpiritHold = 40,
                  kBuffMasterBond = 41;

constexpr int32_t kEffectCurse = 48, kEffectGaze = 10, kEffectCloneStrike = 25, kEffectCloneLink = 29;
constexpr int32_t kPoisonSymbol = 91;
// Damage result kind passed to CHAR_AddDamage when a clone strikes its hero.
constexpr int32_t kDamageResultClone = 8;
// Notifier delay before the Dark Devil's act groups are removed after its death.
constexpr int32_t kRemoveGroupsDelay = 30;

constexpr int32_t kNecromencers[] = {46, 434, 451, 464, 476};
constexpr int32_t kSatans[] = {10, 440, 466, 480};
constexpr int32_t kMedusas[] = {135, 435, 442, 465, 478};
constexpr int32_t kDragons[] = {186, 296, 424, 443};
constexpr int32_t kEvilSpirits[] = {56};

template <size_t N>
bool IsIn(const CHARACTER* ch, const int32_t (&ids)[N]) {
    return IsOneOf(ch, std::begin(ids), std::end(ids));
}

// The known act of an id when the boss may use it now; null otherwise.
ACT* Ready(CHARACTER* boss, int32_t id) {
    ACT* act = CHAR_FindAction(boss, id);
    return act != nullptr && CHARBOSS_GetActionState(boss, act) == CHAR_ACTION_READY ? act : nullptr;
}

// -1 doubles as "not available" in the candidate functions.
int32_t ReadyID(CHARACTER* boss, int32_t id) { return Ready(boss, id) != nullptr ? id : -1; }

// The first ready act of a list; null when none is.
ACT* FirstReady(CHARACTER* boss, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
        if (ACT* act = Ready(boss, id); act != nullptr) return act;
    }
    return nullptr;
}

// Truncated integer percent with a 64-bit product so large lives cannot overflow; a zero maximum
// gives 0, which counts as low life. Example: life 299 of 1000 gives 29, below kLowLife.
int32_t LifePercent(CHARACTER* boss) {
    const int64_t max = CHAR_GetAttr(boss, kAttrMaxLife);
    return max == 0 ? 0 : static_cast<int32_t>(int64_t{boss->nLife} * 100 / max);
}

bool Exists(int32_t id) { return CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, id) != nullptr; }

int32_t Distance(CHARACTER* boss) { return CHAR_GetDistance(boss, boss->pTarget); }

// Ends a decision: a chosen skill starts cooling down. 1 with an act, 0 without.
int32_t Choose(CHARACTER* boss, ACT* chosen, ACT** out) {
    if (chosen != nullptr && ACTDATA_IsSkill(chosen->nID)) CHAR_SetActionNextTime(boss, chosen);
    if (out != nullptr) *out = chosen;
    return chosen != nullptr ? 1 : 0;
}

// The same without the cool-down.
int32_t ChooseOnly(ACT* chosen, ACT** out) {
    if (out != nullptr) *out = chosen;
    return chosen != nullptr ? 1 : 0;
}

// A plain boss: the first ready act of its list.
int32_t ChooseFirstReady(CHARACTER* boss, ACT** out, std::initializer_list<int32_t> ids) {
    // A null boss yields 0 and a null act without touching any table.
    if (boss == nullptr) return ChooseOnly(nullptr, out);
    return Choose(boss, FirstReady(boss, ids), out);
}

// ---- flash schedules on the boss filter list ----

void PushAt(uint32_t tick, int32_t value) {
    uint8_t data[8] = {};
    MEM_WriteUint32(data, static_cast<uint32_t>(value));
    SIMPLENOTIFIER_Add(tick, CHARBOSS_AddGammaFilter, data);
}

void PopAt(uint32_t tick) { SIMPLENOTIFIER_Add(tick, CHARBOSS_DeleteGammaFilter, nullptr); }

// The pop is queued ahead of the push for the same tick, so the new tone replaces the top entry
// instead of stacking on it.
void ReplaceAt(uint32_t tick, int32_t value) {
    PopAt(tick);
    PushAt(tick, value);
}

// Replaces the tone with each value in turn, one tick after another from the first tick.
void ReplaceFrom(uint32_t first, std::initializer_list<int32_t> values) {
    for (int32_t v : values) ReplaceAt(first++, v);
}

void PlayEffectAbove(const CHARACTER* boss, int32_t effect, int32_t lift) {
    EFFECTSYSTEM_AddEffectWithEffectID(effect, boss->x, boss->y - lift, EFFECT_LAYER_TOP, false);
}

// A character that stands on the map: used, and not a dead party member.
bool IsPresent(const CHARACTER* ch) {
    // A null character is never present.
    return ch != nullptr && ch->nSituation != CHAR_SITUATION_FREE && ch->nSituation != CHAR_SITUATION_DEAD_MEMBER;
}

// The living party members in slot order; their number.
int32_t LivingMembers(CHARACTER** out) {
    int32_t n = 0;
    for (int32_t i = 0; i < 3; ++i) {
        CHARACTER* member = PARTY_GetMember(i);
        if (IsPresent(member)) out[n++] = member;
    }
    return n;
}

// The hero a status of the character is linked to; null when the status is off or unlinked.
CHARACTER* LinkedHero(const CHARACTER* ch, uint32_t status) {
    // Reads the status node's linked character, which the bond functions set to the partner.
    if (ch == nullptr || !CHAR_HasStatus(ch, status)) return nullptr;
    const CHARSTATE* node = CHAR_FindCharState(ch, static_cast<int32_t>(status));
    return node != nullptr ? node->pLinked : nullptr;
}

// Every used monster of the id loses its life; it dies through its own processing.
void TakeLife(int32_t id) {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        // Only the life is set; the situation is left to each monster's own processing.
        if (ch->nSituation != CHAR_SITUATION_FREE && ch->nKind == CHAR_KIND_MONSTER && ch->nDataID == id) ch->nLife = 0;
    }
}

// Leaves a character already dying untouched so its dying situation is not set again.
void SetDying(CHARACTER* ch) {
    if (ch->nSituation != CHAR_SITUATION_DYING) CHAR_SetSituation(ch, CHAR_SITUATION_DYING);
}

// Raises a spirit over a random living hero; the hero, or null when none qualifies or the pool is full.
CHARACTER* RaiseSpirit(int32_t id) {
    // The hero is drawn at random among living members before the spirit is produced; when the
    // pool is full nothing else changes.
    CHARACTER* living[3] = {};
    const int32_t n = LivingMembers(living);
    if (n == 0) return nullptr;
    CHARACTER* hero = living[MATH_GetRandom(0, n - 1)];
    CHARACTER* spirit = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, id);
    if (spirit == nullptr) return nullptr;
    CHAR_RemoveBuffbyID(hero, kBuffRaised);
    spirit->pTarget = hero;
    CHAR_SetCharStateOn(spirit, kStatusNewSpirit);
    spirit->x = hero->x;
    // The spirit stands at the hero's x, 4 below the hero's y, and the hero carries the bond
    // linked to the spirit.
    spirit->y = static_cast<int16_t>(hero->y + 4);
    CHAR_SetCharState(hero, spirit, kStatusSpiritBond, kSpiritBondUnits);
    return hero;
}

// A shadow clone of the hero beside it: its looks, its equipment and the darkness bond.
void RaiseClone(CHARACTER* devil, CHARACTER* hero) {
    // A hero with animation type 0 gets clone id 319, any other type 320.
    CHARACTER* clone = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, CHAR_GetAnimationType(hero) != 0 ? kCloneB : kCloneA);
    if (clone == nullptr) return;
    CHAR_RemoveBuffbyID(hero, kBuffRaised);
    clone->pTarget = hero;
    // Opposite of the hero's facing among four directions, e.g. direction 0 gives 2.
    const int32_t back = (hero->nDir + 2) % 4;
    int32_t x = devil->x, y = devil->y;
    // Looks for a free spot behind the hero with the arguments 32 and 48; without one the clone
    // stands on the Dark Devil.
    if (!CHAR_FindCharacterLocation(hero, clone, back, 32, 48, &x, &y)) {
        x = devil->x;
        y = devil->y;
    }
    // The clone fights on the Dark Devil's side and is made active at once, without a separate
    // spawn step.
    clone->nSide = devil->nSide;
    clone->x = static_cast<int16_t>(x);
    clone->y = static_cast<int16_t>(y);
    clone->nDir = static_cast<int8_t>(back);
    clone->nSituation = CHAR_SITUATION_ACTIVE;
    CHAR_AddActEffect(devil, clone, kEffectCloneLink);
    CHAR_SetCharState(hero, clone, kStatusDarkness, kDarknessUnits);
    clone->nClass = hero->nClass;
    clone->nDisplayType = static_cast<int8_t>(CHAR_GetDisplayType(hero));
    clone->nDisplayInfo = static_cast<int16_t>(CHAR_GetDisplayInfo(hero));
    // Each worn item is copied as a new item created from the hero's item data, so the clone looks
    // the same; the costume index is rebuilt after.
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        const ITEM* worn = CHAR_GetEquipItem(hero, slot);
        if (worn == nullptr) continue;
        ITEM* copy = ITEMSYSTEM_CreateItem(ITEM_GetItemData(worn));
        if (copy != nullptr) CHAR_SetEquipItem(clone, slot, copy);
    }
    CHAR_UpdateCostumePartsIndex(clone);
}

// Steps the Silver Dragon's type-two attack through kNext; zeroed when a mode starts or ends.
uint32_t nModeCount = 0;  // the Silver Dragon's mode counter
}  // namespace

// Clears the dragon's counter and the Dark Devil's darkness flag; the shared boss state is left as
// it is.
void CHARBOSS_ResetBehaviours() {
    nModeCount = 0;
    CHARBOSS_DarkdevilCallInternalDarkness = false;
}

// ---- casters ----

void CHARBOSS_CastingForSatan(CHARACTER* boss, int32_t candidate) {
    // Tick 1 pushes 80 and replaces it with 60, the tone falls to 0 by tick 4, climbs back to 80
    // over ticks 5 to 9 and is popped at tick 10.
    PushAt(1, 80);
    ReplaceFrom(1, {60, 40, 20, 0});
    ReplaceFrom(5, {0, 20, 40, 60, 80});
    PopAt(10);
    // The curse effect plays only for candidate 147.
    if (boss != nullptr && candidate == 147) PlayEffectAbove(boss, kEffectCurse, 0);
}

void CHARBOSS_CastingForEvil(CHARACTER*, int32_t) {
    // The same flash as Satan's without the effect.
    PushAt(1, 80);
    ReplaceFrom(1, {60, 40, 20, 0});
    ReplaceFrom(5, {0, 20, 40, 60, 80});
    PopAt(10);
}

void CHARBOSS_CastingForNecromencer(CHARACTER* boss, int32_t candidate) {
    // Falls from 83 to 0 over ticks 1 to 5, climbs back to 49 over ticks 6 to 9, popped at tick
    // 10; candidate 134 adds the curse effect 30 above the boss.
    PushAt(1, 83);
    ReplaceFrom(1, {66, 49, 32, 15, 0});
    ReplaceFrom(6, {0, 15, 32, 49});
    PopAt(10);
    if (boss != nullptr && candidate == 134) PlayEffectAbove(boss, kEffectCurse, 30);
}

void CHARBOSS_CastingForKain(CHARACTER*, int32_t) {
    // Tick 1 pushes 70 and replaces it with 40, tick 2 gives 0, ticks 3 to 5 climb 0, 40, 70,
    // popped at tick 6.
    PushAt(1, 70);
    ReplaceFrom(1, {40, 0});
    ReplaceFrom(3, {0, 40, 70});
    PopAt(6);
}

// Runs the gaze flash (80 at tick 1, then 60 down to 5 and up to 66 over ticks 2 to 7, popped at
// tick 8) and returns act 139 without testing it; the candidate already did.
ACT* CHARBOSS_MedusaGaze(CHARACTER* boss) {
    PushAt(1, 80);
    ReplaceFrom(2, {60, 40, 20, 5, 33, 66});
    PopAt(8);
    if (boss == nullptr) return nullptr;
    PlayEffectAbove(boss, kEffectGaze, 15);
    return CHAR_FindAction(boss, 139);
}

ACT* CHARBOSS_MedusaPoison(CHARACTER* boss) {
    // Tone falls from 83 to 5 over ticks 1 to 6, holds until tick 23, climbs back to 83 by tick 27
    // and is popped at tick 28.
    PushAt(1, 83);
    ReplaceFrom(2, {66, 49, 32, 15, 5});
    ReplaceFrom(23, {15, 32, 49, 66, 83});
    PopAt(28);
    return boss != nullptr ? CHAR_FindAction(boss, 140) : nullptr;
}

namespace {
// 75 at tick 1, down to 5 by tick 4, held until the pop at tick 8.
void DarkDevilFlash() {
    PushAt(1, 75);
    ReplaceFrom(2, {50, 25, 5});
    PopAt(8);
}
}  // namespace

ACT* CHARBOSS_DarkDevilSpiritControl(CHARACTER* boss) {
    DarkDevilFlash();
    return boss != nullptr ? CHAR_FindAction(boss, 112) : nullptr;
}

ACT* CHARBOSS_DarkDevilnternalDarkness(CHARACTER* boss) {
    DarkDevilFlash();
    // Consumed once by CHARBOSS_MakeTargetList for act 118, which raises the clones and clears it.
    CHARBOSS_DarkdevilCallInternalDarkness = true;
    return boss != nullptr ? CHAR_FindAction(boss, 118) : nullptr;
}

// ---- candidates ----

int32_t CHARBOSS_bCanUseSkillForNecromencer(CHARACTER* boss) {
    // Below 30 percent life: act 136 while no summon 315 exists. At 30 percent or more: act 135
    // while no spirit 317 exists and more than one hero lives. Otherwise act 134 if ready, else
    // -1. Example: 25 percent with the summon alive falls back to 134.
    if (boss == nullptr) return -1;
    if (LifePercent(boss) < kLowLife) {
        if (Ready(boss, 136) != nullptr && !Exists(kNecroSummon)) return 136;
    } else if (Ready(boss, 135) != nullptr && !Exists(kNecroSpirit) && CHARBOSS_GetAlivePartySize() > 1) {
        return 135;
    }
    return ReadyID(boss, 134);
}

int32_t CHARBOSS_bCanUseSkillForSatan(CHARACTER* boss) {
    if (boss == nullptr) return -1;
    // Act 147 has priority; 146 is the fallback.
    if (Ready(boss, 147) != nullptr) return 147;
    return ReadyID(boss, 146);
}

namespace {
// The id of the first ready act in the list's order; -1 for a null boss or when none is ready.
int32_t FirstReadyID(CHARACTER* boss, std::initializer_list<int32_t> ids) {
    if (boss == nullptr) return -1;
    const ACT* act = FirstReady(boss, ids);
    return act != nullptr ? act->nID : -1;
}
}  // namespace

int32_t CHARBOSS_bCanUseSkillForKain_1(CHARACTER* boss) { return FirstReadyID(boss, {178, 177, 179}); }
int32_t CHARBOSS_bCanUseSkillForKain_2(CHARACTER* boss) { return FirstReadyID(boss, {180, 177, 181}); }
int32_t CHARBOSS_bCanUseSkillForEvil(CHARACTER* boss) { return FirstReadyID(boss, {144, 143, 145}); }
int32_t CHARBOSS_bCanUseSkillForDakon(CHARACTER* boss) {
    if (boss == nullptr) return -1;
    // Act 188 only while no summon 382 exists, otherwise 189.
    if (!Exists(kDakonSummon) && Ready(boss, 188) != nullptr) return 188;
    return ReadyID(boss, 189);
}
int32_t CHARBOSS_bCanUseSkillForKenzin(CHARACTER* boss) {
    if (boss == nullptr) return -1;
    // Below 30 percent act 192 takes first place; above it 192 is never offered.
    if (LifePercent(boss) < kLowLife) return FirstReadyID(boss, {192, 194, 193});
    return FirstReadyID(boss, {193, 194});
}
int32_t CHARBOSS_bCanUseSkillForLachriel(CHARACTER* boss) { return FirstReadyID(boss, {190, 191}); }
int32_t CHARBOSS_bCanUseSkillForMedusa(CHARACTER* boss) {
    if (boss == nullptr) return -1;
    // At or below 30 percent (inclusive, unlike the Necromencer's test) and with no snake 316, act
    // 138 comes first.
    if (LifePercent(boss) <= kLowLife && !Exists(kSnake) && Ready(boss, 138) != nullptr) return 138;
    return FirstReadyID(boss, {139, 140});
}
int32_t CHARBOSS_bCanUseSkillTypeTwoForSilverdragon(CHARACTER* boss) {
    // The type-two attack is act 130 alone.
    return boss != nullptr ? ReadyID(boss, 130) : -1;
}
int32_t CHARBOSS_bCanUseSkillTypeOneForSilverdragon(CHARACTER* boss) {
    if (boss == nullptr) return -1;
    if (Ready(boss, 131) != nullptr) return 131;
    // Act 131 when ready; act 121 only from kFar or more away; -1 otherwise.
    if (Distance(boss) >= kFar) return ReadyID(boss, 121);
    return -1;
}

// ---- the casting bosses ----

namespace {
// The three-step casting machine: cast and hold the casting act, then fire. The fired act comes
// from fire(); the caster registers the flash.
int32_t CastingBoss(CHARACTER* boss, ACT** out, int32_t castAct, int32_t (*candidate)(CHARACTER*),
                    void (*caster)(CHARACTER*, int32_t), ACT* (*fire)(CHARACTER*)) {
    // Uses shared states 0, 1 and 2. State 0 asks the candidate and, when one exists, returns the
    // casting act, runs the caster's flash and moves to 1. State 1 returns the casting act again
    // and moves to 2. State 2 returns fire()'s act and goes back to 0. Any other state returns 0
    // and leaves it unchanged. Example: no candidate at state 0 returns 0 and stays at 0.
    if (out != nullptr) *out = nullptr;
    if (boss == nullptr) return 0;
    ACT* chosen = nullptr;
    switch (CHARBOSS_GetBossState()) {
    case 0: {
        const int32_t cand = candidate(boss);
        if (cand < 0) return 0;
        chosen = CHAR_FindAction(boss, castAct);
        caster(boss, cand);
        CHARBOSS_SetBossState(1);
        break;
    }
    case 1:
        chosen = CHAR_FindAction(boss, castAct);
        CHARBOSS_SetBossState(2);
        break;
    case 2:
        // The fired act is chosen again here, so the candidate seen at state 0 only picks the
        // flash.
        chosen = fire(boss);
        CHARBOSS_SetBossState(0);
        break;
    default: return 0;
    }
    return Choose(boss, chosen, out);
}

ACT* FireNecromencer(CHARACTER* boss) {
    // Re-runs the candidate at firing time; null when nothing is ready.
    const int32_t cand = CHARBOSS_bCanUseSkillForNecromencer(boss);
    return cand >= 0 ? CHAR_FindAction(boss, cand) : nullptr;
}

// The first ready of two acts, else the third even when it is not ready.
ACT* FireOf(CHARACTER* boss, int32_t a, int32_t b, int32_t last) {
    ACT* act = FirstReady(boss, {a, b});
    return act != nullptr ? act : CHAR_FindAction(boss, last);
}

ACT* FireSatan(CHARACTER* boss) {
    ACT* act = Ready(boss, 147);
    // Act 147 when ready, else act 146 even if it is cooling.
    return act != nullptr ? act : CHAR_FindAction(boss, 146);
}
ACT* FireKain1(CHARACTER* boss) { return FireOf(boss, 178, 177, 179); }
ACT* FireKain2(CHARACTER* boss) { return FireOf(boss, 180, 177, 181); }
}  // namespace

int32_t CHARBOSS_ProcessAIForNecromencer(CHARACTER* boss, bool, ACT** act) {
    // Necromencer's casting act is 152; Satan's is 153 and both Kains use 176.
    return CastingBoss(boss, act, 152, CHARBOSS_bCanUseSkillForNecromencer, CHARBOSS_CastingForNecromencer,
                       FireNecromencer);
}

int32_t CHARBOSS_ProcessAIForSatan(CHARACTER* boss, bool, ACT** act) {
    return CastingBoss(boss, act, 153, CHARBOSS_bCanUseSkillForSatan, CHARBOSS_CastingForSatan, FireSatan);
}

int32_t CHARBOSS_ProcessAIForKain_1(CHARACTER* boss, bool, ACT** act) {
    return CastingBoss(boss, act, 176, CHARBOSS_bCanUseSkillForKain_1, CHARBOSS_CastingForKain, FireKain1);
}

int32_t CHARBOSS_ProcessAIForKain_2(CHARACTER* boss, bool, ACT** act) {
    return CastingBoss(boss, act, 176, CHARBOSS_bCanUseSkillForKain_2, CHARBOSS_CastingForKain, FireKain2);
}

int32_t CHARBOSS_ProcessAIForEvilSpirit(CHARACTER* boss, bool, ACT** act) {
    // A two-step version of CastingBoss: state 0 casts act 154 with the flash and moves to 1,
    // state 1 fires 144, 143 or else 145 and returns to 0; other states give 0.
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    ACT* chosen = nullptr;
    switch (CHARBOSS_GetBossState()) {
    case 0: {
        const int32_t cand = CHARBOSS_bCanUseSkillForEvil(boss);
        if (cand < 0) return 0;
        chosen = CHAR_FindAction(boss, 154);
        CHARBOSS_CastingForEvil(boss, cand);
        CHARBOSS_SetBossState(1);
        break;
    }
    case 1:
        chosen = FireOf(boss, 144, 143, 145);
        CHARBOSS_SetBossState(0);
        break;
    default: return 0;
    }
    return Choose(boss, chosen, act);
}

// ---- the plain bosses ----

int32_t CHARBOSS_ProcessAIForAdelaSnake(CHARACTER* boss, bool, ACT** act) { return ChooseFirstReady(boss, act, {151}); }
int32_t CHARBOSS_ProcessAIForCeres1(CHARACTER* boss, bool, ACT** act) {
    const int32_t result = ChooseFirstReady(boss, act, {158, 159, 160});
    // Choosing act 160 while the hardened attribute is 0 applies act 160's attribute units at
    // level 1.
    if (result != 0 && (*act)->nID == 160 && CHAR_GetAttr(boss, kAttrHardened) == 0) {
        CHARBOSS_SetAttritueFromSkill(boss, 160, 1);
    }
    return result;
}
int32_t CHARBOSS_ProcessAIForCeres2(CHARACTER* boss, bool, ACT** act) {
    // Priority: acts 159 and 160; then act 162 once summon 453's first state has run 90 percent of
    // its duration; then act 161 while no summon exists. Example: 45 of 50 elapsed gives 90 and
    // allows 162.
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    ACT* chosen = FirstReady(boss, {159, 160});
    if (chosen == nullptr) {
        const CHARACTER* summon = CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, kCeresSummon);
        if (summon != nullptr && summon->pStateList != nullptr) {
            const CHARSTATE* first = summon->pStateList;
            // A zero duration counts as 0 percent rather than dividing by zero.
            const int32_t run = first->nDuration == 0 ? 0 : first->nElapsed * 100 / first->nDuration;
            if (run >= 90) chosen = Ready(boss, 162);
        }
    }
    if (chosen == nullptr && !Exists(kCeresSummon)) chosen = Ready(boss, 161);
    const int32_t result = Choose(boss, chosen, act);
    // The same one-time hardening as Ceres1, tested on the chosen act.
    if (chosen != nullptr && chosen->nID == 160 && CHAR_GetAttr(boss, kAttrHardened) == 0) {
        CHARBOSS_SetAttritueFromSkill(boss, 160, 1);
    }
    return result;
}
int32_t CHARBOSS_ProcessAIForBrugal(CHARACTER* boss, bool, ACT** act) {
    const int32_t result = ChooseFirstReady(boss, act, {171, 172});
    // Each chosen act's name, from the u16 text id at the start of its act row, goes to the kernel
    // log.
    if (result != 0) {
        const uint8_t* row = ACTDATA_GetRow((*act)->nID, 2);
        const char* name = row != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row))) : nullptr;
        RZ_knlPrintk("[%s %s:%d] %s\n", "s_character_boss", "CHARBOSS_ProcessAIForBrugal", __LINE__,
                     name != nullptr ? name : "");
    }
    return result;
}
int32_t CHARBOSS_ProcessAIForDakon(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    const int32_t id = CHARBOSS_bCanUseSkillForDakon(boss);
    // An id the boss no longer knows yields a null act and 0.
    return Choose(boss, id >= 0 ? CHAR_FindAction(boss, id) : nullptr, act);
}
int32_t CHARBOSS_ProcessAIForDrolenKing(CHARACTER* boss, bool, ACT** act) {
    return ChooseFirstReady(boss, act, {182, 184, 183});
}
int32_t CHARBOSS_ProcessAIForJudar(CHARACTER* boss, bool, ACT** act) { return ChooseFirstReady(boss, act, {164, 165, 166}); }
int32_t CHARBOSS_ProcessAIForJudehka(CHARACTER* boss, bool, ACT** act) {
    return ChooseFirstReady(boss, act, {167, 168, 169});
}
int32_t CHARBOSS_ProcessAIForKenzin(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    const int32_t id = CHARBOSS_bCanUseSkillForKenzin(boss);
    return Choose(boss, id >= 0 ? CHAR_FindAction(boss, id) : nullptr, act);
}
int32_t CHARBOSS_ProcessAIForKhadis(CHARACTER* boss, bool, ACT** act) { return ChooseFirstReady(boss, act, {185, 186, 187}); }
int32_t CHARBOSS_ProcessAIForKilghern(CHARACTER* boss, bool, ACT** act) { return ChooseFirstReady(boss, act, {141, 142}); }
int32_t CHARBOSS_ProcessAIForKrull(CHARACTER* boss, bool, ACT** act) {
    // At or below 30 percent act 150 goes first; above it 150 is never offered.
    if (boss != nullptr && LifePercent(boss) <= kLowLife) return ChooseFirstReady(boss, act, {150, 148, 149});
    return ChooseFirstReady(boss, act, {148, 149});
}
int32_t CHARBOSS_ProcessAIForLachriel(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    const int32_t id = CHARBOSS_bCanUseSkillForLachriel(boss);
    return Choose(boss, id >= 0 ? CHAR_FindAction(boss, id) : nullptr, act);
}
int32_t CHARBOSS_ProcessAIForMilline(CHARACTER* boss, bool, ACT** act) {
    // At or below 30 percent act 156 goes first; above it only 155 and 157.
    if (boss != nullptr && LifePercent(boss) <= kLowLife) return ChooseFirstReady(boss, act, {156, 155, 157});
    return ChooseFirstReady(boss, act, {155, 157});
}
int32_t CHARBOSS_ProcessAIForPhrysia(CHARACTER* boss, bool, ACT** act) { return ChooseFirstReady(boss, act, {175, 173, 174}); }

int32_t CHARBOSS_ProcessAIForMedusa(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    const int32_t id = CHARBOSS_bCanUseSkillForMedusa(boss);
    ACT* chosen = nullptr;
    // Acts 139 and 140 go through their casters, which queue flashes and return the act.
    if (id == 139) {
        chosen = CHARBOSS_MedusaGaze(boss);
    } else if (id == 140) {
        chosen = CHARBOSS_MedusaPoison(boss);
        // The poison also floats symbol 91's text 64 above the boss when that text is non-empty.
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SYMBOLBASE, kPoisonSymbol, 2);
        const char* text = row != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row))) : nullptr;
        if (text != nullptr && text[0] != '\0') {
            INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, text, boss->x, boss->y - 64, 0, 24, 0, nullptr);
        }
    } else if (id >= 0) {
        chosen = CHAR_FindAction(boss, id);
    }
    return Choose(boss, chosen, act);
}

// ---- the Dark Devil ----

int32_t CHARBOSS_ForceDyingSpiritControl(CHARACTER* ch) {
    // Kills a spirit or clone whose bond partner is gone. The spirit bond is tested before
    // darkness; with neither status it returns 0. A partner still present also gives 0; otherwise
    // life becomes 0, the situation dying, and 1 is returned.
    if (ch == nullptr) return 0;
    const CHARSTATE* node = nullptr;
    if (CHAR_HasStatus(ch, kStatusSpiritBond)) {
        node = CHAR_FindCharState(ch, kStatusSpiritBond);
    } else if (CHAR_HasStatus(ch, kStatusDarkness)) {
        node = CHAR_FindCharState(ch, kStatusDarkness);
    } else {
        return 0;
    }
    if (node != nullptr && IsPresent(node->pLinked)) return 0;
    ch->nLife = 0;
    CHAR_SetSituation(ch, CHAR_SITUATION_DYING);
    return 1;
}

// Has a side effect: an existing spirit 314 is passed to CHARBOSS_ForceDyingSpiritControl and 0 is
// returned, so no second spirit is raised. Without a spirit it gives 1 when more than one hero
// lives.
int32_t CHARBOSS_GetSpiritControlCount(CHARACTER*) {
    if (CHARACTER* spirit = CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, kDevilSpirit); spirit != nullptr) {
        CHARBOSS_ForceDyingSpiritControl(spirit);
        return 0;
    }
    return CHARBOSS_GetAlivePartySize() > 1 ? 1 : 0;
}

// Phase 0 is the normal form and phase 1 the changed form. From 30 percent life up, phase 0
// prefers act 115 when 112 is ready and a spirit may be raised, then 110, then 111 when close, 113
// and act 0; phase 1 casts spirit control (112), returns to form with 116 once no spirit exists,
// or uses 114 or 117. Below 30 percent, phase 0 tries 110, internal darkness (118), then 111 or
// act 0, and phase 1 picks 116.
int32_t CHARBOSS_ProcessAIForDarkDevil(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    ACT* chosen = nullptr;
    const uint32_t phase = CHARBOSS_GetBossState();
    const auto act0 = [&] { return CHAR_FindAction(boss, 0); };
    if (LifePercent(boss) >= kLowLife) {
        if (phase == 0) {
            if (Ready(boss, 112) != nullptr && CHARBOSS_GetSpiritControlCount(boss) > 0) {
                chosen = CHAR_FindAction(boss, 115);
            } else if ((chosen = Ready(boss, 110)) == nullptr) {
                // Act 111 is taken without a readiness check.
                if (Distance(boss) < kFar) chosen = CHAR_FindAction(boss, 111);
                if (chosen == nullptr) chosen = Ready(boss, 113);
                if (chosen == nullptr) chosen = act0();
            }
        } else if (phase == 1) {
            if (Ready(boss, 112) != nullptr && CHARBOSS_GetSpiritControlCount(boss) > 0) {
                chosen = CHARBOSS_DarkDevilSpiritControl(boss);
            } else if (!Exists(kDevilSpirit)) {
                chosen = CHAR_FindAction(boss, 116);
            } else {
                chosen = Ready(boss, 114);
                if (chosen == nullptr) chosen = CHAR_FindAction(boss, 117);
            }
        }
    } else if (phase == 0) {
        if ((chosen = Ready(boss, 110)) == nullptr) {
            if (Ready(boss, 118) != nullptr) {
                chosen = CHARBOSS_DarkDevilnternalDarkness(boss);
            } else {
                chosen = Distance(boss) < kFar ? CHAR_FindAction(boss, 111) : act0();
            }
        }
    } else if (phase == 1) {
        chosen = CHAR_FindAction(boss, 116);
    }
    // Choosing 115 enters phase 1 and puts the changed-form status on the boss; 116 leaves it and
    // removes the status.
    if (chosen != nullptr && chosen->nID == 115) {
        CHARBOSS_SetBossState(1);
        CHAR_SetCharState(boss, boss, kStatusChangedForm, kChangedFormUnits);
    } else if (chosen != nullptr && chosen->nID == 116) {
        CHARBOSS_SetBossState(0);
        CHAR_RemoveState(boss, kStatusChangedForm);
    }
    return Choose(boss, chosen, act);
}

// ---- the Silver Dragon ----

void CHARBOSS_SetSilverDragonAttackMode(const ACT* act) {
    const uint32_t phase = CHARBOSS_GetBossState();
    if (act == nullptr) {
        nModeCount = 0;
        CHARBOSS_SetBossState(8);
        return;
    }
    switch (act->nID) {
    case 119:
        if (phase == 1) {
            CHARBOSS_SetBossState(2);
        } else if (phase == 3) {
            CHARBOSS_SetBossState(4);
            ++nModeCount;
        }
        break;
    case 120:
    case 121:
    case 122:
    case 131:
        CHARBOSS_SetBossState(phase == 0 ? 1 : 8);
        nModeCount = 0;
        break;
    case 123: CHARBOSS_SetBossState(9); break;
    case 124: CHARBOSS_SetBossState(10); break;
    case 130:
    case 132: {
        // The counter walks the type-two attack through its phases; 1 waits for the flash.
        static constexpr int32_t kNext[7][2] = {{3, 1}, {-1, 1}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 0}};
        // Trace: 130 at phase 0 with counter 0 sets phase 3, counter 1; 119 then gives phase 4,
        // counter 2; act 132 gives 4, 5, 6 and 7 with counters 3 to 6; a final 130 at phase 7
        // gives phase 8, counter 0. Counter 7 or above leaves everything unchanged.
        if (nModeCount < 7 && kNext[nModeCount][0] >= 0) {
            CHARBOSS_SetBossState(static_cast<uint32_t>(kNext[nModeCount][0]));
            nModeCount = static_cast<uint32_t>(kNext[nModeCount][1]);
        }
        break;
    }
    default: CHARBOSS_SetBossState(0); break;
    }
}

namespace {
// The horizontal offset of an act's travelling effect (its add row's start x); 0 without one.
int32_t TravelOffsetX(int32_t actId) {
    // Chains three rows: the act row's byte +8 picks the transmit row, its byte +7 picks the add
    // row, and the add row's signed 16-bit value at +1 is the offset.
    const uint8_t* act = ACTDATA_GetRow(actId, 9);
    if (act == nullptr) return 0;
    const uint8_t* transmit = EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMITBASE, MEM_ReadInt8(act + 8), 8);
    if (transmit == nullptr) return 0;
    const uint8_t* add = EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMIT_ADDBASE, MEM_ReadInt8(transmit + 7), 3);
    return add != nullptr ? MEM_ReadInt16(add + 1) : 0;
}

void GiveDragonTarget(CHARACTER* boss) {
    // Keeps an existing target and asks the AI for one only when there is none.
    if (boss->pTarget == nullptr) boss->pTarget = CHAR_FindTargetAsAI(boss);
}
}  // namespace

int32_t CHARBOSS_ProcessAIForSilverDragon(CHARACTER* boss, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
    if (boss == nullptr) return 0;
    ACT* chosen = nullptr;
    // Returns through ChooseOnly, so cool-downs are set explicitly where skills fire (phases 2 and
    // 7), not for every choice.
    switch (CHARBOSS_GetBossState()) {
    case 0: {
        int32_t id = CHARBOSS_bCanUseSkillTypeTwoForSilverdragon(boss);
        if (id < 0) id = CHARBOSS_bCanUseSkillTypeOneForSilverdragon(boss);
        // Type one first returns act 0 and sets phase 1; type two returns act 0 and sets phase 3,
        // so the wind-up starts on the next call.
        if (id >= 0) {
            CHARBOSS_SetSilverDragonAttackMode(CHAR_FindAction(boss, id));
            chosen = CHAR_FindAction(boss, 0);
        } else {
            chosen = Ready(boss, 126);
            if (chosen == nullptr) {
                GiveDragonTarget(boss);
                if (Distance(boss) >= kFar) chosen = CHAR_FindAction(boss, 0);
            }
            // Act 126 returns to phase 0; act 0 chosen from far away also does; with no choice the
            // phase goes to 8.
            CHARBOSS_SetSilverDragonAttackMode(chosen);
        }
        break;
    }
    case 1:
    case 3:
        if (CHARBOSS_GetBossState() == 3) {
            // Phase 3 only: a long flash falling from 96 by 4 per tick to 0 at tick 24, climbing
            // from -4 at tick 27 back up, popped at tick 52.
            PushAt(1, 96);
            for (int32_t k = 0; k < 24; ++k) ReplaceAt(static_cast<uint32_t>(1 + k), 92 - 4 * k);
            for (int32_t k = 0; k < 25; ++k) ReplaceAt(static_cast<uint32_t>(27 + k), -4 + 4 * k);
            PopAt(52);
        }
        chosen = CHAR_FindAction(boss, 119);
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    case 2: {
        const int32_t id = CHARBOSS_bCanUseSkillTypeOneForSilverdragon(boss);
        if (id >= 0) {
            ACT* skill = CHAR_FindAction(boss, id);
            // The cool-down is set on the candidate's id, before any aiming swaps it.
            if (skill != nullptr && ACTDATA_IsSkill(skill->nID)) CHAR_SetActionNextTime(boss, skill);
            int32_t aimed = id;
            // Example: boss x 100 with offset 20 gives x 120; a target at 110 lies left of 112 and
            // gets act 120, a target at 140 lies right of 136 and gets 122, anything between keeps
            // 121.
            if (id == 121 && boss->pTarget != nullptr) {
                const int32_t x = boss->x + TravelOffsetX(121);
                if (x - 8 > boss->pTarget->x) {
                    aimed = 120;
                } else if (x + 16 < boss->pTarget->x) {
                    aimed = 122;
                }
            }
            chosen = CHAR_FindAction(boss, aimed);
        } else {
            chosen = CHAR_FindAction(boss, 0);
        }
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    }
    case 4:
    case 5:
    case 6:
        chosen = CHAR_FindAction(boss, 132);
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    case 7: {
        const int32_t id = CHARBOSS_bCanUseSkillTypeTwoForSilverdragon(boss);
        if (id >= 0) {
            chosen = CHAR_FindAction(boss, id);
            if (chosen != nullptr && ACTDATA_IsSkill(chosen->nID)) CHAR_SetActionNextTime(boss, chosen);
            GiveDragonTarget(boss);
            // Without an AI target a random party slot is taken, living or not.
            if (boss->pTarget == nullptr && PARTY_GetSize() > 0) {
                boss->pTarget = PARTY_GetMember(MATH_GetRandom(0, PARTY_GetSize() - 1));
            }
        }
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    }
    case 8:
        chosen = CHAR_FindAction(boss, 0);
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    case 9:
        // Death flash: 80 at tick 1, down to 20 by tick 4; it stays pushed until phase 10 pops it.
        PushAt(1, 80);
        ReplaceFrom(2, {60, 40, 20});
        chosen = CHAR_FindAction(boss, 124);
        CHARBOSS_SetSilverDragonAttackMode(chosen);
        break;
    case 10:
        PopAt(12);
        chosen = CHAR_FindAction(boss, 124);
        // Phase 10 ends the fight: the boss goes dying and the phase is not moved again.
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
        break;
    default: break;
    }
    return ChooseOnly(chosen, act);
}

// ---- target lists ----

int32_t CHARBOSS_MakeTargetList(CHARACTER* boss, CHARACTER*, int32_t x, int32_t y, int32_t, int32_t range,
                                CHARACTER** out, int32_t max) {
    if (out == nullptr || max <= 0) return 0;
    for (int32_t i = 0; i < 3 && i < max; ++i) out[i] = nullptr;
    // pAction is the act the boss is performing, whose id picks the rule.
    if (boss == nullptr || boss->pAction == nullptr) return 0;
    const int32_t act = boss->pAction->nID;
    // Satan's act 146 hits a random member other than the current target; with one member, member
    // 0.
    if (IsIn(boss, kSatans) && act == 146) {
        const int32_t size = PARTY_GetSize();
        if (size <= 0) return 0;
        CHARACTER* pick = PARTY_GetMember(0);
        if (size > 1) {
            CHARACTER* others[3] = {};
            int32_t n = 0;
            for (int32_t i = 0; i < size && i < 3; ++i) {
                CHARACTER* member = PARTY_GetMember(i);
                if (member != nullptr && member != boss->pTarget) others[n++] = member;
            }
            if (n == 0) return 0;
            pick = others[MATH_GetRandom(0, n - 1)];
        }
        if (pick == nullptr) return 0;
        out[0] = pick;
        return 1;
    }
    // Necromencer's act 135 raises the spirit and targets the hero it bonds.
    if (IsIn(boss, kNecromencers) && act == 135) {
        CHARACTER* hero = RaiseSpirit(kNecroSpirit);
        if (hero == nullptr) return 0;
        out[0] = hero;
        return 1;
    }
    if (IsIn(boss, kDarkDevils)) {
        if (act == 110) {
            // Act 110 applies only while the boss has no target; it takes the first present member
            // in slot order within range * 8 of (x, y).
            if (boss->pTarget != nullptr) return 0;
            const int64_t reach = int64_t{range} * 8;
            for (int32_t i = 0; i < 3; ++i) {
                CHARACTER* member = PARTY_GetMember(i);
                if (!IsPresent(member)) continue;
                const int64_t dx = member->x - x, dy = member->y - y;
                // Squared distances in 64 bits. Example: range 5 gives reach 40; a member 30 away
                // on both axes has 1800 > 1600 and is skipped.
                if (dx * dx + dy * dy <= reach * reach) {
                    out[0] = member;
                    return 1;
                }
            }
            return 0;
        }
        if (act == 112) {
            // The spirit is raised only when CHARBOSS_GetSpiritControlCount allows one.
            if (CHARBOSS_GetSpiritControlCount(boss) != 1) return 0;
            CHARACTER* hero = RaiseSpirit(kDevilSpirit);
            if (hero == nullptr) return 0;
            out[0] = hero;
            return 1;
        }
        if (act == 118) {
            // The flag makes act 118 raise clones once per casting; it is cleared after.
            if (!CHARBOSS_DarkdevilCallInternalDarkness) return 0;
            int32_t n = 0;
            for (int32_t i = 0; i < 3; ++i) {
                CHARACTER* member = PARTY_GetMember(i);
                if (!IsPresent(member)) continue;
                // Every present member gets a clone, but only the first max are written out, and
                // the count returned is capped at max.
                if (n < max) out[n] = member;
                ++n;
                RaiseClone(boss, member);
            }
            CHARBOSS_DarkdevilCallInternalDarkness = false;
            return n < max ? n : max;
        }
    }
    return 0;
}

// ---- clones and staged deaths ----

void CHARBOSS_ProcessInternalDarkness(CHARACTER* clone, int32_t mode) {
    // Ends a clone's darkness bond with its hero; a clone whose hero is not present is left
    // untouched. Mode 5 also strikes the hero with the clone's life and plays the strike effect.
    CHARACTER* hero = LinkedHero(clone, kStatusDarkness);
    if (!IsPresent(hero)) return;
    // The strike is the life the clone has now: ending the bond below takes it.
    const int32_t life = clone->nLife;
    CHAR_RemoveBuffbyID(hero, kBuffCloneBond);
    if (mode == 5) {
        CHAR_AddDamage(clone, hero, life, kDamageResultClone, false);
        EFFECTSYSTEM_AddEffectWithEffectID(kEffectCloneStrike, clone->x, clone->y, EFFECT_LAYER_TOP, false);
    }
    SetDying(clone);
}

// A vanishing clone strikes its hero through mode 5.
void CHARBOSS_SetDisappear(CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return;
    if (ch->nDataID == kCloneA || ch->nDataID == kCloneB) CHARBOSS_ProcessInternalDarkness(ch, 5);
}

// Puts a boss and its companions into their death. Returns 1 once the character is dying, 0 for
// null and for Silver Dragons.
int32_t CHARBOSS_SetBossDying(CHARACTER* boss) {
    if (boss == nullptr) return 0;
    if (IsIn(boss, kNecromencers)) {
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
        // The Necromencer's spirit and summon lose their life and die through their own
        // processing.
        TakeLife(kNecroSpirit);
        TakeLife(kNecroSummon);
    } else if (IsIn(boss, kEvilSpirits)) {
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
        TakeLife(kDevilSpirit);
    } else if (IsIn(boss, kMedusas)) {
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
        TakeLife(kSnake);
    } else if (IsIn(boss, kDragons)) {
        // A dragon below phase 9 starts death act 123 and enters phase 9; its routine sets it
        // dying at phase 10, so repeated calls do not restart the sequence.
        if (CHARBOSS_GetBossState() < 9) {
            CHAR_BeginActionID(boss, 123, CHAR_FindTargetAsAI(boss));
            CHARBOSS_SetBossState(9);
        }
        return 0;
    } else if (IsIn(boss, kDarkDevils)) {
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
        TakeLife(kDevilSpirit);
        TakeLife(kCloneA);
        TakeLife(kCloneB);
        // The boss's address goes in the payload for CHARBOSS_RemoveActGroupSys, queued
        // kRemoveGroupsDelay ahead.
        uint8_t data[8] = {};
        std::memcpy(data, &boss, sizeof boss);
        SIMPLENOTIFIER_Add(kRemoveGroupsDelay, CHARBOSS_RemoveActGroupSys, data);
    } else if (boss->nKind == CHAR_KIND_MONSTER && boss->nDataID == kDevilSpirit) {
        // A dying spirit 314 frees its hero from the spirit bond buff.
        if (CHARACTER* hero = LinkedHero(boss, kStatusSpiritBond); hero != nullptr) {
            CHAR_RemoveBuffbyID(hero, kBuffSpiritBond);
        }
        boss->nLife = 0;
        SetDying(boss);
    } else if (boss->nKind == CHAR_KIND_MONSTER && boss->nDataID == kNecroSpirit) {
        if (CHARACTER* hero = LinkedHero(boss, kStatusSpiritBond); hero != nullptr) {
            CHAR_RemoveBuffbyID(hero, kBuffSpiritBond);
            CHAR_RemoveBuffbyID(hero, kBuffSpiritHold);
            // Spirit 317 also removes the master bond from the first Necromencer found in
            // kNecromencers order.
            for (int32_t id : kNecromencers) {
                if (CHARACTER* master = CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, id); master != nullptr) {
                    CHAR_RemoveBuffbyID(master, kBuffMasterBond);
                    break;
                }
            }
        }
        boss->nLife = 0;
        SetDying(boss);
    } else if (boss->nKind == CHAR_KIND_MONSTER && (boss->nDataID == kCloneA || boss->nDataID == kCloneB)) {
        // Mode 2 ends the bond without the strike.
        CHARBOSS_ProcessInternalDarkness(boss, 2);
        // A clone whose bond is already gone has nothing to end: it still dies.
        SetDying(boss);
    } else {
        // Any other character simply goes dying.
        CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
    }
    return 1;
}
