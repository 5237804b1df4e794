// Tables and characters for tests of acts and blows: a few acts and units of the test's own over
// the item catalogue of the support folder, a damage reduction of exactly the defence value in
// per cent, and fighters taken from the character pool whose every attribute is set (0 unless a
// test gives it), so each rule reads just what the test chose. Rolls are steered by seeding the
// generator so its next draws are the ones a case needs.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/main.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "world/s_event.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace combattest {

using namespace testsupport;

// Acts of the tables.
enum {
    kActStand = 0,
    kActWalk = 1,
    kActBlow = 2,         // one physical blow (unit 0), hit sound of the weapon
    kActDoubleAttack = 11,
    kActStunCut = 3,      // a physical blow, then a stun (status 3) on the same target kind
    kActSilent = 12,      // delivery 0, with a sound and a shake
    kActLoud = 13,        // a direct act: sound 7, shakes, vibration 2, effects on the user
    kActRush = 14,        // the rush: one blow of exactly the second value
    kActSelf = 15,        // attribute 11 + 10 (kind 10), then attribute 4 made stale (kind 11), on the enemies
    kActFireBolt = 16,    // a magic skill with a mana formula and a training row
    kActSounding = 17,    // a physical blow with its own hit sound 9
    kActTravel = 18,      // delivery 2: travelling effects
};
// Statuses.
enum { kStatusStun = 3, kStatusInvulnerable = 9, kStatusMirror = 16, kStatusSelfHurt = 17 };

class CombatTest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ACTDATABASE, 30).Size(EXCELDATA_ACTUNITBASE, 10).Size(EXCELDATA_SKILLTRAINBASE, 9);
        t.Size(EXCELDATA_EFFECTINFOBASE, 5).Size(EXCELDATA_MONDATABASE, 37).Size(EXCELDATA_SKILLDESCBASE, 10);
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_CONDITIONBASE, 5);
        t.Size(EXCELDATA_BUFFDATABASE, 9).Size(EXCELDATA_BUFFUNITBASE, 5).Size(EXCELDATA_CHARACTERSTATEBASE, 5);

        // Acts: target kind, follow-up, reach, delivery, flags, first unit, unit count, training row,
        // sound, hit sound, vibration, the two effects on the user.
        struct Act {
            int id, target, follow, reach, delivery, flags, first, count, train, sound, hitSound, vibration, e1, e2;
        };
        const Act acts[] = {
            {kActStand, 1, 2, 0, 0, 0, 0, 0, -1, -1, -1, 0, -1, -1},
            {kActWalk, 1, 2, 0, 0, 0, 0, 0, -1, -1, -1, 0, -1, -1},
            {kActBlow, 2, 3, 2, 1, 0, 0, 1, -1, -1, -1, 0, -1, -1},
            {kActDoubleAttack, 2, 3, 2, 1, 0, 0, 1, -1, -1, -1, 0, -1, -1},
            {kActStunCut, 2, 0, 2, 1, 0, 1, 2, -1, -1, -1, 0, -1, -1},
            {kActSilent, 2, 2, 2, 0, 0x08, 0, 1, -1, 5, -1, 3, -1, -1},
            {kActLoud, 2, 2, 2, 1, 0x0C, 0, 1, -1, 7, -1, 2, 4, 5},
            {kActRush, 3, 2, 8, 1, 0, 3, 1, -1, -1, -1, 0, -1, -1},
            {kActSelf, 3, 2, 8, 1, 0, 4, 2, -1, -1, -1, 0, -1, -1},
            {kActFireBolt, 2, 0, 6, 1, 0x01, 6, 2, 0, -1, -1, 0, -1, -1},
            {kActSounding, 2, 3, 2, 1, 0, 0, 1, -1, -1, 9, 0, -1, -1},
            {kActTravel, 3, 2, 8, 2, 0, 0, 1, -1, 6, -1, 0, -1, -1},
        };
        for (const Act& a : acts) {
            t.At(EXCELDATA_ACTDATABASE, a.id).u8(2, a.target).u8(4, a.follow).u8(5, a.reach).u8(7, a.delivery)
                .u8(8, 0xFF).u8(10, a.flags).u8(11, a.vibration).u16(12, a.id == kActFireBolt ? 60 : 0)
                .u16(16, a.first).u8(18, a.count).u8(22, static_cast<uint8_t>(a.train))
                .u8(23, static_cast<uint8_t>(a.e1)).u8(24, static_cast<uint8_t>(a.e2))
                .u16(26, static_cast<uint16_t>(a.sound)).u16(28, static_cast<uint16_t>(a.hitSound));
        }
        // Units: kind, target kind, parameter, operation, first formula, second formula, effect.
        const int units[][7] = {
            {0, 2, 0, 2, 50, 50, 0},    // 0 a blow of the attack damage
            {0, 2, 0, 2, 50, 50, -1},   // 1 a blow...
            {3, 2, kStatusStun, 0, 51, 52, 3},   // 2 ...then a stun, sure, for 2 units
            {0, 3, 0, 1, 50, 53, -1},   // 3 the rush: damage set to 0, plus the second value (100)
            {10, 3, 11, 2, 54, 50, -1}, // 4 attribute 11 + 10, once per enemy listed
            {11, 3, 4, 0, 50, 50, -1},  // 5 attribute 4 stale, once per enemy listed
            {1, 2, 0, 2, 55, 50, 1},    // 6 fire bolt: magic damage + (level x 4)
            {2, 1, 7, 0, 56, 57, -1},   // 7 ...and buff 7 on the user at level 2 (chance 1000)
        };
        for (int r = 0; r < 8; ++r) {
            const int* u = units[r];
            t.At(EXCELDATA_ACTUNITBASE, r).u8(0, u[0]).u8(1, u[1]).u8(3, static_cast<uint8_t>(u[2]))
                .u8(4, static_cast<uint8_t>(u[3])).u16(5, u[4]).u16(7, u[5]).u8(9, static_cast<uint8_t>(u[6]));
        }
        t.Formula(50, "0").Formula(51, "1000").Formula(52, "2").Formula(53, "100").Formula(54, "10");
        t.Formula(55, "a 4 *").Formula(56, "2").Formula(57, "1000").Formula(60, "a 3 * b +");
        // Buffs 0 to 44 (those the blows give): one stack, no units, lasting 20 units of 15 frames.
        for (int b = 0; b <= 44; ++b) {
            t.At(EXCELDATA_BUFFDATABASE, b).u8(0, 1 << 2).u16(2, 58).u8(6, 0xFF).u8(7, 0xFF).u8(8, 0xFF);
        }
        t.Formula(58, "20");
        // Statuses 0 to 20: no effect, no attribute rows, no flags.
        for (int s = 0; s <= 20; ++s) t.At(EXCELDATA_CHARACTERSTATEBASE, s).u8(0, 0xFF).u8(4, 0xFF);
        // Training row 0: value 5 (the formulas' b).
        t.At(EXCELDATA_SKILLTRAINBASE, 0).u8(0, 3).u8(1, kActFireBolt).u8(4, 5).u8(8, 2);
        t.At(EXCELDATA_SKILLTRAINBASE, 1).u8(0, 1).u8(1, kActBlow).u8(4, 1).u8(8, 4);
        // Skill descriptions: act 16 in row 1.
        t.At(EXCELDATA_SKILLDESCBASE, 0).u8(0, 99);
        t.At(EXCELDATA_SKILLDESCBASE, 1).u8(0, kActFireBolt);
        // Effects 0-5: the plain hit (0), a critical (1), the skill's (2), the evasion (3), and two
        // for the user of an act (4, 5).
        for (int e = 0; e < 6; ++e) t.At(EXCELDATA_EFFECTINFOBASE, e).u16(0, 1400 + e).u8(3, 1).u8(4, 1);
        // Monsters: 1 hits the player with sound 11; 296 shakes the screen with its blows; maximum
        // life 200 for the mirror's heal.
        for (int id : {1, 296}) t.At(EXCELDATA_MONDATABASE, id).u32(7, 200).u16(33, 11).u16(35, 0xFFFF);
        // Damage reduction: exactly the defence value in per cent. Shields count twice.
        t.At(EXCELDATA_EXPRESSBASE, 1).u16(0, 70);
        t.Formula(70, "a");
        t.At(EXCELDATA_CONSTBASE, 3).u16(0, 2);
        // Hit sounds of the sword class: 21 a hit, 22 a critical or piercing hit, 23 a blow evaded.
        t.At(EXCELDATA_ITEMCLASSBASE, 0).u16(8, 21).u16(10, 22).u16(12, 23);
    }

    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        CHARSTATEPOOL_Create();
        ACTPOOL_Create();
        BUFFSYSTEM_Create();
        EFFECTSYSTEM_Create();
        HATESYSTEM_Create();
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        EVTSYSTEM_pObject = nullptr;
        g_nGlobalCoolTimeCount = 0;
        MATH_SetRandom(1);
        host::trace_take();
    }
    void TearDown() override {
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        EVTSYSTEM_pObject = nullptr;
        g_nGlobalCoolTimeCount = 0;
        CHARSYSTEM_Reset();
        CHARSTATEPOOL_Reset();
        ACTPOOL_Reset();
        BUFFPOOL_Reset();
        EFFECTPOOL_Reset();
        HATESYSTEM_Reset();
        ItemTablesTest::TearDown();
    }

    // A fighter of a kind and side at a place: life 100 of 1000, mana 50 of 100, every attribute
    // set to 0 but those.
    CHARACTER* Fighter(int side, int x = 100, int y = 100, int kind = CHAR_KIND_HERO) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        EXPECT_NE(ch, nullptr);
        ch->nKind = static_cast<int8_t>(kind);
        ch->nSide = static_cast<uint8_t>(side);
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(ch, i, 0);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 1000);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_MANA, 100);
        ch->nLife = 100;
        ch->nMana = 50;
        return ch;
    }
    static void Attrs(CHARACTER* ch, std::initializer_list<std::pair<int, int>> values) {
        for (const auto& v : values) CHAR_SetAttribute(ch, v.first, v.second);
    }
    // An attacker that always lands a plain hit: accuracy 1000 and nothing else in the ladder;
    // damage rolls of exactly its damage.
    static void SureHit(CHARACTER* ch, int damage) {
        Attrs(ch, {{CHAR_ATTR_ACCURACY, 1000}, {CHAR_ATTR_MAX_DAMAGE, damage}, {CHAR_ATTR_MIN_DAMAGE, damage}});
    }
    // A learned act node on a character.
    static ACT* Learn(CHARACTER* ch, int id, int level = 1) {
        ACT* act = ACTPOOL_Allocate();
        EXPECT_NE(act, nullptr);
        act->nID = static_cast<uint16_t>(id);
        act->nLevel = static_cast<uint8_t>(level);
        act->nAniDefine = 0;
        act->nFrameCount = 6;
        ACTPOOL_AddTail(&ch->pActList, act);
        return act;
    }
    // Puts a status node on, linked to another character.
    static void Status(CHARACTER* ch, int id, CHARACTER* linked = nullptr) {
        CHARSTATE* node = CHARSTATEPOOL_Allocate();
        ASSERT_NE(node, nullptr);
        node->nID = static_cast<uint8_t>(id);
        node->pLinked = linked;
        CHARSTATELIST_AddHead(&ch->pStateList, node);
        ch->nStateMask |= 1u << id;
    }
    // Seeds the generator with the first seed whose next draws satisfy check (which draws them),
    // so the code under test draws the same; fails the test when none is found.
    static void SeedWhere(const std::function<bool()>& check) {
        for (uint64_t seed = 1; seed < 2000000; ++seed) {
            MATH_SetRandom(seed);
            if (check()) {
                MATH_SetRandom(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed gives the rolls";
    }
    // Seeds the generator so the next roll of 0..999 is r.
    static void NextRoll(int r) {
        SeedWhere([r] { return MATH_GetRandom(0, 999) == r; });
    }
    // The names of the recorded calls since the last look.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
    // The recorded calls of a name since the last look, each with its first four values.
    static std::vector<std::vector<long>> Calls(const std::string& name) {
        std::vector<std::vector<long>> out;
        for (const host::TraceEntry& e : host::trace_take())
            if (e.name == name) out.push_back({e.a, e.b, e.c, e.d});
        return out;
    }
};

}  // namespace combattest
