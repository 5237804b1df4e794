// Least form until this module lands: a pool of one record.
#include "character/s_character_system.h"

#include <cstring>

char CHARSYSTEM_pHeroName[CHARSYSTEM_HERO_NAME_SIZE];
int8_t CHARSYSTEM_nHeroMercenarySlot;

namespace {
CHARACTER g_record;
CHARACTER* g_pool = nullptr;
}  // namespace

void CHARSYSTEM_Create() { g_pool = &g_record; }

void CHARSYSTEM_Initialize() { g_record = CHARACTER{}; }

void CHARSYSTEM_ClearAll() { g_record = CHARACTER{}; }

CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id) {
    if (g_pool == nullptr || g_pool->nSituation != 0) return nullptr;
    *g_pool = CHARACTER{};
    g_pool->nSituation = 1;
    g_pool->nKind = static_cast<int8_t>(kind);
    g_pool->nClass = kind == 0 ? static_cast<int8_t>(id) : 0;
    g_pool->nControl = 1;
    g_pool->nMercenarySlot = -1;
    return g_pool;
}

void CHARSTATEPOOL_Create() {}
void CHARSTATEPOOL_Initialize() {}

void CHARSYSTEM_Reset() {
    g_record = CHARACTER{};
    g_pool = nullptr;
    std::memset(CHARSYSTEM_pHeroName, 0, sizeof CHARSYSTEM_pHeroName);
    CHARSYSTEM_nHeroMercenarySlot = 0;
}
