// The input queue: touch events waiting for the frame loop.
#pragma once
#include <cstdint>

struct INPUTEVENT {
    int32_t nEvent;
    int32_t nParam1;
    int32_t nParam2;
};
// Copies the next deliverable event into dest and removes it: 1, or 0 when none.
int32_t INPUTQUEUE_Get(INPUTEVENT* dest);
