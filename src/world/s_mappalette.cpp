// Least form until this module lands.
#include "world/s_mappalette.h"

int32_t MAPPALETTE_CreateGroup() { return 1; }
