// A map change between the sample town and the field: the old map unloaded, the new one read
// from map.dat, the party placed and every character's sprites reloaded. The figure is the
// change's cost in frames of the game's 66 ms frame budget ("frames" counter); the fade hides one
// frame's worth, so it should stay well under 1.
#include <benchmark/benchmark.h>

#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "bench_sample.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr double kFrameBudgetSeconds = 0.066;

// The sample bundle installed into a fresh home, the town loaded and a hero standing in it, once.
bool TownReady() {
    static const bool ready = [] {
        if (!benchsupport::SampleMapLoaded("velmar-bench-mapchange", 0, [] {
                GOBJSYSTEM_Create();
                EFFECTSYSTEM_Create();
                ACTTRANSSYSTEM_Create();
                return HATESYSTEM_Create();
            }))
            return false;
        CHARACTER* hero = CHARSYSTEM_Allocate();
        if (hero == nullptr) return false;
        hero->nKind = CHAR_KIND_HERO;
        hero->nSituation = CHAR_SITUATION_ACTIVE;
        hero->nMercenarySlot = 0;
        PARTY_pChar[0] = hero;
        PLAYER_pActivePlayer = hero;
        return true;
    }();
    return ready;
}

void BM_ChangeTownField(benchmark::State& state) {
    if (!TownReady()) return state.SkipWithError("the sample town could not be loaded");
    uint32_t to = 1;
    for (auto _ : state) {
        MAPSYSTEM_ChangeMap(to, to == 1 ? 2 : 38, to == 1 ? 21 : 15, to == 1 ? 3 : 1);
        if (MAP_nID != static_cast<int32_t>(to)) return state.SkipWithError("the change did not load the map");
        to = 1 - to;
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChangeTownField)->Unit(benchmark::kMillisecond);

}  // namespace
