// The current map.
#pragma once
#include <cstdint>

extern int32_t MAP_nID;  // row of MAPINFOBASE of the current map; -1 when none is loaded
