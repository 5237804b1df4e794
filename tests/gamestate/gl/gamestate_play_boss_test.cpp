// The dungeon's boss, headless on the virtual clock: the run script of tests/scripts/dungeon_boss.txt
// takes the party through the field's cave mouth and the dungeon's corridors towards the far hall,
// where the cave troll stands at its spawn, waits out its first delay and then, by its own
// routine, comes out and strikes the party with its bolt, facing the hero to its west. At the top
// corridor's east end, where it opens onto the ground before the far hall, the camera shows it
// standing both ways, facing west and east.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "support/applet_fixture.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_boss_test {

namespace {

constexpr int kTroll = 46, kBolt = 134, kDungeon = 2;
constexpr int kSpawnX = 28, kSpawnY = 8;  // the far hall's spawn, in cells
constexpr uint32_t kHallSeen = 1560;  // the troll come along the top corridor to the party at its east end
constexpr int kLeft = 1, kRight = 3, kStand = 0;

constexpr uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
// The troll's fur and dark fur in the sample's monster pack; nothing else on the dungeon's screen
// has them.
constexpr uint16_t kFur = Rgb565(0x6c, 0x7a, 0x3c), kFurDark = Rgb565(0x3e, 0x4a, 0x20);
// The box around the troll's feet that holds its standing figure, twice the size of a small
// monster's.
constexpr int kBoxSide = 28, kBoxUp = 56, kBoxDown = 4;

using Offsets = std::set<std::pair<int, int>>;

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
    // Where the troll's fur shows on the software frame, as offsets from its feet, within the
    // part of its box on the screen; whole tells whether all of the box is.
    static Offsets FurOf(const CHARACTER* troll, bool* whole = nullptr) {
        Offsets out;
        const int sx = MAP_GetScreenX(troll->x), sy = MAP_GetScreenY(troll->y);
        const int w = static_cast<int>(GRP_nScreenWidth), h = static_cast<int>(GRP_nScreenHeight);
        if (whole != nullptr) *whole = sx - kBoxSide >= 0 && sx + kBoxSide <= w && sy - kBoxUp >= 0 && sy + kBoxDown <= h;
        for (int y = std::max(sy - kBoxUp, 0); y < std::min(sy + kBoxDown, h); ++y)
            for (int x = std::max(sx - kBoxSide, 0); x < std::min(sx + kBoxSide, w); ++x) {
                const uint16_t p = Px(x, y);
                if (p == kFur || p == kFurDark) out.emplace(x - sx, y - sy);
            }
        return out;
    }
    // The share of the points of a that b holds at (shift - x, y) when mirrored, else at (x + shift, y),
    // at the best shift of a few pixels.
    static double Overlap(const Offsets& a, const Offsets& b, bool mirrored) {
        int best = 0;
        for (int shift = -3; shift <= 3; ++shift) {
            int n = 0;
            for (const auto& [x, y] : a) n += b.count({mirrored ? shift - x : x + shift, y}) != 0 ? 1 : 0;
            if (n > best) best = n;
        }
        return a.empty() ? 0.0 : static_cast<double>(best) / static_cast<double>(a.size());
    }
    static int PartyLife() {
        int life = 0;
        for (int i = 0; i < PARTY_GetSize(); ++i) life += PARTY_GetMember(i)->nLife;
        return life;
    }
};

TEST_F(DungeonBoss, TheTrollWaitsOutItsDelayThenStrikesTheParty) {
    DelegateCall_startClet();
    RunUntil(1144);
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
    for (uint32_t f = 1145; f <= 1894; ++f) {
        const int before = PartyLife();
        RunUntil(f);
        ASSERT_EQ(Troll(), troll);
        if (troll->nBossCount == 0) delayOver = true;
        const bool striking = ActOf(troll) == kBolt;
        if (striking && !delayOver) attackInDelay = true;
        if (striking && firstStrike == 0) firstStrike = static_cast<int>(f);
        if (striking && PARTY_IsMember(troll->pTarget)) {
            if (troll->nDir == kLeft) facedLeft = true;
            if (PartyLife() < before) hitParty = true;
        }
    }
    // No bolt while the first delay ran; then its bolt on the party, facing the hero to its
    // west, and the party's life fell under it.
    EXPECT_FALSE(attackInDelay);
    EXPECT_TRUE(delayOver);
    EXPECT_GT(firstStrike, 1394);
    EXPECT_TRUE(facedLeft);
    EXPECT_TRUE(hitParty);
}

TEST_F(DungeonBoss, TheTrollIsDrawnAtItsSpawnAndMirroredWhenItFacesLeft) {
    // The troll comes along the top corridor to the party at its east end, stands on the open ground
    // east of the hero and casts its bolts, steps back east and comes on again; the party comes to
    // rest clear of it. The whole dungeon is watched from the corridors, the party's arrival on one
    // tile just before.
    watch.Rest(1164, 1844);
    DelegateCall_startClet();
    RunUntil(1144);
    ASSERT_EQ(MAP_nID, kDungeon);
    CHARACTER* troll = Troll();
    ASSERT_NE(troll, nullptr);

    // Its standing pictures by facing and frame, first seen wholly on the screen; it meets the
    // party side by side at the top corridor's east end, facing left as it stands at the hero to
    // its west and facing right as it steps back east, away from the hero, to gather its dark.
    std::map<std::pair<int, int>, Offsets> standing;
    for (uint32_t f = 1145; f <= 1894; ++f) {
        RunUntil(f);
        // Its large figure in view at the top corridor's east end, come out for the party: its fur
        // around its feet.
        if (f == kHallSeen) { EXPECT_GT(FurOf(troll).size(), 300u); }
        if (ActOf(troll) != kStand || (troll->nDir != kLeft && troll->nDir != kRight)) continue;
        bool whole = false;
        Offsets fur = FurOf(troll, &whole);
        if (whole && fur.size() > 300) standing.emplace(std::make_pair(static_cast<int>(troll->nDir), static_cast<int>(troll->nFrame)), std::move(fur));
    }
    int pairs = 0;
    for (const auto& [key, left] : standing) {
        if (key.first != kLeft) continue;
        const auto right = standing.find({kRight, key.second});
        if (right == standing.end()) continue;
        ++pairs;
        // The left-facing picture is the right-facing one turned over, not the same one moved: the
        // body is near symmetric, but the head and tail change sides.
        const double mirrored = Overlap(left, right->second, true), moved = Overlap(left, right->second, false);
        EXPECT_GT(mirrored, 0.9) << "frame " << key.second;
        EXPECT_GT(mirrored - moved, 0.2) << "frame " << key.second << ": moved " << moved;
    }
    EXPECT_GT(pairs, 0) << "no frame seen standing both ways";
}

}  // namespace

}  // namespace gamestate_play_boss_test
