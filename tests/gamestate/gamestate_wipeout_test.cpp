// The wipe-out, revive and rest sub-states frame by frame over the play fixture: the pop-up's
// opening and layout, its keys from the fifth frame and its touches from the first, revivals by
// item (saved) and bought (not saved) with where the party stands again, the healer's prices and
// payment, and the inn's rest that heals only the living. The fills and the pop-up's drawing are
// checked on real GL in gl/gamestate_wipeout_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "host/host_settings.h"
#include "online/Network.h"
#include "play_fixture.h"
#include "support/fake_shop.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_wipeout_test {

namespace {

using playtest::PlayTest;

// Runs the wipe-out (state 33), revive (34) and rest (32) sub-states over the play fixture, with a
// fake shop server standing in for the revival purchase. SetUp builds the buff, item, inventory
// and instant-message systems, gives the hero level 7 and 50 mana, and points the shop host and
// port settings at the fake server. Helpers join party members in a given situation, put two
// feathers in the first bag place, kill the hero at a wipe-out place and enter state 33, then step
// frames, keys and touches. Answers to boxes go through POPUPMSG_PressKey with the first button
// focused, so the real callbacks run.
constexpr int kUp = 2, kDown = 3, kSelect = 4;
// Item id of the revival feather that these tables make stackable.
constexpr int kFeather = 880;

// The message boxes' rows and their texts.
constexpr int kNoMoney = 6, kRestOffer = 20, kQuit = 21, kNobodyDead = 23, kReviveOffer = 37, kLeaveMine = 71,
              kUseFeather = 95;
// Text of the plain OK box that choosing quit opens when no feather is carried, unlike the Yes/No
// question of row kQuit.
const char* const kExit = "Exit to the Main Menu";

std::string TextOf(int row) { return "text " + std::to_string(row); }

// The button rectangles of a 480 x 320 screen: the frame is (140, 90) to (340, 230).
constexpr int kQuitX = 150, kQuitY = 100, kReviveX = 150, kReviveY = 200;

class Wipeout : public PlayTest {
protected:
    // Text row n points at text id n, so TextOf(n) is the expected text of each box.
    void MoreTables(testsupport::GameTables& t) override {
        for (int row : {kNoMoney, kRestOffer, kQuit, kNobodyDead, kReviveOffer, kLeaveMine, kUseFeather}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, row);
            t.Text(row, TextOf(row));
        }
        // Symbol 97 gives the "Rested." text of the rest's centred instant message.
        t.Size(EXCELDATA_SYMBOLBASE, 2);
        t.At(EXCELDATA_SYMBOLBASE, 97).u16(0, 1097);
        t.Text(1097, "Rested.");
        // The rest's buff: plain, one stack.
        t.At(EXCELDATA_BUFFDATABASE, 33).u8(0, 1 << 2).u8(6, 0xFF).u8(7, 0xFF).u8(8, 0xFF);
        // The feather: a stackable item the inventory knows.
        t.Size(EXCELDATA_ITEMDATABASE, 17).Size(EXCELDATA_ITEMCLASSBASE, 14);
        t.At(EXCELDATA_ITEMDATABASE, kFeather).u8(5, 0x01);
    }

    void SetUp() override {
        PlayTest::SetUp();
        WIPEOUT_Reset();
        POPUPMSG_Reset();
        BUFFPOOL_Create();
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        INSTANTMSGSYSTEM_Create();
        Start();
        // With a level-5 member, the inn asks 7 + 5 = 12 from these levels.
        hero->nLevel = 7;
        CHAR_SetAttribute(hero, CHAR_ATTR_MAX_MANA, 50);
        // A fake shop server for the revival's connection.
        Network_Reset();
        ASSERT_TRUE(host::settings_set(host::kSettingShopHost, "127.0.0.1"));
        ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(shop.port())));
    }
    void TearDown() override {
        // Any open connection is closed before the network state and settings are reset, and
        // network mode goes back to 0 for the next test.
        Network_Disonnect();
        Network_Reset();
        host::settings_reset();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        INVEN_Initialize();
        INSTANTMSGSYSTEM_Reset();
        ITEMSYSTEM_Reset();
        BUFFPOOL_Reset();
        WIPEOUT_Reset();
        GAMESTATE_bNetworkMode = 0;
        PlayTest::TearDown();
    }

    testsupport::FakeShop shop;

    // A party member in place i: a hired mercenary of a level, in a situation.
    CHARACTER* Member(int place, int level, int situation, int mercenarySlot = -1) {
        // A fresh character joined at the given place; max life 80 and max mana 40, while a living
        // member gets 30 life and 5 mana so a heal shows, and a dead one 0 of each.
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = CHAR_KIND_HERO;
        ch->nLevel = static_cast<uint8_t>(level);
        // A mercenary slot of -1 means no hired mercenary, which the healer revives for nothing.
        ch->nMercenarySlot = static_cast<int8_t>(mercenarySlot);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 80);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_MANA, 40);
        EXPECT_EQ(PARTY_SetMember(place, ch), 1);
        ch->nSituation = static_cast<uint8_t>(situation);
        ch->nLife = situation == CHAR_SITUATION_DEAD_MEMBER ? 0 : 30;
        ch->nMana = situation == CHAR_SITUATION_DEAD_MEMBER ? 0 : 5;
        return ch;
    }
    // Two revival feathers in the first bag place.
    static void CarryFeather() {
        ITEM* feather = ITEMPOOL_Allocate();
        ASSERT_NE(feather, nullptr);
        ITEM_SetItemData(feather, kFeather);
        // Count 2 in bits 25 and up of nValue: two feathers, so a used one leaves 1.
        feather->nValue = 2u << 25;
        INVEN_pItem[0][0] = feather;
    }
    // The whole party lies dead where the last one fell, and the wipe-out begins.
    void WipeOut(int x, int y) {
        // The hero is the party's last member to fall; PARTY_nWipeoutX and Y are where a revival
        // stands the party up again.
        hero->nSituation = CHAR_SITUATION_DEAD_MEMBER;
        hero->nLife = 0;
        PARTY_nWipeoutX = static_cast<int16_t>(x);
        PARTY_nWipeoutY = static_cast<int16_t>(y);
        GAMESTATE_SetState(33);
    }
    // Runs frames until the pop-up takes keys.
    static void ToPopup() {
        // Five frames bring WIPEOUT_nFrame to 5, the first count at which keys are taken.
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_EQ(WIPEOUT_nFrame, 5);
    }
    // A key pressed for one frame.
    static void KeyFrame(int role) {
        Press(Key(role));
        Frame();
    }
    // Event 24 is the one that acts; 23 and 25 are ignored, as
    // PressesAndMovesOnTheButtonsDoNothing shows.
    static void Touch(int x, int y) { IsInAtWipePopupButton(24, static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }
    // The text of the open box, or "" when none is open.
    static std::string Box() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Answers the open box with its first button (OK or Yes).
    static void Yes() {
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        // Index 0 focuses the first answer, so Select answers OK or Yes.
        POPUPMSG_nIndex = 0;
        POPUPMSG_PressKey(Key(kSelect));
    }
};

TEST_F(Wipeout, EnteringClosesTheOtherPopupsAndLaysOutTheFrameAndItsTwoButtons) {
    POPUPMSG_CreateOK("old", 0, 0, nullptr, 0);
    NPCPopup.nFlags = 1;
    isChoicePopupActive = 1;
    isMemorized = 1;
    isReleased = 1;
    WIPEOUT_nMenuIndex = 1;
    WipeOut(100, 120);
    EXPECT_EQ(GAMESTATE_nState, 33);
    EXPECT_EQ(POPUPMSG_bOn & 1, 0);
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);
    EXPECT_EQ(isChoicePopupActive, 0);
    EXPECT_EQ(isMemorized, 0);
    EXPECT_EQ(isReleased, 0);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 1u);
    EXPECT_EQ(WIPEOUT_nFrame, 0);
    EXPECT_EQ(WIPEOUT_nMenuIndex, 0);
    // The pop-up is centred on the 480 x 320 screen, and the 200 x 140 frame is split into two
    // 70-pixel buttons, quit above and revive below.
    EXPECT_EQ(WipeOutPopup.nCenterX, 240);
    EXPECT_EQ(WipeOutPopup.nCurrentY, 160);
    struct Want {
        const PopupRect& rect;
        int x1, y1, x2, y2;
    } rects[] = {{WipeOutPopup.frame, 140, 90, 340, 230},
                 {WipeOutPopup.button[0].rect, 140, 90, 340, 160},
                 {WipeOutPopup.button[1].rect, 140, 160, 340, 230}};
    for (const Want& w : rects) {
        EXPECT_EQ(w.rect.x1, w.x1);
        EXPECT_EQ(w.rect.y1, w.y1);
        EXPECT_EQ(w.rect.x2, w.x2);
        EXPECT_EQ(w.rect.y2, w.y2);
    }
    // Leaving the state closes the pop-up.
    GAMESTATE_SetState(2);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 0u);
}

TEST_F(Wipeout, AMessageBoxOpenAtTheWipeOutGivesBackItsTextSlot) {
    // Each wipe-out that meets an open box (copied text) leaves every rich-text slot free.
    for (int i = 0; i < TEXTCTRLSYSTEM2_COUNT + 1; ++i) {
        POPUPMSG_CreateOK("a box that holds a copy of its text", 1, 0, nullptr, 0);
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        WipeOut(100, 120);
        EXPECT_EQ(POPUPMSG_bOn & 1, 0);
        EXPECT_EQ(POPUPMSG_pText, nullptr);
    }
    std::vector<int32_t> slots;
    for (int i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) slots.push_back(TEXTCTRLSYSTEM2_Allocate());
    for (int32_t slot : slots) EXPECT_GE(slot, 0);
    for (int32_t slot : slots) TEXTCTRLSYSTEM2_Free(slot);
    // The wipe-out's own boxes still open.
    ToPopup();
    KeyFrame(kSelect);
    EXPECT_EQ(Box(), kExit);
}

TEST_F(Wipeout, TheCounterStopsAtFiveAndKeysWaitForIt) {
    WipeOut(100, 120);
    for (int frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE(frame);
        const int before = WIPEOUT_nMenuIndex;
        KeyFrame(kDown);
        // The counter rises once a frame and stays at 5.
        EXPECT_EQ(WIPEOUT_nFrame, frame < 5 ? frame : 5);
        // The key of a frame is taken before that frame's count: the first five are ignored.
        EXPECT_EQ(WIPEOUT_nMenuIndex, frame <= 5 ? 0 : 1 - before);
    }
    KeyFrame(kUp);
    EXPECT_EQ(WIPEOUT_nMenuIndex, 1);
}

TEST_F(Wipeout, SelectByKeyOpensTheBoxOfTheChoice) {
    struct Case {
        const char* name;
        bool feather, networkMine;
        int choice;
        std::string box;  // "" for none
    } cases[] = {
        {"quit, feather carried", true, false, 0, TextOf(kQuit)},
        {"quit, no feather", false, false, 0, kExit},
        {"quit on a network mine", true, true, 0, TextOf(kLeaveMine)},
        {"revive, feather carried", true, false, 1, TextOf(kUseFeather)},
        {"revive, no feather", false, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        if (c.feather) CarryFeather();
        GAMESTATE_bNetworkMode = c.networkMine ? 1 : 0;
        const int map = MAP_nID;
        // Map 206 in network mode makes quit ask row kLeaveMine instead of row kQuit.
        if (c.networkMine) MAP_nID = 206;
        WipeOut(100, 120);
        ToPopup();
        WIPEOUT_nMenuIndex = c.choice;
        KeyFrame(kSelect);
        MAP_nID = map;
        EXPECT_EQ(Box(), c.box);
        if (!c.box.empty()) {
            EXPECT_EQ(POPUPMSG_nIndex, 1);  // the second answer is focused
            EXPECT_EQ(POPUPMSG_nType, c.box == kExit ? POPUPMSG_TYPE_OK : POPUPMSG_TYPE_YESNO);
        }
        EXPECT_EQ(GAMESTATE_nState, 33);
        POPUPMSG_Free();
    }
}

TEST_F(Wipeout, QuittingLeavesForTheMainMenu) {
    // Quitting reaches state 51 with and without a feather, through the question or through the
    // plain exit box.
    for (bool feather : {true, false}) {
        SCOPED_TRACE(feather);
        INVEN_Initialize();
        if (feather) CarryFeather();
        GAMESTATE_SetState(2);
        WipeOut(100, 120);
        ToPopup();
        KeyFrame(kSelect);
        Yes();
        EXPECT_EQ(GAMESTATE_nState, 51);
    }
}

TEST_F(Wipeout, TouchesSelectFirstAndActOnTheSelectedButton) {
    struct Case {
        const char* name;
        bool feather;
        int choice, x, y;
        int wantChoice;
        std::string box;
        bool buys;
    } cases[] = {
        {"revive button while quit is chosen", true, 0, kReviveX, kReviveY, 1, "", false},
        {"quit button while revive is chosen", true, 1, kQuitX, kQuitY, 0, "", false},
        {"quit button again, feather carried", true, 0, kQuitX, kQuitY, 0, TextOf(kQuit), false},
        {"quit button again, no feather", false, 0, kQuitX, kQuitY, 0, TextOf(kQuit), false},
        {"revive button again, feather carried", true, 1, kReviveX, kReviveY, 1, TextOf(kUseFeather), false},
        {"revive button again, no feather", false, 1, kReviveX, kReviveY, 1, "", true},
        // The rectangles are exact: their first row and column count, the ones after do not.
        {"quit corner", false, 1, 140, 90, 0, "", false},
        {"quit last pixel", false, 1, 339, 159, 0, "", false},
        {"revive first row", false, 0, 140, 160, 1, "", false},
        {"left of the frame", false, 1, 139, 100, 1, "", false},
        {"right of the frame", false, 1, 340, 100, 1, "", false},
        {"under the frame", false, 0, 200, 230, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        if (c.feather) CarryFeather();
        WipeOut(100, 120);  // touches count from the first frame
        WIPEOUT_nMenuIndex = c.choice;
        Calls();
        Touch(c.x, c.y);
        EXPECT_EQ(WIPEOUT_nMenuIndex, c.wantChoice);
        EXPECT_EQ(Box(), c.box);
        if (c.buys) {
            // Network state 1 means connecting; command 64 is the revival, the same as the first
            // command sent in ABoughtRevivalOrdersTheNextStateBeforeConnecting.
            EXPECT_EQ(Network_GetState(), 1) << "the shop connection is opening";
            EXPECT_EQ(g_netWork.pendingCommand, 64u) << "for the revival";
        } else {
            EXPECT_EQ(Network_GetState(), 0);
        }
        Network_Disonnect();
        POPUPMSG_Free();
    }
}

TEST_F(Wipeout, PressesAndMovesOnTheButtonsDoNothing) {
    WipeOut(100, 120);
    for (uint32_t event : {23u, 25u}) {
        IsInAtWipePopupButton(event, kReviveX, kReviveY);
        EXPECT_EQ(WIPEOUT_nMenuIndex, 0);
    }
}

TEST_F(Wipeout, ABoughtRevivalOrdersTheNextStateBeforeConnecting) {
    WipeOut(100, 120);
    WIPEOUT_nMenuIndex = 1;
    Touch(kReviveX, kReviveY);
    EXPECT_EQ(Network_GetState(), 1);
    EXPECT_EQ(g_netWork.pendingCommand, 64u);
    EXPECT_EQ(Network_GetNextState(), 0) << "no game-menu page follows the revival";
    Network_Disonnect();
    // The offer's Yes over an open connection sends the revival, and its reply revives.
    Network_Connect(0);
    // Waits until the connection is up (state 2) and no reply is awaited, so the revival is sent
    // on an idle link.
    ASSERT_TRUE(testsupport::PumpShop(shop, [] { return Network_GetState() == 2 && g_netWork.awaited < 0; }));
    WIPEOUT_BuyItem(0);
    ASSERT_TRUE(testsupport::PumpShop(shop, [this] { return shop.packets().size() >= 3; }));
    const std::vector<testsupport::ShopPacket> sent = shop.packets();
    // The fake shop records the revival request with an empty body, then the confirming command 65
    // whose reply puts the party into state 34.
    EXPECT_EQ(sent[1].command, 64);
    EXPECT_EQ(sent[1].body, "");
    EXPECT_EQ(sent[2].command, 65) << "the revival is confirmed";
    EXPECT_EQ(GAMESTATE_nState, 34) << "the party revives";
}

TEST_F(Wipeout, TheGemShopReturnsToTheWipeOut) {
    WipeOut(100, 120);
    ToPopup();
    // The gem shop leaves for state 3 with the pop-up closed and isMemorized set, opens a plain
    // connection that leads to page 10, and GoToTheWipeOut restores state 33 at frame 0.
    WIPEOUT_GoToTheAdventureShop(0);
    EXPECT_EQ(isMemorized, 1);
    EXPECT_EQ(GAMESTATE_nState, 3);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 0u);
    EXPECT_EQ(Network_GetState(), 1);
    EXPECT_EQ(g_netWork.pendingCommand, 0u) << "a plain Connect";
    EXPECT_EQ(Network_GetNextState(), 10) << "then the shop page";
    Network_Disonnect();
    WIPEOUT_GoToTheWipeOut();
    EXPECT_EQ(isMemorized, 0);
    EXPECT_EQ(GAMESTATE_nState, 33);
    EXPECT_EQ(WIPEOUT_nFrame, 0);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 1u);
}

TEST_F(Wipeout, ARevivalStandsTheDeadAtTheWipeOutPlaceAndOnlyAnItemRevivalSaves) {
    struct Case {
        const char* name;
        bool byItem;
    } cases[] = {{"by the feather", true}, {"bought", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        CarryFeather();
        CHARACTER* a = Member(1, 10, CHAR_SITUATION_DEAD_MEMBER, 1);
        CHARACTER* b = Member(2, 12, CHAR_SITUATION_DEAD_MEMBER, 2);
        // The active player is a mercenary, to show the revival makes the hero active again.
        PLAYER_SetActivePlayer(b);
        WipeOut(200, 216);
        ToPopup();
        slot.Start();
        if (c.byItem) {
            WIPEOUT_nMenuIndex = 1;
            KeyFrame(kSelect);
            Yes();
            EXPECT_EQ(INVEN_GetItemCount(kFeather), 1);  // one feather used
            EXPECT_EQ(REVIVE_bSave, 1);
        } else {
            // The bought path: revival without the feather sets no save flag.
            WIPEOUT_ReviveItemUse();
            EXPECT_EQ(REVIVE_bSave, 0);
        }
        EXPECT_EQ(GAMESTATE_nState, 34);
        int frames = 0;
        int saves = 0;
        // The revival runs 11 frames: the dead stay dead through the first five, and an item
        // revival writes the slot's file in exactly one of them.
        while (GAMESTATE_nState == 34 && frames < 20) {
            Frame();
            ++frames;
            saves += slot.Written() ? 1 : 0;  // frames in which the slot's file was written
            if (frames <= 5) {
                EXPECT_EQ(hero->nSituation, CHAR_SITUATION_DEAD_MEMBER);
            }
        }
        EXPECT_EQ(frames, 11);
        EXPECT_EQ(GAMESTATE_nState, 2);
        EXPECT_EQ(saves, c.byItem ? 1 : 0);
        EXPECT_EQ(REVIVE_bSave, 0);
        for (CHARACTER* ch : {hero, a, b}) {
            EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);
            EXPECT_EQ(ch->x, 200);
            EXPECT_EQ(ch->y, 216);
            EXPECT_EQ(ch->nLife, CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE));
        }
        EXPECT_EQ(PLAYER_pActivePlayer, hero);
        // Both members leave the party and are freed so the next case starts with the hero alone.
        PARTY_Exclude(a, 1);
        PARTY_Exclude(b, 1);
        CHARSYSTEM_Free(a);
        CHARSYSTEM_Free(b);
        hero->nSituation = CHAR_SITUATION_ACTIVE;
    }
}

TEST_F(Wipeout, AnItemRevivalOnANoSaveMapDoesNotSave) {
    const int map = MAP_nID;
    MAP_nID = playtest::kNoSave;
    REVIVE_bSave = 0;
    WipeOut(100, 120);
    CarryFeather();
    WIPEOUT_UseItem(0);
    slot.Start();
    // 11 calls cover the whole revival, as the frame count in the test above shows.
    for (int i = 0; i < 11; ++i) GAMESTATE_ProcessRevive();
    EXPECT_FALSE(slot.Written());
    EXPECT_EQ(REVIVE_bSave, 0);
    MAP_nID = map;
}

TEST_F(Wipeout, TheHealerRevivesBesideTheActivePlayer) {
    CHARACTER* dead = Member(1, 10, CHAR_SITUATION_DEAD_MEMBER, 1);
    dead->x = 500;
    dead->y = 500;
    // State 34 entered straight from play stands the dead at the active player's place rather than
    // at PARTY_nWipeoutX and Y.
    PARTY_nWipeoutX = 8;  // an old wipe-out place plays no part
    PARTY_nWipeoutY = 8;
    GAMESTATE_SetState(34);
    for (int i = 0; i < 6; ++i) GAMESTATE_ProcessRevive();
    EXPECT_EQ(dead->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(dead->x, hero->x);
    EXPECT_EQ(dead->y, hero->y);
}

TEST_F(Wipeout, TheHealerSaysSoWhenNobodyIsDead) {
    Member(1, 10, CHAR_SITUATION_ACTIVE, 1);
    REVIVER_Process();
    EXPECT_EQ(Box(), TextOf(kNobodyDead));
    EXPECT_EQ(GAMESTATE_nState, 2);
}

TEST_F(Wipeout, TheHealerAsksTheMercenariesPriceLessTheTokensCarried) {
    Member(1, 10, CHAR_SITUATION_DEAD_MEMBER, 1);
    Member(2, 12, CHAR_SITUATION_DEAD_MEMBER, 2);
    INVEN_nMoney = 1000;
    REVIVER_Process();
    EXPECT_EQ(Box(), TextOf(kReviveOffer));
    // 20 a level: the level-10 member costs 200 and the level-12 member 240, 440 in all.
    EXPECT_EQ(POPUPMSG_nParam, 440u);
    POPUPMSG_Free();
    // The token of the level-12 member in the bags: only the other one is paid for.
    ITEM* token = ITEMPOOL_Allocate();
    ITEM_SetItemData(token, 559);
    // nValue 2 matches the mercenary slot of the level-12 member, so only the level-10 member's
    // 200 is asked; paying it leaves 1000 - 200 = 800.
    token->nValue = 2;
    INVEN_pItem[0][1] = token;
    REVIVER_Process();
    EXPECT_EQ(POPUPMSG_nParam, 200u);
    Yes();
    EXPECT_EQ(INVEN_nMoney, 800u);
    EXPECT_EQ(GAMESTATE_nState, 34);
}

TEST_F(Wipeout, AFreeRevivalStartsAtOnce) {
    Member(1, 10, CHAR_SITUATION_DEAD_MEMBER);  // no mercenary slot: nothing to pay
    REVIVER_Process();
    EXPECT_EQ(Box(), "");
    EXPECT_EQ(GAMESTATE_nState, 34);
}

TEST_F(Wipeout, PayingTheHealerOrTheInnNeedsTheMoney) {
    Member(1, 5, CHAR_SITUATION_ACTIVE);  // the rest costs 7 + 5
    struct Case {
        const char* name;
        void (*pay)(uint64_t);
        uint64_t price;
        uint32_t money;
        int state;  // entered when paid
    } cases[] = {
        {"healer, enough", REVIVER_PressOK, 440, 440, 34},
        {"healer, one short", REVIVER_PressOK, 440, 439, 2},
        {"healer, a price beyond any purse", REVIVER_PressOK, 0x100000000ull, 0xFFFFFFFFu, 2},
        {"inn, enough", RESTSTATE_ConfirmOK, 0, 12, 32},
        {"inn, one short", RESTSTATE_ConfirmOK, 0, 11, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMESTATE_SetState(2);
        INVEN_nMoney = c.money;
        c.pay(c.price);
        EXPECT_EQ(GAMESTATE_nState, c.state);
        if (c.state == 2) {
            EXPECT_EQ(Box(), TextOf(kNoMoney));
            EXPECT_EQ(INVEN_nMoney, c.money);
        } else {
            EXPECT_EQ(Box(), "");
            EXPECT_EQ(INVEN_nMoney, 0u);
        }
        POPUPMSG_Free();
    }
}

TEST_F(Wipeout, TheInnkeeperOffersTheLivingMembersLevels) {
    Member(1, 5, CHAR_SITUATION_ACTIVE);
    Member(2, 30, CHAR_SITUATION_DEAD_MEMBER, 2);
    // The dead level-30 member adds nothing to the price.
    EXPECT_EQ(RESTSTATE_Confirm(), 1);
    EXPECT_EQ(Box(), TextOf(kRestOffer));
    EXPECT_EQ(POPUPMSG_nParam, 12u);
    INVEN_nMoney = 20;
    Yes();
    EXPECT_EQ(INVEN_nMoney, 8u);
    EXPECT_EQ(GAMESTATE_nState, 32);
}

TEST_F(Wipeout, RestHealsOnlyTheLivingAtFrameFifteenAndPlayReturnsAtEighteen) {
    CHARACTER* living = Member(1, 5, CHAR_SITUATION_ACTIVE);
    CHARACTER* dead = Member(2, 30, CHAR_SITUATION_DEAD_MEMBER, 2);
    hero->nLife = 1;
    hero->nMana = 0;
    GAMESTATE_SetState(32);
    for (int frame = 1; frame <= 19; ++frame) {
        SCOPED_TRACE(frame);
        Frame();
        // The heal lands in the frame where the process sees the count 15, that is the 16th frame;
        // the state returns to play (2) on the 19th.
        const bool rested = frame >= 16;  // the process of frame 16 sees the count 15
        EXPECT_EQ(hero->nLife == 100, rested);
        EXPECT_EQ(GAMESTATE_nState, frame < 19 ? 32 : 2);
    }
    for (CHARACTER* ch : {hero, living}) {
        EXPECT_EQ(ch->nLife, CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE));
        EXPECT_EQ(ch->nMana, CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA));
        EXPECT_NE(CHAR_FindBuff(ch, 33), nullptr);
    }
    // The dead member keeps 0 life and 0 mana and gets no buff.
    EXPECT_EQ(dead->nSituation, CHAR_SITUATION_DEAD_MEMBER);
    EXPECT_EQ(dead->nLife, 0);
    EXPECT_EQ(dead->nMana, 0);
    EXPECT_EQ(CHAR_FindBuff(dead, 33), nullptr);
    // The rest's message is the last one added: centred, the symbol text, for 30 frames.
    ASSERT_GE(INSTANTMSGSYSTEM_nLastAddSlot, 0);
    const INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot];
    EXPECT_EQ(msg.nKind, INSTANTMSG_CENTER);
    EXPECT_STREQ(msg.pText, "Rested.");
    EXPECT_EQ(msg.nDuration, 30);
}

}  // namespace

}  // namespace gamestate_wipeout_test
