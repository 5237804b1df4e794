// The touch menu's lists and their animation slots.
#pragma once
#include <cstdint>

enum {
    MENU_ANI_SLOT_COUNT = 12,
    MENU_ANI_IDLE = 0,       // nothing runs
    MENU_ANI_HELD = 1,       // the run ended; the slot holds its end state
    MENU_ANI_RUNNING = 2,    // counting up to the length
    MENU_ANI_FINISHING = 3,  // counting up past the length, then idle
    MENU_ANI_SCROLLBAR = 9,  // the fade of text scroll bars
};

// The animation slots: state, frame counter, length in frames.
extern uint32_t aniArray[MENU_ANI_SLOT_COUNT][3];

// Running, counter 0, the given length.
void SetAnimationStart(int32_t slot, int32_t length);
// Finishing, counter 0; the length stays.
void SetAnimationFinish(int32_t slot);
// One frame of a slot.
void ProcessAnimation(int32_t slot);
