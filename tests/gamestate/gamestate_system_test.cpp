// The system page over the play fixture: its five entries (entry 3 keeps its earlier row and does
// nothing), saving through the save module's command with its box (saved 12, not saved 13, not
// here 30), the end-game question (declining keeps the page), the option and help pages and back
// from each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/state_game.h"
#include "host/host_paths.h"
#include "play_fixture.h"
#include "support/pool_characters.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"

namespace gamestate_system_test {

namespace {

using playtest::PlayTest;

constexpr int kUp = 2, kDown = 3, kSelect = 4, kBack = 18;

std::string TextOf(int row) { return "text " + std::to_string(row); }

class SystemPage : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        for (int row : {12, 13, 21, 30}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 3000 + row);
            t.Text(3000 + row, TextOf(row));
        }
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        Start();
        GAMESTATE_SetState(GAMESTATE_SYSTEM);
        ASSERT_NE(GAMESYSTEM_pListBox, nullptr);
        host::trace_take();
    }
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PlayTest::TearDown();
    }
    static void Choose(int entry) {
        GAMESYSTEM_pListBox->nFocus = static_cast<int8_t>(entry);
        GAMESTATE_PressKeySystem(Key(kSelect));
    }
    static std::string Message() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
};

TEST_F(SystemPage, TheEntriesAndTheirRows) {
    const int rows[GAMESYSTEM_ENTRY_COUNT] = {28, 29, 30, 0, 32};
    for (int i = 0; i < GAMESYSTEM_ENTRY_COUNT; ++i) EXPECT_EQ(GAMESYSTEM_nListBox[i], rows[i]) << i;
    EXPECT_EQ(GAMESYSTEM_pListBox->nCount, GAMESYSTEM_ENTRY_COUNT);
    EXPECT_EQ(GAMESYSTEM_pListBox->nFocus, 0);
    // Movement keys go to the list, wrapping round.
    GAMESTATE_PressKeySystem(Key(kUp));
    EXPECT_EQ(GAMESYSTEM_pListBox->nFocus, 4);
    GAMESTATE_PressKeySystem(Key(kDown));
    EXPECT_EQ(GAMESYSTEM_pListBox->nFocus, 0);
}

// The save module's own command answers: 12 when saved, 13 when the file cannot be written (a
// folder stands where the slot's file goes; the old state stays), 30 on a map without saving.
TEST_F(SystemPage, SavingAnswersWithTheSaveModulesBoxes) {
    char name[96];
    SAVE_GetSaveFileName(GAMEINFO_nActiveSlot, name);
    const std::string slotFile = host::app_paths().documents + "/" + name;
    struct Case {
        const char* what;
        int map;
        bool blocked;
        int text;
        bool written;
    } cases[] = {
        {"saved", playtest::kTown, false, 12, true},
        {"not written", playtest::kTown, true, 13, false},
        {"not here", playtest::kNoSave, false, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(slotFile);
        if (c.blocked) std::filesystem::create_directory(slotFile);
        MAP_nID = c.map;
        Choose(0);
        EXPECT_EQ(Message(), TextOf(c.text));
        EXPECT_EQ(POPUPMSG_fpOK, nullptr) << "the box's OK only closes it";
        EXPECT_EQ(std::filesystem::is_regular_file(slotFile), c.written);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
        POPUPMSG_Free();
    }
    std::filesystem::remove_all(slotFile);
}

TEST_F(SystemPage, EntryThreeDoesNothing) {
    slot.Start();
    Choose(3);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
    EXPECT_FALSE(slot.Written());
}

TEST_F(SystemPage, DecliningTheEndGameQuestionKeepsThePage) {
    Choose(4);
    ASSERT_EQ(Message(), TextOf(21));
    EXPECT_EQ(POPUPMSG_fpOK, &GAMESYSTEM_ConfirmExitOK);
    POPUPMSG_Callback no = POPUPMSG_fpCancel;
    POPUPMSG_Free();
    if (no != nullptr) no(0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
}

TEST_F(SystemPage, HelpAndOptionsGoBackToTheSystemPage) {
    struct Case {
        int entry, state;
    };
    for (const Case c : {Case{1, GAMESTATE_HELP}, Case{2, GAMESTATE_OPTION}}) {
        Choose(c.entry);
        ASSERT_EQ(GAMESTATE_nState, c.state);
        EXPECT_EQ(GAMESYSTEM_pListBox, nullptr) << "leaving the page frees its list";
        GAMESTATE_fpPressKey(Key(kSelect));
        EXPECT_EQ(GAMESTATE_nState, c.state) << "other keys do nothing";
        GAMESTATE_fpPressKey(Key(kBack));
        ASSERT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
        ASSERT_NE(GAMESYSTEM_pListBox, nullptr);
    }
    GAMESTATE_PressKeySystem(Key(kBack));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
}

}  // namespace

}  // namespace gamestate_system_test
