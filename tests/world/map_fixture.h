// A fresh engine with the character pool and the map system over a bundle folder of the test's
// own, whose map.dat the test writes; the map, monster and quest tables are the test's own rows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "host/host_trace.h"
#include "support/engine_reset.h"
#include "support/map_writer.h"
#include "support/pool_characters.h"
#include "support/temp_dir.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mercenary_system.h"
#include "world/s_mapfeature.h"
#include "world/s_maptrash.h"
#include "world/s_weather.h"
#include "world/s_party.h"
#include "world/s_quest.h"

namespace maptest {

using testsupport::Bytes;
using testsupport::MapRecord;

// The characters in the pool, in pool order (after a map load: what it produced, in order), as
// entries of (kind, data id, x, y); of one kind, or of every kind for a kind of -1.
inline std::vector<host::TraceEntry> PoolCharacters(int kind = -1) {
    std::vector<host::TraceEntry> out;
    for (int i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i) {
        const CHARACTER& ch = CHARSYSTEM_pPool[i];
        if (ch.nSituation == CHAR_SITUATION_FREE || (kind >= 0 && ch.nKind != kind)) continue;
        out.push_back(host::TraceEntry{"CHARSYSTEM_Produce", ch.nKind, ch.nDataID, ch.x, ch.y});
    }
    return out;
}

class MapTest : public ::testing::Test {
protected:
    static constexpr int kMaps = 221;      // map rows 0 to 220
    static constexpr int kMonsters = 500;  // monster rows
    static constexpr int kQuests = 16;

    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        tmp.write("bundle/.keep", "");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        map_rows.assign(kMaps * 10, 0);
        for (int m = 0; m < kMaps; ++m) MapInfo(m, 1, 1, -1, -1);  // no saving (no extras) unless a test says so
        monster_rows.assign(kMonsters * 37, 0);
        for (int id = 0; id < kMonsters; ++id) monster_rows[id * 37 + 22] = static_cast<uint8_t>(id % 7 + 1);
        quest_rows.assign(kQuests * 10, 0);
        MAPINFOBASE_pData = map_rows.data();
        MAPINFOBASE_nRecordCount = kMaps;
        MAPINFOBASE_nRecordSize = 10;
        MONDATABASE_pData = monster_rows.data();
        MONDATABASE_nRecordCount = kMonsters;
        MONDATABASE_nRecordSize = 37;
        QUESTINFOBASE_pData = quest_rows.data();
        QUESTINFOBASE_nRecordCount = kQuests;
        QUESTINFOBASE_nRecordSize = 10;
        CHARSYSTEM_Create();
        MAPSYSTEM_Create();
        GENSYSTEM_Initialize();
        MAPTRASHSYSTEM_Create();
        quest_states.assign(kQuests, 0);
        QUESTSYSTEM_pState = quest_states.data();
        QUESTSYSTEM_nCount = 0;
        gPortalType = 0;
        gPortalPrevMapID = 0;
        MATH_SetRandom(1);
        host::trace_take();
    }
    void TearDown() override {
        gPortalType = 0;
        host::paths_reset();
        testsupport::ResetEngine();
        MEM_Reset();
    }

    // Row of the map table: flags (+2), level (+5), ambient sound (+6), music (+8).
    void MapInfo(int map, int flags, int level, int ambient, int music) {
        uint8_t* r = &map_rows[static_cast<size_t>(map) * 10];
        r[2] = static_cast<uint8_t>(flags);
        r[5] = static_cast<uint8_t>(level);
        r[6] = static_cast<uint8_t>(ambient);
        r[7] = static_cast<uint8_t>(ambient >> 8);
        r[8] = static_cast<uint8_t>(music);
    }
    // Rank (+3) and respawn delay (+22) of a monster.
    void Monster(int id, int rank, int delay) {
        monster_rows[id * 37 + 3] = static_cast<uint8_t>(rank);
        monster_rows[id * 37 + 22] = static_cast<uint8_t>(delay);
    }
    // An active quest with its state and target map (+8).
    void Quest(int id, int state, int target) {
        quest_rows[id * 10 + 8] = static_cast<uint8_t>(target);
        quest_rows[id * 10 + 9] = static_cast<uint8_t>(target >> 8);
        quest_states[id] = static_cast<uint8_t>(state);
        QUESTSYSTEM_pPool[QUESTSYSTEM_nCount++].nID = static_cast<uint16_t>(id);
    }

    void PutFile(const Bytes& file) { tmp.write("bundle/map.dat", std::string(file.begin(), file.end())); }
    // map.dat holding the records, record i being map i.
    void PutMaps(const std::vector<Bytes>& records) { PutFile(testsupport::MapFile(testsupport::MapDirectory(records))); }
    // map.dat whose map id holds the record and every lower id an empty one.
    void PutMap(int id, const Bytes& record) {
        std::vector<Bytes> records(static_cast<size_t>(id) + 1);
        records.back() = record;
        PutMaps(records);
    }

    // The recorded calls of one name among calls.
    static std::vector<host::TraceEntry> Named(const std::vector<host::TraceEntry>& calls, const std::string& name) {
        return testsupport::CallsNamed(calls, name);
    }
    // The characters in the pool (see maptest::PoolCharacters).
    static std::vector<host::TraceEntry> Produced(int kind = -1) { return PoolCharacters(kind); }
    // The tile id of a cell.
    static uint32_t TileAt(int x, int y) { return MAP_nTileID[MAP_nBaseTile[y][x]]; }

    testsupport::TempDir tmp;
    std::vector<uint8_t> map_rows, monster_rows, quest_rows, quest_states;
};

}  // namespace maptest
