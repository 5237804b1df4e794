// Buff and status tables for tests of buffs and statuses: a stacking buff, a poison and a
// regeneration that tick, a maximum-life buff, a cancelling buff, buffs whose status and life
// units take the values the faults need, and the 21 status rows; characters from the pool.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_hate.h"
#include "engine/i_exceldata.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "support/pool_characters.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace bufftest {

using namespace testsupport;

// Monsters: 1 of grade 0, 2 of grade 2, 3 of grade 3, 4 of the type that takes nothing.
enum { kMonster = 1, kGrade2 = 2, kGrade3 = 3, kImmune = 4 };
// Buffs.
enum {
    kStacking = 0,     // stacks to 2; move speed + level, stat 1 + 4; effect 5; lasts level x 10 units
    kPoison = 1,       // harmful, periodic (2): life - 10; stacks to 3
    kRegen = 2,        // periodic (2): life + 10
    kMaxLife = 3,      // maximum life + 200 per mille, life + 200 per mille of it; stacks to 2
    kCancel = 4,       // removes the poison, then move speed + 5
    kLongStun = 5,     // status 3 for 5000 units
    kBadStatus = 6,    // status units of ids -1, 21 and 40
    kLifeLoss = 7,     // maximum life - 500 per mille (stack 2 makes it -1000)
    kLifeMana = 8,     // life + 30, mana + 20 at once
    kHate = 9,         // every hate entry x 2
    kNoStack = 10,     // maximum stack 0
    kCapped = 64,      // not for characters of level 100 and above
};
// Statuses with rows of their own: 3 harmful, 4 and 5 harmful, 7 refused by tough monsters,
// 10 changes attribute 37.
enum { kStun = 3, kToughImmune = 7, kSlow = 10 };

class BuffTest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_MONDATABASE, 37);
        t.Size(EXCELDATA_BUFFDATABASE, 9).Size(EXCELDATA_BUFFUNITBASE, 5);
        t.Size(EXCELDATA_CHARACTERSTATEBASE, 5).Size(EXCELDATA_CHARACTERSTATECHANGEBASE, 1);
        t.Size(EXCELDATA_ACTDATABASE, 30);
        // Act 2, a blow at the given character that reaches a neighbour.
        t.At(EXCELDATA_ACTDATABASE, 2).u8(2, 2).u8(4, 3).u8(5, 2).u8(7, 1).u8(22, 0xFF);

        // Defaults: attribute, kind mask, value. Heroes: life 100, mana 50, speed 8, hate 1000
        // per mille; monsters: speed 4, hate 500 per mille.
        const int defaults[][3] = {{21, 1, 100}, {22, 1, 50}, {37, 1, 8}, {78, 1, 1000}, {37, 2, 4}, {78, 2, 500}};
        int r = 0;
        for (const auto& d : defaults) t.At(EXCELDATA_ATTRINITBASE, r++).u8(0, d[0]).u8(1, d[1]).u16(2, d[2]);
        for (int id : {int{kMonster}, int{kGrade2}, int{kGrade3}, int{kImmune}}) {
            const int grade = id == kGrade2 ? 2 : id == kGrade3 ? 3 : 0;
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 5).u8(3, grade).u8(4, id == kImmune ? 10 : 0).u32(7, 200);
        }
        t.At(EXCELDATA_CONSTBASE, 4).u16(0, 3);  // hate factor of a hostile status act

        // Buffs: flags, period, duration formula, first unit, count, effect, loop effect, icon.
        struct Buff {
            int id, flags, period, duration, first, count, effect;
        };
        const Buff buffs[] = {
            {kStacking, 2 << 2, 0, 60, 0, 2, 5},  {kPoison, 1 | 2 | 3 << 2, 2, 61, 2, 1, -1},
            {kRegen, 2 | 3 << 2, 2, 61, 3, 1, -1}, {kMaxLife, 2 << 2, 0, 61, 4, 2, -1},
            {kCancel, 1 << 2, 0, 61, 6, 2, -1},    {kLongStun, 1 << 2, 0, 62, 8, 1, -1},
            {kBadStatus, 1 << 2, 0, 61, 9, 3, -1}, {kLifeLoss, 2 << 2, 0, 61, 12, 1, -1},
            {kLifeMana, 1 << 2, 0, 61, 13, 2, -1}, {kHate, 1 << 2, 0, 61, 15, 1, -1},
            {kNoStack, 0, 0, 61, 0, 1, -1},        {kCapped, 1 << 2, 0, 61, 0, 1, -1},
        };
        for (const Buff& b : buffs) {
            t.At(EXCELDATA_BUFFDATABASE, b.id).u8(0, b.flags).u8(1, b.period).u16(2, b.duration).u8(4, b.first)
                .u8(5, b.count).u8(6, static_cast<uint8_t>(b.effect)).u8(7, 0xFF).u8(8, 0xFF);
        }
        t.Formula(60, "a 10 *").Formula(61, "20").Formula(62, "5000");

        // Units: kind, index, operation, value formula.
        const int units[][4] = {
            {0, 37, 2, 70},   // 0 speed + level
            {1, 1, 2, 71},    // 1 stat 1 + 4
            {2, 0, 3, 72},    // 2 life - 10 a tick
            {2, 0, 2, 72},    // 3 life + 10 a tick
            {0, 21, 7, 73},   // 4 maximum life + 200 per mille
            {6, 0, 0, 73},    // 5 life + 200 per mille of the maximum
            {7, kPoison, 0, 72},  // 6 cancels the poison
            {0, 37, 2, 74},   // 7 speed + 5
            {4, kStun, 0, 72},    // 8 status 3 for the buff's duration
            {4, -1, 0, 72},   // 9 status -1
            {4, 21, 0, 72},   // 10 status 21
            {4, 40, 0, 72},   // 11 status 40
            {6, 0, 0, 75},    // 12 life - 500 per mille of the maximum
            {2, 0, 2, 76},    // 13 life + 30
            {3, 0, 2, 77},    // 14 mana + 20
            {5, 0, 4, 78},    // 15 hate x 2
        };
        r = 0;
        for (const auto& u : units) {
            t.At(EXCELDATA_BUFFUNITBASE, r++).u8(0, u[0]).u8(1, static_cast<uint8_t>(u[1])).u8(2, u[2]).u16(3, u[3]);
        }
        t.Formula(70, "a").Formula(71, "4").Formula(72, "10").Formula(73, "200").Formula(74, "5")
            .Formula(75, "0 500 -").Formula(76, "30").Formula(77, "20").Formula(78, "2");

        // Statuses 0 to 20: loop effect, change rows (count, first), flags, icon.
        for (int s = 0; s <= 20; ++s) {
            int flags = 0;
            if (s == kStun || s == 4 || s == 5) flags |= 2;
            if (s == kToughImmune) flags |= 1;
            t.At(EXCELDATA_CHARACTERSTATEBASE, s).u8(0, 0xFF).u8(1, s == kSlow ? 1 : 0).u8(2, 0).u8(3, flags).u8(4, 0xFF);
        }
        t.At(EXCELDATA_CHARACTERSTATECHANGEBASE, 0).u8(0, 37);
    }

    // The hate of a pair; 0 without an entry.
    static int Hate(const CHARACTER* who, const CHARACTER* target) {
        const int slot = HATESYSTEM_Find(who, target);
        return slot < 0 ? 0 : HATESYSTEM_pPool[slot].nHate;
    }

    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        CHARSTATEPOOL_Create();
        ASSERT_NE(CHARSTATEPOOL_pPool, nullptr);
        BUFFPOOL_Create();
        ASSERT_NE(BUFFPOOL_pPool, nullptr);
        ASSERT_TRUE(HATESYSTEM_Create());
        host::trace_take();
    }

    // A new active character of the kind (monsters by data id) and side, at full life and mana.
    static CHARACTER* Make(int kind, int id = 0, int side = CHAR_SIDE_PLAYER, int level = 1) {
        return MakePoolCharacter(kind, id, side, level);
    }
    static int FreeBuffNodes() {
        int n = 0;
        for (BUFF* b = BUFFPOOL_pListPool; b != nullptr; b = b->pNext) ++n;
        return n;
    }
    static int FreeStateNodes() {
        int n = 0;
        for (CHARSTATE* s = CHARSTATEPOOL_pListPool; s != nullptr; s = s->pNext) ++n;
        return n;
    }
    static int BuffCount(const CHARACTER* ch) {
        int n = 0;
        for (BUFF* b = ch->pBuffList; b != nullptr; b = b->pNext) ++n;
        return n;
    }
    static std::vector<host::TraceEntry> Calls(const std::string& name) { return TakeCalls(name); }
};

}  // namespace bufftest
