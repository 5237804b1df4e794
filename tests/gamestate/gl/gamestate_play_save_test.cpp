// Saving and resuming, headless on the virtual clock from a fresh home: the run script
// tests/scripts/town_walk.txt walks through the town's gate into the field, which saves the game
// into slot 0 of the user's folder; a second start in the same home plays
// tests/scripts/save_resume.txt, whose continue line continues the save: the party stands
// by the gate as it was saved, and walks on into the field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "gamestate/state_game.h"
#include "host/host_paths.h"
#include "platform/RZ_crypto.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/save_world.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_save_test {

namespace {

constexpr int kPlay = 2, kMapChange = 43;
constexpr int kTown = 0, kField = 1;

// Who stands in the party: slot, kind, class and level of each place, "-" for an empty one.
std::string Party() {
    std::string out;
    for (int p = 0; p < PARTY_SIZE; ++p) {
        const CHARACTER* ch = PARTY_GetMember(p);
        out += ch == nullptr ? "- "
                             : std::to_string(ch->nMercenarySlot) + ":" + std::to_string(ch->nKind) + ":" +
                                   std::to_string(ch->nClass) + ":" + std::to_string(ch->nLevel) + " ";
    }
    return out;
}

class PlaySave : public testsupport::AppletTest {
protected:
    // The user's save of slot 0 as it stands in Documents.
    std::string SaveFile() const {
        return host::app_paths().documents + "/" + getMD5(HubSave_GetKey()) + "/UIDsave0.dat";
    }
};

TEST_F(PlaySave, TheGateSavesTheGameAndTheTitleContinuesIt) {
    LoadScript("town_walk.txt");
    DelegateCall_startClet();
    RunUntil(75);
    ASSERT_EQ(MAP_nID, kTown);
    ASSERT_STRNE(HubSave_GetKey(), "");
    EXPECT_TRUE(testsupport::ReadWholeFile(SaveFile()).empty());

    // The walk through the gate saves on the town, before the field loads.
    while (g_nGlobalFrame < 300 && testsupport::ReadWholeFile(SaveFile()).empty()) RunUntil(g_nGlobalFrame + 1);
    ASSERT_FALSE(testsupport::ReadWholeFile(SaveFile()).empty()) << SaveFile();
    EXPECT_EQ(MAP_nID, kTown);
    EXPECT_EQ(GAMESTATE_nState, kMapChange);
    // The walk back saves again, on the field by its gate to the town.
    RunUntil(380);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    const std::string party = Party();
    const uint32_t money = INVEN_GetMoney();

    // The file: the image and its trailer, for slot 0, of this build; the field as its map, and
    // the main player's place in the roster.
    uint8_t* image = nullptr;
    int32_t length = 0;
    ASSERT_EQ(SAVE_LoadData(0, &image, &length), 1);
    EXPECT_EQ(testsupport::ReadWholeFile(SaveFile()).size(), static_cast<size_t>(length) + 3);
    EXPECT_EQ(SAVE_CheckImage(image, length, 0), 1);
    const uint8_t* block = nullptr;
    int32_t size = 0;
    ASSERT_EQ(SAVE_LoadBlock(image, length, SAVE_BLOCK_PLAYER, &block, &size), 1);
    EXPECT_EQ(MEM_ReadInt16(block), kField);
    const int main = MEM_ReadInt8(block + 6);
    ASSERT_GE(main, 0);
    const int savedX = MEM_ReadInt16(block + 9 + 12 * main + 6), savedY = MEM_ReadInt16(block + 9 + 12 * main + 8);
    MEM_Free(image);

    // The second run continues it from the title: the field, the party at the gate where it was.
    Restart("save_resume.txt");
    DelegateCall_startClet();
    RunUntil(49);
    ASSERT_EQ(STATE_nState, STATE_TITLE);
    RunUntil(52);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    RunUntil(75);
    ASSERT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    ASSERT_EQ(MAP_nID, kField);
    ASSERT_NE(PLAYER_pActivePlayer, nullptr);
    EXPECT_EQ(PLAYER_pActivePlayer->x, savedX);
    EXPECT_EQ(PLAYER_pActivePlayer->y, savedY);
    EXPECT_EQ(PLAYER_pMainPlayer, PLAYER_pActivePlayer);
    EXPECT_EQ(Party(), party);
    EXPECT_EQ(INVEN_GetMoney(), money);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(PLAYER_pActivePlayer->x));
}

TEST_F(PlaySave, WithAutomaticSavingOffTheGateDoesNotSave) {
    LoadScript("town_walk.txt");
    DelegateCall_startClet();
    RunUntil(75);
    ASSERT_EQ(MAP_nID, kTown);
    envInfoData[0] = static_cast<uint8_t>(envInfoData[0] & ~0x04);  // the settings page's switch
    RunUntil(380);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_TRUE(testsupport::ReadWholeFile(SaveFile()).empty()) << "neither way through the gate saved";
}

TEST_F(PlaySave, ADamagedSaveReturnsToTheMainMenuSayingTheSaveIsDamaged) {
    LoadScript("town_walk.txt");
    DelegateCall_startClet();
    RunUntil(300);
    const std::string file = SaveFile();
    std::string bytes = testsupport::ReadWholeFile(file);
    ASSERT_FALSE(bytes.empty());
    // A byte of the image flipped: the trailer's sums no longer hold.
    bytes[60] = static_cast<char>(bytes[60] ^ 0x20);
    Restart("save_resume.txt");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    DelegateCall_startClet();
    RunUntil(75);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(POPUPMSG_bOn, 1);
    ASSERT_NE(POPUPMSG_pText, nullptr);
    EXPECT_STREQ(POPUPMSG_pText, "This saved game is damaged and cannot be continued.");
    EXPECT_EQ(PARTY_GetMember(0), nullptr);
    POPUPMSG_Free();
}

TEST_F(PlaySave, TheMenusSaveCommandAnswersWithABox) {
    LoadScript("town_walk.txt");
    DelegateCall_startClet();
    RunUntil(100);
    ASSERT_EQ(GAMESTATE_nState, kPlay);
    const struct {
        const char* what;
        int map;
        const char* text;
        bool saved;
    } cases[] = {
        {"the town", kTown, "Your game has been saved.", true},
        {"the dungeon", 2, "You cannot save here.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(SaveFile().c_str());
        const int32_t map = MAP_nID;
        MAP_nID = c.map;
        SAVE_ProcessSave(nullptr);
        MAP_nID = map;
        EXPECT_EQ(POPUPMSG_bOn, 1);
        ASSERT_NE(POPUPMSG_pText, nullptr);
        EXPECT_STREQ(POPUPMSG_pText, c.text);
        EXPECT_EQ(!testsupport::ReadWholeFile(SaveFile()).empty(), c.saved);
        if (c.saved) {
            EXPECT_EQ(POPUPMSG_nKeyWaitFrame, 3);
        }
        POPUPMSG_Free();
    }
}

}  // namespace

}  // namespace gamestate_play_save_test
