// The party headless on the virtual clock. On the town's square, the run script of
// tests/scripts/party_keys.txt starts a new game, walks the hero east while its two companions
// follow, and hands the lead round with the party keys, the camera panning to each new leader.
// In the sample field, tests/scripts/party_fight.txt walks the party to the wolves west of the
// pond, stuns the other wolf with the power strike from the first quick slot, lets the companions
// join the fights (Brannoc's war cry rallying the party), and hands the lead round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_charstate.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

class PartyKeys : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("party_keys.txt");
    }
    // Runs the frames of a hand-over and checks the camera pans to the new leader at 12 pixels a
    // frame (at most) until it is on it.
    void ExpectPanTo(uint32_t keyFrame, CHARACTER* leader) {
        RunUntil(keyFrame + 1);
        ASSERT_EQ(PLAYER_pActivePlayer, leader);
        EXPECT_EQ(leader->nControl, CHAR_CONTROL_KEYS);
        int x = MAP_nFocusX, y = MAP_nFocusY;
        for (uint32_t f = keyFrame + 2; f < keyFrame + 28; ++f) {
            RunUntil(f);
            EXPECT_LE(std::abs(MAP_nFocusX - x) + std::abs(MAP_nFocusY - y), 12 + 6) << f;
            x = MAP_nFocusX;
            y = MAP_nFocusY;
        }
        EXPECT_EQ(MAP_bFocusMove, 0);
        EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(leader->x));
        EXPECT_EQ(MAP_nFocusY, MAP_GetValidFocusY(leader->y));
    }
};

TEST_F(PartyKeys, TheCompanionsFollowAndThePartyKeysHandTheLeadRound) {
    watch.Rest(0, 295);
    DelegateCall_startClet();
    RunUntil(75);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_EQ(GAMESTATE_nState, 2);
    CHARACTER* hero = PARTY_GetMember(0);
    CHARACTER* ilse = PARTY_GetMember(1);
    CHARACTER* brannoc = PARTY_GetMember(2);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(ilse, nullptr);
    ASSERT_NE(brannoc, nullptr);
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    ASSERT_EQ(PARTY_GetSize(), 3);
    const int startX = hero->x;
    // The opening, skipped, leaves the party in a row on the hero's line, Ilse west and Brannoc
    // east of it, each a resting distance (24 px) apart.
    for (CHARACTER* mate : {ilse, brannoc}) EXPECT_EQ(std::abs(mate->x - hero->x) + std::abs(mate->y - hero->y), 24);

    // The hero walks east; the companions walk after it and close up, each on a tile of its own.
    RunUntil(174);
    EXPECT_GT(hero->x, startX + 60);
    for (CHARACTER* mate : {ilse, brannoc}) {
        EXPECT_GT(mate->x, startX + 40);
        EXPECT_LE(CHAR_GetDistance(mate, hero), 6);
        EXPECT_EQ(mate->nControl, CHAR_CONTROL_AI);
        EXPECT_FALSE(CHAR_IsWithinRoom(mate, hero));
    }
    EXPECT_FALSE(CHAR_IsWithinRoom(ilse, brannoc));

    ExpectPanTo(175, ilse);
    EXPECT_EQ(hero->nControl, CHAR_CONTROL_AI);
    ExpectPanTo(205, brannoc);
    ExpectPanTo(235, hero);
    EXPECT_EQ(ilse->nControl, CHAR_CONTROL_AI);
    EXPECT_EQ(brannoc->nControl, CHAR_CONTROL_AI);
    RunUntil(295);
}

constexpr int kWolf = 2, kBite = 38, kPowerStrike = 30, kWarCry = 36, kStun = 3, kRally = 3;

class PartyFight : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("party_fight.txt");
    }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
    static bool IsWolf(const CHARACTER* ch) {
        return ch != nullptr && ch->nKind == CHAR_KIND_MONSTER && ch->nDataID == kWolf;
    }
};

TEST_F(PartyFight, AStunnedWolfStandsTheWarCryRalliesThePartyAndTheKeysHandTheLeadRound) {
    watch.Rest(315, 1010);
    watch.InSight(1010);
    DelegateCall_startClet();
    RunUntil(315);
    ASSERT_EQ(MAP_nID, 1);
    ASSERT_EQ(PARTY_GetSize(), 3);
    CHARACTER* hero = PARTY_GetMember(0);
    CHARACTER* ilse = PARTY_GetMember(1);
    CHARACTER* brannoc = PARTY_GetMember(2);
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    // The power strike sits on the first quick slot, which key 4 uses.
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ACT);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nID, kPowerStrike);

    CHARACTER* stunned = nullptr;
    int stunDuration = 0, stunnedFrames = 0, stunX = 0, stunY = 0, stunLife = 0;
    bool stood = true, actedAfter = false, struck = false, cried = false, allRallied = false;
    std::set<const CHARACTER*> mates;
    std::set<CHARACTER*> fought;  // the wolves the party went for
    for (uint32_t f = 316; f <= 814; ++f) {
        RunUntil(f);
        for (CHARACTER* m : {hero, ilse, brannoc}) {
            if (IsWolf(m->pTarget)) fought.insert(m->pTarget);
        }
        if (ActOf(hero) == kPowerStrike) struck = true;
        if (ActOf(brannoc) == kWarCry) cried = true;
        if (CHAR_FindBuff(hero, kRally) != nullptr && CHAR_FindBuff(ilse, kRally) != nullptr &&
            CHAR_FindBuff(brannoc, kRally) != nullptr)
            allRallied = true;
        for (CHARACTER* m : {ilse, brannoc}) {
            // Striking a wolf, or walking into reach to strike it.
            const ACT* attack = m->bApproach != 0 ? m->pNextAction : m->pAction;
            if (attack != nullptr && attack == m->pDefaultAttack && IsWolf(m->pTarget)) mates.insert(m);
        }
        for (CHARACTER* w : fought) {
            const CHARSTATE* st = w->nSituation == CHAR_SITUATION_ACTIVE ? CHAR_FindCharState(w, kStun) : nullptr;
            if (st != nullptr) {
                if (stunned == nullptr) {
                    stunned = w;
                    stunDuration = st->nDuration;
                    stunX = w->x;
                    stunY = w->y;
                    stunLife = w->nLife;
                }
                if (w == stunned) {
                    ++stunnedFrames;
                    // It holds still: no step, no bite, no blow.
                    stood = stood && w->x == stunX && w->y == stunY && ActOf(w) == 0;
                }
            } else if (w == stunned && w->nSituation == CHAR_SITUATION_ACTIVE && (ActOf(w) == kBite || ActOf(w) == 2)) {
                actedAfter = true;
            }
        }
    }
    // The quick slot's power strike stunned a wolf for three units (45 frames): it stood where it
    // was the whole time, then fought on.
    EXPECT_TRUE(struck);
    ASSERT_NE(stunned, nullptr);
    EXPECT_EQ(stunDuration, 45);
    EXPECT_GE(stunnedFrames, 45);
    EXPECT_LE(stunnedFrames, 46);
    EXPECT_TRUE(stood);
    EXPECT_TRUE(actedAfter);
    EXPECT_LT(stunLife, CHAR_GetAttr(stunned, CHAR_ATTR_MAX_LIFE));  // the strike landed
    // Both companions joined the fights; Brannoc, in combat once his blows landed, cried his war
    // cry, which put the rally on all three. Both wolves are dead.
    EXPECT_EQ(mates, (std::set<const CHARACTER*>{ilse, brannoc}));
    EXPECT_TRUE(cried);
    EXPECT_TRUE(allRallied);
    EXPECT_EQ(fought.size(), 2u);
    // (A dead wolf's pool place may serve Brannoc's spirit wolf by now.)
    for (const CHARACTER* w : fought) EXPECT_FALSE(w->nSituation == CHAR_SITUATION_ACTIVE && IsWolf(w));

    // The party keys hand the lead over, the camera settling on each new leader.
    const struct {
        uint32_t key;
        CHARACTER* leader;
    } turns[] = {{840, ilse}, {870, brannoc}, {900, hero}};
    for (const auto& t : turns) {
        RunUntil(t.key + 28);
        EXPECT_EQ(PLAYER_pActivePlayer, t.leader) << t.key;
        EXPECT_EQ(t.leader->nControl, CHAR_CONTROL_KEYS) << t.key;
        EXPECT_EQ(MAP_bFocusMove, 0) << t.key;
        EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(t.leader->x)) << t.key;
        EXPECT_EQ(MAP_nFocusY, MAP_GetValidFocusY(t.leader->y)) << t.key;
    }
    // The rally still glows on the party.
    for (CHARACTER* m : {hero, ilse, brannoc}) EXPECT_NE(CHAR_FindBuff(m, kRally), nullptr);
    RunUntil(1010);
}

}  // namespace
