// The wolves of the sample field, headless on the virtual clock: the run script of
// tests/scripts/field_wolves.txt walks the hero to the two wolves west of the pond, which notice
// it, come for it on found paths and bite; the gaze mark steps from one to the other, and select
// strikes back with the default attack, which repeats until each wolf is dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kWolf = 2, kBite = 38, kAttack = 2;

class FieldWolves : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("field_wolves.txt");
    }
    // The active monsters of an id within 12 cells of the pond's west shore.
    static std::vector<CHARACTER*> Near(int id) {
        std::vector<CHARACTER*> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation == CHAR_SITUATION_ACTIVE && c->nKind == CHAR_KIND_MONSTER && c->nDataID == id &&
                std::abs(c->x - 256) + std::abs(c->y - 592) < 12 * 16)
                out.push_back(c);
        }
        return out;
    }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
};

TEST_F(FieldWolves, TheWolvesComeForTheHeroAndDieByItsBlows) {
    watch.Rest(315, 795);
    watch.InSight(780);
    DelegateCall_startClet();
    RunUntil(315);
    ASSERT_EQ(MAP_nID, 1);
    CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    const std::vector<CHARACTER*> wolves = Near(kWolf);
    ASSERT_EQ(wolves.size(), 2u);
    const int maxLife = CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE);
    ASSERT_EQ(hero->nLife, maxLife);

    std::set<const CHARACTER*> gazed, chasers, biters, mates;
    int hurtBeforeSelect = 0, lowest = maxLife, heroStrikes = 0;
    for (uint32_t f = 316; f <= 775; ++f) {
        RunUntil(f);
        for (CHARACTER* w : wolves) {
            if (w->nSituation != CHAR_SITUATION_ACTIVE) continue;
            if (w->pPathList != nullptr && PARTY_IsMember(w->pTarget)) chasers.insert(w);
            if (ActOf(w) == kBite) biters.insert(w);
        }
        if (PLAYER_pGazeTarget != nullptr) gazed.insert(PLAYER_pGazeTarget);
        if (f < 575) hurtBeforeSelect = maxLife - hero->nLife;
        if (ActOf(hero) == kAttack && hero->nFrame == 0) ++heroStrikes;
        for (int i = 1; i < PARTY_GetSize(); ++i) {
            CHARACTER* m = PARTY_GetMember(i);
            if (ActOf(m) == kAttack && (m->pTarget == wolves[0] || m->pTarget == wolves[1])) mates.insert(m);
        }
        lowest = std::min(lowest, static_cast<int>(hero->nLife));
    }
    // They noticed the party, walked up to it on found paths and bit with their own skill; the
    // hero was hurt before it struck back.
    EXPECT_EQ(chasers.size(), 2u);
    EXPECT_GE(biters.size(), 1u);
    EXPECT_GT(hurtBeforeSelect, 0);
    // The gaze mark went from one wolf to the other.
    EXPECT_EQ(gazed, (std::set<const CHARACTER*>{wolves[0], wolves[1]}));
    // The default attack repeated blow after blow, a companion joined in, and both wolves are dead;
    // the hero is hurt but standing.
    EXPECT_GT(heroStrikes, 4);
    EXPECT_GE(mates.size(), 1u);
    EXPECT_TRUE(Near(kWolf).empty());
    EXPECT_GT(lowest, 0);
    EXPECT_LT(lowest, maxLife);
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_ACTIVE);
    RunUntil(795);
}

}  // namespace
