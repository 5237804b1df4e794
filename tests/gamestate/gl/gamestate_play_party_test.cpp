// The hero's party against the wolves of the sample field, headless on the virtual clock: the run
// script of tests/scripts/party_fight.txt walks the hero and its two companions to the wolves west
// of the pond, stuns the biting wolf with the power strike from the first quick slot, lets the
// companions join the fight (Brannoc's war cry rallying the party), and hands the lead round with
// the party keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/main.h"
#include "support/applet_fixture.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kWolf = 2, kBite = 38, kPowerStrike = 30, kWarCry = 36, kStun = 3, kRally = 3;

class PartyFight : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("party_fight.txt");
    }
    // The active wolves within 12 cells of the pond's west shore.
    static std::vector<CHARACTER*> Wolves() {
        std::vector<CHARACTER*> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation == CHAR_SITUATION_ACTIVE && c->nKind == CHAR_KIND_MONSTER && c->nDataID == kWolf &&
                std::abs(c->x - 160) + std::abs(c->y - 512) < 12 * 16)
                out.push_back(c);
        }
        return out;
    }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
};

TEST_F(PartyFight, AStunnedWolfStandsTheWarCryRalliesThePartyAndTheKeysHandTheLeadRound) {
    DelegateCall_startClet();
    RunUntil(300);
    ASSERT_EQ(MAP_nID, 1);
    ASSERT_EQ(PARTY_GetSize(), 3);
    CHARACTER* hero = PARTY_GetMember(0);
    CHARACTER* ilse = PARTY_GetMember(1);
    CHARACTER* brannoc = PARTY_GetMember(2);
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    const std::vector<CHARACTER*> wolves = Wolves();
    ASSERT_EQ(wolves.size(), 2u);
    // The power strike sits on the first quick slot, which key 4 uses.
    EXPECT_EQ(PLAYER_ShortcutBar[0].nType, SHORTCUT_TYPE_ACT);
    EXPECT_EQ(PLAYER_ShortcutBar[0].nID, kPowerStrike);

    CHARACTER* stunned = nullptr;
    int stunDuration = 0, stunnedFrames = 0, stunX = 0, stunY = 0, stunLife = 0;
    bool stood = true, actedAfter = false, struck = false, cried = false, allRallied = false;
    std::set<const CHARACTER*> mates;
    for (uint32_t f = 301; f <= 799; ++f) {
        RunUntil(f);
        if (ActOf(hero) == kPowerStrike) struck = true;
        if (ActOf(brannoc) == kWarCry) cried = true;
        if (CHAR_FindBuff(hero, kRally) != nullptr && CHAR_FindBuff(ilse, kRally) != nullptr &&
            CHAR_FindBuff(brannoc, kRally) != nullptr)
            allRallied = true;
        for (CHARACTER* m : {ilse, brannoc}) {
            // Striking a wolf, or walking into reach to strike it.
            const ACT* attack = m->bApproach != 0 ? m->pNextAction : m->pAction;
            if (attack != nullptr && attack == m->pDefaultAttack && (m->pTarget == wolves[0] || m->pTarget == wolves[1]))
                mates.insert(m);
        }
        for (CHARACTER* w : wolves) {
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
    EXPECT_TRUE(Wolves().empty());

    // The party keys hand the lead over, the camera settling on each new leader.
    const struct {
        uint32_t key;
        CHARACTER* leader;
    } turns[] = {{800, ilse}, {830, brannoc}, {860, hero}};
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
}

}  // namespace
