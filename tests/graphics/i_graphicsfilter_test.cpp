// Blend filters and colour tones: every blend function, the fixed alpha levels, the folding of
// stacked filters into the 32 x 32 table, the stacks' refused-push rule, and palette tones.
#include <vector>

#include "grp_fixture.h"

namespace i_graphicsfilter_test {

using namespace grptest;

namespace {

class Filters : public GrpScreen {
protected:
    // Channel of the table for a destination and a source channel value.
    static int entry(int d, int s) { return GRP_pFilter[(d >> 3) * 32 + (s >> 3)]; }

    // The pixel one filtered write of colour src over dst leaves, computed channel by channel
    // with the blend function f on the 5-bit table grid.
    template <class F>
    static uint16_t blended(uint16_t dst, uint16_t src, F f) {
        uint32_t dr, dg, db, sr, sg, sb;
        GRP_GetRGBFromPixel_565(dst, &dr, &dg, &db);
        GRP_GetRGBFromPixel_565(src, &sr, &sg, &sb);
        auto ch = [&](uint32_t d, uint32_t s) { return static_cast<uint32_t>(f(static_cast<int>(d >> 3) * 8, static_cast<int>(s >> 3) * 8)); };
        return static_cast<uint16_t>(GRP_GetPixelFromRGB_565(ch(dr, sr), ch(dg, sg), ch(db, sb)));
    }

    uint16_t draw_over(uint16_t dst, uint16_t src) {
        set_px(7, 7, dst);
        GRP_nColor = src;
        GRP_DrawPixel(7, 7);
        return px(7, 7);
    }
};

TEST_F(Filters, EveryBlendFunctionOnKnownPairs) {
    struct Case {
        int id, d, s, expect;
    };
    GRP_pAlpha[0] = 204;  // the level AddAlpha(80) stores
    GRP_nAlphaIndex = 0;
    const Case cases[] = {
        {0, 100, 50, 50},   {0, 20, 200, 20},                        // darken
        {1, 200, 100, 78},  {1, 255, 255, 255},                      // multiply
        {2, 200, 0, 255},   {2, 200, 100, 114}, {2, 50, 100, 0},     // colour burn
        {3, 200, 100, 45},  {3, 100, 100, 0},                        // linear burn
        {4, 100, 50, 100},  {4, 20, 200, 200},                       // lighten
        {5, 100, 50, 130},  {5, 0, 0, 0},     {5, 255, 7, 255},      // screen
        {6, 128, 248, 255}, {6, 0, 248, 0},   {6, 100, 255, 255}, {6, 100, 55, 127},  // colour dodge
        {7, 200, 100, 255}, {7, 100, 50, 150},                       // linear dodge
        {8, 50, 200, 150},  {8, 200, 50, 150},                       // difference
        {9, 120, 130, 202}, {9, 130, 140, 2}, {9, 0, 0, 0}, {9, 0, 255, 255},  // exclusion
        {10, 200, 100, 121},                                         // dodge/burn
        {11, 100, 200, 156}, {11, 200, 100, 188}, {11, 128, 255, 255},  // overlay: tests d
        {12, 100, 100, 78}, {12, 100, 200, 187}, {12, 255, 128, 255}, {12, 0, 255, 254},  // hard light: tests s
        {13, 100, 200, 179},                                         // alpha at level 204
        {14, 100, 200, 100},
        {15, 248, 0, 186},  {16, 248, 0, 124}, {17, 248, 0, 62},     // alpha 25 / 50 / 75
        {18, 100, 200, 200},
    };
    for (const Case& c : cases) {
        ASSERT_NE(GRP_fpFilter[c.id], nullptr);
        EXPECT_EQ(GRP_fpFilter[c.id](c.d, c.s), c.expect) << "filter " << c.id << " d " << c.d << " s " << c.s;
    }
}

TEST_F(Filters, EveryFilterBlendsDrawnPixelsThroughItsTable) {
    const uint16_t dst = rgb(200, 100, 40), src = rgb(96, 180, 248);
    for (int id = 0; id < GRP_FILTER_COUNT; ++id) {
        ASSERT_EQ(GRP_AddFilter(static_cast<uint8_t>(id)), 1);
        GRP_pAlpha[0] = 77;
        EXPECT_EQ(GRP_GetCopyPixelFunction(), &GRP_CopyPixel_Filter2);
        uint16_t got = draw_over(dst, src);
        set_px(9, 9, dst);  // runs and fills take their own path
        GRP_FillRect(9, 9, 1, 1);
        GRP_nAlphaIndex = 0;
        EXPECT_EQ(got, blended(dst, src, GRP_fpFilter[id])) << "filter " << id;
        EXPECT_EQ(px(9, 9), got) << "filter " << id;
        GRP_RemoveFilter();
    }
    EXPECT_EQ(GRP_GetCopyPixelFunction(), &GRP_CopyPixel_Normal2);
    EXPECT_EQ(draw_over(dst, src), src);
}

TEST_F(Filters, FixedAlphaLevelsOverAKnownPixel) {
    struct Case {
        uint32_t percent;
        int id, channel;
    };
    // Over a destination channel of 248 with source 0.
    for (Case c : {Case{25, 15, 186}, Case{50, 16, 124}, Case{75, 17, 62}, Case{0, 14, 248}, Case{100, 18, 0}}) {
        ASSERT_EQ(GRP_AddAlpha(c.percent), 1);
        EXPECT_EQ(GRP_pFilterType[0], c.id);
        uint16_t got = draw_over(rgb(248, 248, 248), 0);
        EXPECT_EQ(entry(248, 0), c.channel);
        EXPECT_EQ(got, GRP_GetPixelFromRGB_565(c.channel, c.channel, c.channel)) << c.percent;
        GRP_RemoveFilter();
    }
    // Any other level pushes the generic alpha filter with its level.
    ASSERT_EQ(GRP_AddAlpha(80), 1);
    EXPECT_EQ(GRP_pFilterType[0], 13);
    EXPECT_EQ(GRP_pAlpha[0], 204);
    GRP_MakeFilter();
    EXPECT_EQ(entry(248, 0), (248 * (255 - 204)) >> 8);
    // Alpha 0 leaves the destination unchanged.
    GRP_InitializeFilter();
    GRP_AddAlpha(0);
    EXPECT_EQ(draw_over(rgb(40, 80, 120), 0xFFFF), rgb(40, 80, 120));
}

TEST_F(Filters, StackedFiltersFoldIntoOneTable) {
    GRP_AddFilter(1);
    GRP_AddAlpha(50);
    GRP_MakeFilter();
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            ASSERT_EQ(GRP_pFilter[i * 32 + j], GRP_FilterAlpha50(i * 8, GRP_FilterMultiply(i * 8, j * 8))) << i << "," << j;

    // Each generic alpha filter uses the level of its own stack position.
    GRP_InitializeFilter();
    GRP_AddFilter(5);
    GRP_AddAlpha(80);
    GRP_AddAlpha(40);
    EXPECT_EQ(GRP_pAlpha[1], 204);
    EXPECT_EQ(GRP_pAlpha[2], 102);
    GRP_MakeFilter();
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 32; ++j) {
            int d = i * 8;
            int screen = GRP_FilterScreen(d, j * 8);
            int a1 = (d * (255 - 204) + screen * 204) >> 8;
            int a2 = (d * (255 - 102) + a1 * 102) >> 8;
            ASSERT_EQ(GRP_pFilter[i * 32 + j], a2) << i << "," << j;
        }
    }
    // Drawing blends once through the folded table.
    uint16_t dst = rgb(64, 128, 32), src = rgb(200, 16, 240);
    uint16_t expect = blended(dst, src, [](int d, int s) { return GRP_pFilter[(d >> 3) * 32 + (s >> 3)]; });
    EXPECT_EQ(draw_over(dst, src), expect);

    // The table is rebuilt only after the stack changed.
    GRP_pFilter[0] = 99;
    GRP_MakeFilter();
    EXPECT_EQ(GRP_pFilter[0], 99);
    GRP_RemoveFilter();
    GRP_MakeFilter();
    EXPECT_EQ(GRP_pFilter[0], (0 * (255 - 204) + GRP_FilterScreen(0, 0) * 204) >> 8);
}

TEST_F(Filters, AFullStackRefusesAPushAndAbsorbsItsPop) {
    for (uint8_t id : {1, 5, 6, 11}) EXPECT_EQ(GRP_AddFilter(id), 1);
    GRP_pAlpha[3] = 7;
    EXPECT_EQ(GRP_AddFilter(2), 0);
    EXPECT_EQ(GRP_AddAlpha(80), 0);  // refused: stores no level
    EXPECT_EQ(GRP_pAlpha[3], 7);
    EXPECT_EQ(GRP_nFilterCount, 4);
    EXPECT_EQ(GRP_nFilterFailureCount, 2);

    GRP_RemoveFilter();
    GRP_RemoveFilter();
    EXPECT_EQ(GRP_nFilterCount, 4);  // the pops of the refused pushes change nothing
    EXPECT_EQ(GRP_nFilterFailureCount, 0);
    EXPECT_EQ(GRP_pFilterType[3], 11);
    GRP_RemoveFilter();
    EXPECT_EQ(GRP_nFilterCount, 3);
    GRP_RemoveFilterEx(5);  // more pops than pushes leave an empty stack
    EXPECT_EQ(GRP_nFilterCount, 0);
    EXPECT_EQ(GRP_nFilterFailureCount, 0);
    EXPECT_EQ(GRP_AddFilter(3), 1);
}

// A filter id without a blend function is skipped: alone it draws like no filter at all.
TEST_F(Filters, UnknownFilterIdsAreSkipped) {
    const uint16_t dst = rgb(200, 100, 40), src = rgb(96, 180, 248);
    GRP_AddFilter(200);
    EXPECT_EQ(draw_over(dst, src), blended(dst, src, [](int, int s) { return s; }));
    GRP_AddFilter(1);
    EXPECT_EQ(draw_over(dst, src), blended(dst, src, GRP_FilterMultiply));
    GRP_InitializeFilter();
    GRP_AddFilter(1);
    GRP_AddFilter(19);
    EXPECT_EQ(draw_over(dst, src), blended(dst, src, GRP_FilterMultiply));
    // A generic alpha above a skipped filter still uses the level of its own position.
    GRP_InitializeFilter();
    GRP_AddFilter(1);
    GRP_AddFilter(200);
    GRP_pAlpha[1] = 0;
    GRP_AddAlpha(80);
    GRP_MakeFilter();
    EXPECT_EQ(GRP_pFilter[31 * 32 + 31], (248 * (255 - 204) + GRP_FilterMultiply(248, 248) * 204) >> 8);
    EXPECT_EQ(GRP_MakeDefinedFilter(19), 0);
    EXPECT_EQ(GRP_MakeDefinedFilter(-1), 0);
}

// Corner pixels of a one-column rectangle are written three times, the others twice.
TEST_F(Filters, OneColumnRectangleBlendsItsEndsThreeTimes) {
    GRP_AddAlpha(50);
    GRP_nColor = 0xFFFF;
    GRP_DrawRect(10, 10, 1, 5);
    auto times = [](int n) {
        uint16_t p = 0;
        for (int i = 0; i < n; ++i) p = blended(p, 0xFFFF, GRP_FilterAlpha50);
        return p;
    };
    EXPECT_EQ(px(10, 10), times(3));
    EXPECT_EQ(px(10, 14), times(3));
    for (int y = 11; y <= 13; ++y) EXPECT_EQ(px(10, y), times(2));
    EXPECT_NE(times(2), times(3));
    EXPECT_EQ(count(0), 384 * 256 - 5);
}

TEST_F(Filters, FilteredFillsAndLinesBlendEveryPixelOnce) {
    fill_all(rgb(248, 0, 0));
    GRP_AddAlpha(25);
    GRP_nColor = 0;
    GRP_FillRect(0, 0, 10, 10);
    GRP_DrawLine(20, 20, 25, 22);
    GRP_DrawHLine(30, 30, 35);
    uint16_t once = GRP_GetPixelFromRGB_565(186, 0, 0);
    EXPECT_EQ(count(once), 100 + 6 + 6);
}

// Defined tables live in the pool: these checks run once the engine pool is in place.
TEST_F(Filters, DefinedTablesAreCopiedForTheBottomFilter) {
    if (!pool_ready()) GTEST_SKIP() << "needs the engine pool";
    for (int id : {5, 6, 1, 11, 14, 15, 16, 17, 18}) ASSERT_EQ(GRP_MakeDefinedFilter(id), 1) << id;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) ASSERT_EQ(GRP_pDefinedFilter[6][i * 32 + j], GRP_FilterColorDodge(i * 8, j * 8));
    EXPECT_EQ(GRP_pDefinedFilter[2], nullptr);
    // The bottom filter's table comes from the defined table, not from its function.
    GRP_pDefinedFilter[16][31 * 32 + 3] = 77;
    GRP_AddAlpha(50);
    GRP_MakeFilter();
    EXPECT_EQ(GRP_pFilter[31 * 32 + 3], 77);
    GRP_AddFilter(1);  // further filters still fold over it
    GRP_MakeFilter();
    EXPECT_EQ(GRP_pFilter[31 * 32 + 3], GRP_FilterMultiply(248, 77));
}

// --- colour tones ----------------------------------------------------------------------------

TEST_F(Filters, TonesRecolourPalettes) {
    const uint16_t red = 0xF800;
    EXPECT_EQ(GRP_ApplyGray(red, 0), GRP_GetPixelFromRGB_565(74, 74, 74));
    EXPECT_EQ(GRP_ApplySepia(red, 0), GRP_GetPixelFromRGB_565(66, 63, 66));
    EXPECT_EQ(GRP_ApplyColorRate(0, 0xFF0080), GRP_GetPixelFromRGB_565(255, 0, 128));
    EXPECT_EQ(GRP_ApplyGamma(rgb(80, 80, 80), 128), GRP_GetPixelFromRGB_565(80 + 88, 80 + 88, 80 + 88));
    EXPECT_EQ(GRP_ApplyGamma(rgb(80, 80, 80), static_cast<uint32_t>(-128)), GRP_GetPixelFromRGB_565(40, 40, 40));

    const uint16_t palette[4] = {red, 0x07E0, rgb(100, 150, 200), 0xFFFF};
    uint16_t out[5] = {1, 1, 1, 1, 0xABCD};

    GRP_SetGamma(100);
    GRP_ApplyColorTone(out, palette, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0xFFFF) << i;
    EXPECT_EQ(out[4], 0xABCD);  // nothing past the count
    GRP_RemoveColorTone();
    GRP_SetGamma(-100);
    GRP_ApplyColorTone(out, palette, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0) << i;
    GRP_RemoveColorTone();
    EXPECT_EQ(GRP_nColorToneCount, 0);

    // Gray then gamma 30: first greyed, then brightened, in push order.
    EXPECT_EQ(GRP_AddColorTone(0, 0), 1);
    EXPECT_EQ(GRP_SetGamma(30), 1);
    EXPECT_EQ(GRP_pColorToneParam[1], 76u);
    GRP_ApplyColorTone(out, palette, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], GRP_ApplyGamma(GRP_ApplyGray(palette[i], 0), 76)) << i;
    EXPECT_EQ(out[0], GRP_GetPixelFromRGB_565(126, 126, 126));

    // In place, as the blitters may do.
    uint16_t same[4] = {palette[0], palette[1], palette[2], palette[3]};
    GRP_ApplyColorTone(same, same, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(same[i], out[i]);

    // Into the shared scratch palette.
    GRP_ApplyColorTone(GRP_pExtraPalette, palette, 4);
    EXPECT_EQ(GRP_pExtraPalette[0] | (GRP_pExtraPalette[1] << 8), out[0]);

    // Colour rate: each channel screened with its rate.
    GRP_InitializeColorTone();
    EXPECT_EQ(GRP_SetColorRate(255, 0, 128 + 256), 1);
    EXPECT_EQ(GRP_pColorToneParam[0], 0xFF0080u);
    GRP_ApplyColorTone(out, palette, 1);
    EXPECT_EQ(out[0], GRP_GetPixelFromRGB_565(255, 0, 128));
}

TEST_F(Filters, UnknownToneKindsAreSkipped) {
    const uint16_t palette[3] = {0xF800, rgb(10, 200, 90), 0x1234};
    uint16_t out[3] = {};
    GRP_AddColorTone(4, 0);
    GRP_ApplyColorTone(out, palette, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], palette[i]);
    GRP_AddColorTone(0, 0);
    GRP_AddColorTone(200, 5);
    GRP_ApplyColorTone(out, palette, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], GRP_ApplyGray(palette[i], 0));
}

TEST_F(Filters, AFullToneStackRefusesAPushAndAbsorbsItsPop) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GRP_AddColorTone(0, static_cast<uint32_t>(i)), 1);
    EXPECT_EQ(GRP_SetGamma(50), 0);
    EXPECT_EQ(GRP_SetColorRate(1, 2, 3), 0);
    EXPECT_EQ(GRP_nColorToneAddFailCount, 2);
    GRP_RemoveColorTone();
    GRP_RemoveColorTone();
    EXPECT_EQ(GRP_nColorToneCount, 4);
    GRP_RemoveColorTone();
    EXPECT_EQ(GRP_nColorToneCount, 3);
    EXPECT_EQ(GRP_pColorToneParam[2], 2u);
    GRP_InitializeColorTone();
    EXPECT_EQ(GRP_nColorToneCount, 0);
    GRP_RemoveColorTone();
    EXPECT_EQ(GRP_nColorToneCount, 0);
}

}  // namespace

}  // namespace i_graphicsfilter_test
