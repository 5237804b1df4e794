// The act node pool stands; act execution and the travelling effects are a least form until they
// land.
#include "character/s_act.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"

ACT* ACTPOOL_pPool;
ACT* ACTPOOL_pListPool;

void ACTSYSTEM_Create() { ACTPOOL_Create(); }

void ACTPOOL_Create() {
    ACTPOOL_pListPool = nullptr;
    ACTPOOL_pPool = static_cast<ACT*>(MEM_Malloc(sizeof(ACT) * ACTPOOL_SIZE));
    ACTPOOL_Initialize();
}

void ACTPOOL_Initialize() {
    ACTPOOL_pListPool = nullptr;
    if (ACTPOOL_pPool == nullptr) return;
    // Linked in index order, so node 0 is handed out first.
    for (int32_t i = ACTPOOL_SIZE - 1; i >= 0; --i) {
        ACT* act = &ACTPOOL_pPool[i];
        ACT_Initialize(act);
        act->pNext = ACTPOOL_pListPool;
        ACTPOOL_pListPool = act;
    }
}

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

ACT* ACTPOOL_Allocate() {
    ACT* act = ACTPOOL_pListPool;
    if (act == nullptr) return nullptr;
    ACTPOOL_pListPool = act->pNext;
    ACT_Initialize(act);
    return act;
}

void ACTPOOL_Free(ACT* act) {
    if (act == nullptr) return;
    ACT_Initialize(act);
    act->pNext = ACTPOOL_pListPool;
    ACTPOOL_pListPool = act;
}

void ACTPOOL_FreeList(ACT* head) {
    while (head != nullptr) {
        ACT* next = head->pNext;
        ACTPOOL_Free(head);
        head = next;
    }
}

void ACTPOOL_AddHead(ACT** list, ACT* act) {
    if (list == nullptr || act == nullptr) return;
    act->pNext = *list;
    *list = act;
}

void ACTPOOL_AddTail(ACT** list, ACT* act) {
    if (list == nullptr || act == nullptr) return;
    act->pNext = nullptr;
    ACT** at = list;
    while (*at != nullptr) at = &(*at)->pNext;
    *at = act;
}

ACT* ACTPOOL_PopHead(ACT** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    ACT* head = *list;
    *list = head->pNext;
    head->pNext = nullptr;
    return head;
}

ACT* ACTLIST_RemoveNode(ACT** list, ACT* previous, ACT* node) {
    if (list == nullptr || *list == nullptr || node == nullptr) return nullptr;
    ACT* next = node->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    ACTPOOL_Free(node);
    return next;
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
