// Game flow: the hero's name in its 16-byte field, a new game's hero and starting items, the stop
// after a failed hero creation, the speaker items, resuming a saved game, and the resets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/state_game.h"
#include "world/s_event.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "platform/RZ_kernel.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/save_world.h"
#include "support/temp_dir.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        CHARSYSTEM_Reset();
        CHARSYSTEM_Create();
        // The starting items are made from the sample item data.
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_TRUE(EXCELDATA_Create());
        ITEMSYSTEM_Create();
    }
    void TearDown() override {
        CHARSYSTEM_Reset();
        testsupport::ResetEngine();
        host::paths_reset();
        MEM_Reset();
    }
    static int UsedItems() {
        int n = 0;
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
    testsupport::TempDir tmp;
    static std::string HeroName() { return std::string(CHARSYSTEM_pHeroName, strnlen(CHARSYSTEM_pHeroName, 16)); }
};

TEST_F(GameFlow, HeroNameIsCutToFifteenBytesOnACharacterBoundary) {
    const std::string e_acute = "\xC3\xA9", han = "\xED\x95\x9C";  // two and three bytes
    struct Case {
        const char* what;
        std::string name, stored;
    } cases[] = {
        {"15 one-byte characters", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"longer ASCII", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"two-byte character across the cut", "ABCDEFGHIJKLMN" + e_acute, "ABCDEFGHIJKLMN"},
        {"two-byte character ending at the cut", "ABCDEFGHIJKLM" + e_acute + "Z", "ABCDEFGHIJKLM" + e_acute},
        {"three-byte characters", han + han + han + han + han + han, han + han + han + han + han},
        {"three-byte character across the cut", "ABCDEFGHIJKLM" + han, "ABCDEFGHIJKLM"},
        {"character cut short by the end", "Ab\xED\x95", "Ab"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(CHARSYSTEM_pHeroName, 'x', sizeof CHARSYSTEM_pHeroName);
        GAME_StartNewGame(0, 1, c.name.c_str(), 0);
        EXPECT_EQ(HeroName(), c.stored);
        EXPECT_EQ(CHARSYSTEM_pHeroName[15], '\0');
    }
    GAME_StartNewGame(0, 1, nullptr, 0);
    EXPECT_EQ(HeroName(), "");
}

TEST_F(GameFlow, NewGameMakesTheHeroAndItsStartingItems) {
    host::clock_advance_us(5'000'000);
    const uint64_t now = static_cast<uint64_t>(RZ_knlCurrentTime());
    GAMEINFO_nConnectCount = 9;
    GAME_StartNewGame(2, 3, "Ayla", 0);

    EXPECT_EQ(GAMEINFO_nActiveSlot, 2);
    EXPECT_EQ(GAMEINFO_nCreateTime, now);
    EXPECT_EQ(GAMEINFO_nStartTime, now);
    EXPECT_EQ(GAMEINFO_nConnectCount, 0u);

    CHARACTER* hero = PLAYER_pMainPlayer;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(PLAYER_pActivePlayer, hero);
    EXPECT_EQ(hero->nKind, 0);
    EXPECT_EQ(hero->nClass, 3);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_EVENT);  // the opening holds it until it ends
    EXPECT_EQ(hero->nMercenarySlot, CHARSYSTEM_nHeroMercenarySlot);
    EXPECT_EQ(HeroName(), "Ayla");

    // Two bags in bag places 0 and 4, the other places empty.
    for (int place = 0; place < INVEN_BAG_COUNT; ++place) {
        SCOPED_TRACE(place);
        if (place == 0 || place == 4) {
            ASSERT_NE(INVEN_pBagSlot[place], nullptr);
            EXPECT_EQ(ITEM_GetItemData(INVEN_pBagSlot[place]), 4u);
            EXPECT_EQ(ITEMSTATICBASE_FindValue(4), 16);  // the bag's slots
            EXPECT_EQ(INVEN_pBagSlot[place]->nValue & 0x1FFFFFFu, 16u);
        } else {
            EXPECT_EQ(INVEN_pBagSlot[place], nullptr);
        }
    }
    EXPECT_NE(INVEN_pBagSlot[0], INVEN_pBagSlot[4]);
    // Two stacks lie in the first bag, where the revival looks for its feathers: (data id, count).
    ASSERT_NE(INVEN_FindItem(880), nullptr);
    EXPECT_EQ(INVEN_pItem[0][0], INVEN_FindItem(880));
    ASSERT_NE(INVEN_pItem[0][1], nullptr);
    EXPECT_EQ(INVEN_pItem[0][1], INVEN_FindItem(5));
    EXPECT_EQ(INVEN_GetItemCount(880), 2);
    EXPECT_EQ(INVEN_GetItemCount(5), 5);
    // Item 5 on shortcut slot 5; the other slots empty.
    for (int slot = 0; slot < CHAR_SHORTCUT_COUNT; ++slot) {
        EXPECT_EQ(CHAR_GetShortcutType(hero, slot), slot == 5 ? 2 : 0) << slot;
        EXPECT_EQ(CHAR_GetShortcutID(hero, slot), slot == 5 ? 5 : 0) << slot;
    }
    // The opening event of the sample starts (it brings the companions as it plays).
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, 0);
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(PARTY_pChar[0], hero);
}

// An overlay still fading when a game ends is released, never drawn into the next game, whether
// that one is new or resumed from a save.
int g_overlaysReleased = 0;
void ReleaseOverlay(EventObject*) { ++g_overlaysReleased; }

TEST_F(GameFlow, ANewOrResumedGameStartsWithoutTheLastGamesOverlays) {
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "resumed" : "new");
        g_overlaysReleased = 0;
        EventObject overlay{};
        overlay.nLayer = EVENTOBJECT_LAYER_TEXT;
        overlay.nDuration = 40;
        overlay.Destroy = ReleaseOverlay;
        ASSERT_EQ(EventObjectSystem_Add(&overlay), 1);
        ASSERT_EQ(EventObjectSystem_Add(&overlay), 1);
        if (resume) {
            GAME_StartResumeGame(2);
        } else {
            GAME_StartNewGame(2, 0, "Ayla", 0);
        }
        EXPECT_EQ(EventObject_nCount, 0);
        EXPECT_EQ(g_overlaysReleased, 2);
        for (const EventObject& o : EventObject_List) EXPECT_EQ(o.nLayer, 0);
    }
}

TEST_F(GameFlow, NewGameStopsWhenTheHeroCannotBeMade) {
    CHARSYSTEM_Reset();  // no pool: the hero cannot be produced
    std::memcpy(CHARSYSTEM_pHeroName, "Old", 4);
    GAME_StartNewGame(1, 0, "Ayla", 0);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 1);
    EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PLAYER_pActivePlayer, nullptr);
    EXPECT_EQ(HeroName(), "Old");
    for (ITEM* bag : INVEN_pBagSlot) EXPECT_EQ(bag, nullptr);
    EXPECT_EQ(UsedItems(), 0);
    EXPECT_EQ(EVTSYSTEM_nState, 0);  // no opening
}

TEST_F(GameFlow, SpeakerConsumesItsItemAndSaves) {
    struct Case {
        int32_t kind;
        std::vector<int> left;  // speaker items still carried
    } cases[] = {{0, {872}}, {1, {871}}, {2, {871, 872}}, {-1, {871, 872}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        INVEN_Initialize();
        ITEMSYSTEM_Initialize();
        for (int slot = 0; slot < 2; ++slot) {
            INVEN_pItem[0][slot] = ITEMPOOL_Allocate();
            ITEM_SetItemData(INVEN_pItem[0][slot], static_cast<uint32_t>(871 + slot));
        }
        testsupport::SlotWatch slot;
        slot.Start();
        EXPECT_EQ(GAME_UseSpeaker(c.kind), 1);
        std::vector<int> left;
        for (int id : {871, 872})
            if (INVEN_HaveItem(id)) left.push_back(id);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(UsedItems(), static_cast<int>(c.left.size()));
        EXPECT_TRUE(slot.Written());
        EXPECT_EQ(testsupport::SlotBlock(SAVE_BLOCK_INVENTORY), testsupport::WorldBlock(SAVE_BLOCK_INVENTORY))
            << "saved after the item went";
    }
}

TEST_F(GameFlow, ResumeGoesToTheGameAndLoadsTheSaveThroughAMapChange) {
    // The game to resume: slot 2's, its hero at level 12 with 1234 gold; then another game is
    // played.
    GAME_StartNewGame(2, 1, "Ayla", 0);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    PLAYER_pMainPlayer->nLevel = 12;
    INVEN_SetMoney(1234);
    ASSERT_EQ(SAVE_Save(), 1);
    GAME_StartNewGame(0, 1, "Ayla", 0);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    g_nGlobalCoolTimeCount = 500;

    GAME_StartResumeGame(2);
    EXPECT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 2);
    EXPECT_EQ(MAPCHANGE_Info.nMap, -1);
    EXPECT_EQ(MAPCHANGE_Info.nTileX, -1);
    EXPECT_EQ(MAPCHANGE_Info.nTileY, -1);
    EXPECT_EQ(MAPCHANGE_Info.nFacing, 0);
    // The systems were reset first: no hero, the play-time counter at 0, the hero's record free,
    // the purse empty.
    EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(g_nGlobalCoolTimeCount, 0u);
    int32_t heroes = -1;
    SAVE_FindCharacter(0, 1, &heroes);
    EXPECT_EQ(heroes, 0);
    EXPECT_EQ(INVEN_GetMoney(), 0u);
    // The map change fades out first and loads the save on its fifth frame, under the black.
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_MAP_CHANGE);
    for (int f = 0; f < 4; ++f) GAMESTATE_ProcessMapChange();
    EXPECT_EQ(PLAYER_pMainPlayer, nullptr) << "nothing loaded before the fifth frame";
    EXPECT_EQ(INVEN_GetMoney(), 0u);
    GAMESTATE_ProcessMapChange();
    ASSERT_NE(PLAYER_pMainPlayer, nullptr) << "slot 2's hero";
    EXPECT_EQ(PLAYER_pMainPlayer->nLevel, 12);
    EXPECT_EQ(INVEN_GetMoney(), 1234u);
}

TEST_F(GameFlow, MapChangeForgetsTheMapAndTheCharactersNearby) {
    CHARACTER* someone = CHARSYSTEM_Produce(2, 7);
    ASSERT_NE(someone, nullptr);
    PLAYER_pGazeTarget = PLAYER_pNearNPC = someone;
    MAP_nID = 12;
    MAP_nTileCount = 30;
    MAP_bFocusMove = 1;
    GAME_ChangeMap();
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);
    EXPECT_EQ(PLAYER_pNearNPC, nullptr);
    EXPECT_EQ(MAP_nID, -1);
    EXPECT_EQ(MAP_nTileCount, 0);
    EXPECT_EQ(MAP_bFocusMove, 0);
}

}  // namespace
