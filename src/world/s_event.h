// The event-script interpreter.
#pragma once
#include <cstdint>

extern int8_t EVTSYSTEM_nEventBGM;  // music requested by the running event; negative: none
// Flags the event areas of the current map for every event not yet done.
void EVTSYSTEM_CheckOnMapLoad();
// The key handler of the event sub-state.
void EVTSYSTEM_PressKey(int32_t key);
