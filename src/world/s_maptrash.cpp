/*
 * Keeps the removed-object marks as a flat array of 64 packed words. MakeMark packs (map, kind,
 * id) together with the used bit. Every lookup compares whole words, so a cleared slot (0) never
 * matches. Until MAPTRASHSYSTEM_Create has made the array, lookups find nothing and writes fail.
 */
#include "world/s_maptrash.h"

#include <cstring>

#include "engine/i_mem.h"
#include "engine/i_util.h"

uint32_t* MAPTRASHSYSTEM_pTrash;

namespace {
constexpr uint32_t kUsed = 1u << 31;

// The mark of (map, kind, id) with the used bit; each value cut to its field as stored.
uint32_t MakeMark(int32_t map, int32_t kind, int32_t id) {
    // A map id above 1023 is cut to its low ten bits, so map 1025 gives the same mark as map 1.
    uint32_t mark = UTIL_SetBitValue(0, 30, 21, static_cast<uint32_t>(map));
    mark = UTIL_SetBitValue(mark, 20, 16, static_cast<uint32_t>(kind));
    mark = UTIL_SetBitValue(mark, 15, 0, static_cast<uint32_t>(id));
    return mark | kUsed;
}
}  // namespace

void MAPTRASHSYSTEM_Create() {
    MAPTRASHSYSTEM_pTrash = static_cast<uint32_t*>(MEM_Malloc(sizeof(uint32_t) * MAPTRASH_COUNT));
    MAPTRASHSYSTEM_Initialize();
}

void MAPTRASHSYSTEM_Initialize() {
    if (MAPTRASHSYSTEM_pTrash != nullptr) std::memset(MAPTRASHSYSTEM_pTrash, 0, sizeof(uint32_t) * MAPTRASH_COUNT);
}

int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id) {
    if (MAPTRASHSYSTEM_pTrash == nullptr) return -1;
    const uint32_t mark = MakeMark(map, kind, id);
    for (int32_t i = 0; i < MAPTRASH_COUNT; ++i) {
        if (MAPTRASHSYSTEM_pTrash[i] == mark) return i;
    }
    return -1;
}

int32_t MAPTRASHSYSTEM_FindEmptySlot() {
    if (MAPTRASHSYSTEM_pTrash == nullptr) return -1;
    for (int32_t i = 0; i < MAPTRASH_COUNT; ++i) {
        if ((MAPTRASHSYSTEM_pTrash[i] & kUsed) == 0) return i;
    }
    return -1;
}

int32_t MAPTRASHSYSTEM_SetTrash(int32_t slot, int32_t map, int32_t kind, int32_t id) {
    if (MAPTRASHSYSTEM_pTrash == nullptr || slot < 0 || slot >= MAPTRASH_COUNT) return 0;
    MAPTRASHSYSTEM_pTrash[slot] = MakeMark(map, kind, id);
    return 1;
}

int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id) {
    // An existing mark is reported as present and never stored twice.
    if (MAPTRASHSYSTEM_Find(map, kind, id) >= 0) return 1;
    // When FindEmptySlot returns -1, SetTrash rejects that slot and Add returns 0.
    return MAPTRASHSYSTEM_SetTrash(MAPTRASHSYSTEM_FindEmptySlot(), map, kind, id);
}

int32_t MAPTRASHSYSTEM_Remove(int32_t map, int32_t kind, int32_t id) {
    const int32_t slot = MAPTRASHSYSTEM_Find(map, kind, id);
    if (slot < 0) return 0;
    MAPTRASHSYSTEM_pTrash[slot] = 0;
    return 1;
}

void MAPTRASHSYSTEM_Apply() {}

// Drops the pointer without MEM_Free.
void MAPTRASHSYSTEM_Reset() { MAPTRASHSYSTEM_pTrash = nullptr; }
