// Least form until this module lands.
#include "world/s_mapfeature.h"

#include "host/host_trace.h"

int32_t MAPFEATURESYSTEM_Create(int32_t total) {
    host::trace("MAPFEATURESYSTEM_Create", total);
    return 1;
}
int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count) {
    host::trace("MAPFEATURESYSTEM_AddLayer", layer, count);
    return layer >= 0 && layer <= 3 ? 1 : 0;
}
int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored) {
    host::trace("MAPFEATURESYSTEM_Add", layer, x, y, id, mirrored);
    return 1;
}
int32_t MAPFEATURESYSTEM_Load() {
    host::trace("MAPFEATURESYSTEM_Load");
    return 1;
}
