// One frame of buffs and statuses at full load: 80 standing characters carrying the 200 buffs and
// 128 statuses the pools hold, put through their per-frame update once, with periodic ticks and an
// eighth of the nodes expiring (their units undone, their bits switched off). The counter
// frame_share is the frame's time as a share of the 66 ms frame period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"

namespace {

using benchsupport::Put16;
using benchsupport::Table;

constexpr int kBuffKinds = 10;
constexpr double kFramePeriod = 0.066;

struct Load {
    Table buffs{9, kBuffKinds}, units{5, 3 * kBuffKinds}, states{5, 21}, changes{1, 1}, inits{4, 4}, monsters{37, 1};
    std::vector<uint8_t> formulas;

    Load() {
        MEM_Create();
        // Buff k: three units (move speed, a stat, a life tick); every third periodic with period 1,
        // every second harmful; stacks to 3; lasts 10 units a level.
        for (int k = 0; k < kBuffKinds; ++k) {
            uint8_t* row = buffs.Row(k);
            row[0] = static_cast<uint8_t>((k % 2 == 0 ? 1 : 0) | (k % 3 == 0 ? 2 : 0) | 3 << 2);
            row[1] = 1;
            Put16(row + 2, 1);
            row[4] = static_cast<uint8_t>(3 * k);
            row[5] = 3;
            row[6] = row[7] = row[8] = 0xFF;
            const int kinds[3][3] = {{0, 37, 2}, {1, k % 6, 2}, {2, 0, 3}};
            for (int u = 0; u < 3; ++u) {
                uint8_t* unit = units.Row(3 * k + u);
                unit[0] = static_cast<uint8_t>(kinds[u][0]);
                unit[1] = static_cast<uint8_t>(kinds[u][1]);
                unit[2] = static_cast<uint8_t>(kinds[u][2]);
                Put16(unit + 3, 2);
            }
        }
        for (int s = 0; s < 21; ++s) states.Row(s)[0] = 0xFF;
        states.Row(10)[1] = 1;  // slow: the move speed
        changes.Row(0)[0] = 37;
        const int defaults[][3] = {{21, 1, 1000}, {22, 1, 100}, {37, 3, 6}, {78, 3, 100}};
        for (int r = 0; r < 4; ++r) {
            inits.Row(r)[0] = static_cast<uint8_t>(defaults[r][0]);
            inits.Row(r)[1] = static_cast<uint8_t>(defaults[r][1]);
            Put16(inits.Row(r) + 2, defaults[r][2]);
        }
        monsters.Row(0)[7] = 0xE8;  // life 1000
        monsters.Row(0)[8] = 0x03;
        monsters.Row(0)[23] = 2;    // drawn as a palette swap, processed like anyone
        buffs.Publish(BUFFDATABASE_pData, BUFFDATABASE_nRecordCount, BUFFDATABASE_nRecordSize);
        units.Publish(BUFFUNITBASE_pData, BUFFUNITBASE_nRecordCount, BUFFUNITBASE_nRecordSize);
        states.Publish(CHARACTERSTATEBASE_pData, CHARACTERSTATEBASE_nRecordCount, CHARACTERSTATEBASE_nRecordSize);
        changes.Publish(CHARACTERSTATECHANGEBASE_pData, CHARACTERSTATECHANGEBASE_nRecordCount,
                        CHARACTERSTATECHANGEBASE_nRecordSize);
        inits.Publish(ATTRINITBASE_pData, ATTRINITBASE_nRecordCount, ATTRINITBASE_nRecordSize);
        monsters.Publish(MONDATABASE_pData, MONDATABASE_nRecordCount, MONDATABASE_nRecordSize);
        benchsupport::PublishFormulas(formulas, {"a 10 *", "a 10 *", "3"});

        CHARSYSTEM_Create();
        CHARSTATEPOOL_Create();
        BUFFPOOL_Create();
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* ch = CHARSYSTEM_Allocate();
            ch->nKind = static_cast<int8_t>(i % 2 == 0 ? CHAR_KIND_HERO : CHAR_KIND_MONSTER);
            ch->nSide = static_cast<uint8_t>(i % 2 == 0 ? CHAR_SIDE_PLAYER : CHAR_SIDE_HOSTILE);
            ch->nLife = CHAR_GetAttr(ch, 21);
        }
    }

    // Every pool node on a character: 200 buffs (three on the first 40, two on the others) and 128
    // statuses (two on the first 48, one on the others); an eighth of them at the end of their time,
    // periodic ones at a tick.
    void Fill() {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* ch = &CHARSYSTEM_pPool[i];
            for (int b = 0; b < (i < 40 ? 3 : 2); ++b, ++n) {
                CHAR_CreateBuff(nullptr, ch, (i + 3 * b) % kBuffKinds, 1 + b);
                ch->pBuffList->nElapsed = n % 8 == 0 ? ch->pBuffList->nDuration + 1 : 15 * (n % 4);
            }
            for (int s = 0; s < (i < 48 ? 2 : 1); ++s, ++n) {
                CHAR_SetCharState(nullptr, ch, s == 0 ? 10 : 7, 20);
                ch->pStateList->nElapsed = n % 8 == 0 ? ch->pStateList->nDuration + 1 : 5;
            }
        }
    }

    static void Empty() {
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHAR_RemoveBuffAll(&CHARSYSTEM_pPool[i]);
            CHAR_RemoveStateAll(&CHARSYSTEM_pPool[i]);
        }
    }
};

Load& TheLoad() {
    static Load load;
    return load;
}

void BM_BuffAndStatusFrame(benchmark::State& state) {
    Load& load = TheLoad();
    double total = 0;
    for (auto _ : state) {
        load.Fill();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) CHAR_Process(&CHARSYSTEM_pPool[i]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        Load::Empty();
    }
    if (state.iterations() > 0) {
        state.counters["frame_share"] = total / (static_cast<double>(state.iterations()) * kFramePeriod);
    }
}
BENCHMARK(BM_BuffAndStatusFrame)->UseManualTime();

}  // namespace
