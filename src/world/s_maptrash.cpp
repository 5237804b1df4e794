// Least form until this module lands.
#include "world/s_maptrash.h"

namespace {
struct Mark {
    int32_t map, kind, id;
};
Mark g_marks[64];
int32_t g_count;
}  // namespace

void MAPTRASHSYSTEM_Initialize() { g_count = 0; }

int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id) {
    for (int32_t i = 0; i < g_count; ++i) {
        if (g_marks[i].map == map && g_marks[i].kind == kind && g_marks[i].id == id) return i;
    }
    return -1;
}

int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id) {
    if (MAPTRASHSYSTEM_Find(map, kind, id) >= 0) return 1;
    if (g_count >= 64) return 0;
    g_marks[g_count++] = Mark{map, kind, id};
    return 1;
}
