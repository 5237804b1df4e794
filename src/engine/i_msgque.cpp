/*
 * Keeps the queue as a ring over MSGQ_pNode with indices of the oldest and newest entries, both -1
 * when empty. Insert advances the newest index; Pop advances the oldest, and sets both back to -1
 * when they meet.
 */
#include "engine/i_msgque.h"

MSGQ_NODE MSGQ_pNode[MSGQ_COUNT];
int32_t MSGQ_nBeginIndex = -1;
int32_t MSGQ_nIndex = -1;

void MSGQ_Initialize() {
    MSGQ_nBeginIndex = -1;
    MSGQ_nIndex = -1;
}

int32_t MSGQ_Insert(int32_t type, int32_t value) {
    int32_t next = (MSGQ_nIndex + 1) % MSGQ_COUNT;
    // With the oldest at 0 and the newest at 9, the next slot is 0, so an eleventh insert is
    // refused.
    if (next == MSGQ_nBeginIndex) return 0;
    if (MSGQ_nBeginIndex < 0) MSGQ_nBeginIndex = 0;
    MSGQ_pNode[next].nType = static_cast<uint16_t>(type);
    MSGQ_pNode[next].nValue = static_cast<uint16_t>(value);
    MSGQ_nIndex = next;
    return 1;
}

int32_t MSGQ_Pop(MSGQ_NODE* node) {
    if (node == nullptr || MSGQ_nBeginIndex < 0) return 0;
    *node = MSGQ_pNode[MSGQ_nBeginIndex];
    if (MSGQ_nBeginIndex == MSGQ_nIndex) {
        MSGQ_nBeginIndex = -1;
        MSGQ_nIndex = -1;
    } else {
        MSGQ_nBeginIndex = (MSGQ_nBeginIndex + 1) % MSGQ_COUNT;
    }
    return 1;
}
