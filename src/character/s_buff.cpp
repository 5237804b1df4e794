// Least form until this module lands: the node pool the buff lists are made of.
#include "character/s_buff.h"

#include "character/s_nodelist.h"
#include "engine/i_calculator.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"

BUFF* BUFFPOOL_pPool;
BUFF* BUFFPOOL_pListPool;

namespace {
void ClearNode(BUFF* node) { *node = BUFF{}; }
}  // namespace

void BUFFSYSTEM_Create() { BUFFPOOL_pPool = nodelist::Create(BUFFPOOL_SIZE, &BUFFPOOL_pListPool, ClearNode); }

void BUFFPOOL_Initialize() { nodelist::Fill(BUFFPOOL_pPool, BUFFPOOL_SIZE, &BUFFPOOL_pListPool, ClearNode); }

void BUFFPOOL_Reset() {
    BUFFPOOL_pPool = nullptr;
    BUFFPOOL_pListPool = nullptr;
}

BUFF* BUFFPOOL_Allocate() { return nodelist::Allocate(&BUFFPOOL_pListPool, ClearNode); }

void BUFFPOOL_Free(BUFF* node) { nodelist::Free(&BUFFPOOL_pListPool, node, ClearNode); }

void BUFFPOOL_FreeList(BUFF* head) { nodelist::FreeList(head, BUFFPOOL_Free); }

// Least form until this module lands.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level) {
    if (unit == nullptr) return 0;
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(unit + 3))), &level, 1);
}

// Least forms until buffs and statuses land: recorded, and nothing is put on or taken off.
bool CHAR_CreateBuff(CHARACTER* caster, CHARACTER* target, int32_t buff, int32_t level) {
    host::trace("CHAR_CreateBuff", caster != nullptr, target != nullptr, buff, level);
    return false;
}

bool CHAR_Act_State(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units, int32_t chance) {
    host::trace("CHAR_Act_State", caster != nullptr, target != nullptr, status, units, chance);
    return false;
}

bool CHAR_SetCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units) {
    host::trace("CHAR_SetCharState", caster != nullptr, target != nullptr, status, units);
    return false;
}

void CHAR_RemoveState(CHARACTER* ch, int32_t status) { host::trace("CHAR_RemoveState", ch != nullptr, status); }

void CHAR_CancelStateGroup(CHARACTER* ch, uint32_t mask) {
    host::trace("CHAR_CancelStateGroup", ch != nullptr, static_cast<long>(mask));
}

// Least forms until this module lands.
void CHAR_InitializeFromBuff(CHARACTER*, BUFF* node, bool apply) {
    host::trace("CHAR_InitializeFromBuff", node != nullptr ? node->nID : -1, apply);
}
void CHAR_ApplyDot(CHARACTER*, BUFF* node) {
    host::trace("CHAR_ApplyDot", node != nullptr ? node->nID : -1, node != nullptr ? node->nElapsed : -1);
}
