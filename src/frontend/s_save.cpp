// Least form until this module lands.
#include "frontend/s_save.h"

#include "host/host_trace.h"

int32_t SAVE_Save() {
    host::trace("SAVE_Save");
    return 1;
}
