// Summons, summon bombs and heals: which monster a summoner brings and for how long, dismissing
// earlier summons, the placement beside the summoner past walls, the bomb's burst on the owner's
// enemies, the heal's gain and the hate it draws; and over the sample game the mend and the holy
// light healing through act execution, and a summon vanishing when its time runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_fixture.h"
#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace s_character_summon_test {

namespace {

using namespace testsupport;

// A summon carries status 12, and its pLinked points at its summoner, as SummonsOf reads it.
constexpr int kStatusSummon = 12;
constexpr int kActSummoning = 95, kActSummonBomb = 101;
constexpr int kAppearEffect = 29;
constexpr int kPlainMonster = 7;  // a monster that summons nothing
constexpr int kBombRange = 6;     // steps of the bomb's area
constexpr int kHealHate = 100;    // CONSTBASE row 1 of the tables

// The hate of a pair; 0 without an entry.
int Hate(const CHARACTER* who, const CHARACTER* target) {
    const int slot = HATESYSTEM_Find(who, target);
    // A negative slot from HATESYSTEM_Find means the pair has no entry.
    return slot < 0 ? 0 : HATESYSTEM_pPool[slot].nHate;
}

class SummonTest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_MONDATABASE, 37).Size(EXCELDATA_ACTDATABASE, 30);
        t.Size(EXCELDATA_CONSTBASE, 2);
        // Defaults for every kind: hate factor 1000, healing power 1000, sight 8, move speed 8.
        const int defaults[][2] = {{78, 1000}, {63, 1000}, {29, 8}, {37, 8}};
        int r = 0;
        // Each defaults row holds the attribute index in column 0 and its value in column 2.
        for (const auto& d : defaults) t.At(EXCELDATA_ATTRINITBASE, r++).u8(0, d[0]).u8(1, 7).u16(2, d[1]);
        // Monsters: level 1, life 100, speed 8; the summons, the summoning monsters and one that
        // summons nothing.
        for (int id : {321, 322, 323, 324, 325, 315, 316, 318, 382, 453, 46, 434, 451, 464, 476, 135, 435, 442,
                       465, 478, 161, 444, 222, 295, kPlainMonster}) {
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 1).u8(5, 6).u8(6, 8).u32(7, 100).u16(11, 5);
        }
        // The summon bomb's area.
        t.At(EXCELDATA_ACTDATABASE, kActSummonBomb).u8(5, kBombRange).u8(8, 0xFF).u8(22, 0xFF).u8(23, 0xFF)
            .u8(24, 0xFF);
        t.At(EXCELDATA_CONSTBASE, 1).u16(0, kHealHate);
    }

    // Each pool used by summons, bombs, heals and hate is created fresh. Then a 20 by 20 open map
    // and seed 3 make placement and draws repeatable.
    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        ACTPOOL_Create();
        CHARSTATEPOOL_Create();
        EFFECTSYSTEM_Create();
        ASSERT_TRUE(HATESYSTEM_Create());
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAPFEATURESYSTEM_Destroy();
        Map(std::vector<std::string>(20, std::string(20, '.')));
        PARTY_Initialize();
        PLAYER_Initialize();
        g_nGlobalCoolTimeCount = 0;
        GAMESTATE_nState = 2;
        MATH_SetRandom(3);
        host::trace_take();
    }
    // Map sizes drop to zero and the id to -1 so no later test inherits this map.
    void TearDown() override {
        PARTY_Initialize();
        PLAYER_Initialize();
        HATESYSTEM_Reset();
        ASSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        MAP_nID = -1;
        GAMESTATE_nState = 0;
        ItemTablesTest::TearDown();
    }

    // The map from rows of cells ('#' blocked).
    static void Map(const std::vector<std::string>& rows) {
        // The map gets a nonzero id and takes its size from the rows given.
        MAP_nID = 1;
        MAP_nH = static_cast<uint32_t>(rows.size());
        MAP_nW = static_cast<uint32_t>(rows[0].size());
        // The whole grid is cleared first so walls from an earlier case or test don't remain.
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] == '#') MAP_nBaseInfo[y][x] = MAP_CELL_BLOCKED;
    }

    // A character of a kind and side at a pixel, level 20, facing down, every attribute 0 but the
    // maximum life (1000), the hate factor and healing power (1000) and a sure aim; life full.
    static CHARACTER* Make(int kind, int side, int x, int y, int id = 0) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        EXPECT_NE(ch, nullptr);
        ch->nKind = static_cast<int8_t>(kind);
        ch->nSide = static_cast<uint8_t>(side);
        ch->nDataID = static_cast<uint16_t>(id);
        ch->nLevel = 20;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        // All attributes are zeroed first so only the ones set below are nonzero.
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(ch, i, 0);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 1000);
        CHAR_SetAttribute(ch, 78, 1000);
        CHAR_SetAttribute(ch, 63, 1000);
        CHAR_SetAttribute(ch, CHAR_ATTR_ACCURACY, 1000);
        ch->nLife = 1000;
        return ch;
    }
    static ACT* Learn(CHARACTER* ch, int id, int level) {
        ACT* act = ACTPOOL_Allocate();
        EXPECT_NE(act, nullptr);
        act->nID = static_cast<uint16_t>(id);
        act->nLevel = static_cast<uint8_t>(level);
        ACTPOOL_AddTail(&ch->pActList, act);
        return act;
    }
    // The summons linked to a summoner, in pool order, in any situation but free.
    static std::vector<CHARACTER*> SummonsOf(const CHARACTER* summoner) {
        std::vector<CHARACTER*> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            // A record counts only while it is not free and carries status 12 linked to this
            // summoner.
            if (c->nSituation == CHAR_SITUATION_FREE || !CHAR_HasStatus(c, kStatusSummon)) continue;
            const CHARSTATE* st = CHAR_FindCharState(c, kStatusSummon);
            if (st != nullptr && st->pLinked == summoner) out.push_back(c);
        }
        return out;
    }
    // Comparing this count before and after a call shows whether the call left a record allocated.
    static int UsedRecords() {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) n += CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE;
        return n;
    }
};

// ---- Summons ----

TEST_F(SummonTest, TheSummoningSkillAtLevel12BringsMonster323For54UnitsAtTheSummonersLevel) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 160, 160);
    hero->nDir = 3;
    Learn(hero, kActSummoning, 12);
    ASSERT_TRUE(CHAR_Act_Summon(hero, 0));
    const std::vector<CHARACTER*> summons = SummonsOf(hero);
    ASSERT_EQ(summons.size(), 1u);
    CHARACTER* summon = summons[0];
    EXPECT_EQ(summon->nKind, CHAR_KIND_MONSTER);
    EXPECT_EQ(summon->nDataID, 323);
    EXPECT_EQ(summon->nLevel, 20);
    const CHARSTATE* bond = CHAR_FindCharState(summon, kStatusSummon);
    ASSERT_NE(bond, nullptr);
    // The duration holds 15 per unit: 54 x 15 = 810.
    EXPECT_EQ(bond->nDuration, 54 * 15);
    // Full life: the summoner's 1000 x (70 + 11 x 2) / 100.
    EXPECT_EQ(CHAR_GetAttr(summon, CHAR_ATTR_MAX_LIFE), 920);
    EXPECT_EQ(summon->nLife, 920);
    // On the summoner's side and facing, appearing beside it.
    EXPECT_EQ(summon->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(summon->nDir, 3);
    EXPECT_EQ(summon->nSituation, CHAR_SITUATION_REAPPEARING);
    EXPECT_EQ(summon->x, 200);  // 32 pixels right of the summoner's area
    EXPECT_EQ(summon->y, 160);
}

TEST_F(SummonTest, SummonersBringTheMonsterOfTheirIdOrSkillLevel) {
    struct Case {
        int kind, id, skill;  // skill: level of the summoning skill, 0 unknown
        int summon, units;    // -1: nothing comes
    };
    // For heroes and the NPC the skill level picks the monster. Levels 0 and 4 give 321, 5 and 8
    // give 322, 9 gives 323, 13 and 15 give 324, and 16 gives 325. The units are 30 + 2 x level,
    // so level 13 gives 56. Monsters bring the summon of their own id for 30 units.
    const Case cases[] = {
        {CHAR_KIND_HERO, 0, 0, 321, 30},    {CHAR_KIND_HERO, 0, 4, 321, 38},    {CHAR_KIND_HERO, 0, 5, 322, 40},
        {CHAR_KIND_HERO, 0, 8, 322, 46},    {CHAR_KIND_HERO, 0, 9, 323, 48},    {CHAR_KIND_HERO, 0, 13, 324, 56},
        {CHAR_KIND_HERO, 0, 15, 324, 60},   {CHAR_KIND_HERO, 0, 16, 325, 62},   {CHAR_KIND_NPC, 7, 5, 322, 40},
        {CHAR_KIND_MONSTER, 46, 0, 315, 30},  {CHAR_KIND_MONSTER, 434, 0, 315, 30}, {CHAR_KIND_MONSTER, 476, 0, 315, 30},
        {CHAR_KIND_MONSTER, 135, 0, 316, 30}, {CHAR_KIND_MONSTER, 478, 0, 316, 30}, {CHAR_KIND_MONSTER, 161, 0, 382, 30},
        {CHAR_KIND_MONSTER, 444, 0, 382, 30}, {CHAR_KIND_MONSTER, 222, 0, 318, 30}, {CHAR_KIND_MONSTER, 295, 0, 453, 30},
        // A monster goes by its id alone, whatever it knows.
        {CHAR_KIND_MONSTER, kPlainMonster, 12, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.id) + "/" + std::to_string(c.skill));
        // Monsters summon from the hostile side, everyone else from the player's side, and the
        // summon must take the same side.
        CHARACTER* summoner = Make(c.kind, c.kind == CHAR_KIND_MONSTER ? CHAR_SIDE_HOSTILE : CHAR_SIDE_PLAYER, 160, 160, c.id);
        if (c.skill > 0) Learn(summoner, kActSummoning, c.skill);
        const int before = UsedRecords();
        // The call returns true exactly when a summon comes.
        EXPECT_EQ(CHAR_Act_Summon(summoner, 0), c.summon >= 0);
        const std::vector<CHARACTER*> summons = SummonsOf(summoner);
        if (c.summon < 0) {
            EXPECT_TRUE(summons.empty());
            // A failed summon must leave no record allocated.
            EXPECT_EQ(UsedRecords(), before);
        } else if (summons.size() == 1u) {
            EXPECT_EQ(summons[0]->nDataID, c.summon);
            EXPECT_EQ(CHAR_FindCharState(summons[0], kStatusSummon)->nDuration, c.units * 15);
            EXPECT_EQ(summons[0]->nSide, summoner->nSide);
            // The summon and summoner are freed so every case starts from the same pool.
            CHARSYSTEM_Free(summons[0]);
        } else {
            ADD_FAILURE() << summons.size() << " summons";
        }
        CHARSYSTEM_Free(summoner);
    }
}

TEST_F(SummonTest, ASecondSummonDismissesTheFirstUnlessTheEarlierOnesAreKept) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 160, 160);
    Learn(hero, kActSummoning, 12);
    ASSERT_TRUE(CHAR_Act_Summon(hero, 0));
    CHARACTER* first = SummonsOf(hero)[0];
    EXPECT_EQ(first->y, 200);  // below the summoner, the way it faces
    first->nSituation = CHAR_SITUATION_ACTIVE;  // it has appeared

    // Dismissed before the new one is placed: the new one takes the same spot.
    ASSERT_TRUE(CHAR_Act_Summon(hero, 0));
    // The dismissed summon is VANISHING, not free, so it still counts as one of the hero's summons
    // and is picked out by pointer below.
    EXPECT_EQ(first->nSituation, CHAR_SITUATION_VANISHING);
    CHARACTER* second = nullptr;
    for (CHARACTER* s : SummonsOf(hero))
        if (s != first) second = s;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nSituation, CHAR_SITUATION_REAPPEARING);
    EXPECT_EQ(second->x, 160);
    EXPECT_EQ(second->y, 200);

    // Kept: the second stays, and the third stands beside the summoner on the next side (left).
    second->nSituation = CHAR_SITUATION_ACTIVE;
    // With second argument 1 the earlier summon is kept. The spot below is still taken, so the new
    // summon goes to the left.
    ASSERT_TRUE(CHAR_Act_Summon(hero, 1));
    EXPECT_EQ(second->nSituation, CHAR_SITUATION_ACTIVE);
    CHARACTER* third = SummonsOf(hero).back();
    ASSERT_NE(third, second);
    EXPECT_EQ(third->x, 120);
    EXPECT_EQ(third->y, 160);

    // Another summoner's summon is left alone.
    CHARACTER* other = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 240, 240);
    ASSERT_TRUE(CHAR_Act_Summon(other, 0));
    EXPECT_EQ(second->nSituation, CHAR_SITUATION_ACTIVE);
    // The second summon stays active and the third keeps appearing: a summon by another summoner
    // dismisses neither.
    EXPECT_EQ(third->nSituation, CHAR_SITUATION_REAPPEARING);
}

// With every status node taken the summon can't be bound. The call fails, and the record count
// shows no half-made character was left.
TEST_F(SummonTest, ASummonWithNoStatusNodeLeftGoesBackToThePool) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 160, 160);
    std::vector<CHARSTATE*> taken;
    while (CHARSTATE* node = CHARSTATEPOOL_Allocate()) taken.push_back(node);
    const int before = UsedRecords();
    EXPECT_FALSE(CHAR_Act_Summon(hero, 0));
    EXPECT_EQ(UsedRecords(), before);
    // The nodes are freed so the next failure can come only from the full character pool.
    for (CHARSTATE* node : taken) CHARSTATEPOOL_Free(node);

    // A full character pool: nothing comes.
    while (CHARSYSTEM_Allocate() != nullptr) {
    }
    EXPECT_FALSE(CHAR_Act_Summon(hero, 0));
    // A null summoner also fails.
    EXPECT_FALSE(CHAR_Act_Summon(nullptr, 0));
}

// ---- Placement beside a character ----

TEST_F(SummonTest, ThePlaceBesideGoesByTheSideOrderPastWalls) {
    // The character stands on cell (10, 10) at pixel (160, 160); its area is 152..168 both ways.
    // Walls: B the cell below (row 12), U the cell above (row 7), L cells 4-9 of row 10, R cells
    // 11-12 of row 10; C walls in the open spot below with walls all round it (not reachable).
    struct Case {
        int dir;
        std::string walls;
        bool found;
        int x, y;
    };
    // Facing 0 tries below, then left, then right, then above: B sends it left, BL right, BLR
    // above, and BLRU leaves nothing. Each place is 32 pixels past the 152 to 168 area, at 120 or
    // 200.
    const Case cases[] = {
        {0, "", true, 160, 200},    {1, "", true, 120, 160},    {2, "", true, 160, 120},    {3, "", true, 200, 160},
        {0, "B", true, 120, 160},   {0, "BL", true, 200, 160},  {0, "BLR", true, 160, 120}, {0, "BLRU", false, 0, 0},
        {1, "L", true, 160, 120},   {1, "LU", true, 160, 200},  {2, "U", true, 200, 160},   {3, "RB", true, 160, 120},
        {0, "C", true, 120, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir) + " " + c.walls);
        std::vector<std::string> rows(20, std::string(20, '.'));
        for (char w : c.walls) {
            switch (w) {
            case 'B': rows[12][10] = '#'; break;
            case 'U': rows[7][10] = '#'; break;
            case 'L':
                for (int x = 4; x <= 9; ++x) rows[10][x] = '#';
                break;
            case 'R': rows[10][11] = rows[10][12] = '#'; break;
            // The C walls ring cell (10, 12), leaving it open but cut off, so the search moves on
            // to the left as it would for a wall.
            case 'C':
                for (int x = 8; x <= 12; ++x) rows[11][x] = rows[13][x] = '#';
                rows[12][8] = rows[12][9] = rows[12][11] = rows[12][12] = '#';
                break;
            default: break;
            }
        }
        Map(rows);
        CHARACTER* ch = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 160, 160);
        CHARACTER* other = Make(CHAR_KIND_MONSTER, CHAR_SIDE_PLAYER, 0, 0, 321);
        int x = -1, y = -1;
        EXPECT_EQ(CHAR_FindCharacterLocation(ch, other, c.dir, 32, 48, &x, &y), c.found);
        if (c.found) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_EQ(x, -1);  // untouched
        }
        CHARSYSTEM_Free(ch);
        CHARSYSTEM_Free(other);
    }
    // A null character gives false.
    EXPECT_FALSE(CHAR_FindCharacterLocation(nullptr, nullptr, 0, 32, 48, nullptr, nullptr));
}

// Only the summoner's own cell is open. With no place beside it, the summon takes the summoner's
// pixel.
TEST_F(SummonTest, ASummonWithNoPlaceBesideAppearsOnItsSummoner) {
    std::vector<std::string> rows(20, std::string(20, '#'));
    rows[10][10] = '.';
    Map(rows);
    CHARACTER* hero = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 160, 160);
    ASSERT_TRUE(CHAR_Act_Summon(hero, 0));
    CHARACTER* summon = SummonsOf(hero)[0];
    EXPECT_EQ(summon->x, 160);
    EXPECT_EQ(summon->y, 160);
}

// ---- Summon bombs ----

TEST_F(SummonTest, ABombAt50PercentOf400HitsUpToEightEnemiesFor200Each) {
    CHARACTER* owner = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 80, 80);
    CHARACTER* bomb = Make(CHAR_KIND_MONSTER, CHAR_SIDE_PLAYER, 160, 160, 321);
    // Status 12 links the bomb to the owner, which makes it the owner's summon and able to burst.
    CHAR_SetCharState(owner, bomb, kStatusSummon, 30);
    CHAR_SetAttribute(bomb, CHAR_ATTR_MAX_LIFE, 400);
    // Ten enemies within the bomb's range, one beyond it, and a friend beside it.
    std::vector<CHARACTER*> near;
    // Ten enemies stand on a 5 by 2 grid from (144, 152): 8-pixel steps in x, 16-pixel steps in y.
    for (int i = 0; i < 10; ++i) near.push_back(Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 144 + 8 * (i % 5), 152 + 16 * (i / 5), 1));
    // This enemy stands (kBombRange + 2) x 8 = 64 pixels right of the bomb, at x 224.
    CHARACTER* far = Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 160 + 8 * (kBombRange + 2), 160, 1);
    CHARACTER* friendly = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 168, 160);

    EXPECT_TRUE(CHAR_Act_SummonBomb(owner, bomb, 50));
    int hit = 0;
    for (CHARACTER* e : near) {
        if (e->nLife == 1000) continue;
        EXPECT_EQ(e->nLife, 800);
        ++hit;
    }
    EXPECT_EQ(hit, 8);
    EXPECT_EQ(far->nLife, 1000);
    EXPECT_EQ(friendly->nLife, 1000);
    EXPECT_EQ(owner->nLife, 1000);
    EXPECT_EQ(bomb->nSituation, CHAR_SITUATION_FREE);  // off the map
}

TEST_F(SummonTest, OnlyASummonBursts) {
    CHARACTER* owner = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 80, 80);
    CHARACTER* enemy = Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 96, 80, 1);
    CHARACTER* member = Make(CHAR_KIND_NPC, CHAR_SIDE_PLAYER, 64, 80, 7);
    struct Case {
        CHARACTER* owner;
        CHARACTER* bomb;
    };
    // Each case lacks an owner or a bomb, or has a bomb that is not the owner's summon: the owner
    // itself, an enemy, or an unbound party NPC.
    const Case cases[] = {{nullptr, enemy}, {owner, nullptr}, {owner, owner}, {owner, enemy}, {owner, member}};
    for (const Case& c : cases) {
        EXPECT_FALSE(CHAR_Act_SummonBomb(c.owner, c.bomb, 50));
    }
    for (CHARACTER* ch : {owner, enemy, member}) {
        EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);
        EXPECT_EQ(ch->nLife, 1000);
    }
}

// ---- Heals ----

TEST_F(SummonTest, AHealGainsByTheHealersPowerAndDrawsHateByTheLifeGained) {
    struct Case {
        int life, amount, power, situation;
        int after, hate;
    };
    const Case cases[] = {
        {100, 200, 1000, CHAR_SITUATION_ACTIVE, 300, 200},
        {100, 200, 500, CHAR_SITUATION_ACTIVE, 200, 100},
        {950, 200, 1000, CHAR_SITUATION_ACTIVE, 1000, 50},   // only what fits is gained
        {1000, 200, 1000, CHAR_SITUATION_ACTIVE, 1000, 0},   // full life: nothing gained, no hate
        {100, -50, 1000, CHAR_SITUATION_ACTIVE, 100, 0},     // a heal never hurts
        {0, 200, 1000, CHAR_SITUATION_ACTIVE, 0, 0},
        {100, 200, 1000, CHAR_SITUATION_DYING, 100, 0},
        {100, 200, 1000, CHAR_SITUATION_DEAD_MEMBER, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.life) + " " + std::to_string(c.amount) + " " + std::to_string(c.power) + " " +
                     std::to_string(c.situation));
        // Hate entries are reinitialised per case so each case checks only its own heal.
        HATESYSTEM_Initialize();
        CHARACTER* healer = Make(CHAR_KIND_NPC, CHAR_SIDE_PLAYER, 100, 100, 7);
        CHARACTER* target = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 120, 100);
        CHAR_SetAttribute(healer, 63, c.power);
        target->nLife = c.life;
        target->nSituation = static_cast<uint8_t>(c.situation);
        CHARACTER* attacker = Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 140, 100, 1);
        // Targeting the healed character is what makes this monster hate the healer.
        attacker->pTarget = target;
        CHAR_Act_Heal(healer, target, c.amount);
        EXPECT_EQ(target->nLife, c.after);
        EXPECT_EQ(Hate(attacker, healer), c.hate);
        for (CHARACTER* ch : {healer, target, attacker}) CHARSYSTEM_Free(ch);
    }
    // The call is made with nulls only to see that it returns.
    CHAR_Act_Heal(nullptr, nullptr, 100);
}

// A 300 heal gives each of the three attackers 300 hate toward the healer. The dying monster and
// the one targeting the bystander get none, and the friend gets no entry at all.
TEST_F(SummonTest, EveryMonsterAttackingTheHealedHatesTheHealerAlike) {
    CHARACTER* healer = Make(CHAR_KIND_NPC, CHAR_SIDE_PLAYER, 100, 100, 7);
    CHARACTER* target = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 120, 100);
    CHARACTER* bystander = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 80, 100);
    target->nLife = 400;
    std::vector<CHARACTER*> attackers;
    for (int i = 0; i < 3; ++i) {
        attackers.push_back(Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 140, 84 + 16 * i, 1));
        attackers.back()->pTarget = target;
    }
    HATESYSTEM_Add(attackers[0], target, 30);  // hate already held toward others stays as it was
    CHARACTER* elsewhere = Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 60, 100, 1);
    elsewhere->pTarget = bystander;
    CHARACTER* fading = Make(CHAR_KIND_MONSTER, CHAR_SIDE_HOSTILE, 140, 140, 1);
    fading->pTarget = target;
    fading->nSituation = CHAR_SITUATION_DYING;
    CHARACTER* friendTargeting = Make(CHAR_KIND_HERO, CHAR_SIDE_PLAYER, 120, 120);
    friendTargeting->pTarget = target;

    CHAR_Act_Heal(healer, target, 300);
    EXPECT_EQ(target->nLife, 700);
    for (CHARACTER* a : attackers) EXPECT_EQ(Hate(a, healer), 300);  // 100 x 300 x 1000 / 100000
    EXPECT_EQ(Hate(attackers[0], target), 30);
    EXPECT_EQ(Hate(elsewhere, healer), 0);
    EXPECT_EQ(Hate(fading, healer), 0);
    // A friend targeting the healed gets no hate entry whatsoever, not even one holding 0.
    EXPECT_EQ(HATESYSTEM_Find(friendTargeting, healer), -1);
}

// ---- Over the sample game ----

class SampleSummon : public chartest::SampleCharacterTest {
protected:
    void SetUp() override {
        SampleCharacterTest::SetUp();
        ASSERT_TRUE(HATESYSTEM_Create());
        EFFECTSYSTEM_Create();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        GAMESTATE_nState = 2;
        MAP_nID = 1;
        MAP_nW = 40;  // an open map of 40 x 30 cells, all in view
        MAP_nH = 30;
        MAP_nDisplayBTX = MAP_nDisplayBTY = 0;
        MAP_nDisplayETX = 40;
        MAP_nDisplayETY = 30;
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        MATH_SetRandom(5);
        host::trace_take();
    }
    void TearDown() override {
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        HATESYSTEM_Reset();
        ASSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        GAMESTATE_nState = 0;
        MAP_Initialize();
        SampleCharacterTest::TearDown();
    }
};

constexpr int kIlse = 7;  // the priest companion's NPC row
constexpr int kActMend = 37, kActHolyLight = 34;

// No target is passed in. The mend has to find the hero, the friend lowest on life, and heal it to
// between 2 and its maximum.
TEST_F(SampleSummon, TheMendHealsTheFriendLowestOnLifeThroughActExecution) {
    CHARACTER* priest = CHARSYSTEM_Produce(CHAR_KIND_NPC, kIlse);
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHARACTER* wolf = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    ASSERT_NE(priest, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(wolf, nullptr);
    priest->nSide = CHAR_SIDE_PLAYER;
    priest->x = 200;
    priest->y = 200;
    hero->x = 216;
    hero->y = 200;
    wolf->x = 232;
    wolf->y = 200;
    wolf->pTarget = hero;
    const ACT* mend = CHAR_FindAction(priest, kActMend);
    ASSERT_NE(mend, nullptr);
    const int most = CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE);
    hero->nLife = 1;
    EXPECT_EQ(CHAR_ProcessActionDirect(priest, nullptr, priest->x, priest->y, kActMend, mend->nLevel,
                                       CHAR_GetActDistance(priest, mend)),
              1);
    EXPECT_GT(hero->nLife, 1);
    EXPECT_LE(hero->nLife, most);
    // The wolf fighting the hero now hates the priest for it.
    EXPECT_GT(Hate(wolf, priest), 0);
}

// The slime is passed as the target, yet the heal must land on the priest who uses it.
TEST_F(SampleSummon, TheHolyLightHealsItsUser) {
    CHARACTER* priest = CHARSYSTEM_Produce(CHAR_KIND_HERO, 4);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    ASSERT_NE(priest, nullptr);
    ASSERT_NE(slime, nullptr);
    priest->x = 200;
    priest->y = 200;
    slime->x = 216;
    slime->y = 200;
    priest->nLife = 1;
    CHAR_ProcessActionDirect(priest, slime, priest->x, priest->y, kActHolyLight, 1, 8);
    EXPECT_GT(priest->nLife, 1);
}

// A level-1 summon brings monster 321 below the hero, with the appearing effect. The summon is
// active halfway through its time and is freed only after its duration, while the hero stays.
TEST_F(SampleSummon, ASummonAppearsBesideItsSummonerAndVanishesWhenItsTimeRunsOut) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 3);
    ASSERT_NE(hero, nullptr);
    hero->x = 200;
    hero->y = 200;
    ASSERT_TRUE(CHAR_LearnAction(hero, kActSummoning, 1));
    const ACT* skill = CHAR_FindAction(hero, kActSummoning);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(CHAR_ProcessActionDirect(hero, nullptr, hero->x, hero->y, kActSummoning, skill->nLevel,
                                       CHAR_GetActDistance(hero, skill)),
              1);
    CHARACTER* summon = nullptr;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* c = &CHARSYSTEM_pPool[i];
        if (c->nSituation != CHAR_SITUATION_FREE && CHAR_HasStatus(c, kStatusSummon)) summon = c;
    }
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->nDataID, 321);
    EXPECT_EQ(summon->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(summon->x, 200);  // 32 below the hero's area, the way it faces, on the grid
    // The expected y is rounded down to the 8-pixel grid: (200 + 2 + 32) / 8 = 29, and 29 x 8 =
    // 232.
    EXPECT_EQ(summon->y, (200 + 2 + 32) / 8 * 8);
    EXPECT_GT(CHAR_GetAttr(summon, CHAR_ATTR_MAX_DAMAGE), 0);
    ASSERT_NE(summon->pEffectList, nullptr);  // the appearing effect
    EXPECT_EQ(summon->pEffectList->nID, kAppearEffect);
    const int frames = CHAR_FindCharState(summon, kStatusSummon)->nDuration;
    // It appears, stays while its status lasts and then vanishes off the map.
    int frame = 0;
    // The loop runs the character system one frame at a time, at most 200 frames past the
    // duration, until the summon's record is freed.
    for (; frame < frames + 200 && summon->nSituation != CHAR_SITUATION_FREE; ++frame) {
        CHARSYSTEM_Process();
        ++g_nGlobalFrame;
        // Halfway through its time the summon must have finished appearing and be active.
        if (frame == frames / 2) {
            EXPECT_EQ(summon->nSituation, CHAR_SITUATION_ACTIVE);
        }
    }
    EXPECT_EQ(summon->nSituation, CHAR_SITUATION_FREE);
    // The summon vanishes only after its duration has run out, never before.
    EXPECT_GT(frame, frames);
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_ACTIVE);
}

// With no summon the burst still returns 1 but makes no effect. With a summon it frees the summon
// and hurts an enemy 16 pixels away.
TEST_F(SampleSummon, TheSpiritBurstBlowsUpTheUsersSummonAmongItsEnemies) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 3);
    ASSERT_NE(hero, nullptr);
    hero->x = 200;
    hero->y = 200;
    ASSERT_TRUE(CHAR_LearnAction(hero, kActSummoning, 1));
    ASSERT_TRUE(CHAR_LearnAction(hero, kActSummonBomb, 1));
    // Without a summon the burst does nothing.
    EXPECT_EQ(CHAR_ProcessActionDirect(hero, nullptr, hero->x, hero->y, kActSummonBomb, 1, 2), 1);
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);
    ASSERT_TRUE(CHAR_Act_Summon(hero, 0));
    CHARACTER* summon = nullptr;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i)
        if (CHAR_HasStatus(&CHARSYSTEM_pPool[i], kStatusSummon)) summon = &CHARSYSTEM_pPool[i];
    ASSERT_NE(summon, nullptr);
    // The summon is made active as though it had appeared, before the burst.
    summon->nSituation = CHAR_SITUATION_ACTIVE;
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    ASSERT_NE(slime, nullptr);
    slime->x = static_cast<int16_t>(summon->x + 16);
    slime->y = summon->y;
    // With no dodge the slime can't avoid the burst, so its life must drop.
    CHAR_SetAttribute(slime, CHAR_ATTR_DODGE, 0);
    const int life = slime->nLife;
    EXPECT_EQ(CHAR_ProcessActionDirect(hero, nullptr, hero->x, hero->y, kActSummonBomb, 1, 2), 1);
    EXPECT_EQ(summon->nSituation, CHAR_SITUATION_FREE);
    ASSERT_NE(EFFECTSYSTEM_pTopList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nAnimation, 1553);
    EXPECT_LT(slime->nLife, life);  // half the summon's life is more than a slime has
}

}  // namespace

}  // namespace s_character_summon_test
