// Least form until this module lands.
#include "world/s_npctask.h"

uint8_t NPCTASKLIST_nIndex = 255;

// Least form: quest states are not kept yet, so every quest shows as new.
uint32_t NPCTASK_GetIcon(const NPCTASK* task) {
    if (task == nullptr) return 0xFFFFFFFFu;
    switch (task->nType) {
    case 0: return 52;
    case 1: return 42;
    case 2:
    case 3:
    case 4: return 58;
    default: return 0xFFFFFFFFu;
    }
}
