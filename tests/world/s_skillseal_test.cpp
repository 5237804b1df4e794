// Skill seals over the item catalogue's seal (item 12): the question texts filled through the
// bounded formatter, random and fixed seals on open and closed slots with the message each
// result shows, a seal kept or consumed (and the game saved) by the result, the answer given
// after the seal left the bags, a map without saving, the box's layout on the software screen,
// and a fixed seal whose skill row names a slot the 16-slot mask cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "character/s_character.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/item_tables.h"
#include "support/pool_characters.h"
#include "support/save_world.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_skillinfo.h"
#include "world/s_skillseal.h"

namespace s_skillseal_test {

using namespace testsupport;

namespace {

constexpr int kSeal = kItemSkillSeal;
constexpr int kSkillOption = 7;
// SKILLTRAINBASE: rows 0-15 class 0 slots 0-15 (act 40 + slot), row 16 class 1 slot 2, row 17
// class 0 naming slot 20.
constexpr int kOtherClassRow = 16, kBadSlotRow = 17;
constexpr int kSaveMap = 0, kNoSaveMap = 1;

std::string TextOf(int row) { return "text " + std::to_string(row); }

class SkillSeal : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_SKILLTRAINBASE, 9).Size(EXCELDATA_ACTDATABASE, 23).Size(EXCELDATA_MAPINFOBASE, 6);
        t.Size(EXCELDATA_TEXTDATABASE, 2);
        for (int slot = 0; slot < 16; ++slot) {
            t.At(EXCELDATA_SKILLTRAINBASE, slot).u8(0, 0).u8(1, 40 + slot).u8(8, slot);
            t.At(EXCELDATA_ACTDATABASE, 40 + slot).u16(0, 3400 + slot);
            t.Text(3400 + slot, "Skill" + std::to_string(slot));
        }
        t.At(EXCELDATA_SKILLTRAINBASE, kOtherClassRow).u8(0, 1).u8(1, 40).u8(8, 2);
        t.At(EXCELDATA_SKILLTRAINBASE, kBadSlotRow).u8(0, 0).u8(1, 41).u8(8, 20);
        for (int row : {8, 46, 47, 48, 49, 50}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, TextOf(row));
        }
        t.At(EXCELDATA_TEXTDATABASE, 43).u16(0, 3043);
        t.Text(3043, "Open a skill slot of %s? %d %n");
        t.At(EXCELDATA_TEXTDATABASE, 44).u16(0, 3044);
        t.Text(3044, "%s learns to use %s?");
        t.At(EXCELDATA_TEXTDATABASE, 45).u16(0, 3045);
        t.Text(3045, "%s is open.");
        t.At(EXCELDATA_TEXTDATABASE, 42).u16(0, 3042);
        t.Text(3042, "Aldo");
        t.At(EXCELDATA_ITEMDATABASE, 665).u16(0, 3665);
        t.Text(3665, "Seal");
        t.At(EXCELDATA_MAPINFOBASE, kSaveMap).u8(2, 0);
        t.At(EXCELDATA_MAPINFOBASE, kNoSaveMap).u8(2, 1);
    }
    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        ASSERT_TRUE(TEXTCTRLSYSTEM2_Create());
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        COLOR_Initialize();
        POPUPMSG_Reset();
        SKILLSEAL_Reset();
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        MAP_nID = kSaveMap;
        hero = MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 5);
        ASSERT_NE(hero, nullptr);
        hero->nClass = 0;
        hero->nSkillOpen = 0;
        host::trace_take();
    }
    void TearDown() override {
        POPUPMSG_Free();
        SKILLSEAL_Exit();
        MAP_nID = -1;
        MATH_SetRandom(1);
        ItemTablesTest::TearDown();
    }

    // A seal in the first bag's slot; a fixed one names a training row.
    static ITEM* Seal(int slot, int trainRow = -1) {
        ITEM* seal = ITEMSYSTEM_CreateItem(kSeal);
        EXPECT_NE(seal, nullptr);
        if (trainRow >= 0) {
            EXPECT_EQ(ITEM_AddOptionEx(seal, 0, kSkillOption, trainRow), 1);
        }
        INVEN_pItem[0][slot] = seal;
        return seal;
    }
    // Opens the question for the seal and answers yes.
    void UseThroughTheBox(ITEM* seal) {
        ASSERT_EQ(SKILLSEAL_Open(hero, seal), 1);
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        POPUPMSG_Callback yes = POPUPMSG_fpOK;
        POPUPMSG_Free();
        ASSERT_EQ(yes, &SKILLSEAL_PressOK);
        yes(0);
    }
    static std::string Message() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Whether the game was saved (the slot's file written) since the last look.
    bool Saved() { return slot.Written(); }
    SlotWatch slot;
    // The random draw that the generator gives next for 0..15, the generator left where it was.
    static int NextDraw(uint64_t seed) {
        MATH_SetRandom(seed);
        const int k = MATH_GetRandom(0, 15);
        MATH_SetRandom(seed);
        return k;
    }

    CHARACTER* hero = nullptr;
};

TEST_F(SkillSeal, TheQuestionNamesTheCharacterAndTheFixedSealsSkill) {
    ITEM* fixed = Seal(0, 3);
    ASSERT_EQ(SKILLSEAL_Enter(hero, fixed), 1);
    const std::string name = CHAR_GetName(hero);
    EXPECT_EQ(std::string(SKILLSEAL_pText), name + " learns to use Skill3?");
    EXPECT_EQ(SKILLSEAL_pCharacter, hero);
    EXPECT_EQ(SKILLSEAL_pItem, fixed);
    // A random seal's text: conversions beyond its one text argument stay as they stand.
    ITEM* random = Seal(1);
    ASSERT_EQ(SKILLSEAL_Enter(hero, random), 1);
    EXPECT_EQ(std::string(SKILLSEAL_pText), "Open a skill slot of " + name + "? %d %n");
    SKILLSEAL_Exit();
    EXPECT_EQ(SKILLSEAL_pText, nullptr);
    EXPECT_EQ(SKILLSEAL_pItem, nullptr);
}

TEST_F(SkillSeal, EnterRefusesWhatIsNoUsableSeal) {
    ITEM* potion = ITEMSYSTEM_CreateItem(kItemPotion);
    ITEM* badRow = Seal(0, 200);
    EXPECT_EQ(SKILLSEAL_Enter(nullptr, Seal(1)), 0);
    EXPECT_EQ(SKILLSEAL_Enter(hero, nullptr), 0);
    EXPECT_EQ(SKILLSEAL_Enter(hero, potion), 0);
    EXPECT_EQ(SKILLSEAL_Enter(hero, badRow), 0);
    EXPECT_EQ(SKILLSEAL_pText, nullptr);
    EXPECT_EQ(SKILLSEAL_IsFixed(badRow), 1);
    EXPECT_EQ(SKILLSEAL_IsFixed(INVEN_pItem[0][1]), 0);
    ITEMPOOL_Free(potion);
}

TEST_F(SkillSeal, ResultsOfUse) {
    struct Case {
        const char* what;
        uint16_t open;
        int trainRow;  // -1 random
        int result;
        uint16_t openAfter;
    };
    const Case cases[] = {
        {"fixed on a closed slot", 0x0001, 3, 3, 0x0009},
        {"fixed on an open slot", 0x0008, 3, SKILLSEAL_SLOT_OPEN, 0x0008},
        {"fixed of another class", 0x0000, kOtherClassRow, SKILLSEAL_OTHER_CLASS, 0x0000},
        {"all open", 0xFFFF, 3, SKILLSEAL_ALL_OPEN, 0xFFFF},
        {"random, all open", 0xFFFF, -1, SKILLSEAL_ALL_OPEN, 0xFFFF},
        {"fixed naming slot 20", 0x0000, kBadSlotRow, SKILLSEAL_NOT_USABLE, 0x0000},
        {"fixed naming slot 20, all open", 0xFFFF, kBadSlotRow, SKILLSEAL_NOT_USABLE, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->nSkillOpen = c.open;
        EXPECT_EQ(SKILLSEAL_Use(hero, Seal(0, c.trainRow)), c.result);
        EXPECT_EQ(hero->nSkillOpen, c.openAfter);
    }
    EXPECT_EQ(SKILLSEAL_Use(nullptr, Seal(0)), SKILLSEAL_NOT_USABLE);
    EXPECT_EQ(SKILLSEAL_Use(hero, nullptr), SKILLSEAL_NOT_USABLE);
}

TEST_F(SkillSeal, ARandomSealOnFifteenOpenSlotsOpensOnlyTheClosedOne) {
    const int draw = NextDraw(7);
    // The closed slot is the one drawn: it opens and its row is the answer.
    hero->nSkillOpen = static_cast<uint16_t>(0xFFFF & ~(1u << draw));
    EXPECT_EQ(SKILLSEAL_Use(hero, Seal(0)), draw);
    EXPECT_TRUE(CHAR_IsSkillOpenAll(hero));
    // Another closed slot: the draw hits an open one and nothing opens.
    const int closed = (draw + 1) % 16;
    hero->nSkillOpen = static_cast<uint16_t>(0xFFFF & ~(1u << closed));
    MATH_SetRandom(7);
    EXPECT_EQ(SKILLSEAL_Use(hero, Seal(0)), SKILLSEAL_DRAWN_OPEN);
    EXPECT_EQ(CHAR_IsSkillOpen(hero, closed), 0);
}

TEST_F(SkillSeal, TheAnswerConsumesOrKeepsTheSealByItsResult) {
    struct Case {
        const char* what;
        uint16_t open;
        int trainRow;
        bool consumed;
        std::string message;
    };
    const int draw = NextDraw(11);
    const uint16_t drawnOpen = static_cast<uint16_t>(0xFFFF & ~(1u << ((draw + 1) % 16)));
    const Case cases[] = {
        {"opened", 0x0000, 5, true, "Skill5 is open."},
        {"random drew an open slot: lost", drawnOpen, -1, true, TextOf(46)},
        {"fixed on an open slot: kept", 0x0020, 5, false, TextOf(47)},
        {"all open: kept", 0xFFFF, -1, false, TextOf(48)},
        {"another class: kept", 0x0000, kOtherClassRow, false, TextOf(49)},
        {"a slot outside the mask: kept", 0x0000, kBadSlotRow, false, TextOf(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->nSkillOpen = c.open;
        MATH_SetRandom(11);
        ITEM* seal = Seal(3, c.trainRow);
        slot.Start();
        UseThroughTheBox(seal);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(INVEN_pItem[0][3] == nullptr, c.consumed);
        EXPECT_EQ(Saved(), c.consumed);
        if (c.consumed) {
            EXPECT_EQ(SlotBlock(SAVE_BLOCK_INVENTORY), WorldBlock(SAVE_BLOCK_INVENTORY)) << "saved without the seal";
        }
        // The result box's answer forgets the dialog.
        ASSERT_EQ(POPUPMSG_fpOK, &SKILLSEAL_PressCancel);
        POPUPMSG_Free();
        SKILLSEAL_PressCancel(0);
        EXPECT_EQ(SKILLSEAL_pText, nullptr);
        if (INVEN_pItem[0][3] != nullptr) {
            ITEMPOOL_Free(INVEN_pItem[0][3]);
            INVEN_pItem[0][3] = nullptr;
        }
    }
}

TEST_F(SkillSeal, YesDoesNothingOnceTheSealLeftTheBags) {
    ITEM* seal = Seal(2, 4);
    ASSERT_EQ(SKILLSEAL_Open(hero, seal), 1);
    INVEN_pItem[0][2] = nullptr;  // dropped while the question was open
    POPUPMSG_Callback yes = POPUPMSG_fpOK;
    POPUPMSG_Free();
    slot.Start();
    yes(0);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(hero->nSkillOpen, 0);
    EXPECT_FALSE(Saved());
    ITEMPOOL_Free(seal);
}

TEST_F(SkillSeal, NoBoxOnAMapWithoutSaving) {
    MAP_nID = kNoSaveMap;
    ITEM* seal = Seal(0, 4);
    EXPECT_EQ(SKILLSEAL_Open(hero, seal), 0);
    EXPECT_EQ(Message(), TextOf(50));
    EXPECT_EQ(SKILLSEAL_pText, nullptr);
    EXPECT_EQ(INVEN_pItem[0][0], seal);
}

TEST_F(SkillSeal, TheBoxIsCentredWithItsRuleUnderTheTitle) {
    ASSERT_EQ(SKILLSEAL_Enter(hero, Seal(0)), 1);
    GRP_Clear(0, 0, 0);
    SKILLSEAL_Draw(0);
    const uint16_t* px = static_cast<const uint16_t*>(RZ_cpufb_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
    ASSERT_NE(px, nullptr);
    const int pitch = RZ_cpufb_GET_FRAME_BUFFER_BPL(GRP_MainFrameBuffer) / 2;
    const uint16_t rule = static_cast<uint16_t>(GRP_GetPixelFromRGB(230, 221, 209));
    // 142 x 120 centred on 480 x 320: the box's corner at (169, 100); the dotted rule from
    // (left + 10, top + 30), 122 long, in dashes of two with a gap of one.
    const int left = 169, y = 130;
    EXPECT_NE(px[y * pitch + left + 9], rule);
    for (int x = left + 10; x < left + 10 + 122; ++x) EXPECT_EQ(px[y * pitch + x] == rule, (x - left - 10) % 3 != 2) << x;
    EXPECT_NE(px[y * pitch + left + 132], rule);
    EXPECT_NE(px[(y - 1) * pitch + left + 10], rule);
}

TEST(SkillInfo, InitializeClearsAllFields) {
    SKILLINFO entry{0xFFFF, 77, 9, 2};
    SKILLINFO_Initialize(&entry);
    EXPECT_EQ(entry.nFlags, 0);
    EXPECT_EQ(entry.nActID, 0);
    EXPECT_EQ(entry.nLevel, 0);
    EXPECT_EQ(entry.nValue, 0);
    SKILLINFO_Initialize(nullptr);
}

}  // namespace

}  // namespace s_skillseal_test
