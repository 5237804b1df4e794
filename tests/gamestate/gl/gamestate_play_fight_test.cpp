// The hero fights a slime, headless on the virtual clock: the run script of
// tests/scripts/field_fight.txt walks into the sample field near a slime and presses select; the
// hero walks up to it on a found path, strikes it blow by blow with sparks and rising numbers,
// and the slime dies, fades and leaves the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class FieldFight : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        const std::string text = testsupport::ReadWholeFile(std::string(source != nullptr ? source : ".") +
                                                            "/tests/scripts/field_fight.txt");
        ASSERT_FALSE(text.empty());
        std::string error;
        ASSERT_TRUE(RunScript_Parse(text, &script, &error)) << error;
    }
    // Active slimes (monster 1) in the pool.
    static int Slimes() {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            const CHARACTER& c = CHARSYSTEM_pPool[i];
            n += c.nSituation == CHAR_SITUATION_ACTIVE && c.nKind == CHAR_KIND_MONSTER && c.nDataID == 1 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(FieldFight, TheHeroWalksUpToASlimeAndCutsItDown) {
    DelegateCall_startClet();
    RunUntil(412);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_EQ(MAP_nID, 1);
    CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    const int slimes = Slimes();
    ASSERT_GT(slimes, 0);

    CHARACTER* slime = nullptr;
    bool walked = false, numbers = false, faded = false;
    int blows = 0, landed = 0, lastLife = 0;
    while (g_nGlobalFrame < 560) {
        const uint8_t hitsBefore = hero->nHitCount;
        RunUntil(g_nGlobalFrame + 1);
        if (slime == nullptr && hero->pTarget != nullptr) {
            slime = hero->pTarget;
            lastLife = slime->nLife;
            EXPECT_EQ(slime->nKind, CHAR_KIND_MONSTER);
            EXPECT_EQ(slime->nDataID, 1);
        }
        if (slime == nullptr) continue;
        walked |= hero->pAction != nullptr && hero->pAction->nID == 1 && hero->bApproach != 0;
        numbers |= EFFECTSYSTEM_bDamageOn != 0;
        if (hero->nHitCount > hitsBefore) ++blows;
        if (slime->nSituation == CHAR_SITUATION_ACTIVE && slime->nLife < lastLife) {
            ++landed;
            EXPECT_NE(slime->pEffectList, nullptr);  // the spark of the blow
            lastLife = slime->nLife;
        }
        faded |= slime->nSituation == CHAR_SITUATION_DYING;
        if (slime->nSituation == CHAR_SITUATION_FREE) break;
    }
    ASSERT_NE(slime, nullptr);
    EXPECT_TRUE(walked);
    EXPECT_GE(blows, landed);
    EXPECT_GT(landed, 1);
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(faded);
    EXPECT_EQ(slime->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(Slimes(), slimes - 1);
    EXPECT_EQ(hero->pTarget, nullptr);
    // Its enemy gone, the hero stands.
    RunUntil(g_nGlobalFrame + 20);
    EXPECT_EQ(hero->pAction->nID, 0);
}

}  // namespace
