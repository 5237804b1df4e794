// Speed of the travelling effects: a frame in which 32 effects in flight over 80 characters all
// strike, each building the list of everyone caught around its point and landing a blow on each,
// reported as a share of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"

namespace {

// The share_of_frame counter divides the average timed milliseconds per iteration by this; for
// example, 3.3 ms per iteration reports 0.05.
constexpr double kFrameMs = 66.0;
// Row of the acts table that Sky fills and the only act the benchmark launches; the table has
// three rows, so rows 0 and 1 stay all zero.
constexpr int kAct = 2;

using benchsupport::Put16;
using benchsupport::Table;

// Act 2 travels to where its target stands and strikes everyone not friendly within 4 steps.
struct Sky {
    // Each Table is built from a row size and a row count; express row 1 and consts row 3 get set
    // below, and the two monster rows stay zero.
    Table acts{ACTDATA_ROW_SIZE, 3}, units{ACTUNIT_ROW_SIZE, 1}, ways{ACTTRANSMIT_ROW_SIZE, 1},
        adds{ACTTRANSMIT_ADD_ROW_SIZE, 1}, express{2, 2}, consts{2, 4}, monsters{37, 2};
    // Filled by PublishFormulas with the single text "0"; as a member it lives as long as the
    // tables published beside it.
    std::vector<uint8_t> formulas;

    // Memory is reset and created first, every table is filled and published next, and only then
    // are the character, act, travel and effect systems created.
    Sky() {
        MEM_Reset();
        MEM_Create();
        uint8_t* act = acts.Row(kAct);
        act[2] = 11;
        act[5] = 4;
        act[7] = 2;
        act[8] = 0;
        act[18] = 1;
        act[22] = act[23] = act[24] = 0xFF;
        Put16(act + 26, 0xFFFF);
        Put16(act + 28, 0xFFFF);
        uint8_t* unit = units.Row(0);
        unit[1] = 11;
        unit[4] = 2;
        unit[9] = 0xFF;
        uint8_t* way = ways.Row(0);
        way[0] = ACTTRANS_KIND_POSITION;
        way[1] = 1;  // a sprite: no animation to look up
        way[5] = 0xFF;
        way[6] = 4;
        way[7] = 0;
        adds.Row(0)[10] = 255;  // arrives on its first frame
        Put16(express.Row(1), 1);
        Put16(consts.Row(3), 2);
        // Each Publish hands a table's bytes, row count and row size to the engine globals that
        // the code under test reads.
        acts.Publish(ACTDATABASE_pData, ACTDATABASE_nRecordCount, ACTDATABASE_nRecordSize);
        units.Publish(ACTUNITBASE_pData, ACTUNITBASE_nRecordCount, ACTUNITBASE_nRecordSize);
        ways.Publish(ACTTRANSMITBASE_pData, ACTTRANSMITBASE_nRecordCount, ACTTRANSMITBASE_nRecordSize);
        adds.Publish(ACTTRANSMIT_ADDBASE_pData, ACTTRANSMIT_ADDBASE_nRecordCount, ACTTRANSMIT_ADDBASE_nRecordSize);
        express.Publish(EXPRESSBASE_pData, EXPRESSBASE_nRecordCount, EXPRESSBASE_nRecordSize);
        consts.Publish(CONSTBASE_pData, CONSTBASE_nRecordCount, CONSTBASE_nRecordSize);
        monsters.Publish(MONDATABASE_pData, MONDATABASE_nRecordCount, MONDATABASE_nRecordSize);
        benchsupport::PublishFormulas(formulas, {"0"});

        // The reset before the create empties any character pool left by an earlier benchmark in
        // the same process.
        CHARSYSTEM_Reset();
        CHARSYSTEM_Create();
        ACTPOOL_Create();
        ACTTRANSSYSTEM_Create();
        EFFECTSYSTEM_Create();
        // A fixed seed makes every run draw the same random rolls, so iterations stay comparable.
        MATH_SetRandom(1);
    }
    ~Sky() {
        CHARSYSTEM_Reset();
        ACTPOOL_Reset();
        ACTTRANSSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        EXCELDATA_Reset();
        // The text pointer and count are cleared here, next to the other resets, leaving none of
        // this fixture's state behind.
        MEMORYTEXT_pData_E = nullptr;
        MEMORYTEXT_nRecordCount_E = 0;
        MEM_Reset();
        host::trace_take();
    }

    // All attributes are zeroed first, so only the ones set here matter. A million life against 20
    // to 40 damage a blow means repeated strikes within one iteration never kill anyone.
    static CHARACTER* Fighter(int side, int x, int y) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = CHAR_KIND_MONSTER;
        ch->nSide = static_cast<uint8_t>(side);
        ch->nLevel = 10;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(ch, i, 0);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 1000000);
        CHAR_SetAttribute(ch, CHAR_ATTR_ACCURACY, 950);
        CHAR_SetAttribute(ch, CHAR_ATTR_MIN_DAMAGE, 20);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_DAMAGE, 40);
        ch->nLife = 1000000;
        return ch;
    }
};

// Two armies of 40 in rows 16 pixels apart; 32 of the first shoot at the second.
void BM_ThirtyTwoEffectsStrikeOverEightyCharacters(benchmark::State& state) {
    Sky sky;
    std::vector<CHARACTER*> all;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        // Even indices are players and odd ones hostile, twenty to a row, 16 pixels apart; for
        // example, i = 21 is hostile at x 16, y 116.
        all.push_back(Sky::Fighter(i % 2 == 0 ? CHAR_SIDE_PLAYER : CHAR_SIDE_HOSTILE, 16 * (i % 20), 100 + 16 * (i / 20)));
    }
    double total_ms = 0;
    for (auto _ : state) {
        // Life is restored before the clock starts, so each iteration strikes the same unharmed
        // field.
        for (CHARACTER* ch : all) ch->nLife = 1000000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
            // Effect i flies from the player all[2i] to the hostile all[2i+1]. The pool is filled
            // once, so twice its size must not exceed the characters made.
            benchmark::DoNotOptimize(ACTTRANSSYSTEM_Make(all[2 * i], all[2 * i + 1], kAct, 1));
        }
        ACTTRANSSYSTEM_Process();  // all arrive and strike
        ACTTRANSSYSTEM_Process();  // and are freed
        // Only the launches and the two Process calls are timed; freeing the effect lists and
        // draining the trace stay outside.
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (CHARACTER* ch : all) {
            // Each character's effect list is freed and its head cleared, so the next iteration
            // starts with empty lists.
            EFFECTPOOL_FreeList(ch->pEffectList);
            ch->pEffectList = nullptr;
        }
        EFFECTSYSTEM_InitializeDamage();
        host::trace_take();
    }
    // For example, 2,000 iterations totalling 6,600 ms average 3.3 ms, which reports 0.05.
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_ThirtyTwoEffectsStrikeOverEightyCharacters);

}  // namespace
