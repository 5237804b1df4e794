// Least form until this module lands.
#include "frontend/w_HubSave.h"

int32_t HubSave_ProcessInitialize() { return 1; }
