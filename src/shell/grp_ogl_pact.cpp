/*
 * Wraps OpenGL ES 1.1 fixed-point calls in pact functions that keep a mirror of the GL state in
 * globals: an attribute bit word, a 5-6-5 face colour with an alpha of 0 to 31, the viewport, the
 * light colours and the active texture unit. pactInitialize stores the memory hooks and the origin
 * size, sets the viewport and builds a 256 by 16 ramp texture for toon shading. pactFinalize
 * deletes that texture, and pactReset zeroes every mirror without calling GL. pact2DBegin and
 * pact2DEnd must be paired, because they push and pop the attribute stack and the projection and
 * model-view matrices. pactDrawArrays reads the mirror to set up colour combining, toon texture
 * coordinates, blending and alpha-test passes, draws, puts GL back from the mirror and adds to the
 * primitive count.
 */
#include "shell/grp_ogl_pact.h"

#include <cstring>

#include "shell/grp_renderers.h"

// The attribute word mirroring GL capabilities, shade model, blend mode and effects;
// _util_setAttrib turns it back into GL state.
uint64_t g_p3dAttrib;
// Saved attribute entries; g_stackAttrib is the number in use, from 0 to PACT_STACK_SIZE.
PACT_ATTRIB g_p3dAttribList[PACT_STACK_SIZE];
int32_t g_stackAttrib;
// The current colour packed 5-6-5 by pactColor4x; 0xFFFF is white.
uint16_t g_faceColor16;
// Alpha in steps of 1/32 for colours below one; 31 reads back as exactly one.
uint16_t g_p3dAlpha;
uint16_t g_toonLevel;
uint16_t g_colorKey16;
int64_t g_flatLighting;
int32_t g_p3dAlphaTestValue;
int32_t g_activeTexture;
int32_t g_vpX, g_vpY, g_vpW, g_vpH, g_vpHalfW, g_vpHalfH;
int32_t g_originW, g_originH;
int32_t g_rotateViewType;
int32_t g_dstScrOrthoW, g_dstScrOrthoH;
GLfixed g_lgtAmb[4], g_lgtDif[4];
// The ramp texture name, or -1 while there is none; _pactCreate tests it to run only once.
int64_t g_shadowTexture = -1;
uint16_t* g_shadowTextureData;
GLfixed* g_shadowTexCoord;
// Capacity of g_shadowTexCoord in vertices, at two GLfixed values each.
int32_t g_shadowTexCoordCnt;
GLfixed g_currentMtxView[16];
// Primitives counted by pactDrawArrays and cleared only by pactReset.
int64_t g_totalPolygon;
int32_t g_errorCode;
GLuint g_curMutltiTextureID, g_alphaMapTextureID;
const GLfixed* g_alphaMapTexCoord;
// Memory hooks set by pactInitialize; a null P3D_MALLOC skips the ramp texture and the toon
// coordinates.
void* (*P3D_MALLOC)(uint32_t size);
void (*P3D_FREE)(void* block);
void* (*P3D_POINTER)(void* handle);

namespace {

constexpr GLfixed kOne = 0x10000;

// 32-bit products that wrap as the fixed-point arithmetic of the ramp expects.
int32_t Mul32(int32_t a, int32_t b) {
    // The products and sums go through uint32_t because signed overflow is undefined in C++, while
    // unsigned arithmetic wraps modulo 2^32.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Without an address hook, the handle the allocator returns is used as the address.
void* Pointer(void* handle) { return P3D_POINTER ? P3D_POINTER(handle) : handle; }

void SetCapability(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

uint64_t CapabilityBit(GLenum cap) {
    switch (cap) {
    // Only these five capabilities have mirror bits, and any other cap maps to 0, so pactEnable
    // and pactDisable still pass it to GL but leave the word unchanged.
    case GL_CULL_FACE: return PACT_CULL_FACE;
    case GL_LIGHTING: return PACT_LIGHTING;
    case GL_DEPTH_TEST: return PACT_DEPTH_TEST;
    case GL_BLEND: return PACT_BLEND;
    case GL_TEXTURE_2D: return PACT_TEXTURE_2D;
    default: return 0;
    }
}

void BlendFunctionOfMode(uint64_t mode) {
    switch (mode) {
    case 1:
    // Modes 1 and 4 are additive over source alpha, 2 is ordinary alpha blending, 3 adds the
    // colours, 5 multiplies by the destination and 7 is a screen-like mix.
    case 4: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case 2: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case 3: glBlendFunc(GL_ONE, GL_ONE); break;
    case 5: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    case 7: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    default: break;  // 0 and 6 set no function
    }
}

// The kept alpha as a 16.16 value.
GLfixed KeptAlpha() { return g_p3dAlpha >= 31 ? kOne : (static_cast<GLfixed>(g_p3dAlpha) << 11) | 0x7FF; }

void SetUnitCombine() { glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE); }

// One stage of the active unit's combiner: the function and its sources with their operands; a
// second source of 0 leaves the unit's own.
void CombineStage(bool alpha, GLint function, GLint src0, GLint op0, GLint src1, GLint op1) {
    // The setting goes to the unit made active by glActiveTexture, so callers choose the unit
    // first.
    glTexEnvx(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, function);
    glTexEnvx(GL_TEXTURE_ENV, alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src0);
    glTexEnvx(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, op0);
    if (src1 == 0) return;
    glTexEnvx(GL_TEXTURE_ENV, alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB, src1);
    glTexEnvx(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, op1);
}
void CombineRgb(GLint function, GLint src0, GLint op0, GLint src1 = 0, GLint op1 = 0) {
    CombineStage(false, function, src0, op0, src1, op1);
}
void CombineAlpha(GLint function, GLint src0, GLint op0, GLint src1 = 0, GLint op1 = 0) {
    CombineStage(true, function, src0, op0, src1, op1);
}

// The second unit on the current multi-texture, combining.
void MultiTextureUnit() {
    // This leaves unit 1 active; the effect functions switch back to unit 0 after configuring it.
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_curMutltiTextureID);
    SetUnitCombine();
}

// RGB = texture colour x texture alpha on the active unit.
void CombineTextureTimesAlpha() {
    // Both operands read the bound texture, so for example a texel of 0.5 grey with alpha 0.5
    // gives 0.25 grey.
    SetUnitCombine();
    CombineRgb(GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_ALPHA);
}

void ConstantBlackWithAlpha() {
    const GLfixed c[4] = {0, 0, 0, KeptAlpha()};
    glTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

GLint TextureUnits() {
    GLint n = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &n);
    return n;
}

// The alpha-map unit on the given unit: RGB = previous colour x the map's alpha.
void AlphaMapUnit(GLint unit) {
    // When the hardware has fewer units than asked for, the effect goes without its alpha map.
    if (unit >= TextureUnits()) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_alphaMapTextureID);
    if (g_alphaMapTexCoord) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FIXED, 0, g_alphaMapTexCoord);
    }
    SetUnitCombine();
    CombineRgb(GL_MODULATE, GL_PREVIOUS, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_ALPHA);
    // Both server and client units go back to 0 so that later pointer and bind calls hit unit 0.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
}

// Unit 0 gives texture times its own alpha, and unit 1 scales that by the kept alpha. Blending
// with ZERO and ONE_MINUS_SRC_COLOR then keeps destination times (1 - source), which darkens what
// is drawn over.
void EffectSubtract(bool alphaMap) {
    glActiveTexture(GL_TEXTURE0);
    CombineTextureTimesAlpha();
    ConstantBlackWithAlpha();
    MultiTextureUnit();
    ConstantBlackWithAlpha();
    CombineRgb(GL_MODULATE, GL_CONSTANT, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_COLOR);
    glActiveTexture(GL_TEXTURE0);
    if (alphaMap) AlphaMapUnit(2);
    // Depth writes are turned off, so the subtractive layer does not hide later geometry behind
    // it.
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
}

// Blending with DST_COLOR and ONE_MINUS_SRC_ALPHA gives source times destination plus destination
// times (1 - source alpha); the combiners put the kept alpha into the source alpha.
void EffectMultiply(bool alphaMap) {
    glActiveTexture(GL_TEXTURE0);
    CombineTextureTimesAlpha();
    ConstantBlackWithAlpha();
    CombineAlpha(GL_MODULATE, GL_TEXTURE, GL_SRC_ALPHA, GL_CONSTANT, GL_SRC_ALPHA);
    MultiTextureUnit();
    CombineRgb(GL_MODULATE, GL_PREVIOUS, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_ALPHA);
    CombineAlpha(GL_REPLACE, GL_PREVIOUS, GL_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    if (alphaMap) AlphaMapUnit(2);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
}

void EffectAlphaMapMix() {
    glActiveTexture(GL_TEXTURE0);
    CombineTextureTimesAlpha();
    AlphaMapUnit(1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Applies the attribute word to GL.
void _util_setAttrib(uint64_t a) {
    // GL capability switches follow the word. Flat wins over smooth, and either one clears
    // PACT_TOON in the global word, while a word with neither leaves the shade model and the toon
    // bit as they were.
    SetCapability(GL_TEXTURE_2D, (a & PACT_TEXTURE_2D) != 0);
    SetCapability(GL_LIGHTING, (a & PACT_LIGHTING) != 0);
    SetCapability(GL_BLEND, (a & PACT_BLEND) != 0);
    SetCapability(GL_DEPTH_TEST, (a & PACT_DEPTH_TEST) != 0);
    SetCapability(GL_CULL_FACE, (a & PACT_CULL_FACE) != 0);
    SetCapability(GL_ALPHA_TEST, (a & PACT_ALPHA_TEST) != 0);
    if (a & PACT_FLAT) {
        glShadeModel(GL_FLAT);
        g_p3dAttrib = (g_p3dAttrib & ~(PACT_TOON | PACT_SMOOTH)) | PACT_FLAT;
    } else if (a & PACT_SMOOTH) {
        glShadeModel(GL_SMOOTH);
        g_p3dAttrib = (g_p3dAttrib & ~(PACT_TOON | PACT_FLAT)) | PACT_SMOOTH;
    }
    glDepthMask((a & PACT_NO_DEPTH_WRITE) ? GL_FALSE : GL_TRUE);
    // A blend mode of 0 leaves the current blend function in place.
    if (a & PACT_BLEND_MODE_MASK) BlendFunctionOfMode(a & PACT_BLEND_MODE_MASK);
    const bool alphaMap = (a & PACT_EFFECT_ALPHA_MAP) != 0;
    // Subtract takes priority over multiply, and multiply over the two alpha-map forms. An alpha
    // map combined with the value-2 bit only adds the map unit and keeps the existing unit 0 and
    // blend set-up.
    if (a & PACT_EFFECT_SUBTRACT)
        EffectSubtract(alphaMap);
    else if (a & PACT_EFFECT_MULTIPLY)
        EffectMultiply(alphaMap);
    else if (alphaMap && (a & 2))
        AlphaMapUnit(1);
    else if (alphaMap)
        EffectAlphaMapMix();
}

// The ramp image: rows 0 to 3 step through 2, 3, 5 and 9 grey levels from 96 to 255.
void FillRamp(uint16_t* pixels) {
    // Row 0 traced: d is 0x200000, so v is 2i. For i below 128 the masked v is 0, giving level 96;
    // for i from 128 to 255 it is 256, giving 159 + 96 = 255.
    const int64_t steps[4] = {1, 2, 4, 8};
    for (int row = 0; row < 4; ++row) {
        const int64_t n = steps[row];
        const int64_t d = 0x400000 / (n + 1);
        for (int64_t i = 0; i < 256; ++i) {
            const int64_t v = (i * 0x40000000LL / d) >> 8;
            int64_t level = ((((v & ~static_cast<int64_t>(0xFF)) / n) * 159) / 256) + 96;
            if (level > 255) level = 255;
            const uint16_t g = static_cast<uint16_t>(level);
            // The grey goes to 5-6-5 by keeping its top 5, 6 and 5 bits, so 255 packs to 0xFFFF
            // and 96 to 0x630C.
            pixels[row * 256 + i] = static_cast<uint16_t>(((g >> 3) << 11) | ((g >> 2) << 5) | (g >> 3));
        }
    }
}

int _pactCreate(int32_t, int32_t, uint32_t) {
    // A second call keeps the existing texture and returns 0 without resetting the state below.
    if (g_shadowTexture != -1) return 0;
    // 8192 bytes hold 256 by 16 texels of two bytes each. Only rows 0 to 3 are filled, and the
    // memset leaves rows 4 to 15 black.
    g_shadowTextureData = static_cast<uint16_t*>(Pointer(P3D_MALLOC(8192)));
    if (g_shadowTextureData == nullptr) return 0;
    std::memset(g_shadowTextureData, 0, 8192);
    FillRamp(g_shadowTextureData);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 16, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, g_shadowTextureData);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest filtering keeps each toon row a hard band and stops neighbouring rows from blending
    // in.
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    g_shadowTexture = name;
    std::memset(g_currentMtxView, 0, sizeof g_currentMtxView);
    // The kept view matrix starts as identity, with kOne on its diagonal.
    g_currentMtxView[0] = g_currentMtxView[5] = g_currentMtxView[10] = g_currentMtxView[15] = kOne;
    g_p3dAttrib = (g_p3dAttrib & ~(PACT_TOON | PACT_FLAT)) | PACT_SMOOTH;
    glShadeModel(GL_SMOOTH);
    g_faceColor16 = 0xFFFF;
    g_p3dAlpha = 31;
    g_activeTexture = 0;
    return 1;
}

void _pactDelete() {
    if (g_shadowTexture != -1) {
        const GLuint name = static_cast<GLuint>(g_shadowTexture);
        glDeleteTextures(1, &name);
        g_shadowTexture = -1;
    }
    // Buffers are freed only through the hook, but the pointers are cleared either way so no later
    // call reuses them.
    if (g_shadowTextureData && P3D_FREE) P3D_FREE(g_shadowTextureData);
    g_shadowTextureData = nullptr;
    if (g_shadowTexCoord && P3D_FREE) P3D_FREE(g_shadowTexCoord);
    g_shadowTexCoord = nullptr;
    g_shadowTexCoordCnt = 0;
}

// The row of the ramp by toon level; levels without a row take row coordinate 0.
GLfixed ToonRow(int32_t level) {
    // With 16 rows and nearest filtering, 0x1111 (1/15) samples row 1, 0x2222 row 2, 0x3333 row 3
    // and 0x10000 clamps to the black row 15. Levels 33 to 39 step down from 0xEEEE, which is row
    // 14.
    switch (level) {
    case 24: return 0x1111;
    case 28: return 0x2222;
    case 30: return 0x3333;
    case 32: return 0x10000;
    default: break;
    }
    if (level >= 33 && level <= 39) return 0xEEEE - (level - 33) * 0x1111;
    return 0;
}

}  // namespace

// ---- Life cycle ----

int pactInitialize(const RZ_GrpMemoryFunctions* hooks, int32_t width, int32_t height, uint32_t id) {
    // A null hook table fails with -1 before any global changes. The result of _pactCreate is
    // ignored, so a failed ramp still returns 0.
    if (hooks == nullptr) return -1;
    g_originW = width;
    g_originH = height;
    P3D_MALLOC = hooks->alloc;
    P3D_FREE = hooks->free;
    P3D_POINTER = hooks->address;
    // The viewport covers the whole origin area, so g_vpHalfW and g_vpHalfH start at half the
    // origin size.
    pactViewport(0, 0, width, height);
    if (P3D_MALLOC) _pactCreate(width, height, id);
    glEnable(GL_LIGHT0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLfixed white[4] = {kOne, kOne, kOne, kOne};
    // Going through pactLightxv fills g_lgtAmb and g_lgtDif, which the toon colour in
    // pactDrawArrays reads.
    pactLightxv(GL_LIGHT0, GL_AMBIENT, white);
    pactLightxv(GL_LIGHT0, GL_DIFFUSE, white);
    g_errorCode = 0;
    return 0;
}

// Only the ramp texture and the coordinate buffer are released; the hooks and the mirrors stay
// set.
int pactFinalize() {
    _pactDelete();
    return 0;
}

void pact2DBegin() {
    // The saved attributes are restored by pactPopAttrib in pact2DEnd, so every call here needs
    // its matching end.
    pactPushAttrib();
    // GL state set behind the wrapper (the renderer switches face culling on) follows the
    // mirror, so that the first drawing of a frame meets the state every later one does.
    _util_setAttrib(g_p3dAttrib);
    pactColor4x(kOne, kOne, kOne, kOne);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    pactDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    pactDisable(GL_DEPTH_TEST);
    pactDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is the origin height and top is 0, so y grows downward as in origin coordinates. The
    // projection is pushed first, and a nonzero rotate view type rotates it inside pactOrthox.
    pactOrthox(0, g_originW * kOne, g_originH * kOne, 0, -100 * kOne, 100 * kOne);
    // Texture matrices of units 0 and 1 are reset but not pushed, so pact2DEnd cannot bring back
    // earlier values and resets them again.
    glMatrixMode(GL_TEXTURE);
    glActiveTexture(GL_TEXTURE1);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glLoadIdentity();
    // The caller's active unit is made current again after the unit 0 and unit 1 work.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(g_activeTexture));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void pact2DEnd() {
    glMatrixMode(GL_TEXTURE);
    glActiveTexture(GL_TEXTURE1);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(g_activeTexture));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    pactPopAttrib();
}

// Read only by pactOrthox, so it takes effect from the next pact2DBegin; type 1 rotates by -90
// degrees.
void pactSetRotateView(int32_t type) { g_rotateViewType = type; }

// ---- State ----

void pactEnable(GLenum cap) {
    // PACT_ALPHA_CAPABILITY is not a GL capability: it lives only in the mirror, and
    // pactDrawArrays acts on it.
    if (cap == PACT_ALPHA_CAPABILITY) {
        g_p3dAttrib |= PACT_ALPHA;
        return;
    }
    g_p3dAttrib |= CapabilityBit(cap);
    glEnable(cap);
}

void pactDisable(GLenum cap) {
    if (cap == PACT_ALPHA_CAPABILITY) {
        g_p3dAttrib &= ~PACT_ALPHA;
        return;
    }
    g_p3dAttrib &= ~CapabilityBit(cap);
    glDisable(cap);
}

GLboolean pactIsEnabled(GLenum cap) { return glIsEnabled(cap); }
void pactScissor(GLint x, GLint y, GLsizei w, GLsizei h) { glScissor(x, y, w, h); }
void pactBlendFunc(GLenum sfactor, GLenum dfactor) { glBlendFunc(sfactor, dfactor); }
void pactMatrixMode(GLenum mode) { glMatrixMode(mode); }
void pactLoadIdentity() { glLoadIdentity(); }
void pactPushMatrix() { glPushMatrix(); }
void pactPopMatrix() { glPopMatrix(); }
void pactTranslatex(GLfixed x, GLfixed y, GLfixed z) { glTranslatex(x, y, z); }
void pactScalex(GLfixed x, GLfixed y, GLfixed z) { glScalex(x, y, z); }
void pactRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) { glRotatex(angle, x, y, z); }
void pactGenTextures(GLsizei n, GLuint* names) { glGenTextures(n, names); }
void pactTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                    GLenum format, GLenum type, const void* pixels) {
    glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
}
void pactTexParameterx(GLenum target, GLenum name, GLfixed value) { glTexParameterx(target, name, value); }
void pactDeleteTextures(GLsizei n, const GLuint* names) { glDeleteTextures(n, names); }
void pactTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glTexCoordPointer(size, type, stride, pointer);
}
void pactVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glVertexPointer(size, type, stride, pointer);
}
void pactClientActiveTexture(GLenum unit) { glClientActiveTexture(unit); }
void pactCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei w,
                           GLsizei h) {
    glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, w, h);
}
void pactBindTexture(GLenum target, GLuint name) { glBindTexture(target, name); }

void pactActiveTexture(GLenum unit) {
    // The unit is kept as an index from GL_TEXTURE0. pactDrawArrays returns to unit 0 whenever
    // this reads 1.
    g_activeTexture = static_cast<int32_t>(unit - GL_TEXTURE0);
    glActiveTexture(unit);
}

void pactEnableClientState(GLenum array) {
    // Only the colour array has a mirror bit, which pactDrawArrays reads as vertex colours.
    if (array == GL_COLOR_ARRAY) g_p3dAttrib |= PACT_COLOR_ARRAY;
    glEnableClientState(array);
}

void pactDisableClientState(GLenum array) {
    if (array == GL_COLOR_ARRAY) g_p3dAttrib &= ~PACT_COLOR_ARRAY;
    glDisableClientState(array);
}

void pactViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    g_vpX = x;
    g_vpY = y;
    g_vpW = w;
    g_vpH = h;
    // Halves round down, so a width of 241 keeps 120.
    g_vpHalfW = w >> 1;
    g_vpHalfH = h >> 1;
    glViewport(x, y, w, h);
}

void pactLightxv(GLenum light, GLenum name, const GLfixed* values) {
    // The mirrors update only for non-null values, but GL is still called with the given pointer.
    if (values != nullptr) {
        if (name == GL_AMBIENT) std::memcpy(g_lgtAmb, values, sizeof g_lgtAmb);
        if (name == GL_DIFFUSE) std::memcpy(g_lgtDif, values, sizeof g_lgtDif);
    }
    glLightxv(light, name, values);
}

void pactOrthox(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear, GLfixed zFar) {
    // The rotation multiplies the current matrix before the ortho matrix, turning the whole
    // projection by a quarter turn per type step.
    if (g_rotateViewType != 0) glRotatex(-90 * g_rotateViewType * kOne, 0, 0, kOne);
    g_dstScrOrthoW = 256;
    g_dstScrOrthoH = 256;
    glOrthox(left, right, bottom, top, zNear, zFar);
    g_p3dAttrib = (g_p3dAttrib & ~PACT_PROJECTION_MASK) | PACT_PROJECTION_ORTHO;
}

void pactColor4x(GLfixed r, GLfixed g, GLfixed b, GLfixed a) {
    // Channels at or above one saturate to full, while smaller ones keep their top bits. For
    // example 0x8000 for each channel gives red 0x8000, green 0x400 and blue 16.
    const uint16_t red = r >= kOne ? 0xF800 : static_cast<uint16_t>(r & 0xF800);
    const uint16_t green = g >= kOne ? 0x7E0 : static_cast<uint16_t>((g >> 5) & 0x7E0);
    const uint16_t blue = b >= kOne ? 31 : static_cast<uint16_t>((b >> 11) & 31);
    g_faceColor16 = static_cast<uint16_t>(red | green | blue);
    // For example a = 0x8000 stores 16, which KeptAlpha turns back into 0x87FF.
    g_p3dAlpha = a >= kOne ? 31 : static_cast<uint16_t>((a >> 11) & 255);
    glColor4x(r, g, b, a);
}

void pactGetFixedv(GLenum name, GLfixed* out) {
    if (out == nullptr) return;
    if (name == GL_CURRENT_COLOR) {
        // The current colour comes from the 5-6-5 mirror rather than from GL, so it is quantised.
        // Full fields read back as exactly kOne, and 0x8000 in every field reads back as 0x8000
        // per channel.
        const uint32_t c = g_faceColor16;
        out[0] = (c & 0xF800) == 0xF800 ? kOne : static_cast<GLfixed>(c & 0xF800);
        out[1] = (c & 0x7E0) == 0x7E0 ? kOne : static_cast<GLfixed>((c << 5) & 0xFC00);
        out[2] = (c & 31) == 31 ? kOne : static_cast<GLfixed>((c << 11) & 0xF800);
        out[3] = KeptAlpha();
        return;
    }
    if (name == GL_VIEWPORT) {
        // Shifting through uint32_t keeps a negative or large coordinate from overflowing a signed
        // shift; the result is the 16.16 form of the integer.
        out[0] = static_cast<GLfixed>(static_cast<uint32_t>(g_vpX) << 16);
        out[1] = static_cast<GLfixed>(static_cast<uint32_t>(g_vpY) << 16);
        out[2] = static_cast<GLfixed>(static_cast<uint32_t>(g_vpW) << 16);
        out[3] = static_cast<GLfixed>(static_cast<uint32_t>(g_vpH) << 16);
        return;
    }
    glGetFixedv(name, out);
}

void pactModeBlend(int32_t mode) {
    // Bits outside the mask are dropped, and modes 0 and 6 store the mode but leave the blend
    // function unchanged.
    const uint64_t m = static_cast<uint64_t>(mode) & PACT_BLEND_MODE_MASK;
    g_p3dAttrib = (g_p3dAttrib & ~PACT_BLEND_MODE_MASK) | m;
    BlendFunctionOfMode(m);
}

void pactPushAttrib() {
    // At full depth the push stores nothing and does not raise the depth.
    if (g_stackAttrib >= PACT_STACK_SIZE) return;
    PACT_ATTRIB& e = g_p3dAttribList[g_stackAttrib++];
    e.attrib = g_p3dAttrib;
    e.alpha = g_p3dAlpha;
    e.toonLevel = g_toonLevel;
    e.color = g_faceColor16;
    e.colorKey = g_colorKey16;
    e.flatLighting = g_flatLighting;
    e.texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &e.texture);
    pactGetFixedv(GL_CURRENT_COLOR, e.color4);
}

void pactPopAttrib() {
    if (g_stackAttrib <= 0) return;
    const PACT_ATTRIB& e = g_p3dAttribList[--g_stackAttrib];
    g_p3dAttrib = e.attrib;
    g_p3dAlpha = e.alpha;
    g_toonLevel = e.toonLevel;
    g_faceColor16 = e.color;
    g_colorKey16 = e.colorKey;
    g_flatLighting = e.flatLighting;
    // pactColor4x recomputes the 5-6-5 colour and the alpha from the saved 16.16 colour before
    // _util_setAttrib reapplies capabilities and shading.
    pactColor4x(e.color4[0], e.color4[1], e.color4[2], e.color4[3]);
    _util_setAttrib(g_p3dAttrib);
}

void pactSetShader(int32_t mode) {
    // Mode 0 multiplies texture by colour. Mode 3 keeps the previous RGB and multiplies the
    // texture alpha by the previous alpha, and other modes leave the environment alone.
    if (mode == 0) {
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else if (mode == 3) {
        SetUnitCombine();
        CombineRgb(GL_REPLACE, GL_PREVIOUS, GL_SRC_COLOR);
        CombineAlpha(GL_MODULATE, GL_TEXTURE, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA);
    }
}

// ---- Drawing ----

uint64_t pactSqrtx(uint64_t x) {
    // Square root rounded down, built two bits at a time: x = 10 gives bit 4 and then 1, with root
    // 4 and then 3. x = 0 returns 0.
    uint64_t root = 0;
    uint64_t bit = 1ull << 62;
    while (bit > x) bit >>= 2;
    while (bit != 0) {
        if (x >= root + bit) {
            x -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

void setShadowTexCoord(int32_t count) {
    // At most 2^24 vertices keeps count * 8 bytes inside 32 bits.
    if (count < 1 || count > (1 << 24) || P3D_MALLOC == nullptr) return;
    GLfixed light[4] = {0, 0, 0, 0};
    GLfixed m[16] = {};
    glGetLightxv(GL_LIGHT0, GL_POSITION, light);
    glGetFixedv(GL_MODELVIEW_MATRIX, m);
    const GLfixed t = ToonRow(g_toonLevel);
    // The buffer only grows. If allocation fails, the old buffer is already freed and the capacity
    // drops to 0.
    if (count > g_shadowTexCoordCnt) {
        if (g_shadowTexCoord && P3D_FREE) P3D_FREE(g_shadowTexCoord);
        g_shadowTexCoord = static_cast<GLfixed*>(Pointer(P3D_MALLOC(static_cast<uint32_t>(count) * 8)));
        g_shadowTexCoordCnt = g_shadowTexCoord ? count : 0;
        if (g_shadowTexCoord == nullptr) return;
    }
    // The light is cut to 8.8 and multiplied by 16.16 matrix entries, so the shift by 16 leaves
    // each dN in 8.8.
    const int32_t lx = light[0] >> 8, ly = light[1] >> 8, lz = light[2] >> 8;
    const int32_t d0 = Add32(Add32(Mul32(m[0], lx), Mul32(m[1], ly)), Mul32(m[2], lz)) >> 16;
    const int32_t d1 = Add32(Add32(Mul32(m[4], lx), Mul32(m[5], ly)), Mul32(m[6], lz)) >> 16;
    const int32_t d2 = Add32(Add32(Mul32(m[8], lx), Mul32(m[9], ly)), Mul32(m[10], lz)) >> 16;

    // The normals: three 16.16 values each; anything else reads as no normal.
    void* pointer = nullptr;
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &pointer);
    GLint type = 0, stride = 0;
    glGetIntegerv(GL_NORMAL_ARRAY_TYPE, &type);
    glGetIntegerv(GL_NORMAL_ARRAY_STRIDE, &stride);
    const uint8_t* normals = (type == GL_FIXED) ? static_cast<const uint8_t*>(pointer) : nullptr;
    // A stride of 0 means tightly packed normals of three GLfixed values.
    const size_t step = stride > 0 ? static_cast<size_t>(stride) : 3 * sizeof(GLfixed);
    auto normal = [&](int32_t i, int32_t* n) {
        if (normals == nullptr) {
            n[0] = n[1] = n[2] = 0;
            return;
        }
        std::memcpy(n, normals + static_cast<size_t>(i) * step, 3 * sizeof(int32_t));
    };

    // One scale for the whole array from its first normal; a zero normal has no length to
    // divide by and scales every normal to 0, which puts every vertex in the middle of the ramp.
    int32_t first[3];
    normal(0, first);
    const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(first[0]) * first[0]) +
                         static_cast<uint64_t>(static_cast<int64_t>(first[1]) * first[1]) +
                         static_cast<uint64_t>(static_cast<int64_t>(first[2]) * first[2]);
    const uint64_t len = pactSqrtx(sum);
    int32_t k = 0;
    // For a first normal of (kOne, 0, 0), len is 0x10000 and k is 0x100. For len 0x8000, k is
    // 0x200; both scale the normal to length kOne.
    if (len >= 0x10000)
        k = static_cast<int32_t>(0x10000 / (len >> 8));
    else if (len > 0)
        k = static_cast<int32_t>((0x80000000u / static_cast<uint32_t>(len)) >> 7);

    for (int32_t i = 0; i < count; ++i) {
        int32_t n[3];
        normal(i, n);
        const int32_t nx = Mul32(n[0], k) >> 8, ny = Mul32(n[1], k) >> 8, nz = Mul32(n[2], k) >> 8;
        // 16.16 times 8.8 shifted by 8 gives the dot product in 16.16.
        const int32_t dot = Add32(Add32(Mul32(nx, d0), Mul32(ny, d1)), Mul32(nz, d2)) >> 8;
        // The dot product from -1 to 1 maps to s from 0 to 1: 0 gives 0x8000 and kOne gives
        // 0x10000.
        g_shadowTexCoord[2 * i] = Add32(dot, 0x10000) >> 1;
        g_shadowTexCoord[2 * i + 1] = t;
    }
}

void pactDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GLfixed c[4];
    pactGetFixedv(GL_CURRENT_COLOR, c);
    // a is a local copy; the blend-mode step below clears lighting in both the copy and the global
    // word.
    uint64_t a = g_p3dAttrib;
    const uint64_t blendMode = a & PACT_BLEND_MODE_MASK;

    // Colour set-up.
    if (a & PACT_ALPHA) {
        if (a & (PACT_VERTEX_COLOR | PACT_COLOR_ARRAY)) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4x(c[0], c[1], c[2], c[3]);
        } else if (!(a & PACT_TEXTURE_2D) || ((a & PACT_BLEND) && (blendMode % 2) == 0)) {
            glColor4x(c[0], c[1], c[2], c[3]);
        } else {
            // The colour's alpha in place of the texture's.
            const GLfixed alpha = KeptAlpha();
            const GLfixed constant[4] = {c[0], c[1], c[2], alpha};
            SetUnitCombine();
            glTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
            // RGB is the texture times the primary colour, which is set to white, and alpha comes
            // only from the constant's kept alpha. The mirror is set to white here, and
            // pactColor4x at the end restores the caller's colour.
            CombineRgb(GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_COLOR);
            CombineAlpha(GL_REPLACE, GL_CONSTANT, GL_SRC_ALPHA);
            glColor4x(kOne, kOne, kOne, kOne);
            g_faceColor16 = 0xFFFF;
            g_p3dAlpha = 31;
        }
    } else if (a & PACT_BLEND) {
        glColor4x(c[0], c[1], c[2], kOne);
    }

    // Toon shading through the ramp texture.
    if ((a & PACT_LIGHTING) && (a & PACT_TOON)) {
        // Lighting is off while the ramp supplies the shade through texture coordinates from the
        // light and normals.
        glDisable(GL_LIGHTING);
        setShadowTexCoord(count);
        // With texturing on, the ramp goes on unit 1 and unit 0 keeps its texture; the restore
        // step below switches back to unit 0.
        if (a & PACT_TEXTURE_2D) {
            glActiveTexture(GL_TEXTURE1);
            glClientActiveTexture(GL_TEXTURE1);
            g_activeTexture = 1;
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(g_shadowTexture < 0 ? 0 : g_shadowTexture));
        if (g_shadowTexCoord) glTexCoordPointer(2, GL_FIXED, 0, g_shadowTexCoord);
        GLfixed tc[4];
        for (int i = 0; i < 3; ++i)
            tc[i] = Mul32(((g_lgtAmb[i] >> 1) + 0x8000) >> 8, g_lgtDif[0] >> 8);
        tc[3] = tc[0];
        glColor4x(tc[0], tc[1], tc[2], tc[3]);
    }

    // Odd blend modes draw unlit, and since the global bit is cleared too, lighting stays off
    // after this draw.
    if (blendMode & 1) {
        glDisable(GL_LIGHTING);
        a &= ~PACT_LIGHTING;
        g_p3dAttrib &= ~PACT_LIGHTING;
    }

    if (a & PACT_ALPHA) {
        glEnable(GL_BLEND);
        if (!(a & PACT_BLEND)) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The test value is a percentage: 50 gives (50 << 16) / 100 = 0x8000.
    const GLfixed reference = static_cast<GLfixed>((static_cast<int64_t>(g_p3dAlphaTestValue) << 16) / 100);
    // With alpha test, a first pass draws fragments above the reference with the current depth
    // mask, then the test flips to LESS for the rest. The last pass never writes depth, and the
    // mask is then set to GL_TRUE whatever it was before.
    if ((a & PACT_BLEND) && (blendMode == 1 || blendMode == 2)) {
        if (a & PACT_ALPHA_TEST) {
            glAlphaFuncx(GL_GREATER, reference);
            glDrawArrays(mode, first, count);
            glAlphaFuncx(GL_LESS, reference);
        }
        glDepthMask(GL_FALSE);
        glDrawArrays(mode, first, count);
        glDepthMask(GL_TRUE);
    } else if (!(a & PACT_BLEND) && (a & PACT_ALPHA_TEST)) {
        // An opaque colour tests against the reference; a translucent one switches to blending
        // with a near-zero threshold of kOne / 100 = 655.
        if (c[3] == kOne) {
            glAlphaFuncx(GL_GREATER, reference);
        } else {
            glEnable(GL_ALPHA_TEST);
            glAlphaFuncx(GL_GREATER, kOne / 100);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(mode, first, count);
    } else {
        glDrawArrays(mode, first, count);
    }

    // Restore.
    if (a & PACT_LIGHTING) glEnable(GL_LIGHTING);
    if (!(a & PACT_TEXTURE_2D)) glDisable(GL_TEXTURE_2D);
    if (!(a & PACT_BLEND)) glDisable(GL_BLEND);
    pactColor4x(c[0], c[1], c[2], c[3]);
    if (g_activeTexture == 1) {
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        g_activeTexture = 0;
    }
    // The texture environment is reset on the unit now active, which is unit 0 whenever the toon
    // path used unit 1.
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Primitives drawn.
    const int64_t k = static_cast<int64_t>(count) - first;
    switch (mode) {
    case GL_POINTS: g_totalPolygon += k; break;
    case GL_LINES: g_totalPolygon += k / 2; break;
    case GL_LINE_LOOP: g_totalPolygon += k < 3 ? 1 : k; break;
    case GL_LINE_STRIP: g_totalPolygon += k - 1; break;
    case GL_TRIANGLES: g_totalPolygon += k / 3; break;
    case GL_TRIANGLE_STRIP: g_totalPolygon += k - 2; break;
    default: break;
    }
}

// Everything goes back to its zero state without GL calls, so the texture name is forgotten rather
// than deleted. Because the hooks are cleared, pactInitialize must run again before any
// allocation.
void pactReset() {
    if (g_shadowTextureData && P3D_FREE) P3D_FREE(g_shadowTextureData);
    if (g_shadowTexCoord && P3D_FREE) P3D_FREE(g_shadowTexCoord);
    g_shadowTextureData = nullptr;
    g_shadowTexCoord = nullptr;
    g_shadowTexCoordCnt = 0;
    g_shadowTexture = -1;
    g_p3dAttrib = 0;
    g_stackAttrib = 0;
    std::memset(g_p3dAttribList, 0, sizeof g_p3dAttribList);
    g_faceColor16 = 0;
    g_p3dAlpha = 0;
    g_toonLevel = 0;
    g_colorKey16 = 0;
    g_flatLighting = 0;
    g_p3dAlphaTestValue = 0;
    g_activeTexture = 0;
    g_vpX = g_vpY = g_vpW = g_vpH = g_vpHalfW = g_vpHalfH = 0;
    g_originW = g_originH = 0;
    g_rotateViewType = 0;
    g_dstScrOrthoW = g_dstScrOrthoH = 0;
    std::memset(g_lgtAmb, 0, sizeof g_lgtAmb);
    std::memset(g_lgtDif, 0, sizeof g_lgtDif);
    std::memset(g_currentMtxView, 0, sizeof g_currentMtxView);
    g_totalPolygon = 0;
    g_errorCode = 0;
    g_curMutltiTextureID = g_alphaMapTextureID = 0;
    g_alphaMapTexCoord = nullptr;
    P3D_MALLOC = nullptr;
    P3D_FREE = nullptr;
    P3D_POINTER = nullptr;
}
