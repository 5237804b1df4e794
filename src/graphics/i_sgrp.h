// Group tables of the sprite system: for one pack and one kind of entry, the pool slot that
// holds each entry, 65535 while it is not loaded.
#pragma once
#include <cstdint>

enum { SGRP_EMPTY = 65535 };

struct SGRP {
    uint16_t nCount;    // number of entries of the kind in the pack
    uint16_t nBase;     // entry id of the kind's first entry
    uint16_t* pSlot;    // pool slot of each entry, SGRP_EMPTY when not loaded
};

// Count 0 and no slots.
void SGRP_Initialize(SGRP* group);
// Allocates count slots, all empty; 0 when count is below 1 or the pool has no room.
int32_t SGRP_Create(SGRP* group);
// The slot of entry index (65535 read as -1); -1 outside 0 .. count - 1.
int32_t SGRP_GetPoolIndex(const SGRP* group, int32_t index);
// Marks every entry as not loaded.
void SGRP_SetEmptyAll(SGRP* group);
