// The game menu's system pages, headless on the virtual clock, by the run script
// tests/scripts/menu_system.txt: the system list opens help, whose arrows turn to a long text and
// back round to the screenshot page, where a held callout stays; settings turns the sound off (the
// music stops) and automatic saving off; the pad customisation page drags the attack button,
// scales it with the knob and saves it with Yes, closes, and the settings page's close writes the
// file; back in play the pad has the new layout, which a second run in the same home keeps; the
// system list saves (text 12), and quit with Yes ends the game for the main menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "graphics/sgl/SGL.h"
#include "shell/CustomWrapper.h"
#include "gamestate/state_game.h"
#include "host/host_paths.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "touch/vp_control.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_SystemPages.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

namespace gamestate_play_menu_system_test {

namespace {

constexpr int kPlay = 2, kMenu = 3;

class MenuSystemScript : public testsupport::AppletTest {
protected:
    // The attack button's place in environment.inf as it stands in Documents; -1 when unread.
    static int32_t FileAttackX() {
        std::ifstream in(host::app_paths().documents + "/environment.inf", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < APPINFO_ENV_SIZE) return -1;
        return MEM_ReadInt16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 + 8 * (VP_ATTACK - 1));
    }
    static std::string BoxText() { return POPUPMSG_bOn & 1 && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    void Play(uint32_t frames) { RunWithTouches(frames, true); }
};

TEST_F(MenuSystemScript, HelpSettingsThePadLayoutSaveAndQuit) {
    LoadScript("menu_system.txt");
    DelegateCall_startClet();
    Play(112);
    ASSERT_EQ(GAMESTATE_nState, kMenu);
    ASSERT_EQ(TouchUIView_getState(), 6);

    // Help, its arrows and a held callout.
    Play(135);
    ASSERT_EQ(TouchUIView_getState(), 7);
    EXPECT_EQ(helpIndex, 0);
    Play(155);
    EXPECT_EQ(helpIndex, 1);
    ASSERT_NE(imgHelp, nullptr);
    EXPECT_GT(GRPX_GetStringImageHeight(imgHelp), 153) << "the long text scrolls";
    Play(175);
    EXPECT_EQ(helpIndex, 2);
    Play(212);
    EXPECT_EQ(helpIndex, 0);
    Play(240);
    EXPECT_EQ(tutorialIdx, 3);
    EXPECT_EQ(isPressed, 1);
    Play(258);
    EXPECT_EQ(tutorialIdx, 3) << "held";
    Play(290);
    EXPECT_EQ(TouchUIView_getState(), 6);

    // Settings: sound and automatic saving off.
    Play(312);
    ASSERT_EQ(TouchUIView_getState(), 8);
    Play(330);
    EXPECT_EQ(envInfoData[0] & 0x02, 0);
    Play(350);
    EXPECT_EQ(envInfoData[0] & 0x04, 0);

    // The pad customisation page: the attack button dragged and scaled, then saved.
    Play(370);
    ASSERT_EQ(TouchUIView_getState(), 9);
    const int32_t fileX = FileAttackX();
    const int32_t startX = gVpControl[VP_ATTACK].x;
    EXPECT_EQ(fileX, startX) << "the file holds the default layout";
    Play(390);
    EXPECT_EQ(gVpState.nTouched, VP_ATTACK);
    EXPECT_EQ(gVpControl[VP_ATTACK].x, startX - 80);
    Play(410);
    const int32_t scale = gVpControl[VP_ATTACK].scale;
    EXPECT_GT(scale, 140) << "the knob slid right";
    EXPECT_EQ(isChanged, 1);
    Play(445);
    EXPECT_EQ(TouchUIView_getState(), 9) << "saving keeps the page";
    EXPECT_EQ(isChanged, 0);
    EXPECT_EQ(MEM_ReadInt16(envInfoData + 2 + 8 * (VP_ATTACK - 1)), startX - 80);
    Play(480);
    EXPECT_EQ(TouchUIView_getState(), 8);
    EXPECT_EQ(FileAttackX(), fileX) << "not written before the settings page closes";
    Play(500);
    EXPECT_EQ(TouchUIView_getState(), 6);
    EXPECT_EQ(FileAttackX(), startX - 80);

    // Back in play with the new layout.
    Play(530);
    ASSERT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(gVpControl[VP_ATTACK].x, startX - 80);
    EXPECT_EQ(gVpControl[VP_ATTACK].scale, scale);
    EXPECT_EQ(gVpState.bCustomize, 0u);

    // Save, then quit with Yes.
    Play(595);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 12));
    Play(635);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 21));
    Play(700);
    EXPECT_EQ(STATE_nState, STATE_MENU) << "the main menu";

    // A second run in the same home lays the pad out as it was saved.
    Restart("town_walk.txt");
    DelegateCall_startClet();
    RunUntil(80);
    ASSERT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(gVpControl[VP_ATTACK].x, startX - 80);
    EXPECT_EQ(gVpControl[VP_ATTACK].scale, scale);
    EXPECT_EQ(envInfoData[0] & 0x06, 0) << "sound and automatic saving stay off";
}

}  // namespace

}  // namespace gamestate_play_menu_system_test
