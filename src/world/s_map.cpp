// Least form until this module lands.
#include "world/s_map.h"

int32_t MAP_nID = -1;
