// Least form until this module lands: the slots behave as the scroll-bar slot does, with no
// page actions after an animation.
#include "touch/w_MenuList.h"

uint32_t aniArray[MENU_ANI_SLOT_COUNT][3];

namespace {
bool Valid(int32_t slot) { return slot >= 0 && slot < MENU_ANI_SLOT_COUNT; }
}  // namespace

void SetAnimationStart(int32_t slot, int32_t length) {
    if (!Valid(slot)) return;
    aniArray[slot][0] = MENU_ANI_RUNNING;
    aniArray[slot][1] = 0;
    aniArray[slot][2] = static_cast<uint32_t>(length);
}

void SetAnimationFinish(int32_t slot) {
    if (!Valid(slot)) return;
    aniArray[slot][0] = MENU_ANI_FINISHING;
    aniArray[slot][1] = 0;
}

void ProcessAnimation(int32_t slot) {
    if (!Valid(slot)) return;
    uint32_t* a = aniArray[slot];
    if (a[0] == MENU_ANI_RUNNING) {
        if (a[1] >= a[2]) {
            a[0] = MENU_ANI_HELD;
            a[1] = 0;
        } else {
            ++a[1];
        }
    } else if (a[0] == MENU_ANI_FINISHING) {
        if (a[1] > a[2]) {
            a[0] = MENU_ANI_IDLE;
            a[1] = 0;
        } else {
            ++a[1];
        }
    }
}
