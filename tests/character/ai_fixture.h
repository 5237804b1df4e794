// Tables and a character pool for the tests of aggro, target choice, the AI and the starting of
// acts: acts of every AI class and target kind, a monster that looks for enemies and one that
// never does, skill slots, and characters placed on an open map by side.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace aitest {

using namespace testsupport;

// Monsters: one that looks for enemies, one that never does.
enum { kSeeker = 1, kIdler = 2 };

// Acts of the tables.
enum {
    kActStand = 0,
    kActWalk = 1,
    kActMelee = 2,        // the default attack: one enemy, reach 1, repeats itself
    kActIdle4 = 4,        // replays itself, facing down
    kActIdle5 = 5,        // replays itself
    kActStrike = 40,      // attack skill (class 1), one enemy, cool-down 2 units, costs 5 mana
    kActWard = 41,        // buff skill (class 2) on itself whose first unit gives buff 3
    kActEmptyBuff = 42,   // buff skill (class 2) without a buff unit
    kActMend = 43,        // heal (class 3) of the friend most in need
    kActRescue = 44,      // heal (class 4) of the friend most in need
    kActSweep = 45,       // a free enemy (kind 6); repeats itself
    kActSealed = 46,      // a skill whose condition never holds
    kActNoAI = 47,        // a skill the AI never uses (class 0)
    kActBlessing = 63,    // buff skill the AI may use without a buff unit
    kActCombo = 94,       // a skill that may repeat itself
    kActSummon = 95,      // the summoning skill, cool-down 10 units
    kActSummonAttack = 97,
    kActKept = 100,       // exempt from the cool-down override
    kActSummonBurst = 101,
    kActSummonBoost = 109,
};

// A buff: the one kActWard gives.
enum { kBuffWard = 3 };
// The summons message.
enum { kNoSummonSymbol = 134 };
constexpr const char* kNoSummonText = "No summon";

class AITest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_CONDITIONBASE, 5).Size(EXCELDATA_MONDATABASE, 37);
        t.Size(EXCELDATA_ACTDATABASE, 30).Size(EXCELDATA_ACTUNITBASE, 10).Size(EXCELDATA_SKILLTRAINBASE, 9);
        t.Size(EXCELDATA_SYMBOLBASE, 2).Size(EXCELDATA_BUFFDATABASE, 9);

        // Defaults for every kind: sight 8, move speed 8, life 100, mana 50, hate factor 1000.
        const int defaults[][2] = {{29, 8}, {37, 8}, {21, 100}, {22, 50}, {78, 1000}};
        int r = 0;
        for (const auto& d : defaults) t.At(EXCELDATA_ATTRINITBASE, r++).u8(0, d[0]).u8(1, 7).u16(2, d[1]);

        t.At(EXCELDATA_CONDITIONBASE, 0).u8(0, 0);  // always
        t.At(EXCELDATA_CONDITIONBASE, 1).u8(0, 9);  // never

        // Monsters: level 1, life 100, speed 8, palette display; the idler never looks around.
        for (int id : {int{kSeeker}, int{kIdler}}) {
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 1).u8(5, 6).u8(6, 8).u32(7, 100).u16(11, 5).u8(23, 2)
                .u8(27, id == kIdler ? 1 : 0);
        }

        // Acts: target kind, AI class, follow-up, reach, condition, flags, cool-down, first unit,
        // unit count, training row.
        struct Act {
            int id, kind, ai, follow, reach, condition, flags, cool, unit, units, train;
        };
        const Act acts[] = {
            {kActStand, 1, 0, 2, 0, 0, 0, 0, 0, 0, -1},
            {kActWalk, 1, 0, 2, 0, 0, 0, 0, 0, 0, -1},
            {kActMelee, 2, 1, 1, 1, 0, 0, 0, 0, 0, -1},
            {kActIdle4, 1, 0, 2, 0, 0, 0, 0, 0, 0, -1},
            {kActIdle5, 1, 0, 2, 0, 0, 0, 0, 0, 0, -1},
            {kActStrike, 2, 1, 0, 1, 0, 1, 2, 0, 0, 0},
            {kActWard, 1, 2, 0, 0, 0, 1, 2, 0, 1, 1},
            {kActEmptyBuff, 1, 2, 0, 0, 0, 1, 2, 1, 1, -1},
            {kActMend, 4, 3, 0, 4, 0, 1, 0, 0, 0, -1},
            {kActRescue, 4, 4, 0, 4, 0, 1, 0, 0, 0, -1},
            {kActSweep, 6, 1, 1, 1, 0, 0, 0, 0, 0, -1},
            {kActSealed, 2, 1, 0, 1, 1, 1, 0, 0, 0, -1},
            {kActNoAI, 2, 0, 0, 1, 0, 1, 0, 0, 0, -1},
            {kActBlessing, 1, 2, 0, 0, 0, 1, 2, 1, 1, -1},
            {kActCombo, 2, 1, 0, 1, 0, 1, 0, 0, 0, -1},
            {kActSummon, 1, 0, 0, 0, 0, 1, 10, 0, 0, -1},
            {kActSummonAttack, 2, 0, 0, 1, 0, 1, 0, 0, 0, -1},
            {kActKept, 2, 0, 0, 1, 0, 1, 6, 0, 0, -1},
            {kActSummonBurst, 2, 0, 0, 1, 0, 1, 0, 0, 0, -1},
            {kActSummonBoost, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1},
        };
        for (const Act& a : acts) {
            t.At(EXCELDATA_ACTDATABASE, a.id).u8(2, a.kind).u8(3, a.ai).u8(4, a.follow).u8(5, a.reach).u8(6, a.condition)
                .u8(7, 1).u8(8, 0xFF).u8(10, a.flags).u16(12, (a.flags & 1) != 0 ? 60 : 0).u16(14, a.cool)
                .u16(16, a.unit).u8(18, a.units).u8(22, static_cast<uint8_t>(a.train)).u8(23, 0xFF).u8(24, 0xFF)
                .u16(26, 0xFFFF).u16(28, 0xFFFF);
        }
        t.Formula(60, "5");  // every skill costs 5 mana
        // Units: 0 gives buff 3; 1 heals (no buff).
        t.At(EXCELDATA_ACTUNITBASE, 0).u8(0, 2).u8(1, 1).u8(3, kBuffWard);
        t.At(EXCELDATA_ACTUNITBASE, 1).u8(0, 5).u8(1, 1);
        // Skill slots: class 0 slot 0 is the strike (level 10, +3 a level), slot 1 the ward.
        t.At(EXCELDATA_SKILLTRAINBASE, 0).u8(0, 0).u8(1, kActStrike).u8(4, 10).u8(7, 3).u8(8, 0);
        t.At(EXCELDATA_SKILLTRAINBASE, 1).u8(0, 0).u8(1, kActWard).u8(4, 1).u8(7, 1).u8(8, 1);
        t.At(EXCELDATA_SYMBOLBASE, kNoSummonSymbol).u16(0, 1000 + kNoSummonSymbol);
        t.Text(1000 + kNoSummonSymbol, kNoSummonText);
    }

    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        ACTPOOL_Create();
        CHARSTATEPOOL_Create();
        ASSERT_TRUE(HATESYSTEM_Create());
        ASSYSTEM_Create();
        PATHPOOL_Create();
        // An open map of 64 x 64 cells.
        MAP_nID = 1;
        MAP_nW = MAP_nH = 64;
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        PARTY_Initialize();
        PLAYER_Initialize();
        CHARSYSTEM_nHeroMercenarySlot = 0;
        g_nGlobalCoolTimeCount = 0;
        CHECKTIME_Initialize();
        GAMESTATE_nState = 2;
        MATH_SetRandom(7);
        host::trace_take();
    }
    void TearDown() override {
        PARTY_Initialize();
        PLAYER_Initialize();
        HATESYSTEM_Reset();
        ASSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        MAP_nID = -1;
        g_nGlobalCoolTimeCount = 0;
        GAMESTATE_nState = 0;
        ItemTablesTest::TearDown();
    }

    // A character of a side at a pixel position: a hero (side 0), a monster of the id (side 1) or
    // an NPC (side 2), facing down, drawn (display type 2), standing on act 0 with its default
    // attack learned; life full.
    CHARACTER* Make(int side, int x, int y, int id = kSeeker) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        EXPECT_NE(ch, nullptr);
        ch->nSide = static_cast<uint8_t>(side);
        ch->nKind = static_cast<int8_t>(side == CHAR_SIDE_PLAYER ? CHAR_KIND_HERO : side == CHAR_SIDE_HOSTILE ? CHAR_KIND_MONSTER : CHAR_KIND_NPC);
        ch->nDataID = static_cast<uint16_t>(side == CHAR_SIDE_HOSTILE ? id : 0);
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        ch->nDisplayType = 2;
        ch->nDisplayInfo = 0;
        Learn(ch, kActStand);
        Learn(ch, kActWalk);
        ch->pDefaultAttack = Learn(ch, kActMelee);
        ch->pAction = CHAR_FindAction(ch, kActStand);
        ch->nLife = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
        ch->nMana = CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA);
        return ch;
    }
    // Learns an act (or finds it) and gives it an animation of 6 frames.
    ACT* Learn(CHARACTER* ch, int id, int level = 1) {
        EXPECT_TRUE(CHAR_LearnAction(ch, id, level));
        ACT* act = CHAR_FindAction(ch, id);
        act->nAniDefine = 0;
        act->nFrameCount = 6;
        return act;
    }
    // Puts a status on, linked to another character.
    void Status(CHARACTER* ch, int id, CHARACTER* linked = nullptr) {
        CHARSTATE* node = CHARSTATEPOOL_Allocate();
        ASSERT_NE(node, nullptr);
        node->nID = static_cast<uint8_t>(id);
        node->pLinked = linked;
        CHARSTATELIST_AddHead(&ch->pStateList, node);
        ch->nStateMask |= 1u << id;
    }
    // The hate of a pair; 0 without an entry.
    static int Hate(const CHARACTER* who, const CHARACTER* target) {
        const int slot = HATESYSTEM_Find(who, target);
        return slot < 0 ? 0 : HATESYSTEM_pPool[slot].nHate;
    }
    // The id of the current act; -1 without one.
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
    // The act being started: the act itself, or the one the character walks up to start.
    static int Started(const CHARACTER* ch) {
        return ch->bApproach != 0 && ch->pNextAction != nullptr ? ch->pNextAction->nID : ActOf(ch);
    }
    // The ids of the recorded calls since the last look.
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
};

}  // namespace aitest
