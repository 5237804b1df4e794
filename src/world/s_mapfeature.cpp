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
void MAPFEATURESYSTEM_Destroy() {}

int32_t MAPPALETTE_CreateGroup() { return 1; }
void MAPPALETTE_Initialize() {}

namespace {
struct Mark {
    int32_t map, kind, id;
};
Mark g_marks[64];
int32_t g_markCount;
}  // namespace

void MAPTRASHSYSTEM_Create() { MAPTRASHSYSTEM_Initialize(); }
void MAPTRASHSYSTEM_Initialize() { g_markCount = 0; }

int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id) {
    for (int32_t i = 0; i < g_markCount; ++i) {
        if (g_marks[i].map == map && g_marks[i].kind == kind && g_marks[i].id == id) return i;
    }
    return -1;
}

int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id) {
    if (MAPTRASHSYSTEM_Find(map, kind, id) >= 0) return 1;
    if (g_markCount >= 64) return 0;
    g_marks[g_markCount++] = Mark{map, kind, id};
    return 1;
}

void WEATHERSYSTEM_Create() {}
void WEATHERSYSTEM_Initialize() {}
int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y) {
    host::trace("WEATHERSYSTEM_Add", kind, x, y);
    return 1;
}
