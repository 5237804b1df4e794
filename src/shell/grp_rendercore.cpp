/*
 * Keeps an RGB565 back buffer for the frame buffer and shows regions of it on the display through
 * one GL texture. RenderCoreInitialize sizes the buffer and the texture to powers of two, sets
 * fixed GL state, and loads a projection for the view rotation. RenderCoreFlush copies a clipped
 * rectangle of the caller's pixels into the buffer, uploads the whole buffer and draws that
 * rectangle as one strip. RendercoreFinalize releases both. Flush relies on the GL state and the
 * vertex and texture-coordinate pointers that initialisation set to g_vtx and g_tex.
 */
#include "shell/grp_rendercore.h"

#include <algorithm>
#include <cstring>

#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_renderers.h"

int64_t g_fbWidth = 0, g_fbHeight = 0;
int64_t g_fbGLWidth = 0, g_fbGLHeight = 0;
void* g_frmBufID = nullptr;
GLuint g_glFrmBufName = 0;
// The strip's four corners. GL reads them through the pointer set in RenderCoreInitialize, so
// Flush fills these arrays in place rather than passing new ones.
GLfloat g_vtx[8];
GLfloat g_tex[8];
int64_t viewPortBackup[2];
// The display size the frame buffer is mapped onto, set at initialisation.
int64_t viewPort[2];

namespace {

// The largest side accepted: 32768 x 32768 two-byte pixels is 2^31 bytes, which still fits the
// uint32_t allocation size.
constexpr int64_t kMaxSide = 32768;

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "grp_rendercore", function, line, text);
}

// The smallest power of two not below n: 240 gives 256, 320 gives 512, and 1 gives 1.
int64_t PowerOfTwo(int64_t n) {
    int64_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// A zero denominator gives 0 instead of a division.
int64_t Scale(int64_t v, int64_t num, int64_t den) { return den == 0 ? 0 : v * num / den; }

// A point of the frame buffer (the origin space) on the screen, for the view type, with the
// viewport taken as the display size.
void OriginToScreen(int64_t x, int64_t y, int64_t out[2]) {
    const int64_t OW = __ORIGIN_WIDTH, OH = __ORIGIN_HEIGHT, VW = viewPort[0], VH = viewPort[1];
    // Types 1 to 3 turn the frame by quarter turns. Type 1 sends x along the screen's y and
    // measures y back from an edge: with OW 240, OH 320, VW 480 and VH 640, point (0, 0) lands at
    // (640, 0). Any other type only adds the device position to out as passed in.
    switch (__viewType) {
    case 0: out[0] = Scale(x, VW, OW); out[1] = Scale(y, VH, OH); break;
    case 1: out[0] = VH - Scale(y, VH, OH); out[1] = Scale(x, VW, OW); break;
    case 2: out[0] = VW - Scale(x, VW, OW); out[1] = VH - Scale(y, VH, OH); break;
    case 3: out[0] = Scale(y, VH, OH); out[1] = VW - Scale(x, VW, OW); break;
    default: break;
    }
    out[0] += __DEVICE_X;
    out[1] += __DEVICE_Y;
}

// The rectangle (x1, y1, x2, y2) on the screen as (left, top, right, bottom).
void RectToScreen(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t r[4]) {
    int64_t p[2] = {0, 0}, q[2] = {0, 0};
    OriginToScreen(x1, y1, p);
    OriginToScreen(x2, y2, q);
    // Corners are swapped on each axis that the turn reverses, so left <= right and top <= bottom
    // hold; for type 2 both axes run backwards, so q gives left and top.
    switch (__viewType) {
    case 1: r[0] = q[0]; r[1] = p[1]; r[2] = p[0]; r[3] = q[1]; break;
    case 2: r[0] = q[0]; r[1] = q[1]; r[2] = p[0]; r[3] = p[1]; break;
    case 3: r[0] = p[0]; r[1] = q[1]; r[2] = q[0]; r[3] = p[1]; break;
    default: r[0] = p[0]; r[1] = p[1]; r[2] = q[0]; r[3] = q[1]; break;
    }
}

GLint ClampGL(int64_t v) {
    // Keeps the screen values within what GLint holds.
    return static_cast<GLint>(std::clamp<int64_t>(v, -0x7FFFFFFF, 0x7FFFFFFF));
}

}  // namespace

void RenderCoreInitialize(int32_t width, int32_t height, int32_t rotateViewType) {
    // Finalizing first releases any earlier buffer and texture, so a second initialisation leaks
    // nothing. A rejected size therefore leaves the core empty, and Flush then returns at once.
    RendercoreFinalize();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log("RenderCoreInitialize", __LINE__, "frame buffer of no size or too large");
        return;
    }
    g_fbWidth = width;
    g_fbHeight = height;
    // 240 x 320 gives a 256 x 512 texture and a zeroed buffer of 262,144 bytes; buffer rows are
    // g_fbGLWidth pixels apart.
    g_fbGLWidth = PowerOfTwo(width);
    g_fbGLHeight = PowerOfTwo(height);
    g_frmBufID = RZ_knlCalloc(static_cast<uint32_t>(g_fbGLWidth * g_fbGLHeight * 2));
    if (g_frmBufID == nullptr) {
        Log("RenderCoreInitialize", __LINE__, "no memory for the back buffer");
        g_fbWidth = g_fbHeight = g_fbGLWidth = g_fbGLHeight = 0;
        return;
    }
    viewPortBackup[0] = __VIEWPORT_WIDTH;
    viewPortBackup[1] = __VIEWPORT_HEIGHT;
    viewPort[0] = DISPLAY_WIDTH;
    viewPort[1] = DISPLAY_HEIGHT;

    glGenTextures(1, &g_glFrmBufName);
    glBindTexture(GL_TEXTURE_2D, g_glFrmBufName);
    // Storage only, with no pixels; Flush fills it with glTexSubImage2D.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(g_fbGLWidth), static_cast<GLsizei>(g_fbGLHeight), 0,
                 GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glVertexPointer(2, GL_FLOAT, 0, g_vtx);
    glTexCoordPointer(2, GL_FLOAT, 0, g_tex);

    // The projection maps pixels across the frame plus its margin to -1..1. By default x from 0 to
    // MARGIN_WIDTH + width runs from -1 to 1, and y runs down from 1, so with width 240 and no
    // margin x = 240 reaches 1. The rotated cases swap and negate the x and y entries of the
    // column-major matrix.
    const GLfloat sx = 2.0f / static_cast<GLfloat>(MARGIN_WIDTH + width);
    const GLfloat sy = -2.0f / static_cast<GLfloat>(MARGIN_HEIGHT + height);
    GLfloat m[16] = {};
    m[10] = -0.01f;
    m[15] = 1.0f;
    switch (rotateViewType) {
    case 1: m[1] = -sx; m[4] = sy; m[12] = 1; m[13] = 1; break;
    case 2: m[0] = -sx; m[5] = -sy; m[12] = 1; m[13] = -1; break;
    // The three-quarter turn takes x up the screen: from the bottom edge (-1) upwards.
    case 3: m[1] = sx; m[4] = -sy; m[12] = -1; m[13] = -1; break;
    default: m[0] = sx; m[5] = sy; m[12] = -1; m[13] = 1; break;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void RenderCoreFlush(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels) {
    if (g_frmBufID == nullptr) return;
    // The rectangle cut to the frame buffer. One that lies wholly outside (right of or below the
    // buffer, or of no size) becomes empty: no row is copied and the strip covers nothing.
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // Each side is cut to the buffer: x -10 with width 30 gives x0 0 and x1 20.
    int64_t x1 = std::min<int64_t>(int64_t{x} + width, g_fbWidth), y1 = std::min<int64_t>(int64_t{y} + height, g_fbHeight);
    if (x0 > x1) x0 = x1;
    if (y0 > y1) y0 = y1;

    const GLfloat bx = static_cast<GLfloat>(X_VIEW_BIAS), by = static_cast<GLfloat>(Y_VIEW_BIAS);
    const int64_t corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        g_vtx[2 * i] = static_cast<GLfloat>(corners[i][0]) + bx;
        g_vtx[2 * i + 1] = static_cast<GLfloat>(corners[i][1]) + by;
        // Texture coordinates divide by the power-of-two size, so only the used part of the
        // texture is sampled.
        g_tex[2 * i] = static_cast<GLfloat>(corners[i][0]) / static_cast<GLfloat>(g_fbGLWidth);
        g_tex[2 * i + 1] = static_cast<GLfloat>(corners[i][1]) / static_cast<GLfloat>(g_fbGLHeight);
    }

    // Source rows are g_fbWidth pixels apart and destination rows g_fbGLWidth apart. Pixels
    // outside the rectangle keep what earlier flushes left there.
    if (pixels != nullptr && x0 < x1) {
        const uint16_t* src = static_cast<const uint16_t*>(pixels);
        uint16_t* dst = static_cast<uint16_t*>(g_frmBufID);
        for (int64_t row = y0; row < y1; ++row)
            std::memcpy(dst + row * g_fbGLWidth + x0, src + row * g_fbWidth + x0,
                        static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
    }

    // The viewport is the whole frame buffer's place on the display, the space the projection
    // spans, so the strip of any rectangle lands where that rectangle belongs.
    int64_t r[4];
    RectToScreen(0, 0, g_fbWidth, g_fbHeight, r);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL puts the viewport origin at the bottom left, so its y is the device height minus the
    // bottom edge.
    glViewport(ClampGL(r[0]), ClampGL(__DEVICE_HEIGHT - r[3]), ClampGL(std::max<int64_t>(r[2] - r[0], 0)),
               ClampGL(std::max<int64_t>(r[3] - r[1], 0)));

    glBindTexture(GL_TEXTURE_2D, g_glFrmBufName);
    // Pixels are 2 bytes each, so with alignment 2 every row is read with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    // The whole buffer is uploaded on every flush, not only the rectangle.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(g_fbGLWidth), static_cast<GLsizei>(g_fbGLHeight),
                    GL_RGB, GL_UNSIGNED_SHORT_5_6_5, g_frmBufID);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Returns the core to its uninitialised state; on a core with nothing made, it only zeroes the
// sizes.
void RendercoreFinalize() {
    if (g_glFrmBufName != 0) glDeleteTextures(1, &g_glFrmBufName);
    g_glFrmBufName = 0;
    if (g_frmBufID != nullptr) RZ_knlFree(g_frmBufID);
    g_frmBufID = nullptr;
    g_fbWidth = g_fbHeight = g_fbGLWidth = g_fbGLHeight = 0;
}
