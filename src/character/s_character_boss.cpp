#include "character/s_character_boss.h"

#include <cstring>
#include <iterator>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "host/host_trace.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_party.h"
#include "world/s_simplenotifier.h"

uint32_t g_nBossState = 0;

uint32_t CHARBOSS_GetBossState() { return g_nBossState; }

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
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return -1;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, kMonsterSkillTypeOffset + 1);
    return row != nullptr ? MEM_ReadInt8(row + kMonsterSkillTypeOffset) : -1;
}

const uint8_t* SkillTypeRow(const CHARACTER* ch) {
    const int32_t type = SkillType(ch);
    return type >= 0 ? EXCELDATA_GetRowSized(EXCELDATA_MONSKILLTYPEBASE, type, kSkillTypeRow) : nullptr;
}
}  // namespace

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
constexpr int32_t kDarkDevils[] = {297, 313, 436, 447};

bool IsOneOf(const CHARACTER* ch, const int32_t* first, const int32_t* last) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return false;
    for (const int32_t* id = first; id != last; ++id) {
        if (*id == ch->nDataID) return true;
    }
    return false;
}
}  // namespace

void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level) {
    (void)act;
    if (ch == nullptr) return;
    ch->nBossCount = 0;
    if (CHARBOSS_IsBoss(ch) != 0 && ch->nDataID != kSpiritA && ch->nDataID != kSpiritB) CHARBOSS_SetBossState(0);
    const uint8_t* type = SkillTypeRow(ch);
    if (type == nullptr) return;
    // The counter is a signed byte counted down to 0: a delay above 127 in the data waits 127.
    const uint32_t delay = MEM_ReadUint8(type + 3);
    ch->nBossCount = static_cast<int8_t>(delay > 127 ? 127 : delay);
    const bool darkDevil = IsOneOf(ch, std::begin(kDarkDevils), std::end(kDarkDevils));
    int32_t id = 0;
    int32_t rowLevel = 0;
    for (int32_t i = 0; CHARBOSS_GetSkills(ch, i, &id, &rowLevel) != 0; ++i) {
        if (darkDevil) ACTGROUP_AddGroupbyActID(ch, id);
        ACT* known = CHAR_FindAction(ch, id);
        if (known != nullptr) {
            if (known->nLevel != rowLevel) {
                known->nLevel = static_cast<uint8_t>(rowLevel);
                CHAR_InitializeFromSkill(ch, id);
            }
            continue;
        }
        ACT* node = ACTPOOL_Allocate();
        if (node == nullptr) {
            if (darkDevil) break;
            continue;
        }
        node->nID = static_cast<uint16_t>(id);
        node->nLevel = static_cast<uint8_t>(level);
        if (!CHAR_AddAction(ch, node)) {
            ACTPOOL_Free(node);
            continue;
        }
        CHAR_InitializeFromSkill(ch, id);
    }
}


namespace {
constexpr uint16_t kBosses[] = {10,  11,  23,  32,  46,  56,  108, 135, 153, 155, 160, 161, 162, 184, 186,
                                187, 222, 223, 235, 295, 296, 297, 312, 313, 314, 316, 317, 319, 320, 400,
                                424, 431, 432, 433, 434, 435, 436, 440, 441, 442, 443, 444, 445, 446, 447,
                                448, 449, 450, 451, 464, 465, 466, 475, 476, 477, 478, 480};
}  // namespace

int32_t CHARBOSS_IsBoss(const CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return 0;
    for (uint16_t id : kBosses) {
        if (id == ch->nDataID) return 1;
    }
    return 0;
}

// Least form until the boss behaviours land: a boss dies like anyone.
int32_t CHARBOSS_SetBossDying(CHARACTER* boss) {
    host::trace("CHARBOSS_SetBossDying", boss != nullptr ? boss->nDataID : -1);
    if (boss == nullptr) return 0;
    CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
    return 1;
}

// Least form until this module lands.
void CHARBOSS_SetDisappear(CHARACTER* ch) { host::trace("CHARBOSS_SetDisappear", ch != nullptr); }

// Least form until this module lands: bosses use the generic target lists.
int32_t CHARBOSS_MakeTargetList(CHARACTER*, CHARACTER*, int32_t, int32_t, int32_t, int32_t, CHARACTER**, int32_t) {
    return 0;
}

namespace {
constexpr int32_t kNoSight[] = {314, 317, 319, 320};  // bosses that keep their computed sight
constexpr int32_t kBossSight = 60;
constexpr int32_t kGuardSight = 120;
constexpr int32_t kFirstGuard = 481;
constexpr int32_t kLastGuard = 486;
constexpr int32_t kSpiritAct = 133;                   // the spirits' act on their AI target
constexpr uint32_t kStatusSilenced = 8;               // skill acts are blocked
constexpr int32_t kAttrUnitKind = 4;                  // act units that change an attribute
constexpr int32_t kBubbleLift = 20;                   // a bubble sits this far above the boss plus its type's height
constexpr int32_t kTypeHeightOffset = 4;              // ANIMATIONTYPEBASE +4: u8 height
constexpr int32_t kBannerDelay = 5;
constexpr uint8_t kBannerDuration = 30;

// The fixed default attacks of the four families.
struct Family {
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
    CHARACTER* boss;
    int32_t effect;
};
static_assert(sizeof(CastingRecord*) <= sizeof(NOTIFIER::userData), "the record's address fits the user data");

struct Routine {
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

bool IsSpirit(const CHARACTER* ch) { return ch->nDataID == kSpiritA || ch->nDataID == kSpiritB; }

// The height of the boss's animation type that lifts its bubble; 0 outside the table.
int32_t BubbleHeight(const CHARACTER* boss) {
    const uint8_t* type = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONTYPEBASE, CHAR_GetAnimationType(boss),
                                                kTypeHeightOffset + 1);
    return type != nullptr ? static_cast<int32_t>(MEM_ReadUint8(type + kTypeHeightOffset)) : 0;
}
}  // namespace

CHARBOSS_AIFUNC CHARBOSS_pAIFunc[CHARBOSS_AIFUNC_COUNT];

namespace {
// Fills the dispatch table before anything runs.
const bool g_bAIFuncFilled = [] {
    for (const Routine& r : kRoutines) {
        for (int32_t id : r.ids) {
            if (id >= CHARBOSS_AIFUNC_FIRST) CHARBOSS_pAIFunc[id - CHARBOSS_AIFUNC_FIRST] = r.fn;
        }
    }
    return true;
}();
}  // namespace

CHARBOSS_AIFUNC CHARBOSS_GetAIFunc(int32_t id) {
    if (id < CHARBOSS_AIFUNC_FIRST || id >= CHARBOSS_AIFUNC_FIRST + CHARBOSS_AIFUNC_COUNT) return nullptr;
    return CHARBOSS_pAIFunc[id - CHARBOSS_AIFUNC_FIRST];
}

int32_t CHARBOSS_ProcessAIOnCombat(CHARACTER* ch, bool engaging, ACT** act) {
    ACT* chosen = nullptr;
    if (act != nullptr) *act = nullptr;
    if (ch == nullptr) return 0;
    if (ch->nBossCount != 0) {
        if (ch->nBossCount > 0) --ch->nBossCount;
        else ch->nBossCount = 0;
        return 0;
    }
    int32_t result = 0;
    if (IsSpirit(ch)) {
        CHAR_BeginActionID(ch, kSpiritAct, CHAR_FindTargetAsAI(ch));
    } else if (CHARBOSS_AIFUNC fn = CHARBOSS_GetAIFunc(ch->nDataID); fn != nullptr) {
        result = fn(ch, engaging, &chosen);
    }
    // Nothing chosen is the default attack: the caller sees a null act.
    if (result == 0 || chosen == nullptr) return 0;
    if (act != nullptr) *act = chosen;
    if (chosen != CHAR_GetDefaultAttack(ch)) CHARBOSS_AnnounceAction(ch, chosen);
    return result;
}

void CHARBOSS_AnnounceAction(CHARACTER* boss, const ACT* act) {
    if (boss == nullptr || act == nullptr) return;
    const uint8_t* type = SkillTypeRow(boss);
    if (type == nullptr) return;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(type));
    if (EXCELDATA_GetRowSized(EXCELDATA_MONSKILLBASE, first, kAnnounceRow) == nullptr) return;
    const uint8_t* row = nullptr;
    for (int32_t i = static_cast<int32_t>(MEM_ReadUint8(type + 2)) - 1; i >= 0 && row == nullptr; --i) {
        const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_MONSKILLBASE, first + i, kAnnounceRow);
        if (r != nullptr && MEM_ReadUint8(r) == act->nID) row = r;
    }
    if (row == nullptr) return;

    const char* text = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 6)));
    if (text != nullptr && text[0] != '\0') {
        if (MEM_ReadUint8(row + 8) == 0) {
            const int32_t lift = kBubbleLift + BubbleHeight(boss);
            INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, text, boss->x, boss->y - lift, 0,
                                 static_cast<uint8_t>(MEM_ReadUint8(row + 5)), 0, boss);
        } else {
            INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, text, 0, 0, kBannerDelay, kBannerDuration, 0, nullptr);
        }
    }

    const int32_t effect = MEM_ReadInt16(row + 3);
    if (effect < 0) return;
    auto* record = static_cast<CastingRecord*>(MEM_Malloc(sizeof(CastingRecord)));
    if (record == nullptr) return;
    record->boss = boss;
    record->effect = effect;
    uint8_t data[8];
    std::memcpy(data, &record, sizeof(record));
    // Without a notifier entry the record would never be freed.
    if (SIMPLENOTIFIER_Add(MEM_ReadUint8(row + 2), CHARBOSS_AddEffectForCasting, data) == 0) MEM_Free(record);
}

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

int32_t CHARBOSS_GetActionState(CHARACTER* boss, const ACT* act) {
    if (boss == nullptr || act == nullptr) return CHAR_ACTION_NONE;
    if (act->nCoolEnd > g_nGlobalCoolTimeCount) return CHAR_ACTION_COOLING;
    if (ACTDATA_IsSkill(act->nID) && CHAR_HasStatus(boss, kStatusSilenced)) return CHAR_ACTION_SILENCED;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 7);
    if (row == nullptr || !CHAR_CheckCondition(boss, static_cast<int32_t>(MEM_ReadUint8(row + 6)))) {
        return CHAR_ACTION_CONDITION;
    }
    return CHAR_ACTION_READY;
}

bool CHARBOSS_MakeDefaultAttack(CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return false;
    int32_t id = -1;
    for (const Family& f : kFamilies) {
        for (int32_t m : f.ids) {
            if (m == ch->nDataID) id = f.act;
        }
    }
    if (id < 0) return false;
    if (ch->pDefaultAttack != nullptr) {
        if (ch->pDefaultAttack->nID != id) {
            ch->pDefaultAttack->nID = static_cast<uint16_t>(id);
            CHAR_UpdateActionInfo(ch, ch->pDefaultAttack);
        }
        return true;
    }
    ACT* known = CHAR_FindAction(ch, id);
    if (known == nullptr) {
        if (!CHAR_LearnAction(ch, id, 1)) return false;
        known = CHAR_FindAction(ch, id);
        if (known == nullptr) return false;
    }
    ch->pDefaultAttack = known;
    return true;
}

void CHARBOSS_GetSight(const CHARACTER* ch, int32_t* sight) {
    if (sight == nullptr || CHARBOSS_IsBoss(ch) == 0) return;
    if (IsOneOf(ch, std::begin(kNoSight), std::end(kNoSight))) return;
    *sight = kBossSight;
}

void CHARGUARD_GetSight(const CHARACTER* ch, int32_t* sight) {
    if (sight == nullptr || ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return;
    if (ch->nDataID >= kFirstGuard && ch->nDataID <= kLastGuard) *sight = kGuardSight;
}

CHARACTER* CHARBOSS_FindCharacter(int32_t kind, int32_t id) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (ch->nSituation != CHAR_SITUATION_FREE && ch->nKind == kind && ch->nDataID == id) return ch;
    }
    return nullptr;
}

int32_t CHARBOSS_GetAlivePartySize() { return PARTY_GetSize() - PARTY_GetDeadCount(); }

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

// Least form until the boss behaviours land: the clones' darkness ends without a strike.
void CHARBOSS_ProcessInternalDarkness(CHARACTER*, int32_t) {}

// Least forms until the boss behaviours land: every routine chooses nothing, so the boss fights
// with its default attack.
#define CHARBOSS_CHOOSES_NOTHING(name)                    \
    int32_t name(CHARACTER*, bool, ACT** act) {           \
        if (act != nullptr) *act = nullptr;               \
        return 0;                                         \
    }
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForSatan)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForJudar)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKrull)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKilghern)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForNecromencer)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForEvilSpirit)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForMilline)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForMedusa)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForCeres1)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForJudehka)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForBrugal)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForDakon)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForLachriel)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKenzin)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForSilverDragon)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForPhrysia)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKain_1)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKain_2)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForDrolenKing)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForCeres2)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForDarkDevil)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForKhadis)
CHARBOSS_CHOOSES_NOTHING(CHARBOSS_ProcessAIForAdelaSnake)
#undef CHARBOSS_CHOOSES_NOTHING
