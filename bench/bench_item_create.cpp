// Item creation: random equipment with its options over an item table of 1,100 rows (the walk for
// the level window and the option candidates is the cost to watch), per item made; and one roll of
// a misc loot list with a level group, per roll; each with the share of its calls that made an item.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "world/s_item.h"

namespace {

using benchsupport::Put16;
using benchsupport::Table;

struct Loot {
    Table items{17, 1100}, classes{14, 24}, grades{8, 5}, options{11, 64}, decisions{3, 4};
    Table dropInfo{13, 1}, dropMisc{6, 12};
    std::vector<uint8_t> formulas;

    Loot() {
        MEM_Create();
        // Classes 0-7: weapons 0-2, armour 3-7; 23 rings.
        for (int c = 0; c < 8; ++c) classes.Row(c)[2] = c < 3 ? 0x03 : 0x05;
        classes.Row(23)[2] = 0x01;
        // Every row equipment of level 1 to 100 in turn, every eleventh a ring.
        for (int id = 0; id < 1100; ++id) {
            uint8_t* row = items.Row(id);
            row[2] = static_cast<uint8_t>(id % 11 == 0 ? 23 : id % 8);
            row[4] = static_cast<uint8_t>(1 + id % 100);
            row[15] = 0;
        }
        const int weights[] = {20, 25, 45, 8, 2};
        for (int g = 0; g < 5; ++g) grades.Row(g)[3] = static_cast<uint8_t>(weights[g]);
        // 40 options for every class: half a flat value, half the ability level.
        for (int o = 0; o < 40; ++o) {
            uint8_t* row = options.Row(o);
            Put16(row + 4, o % 2);
            row[7] = 0xFF;
            row[10] = 0x80;  // class 23
        }
        const int decide[][3] = {{0, 10, 0}, {1, 30, 0}, {2, 40, 10}, {3, 20, 20}};
        for (int d = 0; d < 4; ++d)
            for (int b = 0; b < 3; ++b) decisions.Row(d)[b] = static_cast<uint8_t>(decide[d][b]);
        // A misc list of twelve rows with a group of four in the middle.
        Put16(dropInfo.Row(0) + 10, 0);
        dropInfo.Row(0)[12] = 12;
        for (int r = 0; r < 12; ++r) {
            uint8_t* row = dropMisc.Row(r);
            Put16(row, 200 + r);
            Put16(row + 2, 800);
            row[4] = static_cast<uint8_t>(r >= 4 && r < 8 ? 40 - 10 * (r - 4) : 1);
            row[5] = static_cast<uint8_t>(r == 4 ? 1 : (r == 7 ? 2 : 0));
        }
        items.Publish(ITEMDATABASE_pData, ITEMDATABASE_nRecordCount, ITEMDATABASE_nRecordSize);
        classes.Publish(ITEMCLASSBASE_pData, ITEMCLASSBASE_nRecordCount, ITEMCLASSBASE_nRecordSize);
        grades.Publish(ITEMGRADEBASE_pData, ITEMGRADEBASE_nRecordCount, ITEMGRADEBASE_nRecordSize);
        options.Publish(ITEMOPTINFOBASE_pData, ITEMOPTINFOBASE_nRecordCount, ITEMOPTINFOBASE_nRecordSize);
        decisions.Publish(ITEMOPTIONDECISIONBASE_pData, ITEMOPTIONDECISIONBASE_nRecordCount,
                          ITEMOPTIONDECISIONBASE_nRecordSize);
        dropInfo.Publish(DROPINFOBASE_pData, DROPINFOBASE_nRecordCount, DROPINFOBASE_nRecordSize);
        dropMisc.Publish(DROPMISCBASE_pData, DROPMISCBASE_nRecordCount, DROPMISCBASE_nRecordSize);
        benchsupport::PublishFormulas(formulas, {"25", "a 2 *"});
        ITEMSYSTEM_Create();
        MATH_SetRandom(7);
    }
};

Loot& TheLoot() {
    static Loot loot;
    return loot;
}

void BM_MakeEquipWithOptions(benchmark::State& state) {
    TheLoot();
    const int32_t level = static_cast<int32_t>(state.range(0));
    int64_t made = 0;
    for (auto _ : state) {
        ITEM* item = ITEMSYSTEM_MakeEquip(level);
        ITEMSYSTEM_ApplyGrade(item, 0);
        ITEMSYSTEM_ApplyBroken(item);
        made += item != nullptr;
        ITEMPOOL_Free(item);
    }
    state.counters["made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MakeEquipWithOptions)->Arg(5)->Arg(50)->Arg(95);

void BM_MakeMisc(benchmark::State& state) {
    TheLoot();
    const int32_t level = static_cast<int32_t>(state.range(0));
    int64_t made = 0;
    for (auto _ : state) {
        ITEM* item = ITEMSYSTEM_MakeMisc(0, level);
        benchmark::DoNotOptimize(item);
        made += item != nullptr;
        ITEMPOOL_Free(item);
    }
    state.counters["made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MakeMisc)->Arg(1)->Arg(25);

}  // namespace
