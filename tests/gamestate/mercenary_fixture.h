// The play fixture with what the mercenary and dice screens read: a small item catalogue with
// the dice and the seals, bags, mercenary NPCs, the dice table, the texts of their message boxes,
// and helpers to answer a box and to tap a control of the screen's touch list.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "support/item_tables.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace mercenarytest {

// Items: the dice and the seals.
enum { kDie = 811, kGoldenDie = 812, kSeal = 30, kSealAny = 31, kBlessedSeal = 857 };
// Mercenary NPCs: the hired warrior and archer (flagged hired), and a plain NPC.
enum { kWarrior = 323, kArcher = 324, kPlainNpc = 3 };
// The base value that a sure die (one face) of the fixture's dice table gives.
inline int SureStat(int kind, int cls, int stat) { return 10 * kind + cls + stat + 1; }
inline std::string MessageText(int row) { return "Message " + std::to_string(row); }

class MercenaryScreens : public playtest::PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        testsupport::AddItemTables(t);
        for (int id : {kDie, kGoldenDie, kSeal, kSealAny, kBlessedSeal}) {
            t.At(EXCELDATA_ITEMDATABASE, id).u16(0, testsupport::ItemNameText(id)).u8(2, 2).u8(5, id == kDie || id == kGoldenDie ? 0x01 : 0);
            t.Text(testsupport::ItemNameText(id), "Item" + std::to_string(id));
        }
        for (int id : {int{kWarrior}, int{kArcher}}) t.At(EXCELDATA_NPCINFOBASE, id).u16(0, 3100 + id % 100).u8(2, 0x08).u8(3, 2);
        t.At(EXCELDATA_NPCINFOBASE, kPlainNpc).u16(0, 3003).u8(3, 2);
        t.Size(EXCELDATA_STATUSDICEBASE, 24);
        for (int kind = 0; kind < 3; ++kind)
            for (int stat = 0; stat < 6; ++stat)
                for (int cls = 0; cls < 6; ++cls)
                    t.At(EXCELDATA_STATUSDICEBASE, 6 * kind + stat).u32(4 * cls, (SureStat(kind, cls, stat) - 1) * 10000 + 101);
        for (int row : {1, 8, 24, 26, 27, 29, 51, 52, 53, 54, 55, 57, 78, 175}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, MessageText(row));
        }
        t.Size(EXCELDATA_PMENUINFOBASE, 2);
        for (int row = 0; row < 49; ++row) t.At(EXCELDATA_PMENUINFOBASE, row).u16(0, 3600 + row);
        t.Size(EXCELDATA_CHARCLASSBASE, 2).At(EXCELDATA_CHARCLASSBASE, 0).u16(0, 3500);
        t.Text(3500, "Warrior");
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        DESC_Reset();
        DESC_Initialize();
        Start();
        if (hero->nMercenarySlot < 0) {
            ASSERT_EQ(MERCENARYSYSTEM_AddCharacter(hero), 1);
        }
        if (!PARTY_IsMember(hero)) {
            ASSERT_EQ(PARTY_SetMember(0, hero), 1);
        }
        hero->nLevel = 5;
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
        KEY_SetActive();
    }
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        GAMESTATE_SetState(GAMESTATE_PLAY);
        PlayTest::TearDown();
    }

    // Items in the bags: a stack of dice or one record each.
    static ITEM* Put(int id, int count = 1, uint32_t value = 0) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return nullptr;
        if (ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id))) {
            item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                            static_cast<uint32_t>(count));
        } else {
            item->nValue = value;
        }
        EXPECT_EQ(INVEN_SaveItem(item), 1);
        return item;
    }
    // A hired mercenary in the party or parked, holding the next free slot.
    CHARACTER* Hire(int id, bool join) {
        CHARACTER* ch = Npc(id, hero->x + 16, hero->y);
        EXPECT_EQ(MERCENARYSYSTEM_AddCharacter(ch), 1);
        ch->nSide = CHAR_SIDE_PLAYER;
        if (join) {
            EXPECT_EQ(PARTY_Include(ch), 1);
        } else {
            CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
        }
        return ch;
    }
    static std::string Box() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Answers the open box: Yes (or OK) runs its callback.
    static void AnswerYes() {
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        POPUPMSG_Callback yes = POPUPMSG_fpOK;
        const uint64_t param = POPUPMSG_nParam;
        POPUPMSG_Free();
        if (yes != nullptr) yes(param);
    }
    static void CloseBox() { POPUPMSG_Free(); }
    static void KeyOf(int role) { GAMESTATE_fpPressKey(Key(role)); }
    // A completed tap on control i of the screen's touch list.
    static void Tap(int i) {
        ASSERT_LT(i, UI_listControl.nCount);
        UICONTROL* c = &UI_listControl.pControl[i];
        ASSERT_NE(c->fpEvent, nullptr);
        c->fpEvent(c, UICONTROL_PRESS);
        c->fpEvent(c, UICONTROL_RELEASE);
    }
};

}  // namespace mercenarytest
