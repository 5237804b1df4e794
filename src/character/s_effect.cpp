// Least form until this module lands: the node pool and list operations the character lists use;
// placed effects are only recorded.
#include "character/s_effect.h"

#include "engine/i_mem.h"
#include "host/host_trace.h"

EFFECT* EFFECTPOOL_pPool;
EFFECT* EFFECTPOOL_pListPool;

bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored) {
    host::trace("EFFECTSYSTEM_AddEffect", animation, x, y, layer, mirrored);
    return true;
}

void EFFECTSYSTEM_Create() { EFFECTPOOL_Create(); }
void EFFECTSYSTEM_initialize() { EFFECTPOOL_Initialize(); }

void EFFECTPOOL_Create() {
    EFFECTPOOL_pListPool = nullptr;
    EFFECTPOOL_pPool = static_cast<EFFECT*>(MEM_Malloc(sizeof(EFFECT) * EFFECTPOOL_SIZE));
    EFFECTPOOL_Initialize();
}

void EFFECTPOOL_Initialize() {
    EFFECTPOOL_pListPool = nullptr;
    if (EFFECTPOOL_pPool == nullptr) return;
    for (int32_t i = EFFECTPOOL_SIZE - 1; i >= 0; --i) {
        EFFECT* node = &EFFECTPOOL_pPool[i];
        EFFECT_Initialize(node);
        node->pNext = EFFECTPOOL_pListPool;
        EFFECTPOOL_pListPool = node;
    }
}

void EFFECTPOOL_Reset() {
    EFFECTPOOL_pPool = nullptr;
    EFFECTPOOL_pListPool = nullptr;
}

void EFFECT_Initialize(EFFECT* node) {
    if (node == nullptr) return;
    *node = EFFECT{};
    node->nGroup = 1;
    node->nID = -1;
    node->nAnimation = -1;
}

EFFECT* EFFECTPOOL_Allocate() {
    EFFECT* node = EFFECTPOOL_pListPool;
    if (node == nullptr) return nullptr;
    EFFECTPOOL_pListPool = node->pNext;
    EFFECT_Initialize(node);
    return node;
}

void EFFECTPOOL_Free(EFFECT* node) {
    if (node == nullptr) return;
    EFFECT_Initialize(node);
    node->pNext = EFFECTPOOL_pListPool;
    EFFECTPOOL_pListPool = node;
}

void EFFECTPOOL_FreeList(EFFECT* head) {
    while (head != nullptr) {
        EFFECT* next = head->pNext;
        EFFECTPOOL_Free(head);
        head = next;
    }
}

void EFFECTLIST_AddHead(EFFECT** list, EFFECT* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

EFFECT* EFFECTLIST_RemoveNode(EFFECT** list, EFFECT* previous, EFFECT* node) {
    if (list == nullptr || *list == nullptr || node == nullptr) return nullptr;
    EFFECT* next = node->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    EFFECTPOOL_Free(node);
    return next;
}
