// Movement: area rectangles, the blocking rule, single steps and their side effects, sliding past
// corners, aligning to the grid, walking a path, knockback and the placement searches.
#include <cstdlib>

#include "move_fixture.h"
#include "gamestate/state_game.h"
#include "support/event_tables.h"

namespace {

using movetest::FeatureSpec;
using movetest::MoveTest;

TEST_F(MoveTest, AreaRectanglesComeFromTheAreaTypeByDisplayType) {
    // Animation type 1: left 5, right 6, up 20, down 3; fixed-object area row 1: type 9, 4 2 10 1.
    std::vector<uint8_t> types(2 * 9, 0), areas(2 * 8, 0);
    types[9 + 5] = 5, types[9 + 6] = 6, types[9 + 7] = 20, types[9 + 8] = 3;
    areas[8 + 0] = 9, areas[8 + 4] = 4, areas[8 + 5] = 2, areas[8 + 6] = 10, areas[8 + 7] = 1;
    ANIMATIONTYPEBASE_pData = types.data();
    ANIMATIONTYPEBASE_nRecordCount = 2;
    ANIMATIONTYPEBASE_nRecordSize = 9;
    ANIMATIONAREABASE_pData = areas.data();
    ANIMATIONAREABASE_nRecordCount = 2;
    ANIMATIONAREABASE_nRecordSize = 8;
    struct Case {
        int area_type, display_type;
        RECT rect;
    } cases[] = {
        {-1, 2, {92, 192, 108, 208}}, {-1, 0, {92, 192, 108, 208}}, {1, 2, {95, 180, 106, 203}},
        {1, 4, {95, 180, 106, 203}},  {1, 0, {96, 190, 102, 201}},  {7, 2, {92, 192, 108, 208}},  // no row: the box
    };
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 0, 0, CHAR_SIDE_PLAYER);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area_type << "/" << c.display_type);
        ch->nAreaType = static_cast<int8_t>(c.area_type);
        ch->nDisplayType = static_cast<int8_t>(c.display_type);
        RECT r{};
        CHAR_GetAreaRect(ch, 100, 200, &r);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
}

TEST_F(MoveTest, AStepIsBlockedOnlyWhenItDeepensAnOverlap) {
    OpenMap(20, 20);
    // A wall from x 100 to 200 and y 92 to 108; the mover is a 16 x 16 box.
    Features({{150, 100, 50, 50, 8, 8}});
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 0, 0, CHAR_SIDE_PLAYER);
    struct Case {
        const char* what;
        int fx, fy, tx, ty;
        bool blocked;
    } cases[] = {
        {"apart to touching", 88, 100, 92, 100, false},
        {"touching to overlapping", 92, 100, 96, 100, true},
        {"deeper", 104, 112, 104, 108, true},
        {"keeping the overlap", 120, 112, 124, 112, false},
        {"leaving it", 120, 112, 120, 116, false},
        {"touching along the side", 120, 116, 124, 116, false},
        {"out of a deep overlap", 150, 100, 150, 104, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CHAR_GetFeatureBlock(ch, c.fx, c.fy, c.tx, c.ty) != nullptr, c.blocked);
    }
    // Characters follow the same rule; the mover and characters not active never block.
    CHARACTER* other = Spawn(CHAR_KIND_MONSTER, 2, 300, 100);
    EXPECT_EQ(CHARSYSTEM_GetCharacterBlock(ch, 280, 100, 288, 100), other);
    EXPECT_EQ(CHARSYSTEM_GetCharacterBlock(ch, 292, 100, 288, 100), nullptr);
    EXPECT_EQ(CHARSYSTEM_GetCharacterBlockEx(ch, other, 280, 100, 288, 100), nullptr);
    EXPECT_EQ(CHARSYSTEM_GetCharacterBlock(other, 300, 100, 304, 100), nullptr);
    other->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(CHARSYSTEM_GetCharacterBlock(ch, 280, 100, 288, 100), nullptr);
}

TEST_F(MoveTest, OverlappingCharactersCanStepApartButNotCloser) {
    OpenMap(10, 10);
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 4, 80, 80);
    Spawn(CHAR_KIND_MONSTER, 2, 88, 80);
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_RIGHT, 4, false), CHAR_MOVE_BLOCKED_CHAR);
    EXPECT_EQ(ch->x, 80);
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_DOWN, 4, false), CHAR_MOVE_OK);  // the overlap shrinks
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_LEFT, 4, false), CHAR_MOVE_OK);
    EXPECT_EQ(ch->x, 76);
    EXPECT_EQ(ch->y, 84);
    // During events characters never block one another.
    GAMESTATE_nState = 13;
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_RIGHT, 8, false), CHAR_MOVE_OK);
}

TEST_F(MoveTest, AStepReportsWhyItCouldNotMove) {
    Map({"#####", "#...#", "#####"});
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 2, 24, 24);
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_UP, 2, false), CHAR_MOVE_BLOCKED_MAP);
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_LEFT, 2, false), CHAR_MOVE_BLOCKED_MAP);
    Features({{48, 24, 4, 4, 4, 4}});
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_RIGHT, 14, false), CHAR_MOVE_BLOCKED_MAP);
    EXPECT_EQ(CHAR_Move(ch, UTIL_DIR_RIGHT, 12, false), CHAR_MOVE_OK);  // touching only
    struct Case {
        const char* what;
        int kind, id, situation;
        uint32_t states;
    } cases[] = {
        {"speed 0", CHAR_KIND_MONSTER, 0, CHAR_SITUATION_ACTIVE, 0},
        {"fixed", CHAR_KIND_MONSTER, movetest::kFixedMonster, CHAR_SITUATION_ACTIVE, 0},
        {"dying", CHAR_KIND_MONSTER, 2, CHAR_SITUATION_DYING, 0},
        {"rooted", CHAR_KIND_MONSTER, 2, CHAR_SITUATION_ACTIVE, 1u << 15},
        {"stunned", CHAR_KIND_HERO, 0, CHAR_SITUATION_ACTIVE, 1u << 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* stuck = Spawn(c.kind, c.id, 100, 100);
        stuck->nSituation = static_cast<uint8_t>(c.situation);
        stuck->nStateMask = c.states;
        EXPECT_TRUE(CHAR_IsNoMove(stuck));
        EXPECT_EQ(CHAR_Move(stuck, UTIL_DIR_DOWN, 2, false), CHAR_MOVE_CANNOT);
        CHARSYSTEM_Free(stuck);
    }
    EXPECT_FALSE(CHAR_IsNoMove(ch));
    EXPECT_TRUE(CHAR_IsNoMove(nullptr));
}

TEST_F(MoveTest, ThePlayerPushesAStandingPartyMemberAsideAndIsStoppedByOthers) {
    OpenMap(10, 10);
    CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 40, 40, CHAR_SIDE_PLAYER);
    hero->nControl = CHAR_CONTROL_KEYS;
    CHARACTER* member = Spawn(CHAR_KIND_HERO, 1, 56, 40, CHAR_SIDE_PLAYER);
    PARTY_pChar[0] = hero;
    PARTY_pChar[1] = member;
    Act(member, 0);
    host::trace_take();
    EXPECT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 4, true), CHAR_MOVE_BLOCKED_CHAR);  // a probe never pushes
    hero->x = 40;
    EXPECT_EQ(member->pPathList, nullptr);

    EXPECT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 4, false), CHAR_MOVE_OK);
    EXPECT_EQ(hero->x, 44);  // moved in the same frame
    // The member walks 2 x its speed (4) to the mover's right side: down.
    EXPECT_EQ(Path(member), (std::vector<std::pair<int, int>>{{7, 6}}));
    EXPECT_EQ(ActOf(member), 1);  // walking, at no target
    EXPECT_EQ(member->pTarget, nullptr);

    struct Case {
        const char* what;
        int act;
        bool member;
        int control;
    } cases[] = {
        {"a walking member", 1, true, CHAR_CONTROL_KEYS},
        {"a monster", 0, false, CHAR_CONTROL_KEYS},
        {"an AI mover", 0, true, CHAR_CONTROL_AI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHAR_RemovePath(member);
        member->x = 56;
        member->y = 40;
        hero->x = 40;
        hero->nControl = static_cast<uint8_t>(c.control);
        Act(member, c.act);
        PARTY_pChar[1] = c.member ? member : nullptr;
        EXPECT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 4, false), CHAR_MOVE_BLOCKED_CHAR);
        EXPECT_EQ(hero->x, 40);
        EXPECT_EQ(member->pPathList, nullptr);
    }
}

TEST_F(MoveTest, ARealStepMovesTheCameraTestsEventAreasAndLeavesRipplesOnWater) {
    std::vector<std::string> rows(8, std::string(22, '.'));
    rows[1] = ".~~E" + std::string(18, '.');
    Map(rows);
    // A view of 100 x 100 pixels: the focus stays 50 pixels inside the map.
    GRP_nDisplayW = 100;
    MAP_nDisplayH = 100;
    MAP_SetInformation();
    MAP_SetFocus(50, 50);
    CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 8, 24, CHAR_SIDE_PLAYER);
    hero->nControl = CHAR_CONTROL_KEYS;
    PLAYER_pActivePlayer = hero;
    host::trace_take();
    // Onto water: the flag, no ripple, and the speed is worked out again at half.
    EXPECT_EQ(CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED), 4);
    ASSERT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 16, false), CHAR_MOVE_OK);
    EXPECT_EQ(hero->bOnWater, 1);
    EXPECT_EQ(GOBJPOOL_pListUsed, nullptr);
    EXPECT_EQ(CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED), 2);
    // On water again: a ripple where it now stands.
    ASSERT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 16, false), CHAR_MOVE_OK);
    ASSERT_NE(GOBJPOOL_pListUsed, nullptr);
    EXPECT_EQ(GOBJPOOL_pListUsed->x, 40);
    EXPECT_EQ(GOBJPOOL_pListUsed->y, 24);
    EXPECT_EQ(GOBJPOOL_pListUsed->pNext, nullptr);
    // Onto the event area: dry again, the area event starts and disarms its cell, and the camera
    // follows.
    testsupport::EventTables events;
    const int area = events.Add(2, {{0, 1, testsupport::EventArea(3, 1, 3, 1)}}, {{28}});
    events.Install();
    ASSERT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 16, false), CHAR_MOVE_OK);
    EXPECT_EQ(hero->bOnWater, 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, area);
    EXPECT_EQ(MAP_nBaseInfo[1][3] & MAP_CELL_EVENT, 0);
    EXPECT_EQ(MAP_nFocusX, 56);
    EXPECT_EQ(MAP_nFocusY, 50);
    GAMESTATE_SetState(GAMESTATE_PLAY);
    // No event test while one runs, nor for anyone but the active player; no camera for others.
    EVTSYSTEM_SetEventState(area, 0);
    MAP_nBaseInfo[1][3] = MAP_CELL_EVENT;
    EVTSYSTEM_nState = 1;
    hero->x = 40;
    ASSERT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 16, false), CHAR_MOVE_OK);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EVTSYSTEM_nState = 0;
    CHARACTER* monster = Spawn(CHAR_KIND_MONSTER, 2, 120, 40);
    ASSERT_EQ(CHAR_Move(monster, UTIL_DIR_DOWN, 16, false), CHAR_MOVE_OK);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(MAP_nFocusX, 56);
    // The event's focus character moves the camera while the event drives it.
    monster->nControl = CHAR_CONTROL_EVENT;
    EVTSYSTEM_pFocusChar = monster;
    ASSERT_EQ(CHAR_Move(monster, UTIL_DIR_DOWN, 8, false), CHAR_MOVE_OK);
    EXPECT_EQ(MAP_nFocusX, 120);
    EXPECT_EQ(MAP_nFocusY, 64);
    GRP_nDisplayW = 0;
}

TEST_F(MoveTest, TheBlockedPlayerSlidesPastACornerOnEitherSide) {
    // The hero at (24, 40) faces right; blocked cells ahead decide the side it slides to.
    struct Case {
        const char* what;
        std::vector<std::string> map;
        int dir, y;
    } cases[] = {
        {"rock above: down first", {"......", "......", "..#...", "......", "......", "......"}, UTIL_DIR_DOWN, 44},
        {"rock below: up", {"......", "......", "..#...", "..#...", "..#...", "......"}, UTIL_DIR_UP, 36},
        {"wall ahead: no side", {"..#...", "..#...", "..#...", "..#...", "..#...", "..#..."}, UTIL_DIR_RIGHT, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map(c.map);
        CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 24, 40, CHAR_SIDE_PLAYER);
        hero->nDir = UTIL_DIR_RIGHT;
        ASSERT_EQ(CHAR_Move(hero, UTIL_DIR_RIGHT, 4, false), CHAR_MOVE_BLOCKED_MAP);
        EXPECT_EQ(CHAR_MoveAsBlock(hero), c.dir != UTIL_DIR_RIGHT);
        EXPECT_EQ(hero->nDir, c.dir);
        EXPECT_EQ(hero->x, 24);
        EXPECT_EQ(hero->y, c.y);
        CHARSYSTEM_Free(hero);
    }
    // A rock feature: the same slide.
    OpenMap(6, 6);
    Features({{40, 36, 8, 8, 8, 4}});
    CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 24, 40, CHAR_SIDE_PLAYER);
    hero->nDir = UTIL_DIR_RIGHT;
    EXPECT_TRUE(CHAR_MoveAsBlock(hero));
    EXPECT_EQ(hero->nDir, UTIL_DIR_DOWN);
    EXPECT_EQ(hero->y, 44);
}

TEST_F(MoveTest, AlignToTheGridStepsByTheFacingAndSnapsBackWhenBlocked) {
    Map({"........", "........", "........", ".....#..", "........"});
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 3, 27, 40);
    ch->nDir = UTIL_DIR_RIGHT;
    ch->bAlignGrid = 1;
    CHAR_MoveOnWaitCoord(ch);
    EXPECT_EQ(ch->x, 30);
    CHAR_MoveOnWaitCoord(ch);
    EXPECT_EQ(ch->x, 32);  // only the 2 pixels left to the grid
    CHAR_MoveOnWaitCoord(ch);
    EXPECT_EQ(ch->x, 32);
    ch->x = 29;
    ch->nDir = UTIL_DIR_LEFT;
    CHAR_MoveOnWaitCoord(ch);
    EXPECT_EQ(ch->x, 26);
    // Off the grid beside a blocked cell: snapped back to the grid behind.
    ch->x = 76;
    ch->y = 56;
    ch->nDir = UTIL_DIR_RIGHT;
    ch->bAlignGrid = 1;
    CHAR_MoveOnWaitCoord(ch);
    EXPECT_EQ(ch->x, 72);
    EXPECT_EQ(ch->bAlignGrid, 0);
}

// A character turned across its unfinished step (its walk stopped half a step short, then it faced
// a target to its side) finishes the step along the other axis, to the nearer grid line, without
// moving along the way it faces.
TEST_F(MoveTest, AlignToTheGridAcrossTheFacingGoesToTheNearerLine) {
    OpenMap(10, 10);
    const struct {
        int x, y, dir, toX, toY;
    } cases[] = {
        {32, 44, UTIL_DIR_LEFT, 32, 40},   // half a step: back up
        {32, 46, UTIL_DIR_RIGHT, 32, 48},  // nearer below
        {29, 40, UTIL_DIR_DOWN, 32, 40},
        {37, 40, UTIL_DIR_UP, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " facing " << c.dir);
        CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 3, c.x, c.y);
        ch->nDir = static_cast<int8_t>(c.dir);
        ch->bAlignGrid = 1;
        for (int frame = 0; frame < 8 && !CHAR_IsOnGrid(ch); ++frame) {
            CHAR_MoveOnWaitCoord(ch);
            if (c.dir == UTIL_DIR_LEFT || c.dir == UTIL_DIR_RIGHT) {
                EXPECT_EQ(ch->x, c.x);
            } else {
                EXPECT_EQ(ch->y, c.y);
            }
        }
        EXPECT_EQ(ch->x, c.toX);
        EXPECT_EQ(ch->y, c.toY);
        EXPECT_EQ(ch->nDir, c.dir);  // still facing the way it turned
        CHARSYSTEM_Remove(ch);
    }
}

TEST_F(MoveTest, WalkingAPathCutsTheLastStepOnlyBeforeATurn) {
    OpenMap(10, 10);
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 3, 24, 24);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> path;
        std::vector<int> xs;
    } cases[] = {
        {"turning after the step", {{4, 3}, {4, 4}}, {27, 30, 32}},
        {"going on straight", {{4, 3}, {5, 3}}, {27, 30, 33, 36, 39, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ch->x = 24;
        ch->y = 24;
        ch->nDir = UTIL_DIR_RIGHT;
        GivePath(ch, c.path);
        for (int x : c.xs) {
            ASSERT_TRUE(CHAR_MoveAsPath(ch));
            EXPECT_EQ(ch->x, x);
            EXPECT_EQ(ch->y, 24);
            EXPECT_EQ(ch->nDir, UTIL_DIR_RIGHT);
        }
        CHAR_RemovePath(ch);
    }
    // After the turn the walk goes on down and ends on the last step.
    GivePath(ch, {{4, 4}});
    ch->x = 32;
    ASSERT_TRUE(CHAR_MoveAsPath(ch));
    EXPECT_EQ(ch->nDir, UTIL_DIR_DOWN);
    ASSERT_TRUE(CHAR_MoveAsPath(ch));
    ASSERT_TRUE(CHAR_MoveAsPath(ch));
    EXPECT_EQ(ch->y, 32);
    EXPECT_EQ(ch->pPathList, nullptr);
    EXPECT_FALSE(CHAR_MoveAsPath(ch));
    EXPECT_EQ(FreePathSteps(), PATHPOOL_SIZE);
}

TEST_F(MoveTest, ATurnOffTheGridAlignsFirst) {
    OpenMap(10, 10);
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 3, 27, 24);
    ch->nDir = UTIL_DIR_RIGHT;
    GivePath(ch, {{3, 4}});
    EXPECT_TRUE(CHAR_MoveAsPath(ch));
    EXPECT_EQ(ch->bAlignGrid, 1);
    EXPECT_EQ(ch->x, 27);
    EXPECT_EQ(Path(ch), (std::vector<std::pair<int, int>>{{3, 4}}));
    // A blocked step keeps its path step and reports the walk over.
    ch->x = 24;
    Spawn(CHAR_KIND_MONSTER, 2, 24, 40);
    EXPECT_FALSE(CHAR_MoveAsPath(ch));
    EXPECT_EQ(Path(ch), (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST_F(MoveTest, APathToAMovingTargetEndsInReachAndIsSearchedAgainByFriends) {
    OpenMap(12, 6);
    CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    PLAYER_pActivePlayer = hero;
    CHARACTER* member = Spawn(CHAR_KIND_HERO, 1, 24, 56, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_SearchPathAsTarget(member, hero, 2));
    // The leader moves away: a friend on the grid searches again toward it.
    hero->x = 120;
    ASSERT_TRUE(CHAR_MoveAsPath(member));
    EXPECT_EQ(member->nPathGoalX, 120);
    EXPECT_EQ(member->x, 28);
    // A hostile walker keeps its old path.
    CHARACTER* monster = Spawn(CHAR_KIND_MONSTER, 4, 152, 72);
    ASSERT_TRUE(CHAR_SearchPathAsTarget(monster, hero, 2));
    const auto before = Path(monster);
    hero->x = 24;
    ASSERT_TRUE(CHAR_MoveAsPath(monster));
    EXPECT_EQ(monster->nPathGoalX, 120);
    EXPECT_EQ(Path(monster), before);  // half way to its first step
    EXPECT_EQ(std::abs(monster->x - 152) + std::abs(monster->y - 72), 4);
    // In reach: over. Without a target: over.
    hero->x = member->x + 16;
    hero->y = member->y;
    EXPECT_FALSE(CHAR_MoveAsPath(member));
    monster->pTarget = nullptr;
    EXPECT_FALSE(CHAR_MoveAsPath(monster));
}

TEST_F(MoveTest, KnockbackPushesByWholeTilesWhereTheVictimCanStand) {
    OpenMap(12, 12);
    CHARACTER* attacker = Spawn(CHAR_KIND_HERO, 0, 0, 0, CHAR_SIDE_PLAYER);
    attacker->nDir = UTIL_DIR_LEFT;
    CHARACTER* victim = Spawn(CHAR_KIND_MONSTER, 2, 0, 0);
    Learn(victim, 2);  // an attack
    struct Case {
        const char* what;
        int ax, ay, vx, vy, x, y;
    } cases[] = {
        {"same tile: along the attacker's facing", 80, 80, 82, 84, 64, 80},
        {"same column", 80, 80, 80, 96, 80, 112},
        {"same row", 96, 80, 80, 80, 64, 80},
        {"diagonal", 80, 80, 96, 64, 104, 56},
        {"into the map's edge: stays", 80, 16, 80, 8, 80, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attacker->x = static_cast<int16_t>(c.ax);
        attacker->y = static_cast<int16_t>(c.ay);
        victim->x = static_cast<int16_t>(c.vx);
        victim->y = static_cast<int16_t>(c.vy);
        Act(victim, 2);
        victim->pTarget = attacker;
        CHAR_Knockback(attacker, victim);
        EXPECT_EQ(victim->x, c.x);
        EXPECT_EQ(victim->y, c.y);
        EXPECT_EQ(ActOf(victim), 0);  // standing, still aimed at its target
        EXPECT_EQ(victim->pTarget, attacker);
    }
    // Into a wall: left in place, but its act still stops.
    Map({".....#......", "............", "............", "............"});
    attacker->x = 80, attacker->y = 40, victim->x = 80, victim->y = 24;
    Act(victim, 2);
    CHAR_Knockback(attacker, victim);
    EXPECT_EQ(victim->y, 24);
    EXPECT_EQ(ActOf(victim), 0);
    Act(victim, 2);
    CHAR_Knockback(nullptr, victim);
    EXPECT_EQ(ActOf(victim), 2);
}

TEST_F(MoveTest, PlacementScansTheRowByDirection) {
    OpenMap(12, 6);
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 2, 8, 8);
    Spawn(CHAR_KIND_MONSTER, 2, 48, 40);  // covers tiles 5 and 6 of row 5 (and 4 and 7 partly)
    const RECT rect{24, 32, 80, 48};      // tiles 3 to 10
    struct Case {
        int dir, start_x;
        bool found;
        int x;
    } cases[] = {
        {UTIL_DIR_DOWN, 48, false, 0}, {UTIL_DIR_UP, 24, true, 24},      // the start tile only
        {UTIL_DIR_RIGHT, 48, true, 64}, {UTIL_DIR_RIGHT, 80, true, 80},  // rightwards
        {UTIL_DIR_LEFT, 56, true, 32},                                   // leftwards
        {4, 24, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " from " << c.start_x);
        int x = -1, y = -1;
        EXPECT_EQ(CHAR_FindValidLocationEx(ch, c.dir, c.start_x, 40, &rect, &x, &y), c.found);
        EXPECT_EQ(x, c.found ? c.x : -1);
        EXPECT_EQ(y, c.found ? 40 : -1);
    }
    // Past the right edge the scan wraps to the left edge; leftwards it stays there.
    Spawn(CHAR_KIND_MONSTER, 2, 80, 40);
    int x = -1, y = -1;
    EXPECT_TRUE(CHAR_FindValidLocationEx(ch, UTIL_DIR_RIGHT, 72, 40, &rect, &x, &y));
    EXPECT_EQ(x, 24);
    Spawn(CHAR_KIND_MONSTER, 2, 24, 40);
    EXPECT_FALSE(CHAR_FindValidLocationEx(ch, UTIL_DIR_LEFT, 40, 40, &rect, &x, &y));
}

TEST_F(MoveTest, ABackLocationIsBehindTheTargetThenBesideIt) {
    OpenMap(10, 6);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 0, 24, 72, CHAR_SIDE_PLAYER);
    CHARACTER* target = Spawn(CHAR_KIND_MONSTER, 2, 80, 56);
    target->nDir = UTIL_DIR_DOWN;
    int x = 0, y = 0;
    ASSERT_TRUE(CHAR_FindCharacterBackLocation(ch, target, &x, &y));
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 32);  // behind: above, a tile clear of its box
    // Behind is walled off: beside it, on its right.
    Map({"..........", "....###...", "..........", "..........", "..........", ".........."});
    ASSERT_TRUE(CHAR_FindCharacterBackLocation(ch, target, &x, &y));
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 56);
    // Spots the character cannot walk to do not count; the outputs stay.
    Map({"..........", "..........", "..........", "###.......", "#.#.......", "###......."});
    x = y = -5;
    EXPECT_FALSE(CHAR_FindCharacterBackLocation(ch, target, &x, &y));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -5);
}

TEST_F(MoveTest, ACharacterAppearsFromAnotherWalkingOrAtOnce) {
    Map({"........", "........", ".....#..", "........", "........"});
    CHARACTER* other = Spawn(CHAR_KIND_HERO, 0, 72, 40, CHAR_SIDE_PLAYER);
    CHARACTER* ch = Spawn(CHAR_KIND_HERO, 1, 8, 8, CHAR_SIDE_PLAYER);
    // Right of it is blocked: the next direction, down.
    CHAR_AppearFromCharacter(ch, other, UTIL_DIR_RIGHT, true);
    EXPECT_EQ(ch->x, 72);
    EXPECT_EQ(ch->y, 40);
    EXPECT_EQ(ch->nDir, UTIL_DIR_DOWN);
    EXPECT_EQ(Path(ch).back(), std::make_pair(9, 7));
    EXPECT_EQ(ActOf(ch), 1);

    CHAR_AppearFromCharacter(ch, other, UTIL_DIR_LEFT, false);
    EXPECT_EQ(ch->x, 56);
    EXPECT_EQ(ch->y, 40);
    EXPECT_EQ(ch->nDir, UTIL_DIR_LEFT);
    EXPECT_EQ(ch->pPathList, nullptr);
    EXPECT_EQ(ActOf(ch), 0);

    // Boxed in: it stays on the other, facing the asked direction, standing.
    Map({"........", "....###.", "....#.#.", "....###.", "........"});
    other->x = 88, other->y = 40;
    Act(ch, 1);
    CHAR_AppearFromCharacter(ch, other, UTIL_DIR_UP, true);
    EXPECT_EQ(ch->x, 88);
    EXPECT_EQ(ch->nDir, UTIL_DIR_UP);
    EXPECT_EQ(ActOf(ch), 0);
    ch->x = 40;
    EXPECT_EQ(CHAR_GetDirectionForCharacter(ch, other), UTIL_DIR_RIGHT);
    EXPECT_EQ(CHAR_GetDirectionForCharacter(other, ch), UTIL_DIR_LEFT);
}

// A resting character keeps one map cell (16 x 16 pixels) to itself: the free tile a follower or an
// attacker goes to is the one nearest to it beside its goal and within range, off everyone's room
// and off the tile another is already walking to; for a follower (the way kept clear) tiles ahead of
// the goal come last and tiles beside it before tiles above or below.
TEST_F(MoveTest, AFreeTileBesideTheGoalIsTheNearestOffEveryonesRoom) {
    OpenMap(12, 12);
    CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    CHARACTER* first = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    CHARACTER* second = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    const auto end = [](const CHARACTER* ch) {
        const std::vector<std::pair<int, int>> tiles = Path(ch);
        return tiles.empty() ? std::pair<int, int>{-1, -1} : std::pair<int, int>{8 * tiles.back().first, 8 * tiles.back().second};
    };
    EXPECT_TRUE(CHAR_IsCrowded(first));
    EXPECT_TRUE(CHAR_IsWithinRoom(first, leader));

    struct Case {
        const char* what;
        int facing;
        bool clearOfWay;
        std::pair<int, int> first, second;
    } cases[] = {
        // Tiles 16 pixels off: beside (left first, as scanned), then above.
        {"facing down", UTIL_DIR_DOWN, true, {80, 96}, {112, 96}},
        {"facing up: the tile above comes last", UTIL_DIR_UP, true, {80, 96}, {112, 96}},
        {"facing up, the way not kept clear", UTIL_DIR_UP, false, {96, 80}, {80, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leader->nDir = static_cast<int8_t>(c.facing);
        CHAR_RemovePath(first);
        CHAR_RemovePath(second);
        ASSERT_TRUE(CHAR_SearchPathToFreeLocation(first, leader, 4, c.clearOfWay));
        // The second takes another tile: the first's is spoken for while it walks there.
        ASSERT_TRUE(CHAR_SearchPathToFreeLocation(second, leader, 4, c.clearOfWay));
        EXPECT_EQ(end(first), c.first);
        EXPECT_EQ(end(second), c.second);
        EXPECT_EQ(first->x, 96);  // only a path: nobody has moved
    }

    // A map link (a gate) or water is no place to rest: the tile beyond the leader is taken instead.
    for (uint8_t cell : {MAP_CELL_LINK, MAP_CELL_WATER}) {
        MAP_nBaseInfo[6][5] = cell;
        leader->nDir = UTIL_DIR_DOWN;
        CHAR_RemovePath(first);
        CHAR_RemovePath(second);
        ASSERT_TRUE(CHAR_SearchPathToFreeLocation(first, leader, 4, true));
        EXPECT_EQ(end(first), (std::pair<int, int>{112, 96})) << int{cell};
        MAP_nBaseInfo[6][5] = 0;
    }

    // Walked there, nobody crowds anybody, and someone walking past crowds nobody.
    first->x = 96, first->y = 80;
    second->x = 80, second->y = 96;
    CHAR_RemovePath(first);
    CHAR_RemovePath(second);
    for (CHARACTER* ch : {leader, first, second}) EXPECT_FALSE(CHAR_IsCrowded(ch));
    CHARACTER* passer = Spawn(CHAR_KIND_MONSTER, 2, 88, 88);
    Act(passer, 1);
    EXPECT_FALSE(CHAR_IsCrowded(leader));
    Act(passer, 0);
    EXPECT_TRUE(CHAR_IsCrowded(leader));
    passer->nSituation = CHAR_SITUATION_DYING;
    EXPECT_FALSE(CHAR_IsCrowded(leader));
}

// Every figure keeps the room it covers on the screen: its area's width, at least 12 to either
// side, and up to its face, a hero's 16 pixels up, a troll's 34. Nobody rests there, hidden behind
// it or inside it: a hero that does is crowded, and the free tile it takes beside the troll lies
// off that room. Two heroes rest 24 pixels apart side by side (their gauges apart), or 24 pixels
// apart one above the other, so that neither head is drawn into the other's body.
TEST_F(MoveTest, AFigureKeepsTheRoomItCoversOnTheScreen) {
    OpenMap(12, 12);
    // Animation type 0: a hero (face 16 up; left 7, right 7, up 6, down 2); 1: a troll (face 34
    // up; 14, 14, 8, 3).
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2, 0, 0, 0, 0, 34, 14, 14, 8, 3});
    const auto shape = [](CHARACTER* ch, int type) {
        ch->nAreaType = static_cast<int8_t>(type);
        ch->nDisplayType = 2;
    };
    CHARACTER* troll = Spawn(CHAR_KIND_MONSTER, 2, 96, 96);
    CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 160, 160, CHAR_SIDE_PLAYER);
    shape(troll, 1);
    shape(hero, 0);
    shape(mate, 0);
    struct Case {
        const char* what;
        int dx, dy;
        bool withinTroll, withinHero;  // the hero so far from the troll, or from another hero
    } cases[] = {
        {"just above its feet", 0, -16, true, true},
        {"hidden behind its body", 0, -24, true, false},
        {"level with its head", 0, -40, true, false},
        {"above its head", 0, -42, false, false},
        {"just below its feet", 0, 16, true, true},
        {"below it", 0, 24, false, false},
        {"against its side", 24, 0, true, false},
        {"clear of its side", 26, 0, false, false},
        {"a cell apart side by side", 16, 0, true, true},
        {"a cell and a half apart side by side", 24, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->x = static_cast<int16_t>(96 + c.dx);
        hero->y = static_cast<int16_t>(96 + c.dy);
        EXPECT_EQ(CHAR_IsWithinRoom(hero, troll), c.withinTroll);
        EXPECT_EQ(CHAR_IsWithinRoom(troll, hero), c.withinTroll);
        EXPECT_EQ(CHAR_IsCrowded(hero), c.withinTroll);
        mate->x = troll->x;
        mate->y = troll->y;
        troll->x = troll->y = 16;  // out of the way: the hero beside a hero of its own size
        EXPECT_EQ(CHAR_IsWithinRoom(hero, mate), c.withinHero);
        troll->x = mate->x;
        troll->y = mate->y;
        mate->x = mate->y = 160;
    }
    // Hidden behind it, the hero takes the nearest free tile within reach beside it.
    hero->x = 96;
    hero->y = 72;
    ASSERT_TRUE(CHAR_SearchPathToFreeLocation(hero, troll, 8, false));
    const std::vector<std::pair<int, int>> tiles = Path(hero);
    ASSERT_FALSE(tiles.empty());
    hero->x = static_cast<int16_t>(8 * tiles.back().first);
    hero->y = static_cast<int16_t>(8 * tiles.back().second);
    CHAR_RemovePath(hero);
    EXPECT_FALSE(CHAR_IsWithinRoom(hero, troll)) << hero->x << ", " << hero->y;
    EXPECT_LE(CHAR_GetDistance(hero, troll), 8);
}

// A blow at arm's length (reach 2) reaches from just outside the target's room as well as from
// areas a tile apart: a fighter strikes a hero from beside it, from above its head or from off its
// corner, and one come too close steps back to such a place, so that neither is drawn inside the
// other. A reach of 1 keeps to the areas, and a place a tile off the room is out of reach.
TEST_F(MoveTest, AnArmsLengthBlowReachesFromJustOutsideTheTargetsRoom) {
    OpenMap(16, 16);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    CHARACTER* target = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    CHARACTER* fighter = Spawn(CHAR_KIND_MONSTER, 2, 96, 96);
    HeroFigures({target, fighter});
    struct Case {
        const char* what;
        int dx, dy, reach;
        bool inReach;
    } cases[] = {
        {"beside it", 24, 0, 2, true},
        {"beside it, the other side", -24, 0, 2, true},
        {"above its head", 0, -24, 2, true},
        {"below its feet", 0, 24, 2, true},
        {"a tile off its side", 32, 0, 2, false},
        {"a tile above its head", 0, -32, 2, false},
        {"off its corner, rooms touching", 24, 16, 2, true},
        {"off its corner, above its head", -24, -24, 2, true},
        {"beside it with a reach of 1", 24, 0, 1, false},
        {"a cell apart, areas a tile apart", 16, 0, 1, false},
        {"a cell apart with a reach of 2", 16, 0, 2, true},
        {"a long reach", 0, -40, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CHAR_IsInReachAt(fighter, 96 + c.dx, 96 + c.dy, target, c.reach), c.inReach);
    }
    // Come up inside the target's room, a fighter steps to the nearest place within reach outside it,
    // and off the gauge over a hero's head: beside it rather than straight above.
    fighter->x = 96;
    fighter->y = 80;
    ASSERT_TRUE(CHAR_IsCrowded(fighter));
    ASSERT_TRUE(CHAR_SearchPathToFreeLocation(fighter, target, 2, false));
    const std::vector<std::pair<int, int>> tiles = Path(fighter);
    ASSERT_FALSE(tiles.empty());
    fighter->x = static_cast<int16_t>(8 * tiles.back().first);
    fighter->y = static_cast<int16_t>(8 * tiles.back().second);
    CHAR_RemovePath(fighter);
    EXPECT_EQ(fighter->x, 72);
    EXPECT_EQ(fighter->y, 80);
    EXPECT_FALSE(CHAR_IsWithinRoom(fighter, target));
    EXPECT_TRUE(CHAR_IsInReach(fighter, target, 2));
}

// A member resting straight below another is clear of its body but has its gauge on the other's
// feet: crowded only as the gauges count. Stepping out to a place clear of the gauges finds one on
// open ground and none in a corridor a cell wide, where it stays as it is.
TEST_F(MoveTest, OneRestingStraightBelowAnotherIsCrowdedByTheGauges) {
    struct Case {
        const char* what;
        std::vector<std::string> map;
        bool clearPlace;
    } const cases[] = {
        {"open ground", std::vector<std::string>(9, "......."), true},
        {"a corridor a cell wide", {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map(c.map);
        AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
        CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 24, 56, CHAR_SIDE_PLAYER);
        CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 24, 80, CHAR_SIDE_PLAYER);
        HeroFigures({leader, mate});
        EXPECT_FALSE(CHAR_IsCrowded(mate));
        EXPECT_TRUE(CHAR_IsCrowdedWithGauges(mate));
        EXPECT_EQ(CHAR_SearchPathToFreeLocation(mate, leader, 4, true, true), c.clearPlace);
        const std::vector<std::pair<int, int>> tiles = Path(mate);
        if (c.clearPlace) {
            ASSERT_FALSE(tiles.empty());
            const int x = 8 * tiles.back().first, y = 8 * tiles.back().second;
            EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, x, y)) << x << ", " << y;
        } else {
            EXPECT_TRUE(tiles.empty());
            EXPECT_EQ(mate->y, 80);
        }
        CHARSYSTEM_Free(mate);
        CHARSYSTEM_Free(leader);
    }
}

// Going to a place of its own, a member walks round a figure at rest rather than through it (the
// path search alone would only charge more for the body in its way): of the places near, it takes
// one whose path keeps out of the resting figure's room.
TEST_F(MoveTest, AWalkToAFreePlaceGoesRoundFiguresAtRest) {
    OpenMap(16, 12);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 96, 96, CHAR_SIDE_PLAYER);
    CHARACTER* resting = Spawn(CHAR_KIND_HERO, 0, 144, 96, CHAR_SIDE_PLAYER);  // between the two
    CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 168, 96, CHAR_SIDE_PLAYER);
    HeroFigures({leader, resting, mate});
    leader->nDir = UTIL_DIR_DOWN;
    ASSERT_TRUE(CHAR_SearchPathToFreeLocation(mate, leader, 6, true));
    const std::vector<std::pair<int, int>> tiles = Path(mate);
    ASSERT_FALSE(tiles.empty());
    for (const auto& [tx, ty] : tiles) {
        EXPECT_FALSE(std::abs(8 * tx - resting->x) < 24 && 8 * ty - 16 < resting->y + 8 && resting->y - 16 < 8 * ty + 8)
            << "through the resting figure at tile " << tx << ", " << ty;
    }
    const int x = 8 * tiles.back().first, y = 8 * tiles.back().second;
    EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, x, y)) << x << ", " << y;
}

// A member walking after one of its side waits a step rather than walk into the room of one of
// its side walking ahead of it, nearer the player, the same way or across its way at a turn, or of
// a monster walking ahead the same way (a wolf chasing the player in front of it); behind one
// coming the other way or a monster crossing its way it walks on, and round one standing.
TEST_F(MoveTest, AFollowerInFileKeepsItsRoomFromTheOneAhead) {
    struct Case {
        const char* what;
        int side, act, dir, x, y;
        bool waits;
    } const cases[] = {
        {"one of its side walking ahead the same way", CHAR_SIDE_PLAYER, 1, UTIL_DIR_RIGHT, 104, 24, true},
        {"one of its side crossing its way ahead, at a turn", CHAR_SIDE_PLAYER, 1, UTIL_DIR_UP, 104, 40, true},
        {"one of its side standing", CHAR_SIDE_PLAYER, 0, UTIL_DIR_RIGHT, 104, 24, false},
        {"one of its side walking the other way", CHAR_SIDE_PLAYER, 1, UTIL_DIR_LEFT, 104, 24, false},
        {"a monster walking ahead the same way", CHAR_SIDE_HOSTILE, 1, UTIL_DIR_RIGHT, 104, 24, true},
        {"a monster crossing its way ahead", CHAR_SIDE_HOSTILE, 1, UTIL_DIR_UP, 104, 40, false},
    };
    OpenMap(20, 6);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 248, 24, CHAR_SIDE_PLAYER);
        CHARACTER* ahead = Spawn(c.side == CHAR_SIDE_PLAYER ? CHAR_KIND_HERO : CHAR_KIND_MONSTER, 4, c.x, c.y, c.side);
        CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 80, 24, CHAR_SIDE_PLAYER);
        HeroFigures({leader, ahead, mate});
        ahead->nDir = static_cast<uint8_t>(c.dir);
        Act(ahead, c.act);
        // Walking after the leader, which stays where the walk was found to.
        mate->nDir = UTIL_DIR_RIGHT;
        Act(mate, 1);
        GivePath(mate, {{11, 3}, {12, 3}, {13, 3}});
        mate->pTarget = leader;
        mate->bPathToTarget = 1;
        mate->nPathRange = 4;
        mate->nPathGoalX = 248;
        mate->nPathGoalY = 24;
        ASSERT_TRUE(CHAR_MoveAsPath(mate));
        EXPECT_EQ(std::abs(mate->x - 80) + std::abs(mate->y - 24), c.waits ? 0 : 4);
        if (c.act == 0) {
            const int16_t x = mate->x, y = mate->y;
            for (const auto& [tx, ty] : Path(mate)) {
                mate->x = static_cast<int16_t>(8 * tx);
                mate->y = static_cast<int16_t>(8 * ty);
                EXPECT_FALSE(CHAR_IsWithinRoom(mate, ahead)) << "at tile " << tx << ", " << ty;
            }
            mate->x = x;
            mate->y = y;
        } else {
            EXPECT_EQ(Path(mate).size(), 3u);
        }
        CHAR_RemovePath(mate);
        for (CHARACTER* ch : {mate, ahead, leader}) CHARSYSTEM_Free(ch);
    }
}

// A monster walking after a member waits a step rather than walk into the room of whoever walks
// the same way ahead of it, nearer its target (a member going the same way); its target itself,
// one walking to it, one coming the other way or one standing do not hold it.
TEST_F(MoveTest, AChaserKeepsItsRoomFromOneWalkingAheadTheSameWay) {
    struct Case {
        const char* what;
        int act, dir;
        bool isTarget, comesToIt, waits;
    } const cases[] = {
        {"a member walking ahead the same way", 1, UTIL_DIR_RIGHT, false, false, true},
        {"its target walking ahead", 1, UTIL_DIR_RIGHT, true, false, false},
        {"a member walking to it", 1, UTIL_DIR_RIGHT, false, true, false},
        {"a member walking the other way", 1, UTIL_DIR_LEFT, false, false, false},
        {"a member standing", 0, UTIL_DIR_RIGHT, false, false, false},
    };
    OpenMap(20, 6);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* hero = Spawn(CHAR_KIND_HERO, 0, 248, 24, CHAR_SIDE_PLAYER);
        CHARACTER* ahead = Spawn(CHAR_KIND_HERO, 0, 104, 24, CHAR_SIDE_PLAYER);
        CHARACTER* chaser = Spawn(CHAR_KIND_MONSTER, 4, 80, 24);
        HeroFigures({hero, ahead, chaser});
        ahead->nDir = static_cast<uint8_t>(c.dir);
        Act(ahead, c.act);
        if (c.comesToIt) ahead->pTarget = chaser;
        CHARACTER* target = c.isTarget ? ahead : hero;
        chaser->nDir = UTIL_DIR_RIGHT;
        Act(chaser, 1);
        GivePath(chaser, {{11, 3}, {12, 3}, {13, 3}});
        chaser->pTarget = target;
        chaser->bPathToTarget = 1;
        chaser->nPathRange = 0;  // walking right up to it
        chaser->nPathGoalX = static_cast<uint16_t>(target->x);
        chaser->nPathGoalY = static_cast<uint16_t>(target->y);
        ASSERT_TRUE(CHAR_MoveAsPath(chaser));
        EXPECT_EQ(std::abs(chaser->x - 80) + std::abs(chaser->y - 24), c.waits ? 0 : 4);
        CHAR_RemovePath(chaser);
        for (CHARACTER* ch : {chaser, ahead, hero}) CHARSYSTEM_Free(ch);
    }
}

// Put at once (no path walked) on the nearest free place round its goal that a path reaches from
// the goal, facing as the goal faces; where none is, nothing moves.
TEST_F(MoveTest, APlacementTakesAFreePlaceAPathReachesFromTheGoal) {
    struct Case {
        const char* what;
        std::vector<std::string> map;
        bool placed;
    } const cases[] = {
        {"open ground", {".......", ".......", ".......", "......."}, true},
        {"walled in, a free cell beyond the wall", {"#####", "#.#.#", "#####"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map(c.map);
        CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
        CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
        leader->nDir = UTIL_DIR_DOWN;
        mate->nDir = UTIL_DIR_UP;
        EXPECT_EQ(CHAR_PlaceAtFreeLocation(mate, leader, 4), c.placed);
        EXPECT_EQ(mate->pPathList, nullptr);
        EXPECT_EQ(CHAR_IsCrowded(mate), !c.placed);
        EXPECT_EQ(mate->nDir, c.placed ? UTIL_DIR_DOWN : UTIL_DIR_UP);
        if (!c.placed) {
            EXPECT_TRUE(mate->x == 24 && mate->y == 24) << mate->x << ", " << mate->y;
        }
        EXPECT_EQ(leader->x, 24);
        CHARSYSTEM_Free(mate);
        CHARSYSTEM_Free(leader);
    }
}

// Free places nearest the goal that no path reaches (a room behind the wall above a corridor whose
// nearest cells are water) do not keep a member on top of another: a farther place along the
// corridor is taken.
TEST_F(MoveTest, APlaceNoPathReachesGivesWayToAFartherOne) {
    Map({"############",
         "#....#######",
         "#....#######",
         "############",
         "#.~~~~.....#",
         "############"});
    CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 24, 72, CHAR_SIDE_PLAYER);
    CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 24, 72, CHAR_SIDE_PLAYER);
    ASSERT_TRUE(CHAR_IsCrowded(mate));
    ASSERT_TRUE(CHAR_SearchPathToFreeLocation(mate, leader, 12, false));
    const std::vector<std::pair<int, int>> tiles = Path(mate);
    ASSERT_FALSE(tiles.empty());
    const int x = 8 * tiles.back().first, y = 8 * tiles.back().second;
    EXPECT_EQ(y, 72);
    EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, x, y)) << x << ", " << y;
}

// No free tile within range (a cell walled in all round), a range too short for any tile, or no
// goal: no path, and the path-end callback stays.
TEST_F(MoveTest, WithoutAFreeTileInRangeThereIsNoPath) {
    Map({"###", "#.#", "###"});
    CHARACTER* leader = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 24, 24, CHAR_SIDE_PLAYER);
    void (*callback)(CHARACTER*) = [](CHARACTER*) {};
    mate->fpPathEnd = callback;
    EXPECT_FALSE(CHAR_SearchPathToFreeLocation(mate, leader, 4, true));
    EXPECT_EQ(mate->pPathList, nullptr);
    EXPECT_EQ(mate->fpPathEnd, callback);
    OpenMap(12, 12);
    EXPECT_FALSE(CHAR_SearchPathToFreeLocation(mate, leader, 1, true));
    EXPECT_FALSE(CHAR_SearchPathToFreeLocation(mate, nullptr, 4, true));
    EXPECT_FALSE(CHAR_SearchPathToFreeLocation(mate, mate, 4, true));
    EXPECT_TRUE(CHAR_SearchPathToFreeLocation(mate, leader, 4, true));
    EXPECT_EQ(mate->fpPathEnd, callback);
}

// Two come to rest side by side on a walker's way after its path was found, a little off the
// straight way (their areas pass, their figures' rooms do not): a member or a monster the AI moves, reaching
// the tile before that room, searches its walk again and goes round; the hero on the keys, or any
// walker during an event, walks on through as before. A walker already inside the room walks on.
TEST_F(MoveTest, AWalkerGoesRoundOneWhoCameToRestOnItsWay) {
    struct Case {
        const char* what;
        int kind, id, side, control, state;
        bool round;
    } cases[] = {
        {"a member", CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, CHAR_CONTROL_AI, 2, true},
        {"a monster", CHAR_KIND_MONSTER, 2, CHAR_SIDE_HOSTILE, CHAR_CONTROL_AI, 2, true},
        {"the hero on the keys", CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, CHAR_CONTROL_KEYS, 2, false},
        {"a member in an event", CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, CHAR_CONTROL_AI, GAMESTATE_EVENT, false},
    };
    OpenMap(24, 16);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GAMESTATE_nState = c.state;
        CHARACTER* resting = Spawn(CHAR_KIND_HERO, 0, 160, 104, CHAR_SIDE_PLAYER);
        CHARACTER* beside = Spawn(CHAR_KIND_HERO, 0, 184, 104, CHAR_SIDE_PLAYER);
        CHARACTER* walker = Spawn(c.kind, c.id, 48, 96, c.side);
        HeroFigures({resting, beside, walker});
        walker->nControl = static_cast<uint8_t>(c.control);
        Act(walker, 1);
        std::vector<std::pair<int, int>> straight;
        for (int tx = 7; tx <= 34; ++tx) straight.emplace_back(tx, 12);
        GivePath(walker, straight);
        walker->bPathToTarget = 0;
        walker->nPathRange = 0;
        walker->nPathGoalX = 8 * 34;
        walker->nPathGoalY = 96;
        int inside = 0, frames = 0;
        while (walker->pPathList != nullptr && frames++ < 400) {
            if (!CHAR_MoveAsPath(walker)) break;
            inside += CHAR_IsWithinRoom(walker, resting) || CHAR_IsWithinRoom(walker, beside) ? 1 : 0;
        }
        EXPECT_EQ(walker->x, 8 * 34);
        EXPECT_EQ(walker->y, 96);
        EXPECT_EQ(inside == 0, c.round) << inside << " frames inside";
        CHAR_RemovePath(walker);
        for (CHARACTER* ch : {walker, beside, resting}) CHARSYSTEM_Free(ch);
    }
    GAMESTATE_nState = 2;
    // Inside the room already (it stepped out of a crowd), a member walks its way on.
    CHARACTER* resting = Spawn(CHAR_KIND_HERO, 0, 160, 104, CHAR_SIDE_PLAYER);
    CHARACTER* walker = Spawn(CHAR_KIND_HERO, 0, 152, 96, CHAR_SIDE_PLAYER);
    HeroFigures({resting, walker});
    walker->nControl = CHAR_CONTROL_AI;
    Act(walker, 1);
    GivePath(walker, {{20, 12}, {21, 12}, {22, 12}});
    walker->nPathGoalX = 176;
    walker->nPathGoalY = 96;
    const auto before = Path(walker);
    ASSERT_TRUE(CHAR_MoveAsPath(walker));
    EXPECT_EQ(Path(walker), before);
    EXPECT_EQ(walker->x, 156);
}

// The rooms a search keeps out of: a figure at rest gives its room with the gauges over the heads;
// where the searcher stands under its gauge already, its figure's room alone, so that a walk out
// from under a gauge does not go on through the body; inside that too, none.
TEST_F(MoveTest, UnderAGaugeAlreadyASearchStillKeepsOutOfTheFigure) {
    OpenMap(16, 16);
    AnimationTypes({0, 0, 0, 0, 16, 7, 7, 6, 2});  // a hero: face 16 up; 7, 7, 6, 2
    CHARACTER* resting = Spawn(CHAR_KIND_HERO, 0, 104, 104, CHAR_SIDE_PLAYER);
    CHARACTER* mate = Spawn(CHAR_KIND_HERO, 0, 104, 40, CHAR_SIDE_PLAYER);
    HeroFigures({resting, mate});
    struct Case {
        const char* what;
        int y, count;
        RECT room;
    } cases[] = {
        // Gauges 20 over the faces: 36 over each position, 8 below.
        {"clear of its gauge", 40, 1, RECT{80, 60, 128, 148}},
        {"under its gauge", 64, 1, RECT{80, 80, 128, 128}},
        {"inside its figure", 88, 0, RECT{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mate->y = static_cast<int16_t>(c.y);
        RECT rooms[4] = {};
        ASSERT_EQ(CHAR_GetStandingRooms(mate, nullptr, rooms, 4), c.count);
        if (c.count == 0) continue;
        EXPECT_EQ(rooms[0].left, c.room.left);
        EXPECT_EQ(rooms[0].top, c.room.top);
        EXPECT_EQ(rooms[0].right, c.room.right);
        EXPECT_EQ(rooms[0].bottom, c.room.bottom);
    }
}

}  // namespace
