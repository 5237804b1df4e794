// The touch game menu's character pages in the sample game, headless on the virtual clock: the
// save of tests/scripts/touch_pages_save.txt is made first (the guild's hire of guild_hire.txt
// and the walk into the wait room, whose map change saves, then the elder's wolf hunt taken from
// him and saved by a second walk into the wait room); a second start in the same home plays
// tests/scripts/touch_pages.txt from that save: the status page's AI dialog sets skill use off and
// saves, the hero's sword goes into the bag and back onto the hero by dragging, Power Strike is
// registered on the pad's third slot from the skill page, the hired mercenary is chosen on the
// party page and paged through its views, and the quest list is dragged, its group opened and
// closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_system.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "gamestate/gamestate_quest.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "host/host_paths.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/save_world.h"
#include "touch/w_AIConfig.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_quest.h"
#include "frontend/s_save.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_mercenary_system.h"
#include "world/s_player.h"

namespace gamestate_play_touch_pages_test {

namespace {

constexpr int kPlay = 2, kMenu = 3;
constexpr int kWeaponSlot = 6, kThirdSlot = 2, kHiredSlot = 3, kWolfHunt = 1, kWaitRoom = 97;

class TouchPagesPlay : public testsupport::AppletTest {
protected:
    void Play(uint32_t frames) { RunWithTouches(frames, true); }
    // The skill usage the active slot's file holds for the party member of a roster slot; -1 when
    // the record does not load.
    static int SavedSkillUsage(int8_t mercenarySlot) {
        CHARACTER* saved = SAVE_LoadCharacterDirect(GAMEINFO_nActiveSlot, mercenarySlot);
        if (saved == nullptr) return -1;
        const int usage = CHAR_GetSkillUsage(saved);
        CHARSYSTEM_Free(saved);
        return usage;
    }
    testsupport::SlotWatch slot;
};

TEST_F(TouchPagesPlay, TheCharacterPagesFromASaveWithAHiredMercenary) {
    // The save: the guild's hire and the walk into the wait room, whose map change saves; then the
    // elder's wolf hunt, taken from him, and the wait room again, which saves it.
    LoadScript("touch_pages_save.txt");
    DelegateCall_startClet();
    Play(1060);
    ASSERT_NE(MERCENARYSYSTEM_pSlotList, nullptr);
    ASSERT_NE(MERCENARYSYSTEM_pSlotList[kHiredSlot].nFlags & MERCENARYSLOT_USED, 0) << "the mercenary is hired";
    Play(1430);
    ASSERT_EQ(MAP_nID, 0) << "back in the town";
    ASSERT_EQ(QUESTSYSTEM_pState[kWolfHunt], 1) << "the elder's wolf hunt taken";
    slot.Start();
    Play(1660);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_EQ(MAP_nID, kWaitRoom);
    ASSERT_TRUE(slot.Written()) << "the walk into the wait room saved it";

    Restart("touch_pages.txt");
    DelegateCall_startClet();
    Play(95);
    ASSERT_EQ(GAMESTATE_nState, kMenu) << "the pad's menu button";
    CHARACTER* hero = PLAYER_pMainPlayer;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(CHAR_GetSkillUsage(hero), 1);

    // Status and the AI dialog: skill use off, OK, saved.
    Play(135);
    EXPECT_EQ(TouchUIView_getState(), 1);
    ASSERT_NE(AIConfig_pSave, nullptr) << "the AI button opened the dialog";
    slot.Start();
    Play(150);
    EXPECT_EQ(AIConfig_pSave->nSkillUsage, 0);
    EXPECT_EQ(CHAR_GetSkillUsage(hero), 1) << "not before OK";
    Play(170);
    EXPECT_EQ(AIConfig_pSave, nullptr);
    EXPECT_EQ(TouchUIView_bAIConfig, 0);
    EXPECT_EQ(CHAR_GetSkillUsage(hero), 0);
    EXPECT_TRUE(slot.Written());
    EXPECT_EQ(SavedSkillUsage(hero->nMercenarySlot), 0) << "the save holds the hero's new setting";

    // Equipment: the sword into the bag, then back onto the hero.
    ITEM* sword = CHAR_GetEquipItem(hero, kWeaponSlot);
    ASSERT_NE(sword, nullptr);
    Play(225);
    EXPECT_EQ(TouchUIView_getState(), 2);
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), nullptr);
    EXPECT_EQ(INVEN_pItem[0][3], sword);
    Play(265);
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), sword);
    EXPECT_EQ(INVEN_pItem[0][3], nullptr);

    // Skills: off the bar, to the bar, dropped on the pad's third slot, back on the skill page.
    Play(370);
    EXPECT_EQ(TouchUIView_getState(), 12) << "the shortcut page";
    const int32_t scale = gVpControl[kThirdSlot + 3].scale;
    Play(415);
    EXPECT_EQ(TouchUIView_getState(), 3);
    EXPECT_EQ(CHAR_GetShortcutType(hero, kThirdSlot), 1);
    EXPECT_EQ(CHAR_GetShortcutID(hero, kThirdSlot), selectedSkill) << "Power Strike";
    EXPECT_EQ(gVpControl[kThirdSlot + 3].scale, scale) << "the bump gave the slot its scale back";
    EXPECT_EQ(gVpControl[VP_MENU].used, 1u) << "the pad objects are shown again";

    // Party: the hired mercenary, then its three views in turn.
    Play(455);
    EXPECT_EQ(TouchUIView_getState(), 4);
    EXPECT_EQ(MERCENARYMANAGERMENU_nSlot, kHiredSlot);
    ASSERT_NE(MERCENARYMANAGERMENU_pCharacter, nullptr);
    EXPECT_EQ(g_uiView.nSelection, kHiredSlot - 1);
    for (auto [frame, view] : {std::pair{475u, 1}, {495u, 2}, {515u, 0}}) {
        Play(frame);
        EXPECT_EQ(Party_state, view) << frame;
    }

    // Quests: the list dragged 30 pixels down, the group opened and closed.
    Play(535);
    ASSERT_EQ(TouchUIView_getState(), 5);
    ASSERT_NE(questList.pHead, nullptr);
    EXPECT_EQ(questList.pHead->rect.y1, 60);
    Play(570);
    EXPECT_EQ(questList.pHead->rect.y1, 90);
    Play(600);
    EXPECT_EQ(QUESTMENU_nState, 1) << "the group's description";
    Play(630);
    EXPECT_EQ(QUESTMENU_nState, 0);

    // The close button: play resumes.
    Play(660);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
}

}  // namespace

}  // namespace gamestate_play_touch_pages_test
