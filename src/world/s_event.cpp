// Least form until this module lands.
#include "world/s_event.h"

int8_t EVTSYSTEM_nEventBGM = -1;
