// The message queue: a ring of ten received (type, value) pairs that the receive callbacks fill
// and the protocol handlers drain.
#pragma once
#include <cstdint>

struct MSGQ_NODE {
    uint16_t nType;
    uint16_t nValue;
};

enum { MSGQ_COUNT = 10 };

extern MSGQ_NODE MSGQ_pNode[MSGQ_COUNT];
extern int32_t MSGQ_nBeginIndex;  // the oldest entry, -1 when empty
extern int32_t MSGQ_nIndex;       // the newest entry, -1 when empty

// Empties the queue.
void MSGQ_Initialize();
// Stores the pair after the newest; 1, or 0 when ten are stored already.
int32_t MSGQ_Insert(int32_t type, int32_t value);
// Takes the oldest pair out into node; 1, or 0 when the queue is empty.
int32_t MSGQ_Pop(MSGQ_NODE* node);
