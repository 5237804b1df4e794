// The act node pool stands; act execution and the travelling effects are a least form until they
// land.
#include "character/s_act.h"

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_nodelist.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"
#include "engine/i_calculator.h"
#include "engine/i_memorytext.h"

ACT* ACTPOOL_pPool;
ACT* ACTPOOL_pListPool;

void ACTSYSTEM_Create() { ACTPOOL_Create(); }

void ACTPOOL_Create() { ACTPOOL_pPool = nodelist::Create(ACTPOOL_SIZE, &ACTPOOL_pListPool, ACT_Initialize); }

void ACTPOOL_Initialize() { nodelist::Fill(ACTPOOL_pPool, ACTPOOL_SIZE, &ACTPOOL_pListPool, ACT_Initialize); }

void ACTPOOL_Reset() {
    ACTPOOL_pPool = nullptr;
    ACTPOOL_pListPool = nullptr;
}

void ACTTRANSSYSTEM_Initialize() {}

void ACT_Initialize(ACT* act) {
    if (act == nullptr) return;
    act->nID = 0;
    act->nLevel = 0;
    act->nAniDefine = -2;
    act->nFrameCount = -2;
    act->nAIUse = 1;
    act->nCoolEnd = 0;
    act->pNext = nullptr;
}

ACT* ACTPOOL_Allocate() { return nodelist::Allocate(&ACTPOOL_pListPool, ACT_Initialize); }

void ACTPOOL_Free(ACT* act) { nodelist::Free(&ACTPOOL_pListPool, act, ACT_Initialize); }

void ACTPOOL_FreeList(ACT* head) { nodelist::FreeList(head, ACTPOOL_Free); }

void ACTPOOL_AddHead(ACT** list, ACT* act) { nodelist::AddHead(list, act); }

void ACTPOOL_AddTail(ACT** list, ACT* act) {
    if (list == nullptr || act == nullptr) return;
    act->pNext = nullptr;
    ACT** at = list;
    while (*at != nullptr) at = &(*at)->pNext;
    *at = act;
}

ACT* ACTPOOL_PopHead(ACT** list) { return nodelist::PopHead(list); }

ACT* ACTLIST_RemoveNode(ACT** list, ACT* previous, ACT* node) {
    return nodelist::RemoveNode(list, previous, node, ACTPOOL_Free);
}

// Least form until the act tables land: the class (+0) and slot (+8) of each training row.
int32_t ACTSYSTEM_FindTrainID(int32_t charClass, int32_t slot) {
    for (int32_t row = 0;; ++row) {
        const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, row, 9);
        if (r == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint8(r)) == charClass && static_cast<int32_t>(MEM_ReadUint8(r + 8)) == slot) {
            return row;
        }
    }
}

// Least form until this module lands.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i) {
    if (act == nullptr || i < 0 || i >= static_cast<int32_t>(MEM_ReadUint8(act + 18))) return nullptr;
    return EXCELDATA_GetRowSized(EXCELDATA_ACTUNITBASE, static_cast<int32_t>(MEM_ReadUint16(act + 16)) + i, 10);
}

// Least form until this module lands.
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch) {
    const int64_t mean =
        (static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_MIN_DAMAGE)) + CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE)) / 2;
    return static_cast<int32_t>(static_cast<uint32_t>(CHAR_GetAttr(ch, 13)) + static_cast<uint32_t>(mean));
}
// Least form until this module lands.
void ACTTRANSSYSTEM_Process() { host::trace("ACTTRANSSYSTEM_Process"); }
void ACTTRANSSYSTEM_Draw() { host::trace("ACTTRANSSYSTEM_Draw"); }
void CHAR_ProcessAction(CHARACTER* ch) { host::trace("CHAR_ProcessAction", ch != nullptr ? ch->nDataID : -1); }

namespace {
constexpr int32_t kActRowSize = 23;        // ACTDATABASE bytes read here (+22 the training row)
constexpr int32_t kSkillTrainSize = 9;     // SKILLTRAINBASE bytes 0 to 8

// The SKILLTRAINBASE row of an act row; null when it names none.
const uint8_t* TrainRow(const uint8_t* act) {
    if (act == nullptr) return nullptr;
    const int32_t row = MEM_ReadInt8(act + 22);
    return row < 0 ? nullptr : EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, row, kSkillTrainSize);
}
}  // namespace

// Least form until this module lands.
int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level) {
    if (act == nullptr || level <= 0) return 0;
    const uint8_t* train = TrainRow(act);
    const int32_t values[2] = {level, train != nullptr ? static_cast<int32_t>(MEM_ReadUint8(train + 4)) : 1};
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(act + 12))), values, 2);
}

// Least form until this module lands.
int32_t ACTSYSTEM_FindDescID(int32_t act) {
    for (int32_t r = 0; r < SKILLDESCBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLDESCBASE, r, 1);
        if (row != nullptr && static_cast<int32_t>(MEM_ReadUint8(row)) == act) return r;
    }
    return -1;
}

// Least form until this module lands.
int32_t CHAR_GetNeededLevelForSkill(CHARACTER*, int32_t act, int32_t level) {
    const uint8_t* train = TrainRow(EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, act, kActRowSize));
    if (train == nullptr) return 0;
    return static_cast<int32_t>(MEM_ReadUint8(train + 4)) + (level - 1) * static_cast<int32_t>(MEM_ReadUint8(train + 7));
}
