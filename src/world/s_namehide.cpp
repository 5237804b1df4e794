// Least form until this module lands.
#include "world/s_namehide.h"

namespace {
struct Entry {
    int32_t kind, id;
};
Entry g_entries[8];
int32_t g_count;
}  // namespace

void NAMEHIDESYSTEM_Initialize() { g_count = 0; }

int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id) {
    for (int32_t i = 0; i < g_count; ++i) {
        if (g_entries[i].kind == kind && g_entries[i].id == id) return i;
    }
    return -1;
}

// A pair already present answers 1 without being added twice; once 8 entries exist, a new pair is
// refused with 0, so g_entries never overflows.
int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id) {
    if (NAMEHIDESYSTEM_Find(kind, id) >= 0) return 1;
    if (g_count >= 8) return 0;
    g_entries[g_count++] = Entry{kind, id};
    return 1;
}
