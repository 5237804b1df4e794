#include "character/s_charstate.h"

#include "character/s_character.h"
#include "host/host_trace.h"
#include "character/s_nodelist.h"

CHARSTATE* CHARSTATEPOOL_pPool;
CHARSTATE* CHARSTATEPOOL_pListPool;

namespace {
void ClearNode(CHARSTATE* node) { *node = CHARSTATE{}; }
// Handing a node out or taking it back clears only its links.
void ClearLinks(CHARSTATE* node) {
    node->pLinked = nullptr;
    node->pNext = nullptr;
}
}  // namespace

void CHARSTATEPOOL_Create() {
    CHARSTATEPOOL_pPool = nodelist::Create(CHARSTATEPOOL_SIZE, &CHARSTATEPOOL_pListPool, ClearNode);
}

void CHARSTATEPOOL_Initialize() {
    nodelist::Fill(CHARSTATEPOOL_pPool, CHARSTATEPOOL_SIZE, &CHARSTATEPOOL_pListPool, ClearNode);
}

CHARSTATE* CHARSTATEPOOL_Allocate() { return nodelist::Allocate(&CHARSTATEPOOL_pListPool, ClearLinks); }

void CHARSTATEPOOL_Free(CHARSTATE* node) { nodelist::Free(&CHARSTATEPOOL_pListPool, node, ClearLinks); }

void CHARSTATEPOOL_FreeList(CHARSTATE* head) { nodelist::FreeList(head, CHARSTATEPOOL_Free); }

void CHARSTATELIST_AddHead(CHARSTATE** list, CHARSTATE* node) { nodelist::AddHead(list, node); }

CHARSTATE* CHARSTATELIST_PopHead(CHARSTATE** list) { return nodelist::PopHead(list); }

CHARSTATE* CHARSTATELIST_RemoveNode(CHARSTATE** list, CHARSTATE* previous, CHARSTATE* node) {
    return nodelist::RemoveNode(list, previous, node, CHARSTATEPOOL_Free);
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
