// The opening of a new game, headless on the virtual clock. tests/scripts/opening.txt selects
// through it: the town fades in from black, the camera pans from the east gate to the square,
// Elder Maren's pages type in beside his portrait, the hero answers, Sister Ilse and Brannoc walk
// in and join, the elder's portrait and the town's name fade in and out, and play starts.
// tests/scripts/opening_choice.txt goes on through the elder's letter and answers his question yes,
// then leaves the town and comes back to find him at his house.
// tests/scripts/opening_skip.txt presses the skip key during the first page: a fade to black, the
// scene done at once, and a fade in on play with the companions beside the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace gamestate_play_opening_test {

namespace {

constexpr int kNpc = 2, kElder = 1, kIlse = 7, kBrannoc = 8, kWalk = 1;
constexpr int kChoiceState = 38;
constexpr int kWolvesQuest = 1, kLetterQuest = 4;
constexpr int kTile = 16;
// Two party members resting side by side keep this far apart, their gauges clear of each other,
// and one that steps aside keeps to its row (rows count double), at most a tile above or below the
// other's. A companion does not rest straight above or below the hero: one whose gauge meets a
// figure there steps aside to a place clear of the gauges.
constexpr int kRestBeside = 24;

int Centre(int tile) { return tile * kTile + kTile / 2; }

class Opening : public testsupport::AppletTest {
protected:
    void Step() { RunUntil(g_nGlobalFrame + 1); }
    static bool Speaks(int npc) {
        return EVTSYSTEM_pText != nullptr && EVTSYSTEM_pTeller != nullptr && EVTSYSTEM_pTeller->nKind == kNpc &&
               EVTSYSTEM_pTeller->nDataID == npc;
    }
    // The companions of places 1 and 2 stand each on a place of its own beside the hero: to its
    // side (on its row or a tile above or below it), as far apart as resting members keep, gauges
    // included, and never straight above or below it.
    static void ExpectCompanionsBesideTheHero() {
        CHARACTER* hero = PLAYER_pMainPlayer;
        ASSERT_NE(hero, nullptr);
        ASSERT_EQ(PARTY_GetSize(), 3);
        EXPECT_EQ(PARTY_GetMember(0), hero);
        const int ids[] = {kIlse, kBrannoc};
        for (int place = 1; place <= 2; ++place) {
            CHARACTER* mate = PARTY_GetMember(place);
            ASSERT_NE(mate, nullptr) << place;
            EXPECT_EQ(mate->nKind, kNpc) << place;
            EXPECT_EQ(mate->nDataID, ids[place - 1]) << place;
            EXPECT_EQ(mate->nSituation, CHAR_SITUATION_ACTIVE) << place;
            EXPECT_EQ(mate->nControl, CHAR_CONTROL_AI) << place;
            const int dx = std::abs(mate->x - hero->x), dy = std::abs(mate->y - hero->y);
            EXPECT_TRUE(dx == kRestBeside && dy <= kTile) << place << ": " << dx << ", " << dy;
            EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, mate->x, mate->y)) << place;
        }
        EXPECT_FALSE(CHAR_IsWithinRoom(PARTY_GetMember(1), PARTY_GetMember(2)));
    }
};

TEST_F(Opening, TheSceneFadesInPansSpeaksBringsTheCompanionsAndEndsInPlay) {
    LoadScript("opening.txt");
    watch.Rest(0, 860);
    DelegateCall_startClet();
    RunUntil(50);
    ASSERT_EQ(STATE_nState, STATE_TITLE);

    // Watched frame by frame to the start of play.
    std::vector<int> fadeIn;             // the cover's progress while the town fades in
    std::vector<int> panX, panY;         // the camera while it pans
    std::vector<uint32_t> typedElder;    // bytes of the elder's first page shown, frame by frame
    int elderPages = 0, lastElderPage = -1, heroSpoke = 0, ilseSpoke = 0;
    int overlaysMost = 0, walkFrames = 0, ilseStartX = 0, quakeMoves = 0;
    int elderFocusX = -1, elderFocusY = -1;  // the camera when the elder starts speaking
    bool joinedBeforeEnd = false, heroKept = true;
    uint32_t play = 0;
    CHARACTER* hero = nullptr;
    bool asked = false;  // the elder's question, answered no by the script
    while (g_nGlobalFrame < 900 && play == 0) {
        Step();
        if (STATE_nState != STATE_GAME) continue;
        hero = PLAYER_pMainPlayer;
        ASSERT_NE(hero, nullptr);
        if (GAMESTATE_nState == GAMESTATE_PLAY) {
            play = g_nGlobalFrame;
            break;
        }
        if (GAMESTATE_nState == kChoiceState) {
            asked = true;
            continue;
        }
        ASSERT_EQ(GAMESTATE_nState, GAMESTATE_EVENT) << g_nGlobalFrame;
        // The black fill over the town: how much of the town shows through, frame by frame.
        if (MAP_nID == 0 && EVTSYSTEM_nFillColor == 0 && (fadeIn.empty() || fadeIn.back() < 100)) fadeIn.push_back(EVTSYSTEM_nFillTrans);
        if (MAP_bFocusMove && EVTSYSTEM_nState == 3) {
            panX.push_back(MAP_nFocusX);
            panY.push_back(MAP_nFocusY);
        }
        // The hero stands on the square throughout, facing down.
        if (MAP_nID == 0) heroKept = heroKept && hero->x == Centre(23) && hero->y == Centre(20);
        if (Speaks(kElder) && EVTSYSTEM_nID == 0) {
            const TEXTCTRL2& text = EVTSYSTEM_TextCtrl;
            if (elderFocusX < 0) {
                elderFocusX = MAP_nFocusX;
                elderFocusY = MAP_nFocusY;
            }
            elderPages = text.nPageCount;
            lastElderPage = text.nCurrentPage;
            if (text.nCurrentPage == 0) typedElder.push_back(text.nTypingUnit * 1000 + text.nTypingByte);
        }
        if (EVTSYSTEM_pText != nullptr && EVTSYSTEM_pTeller == hero) ++heroSpoke;
        if (Speaks(kIlse)) ++ilseSpoke;
        if (CHARACTER* ilse = CHARSYSTEM_Find(kNpc, kIlse); ilse != nullptr && ilse->nSituation == CHAR_SITUATION_ACTIVE) {
            if (ilseStartX == 0) ilseStartX = ilse->x;
            if (ilse->pAction != nullptr && ilse->pAction->nID == kWalk && !PARTY_IsMember(ilse)) ++walkFrames;
            if (PARTY_IsMember(ilse)) joinedBeforeEnd = true;
        }
        overlaysMost = std::max(overlaysMost, static_cast<int>(EventObject_nCount));
        if (EVTSYSTEM_nState == 3 && EventObject_nCount == 0 && ilseSpoke > 0 && EVTSYSTEM_pText == nullptr &&
            (MAP_nFocusX != MAP_GetValidFocusX(Centre(22)) || MAP_nFocusY != MAP_GetValidFocusY(Centre(18))))
            ++quakeMoves;
    }
    ASSERT_NE(play, 0u) << "the opening never ended";

    // A fade in from black onto the town: the town shows through more each frame, from none.
    ASSERT_GE(fadeIn.size(), 5u);
    EXPECT_LE(fadeIn.front(), 10);
    EXPECT_EQ(fadeIn.back(), 100);
    EXPECT_TRUE(std::is_sorted(fadeIn.begin(), fadeIn.end()));
    EXPECT_TRUE(heroKept);
    // The camera pans from the east gate north-west to the square, a little each frame.
    ASSERT_GE(panX.size(), 5u);
    for (size_t i = 1; i < panX.size(); ++i) {
        EXPECT_LT(panX[i], panX[i - 1]) << i;
        EXPECT_LE(panY[i], panY[i - 1]) << i;
        EXPECT_LE(panX[i - 1] - panX[i], 2 * kTile) << i;
    }
    EXPECT_EQ(elderFocusX, MAP_GetValidFocusX(Centre(22)));
    EXPECT_EQ(elderFocusY, MAP_GetValidFocusY(Centre(18)));
    // The elder, who has a portrait to speak beside, types in his first page over many frames;
    // his three pages are all turned.
    ASSERT_GE(CHARSYSTEM_FindPortrait(kNpc, kElder), 0);
    ASSERT_GE(typedElder.size(), 30u);
    EXPECT_TRUE(std::is_sorted(typedElder.begin(), typedElder.end()));
    EXPECT_LT(typedElder.front(), typedElder.back());
    EXPECT_EQ(elderPages, 3);
    EXPECT_EQ(lastElderPage, 2);
    // The hero answers; the companions walk in from the east road, Ilse speaks, and both join.
    EXPECT_GT(heroSpoke, 0);
    EXPECT_GT(ilseStartX, Centre(35));
    EXPECT_GT(walkFrames, 100);
    EXPECT_GT(ilseSpoke, 0);
    EXPECT_TRUE(joinedBeforeEnd);
    // The elder's portrait and the town's name show together, and fade away before play.
    EXPECT_EQ(overlaysMost, 2);
    EXPECT_EQ(EventObject_nCount, 0);
    EXPECT_GT(quakeMoves, 0);  // the ground shakes
    // Then the elder's letter and his question, which the script answers no: the wolves quest
    // waits in his task list.
    EXPECT_TRUE(asked);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesQuest], 0);
    EXPECT_NE(QUESTSYSTEM_pState[kLetterQuest], 0);

    // Play: the hero under the keys on the square, the camera on it, the companions beside it,
    // and the opening done for good.
    EXPECT_EQ(PLAYER_pActivePlayer, hero);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_KEYS);
    EXPECT_EQ(EVTSYSTEM_GetEventState(0), 1);
    RunUntil(play + 30);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));
    EXPECT_EQ(MAP_nFocusY, MAP_GetValidFocusY(hero->y));
    ExpectCompanionsBesideTheHero();
    RunUntil(860);
}

TEST_F(Opening, TheSkipKeyFadesToBlackFinishesTheSceneAndFadesInOnPlay) {
    LoadScript("opening_skip.txt");
    watch.Rest(0, 200);
    DelegateCall_startClet();
    RunUntil(120);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    ASSERT_TRUE(Speaks(kElder));
    ASSERT_EQ(PARTY_GetSize(), 1);  // nobody has joined yet

    // The skip: the cover fades out to black and holds; behind it the rest of the scene is done
    // at once (the companions joined, no text, no overlay); then it fades in on play.
    std::vector<int> out, in;
    bool heldBlack = false, doneBehindBlack = false;
    uint32_t play = 0;
    while (g_nGlobalFrame < 200 && play == 0) {
        Step();
        if (SURFACE_nType == SURFACE_FADE_OUT) out.push_back(SURFACE_nParam2);
        if (SURFACE_nType == SURFACE_HOLD && SURFACE_nParam2 == 0) heldBlack = true;
        if (SURFACE_nType == SURFACE_FADE_IN) {
            in.push_back(SURFACE_nParam2);
            if (in.size() == 1) doneBehindBlack = PARTY_GetSize() == 3 && EVTSYSTEM_pText == nullptr && EventObject_nCount == 0;
        }
        if (GAMESTATE_nState == GAMESTATE_PLAY) play = g_nGlobalFrame;
    }
    ASSERT_NE(play, 0u);
    EXPECT_LT(play, 150u);  // a few frames of fading, not the scene's hundreds
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend()));  // towards black
    EXPECT_TRUE(heldBlack);
    ASSERT_GE(in.size(), 2u);
    EXPECT_TRUE(std::is_sorted(in.begin(), in.end()));
    EXPECT_TRUE(doneBehindBlack);
    // Behind the black the companions were set on places of their own beside the hero (the scene
    // puts one on the tile above the hero, under its head and mark): the party shows apart from
    // the first frame of play.
    ExpectCompanionsBesideTheHero();

    CHARACTER* hero = PLAYER_pMainPlayer;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(MAP_nID, 0);
    EXPECT_EQ(hero->x, Centre(23));
    EXPECT_EQ(hero->y, Centre(20));
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_KEYS);
    EXPECT_EQ(EVTSYSTEM_GetEventState(0), 1);
    RunUntil(play + 10);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(SURFACE_nType, SURFACE_OFF);
    // The skip ends the scene before the elder's letter: no question is left to ask, and the
    // wolves quest waits in his task list.
    EXPECT_EQ(CHOICE_nID, -1);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesQuest], 0);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));
    // The companions keep their places.
    RunUntil(play + 30);
    ExpectCompanionsBesideTheHero();
    RunUntil(200);
}

TEST_F(Opening, TheElderGivesTheLetterAsksAndWaitsAtHisHouse) {
    constexpr int kLetter = 47, kStranger = 6, kHiddenNameRow = 81, kQuestion = 3900;
    LoadScript("opening_choice.txt");
    watch.Rest(0, 1300);
    DelegateCall_startClet();
    bool letterShown = false, strangerHidden = false, asked = false, leftTown = false;
    uint32_t answered = 0, back = 0;
    int wolvesWhenAsked = -1;
    while (g_nGlobalFrame < 1300 && back == 0) {
        Step();
        if (STATE_nState != STATE_GAME) continue;
        // The letter goes into the bags, and a message box names it.
        if (POPUPMSG_bOn && POPUPMSG_pText != nullptr && std::string(POPUPMSG_pText) == "You received Sealed Letter.")
            letterShown = INVEN_HaveItem(kLetter) != 0;
        // The stranger speaks under the hidden-name symbol.
        if (EVTSYSTEM_pText != nullptr && EVTSYSTEM_pTeller != nullptr && EVTSYSTEM_pTeller->nKind == kNpc &&
            EVTSYSTEM_pTeller->nDataID == kStranger)
        {
            const char* symbol = UI_GetTableText(EXCELDATA_SYMBOLBASE, kHiddenNameRow);
            const char* name = CHAR_GetName(EVTSYSTEM_pTeller);
            strangerHidden = symbol != nullptr && name != nullptr && std::string(name) == symbol &&
                             std::string(name) != "Hooded Stranger";
        }
        // The question with its two answers, the focus on the first.
        if (GAMESTATE_nState == kChoiceState && !asked) {
            asked = true;
            EXPECT_STREQ(CHOICE_pMainText, MEMORYTEXT_GetText(kQuestion));
            EXPECT_EQ(CHOICE_nItemCount, 2);
            EXPECT_STREQ(CHOICE_pItemText[0], "Yes, I will help.");
            EXPECT_STREQ(CHOICE_pItemText[1], "No, not now.");
            EXPECT_EQ(CHOICE_nFocusIndex, 0);
            wolvesWhenAsked = QUESTSYSTEM_pState[kWolvesQuest];
        }
        if (asked && answered == 0 && GAMESTATE_nState != kChoiceState) answered = g_nGlobalFrame;
        if (MAP_nID == 1) leftTown = true;
        if (leftTown && MAP_nID == 0 && GAMESTATE_nState == GAMESTATE_PLAY) back = g_nGlobalFrame;
    }
    EXPECT_TRUE(letterShown);
    EXPECT_TRUE(strangerHidden);
    ASSERT_TRUE(asked);
    EXPECT_EQ(wolvesWhenAsked, 0);
    EXPECT_NE(answered, 0u);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesQuest], 1);  // yes began it
    EXPECT_NE(QUESTSYSTEM_pState[kLetterQuest], 0);
    ASSERT_NE(back, 0u) << "never back in the town";
    // Back in the town: the elder stands at his house, no longer on the square.
    CHARACTER* elder = CHARSYSTEM_Find(kNpc, kElder);
    ASSERT_NE(elder, nullptr);
    EXPECT_EQ(elder->x, Centre(34));
    EXPECT_EQ(elder->y, Centre(26));
    RunUntil(1300);
}

}  // namespace

}  // namespace gamestate_play_opening_test
