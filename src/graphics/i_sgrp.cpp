/*
 * Manages per-pack slot tables. The caller sets nCount and nBase before SGRP_Create allocates
 * nCount u16 slots, all marked SGRP_EMPTY. Lookups turn the empty mark into -1, and
 * SGRP_SetEmptyAll clears every mapping without freeing the array.
 */
#include "graphics/i_sgrp.h"

#include "engine/i_mem.h"

void SGRP_Initialize(SGRP* group) {
    if (group == nullptr) return;
    group->nCount = 0;
    group->pSlot = nullptr;
}

int32_t SGRP_Create(SGRP* group) {
    if (group == nullptr || group->nCount < 1) return 0;
    uint16_t* slots = static_cast<uint16_t*>(MEM_Malloc(2u * group->nCount));
    if (slots == nullptr) return 0;
    for (uint32_t i = 0; i < group->nCount; ++i) slots[i] = SGRP_EMPTY;
    group->pSlot = slots;
    return 1;
}

int32_t SGRP_GetPoolIndex(const SGRP* group, int32_t index) {
    if (group == nullptr || group->pSlot == nullptr || index < 0 || index >= group->nCount) return -1;
    const uint16_t slot = group->pSlot[index];
    return slot == SGRP_EMPTY ? -1 : slot;
}

void SGRP_SetEmptyAll(SGRP* group) {
    if (group == nullptr || group->pSlot == nullptr) return;
    for (uint32_t i = 0; i < group->nCount; ++i) group->pSlot[i] = SGRP_EMPTY;
}
