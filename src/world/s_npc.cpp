// Least form until this module lands.
#include "world/s_npc.h"

#include "host/host_trace.h"
#include "ui/s_ui_npcbox.h"

namespace {
struct HiddenName {
    int32_t kind, id;
};
HiddenName g_hidden[8];
int32_t g_hiddenCount;
}  // namespace

void NPCSYSTEM_Create() {}
void NAMEHIDESYSTEM_Create() { NAMEHIDESYSTEM_Initialize(); }
void NAMEHIDESYSTEM_Initialize() { g_hiddenCount = 0; }

int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id) {
    for (int32_t i = 0; i < g_hiddenCount; ++i) {
        if (g_hidden[i].kind == kind && g_hidden[i].id == id) return i;
    }
    return -1;
}

int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id) {
    if (NAMEHIDESYSTEM_Find(kind, id) >= 0) return 1;
    if (g_hiddenCount >= 8) return 0;
    g_hidden[g_hiddenCount++] = HiddenName{kind, id};
    return 1;
}

void POS_Initialize() { NPCBOX_Initialize(); }

uint8_t NPCTASKLIST_nIndex = 255;
uint8_t NPCTASKLIST_nSelectedType;

// Least form until the task list lands: quest states are not kept yet, so every quest shows as new.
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

int32_t NPCSYSTEM_nFunctionDisplay = 2;

// Least form until the NPC functions land.
int32_t NPCSYSTEM_CheckFunctionDisplay(int32_t npc) {
    host::trace("NPCSYSTEM_CheckFunctionDisplay", npc);
    return NPCSYSTEM_nFunctionDisplay;
}
