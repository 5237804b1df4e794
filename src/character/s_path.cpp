// Least form until this module lands.
#include "character/s_path.h"

#include "character/s_character.h"

#include "host/host_trace.h"

void PATHPOOL_FreeList(PATH* head) { host::trace("PATHPOOL_FreeList", head != nullptr); }
void ASSYSTEM_Create() {}
void ASSYSTEM_Initialize() {}
void PATHPOOL_Create() {}
void PATHPOOL_Initialize() {}

uint8_t CHAR_nTargetFrame;

// Least form until this module lands.
void CHAR_SetTarget(CHARACTER* ch, CHARACTER* target) {
    if (ch == nullptr) return;
    if (target == nullptr || target != ch->pTarget) CHAR_nTargetFrame = 17;
    ch->pTarget = target;
}
