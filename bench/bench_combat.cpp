// Speed of combat: one physical blow against a defender with every band and every side-effect
// attribute set (the attacker's too), so the whole ladder, the defence and shield formulas and the
// side effects run; and a frame in which 80 characters each land a blow of their default attack at
// its hit frame; each reported as a share of the 66 ms frame too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "bench_support.h"

namespace {

constexpr double kFrameMs = 66.0;

using benchsupport::Put16;
using benchsupport::Table;

void Set(CHARACTER* ch, std::initializer_list<std::pair<int, int>> values) {
    for (const auto& v : values) CHAR_SetAttribute(ch, v.first, v.second);
}

// Act 2, one physical blow on the given target; the damage reduction of the defence value at the
// defender's level; a shield counting twice.
struct Arena {
    Table acts{ACTDATA_ROW_SIZE, 3}, units{ACTUNIT_ROW_SIZE, 1}, express{2, 2}, consts{2, 4}, monsters{37, 2};
    std::vector<uint8_t> formulas;

    Arena() {
        MEM_Reset();
        MEM_Create();
        uint8_t* act = acts.Row(2);
        act[2] = 2;
        act[4] = 3;
        act[5] = 2;
        act[7] = 1;
        act[8] = 0xFF;
        act[18] = 1;
        act[22] = act[23] = act[24] = 0xFF;
        Put16(act + 26, 0xFFFF);
        Put16(act + 28, 0xFFFF);
        uint8_t* unit = units.Row(0);
        unit[1] = 2;
        unit[4] = 2;
        unit[9] = 0xFF;
        Put16(express.Row(1), 1);
        Put16(consts.Row(3), 2);
        acts.Publish(ACTDATABASE_pData, ACTDATABASE_nRecordCount, ACTDATABASE_nRecordSize);
        units.Publish(ACTUNITBASE_pData, ACTUNITBASE_nRecordCount, ACTUNITBASE_nRecordSize);
        express.Publish(EXPRESSBASE_pData, EXPRESSBASE_nRecordCount, EXPRESSBASE_nRecordSize);
        consts.Publish(CONSTBASE_pData, CONSTBASE_nRecordCount, CONSTBASE_nRecordSize);
        monsters.Publish(MONDATABASE_pData, MONDATABASE_nRecordCount, MONDATABASE_nRecordSize);

        benchsupport::PublishFormulas(formulas, {"0", "a 100 * a b 10 * + 50 + /"});

        CHARSYSTEM_Reset();
        CHARSYSTEM_Create();
        ACTPOOL_Create();
        EFFECTSYSTEM_Create();
        MATH_SetRandom(1);
    }
    ~Arena() {
        CHARSYSTEM_Reset();
        ACTPOOL_Reset();
        EFFECTSYSTEM_Reset();
        EXCELDATA_Reset();
        MEMORYTEXT_pData_E = nullptr;
        MEMORYTEXT_nRecordCount_E = 0;
        MEM_Reset();
    }

    // A fighter of a side at a place, every attribute set, knowing act 2 as its current act.
    static CHARACTER* Fighter(int side, int x, int y) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = CHAR_KIND_MONSTER;
        ch->nSide = static_cast<uint8_t>(side);
        ch->nLevel = 10;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(ch, i, 0);
        Set(ch, {{CHAR_ATTR_MAX_LIFE, 1000000}, {CHAR_ATTR_MAX_MANA, 1000}, {CHAR_ATTR_ACCURACY, 950},
                 {CHAR_ATTR_MIN_DAMAGE, 20}, {CHAR_ATTR_MAX_DAMAGE, 40}, {CHAR_ATTR_DEFENSE, 30},
                 {CHAR_ATTR_CRITICAL, 100}, {78, 1000}});
        ch->nLife = 1000000;
        ch->nMana = 500;
        ACT* act = ACTPOOL_Allocate();
        act->nID = 2;
        act->nLevel = 1;
        act->nAniDefine = 0;
        act->nFrameCount = 6;
        ACTPOOL_AddTail(&ch->pActList, act);
        ch->pAction = act;
        return ch;
    }
};

void BM_OneBlowThroughEveryBand(benchmark::State& state) {
    Arena arena;
    CHARACTER* att = Arena::Fighter(CHAR_SIDE_PLAYER, 100, 100);
    CHARACTER* def = Arena::Fighter(CHAR_SIDE_HOSTILE, 116, 100);
    // The attacker: ratings, piercing, focus, criticals, bonuses, steals, and every on-hit chance.
    Set(att, {{0, 60}, {25, 20}, {28, 300}, {10, 50}, {51, 5}, {12, 100}, {39, 300}, {38, 4}, {82, 50}, {83, 20},
              {45, 30}, {46, 2}, {75, 1}, {44, 10}, {42, 100}, {50, 500}, {47, 200}, {55, 100}, {56, 2}, {60, 50},
              {85, 1}, {52, 1}, {58, 100}, {59, 3}});
    // The defender: every band, shield and defence values, reductions, and every struck chance.
    Set(def, {{1, 40}, {26, 30}, {34, 60}, {28, 200}, {6, 80}, {CHAR_ATTR_SHIELD_BLOCK, 90},
              {CHAR_ATTR_SHIELD_DEFENSE, 20}, {8, 200}, {16, 100}, {32, 50}, {40, 100}, {49, 300}, {53, 1},
              {54, 1}, {67, 100}, {68, 1}, {70, 100}, {71, 1}, {76, 100}, {77, 1}, {79, 100}, {80, 1},
              {CHAR_ATTR_MOVE_SPEED, 0}});
    for (auto _ : state) {
        att->nLife = def->nLife = 1000000;
        benchmark::DoNotOptimize(CHAR_Act_DD(att, def, 50, 2));
    }
    state.counters["share_of_frame"] = benchsupport::ShareOfFrame(kFrameMs);
}
BENCHMARK(BM_OneBlowThroughEveryBand);

// Eighty characters in a ring, each striking the next at its hit frame.
void BM_EightyBlowsPerFrame(benchmark::State& state) {
    Arena arena;
    CHARACTER* ring[CHARSYSTEM_POOL_SIZE];
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        ring[i] = Arena::Fighter(i % 2 == 0 ? CHAR_SIDE_PLAYER : CHAR_SIDE_HOSTILE, 16 * (i % 40), 100 + 16 * (i / 40));
    }
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) ring[i]->pTarget = ring[(i + 1) % CHARSYSTEM_POOL_SIZE];
    double total_ms = 0;
    for (auto _ : state) {
        for (CHARACTER* ch : ring) ch->nLife = 1000000;
        const auto start = std::chrono::steady_clock::now();
        for (CHARACTER* ch : ring) CHAR_ProcessAction(ch);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The effects the blows left behind go back to the pool.
        for (CHARACTER* ch : ring) {
            EFFECTPOOL_FreeList(ch->pEffectList);
            ch->pEffectList = nullptr;
        }
        EFFECTSYSTEM_InitializeDamage();
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_EightyBlowsPerFrame);

}  // namespace
