// Speed of the event selection: one area step tests every event of a table of 2,000, each with
// four conditions (a done bit, a quest state, an area holding the player and a talk that fails
// on the step), so that no event starts and every condition is read. Reported as a share of the
// 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "gamestate/state_game.h"
#include "world/s_event.h"
#include "world/s_map.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kEvents = 2000, kConditions = 4, kMap = 1;
constexpr uint32_t kAreaTrigger = 2;

using benchsupport::Put16;
using benchsupport::Table;

struct Events {
    Table info{8, kEvents}, conditions{6, kEvents * kConditions}, commands{10, 1}, quests{1, 1};
    std::vector<uint8_t> done = std::vector<uint8_t>((kEvents + 7) / 8, 0);
    uint8_t questState[1] = {0};
    CHARACTER player{};

    Events() {
        for (int e = 0; e < kEvents; ++e) {
            uint8_t* row = info.Row(e);
            Put16(row, e * kConditions);
            row[2] = kConditions;
            Put16(row + 3, 0);
            Put16(row + 5, 1);
            const int first = e * kConditions;
            // Event 0 not done; quest 0 in state 0; the area of the whole map; the talk fails.
            const uint8_t kinds[kConditions] = {1, 2, 0, 3};
            const uint8_t params[kConditions] = {0, 0x01, kMap, 2};
            const uint32_t values[kConditions] = {0, 0, 0x00003F3Fu, 5};
            for (int c = 0; c < kConditions; ++c) {
                uint8_t* cond = conditions.Row(first + c);
                cond[0] = kinds[c];
                cond[1] = params[c];
                for (int b = 0; b < 4; ++b) cond[2 + b] = static_cast<uint8_t>(values[c] >> (8 * b));
            }
        }
        commands.Row(0)[0] = 28;
        info.Publish(EVTINFOBASE_pData, EVTINFOBASE_nRecordCount, EVTINFOBASE_nRecordSize);
        conditions.Publish(EVTCONDBASE_pData, EVTCONDBASE_nRecordCount, EVTCONDBASE_nRecordSize);
        commands.Publish(EVENTDATABASE_pData, EVENTDATABASE_nRecordCount, EVENTDATABASE_nRecordSize);
        quests.Publish(QUESTINFOBASE_pData, QUESTINFOBASE_nRecordCount, QUESTINFOBASE_nRecordSize);
        QUESTSYSTEM_pState = questState;
        EVTSYSTEM_pEventState = done.data();
        EVTSYSTEM_nEventStateSize = static_cast<int32_t>(done.size());
        player.nSituation = CHAR_SITUATION_ACTIVE;
        player.x = 10 * 16 + 8;
        player.y = 12 * 16 + 8;
        PLAYER_pActivePlayer = &player;
        PLAYER_pNearNPC = nullptr;
        MAP_nID = kMap;
        GAMESTATE_nState = GAMESTATE_PLAY;
    }
};

void BM_AreaStepOverTwoThousandEvents(benchmark::State& state) {
    static Events events;
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int32_t found = EVTSYSTEM_CheckAllEvent(kAreaTrigger);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(found);
        if (found != -1) return state.SkipWithError("an event started on the step");
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_AreaStepOverTwoThousandEvents);

}  // namespace
