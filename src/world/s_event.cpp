// Least form until this module lands.
#include "world/s_event.h"

#include "host/host_trace.h"

int8_t EVTSYSTEM_nEventBGM = -1;

void EVTSYSTEM_Create() {}
void EVTSYSTEM_Initialize() {}
void EVTSYSTEM_InitializeVariable() {}
void EVTSYSTEM_SetReady(int32_t event) { host::trace("EVTSYSTEM_SetReady", event); }
void EVTSYSTEM_CheckOnMapLoad() { host::trace("EVTSYSTEM_CheckOnMapLoad"); }
void EVTSYSTEM_PressKey(int32_t key) { host::trace("EVTSYSTEM_PressKey", key); }

int32_t EVTSYSTEM_nTalkEventNPC = -1;

int32_t EVTSYSTEM_GetTalkEvent(int32_t npc) {
    host::trace("EVTSYSTEM_GetTalkEvent", npc);
    return npc >= 0 && npc == EVTSYSTEM_nTalkEventNPC ? 0 : -1;
}
