// The wolves of the sample field come back, headless on the virtual clock: the run script of
// tests/scripts/field_respawn.txt fights the two wolves west of the pond as field_wolves.txt does,
// picks up their loot, then waits. Each wolf's spawn point arms again as its wolf dies and makes a new one at its tile
// on the eighth run of the spawn points after the death; the new wolves notice the party.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_party.h"

namespace gamestate_play_respawn_test {

namespace {

constexpr int kWolf = 2, kRuns = 151;

class FieldRespawn : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("field_respawn.txt");
    }
    // The spawn points of the wolves west of the pond (their tiles within 12 cells of (16, 37)).
    static std::vector<int> WolfPoints() {
        std::vector<int> out;
        for (int i = 0; i < GENSYSTEM_nCount; ++i) {
            const GEN& g = GENSYSTEM_pData[i];
            if ((g.nFlags & 0x8F) == 0x81 && g.nID == kWolf && std::abs(g.nTileX - 16) + std::abs(g.nTileY - 37) < 12)
                out.push_back(i);
        }
        return out;
    }
    static bool Alive(int i) { return (GENSYSTEM_pData[i].nFlags & 0x40) != 0; }
};

TEST_F(FieldRespawn, EachWolfComesBackOnItsTileOnTheEighthRunAfterItDied) {
    // The wolves that come back find the party where the first fell.
    watch.Rest(315, 2000);
    DelegateCall_startClet();
    RunUntil(315);
    ASSERT_EQ(MAP_nID, 1);
    const std::vector<int> points = WolfPoints();
    ASSERT_EQ(points.size(), 2u);
    for (int i : points) ASSERT_TRUE(Alive(i));
    std::vector<uint32_t> died(points.size(), 0), back(points.size(), 0);
    std::vector<const CHARACTER*> first(points.size(), nullptr);
    for (size_t k = 0; k < points.size(); ++k) first[k] = static_cast<const CHARACTER*>(GENSYSTEM_pData[points[k]].pProduct);
    for (uint32_t f = 316; f <= 2100; ++f) {
        RunUntil(f);
        for (size_t k = 0; k < points.size(); ++k) {
            const GEN& g = GENSYSTEM_pData[points[k]];
            if (died[k] == 0 && !Alive(points[k])) {
                died[k] = f;
                EXPECT_EQ(g.nCount, 8);  // the wolf's respawn delay
            } else if (died[k] != 0 && back[k] == 0 && Alive(points[k])) {
                back[k] = f;
                // A fresh wolf at the centre of the point's tile, at full life, made by the point.
                const CHARACTER* wolf = static_cast<const CHARACTER*>(g.pProduct);
                ASSERT_NE(wolf, nullptr);
                EXPECT_EQ(wolf->nDataID, kWolf);
                EXPECT_EQ(wolf->nSituation, CHAR_SITUATION_ACTIVE);
                EXPECT_EQ(wolf->x, g.nTileX * 16 + 8);
                EXPECT_EQ(wolf->y, g.nTileY * 16 + 8);
                EXPECT_EQ(wolf->nOrigin, 1);
                EXPECT_EQ(wolf->nGenIndex, points[k]);
                EXPECT_EQ(wolf->nLife, CHAR_GetAttr(const_cast<CHARACTER*>(wolf), CHAR_ATTR_MAX_LIFE));
            }
        }
    }
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        // Both fell in the fight, and each came back seven to eight runs after its death.
        ASSERT_NE(died[k], 0u);
        ASSERT_NE(back[k], 0u);
        EXPECT_GT(back[k] - died[k], 7u * kRuns);
        EXPECT_LE(back[k] - died[k], 8u * kRuns);
    }
    // The new wolves have noticed the party and come for it.
    int hunting = 0;
    for (int i : points) {
        const CHARACTER* wolf = static_cast<const CHARACTER*>(GENSYSTEM_pData[i].pProduct);
        if (Alive(i) && wolf->pTarget != nullptr && PARTY_IsMember(wolf->pTarget)) ++hunting;
    }
    EXPECT_GE(hunting, 1);
}

}  // namespace

}  // namespace gamestate_play_respawn_test
