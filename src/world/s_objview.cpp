/*
 * Hands out a fixed array of OBJVIEW nodes threaded as singly linked lists. Create puts every node
 * on the free list and Allocate pops one and zeroes it. AddOrder links a node into a used list by
 * key, and FreeAll moves all used nodes back to the free list.
 */
#include "world/s_objview.h"

#include "engine/i_mem.h"

OBJVIEW* OBJVIEWPOOL_pPool;
OBJVIEW* OBJVIEWPOOL_pListPool;
OBJVIEW* OBJVIEWPOOL_pListUsed[OBJVIEWPOOL_LIST_COUNT];

void OBJVIEWPOOL_Create() {
    OBJVIEWPOOL_Reset();
    OBJVIEWPOOL_pPool = static_cast<OBJVIEW*>(MEM_Malloc(sizeof(OBJVIEW) * OBJVIEWPOOL_SIZE));
    if (OBJVIEWPOOL_pPool == nullptr) return;
    // Pushing from the last index down leaves the free list in index order, so node 0 is handed
    // out first.
    for (int32_t i = OBJVIEWPOOL_SIZE - 1; i >= 0; --i) {
        OBJVIEWPOOL_pPool[i] = OBJVIEW{};
        OBJVIEWPOOL_AddHead(&OBJVIEWPOOL_pListPool, &OBJVIEWPOOL_pPool[i]);
    }
}

OBJVIEW* OBJVIEWPOOL_Allocate() {
    OBJVIEW* node = OBJVIEWPOOL_PopHead(&OBJVIEWPOOL_pListPool);
    if (node != nullptr) *node = OBJVIEW{};
    return node;
}

void OBJVIEWPOOL_AddOrder(OBJVIEW** list, OBJVIEW* node) {
    if (list == nullptr || node == nullptr) return;
    OBJVIEW** at = list;
    while (*at != nullptr && (*at)->nKey < node->nKey) at = &(*at)->pNext;
    node->pNext = *at;
    *at = node;
}

void OBJVIEWPOOL_AddHead(OBJVIEW** list, OBJVIEW* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

OBJVIEW* OBJVIEWPOOL_PopHead(OBJVIEW** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    OBJVIEW* node = *list;
    *list = node->pNext;
    // Cleared so the popped node keeps no link into its former list.
    node->pNext = nullptr;
    return node;
}

void OBJVIEWPOOL_FreeAll() {
    for (OBJVIEW*& list : OBJVIEWPOOL_pListUsed) {
        while (OBJVIEW* node = OBJVIEWPOOL_PopHead(&list)) OBJVIEWPOOL_AddHead(&OBJVIEWPOOL_pListPool, node);
    }
}

void OBJVIEWPOOL_Reset() {
    OBJVIEWPOOL_pPool = nullptr;
    OBJVIEWPOOL_pListPool = nullptr;
    for (OBJVIEW*& list : OBJVIEWPOOL_pListUsed) list = nullptr;
}
