/*
 * Buffers touch events in a pool-allocated linked list and hands them out oldest first. A press is
 * held back for the double-click time window, and a press, release, press sequence is folded into
 * one double-click event. The window and the distance come from the touch info set up by
 * INPUTQUEUE_Create.
 */
#include "engine/i_inputqueue.h"

#include <cstring>

#include "engine/i_mem.h"
#include "engine/i_touch.h"
#include "platform/RZ_kernel.h"

LINKEDLIST g_lnkInputQueue;

namespace {

void FreeToPool(void* p) { MEM_Free(p); }

INPUTEVENT* EventOf(LINKEDLISTITEM* item) { return static_cast<INPUTEVENT*>(LINKEDLISTITEM_getData(item)); }

}  // namespace

void INPUTQUEUE_Create(uint32_t timeWindow, uint32_t distance) {
    TOUCHINFO_GetInfo(timeWindow, distance);
    LINKEDLIST_reset(&g_lnkInputQueue, FreeToPool, FreeToPool);
}

void INPUTQUEUE_Destroy() { LINKEDLIST_clear(&g_lnkInputQueue); }

uint32_t INPUTQUEUE_GetSize() { return LINKEDLIST_size(&g_lnkInputQueue); }

// Only the low 32 bits of the times count, so the difference survives a clock wrap: earlier
// 0xFFFFFFF0 and later 0x10 give 0x20.
int32_t INPUTQUEUE_CheckDoubleClickTerm(uint64_t earlier, uint64_t later) {
    uint32_t difference = static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier);
    return difference <= TOUCHINFO_GetInstance()->nDoubleClickTime ? 1 : 0;
}

int32_t INPUTQUEUE_CheckDoubleClickDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint32_t limit = TOUCHINFO_GetInstance()->nDoubleClickDistance;
    if (limit == 0) return 1;
    // Unsigned differences still square correctly modulo 2^32: x1 = 5, x2 = 2 gives dx =
    // 0xFFFFFFFD and dx * dx = 9.
    uint32_t dx = static_cast<uint32_t>(x2) - static_cast<uint32_t>(x1);
    uint32_t dy = static_cast<uint32_t>(y2) - static_cast<uint32_t>(y1);
    return dx * dx + dy * dy <= limit ? 1 : 0;
}

int32_t INPUTQUEUE_Get(INPUTEVENT* dest) {
    LINKEDLISTITEM* head = LINKEDLIST_getHead(&g_lnkInputQueue);
    if (head == nullptr) return 0;
    INPUTEVENT* first = EventOf(head);
    if (first->nEvent == 23) {
        // While no second press stands behind it, the press waits out its window and only then
        // goes out as a plain press.
        if (INPUTQUEUE_GetSize() <= 2) {
            uint64_t now = static_cast<uint64_t>(RZ_knlCurrentTime());
            if (INPUTQUEUE_CheckDoubleClickTerm(first->nTime, now)) return 0;
        } else {
            LINKEDLISTITEM* secondItem = LINKEDLISTITEM_getNext(head);
            LINKEDLISTITEM* thirdItem = LINKEDLISTITEM_getNext(secondItem);
            const INPUTEVENT* release = EventOf(secondItem);
            const INPUTEVENT* press = EventOf(thirdItem);
            // The two later events must fall within the window of the first, and the second press
            // must land near the release; otherwise the first press is delivered unchanged.
            if (release->nEvent == 24 && INPUTQUEUE_CheckDoubleClickTerm(first->nTime, release->nTime) &&
                press->nEvent == 23 && INPUTQUEUE_CheckDoubleClickTerm(first->nTime, press->nTime) &&
                INPUTQUEUE_CheckDoubleClickDistance(release->nX, release->nY, press->nX, press->nY)) {
                first->nEvent = 26;
                first->nParam2 = 1;
                LINKEDLIST_remove(thirdItem);
                LINKEDLIST_remove(secondItem);
            }
        }
    }
    // The event is copied before removal because removing the item frees the event through the
    // list's data callback.
    std::memcpy(dest, first, sizeof *dest);
    LINKEDLIST_remove(head);
    return 1;
}
