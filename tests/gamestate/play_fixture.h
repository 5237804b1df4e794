// The play sub-state over tables and maps of the test's own: a town with links in every way the
// play keys meet them, the maps they lead to, NPC rows for talking, acts with hit frames and act
// effects, a hero of the pool under key control with its stand and walk acts, and frames run as
// the game frame runs them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "host/host_trace.h"
#include "support/game_tables.h"
#include "support/map_writer.h"
#include "support/save_world.h"
#include "support/temp_dir.h"

namespace playtest {

// Maps of the test's map.dat.
enum {
    kTown = 0,      // 60 x 40 cells; see PlayTest::TownRecord
    kField = 1,     // 30 x 20 cells, open
    kNoSave = 2,    // flagged no-save: entering it shows the save notice first
    kWayBack = 97,  // every link leads back the way the party came
    kMineLevel = 211,
    kMine = 212,    // its link to 211 asks for the mine level
    kMapRows = 213,
};
// Cells of the town. The hero starts on (20, 15), where the camera follows it on both axes.
enum {
    kStartX = 20, kStartY = 15,
    kBlockedColumn = 24,           // cells (24, 0..39) are blocked
    kPillarX = 20, kPillarY = 10,  // and the cell (20, 10)
    kRightLinkX = 22, kLinkY = 17, // (22, 17) leads to the field (2, 3) when walking right
    kAnyLinkX = 18,                // (18, 17) leads to the no-save map in any direction
};
// NPC rows: 1 a villager named by text 3001, 2 one without name message, 3 one never talked to.
enum { kVillager = 1, kQuietVillager = 2, kAloofVillager = 3 };
// NPC rows with services: 4 a shopkeeper offering one shop (opened at once), 5 a sage offering two
// services (the list is shown). The villagers offer nothing, so select beside them attacks.
enum { kShopkeeper = 4, kSage = 5 };
// The event that talking to the villager starts.
enum { kTalkEvent = 7 };
// Act ids beyond stand (0) and walk (1): 2 an attack with a hit row, 30 a skill.
enum { kAttack = 2, kSkill = 30 };
// Animation-define rows: 0 hits by row 0, 1 has no hit row (-1), 2 hits by row 1, 3 names row 9
// (outside the table).
enum { kDefineHit = 0, kDefineNoHit = 1, kDefineHitB = 2, kDefineBadRow = 3 };
// Hit rows: 0 hits at frame 3 with the effect 1401 at frame 2; 1 hits at frame 4 with the effects
// 1401 at frame 1 and 1404 at frame 4.
enum { kHitFrameA = 3, kHitFrameB = 4 };
// Buff rows: 0 plain, 1 periodic every 2 units (30 frames), 2 periodic with period 0.
enum { kPlainBuff = 0, kPeriodicBuff = 1, kPeriodZeroBuff = 2 };
constexpr int kHeroSpeed = 3;

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows and texts a test adds to the fixture's tables before they load.
    virtual void MoreTables(testsupport::GameTables&) {}

    // The town record; tests may change it before Start.
    static testsupport::MapRecord TownRecord();
    // Writes map.dat (town, field, no-save map, way back, mine and mine level), loads the town
    // and puts the hero (made on the first call) on the start cell facing down, the camera on it,
    // and play as the sub-state.
    void Start();

    // A record of the pool: the hero (main and active player, in the party, under key control,
    // with stand and walk acts and the test's move speed), an NPC or a monster at a map pixel.
    CHARACTER* Hero(int x, int y);
    CHARACTER* Npc(int id, int x, int y);
    CHARACTER* Monster(int x, int y);
    // An act node held by the fixture (stand 0 and walk 1 have 8 frames, others as given).
    ACT* Act(int id, int define, int frames);

    // One game frame: keys, process, draw (the frame of top-level state 8).
    static void Frame();
    // Runs game frames until the map-change fade has handed back (at most its twelve frames).
    static void FinishMapChange();
    // Keys as the input entry hands them in.
    static void Press(int32_t code);
    static void Release(int32_t code);
    static int32_t Key(int role);

    // Names of the recorded calls since the last look, and the calls of one name.
    static std::vector<std::string> Calls();
    static std::vector<host::TraceEntry> Named(const std::string& name);

    testsupport::TempDir tmp;
    // The active slot's file, for the tests that look for the saves.
    testsupport::SlotWatch slot;
    std::vector<ACT*> acts;
    CHARACTER* hero = nullptr;
};

}  // namespace playtest
