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
