// The input queue: touch events waiting for the frame loop, with double clicks merged.
#pragma once
#include <cstdint>

#include "engine/i_linkedlist.h"

// One queued event, allocated from the engine pool.
struct INPUTEVENT {
    int32_t nEvent;   // 23 touch press, 24 touch release, 25 touch move, 26 double click
    int32_t nParam1;
    int32_t nParam2;  // 1 when a press became a double click
    uint64_t nTime;   // ms of the platform clock
    int32_t nX;
    int32_t nY;
    int32_t nReserved[4];
};

// The queued events, oldest first; both free callbacks are MEM_Free.
extern LINKEDLIST g_lnkInputQueue;

// Sets up the double-click rule (a time window in ms and a distance in pixels) and empties the
// queue without freeing what it held.
void INPUTQUEUE_Create(uint32_t timeWindow, uint32_t distance);
// Removes and frees every queued event.
void INPUTQUEUE_Destroy();
uint32_t INPUTQUEUE_GetSize();
// Copies the next deliverable event into dest and removes it: 1, or 0 when none can be delivered
// now (a press is held back for its time window so that a second click can join it).
int32_t INPUTQUEUE_Get(INPUTEVENT* dest);
// 1 when later - earlier (unsigned 32-bit) is at most the time window.
int32_t INPUTQUEUE_CheckDoubleClickTerm(uint64_t earlier, uint64_t later);
// 1 when the squared distance setting is 0 or the points lie within it.
int32_t INPUTQUEUE_CheckDoubleClickDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
