// The fixed-point GL wrapper of the GL 2D back end: every GL call of the back end and its text
// drawing goes through it. It mirrors the GL state it cares about in one attribute word with a
// 256-entry stack (OpenGL ES 1.1 has none), adds the alpha capability 3043 that makes the current
// colour's alpha apply to textured drawing, sets up the 2D projection of a frame, emulates a few
// shader effects with texture combiners, carries a toon-shading ramp and counts primitives.
// One thread only: the one that owns the GL context.
#pragma once
#include <cstdint>

#include "host/host_gles.h"

struct RZ_GrpMemoryFunctions;

// The wrapper's own capability: the current colour's alpha applies to textured drawing.
enum { PACT_ALPHA_CAPABILITY = 0x0BE3 };

// Bits of the attribute word.
enum : uint64_t {
    PACT_BLEND_MODE_MASK = 0x7,
    PACT_CULL_FACE = 1ull << 3,
    PACT_ALPHA = 1ull << 4,
    PACT_BLEND = 1ull << 5,
    PACT_TEXTURE_2D = 1ull << 6,
    PACT_VERTEX_COLOR = 1ull << 7,
    PACT_LIGHTING = 1ull << 8,
    PACT_DEPTH_TEST = 1ull << 9,
    PACT_TOON = 1ull << 10,
    PACT_FLAT = 1ull << 11,
    PACT_SMOOTH = 1ull << 12,
    PACT_ALPHA_TEST = 1ull << 13,
    PACT_NO_DEPTH_WRITE = 1ull << 14,
    PACT_COLOR_ARRAY = 1ull << 15,
    PACT_EFFECT_SUBTRACT = 1ull << 24,
    PACT_EFFECT_MULTIPLY = 1ull << 25,
    PACT_EFFECT_ALPHA_MAP = 1ull << 26,
    PACT_PROJECTION_MASK = 3ull << 28,
    PACT_PROJECTION_ORTHO = 1ull << 28,
};

// One entry of the attribute stack.
struct PACT_ATTRIB {
    uint64_t attrib;
    uint16_t alpha;      // 5 bits, 31 opaque
    uint16_t toonLevel;
    uint16_t color;      // RGB565
    uint16_t colorKey;
    int64_t flatLighting;
    GLint texture;       // the bound 2D texture (not bound again on pop)
    GLfixed color4[4];   // the current colour as pactGetFixedv reports it
};
enum { PACT_STACK_SIZE = 256 };

extern uint64_t g_p3dAttrib;
extern PACT_ATTRIB g_p3dAttribList[PACT_STACK_SIZE];
extern int32_t g_stackAttrib;
extern uint16_t g_faceColor16;
extern uint16_t g_p3dAlpha;
extern uint16_t g_toonLevel;
extern uint16_t g_colorKey16;
extern int64_t g_flatLighting;
extern int32_t g_p3dAlphaTestValue;   // percent
extern int32_t g_activeTexture;       // 0 or 1
extern int32_t g_vpX, g_vpY, g_vpW, g_vpH, g_vpHalfW, g_vpHalfH;
extern int32_t g_originW, g_originH;
extern int32_t g_rotateViewType;
extern int32_t g_dstScrOrthoW, g_dstScrOrthoH;
extern GLfixed g_lgtAmb[4], g_lgtDif[4];
extern int64_t g_shadowTexture;       // -1 until made
extern uint16_t* g_shadowTextureData; // 256 x 16 RGB565
extern GLfixed* g_shadowTexCoord;     // (s, t) per vertex
extern int32_t g_shadowTexCoordCnt;
extern GLfixed g_currentMtxView[16];
extern int64_t g_totalPolygon;
extern int32_t g_errorCode;
extern GLuint g_curMutltiTextureID, g_alphaMapTextureID;
extern const GLfixed* g_alphaMapTexCoord;
extern void* (*P3D_MALLOC)(uint32_t size);
extern void (*P3D_FREE)(void* block);
extern void* (*P3D_POINTER)(void* handle);

// Life cycle. pactInitialize: -1 without hooks, else 0 (the ramp texture is made once).
int pactInitialize(const RZ_GrpMemoryFunctions* hooks, int32_t width, int32_t height, uint32_t id);
int pactFinalize();
void pact2DBegin();
void pact2DEnd();
void pactSetRotateView(int32_t type);

// State.
void pactEnable(GLenum cap);
void pactDisable(GLenum cap);
GLboolean pactIsEnabled(GLenum cap);
void pactScissor(GLint x, GLint y, GLsizei w, GLsizei h);
void pactBlendFunc(GLenum sfactor, GLenum dfactor);
void pactMatrixMode(GLenum mode);
void pactLoadIdentity();
void pactPushMatrix();
void pactPopMatrix();
void pactTranslatex(GLfixed x, GLfixed y, GLfixed z);
void pactScalex(GLfixed x, GLfixed y, GLfixed z);
void pactRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z);
void pactGenTextures(GLsizei n, GLuint* names);
void pactTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                    GLenum format, GLenum type, const void* pixels);
void pactTexParameterx(GLenum target, GLenum name, GLfixed value);
void pactDeleteTextures(GLsizei n, const GLuint* names);
void pactTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void pactVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void pactClientActiveTexture(GLenum unit);
void pactCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei w,
                           GLsizei h);
void pactBindTexture(GLenum target, GLuint name);
void pactActiveTexture(GLenum unit);
void pactEnableClientState(GLenum array);
void pactDisableClientState(GLenum array);
void pactViewport(GLint x, GLint y, GLsizei w, GLsizei h);
void pactLightxv(GLenum light, GLenum name, const GLfixed* values);
void pactOrthox(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear, GLfixed zFar);
void pactColor4x(GLfixed r, GLfixed g, GLfixed b, GLfixed a);
void pactGetFixedv(GLenum name, GLfixed* out);
void pactModeBlend(int32_t mode);
void pactPushAttrib();
void pactPopAttrib();
// 0 modulate; 3 the unit keeps the previous unit's colour and contributes only its alpha.
void pactSetShader(int32_t mode);

// Drawing.
void pactDrawArrays(GLenum mode, GLint first, GLsizei count);
uint64_t pactSqrtx(uint64_t x);
// Toon shading's ramp coordinates for count vertices from the bound normal array (three 16.16
// values per vertex) and light 0.
void setShadowTexCoord(int32_t count);

// Back to process start without calling GL (tests): frees the wrapper's blocks and forgets its
// texture names.
void pactReset();
