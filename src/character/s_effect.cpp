// Least form until this module lands.
#include "character/s_effect.h"

#include "host/host_trace.h"

bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored) {
    host::trace("EFFECTSYSTEM_AddEffect", animation, x, y, layer, mirrored);
    return true;
}
void EFFECTPOOL_FreeList(EFFECT* head) { host::trace("EFFECTPOOL_FreeList", head != nullptr); }
void EFFECTSYSTEM_Create() {}
void EFFECTSYSTEM_initialize() {}
// Least form until this module lands.
void EFFECTSYSTEM_Process() { host::trace("EFFECTSYSTEM_Process"); }
void EFFECTSYSTEM_DrawGround() { host::trace("EFFECTSYSTEM_DrawGround"); }
void EFFECTSYSTEM_DrawTop() { host::trace("EFFECTSYSTEM_DrawTop"); }
