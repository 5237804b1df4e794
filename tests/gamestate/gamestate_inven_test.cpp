// The inventory sub-state over the play fixture with an item catalogue of its own: the apply task
// frame by frame (applied on the fifth frame, ended on the seventh call, keys off meanwhile), the
// enchant boosts consumed with a success and left by a refusal, the refusals 80 and 81, the
// confirm-before-use question (the hero-only item for a mercenary, the bounded text), a dropped
// record picked up again whole, the pop-up menu's entries by kind of item, and the order in which
// the page's key handlers take a key. Tests that need a real enchant wait while the item upgrades
// are still their refusing least form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "support/item_tables.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_inven_test {

namespace {

using playtest::PlayTest;

// Data ids with fixed behaviour and the catalogue's own.
constexpr int kScroll = 23, kEther = 25, kRecipeBook = 32, kSkillBook = 366, kRepairTool = 720, kDice = 811,
              kSealed = 813, kForget = 830, kRenewal = 831, kBoostScroll = 832, kGradeStone = 833,
              kOptionStone = 834, kChaosStone = 835, kSpeaker = 871, kBoostStone = 968, kBigBag = 40,
              kPlainItem = 41, kNoDropItem = 42;
// The two ids come from the shared item tables. Every other id above gets its row from this
// fixture's MoreTables.
constexpr int kSword = testsupport::kItemSword, kPotion = testsupport::kItemPotion;
// Written into CONSTBASE row 7 below. RefusalsNameTheirMessage refuses a scroll at this level with
// text 81 and lets one level below it pass.
constexpr int kMaxEnchant = 10;
// Roles given to Key(). In these tests kBack first closes an open pop-up, and a second press
// leaves the page.
constexpr int kLeft = 0, kUp = 2, kDown = 3, kSelect = 4, kBack = 18;

// Each text row in MoreTables' list resolves to this string, so a refusal is checked as
// TextOf(row); for example, row 81 shows "text 81". Row 58 is the exception: it is overwritten
// with a format.
std::string TextOf(int row) { return "text " + std::to_string(row); }

class InvenPage : public PlayTest {
protected:
    // The catalogue is added on top of the play fixture's tables. Each TEST_F's fixture builds it
    // again before SetUp runs.
    void MoreTables(testsupport::GameTables& t) override {
        testsupport::AddItemTables(t);
        // Class row 35 is the class that kBigBag is given below. The pop-up test expects entry 5
        // for that bag.
        t.At(EXCELDATA_ITEMCLASSBASE, 35).u16(0, 135);  // bags that go into a bag place
        // Byte 5 of the item row gets flag5, and byte 6 gets flag6. Only kNoDropItem carries 0x80
        // in byte 6, and its drop entry comes out disabled ("*3") in the pop-up test.
        struct Misc {
            int id, flag5, flag6;
        };
        const Misc misc[] = {{kScroll, 0x01, 0}, {kEther, 0, 0}, {kRecipeBook, 0, 0}, {kSkillBook, 0, 0},
                             {kRepairTool, 0x01, 0}, {kDice, 0, 0}, {kSealed, 0, 0}, {kForget, 0, 0},
                             {kRenewal, 0, 0}, {kBoostScroll, 0x01, 0}, {kGradeStone, 0, 0}, {kOptionStone, 0, 0},
                             {kChaosStone, 0, 0}, {kSpeaker, 0, 0}, {kBoostStone, 0x01, 0}, {kPlainItem, 0, 0},
                             {kNoDropItem, 0, 0x80}};
        // Each row gets its own name text "Item<id>" and class byte 2. Byte 5 and byte 6 are
        // always written, so a row with no flag holds 0 rather than a fixture value.
        for (const Misc& m : misc) {
            t.At(EXCELDATA_ITEMDATABASE, m.id).u16(0, testsupport::ItemNameText(m.id)).u8(2, 2).u8(5, m.flag5).u8(6, m.flag6);
            t.Text(testsupport::ItemNameText(m.id), "Item" + std::to_string(m.id));
        }
        // The big bag takes class 35 and no flag bytes.
        t.At(EXCELDATA_ITEMDATABASE, kBigBag).u16(0, testsupport::ItemNameText(kBigBag)).u8(2, 35);
        t.At(EXCELDATA_CONSTBASE, 7).u16(0, kMaxEnchant);
        // Each listed row points at text 3000 + row. The message checks then compare against
        // TextOf(row).
        for (int row : {8, 58, 59, 63, 64, 74, 80, 81, 83, 197}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, TextOf(row));
        }
        // Row 58 becomes a two-%s format. For the hero, the hero-only item's question fills in the
        // name "Aldo" and the class name "Warrior", giving "Aldo the Warrior: renew?".
        t.Text(3000 + 58, "%s the %s: renew?");
        t.At(EXCELDATA_TEXTDATABASE, 42).u16(0, 3042);  // the hero's name
        t.Text(3042, "Aldo");
        // Class row 0 names the class that the question's second %s shows. LongClassName replaces
        // this text with 700 characters.
        t.Size(EXCELDATA_CHARCLASSBASE, 2).At(EXCELDATA_CHARCLASSBASE, 0).u16(0, 3500);
        t.Text(3500, "Warrior");
        t.Size(EXCELDATA_PMENUINFOBASE, 2);
        // Pop-up entries are compared by their PMENUINFOBASE row (PMENU_ROW_MASK). Each of rows 0
        // to 48 gets its own text 3600 + row.
        for (int row = 0; row < 49; ++row) t.At(EXCELDATA_PMENUINFOBASE, row).u16(0, 3600 + row);
    }

    // The item system, inventory, list-box pool, description and inventory menu are reset or
    // created before Start(). The hero is then placed in party slot 0, which must return 1.
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        DESC_Reset();
        DESC_Initialize();
        INVENMENU_Reset();
        Start();
        ASSERT_EQ(PARTY_SetMember(0, hero), 1);
        hero->nLevel = 5;
        hero->nMercenarySlot = static_cast<int8_t>(CHARSYSTEM_nHeroMercenarySlot);  // it may change its equipment
        // Put stores into bag 0, so the first bag slot needs a bag. The boost test recreates it
        // after every INVEN_Initialize.
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
        // No enchant boost flags are set at the start. The boost tests set them themselves.
        INVEN_nEnchantInfo = 0;
        // Keys start active, so a test can see the task turn them off and give them back.
        KEY_SetActive();
    }
    void TearDown() override {
        // State 6 is left first so that its exit runs before the fixture is torn down. The task is
        // then forced off in case a test left it running.
        if (GAMESTATE_nState == 6) GAMESTATE_SetState(2);
        INVENTASK_SetOff();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PlayTest::TearDown();
    }

    // An item stored in the first bag at a slot; stackables with their count.
    static ITEM* Put(int id, int slot, int count = 1) {
        // A failed creation is reported, but the item is still dereferenced on the next lines.
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        // Only stackable ids take the count, and it is written into the durability bits. For any
        // other id the count argument is ignored, so Put(kSword, s, 3) stores one sword.
        if (ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)))
            item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                            static_cast<uint32_t>(count));
        // The item goes straight into bag 0 at the slot, without any of the checks a pick-up would
        // make.
        INVEN_SaveItemDirect(item, 0, slot);
        return item;
    }
    // Equipment of a durability (100 intact) and an enchant level.
    static ITEM* Equipment(int slot, int durability = ITEM_INTACT_DURABILITY, int enchant = 0) {
        ITEM* item = Put(kSword, slot);
        // Durability and enchant are written as bit fields of nValue over the sword's defaults.
        // For example, Equipment(0, 40) gives the broken sword whose pop-up leads with entry 30.
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                        static_cast<uint32_t>(durability));
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_ENCHANT_HI, ITEM_VALUE_ENCHANT_LO,
                                        static_cast<uint32_t>(enchant));
        return item;
    }
    // The inventory page with the grid's focus on a slot.
    static void Open(int slot) {
        // The ASSERT only stops this helper; the calling test goes on after a failed Open.
        GAMESTATE_SetState(6);
        ASSERT_EQ(GAMESTATE_nState, 6);
        INVENUI_pItemBox->nFocus = static_cast<int8_t>(slot);
    }
    // The result is "" whenever the box is off or has no text. A refusal case that expects ""
    // therefore means no message was shown.
    static std::string MessageText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
};

TEST_F(InvenPage, TheTaskRunsSixFramesWithKeysOffAndEndsOnTheSeventhCall) {
    // The scroll is put in after Open, so the page is already showing when it arrives in slot 1.
    ITEM* potion = Put(kPotion, 0);
    Open(0);
    ITEM* scroll = Put(kScroll, 1);
    // Entering alone turns the keys off, before any Process call.
    INVENTASK_Enter(0, scroll, 30, 40);
    EXPECT_FALSE(KEY_bActive);
    for (int call = 1; call <= 6; ++call) {
        INVENTASK_Process();
        ASSERT_TRUE(INVENTASK_IsOn()) << call;
        // nFrame equals the number of Process calls made so far, 1 to 6.
        EXPECT_EQ(INVENTASK_Task.nFrame, call);
        EXPECT_FALSE(KEY_bActive) << call;
    }
    // The seventh call ends the task and gives the keys back.
    INVENTASK_Process();
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_TRUE(KEY_bActive);
    // Nothing applies a scroll to a potion: both stay as they were.
    EXPECT_EQ(INVEN_pItem[0][0], potion);
    EXPECT_EQ(ITEM_GetCumulateCount(scroll), 1);
}

// Frame() reaches INVENTASK_Process through the page's sub-state. Seven frames end the task just
// as seven direct calls do.
TEST_F(InvenPage, TheSubStatesFrameRunsTheTask) {
    Put(kPotion, 0);
    Open(0);
    INVENTASK_Enter(0, Put(kScroll, 1), 0, 0);
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_TRUE(KEY_bActive);
}

TEST_F(InvenPage, AnEnchantIsAppliedOnTheFifthFrame) {
    ITEM* sword = Equipment(0);
    ITEM* scroll = Put(kScroll, 1, 2);
    Open(0);
    // StartApplyStuff returns 1 only after INVENMENU_CheckApplyStuff has let the scroll on the
    // sword pass; it then enters the task.
    ASSERT_EQ(INVENMENU_StartApplyStuff(sword, scroll, 30, 40), 1);
    // For four calls the stack of two is untouched. The enchant and its one consumed scroll come
    // on the fifth call.
    for (int call = 1; call <= 4; ++call) {
        INVENTASK_Process();
        EXPECT_EQ(ITEM_GetCumulateCount(scroll), 2) << call;
    }
    INVENTASK_Process();
    EXPECT_EQ(ITEM_GetCumulateCount(scroll), 1) << "one scroll used on the fifth frame";
    // Calls six and seven: the task ends on the seventh, as in the first test.
    INVENTASK_Process();
    INVENTASK_Process();
    EXPECT_FALSE(INVENTASK_IsOn());
}

// A successful enchant takes the boost items its flags name, and clears the flag it used.
TEST_F(InvenPage, BoostsGoWithASuccessfulEnchant) {
    // Traced from the rows: flags 0 take nothing. Flags 1 take one boost scroll and clear to 0.
    // Flags 2 take one boost scroll and one boost stone and clear to 0. Flags 3 take one of each
    // but leave 1.
    struct Case {
        uint32_t flags;
        int boostScrolls, boostStones;
        uint32_t after;
    };
    const Case cases[] = {{0, 3, 3, 0}, {1, 2, 3, 0}, {2, 2, 2, 0}, {3, 2, 2, 1}};
    for (const Case& c : cases) {
        // Each case rebuilds the inventory, so the counts start at 2 scrolls, 3 boost scrolls and
        // 3 boost stones every time. The bag is lost in the rebuild and is put back.
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
        ITEM* sword = Equipment(0);
        ITEM* scroll = Put(kScroll, 1, 2);
        Put(kBoostScroll, 2, 3);
        Put(kBoostStone, 3, 3);
        Open(0);
        INVEN_nEnchantInfo = c.flags;
        ASSERT_EQ(INVENMENU_StartApplyStuff(sword, scroll, 0, 0), 1);
        // Seven calls run the task to its end, as in AnEnchantIsAppliedOnTheFifthFrame.
        for (int i = 0; i < 7; ++i) INVENTASK_Process();
        EXPECT_EQ(INVEN_GetItemCount(kScroll), 1) << c.flags;
        EXPECT_EQ(INVEN_GetItemCount(kBoostScroll), c.boostScrolls) << c.flags;
        EXPECT_EQ(INVEN_GetItemCount(kBoostStone), c.boostStones) << c.flags;
        EXPECT_EQ(INVEN_nEnchantInfo, c.after) << c.flags;
        // The page is left, so the next case's Open enters state 6 again.
        GAMESTATE_SetState(2);
    }
}

TEST_F(InvenPage, ARefusedApplicationConsumesNothingAndKeepsTheBoosts) {
    Put(kPotion, 0);
    ITEM* scroll = Put(kScroll, 1, 2);
    Put(kBoostScroll, 2, 3);
    Put(kBoostStone, 3, 3);
    Open(0);
    // Both boost flags are set although the target is a potion.
    INVEN_nEnchantInfo = INVENMENU_BOOST_SCROLL | INVENMENU_BOOST_SCROLL_STONE;
    // INVENTASK_Enter skips the apply check, so the task runs all seven calls and applies nothing.
    INVENTASK_Enter(0, scroll, 0, 0);
    for (int i = 0; i < 7; ++i) INVENTASK_Process();
    EXPECT_EQ(ITEM_GetCumulateCount(scroll), 2);
    EXPECT_EQ(INVEN_GetItemCount(kBoostScroll), 3);
    EXPECT_EQ(INVEN_GetItemCount(kBoostStone), 3);
    EXPECT_EQ(INVEN_nEnchantInfo, static_cast<uint32_t>(INVENMENU_BOOST_SCROLL | INVENMENU_BOOST_SCROLL_STONE));
    // The next pop-up menu drops the scroll's boost; the stone's waits for a success.
    INVENMENU_MakePMenu(scroll, hero, 1);
    EXPECT_EQ(INVEN_nEnchantInfo, static_cast<uint32_t>(INVENMENU_BOOST_SCROLL_STONE));
}

TEST_F(InvenPage, RefusalsNameTheirMessage) {
    // message 0 means the check must return 1 with no box. Any other value is the text row it must
    // return 0 with.
    struct Case {
        const char* what;
        int applied, enchant, grade, chaos;
        int message;  // 0: passes
    };
    const Case cases[] = {
        {"a scroll on the highest enchant", kScroll, kMaxEnchant, ITEM_PLAIN_GRADE, 0, 81},
        {"a scroll one below it", kScroll, kMaxEnchant - 1, ITEM_PLAIN_GRADE, 0, 0},
        {"the chaos stone without chaos", kChaosStone, 0, ITEM_PLAIN_GRADE, 0, 80},
        {"the chaos stone on chaos", kChaosStone, 0, ITEM_PLAIN_GRADE, 1, 0},
        {"the grade stone at grade 5", kGradeStone, 0, 5, 0, 81},
        {"the grade stone at grade 4", kGradeStone, 0, 4, 0, 0},
        {"an ether", kEther, kMaxEnchant, 5, 0, 0},
    };
    for (const Case& c : cases) {
        // The previous refusal's box is closed, so the next case's MessageText reads only its own
        // message.
        POPUPMSG_Free();
        ITEM* target = Equipment(0, ITEM_INTACT_DURABILITY, c.enchant);
        ITEM_SetGrade(target, c.grade);
        // The chaos value goes into the low two bits of nCode, and the other bits are kept.
        target->nCode = static_cast<uint16_t>((target->nCode & ~3u) | static_cast<uint32_t>(c.chaos));
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.applied));
        EXPECT_EQ(INVENMENU_CheckApplyStuff(target, item), c.message == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(MessageText(), c.message == 0 ? "" : TextOf(c.message)) << c.what;
        // The target was stored by Equipment and is removed from the bag. The applied item was
        // never stored, so it goes straight back to the pool.
        INVEN_RemoveItem(target);
        ITEMPOOL_Free(item);
    }
}

TEST_F(InvenPage, TheHighestEnchantIsRefusedBeforeTheTaskStarts) {
    ITEM* sword = Equipment(0, ITEM_INTACT_DURABILITY, kMaxEnchant);
    ITEM* scroll = Put(kScroll, 1);
    Open(0);
    // The refusal comes before the task: 0 is returned, text 81 is shown, and the single scroll
    // stays.
    EXPECT_EQ(INVENMENU_StartApplyStuff(sword, scroll, 0, 0), 0);
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_EQ(MessageText(), TextOf(81));
    EXPECT_EQ(ITEM_GetCumulateCount(scroll), 1);
}

TEST_F(InvenPage, StartingNeedsATargetAndAnItemThatApplies) {
    ITEM* potion = Put(kPotion, 0);
    ITEM* scroll = Put(kScroll, 1);
    Open(0);
    INVENCURSOR_ChangeType(INVENCURSOR_APPLY, scroll, 1);
    // A null target gives 0.
    EXPECT_EQ(INVENMENU_StartApplyStuff(nullptr, scroll, 0, 0), 0);
    EXPECT_EQ(INVENMENU_StartApplyStuff(potion, scroll, 0, 0), 0);
    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_APPLY) << "a target it does not fit keeps the cursor";
    // A missing item gives 0 and resets the cursor to INVENCURSOR_NONE. A target that does not fit
    // also gives 0, but leaves the apply cursor as it was.
    EXPECT_EQ(INVENMENU_StartApplyStuff(potion, nullptr, 0, 0), 0);
    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_NONE) << "no item: the cursor is reset";
    EXPECT_FALSE(INVENTASK_IsOn());
}

TEST_F(InvenPage, TheHeroOnlyItemAsksNothingForAMercenary) {
    ITEM* tome = Put(kRenewal, 0);
    // A villager stands in for the mercenary. This item asks nothing of it: the call returns 0 and
    // an OK box shows text 74.
    CHARACTER* mercenary = Npc(playtest::kVillager, 100, 100);
    EXPECT_EQ(INVENMENU_ConfirmUseItem(mercenary, tome), 0);
    EXPECT_EQ(MessageText(), TextOf(74));
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_OK);

    // For the hero the question is a yes/no box built from row 58's format. Its focus starts at
    // index 1 and its text pass type is 2.
    EXPECT_EQ(INVENMENU_ConfirmUseItem(hero, tome), 1);
    EXPECT_EQ(MessageText(), "Aldo the Warrior: renew?");
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_YESNO);
    EXPECT_EQ(POPUPMSG_nIndex, 1) << "the focus starts on No";
    EXPECT_EQ(POPUPMSG_nTextPassType, 2) << "the box frees the question's buffer";
}

// A class name longer than the question's buffer.
class LongClassName : public InvenPage {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        InvenPage::MoreTables(t);
        // The class name is longer than INVENMENU_CONFIRM_SIZE, so the formatted question cannot
        // fit.
        t.Text(3500, std::string(700, 'x'));
    }
};

TEST_F(LongClassName, TheQuestionIsCutAtItsBuffer) {
    ITEM* tome = Put(kRenewal, 0);
    ASSERT_EQ(INVENMENU_ConfirmUseItem(hero, tome), 1);
    const std::string text = POPUPMSG_pText;
    // The text stops one character short of the buffer size and ends inside the run of x's. The
    // format's ": renew?" tail is therefore lost, while the "Aldo the " head survives.
    EXPECT_EQ(text.size(), static_cast<size_t>(INVENMENU_CONFIRM_SIZE - 1));
    EXPECT_EQ(text.substr(0, 9), "Aldo the ");
    EXPECT_EQ(text.back(), 'x');
}

TEST_F(InvenPage, AQuestionThatCannotOpenGivesItsBufferBack) {
    ITEM* tome = Put(kRenewal, 0);
    // Every rich-text slot taken: the box cannot open and the buffer must not stay taken.
    while (TEXTCTRLSYSTEM2_Allocate() >= 0) {
    }
    // The pool size is taken after the slots are used up. Only a buffer taken by the question
    // could change it.
    const uint32_t used = MEM_GetUsedPoolSize();
    // The question cannot open, so the call returns 0, the box stays off, and the used pool size
    // is the same as before.
    EXPECT_EQ(INVENMENU_ConfirmUseItem(hero, tome), 0);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(InvenPage, LeavingThePageDuringTheTaskGivesTheKeysBack) {
    Put(kPotion, 0);
    Open(0);
    INVENTASK_Enter(0, Put(kScroll, 1), 0, 0);
    // One Process call is enough for the keys to be off when the page is left.
    INVENTASK_Process();
    ASSERT_FALSE(KEY_bActive);
    // Leaving state 6 ends the task and gives the keys back, even though only one of its seven
    // calls has run.
    GAMESTATE_SetState(GAMESTATE_GAME_MENU);
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_TRUE(KEY_bActive);
}

TEST_F(InvenPage, AnyOtherItemGetsMessageEight) {
    ITEM* potion = Put(kPotion, 0);
    // The potion is not an item that asks first: the call returns 0 with text 8.
    EXPECT_EQ(INVENMENU_ConfirmUseItem(hero, potion), 0);
    EXPECT_EQ(MessageText(), TextOf(8));
}

TEST_F(InvenPage, ADroppedRecordIsPickedUpAgainWhole) {
    ITEM* sword = Equipment(0);
    // An option with id 3 and value 7 is added. It must still be on the record after the drop and
    // pick-up.
    ASSERT_EQ(ITEM_AddOptionEx(sword, 0, 3, 7), 1);
    const uint64_t uid = sword->nUID;
    Open(0);
    INVENMENU_MakePMenu(sword, hero, 1);
    // Row 3 is the entry that the pop-up test lists last for every droppable item and shows
    // disabled only for the no-drop item.
    INVENMENU_PressOK(3);
    EXPECT_EQ(INVEN_pItem[0][0], nullptr);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    // The map pool holds the same ITEM pointer, at the hero's x and y.
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].pItem, sword) << "that very record lies on the ground";
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, hero->x);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, hero->y);
    // Picking up everything under the hero brings back the same UID, full durability and the one
    // option.
    ASSERT_TRUE(CHAR_PickItemAll(hero));
    ITEM* back = INVEN_FindItem(kSword);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nUID, uid);
    EXPECT_EQ(ITEM_GetDurability(back), ITEM_INTACT_DURABILITY);
    ASSERT_EQ(ITEM_GetOptionCount(back), 1);
    EXPECT_EQ(ITEMOPT_GetID(back->pOption), 3);
    EXPECT_EQ(back->pOption->nValue, 7);
}

// The pop-up menu's entries (PMENUINFOBASE rows, * for disabled) for the kinds of item in the grid.
TEST_F(InvenPage, PopUpEntriesByKindOfItem) {
    // A case lists the expected entries in order, each as its row number with a leading * when it
    // is disabled.
    struct Case {
        const char* what;
        int id;
        int durability;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"intact equipment", kSword, 100, {"1", "4", "3"}},
        {"broken equipment", kSword, 40, {"30", "4", "3"}},
        {"a bag", kBigBag, 0, {"5", "4", "3"}},
        {"a shortcut item", kPotion, 0, {"0", "7", "4", "3"}},
        {"a recipe", testsupport::kItemRecipe, 0, {"16", "4", "3"}},
        {"a skill seal", testsupport::kItemSkillSeal, 0, {"37", "4", "3"}},
        {"an enchant scroll without boosts held", kScroll, 0, {"18", "*19", "*20", "4", "3"}},
        {"the repair tool", kRepairTool, 0, {"38", "4", "3"}},
        {"dice", kDice, 0, {"39", "4", "3"}},
        {"a sealed box", kSealed, 0, {"41", "4", "3"}},
        {"the recipe book", kRecipeBook, 0, {"17", "4", "3"}},
        {"an ether", kEther, 0, {"42", "4", "3"}},
        {"the option stone", kOptionStone, 0, {"42", "4", "3"}},
        {"an item asking first", kForget, 0, {"43", "4", "3"}},
        {"the skill book", kSkillBook, 0, {"43", "4", "3"}},
        {"the speaker", kSpeaker, 0, {"48", "4", "3"}},
        {"a plain item", kPlainItem, 0, {"4", "3"}},
        {"an item that may not be dropped", kNoDropItem, 0, {"4", "*3"}},
    };
    // The page is opened once. Each case stores its item at slot 0 and removes it afterwards, so
    // the next case reuses the same slot.
    Open(0);
    for (const Case& c : cases) {
        // Only the sword goes through Equipment, which takes the durability: 100 leads with entry
        // 1 and 40 leads with entry 30.
        ITEM* item = c.id == kSword ? Equipment(0, c.durability) : Put(c.id, 0);
        INVENMENU_MakePMenu(item, hero, 1);
        std::vector<std::string> got;
        // PMENU_ENABLED decides the *, and PMENU_ROW_MASK keeps the row number.
        for (int i = 0; i < PMENU_nMenuCount; ++i)
            got.push_back(std::string(PMENU_nMenu[i] & PMENU_ENABLED ? "" : "*") +
                          std::to_string(PMENU_nMenu[i] & PMENU_ROW_MASK));
        EXPECT_EQ(got, c.entries) << c.what;
        INVEN_RemoveItem(item);
    }
    // The boosts are offered while their items are held.
    Put(kBoostScroll, 1);
    Put(kBoostStone, 2);
    INVENMENU_MakePMenu(Put(kScroll, 0), hero, 1);
    EXPECT_TRUE(PMENU_nMenu[1] & PMENU_ENABLED);
    EXPECT_TRUE(PMENU_nMenu[2] & PMENU_ENABLED);
}

TEST_F(InvenPage, EquipmentBoxAndBagRowEntries) {
    Open(0);
    ITEM* sword = Equipment(0);
    // Passing 0 instead of 1 gives the equipment box's menu: a sword there has one entry, row 2.
    INVENMENU_MakePMenu(sword, hero, 0);
    ASSERT_EQ(PMENU_nMenuCount, 1);
    EXPECT_EQ(PMENU_nMenu[0] & PMENU_ROW_MASK, 2);
    // The bag row: take off a bag other than bags 0 and 4.
    INVENMENU_SetActiveArea(1);
    INVENUI_nActiveArea = 0;
    for (int bag : {0, 1, 4}) {
        INVENUI_pBagBox->nFocus = static_cast<int8_t>(bag);
        INVENMENU_MakePMenu(INVEN_pBagSlot[0], hero, 1);
        // Of focuses 0, 1 and 4, only bag 1 gets an entry. Bags 0 and 4 get an empty menu.
        EXPECT_EQ(PMENU_nMenuCount, bag == 1 ? 1 : 0) << bag;
    }
}

TEST_F(InvenPage, TheCursorWhileCountingTakesKeysFirst) {
    ITEM* potions = Put(kPotion, 0, 5);
    Open(0);
    INVENMENU_MakePMenu(potions, hero, 1);
    // The pop-up is open on its first entry while the divide cursor counts out of the stack of 5.
    PMENU_nIndex = 0;
    INVENCURSOR_ChangeDivideType(potions, 1, 5, INVENMENU_PressDivideMove);
    // Select goes to the counting cursor. It switches to INVENCURSOR_MOVE with the count 1, and
    // the pop-up stays open.
    GAMESTATE_PressKeyInven(Key(kSelect));
    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_MOVE) << "the count was taken, not the pop-up's entry";
    EXPECT_EQ(INVENCURSOR_Cursor.nValue, 1);
    EXPECT_GT(PMENU_nMenuCount, 0) << "the pop-up still waits";
}

TEST_F(InvenPage, AnOpenPopUpTakesKeysBeforeThePageAndBack) {
    ITEM* potion = Put(kPotion, 0);
    Open(0);
    // On an idle cursor, select opens the pop-up for the item under the grid focus.
    GAMESTATE_PressKeyInven(Key(kSelect));
    ASSERT_GT(PMENU_nMenuCount, 0) << "select on an idle cursor opens the pop-up";
    EXPECT_EQ(PMENU_pItem, potion);
    // At least two entries are needed for down to have somewhere to go.
    ASSERT_GT(PMENU_nMenuCount, 1);
    GAMESTATE_PressKeyInven(Key(kDown));
    EXPECT_EQ(PMENU_nIndex, 1) << "down moves in the pop-up while it is open";
    EXPECT_EQ(INVENUI_pItemBox->nFocus, 0) << "and not in the grid";
    // The first back only closes the pop-up and the page stays. The second back goes to
    // GAMESTATE_GAME_MENU.
    GAMESTATE_PressKeyInven(Key(kBack));
    EXPECT_EQ(PMENU_nMenuCount, 0) << "back closes the pop-up";
    EXPECT_EQ(GAMESTATE_nState, 6);
    GAMESTATE_PressKeyInven(Key(kBack));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU) << "then back leaves for the game menu";
}

TEST_F(InvenPage, ThePanelsKeysComeBeforeThePartysAndSelect) {
    Put(kPotion, 0);
    Open(0);
    // Up from the grid's top row is the inventory panel's: the focus goes to the bag row.
    GAMESTATE_PressKeyInven(Key(kUp));
    EXPECT_EQ(INVENUI_nActiveArea, 0);
    EXPECT_EQ(PMENU_nMenuCount, 0);
}

TEST_F(InvenPage, LeavingTheGridOnTheLeftFocusesTheEquipment) {
    Open(0);
    // Left from grid slot 0 makes the equipment box the active box, with its focus set to 0 or
    // more.
    GAMESTATE_PressKeyInven(Key(kLeft));
    EXPECT_EQ(INVENMENU_nActiveArea, 0);
    EXPECT_EQ(INVENMENU_GetActiveBox(), EQUIPUI_pEquipBox);
    EXPECT_GE(EQUIPUI_pEquipBox->nFocus, 0);
}

TEST_F(InvenPage, SelectWithACarriedScrollStartsTheTaskOrKeepsTheCursor) {
    ITEM* potion = Put(kPotion, 0);
    ITEM* scroll = Put(kScroll, 1);
    Open(0);
    // The apply cursor carries the scroll from slot 1 while the focus sits on the potion in slot
    // 0.
    INVENCURSOR_ChangeType(INVENCURSOR_APPLY, scroll, 1);
    // Select tries the scroll on the potion and is refused. The cursor still carries the scroll,
    // and no pop-up opens.
    GAMESTATE_PressKeyInven(Key(kSelect));
    EXPECT_FALSE(INVENTASK_IsOn()) << "a potion takes no scroll";
    EXPECT_EQ(INVENCURSOR_Cursor.pItem, scroll);
    EXPECT_EQ(PMENU_nMenuCount, 0) << "and no pop-up opens while carrying";
    (void)potion;
}

}  // namespace

namespace {

// Hiring and rolling from the bags: the seal's and the die's actions of the pop-up.
class InvenHire : public InvenPage {
protected:
    // Item 30 is the seal. NPC row 323 is the character that a seal of value 0 hires in these
    // tests.
    static constexpr int kSeal = 30, kWarrior = 323;
    void MoreTables(testsupport::GameTables& t) override {
        InvenPage::MoreTables(t);
        t.At(EXCELDATA_ITEMDATABASE, kSeal).u16(0, testsupport::ItemNameText(kSeal)).u8(2, 2);
        // NPC row 323 takes name text 3001, 0x08 in byte 2 and 2 in byte 3.
        t.At(EXCELDATA_NPCINFOBASE, kWarrior).u16(0, 3001).u8(2, 0x08).u8(3, 2);
        // Text row 50 is the refusal that NoHireOrDiceWhereSavingIsNotAllowed expects.
        t.At(EXCELDATA_TEXTDATABASE, 50).u16(0, 3050);
        t.Text(3050, TextOf(50));
    }
    static ITEM* SealOfClass0() {
        // The seal goes to slot 3, clear of the slots the page tests use. Its nValue is zeroed so
        // that it hires NPC row 323.
        ITEM* seal = Put(kSeal, 3);
        seal->nValue = 0;
        return seal;
    }
};

TEST_F(InvenHire, ASealHiresIntoThePartyAndPlayResumes) {
    GAMESTATE_SetState(6);
    // The call must return 1, and the seal must be used up.
    ASSERT_EQ(INVENMENU_UseMercenarySeal(SealOfClass0()), 1);
    // The hire fills party slot 1 and is active. The state goes from 6 to GAMESTATE_PLAY.
    CHARACTER* hired = PARTY_GetMember(1);
    ASSERT_NE(hired, nullptr);
    EXPECT_EQ(hired->nDataID, kWarrior);
    EXPECT_EQ(hired->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(InvenHire, AFullPartyKeepsTheHireInTheRosterAndTheMenuOpen) {
    // Party slots 1 and 2 are filled first, so there is no room for the hire.
    ASSERT_EQ(PARTY_SetMember(1, Npc(kWarrior, 0, 0)), 1);
    ASSERT_EQ(PARTY_SetMember(2, Npc(kWarrior, 0, 0)), 1);
    GAMESTATE_SetState(6);
    // The call still returns 1. The hire is found in mercenary slot 1 but is not a party member,
    // and the state stays 6.
    ASSERT_EQ(INVENMENU_UseMercenarySeal(SealOfClass0()), 1);
    const CHARACTER* parked = CHARSYSTEM_FindAsMercenarySlot(1);
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(PARTY_IsMember(parked), 0);
    EXPECT_EQ(GAMESTATE_nState, 6);
}

TEST_F(InvenHire, NoHireOrDiceWhereSavingIsNotAllowed) {
    // Byte 2 of the current map's MAPINFOBASE row is set to 1, and it is set back to 0 further
    // down.
    testsupport::PokeU8(EXCELDATA_MAPINFOBASE, MAP_nID, 2, 1);
    ITEM* seal = SealOfClass0();
    // Both the seal and the dice return 0 under this flag. The seal is kept and text 50 is shown.
    EXPECT_EQ(INVENMENU_UseMercenarySeal(seal), 0);
    EXPECT_EQ(POPUPMSG_pText, TextOf(50));
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 1);
    POPUPMSG_Free();
    // The dice must not reach state 44 while the flag is set.
    EXPECT_EQ(INVENMENU_UseDice(Put(kDice, 4)), 0);
    EXPECT_NE(GAMESTATE_nState, 44);
    testsupport::PokeU8(EXCELDATA_MAPINFOBASE, MAP_nID, 2, 0);
    // With the flag cleared, the dice left in slot 4 return 1 and the state becomes 44.
    EXPECT_EQ(INVENMENU_UseDice(INVEN_FindItem(kDice)), 1);
    EXPECT_EQ(GAMESTATE_nState, 44);
}

}  // namespace

}  // namespace gamestate_inven_test
