// The classes' own skills in the sample field, headless on the virtual clock. A new game of the
// class the run script names; once play begins the hero learns the class's signature
// skills, which take the quick slots after its starting skill, and the run scripts
// tests/scripts/field_archer.txt, field_warrior.txt and field_summon.txt walk the party to the
// wolves west of the pond and use them: the archer's multi shot turns its homing arrows to each
// wolf in turn and her arrow rain falls around her, the warrior steps back and rushes in and
// whirls, Sister Ilse's mend turns the biting wolf onto her, and the lancer's spirit wolf appears
// beside her, bites the wolves and vanishes when its time runs out, as Brannoc's does beside him.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "engine/main.h"
#include "engine/m_state.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_skills_test {

namespace {

constexpr int kWolf = 2, kSpiritFirst = 321, kSpiritLast = 325, kSummoned = 12;
constexpr int kMultiShot = 62, kArrowRain = 68, kCrazyRush = 14, kWhirl = 20, kMend = 37, kSummoning = 95;
constexpr int kRainArrow = 1551, kRainCell = 42, kRainSquare = 70;
constexpr int kFramesPerUnit = 15, kSummonUnits = 30, kArrowSprite = 300;

class ClassSkills : public testsupport::AppletTest {
protected:
    // A new game of the class the script starts; the hero learns the acts (second 0: only one)
    // when play begins (frame 75).
    void Start(const char* heroClass, const char* script, int first, int second) {
        LoadScript(script);
        DelegateCall_startClet();
        RunUntil(75);
        ASSERT_EQ(STATE_nState, STATE_GAME);
        hero = PARTY_GetMember(0);
        ilse = PARTY_GetMember(1);
        brannoc = PARTY_GetMember(2);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(ilse, nullptr);
        ASSERT_NE(brannoc, nullptr);
        ASSERT_EQ(hero->nClass, std::atoi(heroClass));
        ASSERT_TRUE(CHAR_LearnAction(hero, first, 1));
        // Slot 0 holds the starting skill; keys 5 and 6 use slots 1 and 2.
        EXPECT_EQ(PLAYER_ShortcutBar[1].nType, SHORTCUT_TYPE_ACT);
        EXPECT_EQ(PLAYER_ShortcutBar[1].nID, first);
        if (second == 0) return;
        ASSERT_TRUE(CHAR_LearnAction(hero, second, 1));
        EXPECT_EQ(PLAYER_ShortcutBar[2].nID, second);
    }
    static int ActOf(const CHARACTER* ch) { return ch->pAction == nullptr ? -1 : ch->pAction->nID; }
    static bool IsWolf(const CHARACTER* ch) {
        return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE && ch->nKind == CHAR_KIND_MONSTER &&
               ch->nDataID == kWolf;
    }
    static std::vector<CHARACTER*> Wolves() {
        std::vector<CHARACTER*> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            if (IsWolf(&CHARSYSTEM_pPool[i])) out.push_back(&CHARSYSTEM_pPool[i]);
        }
        return out;
    }
    // The summon standing for its summoner, or none; passes over `earlier`.
    static CHARACTER* SummonOf(const CHARACTER* summoner, const CHARACTER* earlier = nullptr) {
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c == earlier || c->nSituation == 0 || c->nKind != CHAR_KIND_MONSTER) continue;
            if (c->nDataID < kSpiritFirst || c->nDataID > kSpiritLast) continue;
            const CHARSTATE* st = CHAR_FindCharState(c, kSummoned);
            if (st != nullptr && st->pLinked == summoner) return c;
        }
        return nullptr;
    }
    static int HateOn(const CHARACTER* who, const CHARACTER* target) {
        const int32_t i = HATESYSTEM_Find(who, target);
        return i < 0 ? 0 : HATESYSTEM_pPool[i].nHate;
    }

    // Follows the summoner's spirit wolf: when it appears, how far from its summoner, and when it
    // is gone. One summoned before the watch began (`earlier`) is not it.
    void WatchSummon(const CHARACTER* summoner, uint32_t f) {
        if (summon == nullptr && (summon = SummonOf(summoner, earlier)) != nullptr) {
            summonedAt = f;
            summonGap = std::abs(summon->x - summoner->x) + std::abs(summon->y - summoner->y);
        }
        if (summon == nullptr || goneAt != 0) return;
        if (summon->nSituation != CHAR_SITUATION_ACTIVE && summon->nSituation != CHAR_SITUATION_REAPPEARING) {
            goneAt = f;
            return;
        }
    }
    // It appeared beside its summoner and stayed its 30 units and 2 a level.
    void ExpectSummonCameAndWent(CHARACTER* summoner) {
        ASSERT_NE(summon, nullptr);
        EXPECT_LE(summonGap, 48);
        ASSERT_NE(goneAt, 0u);
        const uint32_t lasted = goneAt - summonedAt;
        const uint32_t units = kSummonUnits + 2 * static_cast<uint32_t>(CHAR_FindAction(summoner, kSummoning)->nLevel);
        EXPECT_GE(lasted, units * kFramesPerUnit - 2);
        EXPECT_LE(lasted, units * kFramesPerUnit + 30);
    }

    CHARACTER* hero = nullptr;
    CHARACTER* ilse = nullptr;
    CHARACTER* brannoc = nullptr;
    CHARACTER* summon = nullptr;
    const CHARACTER* earlier = nullptr;
    uint32_t summonedAt = 0, goneAt = 0;
    int summonGap = -1;
};

// The way a homing arrow's picture points for its flight (dx, dy): straight along an axis, or one
// of the slanted variants between.
struct Heading {
    int angle;
    bool slanted;
};
Heading HeadingOf(int dx, int dy) {
    const int64_t slope = dx == 0 ? 99999 : std::llabs(100 * static_cast<int64_t>(dy) / dx);
    if (slope >= 504) return {dy <= 0 ? 180 : 0, false};
    if (slope < 21) return {dx <= 0 ? 90 : 270, false};
    return {dx < 0 ? (dy < 0 ? 180 : 90) : (dy < 0 ? 270 : 0), true};
}

TEST_F(ClassSkills, TheArchersArrowsTurnToEachWolfInTurnAndRainAroundHer) {
    watch.Rest(315, 1000);
    Start("1", "field_archer.txt", kMultiShot, kArrowRain);

    struct Launch {
        uint32_t frame;
        CHARACTER* target;
        Heading heading;
        int angle, variant;
    };
    std::vector<Launch> launches;
    std::set<int> seen;  // slots already counted
    std::map<CHARACTER*, int> lifeAtShot, lifeAfterShots;
    int rainEffects = 0, rainOutside = 0;
    bool rained = false;
    std::map<CHARACTER*, int> lifeBeforeRain;
    for (uint32_t f = 76; f <= 1250; ++f) {
        RunUntil(f);
        for (int i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
            const bool used = ((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) != 0;
            if (!used) {
                seen.erase(i);
                continue;
            }
            const ACTTRANS* a = ACTTRANSSYSTEM_GetSlot(i);
            if (a->pSource != hero || a->nActID != kMultiShot || !seen.insert(i).second) continue;
            const Heading h = HeadingOf(a->nDestX - hero->x, a->nDestY - hero->y);
            launches.push_back({f, a->pTarget, h, a->nAngle, a->nEffectID});
            if (lifeAtShot.count(a->pTarget) == 0) lifeAtShot[a->pTarget] = a->pTarget->nLife;
        }
        // The arrows have arrived some 30 frames after the last one left.
        if (!launches.empty() && f == launches.back().frame + 30) {
            for (const auto& [wolf, life] : lifeAtShot) lifeAfterShots[wolf] = wolf->nLife;
        }
        if (ActOf(hero) == kArrowRain) {
            if (!rained) {
                for (CHARACTER* w : Wolves()) lifeBeforeRain[w] = w->nLife;
            }
            rained = true;
            for (const EFFECT* e = EFFECTSYSTEM_pTopList; e != nullptr; e = e->pNext) {
                if (e->nAnimation != kRainArrow || e->nFrame != 0) continue;
                ++rainEffects;
                // The twelve cells of 42 pixels around her, each arrow somewhere in its 70-pixel square.
                const bool inside = e->x >= hero->x - kRainCell - 32 && e->x < hero->x + kRainCell - 32 + kRainSquare &&
                                    e->y >= hero->y - 2 * kRainCell && e->y < hero->y + kRainCell + kRainSquare;
                rainOutside += inside ? 0 : 1;
            }
        }
    }

    // The multi shot: as many arrows as her shots (three at level 1), one every second frame,
    // each at the other wolf than the one before; each points along its flight.
    ASSERT_EQ(launches.size(), 3u);
    for (size_t i = 1; i < launches.size(); ++i) {
        EXPECT_EQ(launches[i].frame, launches[i - 1].frame + 2);
        EXPECT_NE(launches[i].target, launches[i - 1].target);
    }
    EXPECT_EQ(launches[0].target, launches[2].target);
    for (const Launch& l : launches) {
        EXPECT_EQ(l.angle, l.heading.angle);
        EXPECT_EQ(l.variant != kArrowSprite, l.heading.slanted);
    }
    // Both wolves were struck where the arrows arrived.
    ASSERT_EQ(lifeAtShot.size(), 2u);
    ASSERT_EQ(lifeAfterShots.size(), 2u);
    for (const auto& [wolf, life] : lifeAtShot) EXPECT_LT(lifeAfterShots[wolf], life);

    // The arrow rain: three arrows a frame over the grid around the archer, none outside it, and
    // its blow on the wolf within reach.
    EXPECT_TRUE(rained);
    EXPECT_GE(rainEffects, 24);
    EXPECT_EQ(rainOutside, 0);
    ASSERT_FALSE(lifeBeforeRain.empty());
    bool struck = false;
    for (const auto& [wolf, life] : lifeBeforeRain) struck = struck || wolf->nLife < life || !IsWolf(wolf);
    EXPECT_TRUE(struck);
}

TEST_F(ClassSkills, TheWarriorStepsBackAndRushesWhirlsAndTheMendTurnsTheWolfOntoIlse) {
    watch.Rest(315, 1260);
    watch.InSight(1260);
    Start("0", "field_warrior.txt", kCrazyRush, kWhirl);

    // The rushed wolf's life when the rush began and as it ended (read while the rush lasts: once
    // the wolf is dead its place in the pool may be taken, by a summon say).
    int rushFrom = -1, rushFromY = 0, backX = 0, backY = 0, rushedTo = 0, rushTargetLife = -1, rushEndLife = -1;
    CHARACTER* rushTarget = nullptr;
    bool steppedBack = false, returned = false;
    // The whirled wolf's life when the whirl began and as it ended (read while the whirl lasts, as
    // the rush's).
    CHARACTER* whirlTarget = nullptr;
    int whirlLife = -1, whirlEndLife = -1;
    bool whirled = false;
    int lifeBeforeMend = -1, lifeAfterMend = -1;
    CHARACTER* biter = nullptr;
    int hateBefore = 0, hateAfter = 0;
    bool mended = false;
    // After the mend: the frame the biter's target became Sister Ilse, and her life then and at
    // its lowest while it fought her.
    uint32_t mendedAt = 0, turnedAt = 0;
    int ilseAtTurn = -1, ilseLowest = -1;
    for (uint32_t f = 500; f <= 1250; ++f) {
        const int life = hero->nLife, standX = hero->x, standY = hero->y;
        std::vector<CHARACTER*> wolves = Wolves();
        std::map<CHARACTER*, int> hate;
        for (CHARACTER* w : wolves) hate[w] = HateOn(w, ilse);
        const bool mendingBefore = ActOf(ilse) == kMend;
        RunUntil(f);
        if (ActOf(hero) == kCrazyRush) {
            if (rushFrom < 0) {
                rushFrom = standX;
                rushFromY = standY;
                rushTarget = hero->pTarget;
                rushTargetLife = rushTarget != nullptr ? rushTarget->nLife : -1;
            }
            if (rushTarget != nullptr) rushEndLife = rushTarget->nLife;
            if (!steppedBack && hero->x != rushFrom) {
                steppedBack = true;
                backX = hero->x;
                backY = hero->y;
            } else if (steppedBack && !returned && hero->x != backX) {
                returned = true;
                rushedTo = hero->x;
            }
        }
        if (ActOf(hero) == kWhirl) {
            if (!whirled) {
                whirled = true;
                whirlTarget = hero->pTarget;
                whirlLife = whirlTarget != nullptr ? whirlTarget->nLife : -1;
            }
            if (whirlTarget != nullptr) whirlEndLife = whirlTarget->nLife;
        }
        // The mend's heal lands on the hero: its life jumps, and each wolf biting it now hates
        // Sister Ilse.
        if (!mended && (mendingBefore || ActOf(ilse) == kMend) && hero->nLife > life + 10) {
            mended = true;
            lifeBeforeMend = life;
            lifeAfterMend = hero->nLife;
            for (CHARACTER* w : wolves) {
                if (w->pTarget == hero && IsWolf(w)) {
                    biter = w;
                    hateBefore = hate[w];
                    hateAfter = HateOn(w, ilse);
                }
            }
            mendedAt = f;
        }
        if (biter != nullptr && IsWolf(biter)) {
            if (turnedAt == 0 && biter->pTarget == ilse) {
                turnedAt = f;
                ilseAtTurn = ilseLowest = ilse->nLife;
            }
            if (turnedAt != 0 && biter->pTarget == ilse && ilse->nLife < ilseLowest) ilseLowest = ilse->nLife;
        }
    }
    // The crazy rush at a wolf next to him: eight pixels back, then in again onto the place it
    // left, striking it.
    ASSERT_GE(rushFrom, 0);
    EXPECT_TRUE(steppedBack);
    EXPECT_EQ(std::abs(backX - rushFrom) + std::abs(backY - rushFromY), 8);
    EXPECT_TRUE(returned);
    EXPECT_EQ(rushedTo, rushFrom);
    ASSERT_NE(rushTarget, nullptr);
    EXPECT_LT(rushEndLife, rushTargetLife);
    // The whirl struck the other wolf.
    EXPECT_TRUE(whirled);
    ASSERT_NE(whirlTarget, nullptr);
    EXPECT_NE(whirlTarget, rushTarget);
    EXPECT_LT(whirlEndLife, whirlLife);
    // The mend: below two fifths of its life, the hero gains the mend's 35 (15 a level and 20);
    // the wolf biting it hates the healer by 200 for each 100 life gained.
    ASSERT_TRUE(mended);
    EXPECT_LT(lifeBeforeMend * 5, CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE) * 2);
    EXPECT_GE(lifeAfterMend - lifeBeforeMend, 30);
    ASSERT_NE(biter, nullptr);
    EXPECT_GT(hateAfter, hateBefore);
    // The hate now outweighs the hero's: the wolf turns from the hero onto her within a few frames
    // and bites her.
    ASSERT_NE(turnedAt, 0u);
    EXPECT_LE(turnedAt, mendedAt + 15);
    EXPECT_LT(ilseLowest, ilseAtTurn);
    EXPECT_GT(hero->nLife, 0);
    RunUntil(1260);
}

// In party_summon.txt, after the fights of party_fight.txt, the lead goes to Brannoc and his
// quick slot summons his spirit wolf: it appears beside him and vanishes when its time runs out.
// (In the fights his own choice may have summoned one already; the quick slot's replaces it.)
TEST_F(ClassSkills, BrannocsSpiritWolfAppearsBesideHimAndVanishesWhenItsTimeRunsOut) {
    constexpr uint32_t kSummonKey = 1030, kSettled = 1560;
    LoadScript("party_summon.txt");
    // Brannoc's spirit wolf, from his summoning to its end.
    watch.Rest(840, kSettled);
    watch.InSight(kSettled);
    DelegateCall_startClet();
    RunUntil(315);
    brannoc = PARTY_GetMember(2);
    ASSERT_NE(brannoc, nullptr);
    ASSERT_NE(CHAR_FindAction(brannoc, kSummoning), nullptr);
    RunUntil(kSummonKey);
    earlier = SummonOf(brannoc);
    for (uint32_t f = kSummonKey + 1; f <= kSettled && goneAt == 0; ++f) {
        RunUntil(f);
        WatchSummon(brannoc, f);
    }
    ExpectSummonCameAndWent(brannoc);
    RunUntil(kSettled);
}

// tests/scripts/field_summon.txt: a lancer summons her spirit wolf from the quick slot as the
// wolves close in. It appears beside her, takes her aim and bites both wolves, each turning onto
// it, and vanishes when its time runs out.
TEST_F(ClassSkills, TheLancersSpiritWolfAppearsBesideHerFightsTheWolvesAndVanishes) {
    Start("5", "field_summon.txt", kSummoning, 0);
    std::set<CHARACTER*> bitten, turned;  // wolves its bite struck; wolves that turned onto it
    uint32_t lastBite = 0;
    for (uint32_t f = 76; f <= 1100; ++f) {
        std::map<CHARACTER*, std::pair<int, int>> before;  // each wolf's life and hate on the summon
        for (CHARACTER* w : Wolves()) before[w] = {w->nLife, summon != nullptr ? HateOn(w, summon) : 0};
        RunUntil(f);
        WatchSummon(hero, f);
        if (summon == nullptr || goneAt != 0) continue;
        // Its bite: the struck wolf loses life and its hate on the summon rises in the same frame.
        for (const auto& [w, was] : before) {
            if (w->nLife < was.first && HateOn(w, summon) > was.second) {
                bitten.insert(w);
                lastBite = f;
            }
            if (IsWolf(w) && w->pTarget == summon) turned.insert(w);
        }
    }
    ExpectSummonCameAndWent(hero);
    EXPECT_EQ(bitten.size(), 2u);
    EXPECT_FALSE(turned.empty());
    EXPECT_LT(lastBite, goneAt);
    // Both wolves are dead and the hero stands.
    for (CHARACTER* w : bitten) EXPECT_FALSE(IsWolf(w));
    EXPECT_GT(hero->nLife, 0);
}

}  // namespace

}  // namespace gamestate_play_skills_test
