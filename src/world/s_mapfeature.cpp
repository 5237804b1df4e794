// Least forms until this module lands.
#include "world/s_mapfeature.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "host/host_trace.h"

#include <vector>

namespace {
// Least form until map features land: the pool and the layers, without sprites.
struct Layer {
    uint16_t first, used, declared;
};
std::vector<MAPFEATURE> g_pool;
Layer g_layers[4];
}  // namespace

// Least form until map features land.
int32_t MAPFEATURESYSTEM_Create(int32_t total) {
    host::trace("MAPFEATURESYSTEM_Create", total);
    MAPFEATURESYSTEM_Destroy();
    g_pool.resize(static_cast<size_t>(total > 0 ? total : 0));
    return 1;
}
// Least form until map features land.
int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count) {
    host::trace("MAPFEATURESYSTEM_AddLayer", layer, count);
    if (layer < 0 || layer > 3) return 0;
    const uint16_t first = layer == 0 ? 0 : static_cast<uint16_t>(g_layers[layer - 1].first + g_layers[layer - 1].declared);
    g_layers[layer] = Layer{first, 0, static_cast<uint16_t>(count)};
    return 1;
}
// Least form until map features land.
int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored) {
    host::trace("MAPFEATURESYSTEM_Add", layer, x, y, id, mirrored);
    if (layer < 0 || layer > 3) return 0;
    Layer& l = g_layers[layer];
    if (l.used >= l.declared || static_cast<size_t>(l.first + l.used) >= g_pool.size()) return 1;
    g_pool[l.first + l.used++] = MAPFEATURE{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                            (static_cast<uint32_t>(y) << 8) | 1u, 0, static_cast<uint8_t>(id),
                                            static_cast<uint8_t>(mirrored & 1)};
    return 1;
}
int32_t MAPFEATURESYSTEM_Load() {
    host::trace("MAPFEATURESYSTEM_Load");
    return 1;
}
// Least form until map features land.
void MAPFEATURESYSTEM_Destroy() {
    g_pool.clear();
    for (Layer& l : g_layers) l = Layer{};
}
// Least form until map features land. Iteration covers the features added.
MAPFEATURE* MAPFEATURESYSTEM_GetBeginMapfeature(int32_t layer) {
    if (layer < 0 || layer > 3 || g_pool.empty()) return nullptr;
    return g_pool.data() + g_layers[layer].first;
}
// Least form until map features land.
MAPFEATURE* MAPFEATURESYSTEM_GetEndMapfeature(int32_t layer) {
    if (layer < 0 || layer > 3 || g_pool.empty()) return nullptr;
    return g_pool.data() + g_layers[layer].first + g_layers[layer].used;
}
// Least form until map features land.
void MAPFEATURE_GetAreaRect(const MAPFEATURE* feature, int32_t x, int32_t y, RECT* out) {
    if (feature == nullptr || out == nullptr) return;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPFEATUREINFOBASE, feature->nID, 4);
    const int32_t l = row != nullptr ? MEM_ReadInt8(row) : 0, r = row != nullptr ? MEM_ReadInt8(row + 1) : 0;
    const int32_t u = row != nullptr ? MEM_ReadInt8(row + 2) : 0, d = row != nullptr ? MEM_ReadInt8(row + 3) : 0;
    *out = RECT{static_cast<int16_t>(x - l), static_cast<int16_t>(y - u), static_cast<int16_t>(x + r),
                static_cast<int16_t>(y + d)};
}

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
