// The dungeon's boss, headless on the virtual clock: the run script of tests/scripts/dungeon_boss.txt
// takes the party through the field's cave mouth and the dungeon's corridors to the far hall,
// where the cave troll stands at its spawn, waits out its first delay and then strikes the party
// with its default attack, facing the hero who came in from its west.
#include <gtest/gtest.h>

#include <cstdlib>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "support/applet_fixture.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kTroll = 46, kAttack = 2, kDungeon = 2;
constexpr int kSpawnX = 23, kSpawnY = 15;  // the far hall's spawn, in cells
constexpr int kLeft = 1;

class DungeonBoss : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("dungeon_boss.txt");
    }
    static CHARACTER* Troll() {
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation == CHAR_SITUATION_ACTIVE && c->nKind == CHAR_KIND_MONSTER && c->nDataID == kTroll) return c;
        }
        return nullptr;
    }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
    static int PartyLife() {
        int life = 0;
        for (int i = 0; i < PARTY_GetSize(); ++i) life += PARTY_GetMember(i)->nLife;
        return life;
    }
};

TEST_F(DungeonBoss, TheTrollWaitsOutItsDelayThenStrikesTheParty) {
    DelegateCall_startClet();
    RunUntil(950);
    ASSERT_EQ(MAP_nID, kDungeon);
    ASSERT_EQ(PARTY_GetSize(), 3);
    // The troll stands at its spawn in the far hall, its first delay still to run.
    CHARACTER* troll = Troll();
    ASSERT_NE(troll, nullptr);
    EXPECT_LE(std::abs(troll->x / 16 - kSpawnX), 1);
    EXPECT_LE(std::abs(troll->y / 16 - kSpawnY), 1);
    EXPECT_GT(troll->nBossCount, 0);

    bool attackInDelay = false, delayOver = false, hitParty = false, facedLeft = false;
    int firstStrike = 0;
    for (uint32_t f = 951; f <= 1300; ++f) {
        const int before = PartyLife();
        RunUntil(f);
        ASSERT_EQ(Troll(), troll);
        if (troll->nBossCount == 0) delayOver = true;
        const bool striking = ActOf(troll) == kAttack;
        if (striking && !delayOver) attackInDelay = true;
        if (striking && firstStrike == 0) firstStrike = static_cast<int>(f);
        if (striking && PARTY_IsMember(troll->pTarget)) {
            if (troll->nDir == kLeft) facedLeft = true;
            if (PartyLife() < before) hitParty = true;
        }
    }
    // No blow while the first delay ran; then its default attack on the party, facing the hero
    // who came in from the west, and the party's life fell under its blows.
    EXPECT_FALSE(attackInDelay);
    EXPECT_TRUE(delayOver);
    EXPECT_GT(firstStrike, 1200);
    EXPECT_TRUE(facedLeft);
    EXPECT_TRUE(hitParty);
}

}  // namespace
