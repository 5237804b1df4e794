// The quest log sub-state over quest tables of the test's own and a sprite pack 9 whose content
// box edges are plain colours: the five empty rows of an empty log, a group listed only for a
// hidden quest described as empty, the main group's mark, and the keys of the list and of the
// description.
#include "gamestate/gamestate_quest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "play_fixture.h"
#include "support/bundle_images.h"
#include "support/image_font.h"
#include "support/sprite_pack.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_quest.h"

namespace gamestate_quest_test {

namespace {

using playtest::PlayTest;
using sprtest::Bytes;

uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }
const uint16_t kSide = Rgb(0, 0, 248), kEdge = Rgb(248, 0, 0);

Bytes Solid(int w, int h, uint16_t colour) {
    return sprtest::sprite_own(w, h, 0, 0, {colour, colour}, std::vector<uint8_t>(static_cast<size_t>(w * h), 0));
}

// Sprite 46 (the content boxes' sides) and 52 (their top and bottom); the others empty.
Bytes BoxPack() {
    sprtest::Pack p;
    const Bytes none = sprtest::sprite_own(1, 1, 0, 0, {0, 0}, {0}, true);
    for (int id = 0; id < 53; ++id) {
        Bytes s = none;
        if (id == 46) s = Solid(2, 4, kSide);
        if (id == 52) s = Solid(4, 2, kEdge);
        p.sprites.push_back({s});
    }
    return sprtest::build_pack(p);
}

// Quests: 0 in group 0 (main), 1 in group 1, 2 hidden in group 1, 3 in group 2.
enum { kMainQuest = 0, kSideQuest = 1, kHiddenQuest = 2, kThirdQuest = 3 };
enum { kDown = 3, kSelect = 4, kBack = 18 };

class QuestLog : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        t.Size(EXCELDATA_QUESTINFOBASE, 32).Size(EXCELDATA_QUESTGROUPBASE, 3);
        t.At(EXCELDATA_QUESTGROUPBASE, 0).u16(0, 4100).u8(2, 1);
        t.At(EXCELDATA_QUESTGROUPBASE, 1).u16(0, 4101);
        t.At(EXCELDATA_QUESTGROUPBASE, 2).u16(0, 4102);
        t.Text(4100, "The wolves").Text(4101, "Errands").Text(4102, "Letters");
        const struct {
            int id, group, flags, text;
        } quests[] = {{kMainQuest, 0, 0, 4110}, {kSideQuest, 1, 0, 4111}, {kHiddenQuest, 1, 0x20, 4112},
                      {kThirdQuest, 2, 0, 4113}};
        for (const auto& q : quests)
            t.At(EXCELDATA_QUESTINFOBASE, q.id).u16(0, q.group).u16(8, -1).u8(12, 0).u8(13, q.flags).u16(14, q.text);
        t.Text(4110, "Drive the wolves off.").Text(4111, "Fetch water.").Text(4112, "A secret.");
        t.Text(4113, "Carry a letter.");
    }
    void SetUp() override {
        PlayTest::SetUp();
        std::vector<Bytes> packs(10);
        packs[9] = BoxPack();
        const Bytes file = sprtest::build_file_pack(packs);
        std::ofstream(host::app_paths().documents + "/i_pack.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        FILEPACK_Reset();
        SNASYS_Reset();
        ASSERT_TRUE(FILEPACK_LoadMemory());
        ASSERT_EQ(GAMELOADER_CreateSprites(), 1);
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        QUESTMENU_nState = 0;
        bx = GAMEMENU_nFrameBX;
        by = GAMEMENU_nFrameBY;
    }
    void TearDown() override {
        QUESTSYSTEM_DestroyGroupDesc();
        QUESTMENU_nState = 0;
        SNASYS_Reset();
        FILEPACK_Reset();
        PlayTest::TearDown();
    }
    static void Active(int q, int state) {
        ASSERT_EQ(QUESTSYSTEM_Add(q), 1);
        QUESTSYSTEM_pState[q] = static_cast<uint8_t>(state);
    }
    // Opens the log as the game menu's quest tab does.
    static void Open() {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        GAMESTATE_SetState(9);
    }
    static void Press(int role) { GAMESTATE_PressKeyQuest(KEYSET_nData[role]); }
    static uint16_t Px(int px, int py) {
        return static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer))[py * 480 + px];
    }
    void Draw() {
        GRP_Clear(0, 0, 0);
        GAMESTATE_DrawQuest();
    }

    int bx = 0, by = 0;
};

TEST_F(QuestLog, AnEmptyLogDrawsFiveEmptyRowsAndOnlyGoesBack) {
    Open();
    ASSERT_EQ(GAMESTATE_nState, 9);
    EXPECT_EQ(QUESTSYSTEM_nGroupListSize, 0);
    Draw();
    for (int i = 0; i < 5; ++i) {
        const int top = by + 35 + 18 * i;
        EXPECT_EQ(Px(bx + 11, top + 9), kSide) << "row " << i << " left side";
        EXPECT_EQ(Px(bx + 11 + 146, top + 9), kSide) << "row " << i << " right side";
        EXPECT_EQ(Px(bx + 11 + 70, top), kEdge) << "row " << i << " top";
        EXPECT_EQ(Px(bx + 11 + 70, top + 17), kEdge) << "row " << i << " bottom";
    }
    EXPECT_NE(Px(bx + 11 + 70, by + 35 + 90), kEdge) << "no sixth row";
    EXPECT_NE(Px(bx + 11 + 147, by + 35 + 9), kSide) << "rows are 147 wide";

    Press(kSelect);
    EXPECT_EQ(QUESTMENU_nState, 0);
    EXPECT_EQ(QUESTSYSTEM_nTextCtrlID, QUESTSYSTEM_NO_TEXT_CTRL);
    Press(kDown);
    EXPECT_EQ(GAMESTATE_nState, 9);
    Press(kBack);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
}

TEST_F(QuestLog, AGroupListedOnlyForAHiddenQuestIsDescribedAsEmpty) {
    QUESTSYSTEM_pState[kSideQuest] = 3;  // taken and rewarded before
    Active(kHiddenQuest, 1);
    Open();
    ASSERT_EQ(QUESTSYSTEM_nGroupListSize, 1);
    EXPECT_EQ(QUESTSYSTEM_pGroupList[0], 1);
    Press(kSelect);
    ASSERT_EQ(QUESTMENU_nState, 1);
    ASSERT_NE(QUESTSYSTEM_pText, nullptr);
    EXPECT_STREQ(QUESTSYSTEM_pText, "!! Empty !!");
    // The description's box at (17, 26) from the frame, in place of the rows.
    Draw();
    EXPECT_EQ(Px(bx + 17, by + 26 + 50), kSide);
    EXPECT_EQ(Px(bx + 17 + 60, by + 26), kEdge);
    EXPECT_NE(Px(bx + 11, by + 35 + 9), kSide) << "no list rows under the description";
}

TEST_F(QuestLog, KeysOfTheListAndOfTheDescription) {
    Active(kMainQuest, 1);
    Active(kSideQuest, 2);
    Active(kThirdQuest, 1);
    Open();
    ASSERT_EQ(QUESTSYSTEM_nGroupListSize, 3);
    ASSERT_NE(QUESTSYSTEM_pListBox, nullptr);

    // Movement goes to the list box; confirm describes the focused group.
    Press(kDown);
    EXPECT_EQ(QUESTSYSTEM_pListBox->nFocus, 1);
    Press(kSelect);
    ASSERT_EQ(QUESTMENU_nState, 1);
    ASSERT_NE(QUESTSYSTEM_pText, nullptr);
    EXPECT_STREQ(QUESTSYSTEM_pText, "Fetch water.");

    // In the description other keys do nothing; back and confirm both free it and return.
    for (int closing : {kBack, kSelect}) {
        Press(kDown);
        EXPECT_EQ(QUESTMENU_nState, 1);
        EXPECT_EQ(QUESTSYSTEM_pListBox->nFocus, 1) << "the list keeps its focus meanwhile";
        Press(closing);
        EXPECT_EQ(QUESTMENU_nState, 0) << closing;
        EXPECT_EQ(QUESTSYSTEM_pText, nullptr) << closing;
        EXPECT_EQ(QUESTSYSTEM_nTextCtrlID, QUESTSYSTEM_NO_TEXT_CTRL) << closing;
        EXPECT_EQ(GAMESTATE_nState, 9) << closing;
        Press(kSelect);
        ASSERT_EQ(QUESTMENU_nState, 1);
    }
    Press(kBack);
    Press(kBack);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
}

// The main group's "MAIN" mark is in the image font, which draws into the software layer: it is
// there when that layer goes to the screen, black (the glyphs' own ink) at the row's right end,
// and only on the main group's row.
TEST_F(QuestLog, TheMainGroupsMarkReachesTheScreen) {
    ASSERT_EQ(testsupport::LoadSampleImageFont(), 1);
    Active(kMainQuest, 1);
    Active(kSideQuest, 1);
    Open();
    ASSERT_EQ(QUESTSYSTEM_nGroupListSize, 2);
    ASSERT_EQ(QUESTSYSTEM_pGroupList[0], 0);
    const auto flush = __RZ_grpFlushLcd;
    __RZ_grpFlushLcd = testsupport::CaptureFlush;
    testsupport::g_flushed.clear();
    GRP_Clear(255, 255, 255);
    GAMESTATE_DrawQuest();
    __RZ_grpFlushLcd = flush;
    IMGFONT_Reset();
    ASSERT_EQ(testsupport::g_flushed.size(), static_cast<size_t>(480 * 320));
    // Ink pixels in the mark's place, 21 x 7 from (row x + 147 - 23, row y + 3), of each row.
    const auto inked = [&](int row) {
        int n = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 21; ++x) n += testsupport::g_flushed[(by + 35 + 18 * row + 3 + y) * 480 + bx + 11 + 124 + x] == 0;
        return n;
    };
    EXPECT_GE(inked(0), 40) << "the main group's row";
    EXPECT_EQ(inked(1), 0) << "the side group's row";
    // Left of the mark the row holds no ink of it.
    int before = 0;
    for (int y = 0; y < 7; ++y) before += testsupport::g_flushed[(by + 35 + 3 + y) * 480 + bx + 11 + 123] == 0;
    EXPECT_EQ(before, 0);
}

// The touch game menu opens the log from its quest tab.
TEST_F(QuestLog, TheGameMenusQuestTabOpensTheLog) {
    Active(kMainQuest, 1);
    GAMESTATE_SetState(GAMESTATE_GAME_MENU);
    GAMEMENU_nTabIndex = 4;
    KEY_nCode = KEYSET_nData[kSelect];
    KEY_bPressed = 1;
    TouchUIView_Draw();
    EXPECT_EQ(GAMESTATE_nState, 9);
    EXPECT_EQ(QUESTSYSTEM_nGroupListSize, 1);
}

}  // namespace

}  // namespace gamestate_quest_test
