// Path search: reach and limits, ranges, goals beside features, expansion order, who blocks, the
// target marker, maps taller than wide, and exhausted pools.
#include "move_fixture.h"

namespace {

using movetest::FeatureSpec;
using movetest::MoveTest;

// A straight line of tiles along y = 0 from x = 0 to x = 200.
bool LineOnly(int32_t, int32_t, int32_t tx, int32_t ty) { return ty == 0 && tx >= 0 && tx <= 200; }
bool Anywhere(int32_t, int32_t, int32_t, int32_t) { return true; }
uint32_t UnitCost(const ASNODE*, const ASNODE*) { return 1; }

ASTAR LineSearch() {
    ASTAR as;
    ASTAR_ASTAR(&as);
    as.fpValid = LineOnly;
    as.fpCost = UnitCost;
    as.nKeyWidth = 255;
    return as;
}

TEST_F(MoveTest, ASearchExpandsAtMost101Nodes) {
    for (const auto& [distance, found] : {std::pair{100, true}, std::pair{101, false}}) {
        SCOPED_TRACE(distance);
        ASTAR as = LineSearch();
        EXPECT_EQ(ASTAR_GeneratePath(&as, 0, 0, static_cast<uint8_t>(distance), 0, 0), found);
        EXPECT_EQ(as.pBest != nullptr, found);
        if (found) { EXPECT_EQ(as.pBest->x, distance); }
        ASTAR__ASTAR(&as);
        EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
    }
}

TEST_F(MoveTest, ACorridorGoalThirtyTilesAwayIsFoundAndOneMoreLiesOutsideTheWindow) {
    Map({"####################", "#..................#", "####################"});
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_SearchPathAsLocation(ch, 24 + 8 * 30, 24, 0));
    const auto path = Path(ch);
    ASSERT_EQ(path.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(path[i], std::make_pair(4 + i, 3));
    EXPECT_EQ(ch->bPathToTarget, 0);
    EXPECT_EQ(ch->nPathGoalX, 264);

    EXPECT_FALSE(CHAR_SearchPathAsLocation(ch, 24 + 8 * 31, 24, 0));
    EXPECT_EQ(ch->pPathList, nullptr);  // the old path went with the new search
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
    EXPECT_EQ(FreePathSteps(), PATHPOOL_SIZE);
}

TEST_F(MoveTest, AGoalBehindALongWallIsGivenUp) {
    // The way round the wall leads 16 cells down and back: far more than 101 expansions.
    std::vector<std::string> rows(20, std::string(30, '.'));
    for (int y = 0; y < 18; ++y) rows[y][10] = '#';
    Map(rows);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 8 * 16 + 8, 40, CHAR_SIDE_PLAYER);
    EXPECT_FALSE(CHAR_SearchPathAsLocation(ch, 12 * 16 + 8, 40, 0));
    EXPECT_EQ(ch->pPathList, nullptr);
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
    // With a gap beside it the same goal is found.
    rows[2][10] = '.';
    Map(rows);
    EXPECT_TRUE(CHAR_SearchPathAsLocation(ch, 12 * 16 + 8, 40, 0));
}

TEST_F(MoveTest, ARangedTargetSearchEndsAtTheFirstTileWithinRange) {
    OpenMap(12, 4);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    CHARACTER* target = Spawn(CHAR_KIND_MONSTER, 2, 104, 24);
    ASSERT_TRUE(CHAR_SearchPathAsTarget(ch, target, 2));
    const auto path = Path(ch);
    ASSERT_EQ(path.size(), 8u);
    EXPECT_EQ(path.back(), std::make_pair(11, 3));  // 2 tiles short of the target's tile (13, 3)
    EXPECT_EQ(ch->pTarget, target);
    EXPECT_EQ(ch->bPathToTarget, 1);
    EXPECT_EQ(ch->nPathRange, 2);
    EXPECT_EQ(ch->nPathGoalX, 104);
    EXPECT_EQ(ch->fpPathEnd, nullptr);
    EXPECT_EQ(PATH_bIgnoreCharacter, 0);
    EXPECT_FALSE(CHAR_SearchPathAsTarget(ch, nullptr, 2));
    EXPECT_EQ(ch->bPathToTarget, 1);  // a null target changes nothing
    EXPECT_EQ(ch->pTarget, target);
}

TEST_F(MoveTest, AnExactGoalBesideAFeatureFailsAtOnce) {
    OpenMap(12, 5);
    Features({{80, 40, 0, 0, 0, 0}});  // feature tile (10, 5); no area, so it never blocks a step
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 40, CHAR_SIDE_PLAYER);
    struct Case {
        int x, y, range;
        bool found;
    } cases[] = {
        {80, 40, 0, false}, {88, 40, 0, false}, {80, 48, 0, false},  // 0 and 1 tiles away
        {96, 40, 0, true},  {88, 48, 0, true},                       // 2 tiles away
        {80, 40, 1, true},                                          // a ranged search may end beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " range " << c.range);
        EXPECT_EQ(CHAR_SearchPathAsLocation(ch, c.x, c.y, c.range), c.found);
    }
}

TEST_F(MoveTest, EqualNeighboursAreExpandedRightDownUpLeft) {
    ASTAR as;
    ASTAR_ASTAR(&as);
    as.fpValid = Anywhere;
    as.fpCost = UnitCost;
    as.nKeyWidth = 41;
    as.nGoalX = 5;
    as.nGoalY = 5;
    ASNODE* start = ASPOOL_Allocate();
    start->x = start->y = 5;
    ASLIST_AddHead(&as.pClosed, start);
    ASSERT_TRUE(ASTAR_CreateChildren(&as, start));
    std::vector<std::pair<int, int>> order;
    for (ASNODE* n = as.pOpen; n != nullptr; n = n->pNext) order.emplace_back(n->x, n->y);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{6, 5}, {5, 6}, {5, 4}, {4, 5}}));
    EXPECT_EQ(start->nChildCount, 4);
    ASTAR__ASTAR(&as);
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);

    // On the map, a goal down and to the right is approached to the right first.
    OpenMap(8, 8);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 40, 40, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_SearchPathAsLocation(ch, 56, 56, 0));
    EXPECT_EQ(Path(ch).front(), std::make_pair(6, 5));
}

TEST_F(MoveTest, CharactersBlockLocationSearchesButNotEventsOrTheTarget) {
    Map({"##############", "#............#", "##############"});
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    CHARACTER* blocker = Spawn(CHAR_KIND_MONSTER, 2, 104, 24);
    EXPECT_FALSE(CHAR_SearchPathAsLocation(ch, 184, 24, 0));
    EXPECT_FALSE(CHAR_SearchSimplePath(ch, 24, 24, 184, 24));
    // The target of a target search never blocks it.
    EXPECT_TRUE(CHAR_SearchPathAsTarget(ch, blocker, 1));
    // In the event sub-state characters never block.
    GAMESTATE_nState = 13;
    EXPECT_TRUE(CHAR_SearchPathAsLocation(ch, 184, 24, 0));
    EXPECT_EQ(PATH_bIgnoreCharacter, 0);
    GAMESTATE_nState = 2;
    EXPECT_TRUE(CHAR_SearchPathAsLocationEx(ch, 184, 24, 0, true));
    // A character hidden for an event is not in the way.
    blocker->nSituation = CHAR_SITUATION_HIDDEN;
    EXPECT_TRUE(CHAR_SearchPathAsLocation(ch, 184, 24, 0));
    EXPECT_TRUE(CHAR_SearchSimplePath(ch, 24, 24, 184, 24));
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
}

TEST_F(MoveTest, APathEndCallbackIsKeptOnlyOnSuccess) {
    Map({"######", "#....#", "######"});
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    void (*done)(CHARACTER*) = [](CHARACTER*) {};
    EXPECT_TRUE(CHAR_SearchPathAsLocationAndNotify(ch, 56, 24, 0, done));
    EXPECT_EQ(ch->fpPathEnd, done);
    EXPECT_TRUE(CHAR_MakeMove(ch, UTIL_DIR_RIGHT, 8));  // passes its own callback on
    EXPECT_EQ(ch->fpPathEnd, done);
    EXPECT_EQ(Path(ch), (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_FALSE(CHAR_MakeMove(ch, UTIL_DIR_UP, 8));  // into the wall
    EXPECT_EQ(ch->fpPathEnd, nullptr);
    EXPECT_FALSE(CHAR_SearchPathAsTargetAndNotify(ch, nullptr, 1, done));
}

TEST_F(MoveTest, ANewTargetRestartsTheTargetMarker) {
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    CHARACTER* a = Spawn(CHAR_KIND_MONSTER, 2, 40, 24);
    CHARACTER* b = Spawn(CHAR_KIND_MONSTER, 2, 56, 24);
    struct Case {
        CHARACTER* before;
        CHARACTER* after;
        int frame;
    } cases[] = {{a, a, 5}, {a, b, 17}, {a, nullptr, 17}, {nullptr, nullptr, 17}, {nullptr, a, 17}};
    for (const Case& c : cases) {
        ch->pTarget = c.before;
        CHAR_nTargetFrame = 5;
        CHAR_SetTarget(ch, c.after);
        EXPECT_EQ(ch->pTarget, c.after);
        EXPECT_EQ(CHAR_nTargetFrame, c.frame);
    }
}

TEST_F(MoveTest, AMapTallerThanWideKeepsItsTileKeysApart) {
    // With keys of width 2 x 10 + 1, tiles (4, 1) and (3, 22) would share key 85.
    OpenMap(10, 20);
    EXPECT_EQ(PATH_GetKeyWidth(), 41);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 32, 8, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_SearchPathAsLocation(ch, 24, 176, 0));
    const auto path = Path(ch);
    ASSERT_EQ(path.size(), 22u);
    EXPECT_EQ(path.back(), std::make_pair(3, 22));
    OpenMap(72, 64);
    EXPECT_EQ(PATH_GetKeyWidth(), 145);
}

TEST_F(MoveTest, ExhaustedPoolsFailTheSearchAndEverythingIsGivenBack) {
    Map({"####################", "#..................#", "####################"});
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);

    // Search nodes: three left.
    std::vector<ASNODE*> held;
    while (FreeSearchNodes() > 3) held.push_back(ASPOOL_Allocate());
    EXPECT_FALSE(CHAR_SearchPathAsLocation(ch, 104, 24, 0));
    EXPECT_EQ(FreeSearchNodes(), 3);
    for (ASNODE* n : held) ASPOOL_Free(n);
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);

    // Path steps: five left for a path of ten.
    std::vector<PATH*> steps;
    while (FreePathSteps() > 5) steps.push_back(PATHPOOL_Allocate());
    EXPECT_FALSE(CHAR_SearchPathAsLocation(ch, 104, 24, 0));
    EXPECT_EQ(ch->pPathList, nullptr);  // the partial path was dropped
    EXPECT_EQ(FreePathSteps(), 5);
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
    for (PATH* p : steps) PATHPOOL_Free(p);
    EXPECT_TRUE(CHAR_SearchPathAsLocation(ch, 104, 24, 0));
    EXPECT_EQ(FreePathSteps(), PATHPOOL_SIZE - 10);

    // Stack entries: an improvement with none left fails.
    ASTAR as = LineSearch();
    ASNODE* n = ASPOOL_Allocate();
    ASNODE* c = ASPOOL_Allocate();
    c->g = 10;
    n->pChild[n->nChildCount++] = c;
    ASLIST_AddHead(&as.pClosed, c);
    ASLIST_AddHead(&as.pClosed, n);
    std::vector<ASSTACK*> entries;
    while (ASSTACK* e = ASSTACKPOOL_Allocate()) entries.push_back(e);
    EXPECT_FALSE(ASTAR_UpdateParents(&as, n));
    for (ASSTACK* e : entries) ASSTACKPOOL_Free(e);
    c->g = 10;
    EXPECT_TRUE(ASTAR_UpdateParents(&as, n));
    EXPECT_EQ(c->g, 1u);
    EXPECT_EQ(c->pParent, n);
    ASTAR__ASTAR(&as);
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
    EXPECT_EQ(FreeStackEntries(), ASSTACKPOOL_SIZE);
}

TEST_F(MoveTest, ASimplePathStoresNothing) {
    OpenMap(6, 4);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    GivePath(ch, {{4, 3}});
    EXPECT_TRUE(CHAR_SearchSimplePath(ch, 24, 24, 72, 40));
    EXPECT_EQ(Path(ch), (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_FALSE(CHAR_SearchSimplePath(ch, 24, 24, 200, 24));  // outside the map
    EXPECT_FALSE(CHAR_SearchSimplePath(ch, -8, 24, 24, 24));
    EXPECT_EQ(FreeSearchNodes(), ASPOOL_SIZE);
}

}  // namespace
