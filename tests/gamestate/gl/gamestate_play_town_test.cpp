// The town's quests and services, headless on the virtual clock. tests/scripts/town_quest.txt
// takes the elder's wolf hunt, lists his tasks, hunts five wolves in the field and reports back,
// and the elder offers the next quest at once; tests/scripts/town_rest.txt earns a slime's coins,
// drinks the town spring dry and pays for a night at the inn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_quest.h"

namespace gamestate_play_town_test {

namespace {

constexpr int kElder = 1, kWolves = 1, kCave = 2, kSlimes = 0;
constexpr int kPlay = 2, kNpc = 14, kNpcQuest = 15;

class TownQuest : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("town_quest.txt");
    }
    static std::vector<std::string> TitleLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < stringLineCnt && i < NPCBOX_NAME_LINES; ++i) lines.emplace_back(stringArray[i]);
        return lines;
    }
    static int Marker() {
        CHARACTER* elder = CHARSYSTEM_Find(CHAR_KIND_NPC, kElder);
        return elder != nullptr ? CHAR_GetInfoState(elder) : -1;
    }
    // The centred messages alive now, with whether each is drawn yellow (255, 255, 64; the font
    // colour is packed 0x00BBGGRR).
    static std::vector<std::pair<std::string, bool>> Messages() {
        std::vector<std::pair<std::string, bool>> out;
        for (int i = 0; INSTANTMSGSYSTEM_pPool != nullptr && i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            if (m.pText == nullptr || m.nKind != INSTANTMSG_CENTER) continue;
            const uint32_t c = m.nColor & 0xFFFFFFu;
            out.emplace_back(m.pText, c == (64u << 16 | 255u << 8 | 255u));
        }
        return out;
    }
};

TEST_F(TownQuest, TheElderSendsTheHeroAfterFiveWolvesPaysAndOffersTheCave) {
    // The script ends talking to the elder, the hero within his room: watched through the fights,
    // up to the way back, and the party clear of the controls until it is back in the town.
    watch.Rest(400, 2240);
    watch.InSight(2860);
    DelegateCall_startClet();
    RunUntil(100);
    ASSERT_EQ(MAP_nID, 0);
    // The wolves come first: the slimes wait for them.
    EXPECT_EQ(Marker(), CHAR_INFO_QUEST_OPEN);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kWolves), 1);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kSlimes), 0);

    int offered = -1, busyMarker = -1, doneMarker = -1;
    bool acceptBox = false, listed = false;
    std::vector<std::string> startTitle;  // the start box's title lines
    std::string startText;
    std::vector<std::string> progress;  // each new progress message in order
    std::vector<std::string> yellow;
    bool rewardBox = false;
    QUESTREWARD reward{};
    std::vector<std::string> rewardTitle;
    const uint32_t moneyBefore = INVEN_GetMoney();
    uint32_t moneyAtReport = 0;
    int next = -1;
    for (uint32_t f = 101; f <= 3280; ++f) {
        RunUntil(f);
        if (offered < 0 && GAMESTATE_nState == kNpcQuest) offered = QUESTSYSTEM_nActiveQuest;
        if (!acceptBox && QUESTSYSTEM_pState[kWolves] == 1 && (POPUPMSG_bOn & 1) != 0) {
            acceptBox = true;
            EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_QUEST);
            startTitle = TitleLines();
            startText = POPUPMSG_pText != nullptr ? POPUPMSG_pText : "";
        }
        if (busyMarker < 0 && QUESTSYSTEM_pState[kWolves] == 1 && GAMESTATE_nState == kPlay) busyMarker = Marker();
        if (!listed && GAMESTATE_nState == kNpc && NPCTASKLIST_nCount >= 1) {
            const NPCTASK* task = NPCTASKLIST_GetSlot(0);
            listed = task != nullptr && task->nType == NPCTASK_QUEST && task->nID == kWolves;
        }
        for (const auto& [text, met] : Messages()) {
            if (text.rfind("Grey Wolf: ", 0) != 0) continue;
            if (progress.empty() || progress.back() != text) progress.push_back(text);
            if (met && (yellow.empty() || yellow.back() != text)) yellow.push_back(text);
        }
        if (QUESTSYSTEM_pState[kWolves] == 2 && MAP_nID == 0 && GAMESTATE_nState == kPlay) {
            doneMarker = Marker();
            moneyAtReport = INVEN_GetMoney();
        }
        if (!rewardBox && QUESTSYSTEM_pState[kWolves] == 3 && (POPUPMSG_bOn & 1) != 0 &&
            POPUPMSG_fpDraw == QUESTSYSTEM_DrawReward) {
            rewardBox = true;
            reward = QUESTSYSTEM_Reward;
            rewardTitle = TitleLines();
            EXPECT_EQ(POPUPMSG_nParam, static_cast<uint64_t>(kWolves));
            EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_QUEST);
            EXPECT_EQ(GAMESTATE_nState, kNpcQuest);
        }
        if (next < 0 && rewardBox && (POPUPMSG_bOn & 1) == 0 && GAMESTATE_nState == kNpcQuest)
            next = QUESTSYSTEM_nActiveQuest;
    }
    // The offer, its box on accepting, and the mark over the elder turning to the quest in progress.
    EXPECT_EQ(offered, kWolves);
    EXPECT_TRUE(acceptBox);
    // The start box: the title on two lines over the description.
    const std::vector<std::string> title{"Wolves at the Gate", "of the Old Town"};
    EXPECT_EQ(startTitle, title);
    EXPECT_EQ(startText, "Grey wolves prowl outside the town gate. Defeat five of them.");
    EXPECT_EQ(busyMarker, CHAR_INFO_QUEST_BUSY);
    EXPECT_TRUE(listed);
    // Each kill counted once, the met one in yellow.
    EXPECT_EQ(progress, (std::vector<std::string>{"Grey Wolf: 1/5", "Grey Wolf: 2/5", "Grey Wolf: 3/5",
                                                  "Grey Wolf: 4/5", "Grey Wolf: 5/5"}));
    EXPECT_EQ(yellow, std::vector<std::string>{"Grey Wolf: 5/5"});
    EXPECT_EQ(doneMarker, CHAR_INFO_QUEST_DONE);
    // The report pays in the reward box under the title: the warrior's helmet and the priest's
    // seal, the experience and the money; then the cave is offered and taken.
    EXPECT_TRUE(rewardBox);
    EXPECT_EQ(rewardTitle, title);
    EXPECT_EQ(QUESTSYSTEM_nH, 3 * 20 + 72);  // three reward rows for the warrior: the money, the helmet, the seal
    ASSERT_EQ(reward.nCount, 2);
    EXPECT_STREQ(reward.szText[0], "Iron Helmet");
    EXPECT_STREQ(reward.szText[1], "Priest's Seal");
    EXPECT_EQ(reward.nExp, 850);
    EXPECT_EQ(reward.nMoney, 150u);
    EXPECT_EQ(INVEN_GetMoney(), moneyAtReport + 150);
    EXPECT_GE(moneyAtReport, moneyBefore);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolves], 3);
    EXPECT_EQ(next, kCave);
    EXPECT_EQ(QUESTSYSTEM_pState[kCave], 1);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
}

class TownRest : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("town_rest.txt");
    }
};

TEST_F(TownRest, TheSpringRunsDryAndANightAtTheInnIsPaidAndFadesThrough) {
    constexpr int kSpring = 286, kDrySpring = 287, kRest = 32;
    watch.Rest(329, 760);
    watch.InSight(1041);
    DelegateCall_startClet();
    RunUntil(835);
    ASSERT_EQ(MAP_nID, 0);
    CHARACTER* spring = CHARSYSTEM_Find(CHAR_KIND_NPC, kSpring);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->x / 16, 42);
    EXPECT_EQ(spring->y / 16, 32);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kDrySpring), nullptr);
    const uint32_t coins = INVEN_GetMoney();
    ASSERT_GT(coins, 0u);

    uint32_t dry = 0, restFrom = 0, restTo = 0;
    uint32_t paid = 0;
    for (uint32_t f = 836; f <= 1510; ++f) {
        RunUntil(f);
        if (dry == 0 && spring->nDataID == kDrySpring) dry = f;
        if (restFrom == 0 && GAMESTATE_nState == kRest) {
            restFrom = f;
            paid = coins - INVEN_GetMoney();
        }
        if (restFrom != 0 && restTo == 0 && GAMESTATE_nState == kPlay) restTo = f;
    }
    // The same character, at the same place, is now the dry spring, and nothing else changed.
    ASSERT_NE(dry, 0u);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kSpring), nullptr);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kDrySpring), spring);
    EXPECT_EQ(spring->x / 16, 42);
    EXPECT_EQ(spring->y / 16, 32);
    // The night is paid, the fade runs its course back to play, and the party is whole.
    ASSERT_NE(restFrom, 0u);
    EXPECT_GT(restFrom, dry);
    ASSERT_NE(restTo, 0u);
    EXPECT_GT(restTo, restFrom + 5);
    EXPECT_EQ(static_cast<int>(paid), PARTY_GetRestCost());
    for (int i = 0; i < PARTY_GetSize(); ++i) {
        CHARACTER* m = PARTY_GetMember(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->nLife, CHAR_GetAttr(m, CHAR_ATTR_MAX_LIFE)) << "member " << i;
    }
}

}  // namespace

}  // namespace gamestate_play_town_test
