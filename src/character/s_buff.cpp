// Least form until this module lands: the node pool the buff lists are made of.
#include "character/s_buff.h"

#include "engine/i_mem.h"

BUFF* BUFFPOOL_pPool;
BUFF* BUFFPOOL_pListPool;

void BUFFSYSTEM_Create() {
    BUFFPOOL_pListPool = nullptr;
    BUFFPOOL_pPool = static_cast<BUFF*>(MEM_Malloc(sizeof(BUFF) * BUFFPOOL_SIZE));
    BUFFPOOL_Initialize();
}

void BUFFPOOL_Initialize() {
    BUFFPOOL_pListPool = nullptr;
    if (BUFFPOOL_pPool == nullptr) return;
    for (int32_t i = BUFFPOOL_SIZE - 1; i >= 0; --i) {
        BUFF* node = &BUFFPOOL_pPool[i];
        *node = BUFF{};
        node->pNext = BUFFPOOL_pListPool;
        BUFFPOOL_pListPool = node;
    }
}

void BUFFPOOL_Reset() {
    BUFFPOOL_pPool = nullptr;
    BUFFPOOL_pListPool = nullptr;
}

BUFF* BUFFPOOL_Allocate() {
    BUFF* node = BUFFPOOL_pListPool;
    if (node == nullptr) return nullptr;
    BUFFPOOL_pListPool = node->pNext;
    *node = BUFF{};
    return node;
}

void BUFFPOOL_Free(BUFF* node) {
    if (node == nullptr) return;
    *node = BUFF{};
    node->pNext = BUFFPOOL_pListPool;
    BUFFPOOL_pListPool = node;
}

void BUFFPOOL_FreeList(BUFF* head) {
    while (head != nullptr) {
        BUFF* next = head->pNext;
        BUFFPOOL_Free(head);
        head = next;
    }
}
