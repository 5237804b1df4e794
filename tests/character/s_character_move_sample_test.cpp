// The sample field from the built bundle: the hero walks in from the town's track and slides past
// the boulder in its way, while the field's monsters wander on found paths, never walking into one
// another or into the hero. Pictures of the walk are written into the build folder
// (field_walk_*.png) for people to look at.
#include <algorithm>
#include <string>
#include <vector>

#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "character_fixture.h"
#include "engine/i_math.h"
#include "graphics/i_sprite.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_mapfeature.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"

namespace {

constexpr int kField = 1;
constexpr int kBoulderRight = 20 * 16 + 8 + 6;  // the boulder on the track stands at tile (20, 25)
constexpr int kHiredWarrior = 323;                // the NPC the guild makes of a warrior's seal
constexpr int kTrackEnd = 33 * 16;                // the track runs east to the river at cell 36

class FieldWalk : public chartest::SampleCharacterTest {
protected:
    void SetUp() override {
        chartest::SampleCharacterTest::SetUp();
        EFFECTSYSTEM_Create();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAPSYSTEM_Create();
        OBJVIEWPOOL_Create();
        MAPTRASHSYSTEM_Create();
        GOBJSYSTEM_Create();
        GENSYSTEM_Initialize();
        GAMESTATE_nState = 2;
        MATH_SetRandom(3);
    }
    void TearDown() override {
        GAMESTATE_nState = 0;
        PLAYER_Initialize();
        chartest::SampleCharacterTest::TearDown();
    }

    static std::vector<CHARACTER*> Active() {
        std::vector<CHARACTER*> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i)
            if (CHARSYSTEM_pPool[i].nSituation == CHAR_SITUATION_ACTIVE) out.push_back(&CHARSYSTEM_pPool[i]);
        return out;
    }
    static void DrawField() {
        MAP_DrawBase();
        EFFECTSYSTEM_DrawGround();
        MAP_DrawLayer();
        EFFECTSYSTEM_DrawTop();
        MAP_DrawTopLayer();
    }
};

TEST_F(FieldWalk, TheHeroSlidesPastTheBoulderAndTheMonstersWanderOnFoundPaths) {
    MAP_Load(kField);
    ASSERT_EQ(MAP_nID, kField);
    GENSYSTEM_Process();  // the spawn points produce at their first run
    const std::vector<CHARACTER*> monsters = Active();
    ASSERT_EQ(monsters.size(), 10u);  // one of each spawn point: three slimes, six wolves, the bandit
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ASSERT_NE(hero, nullptr);
    PLAYER_SetMainPlayer(hero);
    PLAYER_SetActivePlayer(hero);
    hero->nControl = CHAR_CONTROL_KEYS;
    hero->x = 7 * 16 + 8;  // where the track from the town arrives
    hero->y = 25 * 16 + 8;
    MAP_SetFocus(hero->x, hero->y);

    int slides = 0, steps = 0, walked = 0, slide_frame = -1;
    for (int frame = 0; frame < 300; ++frame) {
        // The right key held, as the play keys move the hero: blocked ahead, it slides aside.
        if (hero->x < kBoulderRight + 40) {
            CHAR_SetDirection(hero, UTIL_DIR_RIGHT);
            if (CHAR_Move(hero, UTIL_DIR_RIGHT, CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED), false) == CHAR_MOVE_BLOCKED_MAP &&
                CHAR_MoveAsBlock(hero)) {
                ++slides;
                if (slide_frame < 0) slide_frame = frame;
            }
        }
        // The monsters walk their paths; when one has none its AI chooses again every 12 frames.
        for (size_t i = 0; i < monsters.size(); ++i) {
            CHARACTER* m = monsters[i];
            if (m->pPathList != nullptr) {
                if (CHAR_MoveAsPath(m)) {
                    ++steps;
                } else {
                    CHAR_RemovePath(m);
                    CHAR_SetActionID(m, 0, nullptr);
                }
                if (m->pPathList == nullptr) {
                    ++walked;
                    EXPECT_EQ(m->x % 8, 0) << "a walk ends on the grid";
                    EXPECT_EQ(m->y % 8, 0);
                }
            } else if (frame % 12 == static_cast<int>(i) * 2) {
                CHAR_ProcessAI(m);
            }
        }
        EFFECTSYSTEM_Process();
        // Nobody walks into anybody: the characters never overlap.
        const std::vector<CHARACTER*> all = Active();
        for (size_t a = 0; a < all.size(); ++a) {
            for (size_t b = a + 1; b < all.size(); ++b) {
                RECT ra, rb;
                CHAR_GetAreaRect(all[a], all[a]->x, all[a]->y, &ra);
                CHAR_GetAreaRect(all[b], all[b]->x, all[b]->y, &rb);
                ASSERT_FALSE(UTIL_IsOverlappedRectangle(&ra, &rb)) << "frame " << frame;
            }
        }
        if (frame == 0 || frame == slide_frame + 2 || frame == 299) {
            DrawField();
            WritePng(std::string("field_walk_") + (frame == 0 ? "start" : frame == 299 ? "end" : "slide") + ".png");
        }
    }
    EXPECT_GT(slides, 0);
    EXPECT_GT(hero->x, kBoulderRight);  // past the boulder
    EXPECT_NE(hero->y, 25 * 16 + 8);    // the slide took it off its row
    EXPECT_GT(steps, 20);
    EXPECT_GT(walked, 2);
}

// A hired companion is an NPC; on a long walk it keeps up with the hero instead of falling
// further and further behind, and it walks round the boulder the hero slides past.
TEST_F(FieldWalk, AHiredCompanionKeepsUpWithTheHeroOnALongWalk) {
    MAP_Load(kField);
    ASSERT_EQ(MAP_nID, kField);
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHARACTER* warrior = CHARSYSTEM_Produce(CHAR_KIND_NPC, kHiredWarrior);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(warrior, nullptr);
    PLAYER_SetMainPlayer(hero);
    PLAYER_SetActivePlayer(hero);
    hero->nControl = CHAR_CONTROL_KEYS;
    hero->nSide = warrior->nSide = CHAR_SIDE_PLAYER;
    warrior->nControl = CHAR_CONTROL_AI;
    warrior->nClass = 0;  // as the guild makes it of a warrior's seal: no archer's longer stride
    CHAR_ResetAttrUpdatedAll(warrior);
    hero->x = 9 * 16 + 8;
    warrior->x = 7 * 16 + 8;
    hero->y = warrior->y = 25 * 16 + 8;
    MAP_SetFocus(hero->x, hero->y);
    EXPECT_EQ(CHAR_GetAttr(warrior, CHAR_ATTR_MOVE_SPEED), CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED));

    CHAR_SetActionID(hero, 1, nullptr);  // the hero walks all the way, as a held key makes it
    int farthest = 0, frame = 0;
    for (; hero->x < kTrackEnd && frame < 400; ++frame) {
        CHAR_SetDirection(hero, UTIL_DIR_RIGHT);
        if (CHAR_Move(hero, UTIL_DIR_RIGHT, CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED), false) == CHAR_MOVE_BLOCKED_MAP)
            CHAR_MoveAsBlock(hero);
        // The companion walks its path and, when it has none, decides again at once.
        if (warrior->pPathList == nullptr || !CHAR_MoveAsPath(warrior)) {
            CHAR_RemovePath(warrior);
            CHAR_SetActionID(warrior, 0, nullptr);
            CHAR_Follow(warrior, hero);
        }
        farthest = std::max(farthest, CHAR_GetDistance(warrior, hero));
    }
    EXPECT_GE(hero->x, kTrackEnd) << "the hero reached the river after " << frame << " frames";
    EXPECT_GT(warrior->x, kBoulderRight) << "the companion came past the boulder";
    // Never more than a few tiles behind: the follow distance and a little lag.
    EXPECT_LE(farthest, 8);
    EXPECT_LE(CHAR_GetDistance(warrior, hero), 8);
}


// A companion coming to rest round the hero, who stands beside a pine's trunk, takes a place where
// it shows: never one behind the tree, where the crown drawn in front of it would hide it (from
// above, the nearest free place is there).
TEST_F(FieldWalk, ACompanionComesToRestWhereNoTreeHidesIt) {
    MAP_Load(kField);
    ASSERT_EQ(MAP_nID, kField);
    const MAPFEATURE* pine = nullptr;
    for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != MAPFEATURESYSTEM_GetEndMapfeature(0); ++f)
        if (f->x == 13 * 16 + 8 && f->y == 19 * 16 + 8) pine = f;
    ASSERT_NE(pine, nullptr);
    const SPRITE* picture = MAPFEATURE_GetSprite(pine);
    ASSERT_NE(picture, nullptr);
    const int left = pine->x - picture->nOriginX, top = pine->y - picture->nOriginY;
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ASSERT_NE(hero, nullptr);
    PLAYER_SetMainPlayer(hero);
    PLAYER_SetActivePlayer(hero);
    hero->nSide = CHAR_SIDE_PLAYER;
    hero->x = static_cast<int16_t>(pine->x + 32);
    hero->y = pine->y;
    hero->nDir = UTIL_DIR_DOWN;
    MAP_SetFocus(hero->x, hero->y);
    for (const int from : {-48, 0}) {  // coming from above the tree, from beside it
        SCOPED_TRACE(from);
        CHARACTER* warrior = CHARSYSTEM_Produce(CHAR_KIND_NPC, kHiredWarrior);
        ASSERT_NE(warrior, nullptr);
        warrior->nSide = CHAR_SIDE_PLAYER;
        warrior->x = static_cast<int16_t>(pine->x + (from == 0 ? -48 : 0));
        warrior->y = static_cast<int16_t>(pine->y + from);
        ASSERT_TRUE(CHAR_SearchPathToFreeLocation(warrior, hero, CHAR_FOLLOW_DISTANCE, true, true));
        const PATH* end = warrior->pPathList;
        ASSERT_NE(end, nullptr);
        while (end->pNext != nullptr) end = end->pNext;
        const int x = 8 * end->x, y = 8 * end->y;
        // The warrior's figure there, a cell wide, its feet up to its face, against the crown.
        const bool behind = y < pine->y && x + 8 > left && x - 8 < left + picture->nWidth && y > top &&
                            y - 24 < top + picture->nHeight;
        EXPECT_FALSE(behind) << "resting at " << x << ", " << y << " behind the pine";
        CHAR_RemovePath(warrior);
        CHARSYSTEM_Free(warrior);
    }
}

// Low things where people stand close above them: north of the field's rock wall, by the track
// where the party fights the wolves of the elder's hunt, a shrub; in the town, the anvil south of
// the smith and the apple shrub by the spring, where the party rests after a drink. A figure
// standing on the cell above any of them is drawn whole, clear of its picture.
TEST_F(FieldWalk, LowFeaturesHideNobodyOnTheCellAbove) {
    struct Case {
        int map, x, y;
    } cases[] = {{kField, 48, 14}, {0, 43, 15}, {0, 40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        MAP_Load(c.map);
        ASSERT_EQ(MAP_nID, c.map);
        const MAPFEATURE* low = nullptr;
        for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != MAPFEATURESYSTEM_GetEndMapfeature(0); ++f)
            if (f->x == c.x * 16 + 8 && f->y == c.y * 16 + 8) low = f;
        ASSERT_NE(low, nullptr);
        const SPRITE* picture = MAPFEATURE_GetSprite(low);
        ASSERT_NE(picture, nullptr);
        constexpr uint16_t kGround = 0x0841;
        Fill(kGround);
        SPR_Draw(picture, 100, 100);
        int top = Height();
        for (int y = 0; y < Height() && top == Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (Pixels()[y * Width() + x] != kGround) top = y;
        ASSERT_LT(top, Height()) << "nothing was drawn";
        EXPECT_GE(top, 100 - 12);  // the feet above stand 16 higher, their ring round them
    }
}
}  // namespace
