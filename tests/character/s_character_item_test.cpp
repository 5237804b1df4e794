// Item use by characters: the items with handlers of their own, potions and buff items and their
// waits, picking up, springs, treasure boxes, revivals, the super potion, the skill book, the exit
// potion, and table texts that are used as formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_stat.h"
#include "character/s_checktime.h"
#include "character_fixture.h"
#include "combat_fixture.h"
#include "engine/i_math.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "support/save_world.h"
#include "support/sound_fixture.h"
#include "ui/s_ui.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mapitem.h"

namespace s_character_item_test {

namespace {

using namespace combattest;

// Items of the tables.
enum {
    // Ids 40 to 44 are rows made by this fixture. The amounts noted are the least and most values
    // of their recovery rows, so 50..50 always restores exactly 50 life.
    kLifePotion = 40,   // life 50..50, stackable
    kManaPotion = 41,   // mana 30..30
    kFullPotion = 42,   // life and mana, an amount of 0..0
    kRallyScroll = 43,  // a buff item giving the rally (buff 7)
    kNoRowPotion = 44,  // marked as a potion but without a row
    // The higher ids are item numbers that item use handles on their own. AddTables gives each of
    // them only a plain class-2 row with no flags.
    kReviveSmall = 347,
    kBoxKey = 348,
    kSkillBook = 366,
    kReviveFull = 647,
    kSkillReset = 830,
    kStatusReset = 831,
    kFreeWill = 878,
    kSiegeBomb = 879,
    // One id per stat, from 943 for stat 0 to 947 for stat 4. Only those five rows exist, so a
    // stat of 5 or below 0 has no potion of its own.
    kSuperPotion = 943,  // 943 + stat
    kLuckPotion = 949,
    kSkillPoint = 1075,
    kExitPotion = 1076,
    kToken = 559,
};
// The same buff id is named by the buff item's row and by spring reward kind 4.
constexpr int kRallyBuff = 7;
// The two weights add up to 8000, and the roll runs over 0..9999. Rolls 0..4999 pick life, rolls
// 5000..7999 pick mana, and rolls 8000..9999 pick nothing, leaving the spring as it was.
constexpr int kSpring = 75;       // rewards of weights 5000 (life) and 3000 (mana)
// Kind k from 0 to 8 gives data ids 80 to 88. Each has a single row of weight 10000, so every roll
// in 0..9999 lands on it.
constexpr int kOneReward = 80;    // 80 + k: a single reward of kind k, weight 10000
// The data id every spring here takes once it has given a reward, whatever its id was before.
constexpr int kDrySpring = 287;
// The item option whose value names the skill-training row a book raises.
constexpr int kBookOption = 29;
// Training rows in SKILLTRAINBASE. Row 0 comes from the combat tables and has no book levels,
// which is the first refusal the skill-book test relies on.
constexpr int kTrainNoBook = 0, kTrainBook = 2, kTrainOtherClass = 3;  // SKILLTRAINBASE rows
// MAPINFOBASE row 1 has +2 set to 1. The super potion refuses to work while MAP_nID is this map.
constexpr int kNoSaveMap = 1;

// The HostileTexts fixture puts this string in place of every format text. The tests expect %n to
// come back as written text and each result to stay under the size of its buffer.
const char* const kHostile = "%s%s%s%s%s%s%n%p%ls%.99999d%*d%";

// Each test gets a fresh hero at 200,200 in party place 0, a 16-slot bag, an empty ground, message
// and popup systems, and every item wait cleared.
class ItemUse : public CombatTest {
protected:
    // Texts of the rows used as formats; a derived fixture swaps them for hostile ones.
    virtual std::string FormatText(int id) const {
        // Ids not listed here get an empty text.
        switch (id) {
        case 22: return "You received %s.";
        case 62: return "%s the %s learned %s level %d.";
        case 99: return "Your luck is %d.";
        case 1108: return "%s rose by %d.";
        case 1109: return "%s fell by %d.";
        default: return "";
        }
    }

    void AddTables(GameTables& t) override {
        CombatTest::AddTables(t);
        // Each table is sized before At writes its rows, so every row touched below fits inside
        // its table.
        t.Size(EXCELDATA_ITEMRECOVERBASE, 7).Size(EXCELDATA_ITEMBUFFBASE, 3).Size(EXCELDATA_STATUSINFOBASE, 6);
        t.Size(EXCELDATA_DROPEVTBASE, 8).Size(EXCELDATA_TEXTDATABASE, 2).Size(EXCELDATA_MAPINFOBASE, 3);
        t.Size(EXCELDATA_CHARCLASSBASE, 2);

        // Items: flags +5 and +6 (class 2, a plain item).
        struct Item {
            int id, flag5, flag6;
        };
        const Item items[] = {
            {kLifePotion, 0x81, 0}, {kManaPotion, 0x80, 0}, {kFullPotion, 0x80, 0}, {kRallyScroll, 0, 0x01},
            {kNoRowPotion, 0x80, 0}, {kReviveSmall, 0, 0},  {kBoxKey, 0, 0},        {kSkillBook, 0, 0},
            {kReviveFull, 0, 0},    {kSkillReset, 0, 0},   {kStatusReset, 0, 0},   {kFreeWill, 0, 0},
            {kSiegeBomb, 0, 0},     {kLuckPotion, 0, 0},   {kSkillPoint, 0, 0},    {kExitPotion, 0, 0},
            {kToken, 0, 0},
        };
        // Every item is class 2 with flag bytes +5 and +6. The four potion ids share 0x80 in +5,
        // and the life potion alone adds bit 0, the one the enum marks stackable, so only it takes
        // a count in Carry. The rally scroll sets bit 0 of +6 instead.
        for (const Item& i : items) t.At(EXCELDATA_ITEMDATABASE, i.id).u8(2, 2).u8(5, i.flag5).u8(6, i.flag6);
        // The five super-potion rows need only exist; the stat they raise comes from the id minus
        // 943.
        for (int s = 0; s < 5; ++s) t.At(EXCELDATA_ITEMDATABASE, kSuperPotion + s).u8(2, 2);
        // Recovery rows: item, flags (bit 0 life, bit 1 mana), least and most.
        t.At(EXCELDATA_ITEMRECOVERBASE, 0).u16(0, kLifePotion).u8(2, 1).u16(3, 50).u16(5, 50);
        t.At(EXCELDATA_ITEMRECOVERBASE, 1).u16(0, kManaPotion).u8(2, 2).u16(3, 30).u16(5, 30);
        // Least and most stay 0 here. Use reads 0 as 65535, and the heal is clamped to the
        // maximum: 1000 life and 100 mana in the test.
        t.At(EXCELDATA_ITEMRECOVERBASE, 2).u16(0, kFullPotion).u8(2, 3);
        // Buff row: the item and the buff id it grants.
        t.At(EXCELDATA_ITEMBUFFBASE, 0).u16(0, kRallyScroll).u8(2, kRallyBuff);

        // Springs: kind, data id, reward kind, value, weight.
        t.At(EXCELDATA_DROPEVTBASE, 0).u8(0, CHAR_KIND_NPC).u16(1, kSpring).u8(3, 1).u16(4, 10).u16(6, 5000);
        // Both rows share data id 75, so a single roll chooses between them by weight.
        t.At(EXCELDATA_DROPEVTBASE, 1).u8(0, CHAR_KIND_NPC).u16(1, kSpring).u8(3, 2).u16(4, 10).u16(6, 3000);
        // Value per reward kind. Kinds 0 to 2 use 10, which the tests show as 10 % of the maximum
        // (100 of 1000 life, 10 of 100 mana). Kind 3 holds the item id to give, kind 4 the buff
        // id, and the rest hold 0.
        const int values[] = {10, 10, 10, kItemPotion, kRallyBuff, 0, 0, 0, 0};
        // Rows 2 to 10 hold kinds 0 to 8 for data ids 80 to 88.
        for (int k = 0; k <= 8; ++k) {
            t.At(EXCELDATA_DROPEVTBASE, 2 + k).u8(0, CHAR_KIND_NPC).u16(1, kOneReward + k).u8(3, k).u16(4, values[k])
                .u16(6, 10000);
        }

        // Stats: the name texts 600 + i.
        for (int i = 0; i < 6; ++i) {
            // Each stat's name row points at text 600 + i, so stat 1 is shown as "Stat1" in the
            // rise and fall notices.
            t.At(EXCELDATA_STATUSINFOBASE, i).u16(2, 600 + i);
            t.Text(600 + i, "Stat" + std::to_string(i));
        }
        // The super potion: a cap of 20, sure up to 10, then 50 % up and 30 % down.
        t.At(EXCELDATA_CONSTBASE, 18).u16(0, 20);
        // Row 19 holds the bonus up to which a raise is sure. At a bonus of 10 the potion still
        // raises, even on a draw of 99.
        t.At(EXCELDATA_CONSTBASE, 19).u16(0, 10);
        // Expression rows 14 and 15 point at formulas 90 and 91, the chances to rise and to fall.
        t.At(EXCELDATA_EXPRESSBASE, 14).u16(0, 90);
        t.At(EXCELDATA_EXPRESSBASE, 15).u16(0, 91);
        // Both formulas are constants set against a draw of 1..99. A draw of 49 raises and 50 does
        // not; a draw of 29 lowers and 30 does not.
        t.Formula(90, "50").Formula(91, "30");
        // The stun is harmful (free will clears it).
        t.At(EXCELDATA_CHARACTERSTATEBASE, kStatusStun).u8(3, 0x02);
        // Map 0 may be saved on, map 1 not.
        t.At(EXCELDATA_MAPINFOBASE, 0).u8(2, 0);
        t.At(EXCELDATA_MAPINFOBASE, kNoSaveMap).u8(2, 1);

        // Skill training: row 2 the fire bolt of class 0, bought to 5 and 2 more by books; row 3 the
        // same of class 1; row 0 (the combat tables') has no book levels.
        t.At(EXCELDATA_SKILLTRAINBASE, kTrainBook).u8(0, 0).u8(1, kActFireBolt).u8(5, 5).u8(6, 2);
        // The same skill trained by class 1; the warrior hero is refused it with text 49.
        t.At(EXCELDATA_SKILLTRAINBASE, kTrainOtherClass).u8(0, 1).u8(1, kActFireBolt).u8(5, 5).u8(6, 2);
        // The class and skill name texts fill the learning notice, which reads "Aldo the Warrior
        // learned Fire Bolt level 6.", with Aldo from text 42.
        t.At(EXCELDATA_CHARCLASSBASE, 0).u16(0, 650);
        t.Text(650, "Warrior");
        t.At(EXCELDATA_ACTDATABASE, kActFireBolt).u16(0, 651);
        t.Text(651, "Fire Bolt");

        // Message texts: TEXTDATABASE row r is text r, SYMBOLBASE row r text 1000 + r.
        for (int r = 0; r <= 99; ++r) t.At(EXCELDATA_TEXTDATABASE, r).u16(0, r);
        for (int r = 106; r <= 114; ++r) t.At(EXCELDATA_SYMBOLBASE, r).u16(0, 1000 + r);
        const std::pair<int, const char*> texts[] = {
            {1, "Your bags are full."}, {8, "That did not work."}, {42, "Aldo"}, {49, "Not for your class."},
            {50, "Not here."}, {60, "You do not know that skill well enough."}, {61, "That skill is at its best."},
            {72, "Only in network play."}, {81, "That stat is at its best."}, {1090, "Nothing happened."},
            {1110, "You need a key."}, {1113, "Nobody to revive."}, {1114, "The revival failed."},
        };
        for (const auto& text : texts) t.Text(text.first, text.second);
        // These five rows are used as formats. They go through the virtual FormatText so
        // HostileTexts can replace them.
        for (int id : {22, 62, 99, 1108, 1109}) t.Text(id, FormatText(id));
    }

    void SetUp() override {
        CombatTest::SetUp();
        // Stops before building more on a base fixture that has already failed.
        ASSERT_FALSE(HasFatalFailure());
        INSTANTMSGSYSTEM_Create();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        POPUPMSG_Reset();
        MAPITEMSYSTEM_Create();
        INVEN_Initialize();
        // A bag record with a zero value holds 16 slots. Tests that need fewer slots overwrite
        // nValue.
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);  // 16 slots
        // All waits start at zero with the clock at 1000, so each new wait ends at 1000 plus its
        // length: 1180 for potions, 1015 for buff items, 1450 for the siege bomb.
        CHECKTIME_nPotionTick = CHECKTIME_nBuffItemTick = CHECKTIME_nSiegeItemTick = CHECKTIME_nFreeWillTick = 0;
        g_nGlobalCoolTimeCount = 1000;
        MAP_nID = 0;
        // The tests read this fighter as 100 of 1000 life and 50 of 100 mana.
        hero = Fighter(CHAR_SIDE_PLAYER, 200, 200);
        hero->nClass = 0;
        PARTY_pChar[0] = hero;
        // Item effects that reach the party or the active player find the hero through these
        // pointers.
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = hero;
        // Empties the host trace so that Names() later sees only calls made by the test itself.
        host::trace_take();
    }
    void TearDown() override {
        // ExitPotion points the link table at an array inside the fixture. Clearing it here means
        // no test is left holding that pointer after the fixture is gone.
        MAPSYSTEM_pLink = nullptr;
        MAPSYSTEM_nLinkCount = 0;
        MAP_nID = -1;
        GAMESTATE_SetState(0);
        INVEN_Initialize();
        MAPITEMSYSTEM_Initialize();
        POPUPMSG_Free();  // a box a test left open goes with its text
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        INSTANTMSGSYSTEM_Reset();
        CombatTest::TearDown();
    }

    // An item record of the id carried in the bags (count units of a stackable id).
    ITEM* Carry(int id, int count = 1) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return nullptr;
        // Only a stackable id takes the count, written into the durability bits; every other item
        // stays a single record.
        if (ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) != 0)
            item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                            static_cast<uint32_t>(count));
        EXPECT_EQ(INVEN_SaveItem(item), 1);
        // Returns the record found in the bags by id, not necessarily the one just made. That is
        // what the tests pass to CHAR_UseItem.
        return INVEN_FindItem(id);
    }
    // A party member in place i.
    CHARACTER* Member(int i, int x = 216, int y = 200) {
        // The default spot is 16 px to the right of the hero, within reach of the party effects.
        CHARACTER* ch = Fighter(CHAR_SIDE_PLAYER, x, y);
        PARTY_pChar[i] = ch;
        return ch;
    }
    // The text of the newest timed message of a kind; "" when the newest is of another kind.
    static std::string Notice(int kind = INSTANTMSG_CENTER) {
        // No pool, or a last slot below 0, means no message has been added since the last reset.
        if (INSTANTMSGSYSTEM_pPool == nullptr || INSTANTMSGSYSTEM_nLastAddSlot < 0) return "";
        const INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot];
        // Checking the kind keeps a bubble from being read as a centre notice, and the reverse.
        return msg.nKind == kind && msg.pText != nullptr ? msg.pText : "";
    }
    static void ClearNotices() { INSTANTMSGSYSTEM_Initialize(); }
    // The open message box's text; "" without one.
    static std::string Box() { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Seeds the generator so the next draws of lo..hi are the values given.
    static void NextDraws(int lo, int hi, std::vector<int> draws) {
        // Picks a seed under which drawing from lo..hi gives exactly these values in this order.
        // The tested call then makes the same draws.
        SeedWhere([=] {
            for (int d : draws) {
                if (MATH_GetRandom(lo, hi) != d) return false;
            }
            return true;
        });
    }
    // A dead member in place i whose fallen token is in the bags.
    CHARACTER* DeadMember(int i, int slot, int level = 7) {
        CHARACTER* dead = Member(i, 300, 300);
        dead->nSituation = CHAR_SITUATION_DEAD_MEMBER;
        // The slot ties the dead member to a token whose nValue holds the same number.
        dead->nMercenarySlot = static_cast<int8_t>(slot);
        dead->nLevel = static_cast<uint8_t>(level);
        // Dead members keep zero life. The revive test expects it raised to 10 % of the maximum.
        dead->nLife = 0;
        return dead;
    }
    static void CarryToken(int slot) {
        ITEM* token = ITEMSYSTEM_CreateItem(kToken);
        ASSERT_NE(token, nullptr);
        // The token's value is the mercenary slot of the fallen member it stands for.
        token->nValue = static_cast<uint32_t>(slot);
        ASSERT_EQ(INVEN_SaveItem(token), 1);
    }
    // A skill book naming a training row.
    static ITEM* Book(int trainRow) {
        ITEM* book = ITEMSYSTEM_CreateItem(kSkillBook);
        EXPECT_NE(book, nullptr);
        // Option kBookOption holds the training row the book raises.
        if (book != nullptr) ITEM_AddOptionEx(book, 0, kBookOption, trainRow);
        return book;
    }

    CHARACTER* hero = nullptr;
    // Watches the active save slot's file, so a test can tell whether a use wrote a save.
    testsupport::SlotWatch slot;  // the active slot's file, for the saves
};

// ---- The items with handlers of their own ----

TEST_F(ItemUse, TheSpecialItemsAreConsumedSavedAndReturnToPlayAsTheirTableSays) {
    // consumed is both the return value and the item being gone from the bags. saves means the
    // slot file was written, and play means the game state is PLAY afterwards.
    struct Case {
        int id;
        bool consumed, saves, play;
        const char* note;
    } cases[] = {
        {kReviveSmall, true, false, true, "a member is revived"},
        {kReviveFull, false, false, true, "nobody to revive (the token is gone)"},
        {kSkillBook, true, false, false, "the book raises the skill"},
        {kSkillReset, true, false, false, ""},
        {kStatusReset, true, false, false, ""},
        {kFreeWill, true, true, true, ""},
        {kSiegeBomb, true, true, true, "an enemy stands beside the user"},
        {kLuckPotion, true, true, false, ""},
        {kSkillPoint, true, false, false, ""},
        {kExitPotion, true, false, false, "used up on a map without exits"},
    };
    // An enemy one 8 px step away for the siege bomb, a dead member in slot 3 with its token for
    // the small revive, and fire bolt at level 5 for the book.
    Fighter(CHAR_SIDE_HOSTILE, 208, 200);
    DeadMember(1, 3);
    CarryToken(3);
    Learn(hero, kActFireBolt, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.note);
        // State 0 before each use, so the play check reflects only this item.
        GAMESTATE_SetState(0);
        ITEM* item = c.id == kSkillBook ? Book(kTrainBook) : ITEMSYSTEM_CreateItem(static_cast<uint32_t>(c.id));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(INVEN_SaveItem(item), 1);
        slot.Start();
        EXPECT_EQ(CHAR_UseItem(hero, item), c.consumed);
        EXPECT_EQ(INVEN_HaveItem(c.id) == 0, c.consumed);
        EXPECT_EQ(slot.Written(), c.saves);
        if (c.saves) {
            // The saved inventory block must equal the world's current one, which shows the save
            // was taken after the item left the bags.
            EXPECT_EQ(SlotBlock(SAVE_BLOCK_INVENTORY), WorldBlock(SAVE_BLOCK_INVENTORY)) << "saved without the item";
        }
        EXPECT_EQ(GAMESTATE_nState == GAMESTATE_PLAY, c.play);
        // Removes whatever an unconsumed item left behind, so the next case starts with empty
        // bags.
        INVEN_RemoveItemData(c.id, -1);
    }
    EXPECT_EQ(CHAR_UseItem(hero, nullptr), false);
}

TEST_F(ItemUse, AnItemWithoutAnyUseIsNotConsumed) {
    ITEM* sword = Carry(kItemSword);
    // A sword has no potion row, buff row or handler, so use fails and the bag keeps the same
    // record.
    EXPECT_FALSE(CHAR_UseItem(hero, sword));
    EXPECT_EQ(INVEN_FindItem(kItemSword), sword);
}

// ---- Potions and buff items ----

TEST_F(ItemUse, APotionHealsTheWholePartyThenWaits180Ticks) {
    testsupport::SoundStage sound;
    CHARACTER* friendOne = Member(1);
    Carry(kLifePotion, 3);
    ASSERT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kLifePotion)));
    EXPECT_EQ(hero->nLife, 150);
    EXPECT_EQ(friendOne->nLife, 150);
    EXPECT_EQ(hero->nMana, 50);  // a life potion leaves mana alone
    EXPECT_EQ(INVEN_GetItemCount(kLifePotion), 2);
    // 1000 + 180.
    EXPECT_EQ(CHECKTIME_nPotionTick, 1180u);
    EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{"SE/e5"});
    // Refused while the wait lasts, up to and including tick 1180.
    for (uint32_t now : {1000u, 1180u}) {
        g_nGlobalCoolTimeCount = now;
        EXPECT_FALSE(CHAR_UseItem(hero, INVEN_FindItem(kLifePotion))) << now;
        EXPECT_EQ(hero->nLife, 150) << now;
    }
    EXPECT_EQ(INVEN_GetItemCount(kLifePotion), 2);
    g_nGlobalCoolTimeCount = 1181;
    EXPECT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kLifePotion)));
    // 150 + 50 = 200.
    EXPECT_EQ(hero->nLife, 200);
}

TEST_F(ItemUse, PotionsRestoreWhatTheirRowSaysAndAZeroAmountIsAFullHeal) {
    struct Case {
        int id;
        int life, mana;
        bool consumed;
    } cases[] = {
        {kManaPotion, 100, 80, true},
        {kFullPotion, 1000, 100, true},   // an amount of 0 gives 65535
        {kNoRowPotion, 100, 50, false},   // no recovery row: nothing happens
    };
    for (const Case& c : cases) {
        hero->nLife = 100;
        hero->nMana = 50;
        CHECKTIME_nPotionTick = 0;
        Carry(c.id);
        EXPECT_EQ(CHAR_UseItem(hero, INVEN_FindItem(c.id)), c.consumed) << c.id;
        EXPECT_EQ(hero->nLife, c.life) << c.id;
        EXPECT_EQ(hero->nMana, c.mana) << c.id;
        // Only a consumed potion starts the wait. A row-less potion leaves the tick at 0.
        EXPECT_EQ(CHECKTIME_nPotionTick, c.consumed ? 1180u : 0u) << c.id;
        INVEN_RemoveItemData(c.id, -1);
    }
}

TEST_F(ItemUse, APotionWithThePartyAtFullLifeStaysInTheBagAndStartsNoWait) {
    CHARACTER* friendOne = Member(1);
    // Both at their maximum of 1000, so the potion has nothing to heal.
    hero->nLife = friendOne->nLife = 1000;
    Carry(kLifePotion, 2);
    EXPECT_FALSE(CHAR_UseItem(hero, INVEN_FindItem(kLifePotion)));
    EXPECT_EQ(INVEN_GetItemCount(kLifePotion), 2);
    EXPECT_EQ(CHECKTIME_nPotionTick, 0u);
}

TEST_F(ItemUse, ABuffItemBuffsEveryActiveMemberThenWaits15Ticks) {
    CHARACTER* friendOne = Member(1);
    // A member in the dead situation is skipped by the buff.
    CHARACTER* dead = DeadMember(2, 4);
    Carry(kRallyScroll);
    Carry(kRallyScroll);
    ASSERT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kRallyScroll)));
    EXPECT_NE(CHAR_FindBuff(hero, kRallyBuff), nullptr);
    EXPECT_NE(CHAR_FindBuff(friendOne, kRallyBuff), nullptr);
    EXPECT_EQ(CHAR_FindBuff(dead, kRallyBuff), nullptr);
    // 1000 + 15. The next use is refused at 1015 and allowed at 1016.
    EXPECT_EQ(CHECKTIME_nBuffItemTick, 1015u);
    g_nGlobalCoolTimeCount = 1015;
    EXPECT_FALSE(CHAR_UseItem(hero, INVEN_FindItem(kRallyScroll)));
    g_nGlobalCoolTimeCount = 1016;
    EXPECT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kRallyScroll)));
    EXPECT_EQ(INVEN_HaveItem(kRallyScroll), 0);
}

// ---- Picking up ----

TEST_F(ItemUse, FiveItemsInReachWithRoomForThreeStoreThreeAndTellTheBagsAreFull) {
    testsupport::SoundStage sound;
    // The low bits give the bag's size, and a size of 3 leaves room for three swords.
    INVEN_pBagSlot[0]->nValue = 3;  // a bag of three slots
    std::vector<ITEM*> near;
    for (int i = 0; i < 5; ++i) {
        ITEM* sword = ITEMSYSTEM_CreateItem(kItemSword);
        ASSERT_NE(sword, nullptr);
        near.push_back(sword);
        // Alternating ±16 in x and y from +16 down to -16 puts every sword exactly 16 px to one
        // side of the hero. The armour at +17 lies beyond the reach.
        ASSERT_EQ(MAPITEMSYSTEM_Add(sword, hero->x + (i % 2 == 0 ? 16 : -16), hero->y + 16 - 8 * i), 1);
    }
    ITEM* far = ITEMSYSTEM_CreateItem(kItemArmour);
    ASSERT_EQ(MAPITEMSYSTEM_Add(far, hero->x + 17, hero->y), 1);
    // Cleared first so the test can see picking up set it again.
    MAPITEMSYSTEM_bCheck = 0;
    EXPECT_TRUE(CHAR_PickItemAll(hero));
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 3);
    // Five swords plus the armour made six; three swords went into the bags.
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 3);  // two swords and the armour out of reach
    int swordsLeft = 0;
    for (int i = 0; i < MAPITEMSYSTEM_nCount; ++i) swordsLeft += ITEM_GetItemData(MAPITEMSYSTEM_pPool[i].pItem) == kItemSword;
    EXPECT_EQ(swordsLeft, 2);
    EXPECT_EQ(Notice(), "Your bags are full.");
    EXPECT_EQ(MAPITEMSYSTEM_bCheck, 1);
    EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{"SE/e7"});
    // With nothing that fits, nothing is stored and the bags are still full.
    ClearNotices();
    // Two swords remain and no slot is free, so the call returns false and repeats the full-bags
    // notice.
    EXPECT_FALSE(CHAR_PickItemAll(hero));
    EXPECT_EQ(Notice(), "Your bags are full.");
}

TEST_F(ItemUse, PickedUpMoneyGoesIntoThePurseAndStacksMerge) {
    // A money record on the ground goes into the purse, not the bags, and its record is handed
    // back to the pool.
    ITEM* money = ITEMSYSTEM_MakeMoney(500);
    ASSERT_EQ(MAPITEMSYSTEM_Add(money, hero->x, hero->y), 1);
    Carry(kLifePotion, 2);
    ITEM* potions = ITEMSYSTEM_CreateItem(kLifePotion);
    ASSERT_EQ(MAPITEMSYSTEM_Add(potions, hero->x, hero->y), 1);
    EXPECT_TRUE(CHAR_PickItemAll(hero));
    EXPECT_EQ(INVEN_GetMoney(), 500u);
    // The picked-up potion joins the stack of two instead of taking a new slot.
    EXPECT_EQ(INVEN_GetItemCount(kLifePotion), 3);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    EXPECT_EQ(money->nPoolFlag & 1, 0);  // the money's record went back to the pool
    EXPECT_EQ(Notice(), "");
    // An empty ground picks up nothing.
    EXPECT_FALSE(CHAR_PickItemAll(hero));
}

TEST_F(ItemUse, CoinsThePurseCannotHoldStayOnTheGround) {
    struct Case {
        uint32_t money, coins;
        bool taken;
    } cases[] = {
        {UINT32_MAX - 500, 500, true},
        {UINT32_MAX - 499, 500, false},
        {UINT32_MAX, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " + " + std::to_string(c.coins));
        ClearNotices();
        INVEN_SetMoney(c.money);
        ITEM* coins = ITEMSYSTEM_MakeMoney(c.coins);
        ASSERT_EQ(MAPITEMSYSTEM_Add(coins, hero->x, hero->y), 1);
        EXPECT_EQ(CHAR_PickItemAll(hero), c.taken);
        EXPECT_EQ(INVEN_GetMoney(), c.taken ? c.money + c.coins : c.money);
        EXPECT_EQ(MAPITEMSYSTEM_nCount, c.taken ? 0 : 1);
        EXPECT_EQ(Notice(), c.taken ? "" : "Your bags are full.");
        // Coins left on the ground are removed and freed here so the next case starts with an
        // empty ground.
        if (!c.taken) {
            EXPECT_EQ(MAPITEMSYSTEM_pPool[0].pItem, coins);
            EXPECT_EQ(coins->nValue, c.coins);
            MAPITEMSYSTEM_RemoveSlot(0);
            ITEMPOOL_Free(coins);
        }
    }
}

// ---- Springs and treasure boxes ----

TEST_F(ItemUse, SpringWeightsChooseTheRewardByTheRollAndNothingLeavesTheSpringFull) {
    struct Case {
        int roll;
        int life, mana;
        bool dried;
    } cases[] = {
        {0, 200, 50, true},    {4999, 200, 50, true}, {5000, 100, 60, true},
        {7999, 100, 60, true}, {8000, 100, 50, false}, {9999, 100, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        hero->nLife = 100;
        hero->nMana = 50;
        CHARACTER* spring = Fighter(CHAR_SIDE_NEUTRAL, 216, 200, CHAR_KIND_NPC);
        spring->nDataID = kSpring;
        // The spring makes one draw over 0..9999, forced here to the case's roll.
        NextDraws(0, 9999, {c.roll});
        CHAR_DrinkSpring(hero, spring);
        EXPECT_EQ(hero->nLife, c.life);
        EXPECT_EQ(hero->nMana, c.mana);
        EXPECT_EQ(spring->nDataID, c.dried ? kDrySpring : kSpring);
        CHARSYSTEM_Free(spring);
    }
}

TEST_F(ItemUse, EachSpringRewardKindDoesItsOwnThingAndDriesTheSpring) {
    testsupport::SoundStage sound;
    CHARACTER* friendOne = Member(1);
    struct Case {
        int kind;
        int heroLife, heroMana, friendLife;
        bool potion, buff, bubble;
    } cases[] = {
        {0, 200, 60, 200, false, false, false}, {1, 200, 50, 200, false, false, false},
        {2, 100, 60, 100, false, false, false}, {3, 100, 50, 100, true, false, false},
        {4, 100, 50, 100, false, true, false},  {5, 100, 50, 100, false, false, true},
        {6, 100, 50, 100, false, false, true},  {7, 100, 50, 100, false, false, false},
        {8, 100, 50, 100, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        hero->nLife = friendOne->nLife = 100;
        hero->nMana = friendOne->nMana = 50;
        ClearNotices();
        CHARACTER* spring = Fighter(CHAR_SIDE_NEUTRAL, 216, 200, CHAR_KIND_NPC);
        spring->nDataID = static_cast<uint16_t>(kOneReward + c.kind);
        // Drains the sounds of the earlier case so the check sees only this drink's.
        sound.TakeStarted();
        CHAR_DrinkSpring(hero, spring);
        EXPECT_EQ(hero->nLife, c.heroLife);
        EXPECT_EQ(hero->nMana, c.heroMana);
        EXPECT_EQ(friendOne->nLife, c.friendLife);
        EXPECT_EQ(INVEN_HaveItem(kItemPotion) != 0, c.potion);
        EXPECT_EQ(Notice(), c.potion ? "You received Potion." : "");
        EXPECT_EQ(CHAR_FindBuff(hero, kRallyBuff) != nullptr, c.buff);
        EXPECT_EQ(Notice(INSTANTMSG_BUBBLE), c.bubble ? "Nothing happened." : "");
        EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{c.bubble ? "SE/e25" : "SE/e24"});
        EXPECT_EQ(spring->nDataID, kDrySpring);
        // Removes the reward and the buff so the next kind starts from nothing.
        INVEN_RemoveItemData(kItemPotion, -1);
        CHAR_RemoveBuffbyID(hero, kRallyBuff);
        CHARSYSTEM_Free(spring);
    }
}

TEST_F(ItemUse, ASpringItemLandsAtTheDrinkersFeetWhenTheBagsAreFull) {
    // One slot, taken by the sword, leaves the spring's potion no room, so it is dropped on the
    // ground.
    INVEN_pBagSlot[0]->nValue = 1;
    Carry(kItemSword);
    CHARACTER* spring = Fighter(CHAR_SIDE_NEUTRAL, 216, 200, CHAR_KIND_NPC);
    spring->nDataID = kOneReward + 3;
    CHAR_DrinkSpring(hero, spring);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    EXPECT_EQ(ITEM_GetItemData(MAPITEMSYSTEM_pPool[0].pItem), static_cast<uint32_t>(kItemPotion));
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, hero->x);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, hero->y);
    EXPECT_EQ(Notice(), "");
}

TEST_F(ItemUse, ATreasureBoxOpensOnlyWithAKeyAndUsesItUp) {
    testsupport::SoundStage sound;
    CHARACTER* box = Fighter(CHAR_SIDE_NEUTRAL, 216, 200, CHAR_KIND_NPC);
    // Without a key the box tells so, stays active and plays no sound.
    box->nDataID = 160;
    CHAR_OpenTreasureBox(hero, box);
    EXPECT_EQ(Notice(), "You need a key.");
    EXPECT_EQ(box->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_TRUE(sound.TakeStarted().empty());
    Carry(kBoxKey);
    CHAR_OpenTreasureBox(hero, box);
    // The key is used up, the box starts vanishing and sound e21 plays.
    EXPECT_EQ(INVEN_HaveItem(kBoxKey), 0);
    EXPECT_EQ(box->nSituation, CHAR_SITUATION_VANISHING);
    EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{"SE/e21"});
}

// ---- Revivals ----

TEST_F(ItemUse, AReviveScrollNeedsTheFallenTokenNearbyOrInTheBags) {
    struct Case {
        const char* name;
        // How far the token lies decides the case: the ground at 100 px from the user is close
        // enough, 101 px is not.
        int tokenWhere;  // 0 none, 1 bags, 2 ground within 100, 3 ground farther
        bool revived;
    } cases[] = {
        {"no token", 0, false}, {"in the bags", 1, true}, {"on the ground near", 2, true}, {"on the ground far", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearNotices();
        CHARACTER* dead = DeadMember(1, 3);
        if (c.tokenWhere == 1) CarryToken(3);
        if (c.tokenWhere >= 2) {
            ITEM* token = ITEMSYSTEM_CreateItem(kToken);
            token->nValue = 3;
            // Placed straight to the right of the hero, so the distance is exactly the x offset.
            MAPITEMSYSTEM_Add(token, hero->x + (c.tokenWhere == 2 ? 100 : 101), hero->y);
        }
        EXPECT_EQ(CHAR_ProcessReviveScroll(hero, 10), c.revived);
        if (c.revived) {
            EXPECT_EQ(dead->nSituation, CHAR_SITUATION_REVIVING);
            EXPECT_EQ(dead->nLife, 100);  // 10 % of 1000
            EXPECT_EQ(dead->x, hero->x);  // no free spot beside the user is offered yet
            EXPECT_EQ(dead->y, hero->y);
            EXPECT_EQ(INVEN_HaveDeadMercenary(3), 0);
        } else {
            EXPECT_EQ(dead->nSituation, CHAR_SITUATION_DEAD_MEMBER);
            EXPECT_EQ(Notice(), "Nobody to revive.");
        }
        // Clears the token from the bags and the ground and frees the member, so each case starts
        // with no token anywhere.
        INVEN_RemoveDeadMercenary(3);
        MAPITEMSYSTEM_Unload();
        PARTY_pChar[1] = nullptr;
        CHARSYSTEM_Free(dead);
    }
}

TEST_F(ItemUse, ReviveCostIsTwentyPerLevelUnlessTheTokenIsInTheBags) {
    CHARACTER* dead = DeadMember(1, 3, 7);
    // 20 × level 7 = 140 while the token is not in the bags.
    EXPECT_EQ(CHAR_GetReviveCost(dead), 140);
    CarryToken(3);
    EXPECT_EQ(CHAR_GetReviveCost(dead), 0);
    INVEN_RemoveDeadMercenary(3);
    // Without a mercenary slot there is no token to look up, and the cost is 0.
    dead->nMercenarySlot = -1;
    EXPECT_EQ(CHAR_GetReviveCost(dead), 0);
    EXPECT_EQ(CHAR_GetReviveCost(hero), 0);  // alive
    EXPECT_EQ(CHAR_GetReviveCost(nullptr), 0);
}

// ---- The super potion ----

TEST_F(ItemUse, TheSuperPotionAlwaysRaisesUpToRow19AndUsesTheFormulasAbove) {
    struct Case {
        const char* name;
        int bonus;
        std::vector<int> rolls;
        int after;
        const char* notice;
    } cases[] = {
        {"at row 19 even the highest roll raises", 10, {99}, 11, "Stat1 rose by 1."},
        {"above: a roll below 50 raises", 11, {49}, 12, "Stat1 rose by 1."},
        {"a failed raise and a roll below 30 lowers", 11, {50, 29}, 10, "Stat1 fell by 1."},
        {"otherwise nothing happens", 11, {50, 30}, 11, "Nothing happened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bonus 10 sits at the sure-raise row; bonus 11 is above it and uses the two formulas.
        CHAR_SetStatBonus(hero, 1, c.bonus);
        // A failed raise makes a second draw for the fall, so some cases need two values.
        NextDraws(1, 99, c.rolls);
        EXPECT_TRUE(CHAR_ProcessSuperPotion(hero, 1));
        EXPECT_EQ(CHAR_GetStatBonus(hero, 1), c.after);
        EXPECT_EQ(Notice(), c.notice);
    }
}

TEST_F(ItemUse, TheSuperPotionIsRefusedForABadStatAnUnsaveableMapOrAtTheCap) {
    struct Case {
        const char* name;
        int stat, bonus, map;
        const char* box;
    } cases[] = {
        {"stat 5", 5, 0, 0, "That did not work."},
        {"a negative stat", -1, 0, 0, "That did not work."},
        {"a map without saving", 1, 0, kNoSaveMap, "Not here."},
        {"at the cap", 1, 20, 0, "That stat is at its best."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MAP_nID = c.map;
        CHAR_SetStatBonus(hero, 1, c.bonus);
        // A bad stat carries stat 0's potion so there is still something in the bags. Refusals
        // must leave it there.
        ITEM* potion = Carry(kSuperPotion + (c.stat >= 0 && c.stat < 5 ? c.stat : 0));
        EXPECT_FALSE(CHAR_ProcessSuperPotion(hero, c.stat));
        EXPECT_EQ(Box(), c.box);
        EXPECT_EQ(CHAR_GetStatBonus(hero, 1), c.bonus);
        // Closes the refusal box and drops the potion before the next case.
        POPUPMSG_Free();
        INVEN_RemoveItem(potion);
    }
    // Through the bags: used up, saved, back in play.
    MAP_nID = 0;
    CHAR_SetStatBonus(hero, 2, 0);
    Carry(kSuperPotion + 2);
    slot.Start();
    EXPECT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kSuperPotion + 2)));
    // Bonus 0 is below the sure row, so one use raises it by 1 with no draw set.
    EXPECT_EQ(CHAR_GetStatBonus(hero, 2), 1);
    EXPECT_TRUE(slot.Written());
    EXPECT_EQ(SlotBlock(SAVE_BLOCK_INVENTORY), WorldBlock(SAVE_BLOCK_INVENTORY)) << "saved without the potion";
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// ---- Siege bomb, free will, luck ----

TEST_F(ItemUse, TheSiegeBombWithoutAnEnemyInRangeIsNotUsedUp) {
    // Twelve 8 px steps put the enemy 96 px away, out of the bomb's range, so the bomb is refused
    // and kept.
    Fighter(CHAR_SIDE_HOSTILE, 200 + 8 * 12, 200);  // twelve steps away
    Carry(kSiegeBomb);
    EXPECT_FALSE(CHAR_UseItem(hero, INVEN_FindItem(kSiegeBomb)));
    EXPECT_EQ(INVEN_HaveItem(kSiegeBomb), 1);
    EXPECT_EQ(CHECKTIME_nSiegeItemTick, 0u);
    CHARACTER* enemy = Fighter(CHAR_SIDE_HOSTILE, 208, 200);
    EXPECT_TRUE(CHAR_ProcessSiegeBomb(hero));
    EXPECT_EQ(enemy->nLife, 0);
    // 1000 + 450. A second enemy in range is refused while the wait lasts.
    EXPECT_EQ(CHECKTIME_nSiegeItemTick, 1450u);
    Fighter(CHAR_SIDE_HOSTILE, 208, 208);
    EXPECT_FALSE(CHAR_ProcessSiegeBomb(hero));  // waiting
}

TEST_F(ItemUse, FreeWillClearsThePartysHarmfulStatusesAndWaits) {
    CHARACTER* friendOne = Member(1);
    Status(friendOne, kStatusStun);
    EXPECT_TRUE(CHAR_ProcessFreeWill(hero));
    EXPECT_FALSE(CHAR_HasStatus(friendOne, kStatusStun));
    // 1000 + 180, the same length as the potion wait. The second call is refused inside it.
    EXPECT_EQ(CHECKTIME_nFreeWillTick, 1180u);
    EXPECT_FALSE(CHAR_ProcessFreeWill(hero));
}

TEST_F(ItemUse, TheLuckPotionShowsTheLuckStat) {
    EXPECT_TRUE(CHAR_ProcessLuckPotion(hero));
    // Text 99 takes stat 5 as its number.
    EXPECT_EQ(Box(), "Your luck is " + std::to_string(CHAR_GetStat(hero, 5)) + ".");
}

// ---- The skill book ----

TEST_F(ItemUse, TheSkillBookIsRefusedWithTheReasonAndNotUsedUp) {
    struct Case {
        const char* name;
        // With -1 the book's own option is stripped before use, so it names no training row.
        int trainRow;  // -1: no option
        int level;     // 0: not learned
        const char* box;
    } cases[] = {
        {"no skill option", -1, 5, "That did not work."},
        {"a row without book levels", kTrainNoBook, 5, "That did not work."},
        {"another class's skill", kTrainOtherClass, 5, "Not for your class."},
        {"an unknown skill", kTrainBook, 0, "You do not know that skill well enough."},
        {"below the trained maximum", kTrainBook, 4, "You do not know that skill well enough."},
        {"at the book maximum", kTrainBook, 7, "That skill is at its best."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees every learned skill so each case starts with only the level it sets.
        ACTPOOL_FreeList(hero->pActList);
        hero->pActList = hero->pDefaultAttack = nullptr;
        if (c.level > 0) Learn(hero, kActFireBolt, c.level);
        ITEM* book = c.trainRow < 0 ? ITEMSYSTEM_CreateItem(kSkillBook) : Book(c.trainRow);
        if (c.trainRow < 0) ITEM_Destroy(book);  // a new book carries a skill option: taken off
        ASSERT_EQ(INVEN_SaveItem(book), 1);
        EXPECT_FALSE(CHAR_UseItem(hero, book));
        EXPECT_EQ(Box(), c.box);
        // A refused book stays in the bags, and the skill keeps its level.
        EXPECT_EQ(INVEN_HaveItem(kSkillBook), 1);
        const ACT* act = CHAR_FindAction(hero, kActFireBolt);
        EXPECT_EQ(act != nullptr ? act->nLevel : 0, c.level);
        POPUPMSG_Free();
        INVEN_RemoveItem(book);
    }
}

TEST_F(ItemUse, TheSkillBookRaisesAKnownSkillByOneLevel) {
    // The row trains the skill to 5, and books add up to 2 more, so 5 and 6 are raised while 4 and
    // 7 are refused.
    for (int level : {5, 6}) {
        ACTPOOL_FreeList(hero->pActList);
        hero->pActList = hero->pDefaultAttack = nullptr;
        Learn(hero, kActFireBolt, level);
        ITEM* book = Book(kTrainBook);
        ASSERT_EQ(INVEN_SaveItem(book), 1);
        EXPECT_TRUE(CHAR_UseItem(hero, book)) << level;
        EXPECT_EQ(CHAR_FindAction(hero, kActFireBolt)->nLevel, level + 1);
        EXPECT_EQ(Box(), "Aldo the Warrior learned Fire Bolt level " + std::to_string(level + 1) + ".");
        EXPECT_EQ(INVEN_HaveItem(kSkillBook), 0);
        POPUPMSG_Free();
    }
}

// ---- The exit potion ----

class ExitPotion : public ItemUse {
protected:
    void SetUp() override {
        ItemUse::SetUp();
        // Link coordinates are tiles. A tile's centre in pixels is x * 16 + 8, so link 0 at 2,3 is
        // 40,56.
        links[0] = MAPLINK{2, 3, 0, 0, 0};
        links[1] = MAPLINK{10, 1, 0, 0, 0};
        links[2] = MAPLINK{20, 5, 0, 0, 0};
        MAPSYSTEM_pLink = links;
        MAPSYSTEM_nLinkCount = 3;
        friendOne = Member(1, 400, 400);
        // The teleport must clear this fighting bit and turn the friend to direction 0.
        friendOne->nFlags |= 0x04;  // fighting
        friendOne->nDir = 2;
        hero->nDir = 3;
    }
    // An NPC standing on the centre of link i.
    void StandOn(int i) {
        // An NPC on a link's centre marks that exit as taken.
        Fighter(CHAR_SIDE_NEUTRAL, links[i].x * 16 + 8, links[i].y * 16 + 8, CHAR_KIND_NPC);
    }
    MAPLINK links[3] = {};
    CHARACTER* friendOne = nullptr;
};

TEST_F(ExitPotion, ThePartyGoesToTheFirstExitNoNPCStandsOn) {
    struct Case {
        const char* name;
        std::vector<int> taken;
        int exit;
    } cases[] = {
        {"the first exit", {}, 0},
        {"past a taken exit", {0}, 1},
        {"every exit taken: the last", {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CHARACTER*> npcs;
        for (int i : c.taken) StandOn(i);
        // When every exit is taken the party still goes, to the last link.
        EXPECT_TRUE(CHAR_UseExitPotion(0));
        const int x = links[c.exit].x * 16 + 8, y = links[c.exit].y * 16 + 8;
        EXPECT_EQ(hero->x, x);
        EXPECT_EQ(hero->y, y);
        EXPECT_EQ(hero->nDir, 0);
        EXPECT_EQ(friendOne->x, x);  // no other tile is offered: the exit itself
        EXPECT_EQ(friendOne->y, y);
        EXPECT_EQ(friendOne->nDir, 0);
        EXPECT_EQ(friendOne->nFlags & 0x04, 0);
        // Frees every NPC placed for this case so the next one sees the exits free.
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            if (CHARSYSTEM_pPool[i].nKind == CHAR_KIND_NPC) CHARSYSTEM_Free(&CHARSYSTEM_pPool[i]);
        }
    }
}

TEST_F(ExitPotion, OnAMapWithoutExitsNothingMovesButThePotionIsUsedUp) {
    MAPSYSTEM_nLinkCount = 0;
    Carry(kExitPotion);
    // Empties the trace so the count below covers only these two calls.
    host::trace_take();
    EXPECT_FALSE(CHAR_UseExitPotion(0));
    // The potion is used up even though no exit exists.
    EXPECT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(kExitPotion)));
    EXPECT_EQ(INVEN_HaveItem(kExitPotion), 0);
    EXPECT_EQ(hero->x, 200);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "MAPSYSTEM_ChangeMap"), 0);
}

// ---- Table texts used as formats ----

class HostileTexts : public ItemUse {
protected:
    std::string FormatText(int id) const override {
        std::string text = kHostile;
        // The skill text has 600 more bytes, so the result must be cut to stay under its 512-byte
        // buffer.
        if (id == 62) text += std::string(600, 'x');  // longer than the 512-byte text
        return text;
    }
};

TEST_F(HostileTexts, FormatTextsFromTheTablesCannotReachMissingArgumentsOrOverrun) {
    // The luck text (128 bytes).
    ASSERT_TRUE(CHAR_ProcessLuckPotion(hero));
    const std::string luck = Box();
    // The luck text has a 128-byte buffer; the result stays under it even with the conversion
    // specifiers.
    EXPECT_LT(luck.size(), 128u);
    EXPECT_NE(luck.find("%n"), std::string::npos);  // written as it stands
    POPUPMSG_Free();
    // The skill text (512 bytes), cut to fit.
    Learn(hero, kActFireBolt, 5);
    ITEM* book = Book(kTrainBook);
    ASSERT_EQ(INVEN_SaveItem(book), 1);
    ASSERT_TRUE(CHAR_UseItem(hero, book));
    const std::string skill = Box();
    EXPECT_LT(skill.size(), 512u);
    // Only the first three %s are filled, with name, class and skill; the rest come through as
    // written text.
    EXPECT_EQ(skill.rfind("AldoWarriorFire Bolt", 0), 0u);
    EXPECT_NE(skill.find("%n"), std::string::npos);
    POPUPMSG_Free();
    // The item received from a spring, and the stat raised and lowered.
    CHARACTER* spring = Fighter(CHAR_SIDE_NEUTRAL, 216, 200, CHAR_KIND_NPC);
    spring->nDataID = kOneReward + 3;
    CHAR_DrinkSpring(hero, spring);
    // The received-item text starts with the item's name, filling its first %s.
    EXPECT_EQ(Notice().rfind("Potion", 0), 0u);
    CHAR_SetStatBonus(hero, 0, 11);
    // Bonus 11: a draw of 50 fails the raise and 1 is below 30, so the stat falls to 10.
    NextDraws(1, 99, {50, 1});
    ASSERT_TRUE(CHAR_ProcessSuperPotion(hero, 0));
    EXPECT_EQ(Notice().rfind("Stat0", 0), 0u);
    // At bonus 10 the raise is sure, so this draw is never weighed against a chance.
    NextDraws(1, 99, {1});
    ASSERT_TRUE(CHAR_ProcessSuperPotion(hero, 0));
    EXPECT_EQ(Notice().rfind("Stat0", 0), 0u);
}

// ---- The sample data ----

using chartest::SampleCharacterTest;

TEST_F(SampleCharacterTest, TheSampleRedPotionHealsThePartyAndTheTownSpringGivesOneReward) {
    INSTANTMSGSYSTEM_Create();
    INVEN_Initialize();
    // Item 4 is the sample data's pouch, given as the only bag.
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(4);  // the pouch
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ASSERT_NE(hero, nullptr);
    PARTY_pChar[0] = hero;
    PLAYER_pActivePlayer = PLAYER_pMainPlayer = hero;
    CHECKTIME_nPotionTick = 0;
    g_nGlobalCoolTimeCount = 1000;
    hero->nLife = 1;
    // Two of item 5 in the bags; one use leaves one.
    ASSERT_EQ(INVEN_SaveItemData(5, 2), 1);
    EXPECT_TRUE(CHAR_UseItem(hero, INVEN_FindItem(5)));
    // From 1 life the sample potion heals 40 to 60, so life ends between 41 and 61.
    EXPECT_GE(hero->nLife, 41);
    EXPECT_LE(hero->nLife, 61);
    EXPECT_EQ(INVEN_GetItemCount(5), 1);

    // The town spring gives one of its rewards (all of them below the 8000 its rows weigh) and
    // runs dry; the dry spring only mutters.
    CHARACTER* spring = CHARSYSTEM_Produce(CHAR_KIND_NPC, 286);
    ASSERT_NE(spring, nullptr);
    uint64_t seed = 1;
    // Tries seeds from 1 until the first 0..9999 draw is under 8000, then reseeds with it so the
    // spring makes that same draw.
    for (;; ++seed) {
        MATH_SetRandom(seed);
        if (MATH_GetRandom(0, 9999) < 8000) break;
    }
    MATH_SetRandom(seed);
    CHAR_DrinkSpring(hero, spring);
    EXPECT_EQ(spring->nDataID, 287);
    CHAR_DrinkSpring(hero, spring);
    EXPECT_EQ(std::string(UI_GetTableText(EXCELDATA_SYMBOLBASE, 90)), "Nothing happened.");
    // The texts item use shows are there.
    for (int row : {1, 8, 22, 49, 50, 60, 61, 62, 81, 99}) EXPECT_STRNE(UI_GetTableText(EXCELDATA_TEXTDATABASE, row), "") << row;
    for (int row : {108, 109, 110, 113, 114}) EXPECT_STRNE(UI_GetTableText(EXCELDATA_SYMBOLBASE, row), "") << row;
    INVEN_Initialize();
    INSTANTMSGSYSTEM_Reset();
}

}  // namespace

}  // namespace s_character_item_test
