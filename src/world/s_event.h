// The event-script interpreter.
#pragma once
#include <cstdint>

extern int8_t EVTSYSTEM_nEventBGM;  // music requested by the running event; negative: none
