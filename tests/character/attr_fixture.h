// Character tables for tests of the attribute cache and derived stats: defaults, stat rows with
// conditions, classes and their level points, passive skills, buffs and monsters, some of them
// with indices outside the attribute and stat ranges; over the item catalogue of the support
// folder. Characters are plain records with their act, buff and status nodes held here.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_exceldata.h"
#include "gamestate/gamestate_minelevel.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace attrtest {

using namespace testsupport;

// Monster ids of the tables.
enum { kMonster = 1, kBossMonster = 2, kMineBoss = 257, kSiegeBase = 386 };
// Acts: 1 a passive skill of everyone, 2 a passive skill of class 1, 3 not a skill, 95 and 109 the
// summoner's acts, 100 the act whose cool-down attribute 84 keeps.
enum { kActPassive = 1, kActClassPassive = 2, kActPlain = 3, kActSummon = 95, kActSummonBoost = 109, kActKept = 100 };
// Buffs: 0 adds 4 to stat 2 and its level to attribute 37; 1 sets attribute 84 to 3.
enum { kBuffStatAndSpeed = 0, kBuffCoolTime = 1 };

class AttrTest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_CONDITIONBASE, 5).Size(EXCELDATA_STATUSBASE, 6);
        t.Size(EXCELDATA_STATUSASSIGNBASE, 1).Size(EXCELDATA_CHARCLASSBASE, 15).Size(EXCELDATA_MONDATABASE, 37);
        t.Size(EXCELDATA_ACTDATABASE, 23).Size(EXCELDATA_ACTUNITBASE, 10).Size(EXCELDATA_SKILLTRAINBASE, 9);
        t.Size(EXCELDATA_BUFFDATABASE, 9).Size(EXCELDATA_BUFFUNITBASE, 5).Size(EXCELDATA_CHARACTERCOSTUMEBASE, 10);

        // Defaults: attribute, kind mask, value.
        const int defaults[][3] = {
            {37, 1, 8}, {29, 1, 10}, {29, 2, 6}, {30, 7, -200}, {32, 7, -50}, {5, 1, -7},
            {21, 1, 100}, {22, 1, 50}, {37, 2, 3}, {0, 2, 999}, {78, 2, 5},
        };
        int r = 0;
        for (const auto& d : defaults) t.At(EXCELDATA_ATTRINITBASE, r++).u8(0, d[0]).u8(1, d[1]).u16(2, d[2]);

        // Conditions: kind, value.
        const int64_t conditions[][2] = {
            {0, 0},                // 0 always
            {1, 0x02},             // 1 class 1
            {2, 0x01},             // 2 item class 0 (a sword) in the weapon hand
            {3, 0x10},             // 3 item class 4 (a shield) in the off hand
            {4, 10},               // 4 status 10
            {1, 0xFFFFFFFF},       // 5 any class bit 0 to 31
            {4, 40},               // 6 status bit 40: beyond the mask
            {2, 0},                // 7 an empty weapon hand
            {9, 0},                // 8 a kind that never holds
            {1, 0x01},             // 9 class 0
        };
        r = 0;
        for (const auto& c : conditions) t.At(EXCELDATA_CONDITIONBASE, r++).u8(0, c[0]).u32(1, c[1]);

        // Stat rows: stat (bit 7 the level), attribute, operation, formula, condition.
        const int rows[][5] = {
            {0, 2, 2, 20, 0},        // strength adds to the maximum damage
            {2, 21, 2, 21, 0},       // vitality x 10 to life
            {0x86, 22, 2, 22, 0},    // level x 10 to mana
            {6, 4, 2, 23, 2},        // 5 accuracy with a sword in hand
            {0x89, 90, 1, 23, 0},    // a level row of no stat for an attribute beyond the 87
            {1, 6, 2, 20, 4},        // agility to dodge while slowed
            {0x86, 7, 2, 24, 9},     // level to defence for class 0
        };
        r = 0;
        for (const auto& s : rows) t.At(EXCELDATA_STATUSBASE, r++).u8(0, s[0]).u8(1, s[1]).u8(2, s[2]).u16(3, s[3]).u8(5, s[4]);
        t.Formula(20, "a").Formula(21, "a 10 *").Formula(22, "b 10 *").Formula(23, "5").Formula(24, "b");

        // Level points: class 0 cycles strength, vitality, agility; class 1 has rows with bad stat
        // indices; class 2 has none.
        const int assign[] = {0, 2, 1, 7, -1};
        for (int i = 0; i < 5; ++i) t.At(EXCELDATA_STATUSASSIGNBASE, i).u8(0, static_cast<uint8_t>(assign[i]));
        t.At(EXCELDATA_CHARCLASSBASE, 0).u8(10, 0).u8(11, 3);
        t.At(EXCELDATA_CHARCLASSBASE, 1).u8(10, 3).u8(11, 2);
        t.At(EXCELDATA_CHARCLASSBASE, 2).u8(10, 0).u8(11, 0);

        // Monsters: level 5; damage 40, attack 11, defence rating 12, defence 13, life 200, frames 9,
        // speed 3, magic resistance 2, critical 3, dodge 4; ranks 0 and 2.
        for (int id : {int{kMonster}, int{kBossMonster}, int{kMineBoss}, int{kSiegeBase}}) {
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 5).u8(3, id == kBossMonster ? 2 : 0).u8(5, 9).u8(6, 3).u32(7, 200)
                .u16(11, 40).u16(13, 11).u16(15, 12).u16(17, 13).u8(19, 2).u8(20, 3).u8(21, 4).u8(23, 2);
        }
        // Network-mine formulas (a = level): 22 life, 23 damage, 24 attack, 25 defence rating, 26 defence.
        for (int row = 22; row <= 26; ++row) t.At(EXCELDATA_EXPRESSBASE, row).u16(0, 30 + row - 22);
        t.Formula(30, "a 100 *").Formula(31, "a 10 *").Formula(32, "a 1 +").Formula(33, "a 2 +").Formula(34, "a 3 +");

        // Acts: flags (bit 0 skill), condition, first unit, unit count, training row.
        struct Act {
            int id, flags, condition, first, count, train;
        };
        const Act acts[] = {
            {kActPassive, 1, 0, 0, 5, 0}, {kActClassPassive, 1, 1, 5, 1, -1}, {kActPlain, 0, 0, 5, 1, -1},
            {kActSummon, 1, 0, 6, 0, -1}, {kActSummonBoost, 1, 0, 6, 0, -1}, {kActKept, 1, 0, 6, 0, -1},
        };
        for (const Act& a : acts) {
            t.At(EXCELDATA_ACTDATABASE, a.id).u8(6, a.condition).u8(10, a.flags).u16(16, a.first).u8(18, a.count)
                .u8(22, static_cast<uint8_t>(a.train));
        }
        // Units: kind, condition, parameter, operation, formula.
        const int units[][5] = {
            {14, 0, 2, 7, 40},    // stat 2 raised by 500 per mille
            {4, 0, 10, 2, 41},    // attribute 10 + (act level + training value)
            {4, 0, 95, 1, 42},    // an attribute beyond the 87
            {4, 0, -1, 1, 42},    // a negative attribute
            {14, 0, -3, 1, 42},   // a negative stat
            {4, 0, 10, 2, 43},    // attribute 10 + 100 (class 1 only; and the plain act)
        };
        r = 0;
        for (const auto& u : units) {
            t.At(EXCELDATA_ACTUNITBASE, r++).u8(0, u[0]).u8(2, u[1]).u8(3, static_cast<uint8_t>(u[2])).u8(4, u[3]).u16(5, u[4]);
        }
        t.Formula(40, "500").Formula(41, "a b +").Formula(42, "77").Formula(43, "100");
        t.At(EXCELDATA_SKILLTRAINBASE, 0).u8(4, 7);

        // Buffs: first unit, unit count. Units: kind, index, operation, formula.
        t.At(EXCELDATA_BUFFDATABASE, kBuffStatAndSpeed).u8(4, 0).u8(5, 2);
        t.At(EXCELDATA_BUFFDATABASE, kBuffCoolTime).u8(4, 2).u8(5, 1);
        t.At(EXCELDATA_BUFFUNITBASE, 0).u8(0, 1).u8(1, 2).u8(2, 2).u16(3, 50);
        t.At(EXCELDATA_BUFFUNITBASE, 1).u8(0, 0).u8(1, 37).u8(2, 2).u16(3, 51);
        t.At(EXCELDATA_BUFFUNITBASE, 2).u8(0, 0).u8(1, 84).u8(2, 1).u16(3, 52);
        t.Formula(50, "4").Formula(51, "a").Formula(52, "3");

        // Costume row 0: default weapon item 1 (a sword), no off-hand.
        t.At(EXCELDATA_CHARACTERCOSTUMEBASE, 0).u16(6, kItemSword).u16(8, 0xFFFF);
    }

    void SetUp() override {
        ItemTablesTest::SetUp();
        host::trace_take();
        CHARSYSTEM_nHeroMercenarySlot = 0;
        MAP_nID = 1;
    }
    void TearDown() override {
        for (CHARACTER* ch : made_) {
            ch->pActList = nullptr;
            ch->pBuffList = nullptr;
            ch->pStateList = nullptr;
            delete ch;
        }
        PLAYER_pMainPlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        MINELEVEL_nGrade = 0;
        ItemTablesTest::TearDown();
    }

    // A new record of the kind: class for heroes, data id for monsters.
    CHARACTER* Make(int kind, int id, int level = 1) {
        CHARACTER* ch = new CHARACTER;
        CHAR_Initialize(ch);
        ch->nSituation = CHAR_SITUATION_ACTIVE;
        ch->nKind = static_cast<int8_t>(kind);
        if (kind == CHAR_KIND_HERO) {
            ch->nClass = static_cast<int8_t>(id);
        } else {
            ch->nDataID = static_cast<uint16_t>(id);
        }
        ch->nLevel = static_cast<uint8_t>(level);
        made_.push_back(ch);
        return ch;
    }
    // Appends a learned act (kept by the fixture).
    ACT* Learn(CHARACTER* ch, int id, int level, uint32_t cool_end = 0) {
        acts_.push_back(std::make_unique<ACT>(ACT{static_cast<uint16_t>(id), static_cast<uint8_t>(level), -2, -2, 1, cool_end, nullptr}));
        ACT** tail = &ch->pActList;
        while (*tail != nullptr) tail = &(*tail)->pNext;
        *tail = acts_.back().get();
        CHAR_InitializeFromSkill(ch, id);
        return acts_.back().get();
    }
    BUFF* Buff(CHARACTER* ch, int id, int level, int stack) {
        buffs_.push_back(std::make_unique<BUFF>(BUFF{static_cast<uint16_t>(id), 100, 0, static_cast<uint8_t>(level),
                                                     static_cast<uint8_t>(stack), nullptr, ch->pBuffList}));
        ch->pBuffList = buffs_.back().get();
        return buffs_.back().get();
    }
    // Puts a status on (linked to another character) and clears the attributes it changes.
    void Status(CHARACTER* ch, int id, CHARACTER* linked = nullptr) {
        states_.push_back(std::make_unique<CHARSTATE>(CHARSTATE{static_cast<uint8_t>(id), 0, 0, 0, linked, ch->pStateList}));
        ch->pStateList = states_.back().get();
        ch->nStateMask |= 1u << id;
        CHAR_ResetAttrUpdatedAll(ch);
    }
    ITEM* Equip(CHARACTER* ch, int slot, int id) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        CHAR_SetEquipItem(ch, slot, item);
        return item;
    }
    // Empties a slot and refreshes the character with the removed item.
    void Unequip(CHARACTER* ch, int slot) {
        ITEM* item = ch->pEquip[slot];
        ch->pEquip[slot] = nullptr;
        CHAR_InitializeFromEquip(ch, item, slot);
        ITEMPOOL_Free(item);
    }
    // The recorded calls with a name, their first three values each.
    static std::vector<std::vector<long>> Calls(const std::string& name) {
        std::vector<std::vector<long>> out;
        for (const host::TraceEntry& e : host::trace_take())
            if (e.name == name) out.push_back({e.a, e.b, e.c});
        return out;
    }

private:
    std::vector<CHARACTER*> made_;
    std::vector<std::unique_ptr<ACT>> acts_;
    std::vector<std::unique_ptr<BUFF>> buffs_;
    std::vector<std::unique_ptr<CHARSTATE>> states_;
};

}  // namespace attrtest
