// Speed of the AI: one turn of each of 80 characters, 50 monsters in sight of 30 heroes, with the
// enemy search, the aggro table, the target lists of free-enemy and heal skills and the path to
// the chosen enemy, reported as a share of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kMonsters = 50, kHeroes = 30;
enum { kStand = 0, kWalk = 1, kMelee = 2, kSweep = 3, kMend = 4 };

using benchsupport::Put16;
using benchsupport::Table;

struct Field {
    Table acts{ACTDATA_ROW_SIZE, 5}, express{2, 1}, conditions{5, 1}, monsters{37, 2};
    std::vector<uint8_t> formulas;

    Field() {
        MEM_Reset();
        MEM_Create();
        // Target kind, AI class, follow-up, reach, skill flag of each act.
        const int rows[][5] = {{1, 0, 2, 0, 0}, {1, 0, 2, 0, 0}, {2, 1, 1, 1, 0}, {6, 1, 1, 2, 1}, {5, 3, 0, 6, 1}};
        for (int id = 0; id < 5; ++id) {
            uint8_t* act = acts.Row(id);
            act[2] = static_cast<uint8_t>(rows[id][0]);
            act[3] = static_cast<uint8_t>(rows[id][1]);
            act[4] = static_cast<uint8_t>(rows[id][2]);
            act[5] = static_cast<uint8_t>(rows[id][3]);
            act[7] = 1;
            act[8] = 0xFF;
            act[10] = static_cast<uint8_t>(rows[id][4]);
            act[22] = act[23] = act[24] = 0xFF;
            Put16(act + 26, 0xFFFF);
            Put16(act + 28, 0xFFFF);
        }
        acts.Publish(ACTDATABASE_pData, ACTDATABASE_nRecordCount, ACTDATABASE_nRecordSize);
        express.Publish(EXPRESSBASE_pData, EXPRESSBASE_nRecordCount, EXPRESSBASE_nRecordSize);
        conditions.Publish(CONDITIONBASE_pData, CONDITIONBASE_nRecordCount, CONDITIONBASE_nRecordSize);
        monsters.Publish(MONDATABASE_pData, MONDATABASE_nRecordCount, MONDATABASE_nRecordSize);
        benchsupport::PublishFormulas(formulas, {"0"});

        CHARSYSTEM_Reset();
        CHARSYSTEM_Create();
        ACTPOOL_Create();
        CHARSTATEPOOL_Create();
        HATESYSTEM_Create();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAP_nID = 1;
        MAP_nW = MAP_nH = 64;
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        PARTY_Initialize();
        PLAYER_Initialize();
        MATH_SetRandom(1);
    }
    ~Field() {
        PARTY_Initialize();
        PLAYER_Initialize();
        HATESYSTEM_Reset();
        ASSYSTEM_Reset();
        CHARSYSTEM_Reset();
        ACTPOOL_Reset();
        MAP_nW = MAP_nH = 0;
        MAP_nID = -1;
        EXCELDATA_Reset();
        MEMORYTEXT_pData_E = nullptr;
        MEMORYTEXT_nRecordCount_E = 0;
        MEM_Reset();
    }

    static ACT* Learn(CHARACTER* ch, int id) {
        ACT* act = ACTPOOL_Allocate();
        act->nID = static_cast<uint16_t>(id);
        act->nLevel = 1;
        act->nAniDefine = 0;
        act->nFrameCount = 6;
        ACTPOOL_AddTail(&ch->pActList, act);
        return act;
    }

    // A character of a side at a place under the AI, sight 16, knowing to stand, walk and strike, and
    // for a monster to sweep (a free enemy), for a hero to mend (its friends); four acts each keep
    // the 80 within the act pool.
    static CHARACTER* Make(int side, int x, int y) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = static_cast<int8_t>(side == CHAR_SIDE_PLAYER ? CHAR_KIND_HERO : CHAR_KIND_MONSTER);
        ch->nDataID = static_cast<uint16_t>(side == CHAR_SIDE_PLAYER ? 0 : 1);
        ch->nSide = static_cast<uint8_t>(side);
        ch->nControl = CHAR_CONTROL_AI;
        ch->nLevel = 10;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        ch->nDisplayType = 2;
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(ch, i, 0);
        CHAR_SetAttribute(ch, CHAR_ATTR_SIGHT, 16);
        CHAR_SetAttribute(ch, CHAR_ATTR_MOVE_SPEED, 8);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 100);
        CHAR_SetAttribute(ch, 78, 1000);
        ch->nLife = 90;
        ch->nMana = 100;
        ch->nAISetting = 1;
        ch->pAction = Learn(ch, kStand);
        Learn(ch, kWalk);
        ch->pDefaultAttack = Learn(ch, kMelee);
        Learn(ch, side == CHAR_SIDE_PLAYER ? kMend : kSweep);
        return ch;
    }
};

void BM_OneAITurnOfEightyCharacters(benchmark::State& state) {
    Field field;
    std::vector<CHARACTER*> all;
    // The heroes in a block on the left, the monsters in a block beside them, all within 16 steps.
    for (int i = 0; i < kHeroes; ++i) all.push_back(Field::Make(CHAR_SIDE_PLAYER, 160 + 16 * (i % 6), 160 + 16 * (i / 6)));
    for (int i = 0; i < kMonsters; ++i) all.push_back(Field::Make(CHAR_SIDE_HOSTILE, 272 + 16 * (i % 5), 128 + 16 * (i / 5)));
    CHARACTER* leader = all[0];
    leader->nControl = CHAR_CONTROL_KEYS;
    PLAYER_pActivePlayer = leader;
    double total_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HATESYSTEM_Initialize();
        for (CHARACTER* ch : all) {
            CHAR_RemovePath(ch);
            ch->pAction = CHAR_FindAction(ch, kStand);
            ch->pNextAction = nullptr;
            ch->pTarget = nullptr;
            ch->bApproach = 0;
            ch->nFlags = 0;
            ch->nAIWait = 0;
            for (ACT* a = ch->pActList; a != nullptr; a = a->pNext) a->nCoolEnd = 0;
        }
        // The heroes are already fighting: each holds the monster across from it.
        for (int i = 1; i < kHeroes; ++i) {
            all[i]->nFlags = 4;
            HATESYSTEM_Add(all[i], all[kHeroes + i % kMonsters], 10);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (CHARACTER* ch : all) CHAR_ProcessAI(ch);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_OneAITurnOfEightyCharacters);

}  // namespace
