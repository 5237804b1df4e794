// Speed of the quest checks that run during play: the quest markers of 30 NPCs recomputed over
// 500 quests after a quest changed state, and one kill offered to 64 active quests (48 hunts and
// 16 collections whose items the kill could drop), none of which it counts. Reported as shares of
// the 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "gamestate/state_game.h"
#include "world/s_quest.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kQuests = 500, kNpcs = 30, kActive = 64, kObjectives = 4, kDropRows = 50;
constexpr int kKilled = 200;  // the monster of the kill; no objective names it

using benchsupport::Put16;
using benchsupport::Table;

struct Quests {
    Table info{32, kQuests}, links{5, kQuests}, objectives{6, kQuests * kObjectives}, drops{5, kDropRows};
    std::vector<uint8_t> state = std::vector<uint8_t>(kQuests, 0);
    CHARACTER npcs[kNpcs]{};

    Quests() {
        for (int q = 0; q < kQuests; ++q) {
            uint8_t* row = info.Row(q);
            Put16(row + 4, q % kNpcs + 1);  // offered and reported by one of the NPCs
            Put16(row + 6, q % kNpcs + 1);
            Put16(row + 8, 0xFFFF);         // no target map
            row[12] = q % 4 == 0 ? 1 : 4;   // collections and hunts
            // Each quest needs the one before it rewarded, so every quest not taken reads a link.
            Put16(row + 20, q);
            row[22] = q > 0 ? 1 : 0;
            Put16(links.Row(q), q);
            Put16(links.Row(q) + 2, q > 0 ? q - 1 : 0);
            links.Row(q)[4] = 3;
            Put16(row + 23, q * kObjectives);
            row[25] = kObjectives;
            for (int o = 0; o < kObjectives; ++o) {
                Put16(objectives.Row(q * kObjectives + o), 1 + o);
                Put16(objectives.Row(q * kObjectives + o) + 2, 10);
                Put16(objectives.Row(q * kObjectives + o) + 4, 0xFFFF);
            }
        }
        for (int r = 0; r < kDropRows; ++r) {
            Put16(drops.Row(r), 100 + r);  // other monsters drop the quest items
            Put16(drops.Row(r) + 2, 1);
            drops.Row(r)[4] = 50;
        }
        info.Publish(QUESTINFOBASE_pData, QUESTINFOBASE_nRecordCount, QUESTINFOBASE_nRecordSize);
        links.Publish(QUESTLINKBASE_pData, QUESTLINKBASE_nRecordCount, QUESTLINKBASE_nRecordSize);
        objectives.Publish(QUESTCOMPLETEBASE_pData, QUESTCOMPLETEBASE_nRecordCount, QUESTCOMPLETEBASE_nRecordSize);
        drops.Publish(QUESTDROPBASE_pData, QUESTDROPBASE_nRecordCount, QUESTDROPBASE_nRecordSize);
        QUESTSYSTEM_pState = state.data();
        QUESTSYSTEM_Initialize();
        // The first quests rewarded, the next 64 in progress, the rest waiting for them.
        for (int q = 0; q < 100; ++q) state[q] = 3;
        for (int q = 100; q < 100 + kActive; ++q) {
            QUESTSYSTEM_Add(q);
            state[q] = 1;
        }
        for (int i = 0; i < kNpcs; ++i) {
            npcs[i].nKind = CHAR_KIND_NPC;
            npcs[i].nDataID = static_cast<uint16_t>(i + 1);
            npcs[i].nSituation = CHAR_SITUATION_ACTIVE;
        }
        GAMESTATE_nState = GAMESTATE_PLAY;
    }
};

Quests& Data() {
    static Quests quests;
    return quests;
}

void BM_MarkersOfThirtyNpcsAfterAQuestChange(benchmark::State& state) {
    Quests& data = Data();
    double total_ms = 0;
    int32_t to = 2;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QUESTSYSTEM_ChangeQuestState(100, to);
        for (CHARACTER& npc : data.npcs) CHAR_UpdateInfoState(&npc);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(data.npcs[0].nInfoState);
        to = 3 - to;  // back and forth between in progress and met
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_MarkersOfThirtyNpcsAfterAQuestChange);

void BM_OneKillOverSixtyFourActiveQuests(benchmark::State& state) {
    Data();
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int32_t taken = QUESTSYSTEM_OnEvent(1, kKilled, 0x00400040u);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(taken);
        if (taken != 0) return state.SkipWithError("a quest counted the kill");
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_OneKillOverSixtyFourActiveQuests);

}  // namespace
