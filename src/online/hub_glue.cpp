// Least form until this module lands.
#include "online/hub_glue.h"

void NRV_HubUninitialize() {}
