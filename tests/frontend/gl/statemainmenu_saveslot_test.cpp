// The save slots on the sample bundle, headless on the virtual clock, over saves the game made:
// slot 0 a hero's save, slot 1 none, slot 2 a save whose bytes were damaged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/statemainmenu_saveslot.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "shell/run_script.h"
#include "shell/w_Extend.h"
#include "frontend/gl/screen_fixture.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_player.h"

namespace {

constexpr int32_t kSelect = -5, kBack = -16;

class SaveSlots : public testsupport::ScreenTest {
protected:
    // A new game of the class saved into slot 0, and a damaged copy of it as slot 2.
    void MakeSaves(int32_t heroClass) {
        BootToTitle();
        RunScript_HandGameEvent(RunScriptEvent{0, RUNSCRIPT_NEW_GAME, heroClass, 0});
        Step(30);
        ASSERT_EQ(STATE_nState, STATE_GAME);
        ASSERT_EQ(SAVE_Save(), 1);
        std::string bytes = testsupport::ReadWholeFile(Path(0));
        ASSERT_GT(bytes.size(), 64u);
        bytes[60] = static_cast<char>(bytes[60] ^ 0x20);
        tmp.write(Path(2).substr(tmp.path().size() + 1), bytes);
    }
    static std::string Path(int32_t slot) {
        char name[96];
        SAVE_GetSaveFileName(slot, name);
        return host::app_paths().documents + "/" + name;
    }
    // Enters the save slots from the menu with the enter type.
    void Enter(int32_t type) {
        STATE_Set(STATE_MENU);
        STATESAVESLOT_nEnterType = type;
        STATE_Set(STATE_SAVESLOT);
        Step();
    }
    // A slot chosen: the tap and the press animation.
    void Choose(int32_t slot) {
        Tap(240, 89 + 82 * slot);
        Step(4);
    }
    // The message box's text is text row of TEXTDATABASE.
    static void ExpectBox(int32_t row) {
        ASSERT_EQ(POPUPMSG_bOn, 1);
        const char* text = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(POPUPMSG_pText, text);
    }
    void Answer(int32_t key) {
        Step(5);  // past the frames in which the box swallows keys
        Key(key);
    }
};

TEST_F(SaveSlots, ThePreviewsShowTheHeroTheEmptySlotAndTheDamagedOne) {
    MakeSaves(1);
    Enter(1);
    const SAVESLOT* s0 = SAVE_GetSaveSlot(0);
    const SAVESLOT* s1 = SAVE_GetSaveSlot(1);
    const SAVESLOT* s2 = SAVE_GetSaveSlot(2);
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->nState, 2);
    EXPECT_EQ(s1->nState, 0);
    EXPECT_EQ(s2->nState, 1);
    const CHARACTER* hero = SAVESLOT_GetHero(const_cast<SAVESLOT*>(s0));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->nClass, 1);
    EXPECT_EQ(hero->nLevel, 1);
    // The panels are drawn over the background (GL): the first slot's centre differs from the
    // same point of the simple background behind the header.
    EXPECT_NE(Brightness(240, 89), 0);
}

TEST_F(SaveSlots, ContinuingAnEmptySlotShowsText10AndStays) {
    MakeSaves(0);
    Enter(1);
    Choose(1);
    ExpectBox(10);
    Answer(kSelect);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
}

// A damaged slot says so when continued (its own text row, not "That cannot be done right now."),
// the log names the slot and what failed, and nothing is written over the slot's badge: its centre
// looks as a loaded slot's does.
TEST_F(SaveSlots, ContinuingADamagedSlotSaysTheSaveIsDamaged) {
    MakeSaves(0);
    std::string log;
    host::log_capture(&log);
    Enter(1);
    host::log_capture(nullptr);
    EXPECT_NE(SAVE_GetSaveSlot(2)->nError & 7, 3);
    EXPECT_NE(log.find("save slot 2 is damaged (error 0): "), std::string::npos) << log;
    EXPECT_EQ(log.find("save slot 0 is damaged"), std::string::npos) << log;
    // The badge of slot 2 as drawn damaged, then as drawn when it shows slot 0's loaded preview.
    auto badge = [] {
        std::vector<int> points;
        for (int32_t dy = -10; dy <= 10; dy += 2) {
            for (int32_t dx = -14; dx <= 14; dx += 2) points.push_back(Brightness(240 + dx, 89 + 2 * 82 + dy));
        }
        return points;
    };
    const std::vector<int> damaged = badge();
    SAVESLOT* s2 = SAVE_GetSaveSlot(2);
    const SAVESLOT kept = *s2;
    *s2 = *SAVE_GetSaveSlot(0);
    Step();
    const std::vector<int> loaded = badge();
    *s2 = kept;
    EXPECT_EQ(damaged, loaded);
    Choose(2);
    ExpectBox(SAVE_TEXT_DAMAGED);
    EXPECT_STREQ(POPUPMSG_pText, "This saved game is damaged and cannot be continued.");
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
    Answer(kSelect);
    EXPECT_EQ(POPUPMSG_bOn, 0);
}

// A slot file that is a link to itself is a damaged slot: previewed as damaged, and the run
// script's continue goes back to the main menu saying the save is damaged.
TEST_F(SaveSlots, ASlotFileLinkedToItselfIsADamagedSlot) {
    MakeSaves(0);
    ASSERT_TRUE(std::filesystem::remove(Path(2)));
    ASSERT_EQ(symlink(Path(2).c_str(), Path(2).c_str()), 0);
    Enter(1);
    EXPECT_EQ(SAVE_GetSaveSlot(2)->nState, 1);
    Choose(2);
    ExpectBox(SAVE_TEXT_DAMAGED);
    Answer(kSelect);
    std::string log;
    host::log_capture(&log);
    RunScript_HandGameEvent(RunScriptEvent{0, RUNSCRIPT_CONTINUE, 2, 0});
    Step(30);
    host::log_capture(nullptr);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    ExpectBox(SAVE_TEXT_DAMAGED);
    EXPECT_NE(log.find("save slot 2 does not load"), std::string::npos) << log;
    POPUPMSG_Free();
}

TEST_F(SaveSlots, ASaveOfAnotherVersionOffersTheStorePage) {
    MakeSaves(0);
    ASSERT_TRUE(host::settings_set(host::kSettingRedirectServer, "http://links.example"));
    Enter(1);
    SAVESLOT* s = SAVE_GetSaveSlot(2);
    s->nState = 1;
    s->nError = static_cast<uint8_t>((2 << 3) | 3);  // the information block is not for this build
    Choose(2);
    ExpectBox(221);
    Answer(kSelect);
    EXPECT_EQ(host::opened_urls(), std::vector<std::string>{"http://links.example/r?c=8124"});
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
}

TEST_F(SaveSlots, ContinuingASavedSlotResumesItsGame) {
    MakeSaves(1);
    Enter(1);
    Tap(240, 89);
    // The release shows the busy indicator until the slot's click has run.
    EXPECT_TRUE(Extend_ActivityShown());
    Step(4);
    EXPECT_FALSE(Extend_ActivityShown());
    EXPECT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 0);
    Step(30);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);
    EXPECT_EQ(PLAYER_pMainPlayer->nClass, 1);
}

TEST_F(SaveSlots, ANewGameInAnOccupiedSlotDeletesItOnlyAfterYes) {
    MakeSaves(0);
    Enter(0);
    Choose(0);
    ExpectBox(9);
    Answer(kBack);  // No
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_TRUE(FILE_IsExist(Path(0).substr(host::app_paths().documents.size() + 1).c_str()));
    Choose(0);
    ExpectBox(9);
    Answer(kSelect);  // Yes: the file goes, and the box of text 194 says so
    EXPECT_FALSE(FILE_IsExist(Path(0).substr(host::app_paths().documents.size() + 1).c_str()));
    ExpectBox(194);
    EXPECT_EQ(STATE_nState, STATE_SAVESLOT);
    Answer(kSelect);
    EXPECT_EQ(STATE_nState, STATE_SELECTCLASS);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 0);
    EXPECT_EQ(CREATECHARACTER_nLoadType, 0);
}

TEST_F(SaveSlots, ANewGameInAnEmptySlotGoesToClassSelectionAndBackReturnsAtOnce) {
    MakeSaves(0);
    Enter(0);
    Choose(1);
    EXPECT_EQ(STATE_nState, STATE_SELECTCLASS);
    EXPECT_EQ(GAMEINFO_nActiveSlot, 1);
    Enter(0);
    Tap(456, 24);  // no animation: the release itself
    EXPECT_EQ(STATE_nState, STATE_MENU);
}

}  // namespace
