// Visual effects over the sample bundle's effect pack: placed animations frame by frame, refused
// layers, damage numbers that rise and fade, the sun ray and the growable instant effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "character/s_effect.h"
#include "character_fixture.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "world/s_mapview.h"

namespace {

// Animation IDs in the sample effect pack; kHeal has six frames.
constexpr int kHeal = 1405;  // six frames
constexpr int kHit = 1400;

class EffectTest : public chartest::CharacterTest {
protected:
    void SetUp() override {
        chartest::CharacterTest::SetUp();
        RZ_grpResetTable();
        // A CPU framebuffer renderer is installed and the sample bundle and sprites are loaded, so
        // draws land in memory the test can read.
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        GRP_InitializeFilter();
        COLOR_Initialize();
        ASSERT_TRUE(GMAELOADER_LanguageSetting());
        // The loader text buffer starts empty, so a failed install reports its message through the
        // assertion.
        GAMELOADER_pText = static_cast<char*>(MEM_Malloc(GAMELOADER_TEXT_SIZE));
        ASSERT_NE(GAMELOADER_pText, nullptr);
        GAMELOADER_pText[0] = '\0';
        ASSERT_TRUE(GAMELOADER_ProcessInstall()) << GAMELOADER_pText;
        ASSERT_TRUE(FILEPACK_LoadMemory());
        ASSERT_EQ(GAMELOADER_CreateSprites(), 1);
        EFFECTSYSTEM_Create();
        ASSERT_EQ(IMGFONT_Create(), 1);
        // The view shows map pixel (x, y) at screen (x - 37, y - 21).
        MAP_nDisplayBX = -5;
        MAP_nDisplayBTX = 2;
        MAP_nDisplayBY = -5;
        MAP_nDisplayBTY = 1;
        Clear();
        host::trace_take();
    }
    void TearDown() override {
        IMGFONT_Reset();
        EFFECTSYSTEM_Reset();
        MAP_nDisplayBX = MAP_nDisplayBTX = MAP_nDisplayBY = MAP_nDisplayBTY = 0;
        SNASYS_Reset();
        FILEPACK_Reset();
        GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
        RZ_cpufbReset();
        RZ_grpResetTable();
        chartest::CharacterTest::TearDown();
    }

    // The main frame buffer is read directly as 16-bit pixels, with width × height entries.
    static uint16_t* Pixels() { return static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer)); }
    static int Size() { return static_cast<int>(GRP_nScreenWidth * GRP_nScreenHeight); }
    static void Clear() {
        for (int i = 0; i < Size(); ++i) Pixels()[i] = 0;
    }
    static std::vector<uint16_t> Screen() { return std::vector<uint16_t>(Pixels(), Pixels() + Size()); }
    // The screen with one frame of an animation drawn straight at a screen point.
    static std::vector<uint16_t> Expected(int animation, int frame, int sx, int sy, int mirror) {
        // The current screen is saved, the reference frame is drawn on black, and the screen is
        // put back, so building an expectation never disturbs what the test drew.
        const std::vector<uint16_t> saved = Screen();
        Clear();
        SNASYS_DrawAnimationEx(1, animation, frame, sx, sy, mirror);
        std::vector<uint16_t> out = Screen();
        std::copy(saved.begin(), saved.end(), Pixels());
        return out;
    }
    // The screen with a number drawn straight, centred, under the alpha when below 100.
    static std::vector<uint16_t> ExpectedNumber(uint32_t value, int sx, int sy, int alpha, SPRITE* digits) {
        const std::vector<uint16_t> saved = Screen();
        Clear();
        if (alpha < 100) GRP_AddAlpha(static_cast<uint32_t>(alpha));
        UI_DrawNumber(value, sx, sy, 2, digits);
        if (alpha < 100) GRP_RemoveFilter();
        std::vector<uint16_t> out = Screen();
        std::copy(saved.begin(), saved.end(), Pixels());
        return out;
    }
    static int Length(const EFFECT* list) {
        int n = 0;
        for (; list != nullptr; list = list->pNext) ++n;
        return n;
    }
};

TEST_F(EffectTest, ASixFrameEffectIsDrawnAtFramesZeroToFiveAndThenGoes) {
    ASSERT_EQ(SNASYS_GetFrameSize(1, kHeal), 6);
    // An effect added by animation rather than by effect row carries the ID -1.
    ASSERT_TRUE(EFFECTSYSTEM_AddEffect(kHeal, 100, 80, EFFECT_LAYER_GROUND, true));
    ASSERT_NE(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->nID, -1);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(Length(EFFECTSYSTEM_pGroundList), 1);
        EXPECT_EQ(EFFECTSYSTEM_pGroundList->nFrame, frame);
        Clear();
        EFFECTSYSTEM_DrawGround();
        EXPECT_EQ(Screen(), Expected(kHeal, frame, 63, 59, 1));
        EFFECTSYSTEM_DrawTop();  // nothing on the top list
        EXPECT_EQ(Screen(), Expected(kHeal, frame, 63, 59, 1));
        // Each Process call moves the effect one frame on. After the sixth call it leaves the
        // ground list and every pool entry is free again.
        EFFECTSYSTEM_Process();
    }
    EXPECT_EQ(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(Length(EFFECTPOOL_pListPool), EFFECTPOOL_SIZE);
}

TEST_F(EffectTest, BadLayersMissingAnimationsAndAnEmptyPoolAddNothing) {
    // Layers 1 and 2 are refused, an animation with no frames is refused, and so is an effect ID
    // with no row. None of these takes a pool entry.
    EXPECT_FALSE(EFFECTSYSTEM_AddEffect(kHit, 10, 10, 2, false));
    EXPECT_FALSE(EFFECTSYSTEM_AddEffect(kHit, 10, 10, 1, false));
    EXPECT_FALSE(EFFECTSYSTEM_AddEffect(1399, 10, 10, EFFECT_LAYER_TOP, false));  // no frames
    EXPECT_FALSE(EFFECTSYSTEM_AddEffectWithEffectID(9999, 10, 10, EFFECT_LAYER_TOP, false));
    EXPECT_EQ(Length(EFFECTPOOL_pListPool), EFFECTPOOL_SIZE);
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);

    // Layers 0 and 3 are accepted. Once the pool is full, a further add fails.
    for (int i = 0; i < EFFECTPOOL_SIZE; ++i) ASSERT_TRUE(EFFECTSYSTEM_AddEffect(kHit, i, 10, i % 2 ? 0 : 3, false));
    EXPECT_FALSE(EFFECTSYSTEM_AddEffect(kHit, 0, 0, EFFECT_LAYER_TOP, false));
    EXPECT_EQ(EFFECTSYSTEM_pTopList->x, EFFECTPOOL_SIZE - 1);  // the newest at the head
    // A map change empties both lists.
    EFFECTSYSTEM_RemoveAll();
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(Length(EFFECTPOOL_pListPool), EFFECTPOOL_SIZE);
}

TEST_F(EffectTest, EffectRowsAndDeathsGiveTheirAnimations) {
    // Effect row 84 gives the kHit animation in group 1.
    ASSERT_TRUE(EFFECTSYSTEM_AddEffectWithEffectID(84, 40, 50, EFFECT_LAYER_TOP, false));
    ASSERT_NE(EFFECTSYSTEM_pTopList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nID, 84);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nAnimation, kHit);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nGroup, 1);

    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->nKind = CHAR_KIND_MONSTER;
    ch->nDataID = 1;
    ch->x = 120;
    ch->y = 90;
    // Setting a monster dying adds its death animation on the ground at the monster's map
    // position.
    CHAR_SetSituation(ch, CHAR_SITUATION_DYING);
    ASSERT_NE(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->nAnimation, kHit);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->x, 120);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->y, 90);
}

TEST_F(EffectTest, ANumberStandsRisesAndFadesFrameByFrame) {
    // A kind-1 number at map (100, 80) marks the damage array as in use.
    ASSERT_TRUE(EFFECTSYSTEM_AddDamage(1, 345, 100, 80));
    EXPECT_EQ(EFFECTSYSTEM_bDamageOn, 1);
    const EFFECTDAMAGE& e = EFFECTSYSTEM_pDamage[0];
    // Still for 4 frames, then 3 pixels up a frame; the last 3 frames shown fade.
    const int ys[12] = {80, 80, 80, 80, 80, 77, 74, 71, 68, 65, 62, 59};
    const int alphas[12] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 75, 50, 25};
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(e.y, ys[frame]);
        EXPECT_EQ(e.nAlpha, alphas[frame]);
        Clear();
        EFFECTSYSTEM_DrawTop();
        // The screen position is the map position less (37, 21), so x stays 63 while y follows the
        // rise.
        EXPECT_EQ(Screen(), ExpectedNumber(345, 63, ys[frame] - 21, alphas[frame], IMGFONT_GetCombatNumberSY()));
        EXPECT_EQ(GRP_nFilterCount, 0);  // the fading filter is taken off again
        EFFECTSYSTEM_Process();
    }
    // After the twelfth Process the entry is cleared and the damage flag drops to 0.
    EXPECT_EQ(e.nKind, 0);
    EXPECT_EQ(EFFECTSYSTEM_bDamageOn, 0);
}

TEST_F(EffectTest, EachKindHasItsDigitsAndKindFiveIsNeverDrawn) {
    struct Case {
        int kind;
        SPRITE* digits;
    } cases[] = {{1, IMGFONT_GetCombatNumberSY()},
                 {2, IMGFONT_GetCombatNumberBY()},
                 {3, IMGFONT_GetCombatNumberSR()},
                 {4, IMGFONT_GetCombatNumberSR()},
                 {5, nullptr}};
    // Kinds 3 and 4 share the SR digits. Kind 5 has no digits, so the screen must stay black and
    // its entry is cleared on the first Process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Resetting the array each round puts the number in entry 0.
        EFFECTSYSTEM_InitializeDamage();
        ASSERT_TRUE(EFFECTSYSTEM_AddDamage(c.kind, 7, 50, 50));
        Clear();
        EFFECTSYSTEM_DrawDamage();
        EXPECT_EQ(Screen(), ExpectedNumber(7, 13, 29, 100, c.digits));
        EFFECTSYSTEM_Process();
        EXPECT_EQ(EFFECTSYSTEM_pDamage[0].nKind, c.digits == nullptr ? 0 : c.kind);
    }
    // The SY and SR digits really do draw differently, so the kind checks can tell the fonts
    // apart.
    EXPECT_NE(ExpectedNumber(7, 13, 29, 100, IMGFONT_GetCombatNumberSY()),
              ExpectedNumber(7, 13, 29, 100, IMGFONT_GetCombatNumberSR()));
}

TEST_F(EffectTest, TheSeventeenthNumberReplacesTheOldest) {
    for (int i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) {
        ASSERT_TRUE(EFFECTSYSTEM_AddDamage(1, i, 0, 0));
        // Only the first eight numbers count frames, so entry 0 has counted the most and is the
        // one replaced.
        if (i < 8) EFFECTSYSTEM_Process();  // older numbers have counted more frames
    }
    ASSERT_TRUE(EFFECTSYSTEM_AddDamage(3, 99, 0, 0));
    EXPECT_EQ(EFFECTSYSTEM_pDamage[0].nValue, 99);
    EXPECT_EQ(EFFECTSYSTEM_pDamage[0].nKind, 3);
    EXPECT_EQ(EFFECTSYSTEM_pDamage[0].nFrame, 0);
    EXPECT_EQ(EFFECTSYSTEM_pDamage[1].nValue, 1);
    // All shown and none has counted a frame yet: none can be had.
    EFFECTSYSTEM_InitializeDamage();
    // When every slot is shown at frame 0, no slot can be replaced, so the add fails.
    for (int i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) ASSERT_TRUE(EFFECTSYSTEM_AddDamage(2, i, 0, 0));
    EXPECT_FALSE(EFFECTSYSTEM_AddDamage(2, 16, 0, 0));
}

TEST_F(EffectTest, TheSunRayCoversTheScreenOnItsFrames) {
    // The sampled pixel is screen (60, 40).
    const int at = 40 * static_cast<int>(GRP_nScreenWidth) + 60;
    std::vector<int> level;
    for (int frame = 7; frame <= 13; ++frame) {
        Clear();
        EFFECTSYSTEM_DrawSunRay(frame);
        level.push_back(Pixels()[at] >> 11);  // the red channel over black
        // The first and last pixels match, so each frame covers the screen evenly.
        EXPECT_EQ(Pixels()[0], Pixels()[Size() - 1]);
    }
    EXPECT_EQ(level[0], 0);
    EXPECT_EQ(level[6], 0);
    EXPECT_GT(level[1], 0);
    EXPECT_EQ(level[1], level[2]);     // 8 and 9
    EXPECT_GT(level[3], level[1]);     // 10
    EXPECT_GT(level[4], level[3]);     // 11
    EXPECT_EQ(level[5], level[3]);     // 12
    // Any filter the ray uses is removed again after drawing.
    EXPECT_EQ(GRP_nFilterCount, 0);
}

// The callback counts its calls so that the number of frames run can be checked.
int g_calls;
void CountCall(INSTANTEFFECT*) { ++g_calls; }

TEST_F(EffectTest, InstantEffectsRunTheirFramesAndTheArrayGrowsBySixteen) {
    EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
    // The instant-effect array starts unallocated, with capacity 0.
    EXPECT_EQ(g_nInstantEffectPoolMaxSize, 0);
    // A made entry runs only once started; duration 3 means three calls, then removal.
    g_calls = 0;
    INSTANTEFFECT* e = INSTANTEFFECT_Create(1, 5, 100, 90, 0, 0, 3, 10, 20);
    ASSERT_NE(e, nullptr);
    INSTANTEFFECT_SetFunc(e, CountCall);
    // An entry that has been created but not added to the list is not run, so the call reports 0.
    EXPECT_EQ(INSTANTEFFECT_ProcessAndDraw(), 0);
    EXPECT_TRUE(INSTANTEFFECT_AddTail(e));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(INSTANTEFFECT_ProcessAndDraw(), 1);
    EXPECT_EQ(g_calls, 3);
    EXPECT_FALSE(INSTANTEFFECT_IsEmpty());
    // The fourth call removes the finished entry without running it again; the count stays at 3.
    EXPECT_EQ(INSTANTEFFECT_ProcessAndDraw(), 1);  // removed on this call
    EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
    EXPECT_EQ(INSTANTEFFECT_ProcessAndDraw(), 0);
    EXPECT_FALSE(INSTANTEFFECT_AddTail(nullptr));
    INSTANTEFFECT_SetFunc(nullptr, CountCall);

    // Sixteen entries fill the first block, and the seventeenth grows the capacity to 32. The
    // existing entries keep their sprite and group, and the new slots are marked unused with group
    // -1.
    for (int i = 0; i < 16; ++i) ASSERT_NE(INSTANTEFFECT_Create(2, static_cast<uint32_t>(i), 100, 0, 0, 0, 9, i, 0), nullptr);
    EXPECT_EQ(g_nInstantEffectPoolMaxSize, 16);
    std::vector<uint32_t> sprites;
    for (int i = 0; i < 16; ++i) sprites.push_back(g_pInstantEffectPool[i].nSprite);
    ASSERT_NE(INSTANTEFFECT_Create(2, 16, 100, 0, 0, 0, 9, 16, 0), nullptr);
    EXPECT_EQ(g_nInstantEffectPoolMaxSize, 32);
    EXPECT_EQ(g_nInstantEffectPoolSize, 17);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g_pInstantEffectPool[i].nSprite, sprites[i]);
        EXPECT_EQ(g_pInstantEffectPool[i].nGroup, 2);
    }
    for (int i = 17; i < 32; ++i) EXPECT_EQ(g_pInstantEffectPool[i].nGroup, -1);
    // Removing one entry lowers the size by one, and RemoveAll marks all 32 slots unused.
    INSTANTEFFECT_Remove(&g_pInstantEffectPool[3]);
    EXPECT_EQ(g_nInstantEffectPoolSize, 16);
    INSTANTEFFECT_RemoveAll();
    EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
    for (int i = 0; i < 32; ++i) EXPECT_EQ(g_pInstantEffectPool[i].nGroup, -1);
}

}  // namespace
