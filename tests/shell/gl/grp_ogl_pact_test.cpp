// The fixed-point GL wrapper on Mesa: its own alpha capability, the kept colour, the attribute
// stack, blend modes, the primitive count, the square root, the toon ramp and its coordinates,
// and the combiner effects over a known background.
#include <gtest/gtest.h>

#include <set>

#include "shell/gl/grp_ogl_fixture.h"
#include "shell/grp_ogl_pact.h"

namespace {

// Runs each test on the back end that OglTest starts (renderer type 2), adding only a helper that
// builds textures straight in GL, outside the wrapper, so the combiner test can hand their names
// to the wrapper's globals.
class Pact : public ogltest::OglTest {
protected:
    // A w x h texture of one RGBA colour, made directly in GL.
    static GLuint Texture(std::array<uint8_t, 4> c) {
        // Four copies of the colour: the texture is always 2 x 2, so every texel, and every
        // coordinate sampled with nearest filtering, gives c.
        std::vector<uint8_t> p;
        for (int i = 0; i < 4; ++i) p.insert(p.end(), c.begin(), c.end());
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        // Nearest filtering with no mipmap filter: the default minifying filter needs mipmap
        // levels, and without them the texture would be incomplete and would not sample.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return name;
    }
};

// The test's expectations require that the alpha capability lives only in the g_p3dAttrib word
// while glGetError stays clean, whereas GL_BLEND is mirrored into the word and also reaches GL.
TEST_F(Pact, TheAlphaCapabilityNeverReachesGL) {
    // Drains errors left over from setup, so the checks below see only errors raised by the pact
    // calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    pactEnable(PACT_ALPHA_CAPABILITY);
    EXPECT_NE(g_p3dAttrib & PACT_ALPHA, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pactDisable(PACT_ALPHA_CAPABILITY);
    EXPECT_EQ(g_p3dAttrib & PACT_ALPHA, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Capabilities it mirrors set their bit and reach GL.
    pactEnable(GL_BLEND);
    EXPECT_NE(g_p3dAttrib & PACT_BLEND, 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    pactDisable(GL_BLEND);
    EXPECT_EQ(g_p3dAttrib & PACT_BLEND, 0u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Pact, TheColourIsKeptInSixteenBitsAndReportedFromThem) {
    // Red 1.0, green 0.5, blue 0 and alpha 0.5 in 16.16 fixed point pack to RGB565 as red 31,
    // green 32 of 63 and blue 0, which is 0xFC00; alpha 0x8000 is kept as 16 of 32 levels.
    pactColor4x(0x10000, 0x8000, 0, 0x8000);
    EXPECT_EQ(g_faceColor16, 0xFC00);
    EXPECT_EQ(g_p3dAlpha, 16);
    GLfixed c[4] = {0, 0, 0, 0};
    pactGetFixedv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 0x10000);
    EXPECT_EQ(c[1], 0x8000);
    EXPECT_EQ(c[2], 0);
    // Alpha reads back from its five bits with the low 11 bits filled, giving 0x87FF rather than
    // the 0x8000 that was set; the three colour channels read back as given.
    EXPECT_EQ(c[3], (16 << 11) | 0x7FF);
    pactColor4x(0x20000, 0x10000, 0x10000, 0x10000);  // 1.0 and above are the maximum
    pactGetFixedv(GL_CURRENT_COLOR, c);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], 0x10000) << i;
    // A null output must be accepted and ignored.
    pactGetFixedv(GL_CURRENT_COLOR, nullptr);
    // The viewport reads back in 16.16, so 1 becomes 0x10000, and its halves are kept as integers:
    // 300 / 2 = 150 and 200 / 2 = 100.
    pactViewport(1, 2, 300, 200);
    GLfixed v[4];
    pactGetFixedv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], 1 << 16);
    EXPECT_EQ(v[3], 200 << 16);
    EXPECT_EQ(g_vpHalfW, 150);
    EXPECT_EQ(g_vpHalfH, 100);
}

TEST_F(Pact, TheStackKeepsTheFirstTwoHundredFiftySixStates) {
    // Setup may already have pushed states, so the starting depth is kept and only PACT_STACK_SIZE
    // - depth of the pushes below can be stored.
    const int32_t depth = g_stackAttrib;
    const uint64_t base = g_p3dAttrib;
    // 257 pushes, each tagging the high 32 bits of the word with its index; pushes past
    // PACT_STACK_SIZE are dropped and the count stays at the limit.
    for (uint64_t i = 0; i < 257; ++i) {
        g_p3dAttrib = base | (i << 32);
        pactPushAttrib();
    }
    EXPECT_EQ(g_stackAttrib, PACT_STACK_SIZE);
    const uint64_t stored = static_cast<uint64_t>(PACT_STACK_SIZE - depth);
    // Pops come back newest first, so the tags run from stored - 1 down to 0: the earliest states
    // survive and the overflowing ones were lost.
    for (uint64_t i = stored; i-- > 0;) {
        pactPopAttrib();
        EXPECT_EQ(g_p3dAttrib >> 32, i);
    }
    EXPECT_EQ(g_stackAttrib, depth);
    // A pop on an empty stack does nothing.
    const int32_t saved = g_stackAttrib;
    // A count of 0 makes the stack empty; the saved count and base word are put back afterwards so
    // the later tests see the fixture's state.
    g_stackAttrib = 0;
    g_p3dAttrib = base | (7ull << 32);
    pactPopAttrib();
    EXPECT_EQ(g_p3dAttrib, base | (7ull << 32));
    g_stackAttrib = saved;
    g_p3dAttrib = base;
}

TEST_F(Pact, BlendModesSetTheirFunctionsAndSixSetsNone) {
    struct {
        int32_t mode;
        GLint src, dst;
    } cases[] = {
        {1, GL_SRC_ALPHA, GL_ONE}, {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {3, GL_ONE, GL_ONE},
        {4, GL_SRC_ALPHA, GL_ONE}, {5, GL_DST_COLOR, GL_ZERO}, {7, GL_ONE_MINUS_DST_COLOR, GL_ONE},
        {0, GL_ZERO, GL_SRC_COLOR}, {6, GL_ZERO, GL_SRC_COLOR},  // left as they were
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A sentinel pair, so that a mode which leaves GL alone reads back as GL_ZERO,
        // GL_SRC_COLOR.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        pactModeBlend(c.mode);
        // Every mode, 0 and 6 included, is stored in the blend-mode bits even when GL is not
        // changed.
        EXPECT_EQ(g_p3dAttrib & PACT_BLEND_MODE_MASK, static_cast<uint64_t>(c.mode));
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(dst, c.dst);
    }
    pactModeBlend(0);
}

TEST_F(Pact, PrimitivesAreCountedByMode) {
    // Six 2D vertices in 16.16; only the count matters here.
    const GLfixed v[12] = {0, 0, 0x10000, 0, 0, 0x10000, 0x10000, 0x10000, 0x20000, 0, 0x20000, 0x10000};
    pactVertexPointer(2, GL_FIXED, 0, v);
    struct {
        GLenum mode;
        GLsizei count;
        int64_t counted;
    } cases[] = {
        {GL_POINTS, 6, 6},    {GL_LINES, 6, 3},          {GL_LINE_LOOP, 6, 6},     {GL_LINE_LOOP, 2, 1},
        {GL_LINE_STRIP, 6, 5}, {GL_TRIANGLES, 6, 2},     {GL_TRIANGLE_STRIP, 6, 4}, {GL_TRIANGLE_FAN, 6, 0},
    };
    // For 6 vertices: lines give 6 / 2 = 3, a strip 6 - 1 = 5, a loop 6 because it closes,
    // triangles 6 / 3 = 2 and a triangle strip 6 - 2 = 4; a loop of 2 counts 1 and a fan counts
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.count);
        // g_totalPolygon accumulates over every draw, so each case is measured as a difference.
        const int64_t before = g_totalPolygon;
        pactDrawArrays(c.mode, 0, c.count);
        EXPECT_EQ(g_totalPolygon - before, c.counted);
    }
}

TEST_F(Pact, SquareRootsAreExactIntegerRoots) {
    const uint64_t big = 0xFFFFFFFFull;
    // Roots are floored: 15 gives 3 and 3 x 2^32 gives 0x1BB67 = 113511, since 113511^2 =
    // 12884747121 <= 12884901888 < 113512^2; big x big + 2 x big is (2^32)^2 - 1, the same as ~0,
    // and must not overflow.
    const std::pair<uint64_t, uint64_t> cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {1ull << 32, 1ull << 16},
        {0x10000ull * 0x10000ull * 3, 0x1BB67}, {big * big, big}, {big * big + 2 * big, big}, {~0ull, big},
    };
    for (const auto& [x, root] : cases) EXPECT_EQ(pactSqrtx(x), root) << x;
}

TEST_F(Pact, TheRampStepsThroughGreysFromNinetySixToWhite) {
    ASSERT_NE(g_shadowTextureData, nullptr);
    ASSERT_NE(g_shadowTexture, -1);
    // Packs an 8-bit grey into RGB565, with five bits each for red and blue and six for green: 96
    // gives (12 << 11) | (24 << 5) | 12 = 0x630C.
    const auto grey565 = [](int g) { return static_cast<uint16_t>(((g >> 3) << 11) | ((g >> 2) << 5) | (g >> 3)); };
    // Rows 0 to 3 hold 2, 3, 5 and 9 distinct shades; each row starts at grey 96 and ends at
    // white.
    const size_t levels[4] = {2, 3, 5, 9};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        std::set<uint16_t> seen;
        uint16_t previous = 0;
        for (int i = 0; i < 256; ++i) {
            const uint16_t p = g_shadowTextureData[row * 256 + i];
            EXPECT_GE(p, previous);  // never darker to the right
            previous = p;
            seen.insert(p);
        }
        EXPECT_EQ(seen.size(), levels[row]);
        EXPECT_EQ(g_shadowTextureData[row * 256], grey565(96));
        EXPECT_EQ(g_shadowTextureData[row * 256 + 255], 0xFFFF);
    }
    // The texture has 16 rows of 256 texels, and rows 4 to 15 stay zero.
    for (int i = 4 * 256; i < 16 * 256; ++i) ASSERT_EQ(g_shadowTextureData[i], 0) << i;
    // The two-level row turns white half way.
    EXPECT_EQ(g_shadowTextureData[127], grey565(96));
    EXPECT_EQ(g_shadowTextureData[128], 0xFFFF);
}

TEST_F(Pact, RampCoordinatesFollowTheNormalsAndAZeroNormalGivesTheMiddle) {
    // Light 0 shines along z (GL's default) through an identity model-view matrix.
    const GLfixed one = 0x10000;
    struct {
        const char* what;
        std::vector<GLfixed> normals;
        int32_t toonLevel;
        std::vector<GLfixed> s;
        GLfixed t;
    } cases[] = {
        {"unit normals", {0, 0, one, 0, 0, -one, one, 0, 0}, 32, {one, 0, 0x8000}, 0x10000},
        {"a long first normal scales all", {0, 0, 2 * one, 0, 0, -2 * one}, 33, {one, 0}, 0xEEEE},
        {"a short first normal", {0, 0, one / 2, 0, 0, -one / 2}, 24, {one, 0}, 0x1111},
        {"a zero first normal", {0, 0, 0, 0, 0, one, 0, 0, -one}, 20, {0x8000, 0x8000, 0x8000}, 0},
        {"a level outside the ramp", {0, 0, one}, 99, {one}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The normals reach setShadowTexCoord only through glNormalPointer, so the pointer is set
        // before each call; g_toonLevel alone decides t.
        g_toonLevel = static_cast<uint16_t>(c.toonLevel);
        glNormalPointer(GL_FIXED, 0, c.normals.data());
        const int32_t count = static_cast<int32_t>(c.normals.size() / 3);
        setShadowTexCoord(count);
        ASSERT_NE(g_shadowTexCoord, nullptr);
        for (int32_t i = 0; i < count; ++i) {
            // s follows the normal against light 0: +z gives one, -z gives 0 and a normal at right
            // angles gives 0x8000; the first normal's length sets the scale for the whole array,
            // so normals twice as long still reach one and 0.
            EXPECT_EQ(g_shadowTexCoord[2 * i], c.s[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(g_shadowTexCoord[2 * i + 1], c.t) << i;
        }
    }
    // Unbinds the vector's memory from GL and resets the level for the tests that follow.
    glNormalPointer(GL_FIXED, 0, nullptr);
    g_toonLevel = 0;
}

TEST_F(Pact, CombinerEffectsOverAKnownBackground) {
    // A quarter-grey texture over a half-grey background; the alpha map is half transparent.
    const GLuint grey = Texture({64, 64, 64, 255});
    const GLuint map = Texture({255, 255, 255, 128});
    // The wrapper's globals name the textures its effects read: the multi-texture, and the alpha
    // map with its own coordinates.
    g_curMutltiTextureID = grey;
    g_alphaMapTextureID = map;
    // A quad from (100, 100) to (200, 200) in origin space: At(150, 150) falls inside it and
    // At(50, 50) outside.
    const GLfixed v[8] = {100 << 16, 100 << 16, 100 << 16, 200 << 16, 200 << 16, 100 << 16, 200 << 16, 200 << 16};
    const GLfixed tc[8] = {0, 0, 0, 0x10000, 0x10000, 0, 0x10000, 0x10000};
    g_alphaMapTexCoord = tc;
    struct {
        const char* what;
        uint64_t effect;
        int want;
    } cases[] = {
        {"alpha-map mix", PACT_EFFECT_ALPHA_MAP, 80},  // 64 x 0.5 over 128 at half alpha
        {"subtract", PACT_EFFECT_SUBTRACT, 96},        // 128 x (1 - 0.25)
        {"multiply", PACT_EFFECT_MULTIPLY, 32},        // 0.25 x 128
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTo(128, 128, 128);
        pactColor4x(0x10000, 0x10000, 0x10000, 0x10000);
        const uint64_t saved = g_p3dAttrib;
        // Clears the blend-mode and alpha bits, then sets texturing, blending and the case's
        // effect directly in the word.
        g_p3dAttrib = (saved & ~(PACT_BLEND_MODE_MASK | PACT_ALPHA)) | PACT_TEXTURE_2D | PACT_BLEND | c.effect;
        pactActiveTexture(GL_TEXTURE0);
        pactBindTexture(GL_TEXTURE_2D, grey);
        pactPushAttrib();
        pactPopAttrib();  // applies the word, and with it the effect
        pactEnableClientState(GL_TEXTURE_COORD_ARRAY);
        pactTexCoordPointer(2, GL_FIXED, 0, tc);
        pactVertexPointer(2, GL_FIXED, 0, v);
        pactDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // A tolerance of 4 absorbs rounding in the combiner; outside the quad the background must
        // be exact to within 1.
        EXPECT_TRUE(ogltest::Near(At(150, 150), {c.want, c.want, c.want}, 4));
        EXPECT_TRUE(ogltest::Near(At(50, 50), {128, 128, 128}, 1));
        // Back to one plain unit.
        g_p3dAttrib = saved;
        pactDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // Resets the coordinate arrays, texture env and 2D texturing of all three units directly
        // in GL, top unit first, so unit 0 is left active and the next case starts from one plain
        // unit.
        for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glClientActiveTexture(unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glDisable(GL_TEXTURE_2D);
        }
        // Restores depth writes in case an effect changed the mask.
        glDepthMask(GL_TRUE);
    }
    g_alphaMapTexCoord = nullptr;
    glDeleteTextures(1, &grey);
    glDeleteTextures(1, &map);
}

}  // namespace
