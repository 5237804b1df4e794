// Character placements recorded per map.
#pragma once
#include <cstdint>

// Places the recorded characters of the current map.
void CHARLOCSYSTEM_Load();
