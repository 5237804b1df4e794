// Least form until this module lands.
#include "character/s_buff.h"

#include "engine/i_calculator.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"

void BUFFPOOL_FreeList(BUFF* head) { host::trace("BUFFPOOL_FreeList", head != nullptr); }
void BUFFSYSTEM_Create() {}
void BUFFPOOL_Initialize() {}

// Least form until this module lands.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level) {
    if (unit == nullptr) return 0;
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(unit + 3))), &level, 1);
}

// Least forms until this module lands.
void BUFFPOOL_Free(BUFF* node) { host::trace("BUFFPOOL_Free", node != nullptr ? node->nID : -1); }
void CHAR_InitializeFromBuff(CHARACTER*, BUFF* node, bool apply) {
    host::trace("CHAR_InitializeFromBuff", node != nullptr ? node->nID : -1, apply);
}
void CHAR_ApplyDot(CHARACTER*, BUFF* node) {
    host::trace("CHAR_ApplyDot", node != nullptr ? node->nID : -1, node != nullptr ? node->nElapsed : -1);
}
