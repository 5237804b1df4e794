#include "character/s_charstate.h"

#include "character/s_character.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"

CHARSTATE* CHARSTATEPOOL_pPool;
CHARSTATE* CHARSTATEPOOL_pListPool;

namespace {
void ClearNode(CHARSTATE* node) { *node = CHARSTATE{}; }
}  // namespace

void CHARSTATEPOOL_Create() {
    CHARSTATEPOOL_pListPool = nullptr;
    CHARSTATEPOOL_pPool = static_cast<CHARSTATE*>(MEM_Malloc(sizeof(CHARSTATE) * CHARSTATEPOOL_SIZE));
    CHARSTATEPOOL_Initialize();
}

void CHARSTATEPOOL_Initialize() {
    CHARSTATEPOOL_pListPool = nullptr;
    if (CHARSTATEPOOL_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSTATEPOOL_SIZE; ++i) {
        CHARSTATE* node = &CHARSTATEPOOL_pPool[i];
        ClearNode(node);
        node->pNext = CHARSTATEPOOL_pListPool;
        CHARSTATEPOOL_pListPool = node;
    }
}

CHARSTATE* CHARSTATEPOOL_Allocate() {
    CHARSTATE* node = CHARSTATEPOOL_pListPool;
    if (node == nullptr) return nullptr;
    CHARSTATEPOOL_pListPool = node->pNext;
    node->pLinked = nullptr;
    node->pNext = nullptr;
    return node;
}

void CHARSTATEPOOL_Free(CHARSTATE* node) {
    if (node == nullptr) return;
    node->pLinked = nullptr;
    node->pNext = CHARSTATEPOOL_pListPool;
    CHARSTATEPOOL_pListPool = node;
}

void CHARSTATEPOOL_FreeList(CHARSTATE* head) {
    while (head != nullptr) {
        CHARSTATE* next = head->pNext;
        CHARSTATEPOOL_Free(head);
        head = next;
    }
}

void CHARSTATELIST_AddHead(CHARSTATE** list, CHARSTATE* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

CHARSTATE* CHARSTATELIST_PopHead(CHARSTATE** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    CHARSTATE* head = *list;
    *list = head->pNext;
    head->pNext = nullptr;
    return head;
}

CHARSTATE* CHARSTATELIST_RemoveNode(CHARSTATE** list, CHARSTATE* previous, CHARSTATE* node) {
    if (list == nullptr || *list == nullptr || node == nullptr) return nullptr;
    CHARSTATE* next = node->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    CHARSTATEPOOL_Free(node);
    return next;
}

CHARSTATE* CHAR_FindCharState(const CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return nullptr;
    for (CHARSTATE* node = ch->pStateList; node != nullptr; node = node->pNext) {
        if (node->nID == id) return node;
    }
    return nullptr;
}

bool CHARSTATESYSTEM_IsNoActive(uint32_t mask) { return (mask & 0x80800u) != 0; }

bool CHAR_IsInStateGroup(const CHARACTER* ch, uint32_t mask) { return ch != nullptr && (ch->nStateMask & mask) != 0; }

// Least form until the statuses land: the status bit is cleared and the call recorded.
void CHAR_SetCharStateOff(CHARACTER* ch, int32_t status) {
    host::trace("CHAR_SetCharStateOff", ch != nullptr, status);
    if (ch == nullptr || status < 0 || status > 20) return;
    ch->nStateMask &= ~(1u << status);
}
