// Least form until this module lands.
#include "engine/i_inputqueue.h"

int32_t INPUTQUEUE_Get(INPUTEVENT*) { return 0; }
