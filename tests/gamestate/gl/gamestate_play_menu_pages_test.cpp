// The key pages of the game menu in the sample game, headless on the virtual clock, by the run
// script tests/scripts/menu_pages.txt: the wolf hunt's report takes the hero from level 1 to
// level 4 in one step, with three status points, three skill points, an iron helmet and the
// priest's seal; then the character page divides the three points over three stats and applies
// them, the equipment page puts the helmet on from the head slot's list, the skill page learns a
// skill after its comparison question, the party page swaps two places and turns a companion's
// skill use off in the AI settings, the mercenary manager opens, the system page saves, and the
// seal, used from the inventory page on the priest, opens her second skill slot after its question
// box; back in play the town is painted again. A level-up after the division keeps the points
// where they were put.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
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
#include "world/s_inventory.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_skillseal.h"

namespace gamestate_play_menu_pages_test {

namespace {

constexpr int kCharacterPage = 4, kEquipPage = 5, kPartyPage = 7, kManager = 39, kAIPage = 41;
constexpr int kInvenPage = 6;
constexpr uint32_t kIronHelmet = 1;
constexpr int kPriestSeal = 666;
constexpr int kPriestClass = 4, kSealedSlot = 1;  // the seal names the priest's second slot
constexpr int kHead = 0, kLearnedSkill = 108;

class MenuPages : public testsupport::AppletTest {
protected:
    // Pixels of the focus colour (the ends of a focused button) in a rectangle of logical points.
    static int FocusIn(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::array<int, 4> p = Logical(x, y);
                n += p[2] > p[0] + 80 && p[2] > p[1] + 30;
            }
        return n;
    }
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
    // The wolf hunt of quest_log.txt before the menu pages, the party clear of the controls until
    // it is back in the town.
    watch.Rest(400, 1000);
    watch.InSight(2860);
    DelegateCall_startClet();
    RunUntil(3270);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    CHARACTER* hero = PLAYER_pMainPlayer;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->nLevel, 4) << "the hunt's report takes the hero from level 1 to level 4 at once";
    ASSERT_EQ(CHAR_GetStatusPoint(hero), 3) << "a point a level gained";
    ASSERT_EQ(CHAR_GetSkillPoint(hero), 3);
    EXPECT_EQ(hero->pEquip[kHead], nullptr);
    const std::array<int8_t, 3> stats = {hero->pStatMain[0], hero->pStatMain[1], hero->pStatMain[2]};

    // The character page: a point on each of the first three stats, applied after the question.
    RunUntil(3300);
    EXPECT_EQ(GAMESTATE_nState, kCharacterPage);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_DIVIDING);
    RunUntil(3330);
    for (int stat = 0; stat < 3; ++stat) EXPECT_EQ(STATUSDIVIDE_nStatus[stat], 1) << "stat " << stat;
    EXPECT_EQ(STATUSDIVIDE_nPoint, 0);
    EXPECT_TRUE(RunUntilSeen(3364, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_fpOK == &STATUSDIVIDE_ApplyStatus; }))
        << "the apply question";
    RunUntil(3375);
    EXPECT_EQ(CHARACTERMENU_nState, CHARACTERMENU_SHEET);
    for (int stat = 0; stat < 3; ++stat) EXPECT_EQ(hero->pStatMain[stat], stats[stat] + 1) << "stat " << stat;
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
    // Yes, which select answers, shows its focus; no does not.
    RunUntil(g_nGlobalFrame + 2);
    EXPECT_EQ(POPUPMSG_nIndex, 0);
    EXPECT_GT(FocusIn(178, 200, 228, 248), 60) << "yes focused";
    EXPECT_EQ(FocusIn(236, 200, 300, 248), 0) << "no not focused";
    RunUntil(3525);
    const ACT* learned = CHAR_FindAction(hero, kLearnedSkill);
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->nLevel, 1);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 2) << "one of the three points spent";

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

    // The inventory page, on the priest: the seal's question box, and yes opens her slot; the
    // seal is gone from the bags.
    ASSERT_EQ(companion->nClass, kPriestClass);
    EXPECT_EQ(CHAR_IsSkillOpen(companion, kSealedSlot), 0);
    EXPECT_NE(INVEN_HaveItem(kPriestSeal), 0);
    RunUntil(3830);
    EXPECT_EQ(GAMESTATE_nState, kInvenPage);
    EXPECT_EQ(PARTY_GetMenuCharacter(), companion);
    EXPECT_TRUE(RunUntilSeen(3869, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_fpOK == &SKILLSEAL_PressOK; }))
        << "the seal's question";
    EXPECT_EQ(SKILLSEAL_pCharacter, companion);
    {
        // The box is laid out in the frame buffer, which is stretched over the screen: its question
        // stands inside it (the box's left edge at 151 points), not at the frame's numbers read as
        // points (from 136).
        RunUntil(g_nGlobalFrame + 2);
        const auto darkIn = [](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::array<int, 4> p = Logical(x, y);
                    n += p[0] + p[1] + p[2] < 200;
                }
            return n;
        };
        EXPECT_EQ(darkIn(130, 105, 150, 170), 0) << "nothing of the question left of the box";
        EXPECT_GT(darkIn(170, 137, 310, 200), 100) << "the question inside the box";
        // Yes, which select answers, shows its focus; no does not.
        EXPECT_EQ(POPUPMSG_nIndex, 0);
        EXPECT_GT(FocusIn(216, 192, 266, 235), 60) << "yes focused";
        EXPECT_EQ(FocusIn(268, 192, 330, 235), 0) << "no not focused";
    }
    EXPECT_TRUE(RunUntilSeen(3889, [] { return (POPUPMSG_bOn & 1) != 0 && POPUPMSG_pText != nullptr; }));
    EXPECT_STRNE(POPUPMSG_pText, "Every skill is open already.");
    EXPECT_EQ(CHAR_IsSkillOpen(companion, kSealedSlot), 1);
    EXPECT_EQ(INVEN_HaveItem(kPriestSeal), 0);

    // Back in play the town is painted again, not the page, and the hero wears the helmet; the
    // companion keeps its setting and its opened slot.
    RunUntil(3990);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    for (int i = 0; i < 3; ++i) EXPECT_NE(Logical(places[i][0], places[i][1]), page[i]) << "place " << i;
    ASSERT_NE(hero->pEquip[kHead], nullptr);
    EXPECT_EQ(ITEM_GetItemData(hero->pEquip[kHead]), kIronHelmet);
    EXPECT_EQ(CHAR_GetSkillUsage(companion), 0);
    EXPECT_EQ(CHAR_IsSkillOpen(companion, kSealedSlot), 1);

    // A level-up after the division keeps the points on the stats they were put on: the main
    // stats gain only the new level's one point of share.
    const auto total = [hero] {
        int sum = 0;
        for (int stat = 0; stat < CHAR_STAT_COUNT; ++stat) sum += hero->pStatMain[stat];
        return sum;
    };
    const std::array<int8_t, 3> divided = {hero->pStatMain[0], hero->pStatMain[1], hero->pStatMain[2]};
    const int before = total();
    CHAR_AddExperience(hero, static_cast<int32_t>(CHAR_GetNextExperience(hero)));
    EXPECT_EQ(hero->nLevel, 5);
    for (int stat = 0; stat < 3; ++stat) EXPECT_GE(hero->pStatMain[stat], divided[stat]) << "stat " << stat;
    EXPECT_EQ(total(), before + 1);
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 1) << "the new level's point";
}

}  // namespace

}  // namespace gamestate_play_menu_pages_test
