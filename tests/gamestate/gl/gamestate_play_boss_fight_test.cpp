// The dungeon's boss fight, headless on the virtual clock: the run script of
// tests/scripts/dungeon_boss_fight.txt takes the party of three along the way of dungeon_boss.txt
// to the cave troll's hall and fights it there. The troll announces its big act, pulses through
// its flash and fires the act two decisions later, raises a spirit over a companion, summons its
// servant once its life is below 30 % and takes spirit and servant with it when it dies. All the
// while the party rests clear of the controls on the screen's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "support/rest_watch.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_map.h"
#include "world/s_party.h"

namespace {

constexpr int kTroll = 46, kServant = 315, kSpirit = 317, kDungeon = 2;
constexpr int kCast = 152, kBolt = 134, kRaise = 135, kSummon = 136;
constexpr int kSpiritBond = 18;

class DungeonBossFight : public testsupport::AppletTest {
protected:
    static constexpr int kPlay = 2;  // the game state's sub-state of play
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("dungeon_boss_fight.txt");
    }
    // The first record of a monster id that is not free; null when none.
    static CHARACTER* Monster(int id) { return CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, id); }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
    static int LifePercent(CHARACTER* ch) {
        const int max = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
        return max == 0 ? 0 : ch->nLife * 100 / max;
    }
    static bool Bubble(const char* text) {
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            if (m.nKind == INSTANTMSG_BUBBLE && m.pText != nullptr && std::strcmp(m.pText, text) == 0) return true;
        }
        return false;
    }
};

TEST_F(DungeonBossFight, TheTrollCastsRaisesASpiritSummonsAndTakesThemWithItWhenItDies) {
    DelegateCall_startClet();
    RunUntil(1144);
    ASSERT_EQ(MAP_nID, kDungeon);
    ASSERT_EQ(PARTY_GetSize(), 3);
    CHARACTER* troll = Monster(kTroll);
    ASSERT_NE(troll, nullptr);

    // The troll's decisions as (phase after it, act chosen), each time its act or phase changes.
    std::vector<std::pair<unsigned, int>> steps;
    std::set<int> tones;          // gamma values on the boss filter list while it casts
    bool announced = false;       // the casting bubble over it
    CHARACTER* held = nullptr;    // the hero the spirit was raised over
    int summonedAt = -1;          // the troll's life percent when its servant came
    uint32_t diedAt = 0;
    bool spiritDied = false, servantDied = false;
    unsigned phase = CHARBOSS_GetBossState();
    int act = ActOf(troll);
    std::vector<std::string> hidden;  // party members at rest under a control, by frame
    for (uint32_t f = 1145; f <= 2300; ++f) {
        RunUntil(f);
        if (GAMESTATE_nState == kPlay && MAP_nID == kDungeon) {
            for (const std::string& what : testsupport::RestWatch::Hidden()) {
                if (what.rfind("member ", 0) == 0) hidden.push_back(std::to_string(f) + ": " + what);
            }
        }
        if (diedAt == 0) {
            ASSERT_EQ(Monster(kTroll), troll) << f;
            if (CHARBOSS_GetBossState() != phase || ActOf(troll) != act) {
                phase = CHARBOSS_GetBossState();
                act = ActOf(troll);
                steps.emplace_back(phase, act);
            }
            for (const CHARBOSSFILTER& slot : fpFilterFuncList) {
                if (slot.fpApply != nullptr) tones.insert(static_cast<int>(slot.nParam));
            }
            if (Bubble("The dark gathers...")) announced = true;
        }
        if (CHARACTER* spirit = Monster(kSpirit); spirit != nullptr && held == nullptr) {
            const CHARSTATE* bond = CHAR_FindCharState(spirit, kSpiritBond);
            ASSERT_NE(bond, nullptr);
            held = bond->pLinked;
        }
        if (Monster(kServant) != nullptr && summonedAt < 0) summonedAt = LifePercent(troll);
        if (diedAt == 0 && troll->nSituation == CHAR_SITUATION_DYING) {
            diedAt = f;
            // Its spirit and servant lose their lives with it.
            const CHARACTER* spirit = Monster(kSpirit);
            const CHARACTER* servant = Monster(kServant);
            spiritDied = spirit != nullptr && spirit->nLife == 0;
            servantDied = servant != nullptr && servant->nLife == 0;
        }
    }
    // The dungeon's border keeps the camera off its edges: in the entrance hall, the corridors and
    // the fight nobody of the party stands under the pad, the portraits or the buttons.
    EXPECT_TRUE(hidden.empty()) << hidden.size() << " times, the first at " << hidden.front();
    EXPECT_TRUE(announced);
    // Cast, hold, fire: the casting act for two decisions, then the big act.
    bool fired = false;
    for (size_t i = 0; i + 2 < steps.size() && !fired; ++i) {
        fired = steps[i] == std::make_pair(1u, kCast) && steps[i + 1] == std::make_pair(2u, kCast) &&
                steps[i + 2].first == 0u &&
                (steps[i + 2].second == kBolt || steps[i + 2].second == kRaise || steps[i + 2].second == kSummon);
    }
    EXPECT_TRUE(fired);
    // The flash dims the troll down to black and back.
    EXPECT_EQ(tones.count(66), 1u);
    EXPECT_EQ(tones.count(0), 1u);
    // The spirit holds a companion, not the hero.
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(PARTY_IsMember(held));
    EXPECT_NE(held, PARTY_GetMember(0));
    EXPECT_GE(summonedAt, 0);
    EXPECT_LT(summonedAt, 30);
    EXPECT_GT(diedAt, 0u);
    EXPECT_TRUE(spiritDied);
    EXPECT_TRUE(servantDied);
    // A few frames on, nothing of the three is left standing.
    for (int id : {kTroll, kSpirit, kServant}) {
        const CHARACTER* c = Monster(id);
        EXPECT_TRUE(c == nullptr || c->nSituation != CHAR_SITUATION_ACTIVE) << id;
    }
}

}  // namespace
