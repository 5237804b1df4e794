// A Dark Devil's layered act on the software screen: twelve layers of the sample troll's attack,
// each darkened by its own shade tone, drawn once per frame, reported as a share of the 66 ms
// frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "bench_sample.h"
#include "engine/i_util.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kTroll = 46, kDevil = 297;
constexpr int kAttackDefine = 120, kAttack = 1036;

std::vector<uint8_t> gMonsters, gDevils;

// The sample bundle installed into a fresh home, the devil given the troll's row and a layered
// attack of twelve shaded layers, once.
CHARACTER* DevilReady() {
    static CHARACTER* devil = []() -> CHARACTER* {
        if (!benchsupport::SampleBundleLoaded("velmar-bench-bossdraw", 480, 320)) return nullptr;
        ACTPOOL_Create();
        // Row 297 of the monsters a copy of the troll's.
        const int size = MONDATABASE_nRecordSize;
        const int rows = std::max<int>(MONDATABASE_nRecordCount, kDevil + 1);
        gMonsters.assign(static_cast<size_t>(size) * rows, 0);
        std::memcpy(gMonsters.data(), MONDATABASE_pData, static_cast<size_t>(size) * MONDATABASE_nRecordCount);
        std::memcpy(&gMonsters[static_cast<size_t>(size) * kDevil], MONDATABASE_pData + size * kTroll, size);
        MONDATABASE_pData = gMonsters.data();
        MONDATABASE_nRecordCount = static_cast<uint16_t>(rows);
        gDevils.assign(9 * 12, 0);
        for (int i = 0; i < 12; ++i) {
            uint8_t* r = &gDevils[static_cast<size_t>(9 * i)];
            r[0] = kAttackDefine;
            r[2] = 3;
            r[3] = kAttack & 255;
            r[4] = kAttack >> 8;
            r[6] = static_cast<uint8_t>(i % 2);
            r[7] = 0;   // darkened
            r[8] = 0xFF;
        }
        DARKDEVILBASE_pData = gDevils.data();
        DARKDEVILBASE_nRecordCount = 12;
        DARKDEVILBASE_nRecordSize = 9;
        if (ACTGROUPSYS_Create() != 1) return nullptr;
        CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, kTroll);
        if (ch == nullptr) return nullptr;
        ch->nDataID = kDevil;
        const ACTGROUP* group = ACTGROUP_AddGroupbyActID(ch, 2);
        return group != nullptr && group->nLayerCount == 12 ? ch : nullptr;
    }();
    return devil;
}

void BM_TwelveShadedLayers(benchmark::State& state) {
    CHARACTER* devil = DevilReady();
    if (devil == nullptr) return state.SkipWithError("the sample troll could not be set up as a layered boss");
    double total_ms = 0;
    int frame = 0;
    for (auto _ : state) {
        GRP_Clear(40, 40, 48);
        const auto start = std::chrono::steady_clock::now();
        CHARBOSS_DrawEx(devil, 240, 200, UTIL_DIR_LEFT, kAttackDefine, frame++);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_TwelveShadedLayers);

}  // namespace
