// The key pages of the game menu in the sample game, headless on the virtual clock, by the run
// script tests/scripts/menu_pages.txt: the wolf hunt's report takes the hero to level 2 with a
// status point, a skill point and an iron helmet; then the character page divides and applies the
// point, the equipment page puts the helmet on from the head slot's list, the skill page learns a
// skill after its comparison question, the party page swaps two places and turns a companion's
// skill use off in the AI settings, the mercenary manager opens, and the system page saves; back
// in play the town is painted again. A level-up after the division keeps the point where it was
// put.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_ai.h"
#include "gamestate/gamestate_character.h"
#include "gamestate/gamestate_equip.h"
#include "gamestate/gamestate_party.h"
#include "gamestate/gamestate_skill.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kCharacterPage = 4, kEquipPage = 5, kPartyPage = 7, kManager = 39, kAIPage = 41;
constexpr uint32_t kIronHelmet = 1;
constexpr int kHead = 0, kLearnedSkill = 108;

class MenuPages : public testsupport::AppletTest {
protected:
    // Runs frame by frame until the condition holds, at most up to the last frame.
    template <class Condition>
    bool RunUntilSeen(uint32_t last, Condition seen) {
        while (g_nGlobalFrame < last) {
            if (seen()) return true;
            RunUntil(g_nGlobalFrame + 1);
        }
        return seen();
    }
};

TEST_F(MenuPages, TheLevelledHeroUsesEveryKeyPage) {
    LoadScript("menu_pages.txt");
    DelegateCall_startClet();
    RunUntil(3270);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    CHARACTER* hero = PLAYER_pMainPlayer;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->nLevel, 2) << "the hunt's report levels the hero up";
    ASSERT_EQ(CHAR_GetStatusPoint(hero), 1);
    ASSERT_EQ(CHAR_GetSkillPoint(hero), 1);
    EXPECT_EQ(hero->pEquip[kHead], nullptr);
    const int8_t firstStat = hero->pStatMain[0];

    // The character page: the point goes on the first stat and is applied after the question.
    RunUntil(3300);
    EXPECT_EQ(GAMESTATE_nState, kCharacterPage);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_DIVIDING);
    RunUntil(3310);
    EXPECT_EQ(STATUSDIVIDE_nStatus[0], 1);
    EXPECT_EQ(STATUSDIVIDE_nPoint, 0);
    EXPECT_TRUE(RunUntilSeen(3364, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_fpOK == &STATUSDIVIDE_ApplyStatus; }))
        << "the apply question";
    RunUntil(3375);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    EXPECT_EQ(hero->pStatMain[0], firstStat + 1);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 0);

    // The equipment page: the head slot's list, then the helmet on the head.
    RunUntil(3415);
    EXPECT_EQ(GAMESTATE_nState, kEquipPage);
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_LIST);
    RunUntil(3430);
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_SLOTS);
    ASSERT_NE(hero->pEquip[kHead], nullptr);
    EXPECT_EQ(ITEM_GetItemData(hero->pEquip[kHead]), kIronHelmet);

    // The skill page: the question with the comparison, then the skill learned for the point.
    RunUntil(3470);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SKILL);
    EXPECT_EQ(CHAR_FindAction(hero, kLearnedSkill), nullptr);
    EXPECT_TRUE(RunUntilSeen(3514, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_fpOK == &SKILLMENU_LearnSkill; }))
        << "the learning question";
    RunUntil(3525);
    const ACT* learned = CHAR_FindAction(hero, kLearnedSkill);
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->nLevel, 1);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 0);

    // The party page: the hero swaps places with the first companion, whose skill use goes off.
    RunUntil(3560);
    EXPECT_EQ(GAMESTATE_nState, kPartyPage);
    CHARACTER* companion = PARTY_pChar[1];
    ASSERT_EQ(PARTY_pChar[0], hero);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(CHAR_GetSkillUsage(companion), 1);
    RunUntil(3600);
    EXPECT_EQ(PARTY_pChar[0], companion);
    EXPECT_EQ(PARTY_pChar[1], hero);
    EXPECT_EQ(GAMEPARTY_nState, GAMEPARTY_NORMAL);
    RunUntil(3640);
    EXPECT_EQ(GAMESTATE_nState, kAIPage);
    EXPECT_EQ(PARTY_GetMenuCharacter(), companion);
    RunUntil(3650);
    EXPECT_EQ(CHAR_GetSkillUsage(companion), 0);
    RunUntil(3665);
    EXPECT_EQ(GAMESTATE_nState, kPartyPage);

    // The mercenary manager, and back.
    RunUntil(3675);
    EXPECT_EQ(GAMESTATE_nState, kManager);
    RunUntil(3695);
    EXPECT_EQ(GAMESTATE_nState, kPartyPage);

    // The system page saves, and the box says so.
    RunUntil(3730);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SYSTEM);
    // Below the page's list, where play shows the town.
    const int places[][2] = {{120, 240}, {240, 250}, {360, 260}};
    std::array<int, 4> page[3];
    for (int i = 0; i < 3; ++i) page[i] = Logical(places[i][0], places[i][1]);
    EXPECT_TRUE(RunUntilSeen(3759, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_pText != nullptr; }));
    EXPECT_STREQ(POPUPMSG_pText, "Your game has been saved.");
    EXPECT_EQ(SAVE_CheckFile(), 1);

    // Back in play the town is painted again, not the page, and the hero wears the helmet; the
    // companion keeps its setting.
    RunUntil(3800);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    for (int i = 0; i < 3; ++i) EXPECT_NE(Logical(places[i][0], places[i][1]), page[i]) << "place " << i;
    ASSERT_NE(hero->pEquip[kHead], nullptr);
    EXPECT_EQ(ITEM_GetItemData(hero->pEquip[kHead]), kIronHelmet);
    EXPECT_EQ(CHAR_GetSkillUsage(companion), 0);

    // A level-up after the division keeps the point on the stat it was put on: the main stats
    // gain only the new level's one point of share.
    const auto total = [hero] {
        int sum = 0;
        for (int stat = 0; stat < CHAR_STAT_COUNT; ++stat) sum += hero->pStatMain[stat];
        return sum;
    };
    const int8_t divided = hero->pStatMain[0];
    const int before = total();
    CHAR_AddExperience(hero, static_cast<int32_t>(CHAR_GetNextExperience(hero)));
    EXPECT_EQ(hero->nLevel, 3);
    EXPECT_GE(hero->pStatMain[0], divided);
    EXPECT_EQ(total(), before + 1);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 1) << "the new level's point";
}

}  // namespace
