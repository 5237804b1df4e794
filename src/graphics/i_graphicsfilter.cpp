// Least form until the filters land.
#include "graphics/i_graphicsfilter.h"

void GRP_MakeDefinedFilter(int32_t) {}
