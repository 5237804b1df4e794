// Blend filters and colour tones of the software renderer.
#pragma once
#include <cstdint>

void GRP_MakeDefinedFilter(int32_t filter);
