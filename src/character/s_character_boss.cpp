// Least form until this module lands.
#include "character/s_character_boss.h"

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"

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

void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level) {
    (void)act;
    if (ch == nullptr) return;
    ch->nBossCount = 0;
    if (CHARBOSS_IsBoss(ch) != 0 && ch->nDataID != kSpiritA && ch->nDataID != kSpiritB) CHARBOSS_SetBossState(0);
    const uint8_t* type = SkillTypeRow(ch);
    if (type == nullptr) return;
    ch->nBossCount = static_cast<int8_t>(MEM_ReadUint8(type + 3));
    int32_t id = 0;
    int32_t rowLevel = 0;
    for (int32_t i = 0; CHARBOSS_GetSkills(ch, i, &id, &rowLevel) != 0; ++i) {
        ACT* known = CHAR_FindAction(ch, id);
        if (known != nullptr) {
            if (known->nLevel != rowLevel) {
                known->nLevel = static_cast<uint8_t>(rowLevel);
                CHAR_InitializeFromSkill(ch, id);
            }
            continue;
        }
        ACT* node = ACTPOOL_Allocate();
        if (node == nullptr) continue;
        node->nID = static_cast<uint16_t>(id);
        node->nLevel = static_cast<uint8_t>(level);
        if (!CHAR_AddAction(ch, node)) {
            ACTPOOL_Free(node);
            continue;
        }
        CHAR_InitializeFromSkill(ch, id);
    }
}

// Least form until this module lands: no monster is a boss or a guard.
void CHARBOSS_GetSight(const CHARACTER*, int32_t*) {}
void CHARGUARD_GetSight(const CHARACTER*, int32_t*) {}
bool CHARBOSS_MakeDefaultAttack(CHARACTER*) { return false; }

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

// Least form until the boss behaviours land: a boss chooses nothing of its own, so it fights with
// its default attack.
void CHARBOSS_ProcessAIOnCombat(CHARACTER*, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
}
