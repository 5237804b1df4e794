// The ground markers of play over the sample interface sprites: the active player's, its target's
// pulsing for 17 drawn frames after the target changed, and the gaze target's, each only under an
// active character.
#include <gtest/gtest.h>

#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_path.h"
#include "gamestate/gamestate_play.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "support/sample_game.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class PlayFocus : public testsupport::SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        MAP_Initialize();  // screen position = map pixel
        hero = At(100, 150);
        target = At(200, 150);
        gaze = At(300, 150);
        PLAYER_pActivePlayer = hero;
        PLAYER_pGazeTarget = gaze;
    }
    void TearDown() override {
        PLAYER_pActivePlayer = PLAYER_pGazeTarget = nullptr;
        CHARSYSTEM_pPool = nullptr;
        CHAR_nTargetFrame = 0;
        SampleGameTest::TearDown();
    }
    static CHARACTER* At(int x, int y) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        return ch;
    }
    std::vector<uint16_t> Screen() const { return std::vector<uint16_t>(Pixels(), Pixels() + Width() * Height()); }
    // The markers as they should look: each sprite of pack 9 at its character, under the screen
    // filter; the target's at a scale (0: plain).
    std::vector<uint16_t> Expected(bool player, bool withTarget, int scale, bool withGaze) const {
        Fill(0x2104);
        GRP_AddFilter(5);
        if (player) SPR_Draw(SNASYS_GetSprite(9, 67), 100, 150);
        if (withTarget) {
            const SPRITE* mark = SNASYS_GetSprite(9, 68);
            if (scale > 0) {
                SPR_DrawEx(mark, 200, 150, 0, 0, scale);
            } else {
                SPR_Draw(mark, 200, 150);
            }
        }
        if (withGaze) SPR_Draw(SNASYS_GetSprite(9, 69), 300, 150);
        GRP_RemoveFilter();
        return Screen();
    }
    std::vector<uint16_t> Drawn() const {
        Fill(0x2104);
        GAMEPLAY_DrawFocus();
        return Screen();
    }

    CHARACTER* hero = nullptr;
    CHARACTER* target = nullptr;
    CHARACTER* gaze = nullptr;
};

TEST_F(PlayFocus, ANewTargetsMarkerPulsesFor17DrawnFrames) {
    ASSERT_NE(SNASYS_GetSprite(9, 68), nullptr);
    ASSERT_NE(Expected(true, true, 130, true), Expected(true, true, 0, true));  // a pulse shows
    CHAR_SetTarget(hero, target);
    ASSERT_EQ(CHAR_nTargetFrame, 17);
    const int scales[] = {130, 120, 110, 100, 90, 80};
    for (int counter = 17; counter >= 1; --counter) {
        SCOPED_TRACE(counter);
        const std::vector<uint16_t> drawn = Drawn();
        EXPECT_EQ(drawn, Expected(true, true, scales[(17 - counter) % 6], true));
        EXPECT_EQ(CHAR_nTargetFrame, counter - 1);
    }
    EXPECT_EQ(Drawn(), Expected(true, true, 0, true));
    EXPECT_EQ(CHAR_nTargetFrame, 0);
    // The same target again starts no pulse.
    CHAR_SetTarget(hero, target);
    EXPECT_EQ(CHAR_nTargetFrame, 0);
}

TEST_F(PlayFocus, MarkersLieOnlyUnderActiveCharacters) {
    hero->pTarget = target;
    struct Case {
        CHARACTER* who;
        uint8_t situation;
    } cases[] = {{nullptr, 0}, {hero, CHAR_SITUATION_DYING}, {target, CHAR_SITUATION_DYING}, {gaze, CHAR_SITUATION_HIDDEN}};
    for (const Case& c : cases) {
        if (c.who != nullptr) c.who->nSituation = c.situation;
        EXPECT_EQ(Drawn(), Expected(hero->nSituation == CHAR_SITUATION_ACTIVE, target->nSituation == CHAR_SITUATION_ACTIVE,
                                    0, gaze->nSituation == CHAR_SITUATION_ACTIVE));
    }
    // No gaze target, no player.
    PLAYER_pGazeTarget = nullptr;
    PLAYER_pActivePlayer = nullptr;
    EXPECT_EQ(Drawn(), Expected(false, false, 0, false));
}

}  // namespace
