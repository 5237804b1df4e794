// Least form until this module lands: the node pool and list operations the character lists use;
// placed effects are only recorded.
#include "character/s_effect.h"

#include "character/s_nodelist.h"
#include "host/host_trace.h"

EFFECT* EFFECTPOOL_pPool;
EFFECT* EFFECTSYSTEM_pGroundList;
EFFECT* EFFECTSYSTEM_pTopList;

bool EFFECTSYSTEM_AddDamage(int32_t kind, int32_t value, int32_t x, int32_t y) {
    host::trace("EFFECTSYSTEM_AddDamage", kind, value, x, y);
    return true;
}
EFFECT* EFFECTPOOL_pListPool;

bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored) {
    host::trace("EFFECTSYSTEM_AddEffect", animation, x, y, layer, mirrored);
    return true;
}

void EFFECTSYSTEM_Create() { EFFECTPOOL_Create(); }
void EFFECTSYSTEM_initialize() {
    EFFECTSYSTEM_pGroundList = nullptr;
    EFFECTSYSTEM_pTopList = nullptr;
    EFFECTPOOL_Initialize();
}

void EFFECTPOOL_Create() {
    EFFECTPOOL_pPool = nodelist::Create(EFFECTPOOL_SIZE, &EFFECTPOOL_pListPool, EFFECT_Initialize);
}

void EFFECTPOOL_Initialize() {
    nodelist::Fill(EFFECTPOOL_pPool, EFFECTPOOL_SIZE, &EFFECTPOOL_pListPool, EFFECT_Initialize);
}

void EFFECTPOOL_Reset() {
    EFFECTPOOL_pPool = nullptr;
    EFFECTPOOL_pListPool = nullptr;
    EFFECTSYSTEM_pGroundList = nullptr;
    EFFECTSYSTEM_pTopList = nullptr;
}

void EFFECT_Initialize(EFFECT* node) {
    if (node == nullptr) return;
    *node = EFFECT{};
    node->nGroup = 1;
    node->nID = -1;
    node->nAnimation = -1;
}

EFFECT* EFFECTPOOL_Allocate() { return nodelist::Allocate(&EFFECTPOOL_pListPool, EFFECT_Initialize); }

void EFFECTPOOL_Free(EFFECT* node) { nodelist::Free(&EFFECTPOOL_pListPool, node, EFFECT_Initialize); }

void EFFECTPOOL_FreeList(EFFECT* head) { nodelist::FreeList(head, EFFECTPOOL_Free); }

void EFFECTLIST_AddHead(EFFECT** list, EFFECT* node) { nodelist::AddHead(list, node); }

EFFECT* EFFECTLIST_RemoveNode(EFFECT** list, EFFECT* previous, EFFECT* node) {
    return nodelist::RemoveNode(list, previous, node, EFFECTPOOL_Free);
}
