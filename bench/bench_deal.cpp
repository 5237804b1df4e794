// Speed of building an NPC shop's sale list when the store opens: a shop with one level-range
// row over 1,100 item rows (every tenth a weapon of the range) and three rows of random pieces,
// rolled anew each visit as after a map change; the goods are freed as the store closes.
// Reported as a share of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench_support.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"
#include "world/s_deal.h"
#include "world/s_item.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kItems = 1100, kShop = 20, kWeaponShop = 1;

using benchsupport::Put16;
using benchsupport::Table;

struct Shop {
    Table items{17, kItems}, classes{14, 2}, deals{8, 4};

    Shop() {
        MEM_Create();
        classes.Row(0)[2] = 0x03;  // a weapon
        classes.Row(1)[2] = 0x05;  // armour
        for (int id = 1; id < kItems; ++id) {
            uint8_t* row = items.Row(id);
            row[2] = id % 10 == 0 ? 0 : 1;
            row[4] = static_cast<uint8_t>(id % 60 + 1);  // levels 1-60
            row[15] = 0xFF;
        }
        const int stock[4][3] = {{1, 1, 40}, {3, 0, 4}, {4, 0, 4}, {5, 0, 4}};
        for (int r = 0; r < 4; ++r) {
            Put16(deals.Row(r), kShop);
            deals.Row(r)[3] = static_cast<uint8_t>(stock[r][0]);
            Put16(deals.Row(r) + 4, stock[r][1]);
            Put16(deals.Row(r) + 6, stock[r][2]);
        }
        items.Publish(ITEMDATABASE_pData, ITEMDATABASE_nRecordCount, ITEMDATABASE_nRecordSize);
        classes.Publish(ITEMCLASSBASE_pData, ITEMCLASSBASE_nRecordCount, ITEMCLASSBASE_nRecordSize);
        deals.Publish(DEALINFOBASE_pData, DEALINFOBASE_nRecordCount, DEALINFOBASE_nRecordSize);
        ITEMSYSTEM_Create();
        DEALSYSTEM_Initialize();
    }
};

void BM_SaleListOfALevelRangeAndThreeRandomRows(benchmark::State& state) {
    static Shop shop;
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DEALSYSTEM_MakeSaleList(kShop, kWeaponShop);
        const int32_t goods = DEALSYSTEM_GetSaleCount();
        DEALSYSTEM_UnloadStatic();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(goods);
        if (goods == 0) return state.SkipWithError("the shop offered nothing");
        host::trace_take();  // the item makers not built yet record their calls
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_SaleListOfALevelRangeAndThreeRandomRows);

}  // namespace
