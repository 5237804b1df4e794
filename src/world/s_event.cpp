// Least form until this module lands.
#include "world/s_event.h"

#include "host/host_trace.h"

int8_t EVTSYSTEM_nEventBGM = -1;
int32_t EVTSYSTEM_nState;
CHARACTER* EVTSYSTEM_pFocusChar;

void EVTSYSTEM_Create() {}
void EVTSYSTEM_Initialize() {}
void EVTSYSTEM_InitializeVariable() {}
void EVTSYSTEM_SetReady(int32_t event) { host::trace("EVTSYSTEM_SetReady", event); }
void EVTSYSTEM_CheckOnMapLoad() { host::trace("EVTSYSTEM_CheckOnMapLoad"); }
void EVTSYSTEM_PressKey(int32_t key) { host::trace("EVTSYSTEM_PressKey", key); }
int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger) {
    host::trace("EVTSYSTEM_DoCheckAllEvent", trigger);
    return -1;
}
void EVTSYSTEM_SetEventAreaOff(int32_t event, int32_t map) { host::trace("EVTSYSTEM_SetEventAreaOff", event, map); }
