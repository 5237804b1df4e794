// Tables and a world for tests of the party and the player: heroes, special and ordinary NPCs,
// monsters of two formula rows, acts with icons, potions, buff items and plain items over the item
// catalogue; the character, status and buff pools, the mercenary roster, and a 40 x 30 map view
// on a 480 x 320 screen for the camera.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "engine/i_exceldata.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "support/item_tables.h"
#include "support/pool_characters.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_mapview.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace partytest {

using namespace testsupport;

// NPCs: 1 special, 2 ordinary. Monsters: 1 of formula row 11, 2 of row 12 (+3 not 0).
enum { kSpecialNpc = 1, kOrdinaryNpc = 2, kMonster = 1, kRankedMonster = 2 };
// Acts with icons 7 and 8; items: two potions, a buff item, a plain item, the siege and
// free-will items.
enum { kActA = 10, kActB = 11, kPotionA = 40, kPotionB = 41, kBuffItem = 42, kPlainItem = 43 };
enum { kFreeWill = 878, kSiege = 879 };

class PartyTest : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_ATTRINITBASE, 4).Size(EXCELDATA_MONDATABASE, 37).Size(EXCELDATA_NPCINFOBASE, 9);
        t.Size(EXCELDATA_ACTDATABASE, 23).Size(EXCELDATA_CONDITIONBASE, 5);
        t.At(EXCELDATA_CONDITIONBASE, 0).u8(0, 0);  // always: the acts' condition
        // Heroes and NPCs: life 100, mana 50, item chance 3; monsters: damage 40.
        const int defaults[][3] = {{21, 5, 100}, {22, 5, 50}, {27, 5, 3}, {2, 2, 40}};
        int r = 0;
        for (const auto& d : defaults) t.At(EXCELDATA_ATTRINITBASE, r++).u8(0, d[0]).u8(1, d[1]).u16(2, d[2]);
        t.At(EXCELDATA_MONDATABASE, kMonster).u8(2, 10).u32(7, 200).u16(11, 40);
        t.At(EXCELDATA_MONDATABASE, kRankedMonster).u8(2, 10).u8(3, 4).u32(7, 300).u16(11, 40);
        t.At(EXCELDATA_NPCINFOBASE, kSpecialNpc).u8(2, 0x04).u8(3, 4);
        t.At(EXCELDATA_NPCINFOBASE, kOrdinaryNpc).u8(2, 0x08).u8(3, 4);
        // Kill experience: a = maximum damage, b = maximum life.
        t.At(EXCELDATA_EXPRESSBASE, 11).u16(0, 80);
        t.At(EXCELDATA_EXPRESSBASE, 12).u16(0, 81);
        t.Formula(80, "b").Formula(81, "a 0 -").Formula(82, "0 1 -");
        // Levels far apart and a cap of 99, so that shares stay experience.
        t.At(EXCELDATA_EXPRESSBASE, 0).u16(0, 83);
        t.Formula(83, "1000000");
        t.At(EXCELDATA_CONSTBASE, 0).u16(0, 99);
        t.At(EXCELDATA_ACTDATABASE, kActA).u8(9, 7).u8(10, 1);
        t.At(EXCELDATA_ACTDATABASE, kActB).u8(9, 8).u8(10, 1);
        t.At(EXCELDATA_ITEMDATABASE, kPotionA).u8(2, 2).u8(5, 0x81).u16(7, 30);
        t.At(EXCELDATA_ITEMDATABASE, kPotionB).u8(2, 2).u8(5, 0x81).u16(7, 31);
        t.At(EXCELDATA_ITEMDATABASE, kBuffItem).u8(2, 2).u8(6, 0x01).u16(7, 32);
        t.At(EXCELDATA_ITEMDATABASE, kPlainItem).u8(2, 2).u16(7, 33);
        t.At(EXCELDATA_ITEMDATABASE, kFreeWill).u8(2, 2).u16(7, 34);
        t.At(EXCELDATA_ITEMDATABASE, kSiege).u8(2, 2).u16(7, 35);
    }

    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        ASSERT_NE(MERCENARYSYSTEM_pSlotList, nullptr);
        CHARSTATEPOOL_Create();
        BUFFPOOL_Create();
        CHARSYSTEM_nHeroMercenarySlot = 0;
        CHECKTIME_Initialize();
        g_nGlobalCoolTimeCount = 100;
        saved_w_ = GRP_nDisplayW;
        saved_h_ = GRP_nDisplayH;
        GRP_nDisplayW = 480;
        GRP_nDisplayH = 320;
        MAP_nW = 40;
        MAP_nH = 30;
        MAP_nDisplayH = 320;
        MAP_bFocusMove = 0;
        MAP_SetInformation();
        MAP_SetFocus(320, 240);
        MAP_nPaintType = MAP_PAINT_NONE;
        host::trace_take();
    }
    void TearDown() override {
        GRP_nDisplayW = saved_w_;
        GRP_nDisplayH = saved_h_;
        g_nGlobalCoolTimeCount = 0;
        POPUPMSG_Free();  // a box a test left open goes with its text
        ItemTablesTest::TearDown();
    }

    // A new active character: a hero of a level, an NPC or a monster by data id.
    static CHARACTER* Make(int kind, int id = 0, int level = 1, int side = CHAR_SIDE_PLAYER) {
        return MakePoolCharacter(kind, id, side, level);
    }
    // Appends a learned act (kept by the fixture).
    ACT* Learn(CHARACTER* ch, int id, uint32_t cool_end = 0) {
        acts_.push_back(ACT{static_cast<uint16_t>(id), 1, -2, -2, 1, cool_end, ch->pActList});
        ch->pActList = &acts_.back();
        return ch->pActList;
    }
    static std::vector<host::TraceEntry> Calls(const std::string& name) { return TakeCalls(name); }

private:
    std::deque<ACT> acts_;
    int32_t saved_w_ = 0, saved_h_ = 0;
};

}  // namespace partytest
