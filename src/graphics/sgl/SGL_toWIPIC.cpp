#include "graphics/sgl/SGL_toWIPIC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_gles.h"
#include "platform/RZ_kernel.h"
#include "touch/vp_control.h"

void* g_pView = nullptr;
SGL* g_pSGL = nullptr;
SGL_Device* g_pSGLDevice = nullptr;
SGL_Surface* g_pSGLScreen = nullptr;
SGL_Image* g_pSGLFrameBufferImage = nullptr;
SGL_ImageBuffer* g_pSGLFrameBuffer = nullptr;
int32_t g_pSGLLang = 0;
int32_t gSGL_orientation = 0;
int32_t SGL_CLIP[4] = {0, 0, 0, 0};

int32_t s_vertex[16 * 2];
int32_t s_texcoord[16 * 2];
int32_t s_texcoord2[16 * 2];
int32_t s_color[16 * 4];
uint32_t s_identityTexture = 0;

SGL_Context_GLfixed::SGL_Context_GLfixed() : SGL_Context() {}

SGL_Context_GLfixed g_DefaultContext;
SGL_Context_GLfixed g_FontContext;

namespace {

const int32_t kScreenW = 480;
const int32_t kScreenH = 320;
const int32_t kOne = 0x10000;
const double kPi = 3.14159265358979323846;

// ---- Wrapping 32-bit arithmetic: the GL values wrap like the device's registers, never UB ----

int32_t W32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t Add(int32_t a, int32_t b) { return W32(static_cast<int64_t>(a) + b); }
int32_t Sub(int32_t a, int32_t b) { return W32(static_cast<int64_t>(a) - b); }
int32_t Mul(int32_t a, int32_t b) { return W32(static_cast<int64_t>(a) * b); }
int32_t Fix(int32_t v) { return Mul(v, kOne); }
// Signed division truncating toward zero (the divisors here are never -1 with INT32_MIN).
int32_t Div(int32_t a, int32_t b) { return b == 0 ? 0 : (b == -1 ? W32(-static_cast<int64_t>(a)) : a / b); }
// Unsigned 32-bit (v · 65536) ÷ d.
int32_t UFrac(int32_t v, uint32_t d) {
    return d == 0 ? 0 : static_cast<int32_t>((static_cast<uint32_t>(v) << 16) / d);
}

#define SGL_SAY(what) RZ_knlPrintk("[%s %s:%d] %s\n", "SGL", __func__, __LINE__, (what))

SGL_Device_iOS_GL11* GLDevice() { return dynamic_cast<SGL_Device_iOS_GL11*>(g_pSGLDevice); }

// The library can draw: a device with its standing state.
bool Ready() { return g_pSGLDevice != nullptr && s_identityTexture != 0; }

bool Usable(const SGL_Texture* t) { return t != nullptr && t->GetState() == 0 && t->GetGLWidth() && t->GetGLHeight(); }

SGL_ImageBuffer* Buffer(RZ_Handle fb) { return reinterpret_cast<SGL_ImageBuffer*>(fb); }

bool ClipOn() { return SGL_CLIP[0] >= 0 && SGL_CLIP[1] >= 0; }

// ---- What the screen holds ----
//
// The screen keeps its pixels from one frame to the next, so the software frame buffer is drawn
// again only where it changed since it was last drawn (cut by the scissor box, which leaves every
// pixel inside as a whole draw would make it) and where other draws have covered it since. Any
// draw the library cannot place, a clear or a new device spoils the whole screen.

// A rectangle of device pixels, [x0, x1) x [y0, y1) counted from the top-left corner.
struct Rect {
    int32_t x0, y0, x1, y1;
};

constexpr int kSpoiledRects = 16;
Rect s_spoiled[kSpoiledRects];
int s_spoiledCount = 0;
bool s_screenKept = false;           // the screen holds the frame buffer drawn last, but for s_spoiled
std::vector<uint16_t> s_shownPixels;  // the frame buffer as last uploaded

int64_t Area(const Rect& r) { return int64_t{r.x1 - r.x0} * (r.y1 - r.y0); }
Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Adds r to the spoiled rectangles; when they are all taken, r joins the one it grows least.
void Spoil(Rect r) {
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    // One that overlaps enough (the union no larger than both) takes r in, then any others the
    // same way, so no rectangle is drawn twice over inside another.
    for (int i = 0; i < s_spoiledCount; ++i) {
        const Rect u = Union(s_spoiled[i], r);
        if (Area(u) > Area(s_spoiled[i]) + Area(r)) continue;
        s_spoiled[i] = u;
        for (int j = 0; j < s_spoiledCount; ++j) {
            if (j == i) continue;
            const Rect v = Union(s_spoiled[i], s_spoiled[j]);
            if (Area(v) > Area(s_spoiled[i]) + Area(s_spoiled[j])) continue;
            s_spoiled[i] = v;
            s_spoiled[j] = s_spoiled[--s_spoiledCount];
            if (i == s_spoiledCount) i = j;
            j = -1;  // look at all the others again
        }
        return;
    }
    if (s_spoiledCount < kSpoiledRects) {
        s_spoiled[s_spoiledCount++] = r;
        return;
    }
    int best = 0;
    int64_t growth = INT64_MAX;
    for (int i = 0; i < s_spoiledCount; ++i) {
        const int64_t g = Area(Union(s_spoiled[i], r)) - Area(s_spoiled[i]);
        if (g < growth) growth = g, best = i;
    }
    s_spoiled[best] = Union(s_spoiled[best], r);
}

// Fills the first four vertices of an axis-aligned quad: top-left, bottom-left, top-right,
// bottom-right.
void SetQuad(int32_t* a, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    a[0] = x0, a[1] = y0;
    a[2] = x0, a[3] = y1;
    a[4] = x1, a[5] = y0;
    a[6] = x1, a[7] = y1;
}

// The blend of a draw by texture format and mode.
enum class Blend { None, Normal, Off, SrcAlphaOne, OneOne, Screen, Multiply };

Blend BlendFor(uint32_t format, int32_t mode, bool multiplyAllowed) {
    if (mode < 1 || mode > 4) return Blend::None;
    if (format == GL_RGBA) {
        const Blend b[4] = {Blend::Normal, Blend::SrcAlphaOne, Blend::Screen, Blend::Multiply};
        if (mode == 4 && !multiplyAllowed) return Blend::None;
        return b[mode - 1];
    }
    if (format == GL_ALPHA) {
        const Blend b[4] = {Blend::Normal, Blend::SrcAlphaOne, Blend::Screen, Blend::None};
        return b[mode - 1];
    }
    if (format == GL_RGB) {
        const Blend b[4] = {Blend::Off, Blend::OneOne, Blend::Screen, Blend::None};
        return b[mode - 1];
    }
    return Blend::None;
}

// ---- Draws held for the frame's end ----
//
// While the screen keeps its pixels, the draws over the frame buffer are held until the frame is
// shown (or until something would change what they show). Each is then set against the draw in
// its place the frame before: where the frame buffer under a draw, the draw itself and every draw
// that touches it are as they were, the screen already shows it and it is not drawn again. Where
// anything changed, the frame buffer is drawn there again and every draw that touches the place
// is drawn over it in order, so the pixels are those of drawing the whole frame.

struct HeldDraw {
    GLenum primitive = GL_TRIANGLE_STRIP;
    int n = 0;
    Blend blend = Blend::Normal;
    uint32_t texture = 0, mask = 0;  // GL names; 0 untextured, unmasked
    int32_t color[4] = {};
    int32_t vertex[16 * 2] = {}, texcoord[16 * 2] = {}, texcoord2[16 * 2] = {};
    uint64_t key = 0;  // what the draw puts on the screen, pixel versions included
    Rect rect{};
};
struct ShownDraw {
    uint64_t key;
    Rect rect;
};

bool s_holdAllowed = true;
bool s_holding = false;
std::vector<HeldDraw> s_held;
std::vector<ShownDraw> s_shown;  // the held draws of the frame on the screen, in order
int32_t s_color4[4] = {kOne, kOne, kOne, kOne};
const SGL_Texture* s_drawTexture = nullptr;  // what the next draw samples
const SGL_Texture* s_drawMask = nullptr;

void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    s_color4[0] = r, s_color4[1] = g, s_color4[2] = b, s_color4[3] = a;
    glColor4x(r, g, b, a);
}

// Colour of a textured draw: alpha-only textures take the default context's tint.
void SetTextureColor(uint32_t format, int32_t alpha) {
    if (format == GL_ALPHA)
        SetColor(g_DefaultContext.m_nRed, g_DefaultContext.m_nGreen, g_DefaultContext.m_nBlue, alpha);
    else
        SetColor(kOne, kOne, kOne, alpha);
}

// The bounding box of the first n vertices of s_vertex (16.16, screen projection) on the device, a
// pixel wider on each side.
Rect DeviceRect(int n) {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (int i = 0; i < n; ++i) {
        x0 = std::min<int64_t>(x0, s_vertex[2 * i]), x1 = std::max<int64_t>(x1, s_vertex[2 * i]);
        y0 = std::min<int64_t>(y0, s_vertex[2 * i + 1]), y1 = std::max<int64_t>(y1, s_vertex[2 * i + 1]);
    }
    const int64_t dw = g_pSGLDevice->m_nWidth, dh = g_pSGLDevice->m_nHeight;
    auto device = [](int64_t v, int64_t side, int64_t screen) { return v * side / (int64_t{screen} << 16); };
    Rect r;
    r.x0 = static_cast<int32_t>(std::clamp<int64_t>(device(x0, dw, kScreenW) - 2, 0, dw));
    r.x1 = static_cast<int32_t>(std::clamp<int64_t>(device(x1, dw, kScreenW) + 2, 0, dw));
    r.y0 = static_cast<int32_t>(std::clamp<int64_t>(device(y0, dh, kScreenH) - 2, 0, dh));
    r.y1 = static_cast<int32_t>(std::clamp<int64_t>(device(y1, dh, kScreenH) + 2, 0, dh));
    return r;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0x100000001B3ull;
}

// Holds the draw of the first n vertices as it stands (arrays, colour, textures, blend).
void Hold(GLenum primitive, int n, Blend blend) {
    HeldDraw& d = s_held.emplace_back();
    d.primitive = primitive;
    d.n = n = std::clamp(n, 0, 16);
    d.blend = blend;
    std::memcpy(d.color, s_color4, sizeof d.color);
    std::memcpy(d.vertex, s_vertex, sizeof(int32_t) * 2 * n);
    uint64_t h = Mix(Mix(Mix(0, primitive), static_cast<uint64_t>(n)), static_cast<uint64_t>(blend));
    if (s_drawTexture != nullptr) {
        d.texture = s_drawTexture->GetName();
        std::memcpy(d.texcoord, s_texcoord, sizeof(int32_t) * 2 * n);
        h = Mix(Mix(h, d.texture), s_drawTexture->m_nVersion);
    }
    if (s_drawMask != nullptr) {
        d.mask = s_drawMask->GetName();
        std::memcpy(d.texcoord2, s_texcoord2, sizeof(int32_t) * 2 * n);
        h = Mix(Mix(h, d.mask), s_drawMask->m_nVersion);
    }
    for (int32_t c : d.color) h = Mix(h, static_cast<uint32_t>(c));
    for (int i = 0; i < 2 * n; ++i)
        h = Mix(Mix(Mix(h, static_cast<uint32_t>(d.vertex[i])), static_cast<uint32_t>(d.texcoord[i])),
                static_cast<uint32_t>(d.texcoord2[i]));
    d.key = h;
    d.rect = DeviceRect(n);
}

// Forgets the held draws and what the screen showed, drawing nothing.
void DropHeld() {
    s_holding = false;
    s_held.clear();
    s_shown.clear();
}

// Notes the n vertices of s_vertex (16.16, screen projection, the standing identity model-view)
// as drawn over: the frame buffer is drawn there again next frame.
void NoteDrawn(int n) {
    if (!s_screenKept || s_holding) return;  // a held draw knows its place
    if (gSGL_orientation != 0 || g_pSGLDevice == nullptr) {
        SGL_SpoilScreen();
        return;
    }
    Spoil(DeviceRect(n));
}

// Draws the first n vertices as primitive under the standing blend or another. Under a blend
// that leaves the screen as it was wherever the source's alpha is 0 (the standing one and
// SrcAlphaOne), those fragments are dropped by the alpha test before the blend: the pixels come
// out the same, and the driver neither reads nor writes the screen there.
void DrawBlended(GLenum primitive, int n, Blend blend) {
    if (s_holding) {
        Hold(primitive, n, blend);
        return;
    }
    const bool dropClear = blend == Blend::Normal || blend == Blend::SrcAlphaOne;
    if (dropClear) {
        glAlphaFuncx(GL_GREATER, 0);
        glEnable(GL_ALPHA_TEST);
    }
    glDrawArrays(primitive, 0, n);
    if (dropClear) glDisable(GL_ALPHA_TEST);
}

void SetBlend(Blend blend) {
    switch (blend) {
    case Blend::Off: glDisable(GL_BLEND); break;
    case Blend::SrcAlphaOne: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case Blend::OneOne: glBlendFunc(GL_ONE, GL_ONE); break;
    case Blend::Screen: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    case Blend::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    default: break;
    }
}

// Puts the standing blend back after SetBlend.
void ResetBlend(Blend blend) {
    if (blend == Blend::Off)
        glEnable(GL_BLEND);
    else if (blend != Blend::Normal)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws the strip of four under the blend and puts the standing blend back.
void DrawStrip(Blend blend) {
    if (s_holding) {
        Hold(GL_TRIANGLE_STRIP, 4, blend);
        return;
    }
    SetBlend(blend);
    DrawBlended(GL_TRIANGLE_STRIP, 4, blend);
    NoteDrawn(4);
    ResetBlend(blend);
}

// Draws a held draw as it was held.
void Replay(const HeldDraw& d) {
    std::memcpy(s_vertex, d.vertex, sizeof(int32_t) * 2 * d.n);
    std::memcpy(s_texcoord, d.texcoord, sizeof(int32_t) * 2 * d.n);
    std::memcpy(s_texcoord2, d.texcoord2, sizeof(int32_t) * 2 * d.n);
    SetColor(d.color[0], d.color[1], d.color[2], d.color[3]);
    if (d.texture != 0)
        glBindTexture(GL_TEXTURE_2D, d.texture);
    else
        glDisable(GL_TEXTURE_2D);
    if (d.mask != 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, d.mask);
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    SetBlend(d.blend);
    DrawBlended(d.primitive, d.n, d.blend);
    ResetBlend(d.blend);
    if (d.mask != 0) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, s_identityTexture);
        glActiveTexture(GL_TEXTURE0);
    }
    if (d.texture == 0) glEnable(GL_TEXTURE_2D);
}

// Alpha in 16.16 from a transparency in per cent.
int32_t AlphaOf(int32_t transparency) { return Div(Mul(Sub(100, transparency), kOne), 100); }

// Texture coordinates of the part (sx, sy, w, h) into a: the exact form, or half a texel inside
// the part on each side.
void SetPartCoords(int32_t* a, const SGL_Texture* t, int32_t sx, int32_t sy, int32_t w, int32_t h, bool halfTexel) {
    const uint32_t gw = t->GetGLWidth(), gh = t->GetGLHeight();
    int32_t s0, s1, t0, t1;
    if (!halfTexel) {
        s0 = UFrac(sx, gw), s1 = UFrac(Add(sx, w), gw);
        t0 = UFrac(sy, gh), t1 = UFrac(Add(sy, h), gh);
    } else {
        s0 = UFrac(Add(Mul(2, sx), 1), 2 * gw), s1 = UFrac(Sub(Mul(2, Add(sx, w)), 1), 2 * gw);
        t0 = UFrac(Add(Mul(2, sy), 1), 2 * gh), t1 = UFrac(Sub(Mul(2, Add(sy, h)), 1), 2 * gh);
    }
    SetQuad(a, s0, t0, s1, t1);
}

// The four corners of the unscaled part relative to the anchor, in quad order, turned about the
// anchor; scale 100 with divide false, or (turned ÷ 100) · scale with divide true.
void SetRotated(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t rotate, bool divide,
                int32_t scale) {
    const double r = static_cast<double>(rotate) * kPi / 180.0;
    const int32_t s = static_cast<int32_t>(std::sin(r) * 65536.0);
    const int32_t c = static_cast<int32_t>(std::cos(r) * 65536.0);
    const int32_t px[4] = {ox, ox, Add(ox, w), Add(ox, w)};
    const int32_t py[4] = {oy, Add(oy, h), oy, Add(oy, h)};
    for (int i = 0; i < 4; ++i) {
        int32_t dx = Sub(Mul(c, px[i]), Mul(s, py[i]));
        int32_t dy = Add(Mul(s, px[i]), Mul(c, py[i]));
        if (divide) {
            dx = Mul(Div(dx, 100), scale);
            dy = Mul(Div(dy, 100), scale);
        }
        s_vertex[2 * i] = Add(Fix(x), dx);
        s_vertex[2 * i + 1] = Add(Fix(y), dy);
    }
}

// Leading edge of a scaled part: a · 65536 + 32768 + ((o · 65536 − 32768) ÷ 100) · scale.
int32_t ScaledEdge(int32_t a, int32_t o, int32_t scale) {
    return Add(Add(Fix(a), 32768), Mul(Div(Sub(Fix(o), 32768), 100), scale));
}

// The same with the offset term multiplied before it is divided, in 64 bits so that large
// offsets and scales do not overflow.
int32_t ScaledEdgeWide(int32_t a, int32_t o, int32_t scale) {
    const int64_t term = (static_cast<int64_t>(o) * kOne - 32768) * scale / 100;
    return W32(static_cast<int64_t>(Add(Fix(a), 32768)) + term);
}

// Size term of a scaled part: ((n · 65536) ÷ 100) · scale.
int32_t ScaledSize(int32_t n, int32_t scale) { return Mul(Div(Fix(n), 100), scale); }

// Cuts the part to the clip rectangle; false when it lies wholly outside.
bool ClipPart(int32_t& x, int32_t& y, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t* msx, int32_t* msy,
              int32_t ox, int32_t oy) {
    if (!ClipOn()) return true;
    const int64_t cx = SGL_CLIP[0], cy = SGL_CLIP[1], cw = SGL_CLIP[2], ch = SGL_CLIP[3];
    int64_t dx = static_cast<int64_t>(x) + ox, dy = static_cast<int64_t>(y) + oy;
    if (dx > cx + cw || dx + w < cx || dy > cy + ch || dy + h < cy) return false;
    if (dx < cx) {
        const int64_t d = cx - dx;
        sx = W32(sx + d);
        if (msx) *msx = W32(*msx + d);
        w = W32(w - d);
        x = W32(cx - ox);
        dx = cx;
    }
    if (dx + w > cx + cw) w = W32(cx + cw - dx);
    if (dy < cy) {
        const int64_t d = cy - dy;
        sy = W32(sy + d);
        if (msy) *msy = W32(*msy + d);
        h = W32(h - d);
        y = W32(cy - oy);
        dy = cy;
    }
    if (dy + h > cy + ch) h = W32(cy + ch - dy);
    return true;
}

enum class PartKind { Ex, Flip, Mask };

void DrawPart(PartKind kind, SGL_Texture* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
              SGL_Texture* mask, int32_t msx, int32_t msy, int32_t ox, int32_t oy, int32_t mode,
              int32_t transparency, int32_t scaleX, int32_t scaleY, int32_t rotate) {
    if (!Ready() || !Usable(t)) return;
    if (kind == PartKind::Mask && !Usable(mask)) return;
    const Blend blend = BlendFor(t->GetFormat(), mode, true);
    if (blend == Blend::None) return;
    const int32_t alpha = AlphaOf(transparency);
    const bool masked = kind == PartKind::Mask;
    if (!ClipPart(x, y, sx, sy, w, h, masked ? &msx : nullptr, masked ? &msy : nullptr, ox, oy)) return;

    if (rotate != 0) {
        SetRotated(x, y, w, h, ox, oy, rotate, false, 100);
    } else {
        const int32_t x0 = masked ? ScaledEdgeWide(x, ox, scaleX) : ScaledEdge(x, ox, scaleX);
        const int32_t y0 = masked ? ScaledEdgeWide(y, oy, scaleY) : ScaledEdge(y, oy, scaleY);
        SetQuad(s_vertex, x0, y0, Add(x0, ScaledSize(w, scaleX)), Add(y0, ScaledSize(h, scaleY)));
    }
    const bool halfTexel = !masked && !(SGL_GetScreenWidth() == SGL_GetDeviceWidth() &&
                                        SGL_GetScreenHeight() == SGL_GetDeviceHeight());
    SetPartCoords(s_texcoord, t, sx, sy, w, h, halfTexel);
    if (masked) SetPartCoords(s_texcoord2, mask, msx, msy, w, h, false);

    glBindTexture(GL_TEXTURE_2D, t->GetName());
    s_drawTexture = t;
    s_drawMask = masked ? mask : nullptr;
    if (masked) {
        // Unit 1 samples only for a masked draw: every other draw would pay for a second
        // texture on each pixel that only multiplies by white.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask->GetName());
        glEnable(GL_TEXTURE_2D);
    }
    SetTextureColor(t->GetFormat(), alpha);
    DrawStrip(blend);
    s_drawMask = nullptr;
    if (masked) {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, s_identityTexture);
        glActiveTexture(GL_TEXTURE0);
    }
}

// Channel c of a packed colour as 16.16.
int32_t Channel(uint32_t color, int shift) { return static_cast<int32_t>(((color >> shift) & 255u) * 65536u / 255u); }

// Draws the first n vertices untextured in the packed colour.
void DrawShape(GLenum primitive, int n, uint32_t color) {
    glDisable(GL_TEXTURE_2D);
    s_drawTexture = nullptr;
    SetColor(Channel(color, 0), Channel(color, 8), Channel(color, 16), Channel(color, 24));
    DrawBlended(primitive, n, Blend::Normal);
    NoteDrawn(n);
    glEnable(GL_TEXTURE_2D);
}

// The device scale factor k of text sizes; 0 without a device.
int32_t TextScale() { return g_pSGLDevice != nullptr && g_pSGLDevice->m_nScaleFactor >= 1 ? g_pSGLDevice->m_nScaleFactor : 0; }

// Line breaking of wrapped text by language: at words for English and French, else anywhere.
SGL_LineBreakMode LineBreakMode() {
    return g_pSGLLang == 0 || g_pSGLLang == 3 ? SGL_LINEBREAK_WORD : SGL_LINEBREAK_CHARACTER;
}

// The text a length argument selects: the whole text for -1, its first length bytes for 1 or
// more (never reading past its end); false for any other length or no text.
bool TextOf(const char* text, int32_t length, std::string* out) {
    if (text == nullptr) return false;
    if (length == -1) {
        out->assign(text);
        return true;
    }
    if (length < 1) return false;
    out->assign(text, strnlen(text, static_cast<size_t>(length)));
    return true;
}

// A device size in logical pixels: m ÷ k, one more for widths that are not a multiple of k.
int32_t Logical(int32_t m, int32_t k, bool roundUp) {
    if (k < 1) return 0;
    return m / k + (roundUp && m % k != 0 ? 1 : 0);
}

int32_t WrapWidth(int64_t width, int64_t factor) {
    const int64_t v = width * factor;
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// ---- Text images kept between frames ----
//
// A text drawn frame after frame (a name, a count) keeps its image instead of having it made and
// uploaded again each time. The cache holds a reference on the font, so a font's address cannot
// be taken by another while an image of it is kept.

struct KeptText {
    SGL_Font* font = nullptr;
    std::string text;
    int32_t width = 0, alignment = 0, breakMode = 0, scale = 0;
    SGL_Texture_Text* image = nullptr;
    uint64_t lastUse = 0;
};
constexpr size_t kKeptTexts = 32;
// It outlives the program's exit, as the device and textures it refers to do: a run that ends
// without giving the 2D library back keeps them reachable to the end.
std::vector<KeptText>& s_keptTexts = *new std::vector<KeptText>();
uint64_t s_textUses = 0;

void Forget(KeptText& kept) {
    if (kept.image != nullptr) kept.image->Release();
    if (kept.font != nullptr) kept.font->Release();
    kept = KeptText{};
}

void ForgetKeptTexts() {
    for (KeptText& kept : s_keptTexts) Forget(kept);
    s_keptTexts.clear();
}

void ReleaseObjects() {
    DropHeld();
    ForgetKeptTexts();
    SGL_SpoilScreen();
    s_shownPixels.clear();
    if (s_identityTexture != 0) {
        GLuint name = s_identityTexture;
        glDeleteTextures(1, &name);
        s_identityTexture = 0;
    }
    if (g_pSGLFrameBufferImage != nullptr) g_pSGLFrameBufferImage->Release();
    g_pSGLFrameBufferImage = nullptr;
    g_pSGLFrameBuffer = nullptr;
    g_pSGLScreen = nullptr;
    if (g_pSGLDevice != nullptr) {
        g_pSGLDevice->Release();
        delete GLDevice();
    }
    g_pSGLDevice = nullptr;
}

}  // namespace

// ---- Set-up ----

void SGL_grpInitialize(int32_t width, int32_t height, void* view) {
    // A second set-up starts from nothing.
    ReleaseObjects();
    delete g_pSGL;
    g_pView = view;

    __RZ_GRP_GET_FRAME_BUFFER_POINTER = SGL_GRP_GET_FRAME_BUFFER_POINTER;
    __RZ_GRP_GET_FRAME_BUFFER_WIDTH = SGL_GRP_GET_FRAME_BUFFER_WIDTH;
    __RZ_GRP_GET_FRAME_BUFFER_HEIGHT = SGL_GRP_GET_FRAME_BUFFER_HEIGHT;
    __RZ_GRP_GET_FRAME_BUFFER_BPL = SGL_GRP_GET_FRAME_BUFFER_BPL;
    __RZ_GRP_GET_FRAME_BUFFER_BPP = SGL_GRP_GET_FRAME_BUFFER_BPP;
    __RZ_GRP_GET_FRAME_BUFFER_ID = SGL_GRP_GET_FRAME_BUFFER_ID;
    __RZ_grpGetScreenFrameBuffer = SGL_grpGetScreenFrameBuffer;
    __RZ_grpCreateOffScreenFrameBuffer = SGL_grpCreateOffScreenFrameBuffer;
    __RZ_grpDestroyOffScreenFrameBuffer = SGL_grpDestroyOffScreenFrameBuffer;
    __RZ_grpFlushLcd = SGL_grpFlushLcd;
    __RZ_grpGetDisplayInfo = SGL_grpGetDisplayInfo;
    __RZ_grpGetPixelFromRGB = SGL_grpGetPixelFromRGB;

    g_pSGL = new SGL();
    g_pSGLDevice = g_pSGL->CreateDevice(SGL_DEVICE_IOS_GL11, view, GL_RGB565_OES);
    if (g_pSGLDevice == nullptr) {
        SGL_SAY("the 2D library has no device: nothing will be drawn");
        return;
    }
    g_pSGLScreen = g_pSGLDevice->GetScreenSurface();

    // A frame buffer larger than the GL textures can hold could not be shown.
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const bool fits = width >= 1 && height >= 1 && SGL_Util::GetGLSize(static_cast<uint32_t>(width)) <= static_cast<uint32_t>(maxSide) &&
                      SGL_Util::GetGLSize(static_cast<uint32_t>(height)) <= static_cast<uint32_t>(maxSide);
    g_pSGLFrameBufferImage = fits ? g_pSGLDevice->CreateImage(SGL::GetPixelFormat_R5G6B5(), width, height) : nullptr;
    if (g_pSGLFrameBufferImage != nullptr) {
        g_pSGLFrameBuffer = g_pSGLFrameBufferImage->GetImageBuffer();
        g_pSGLFrameBufferImage->EnableTextureMapping();
    }
    if (g_pSGLFrameBufferImage == nullptr || g_pSGLFrameBufferImage->GetTexture() == nullptr) {
        SGL_SAY("the software frame buffer could not be made: nothing will be drawn");
        ReleaseObjects();
        return;
    }
    gSGL_orientation = 0;
    SGL_InitState();
    g_pSGLDevice->m_nScaleFactor = 2;
}

// The client arrays of the active texture unit in their standing state: texture coordinates and
// vertices on, colours off, each pointing at its shared array.
static void SetStandingArrays(const void* texcoord) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FIXED, 0, texcoord);
    glVertexPointer(2, GL_FIXED, 0, s_vertex);
    glColorPointer(4, GL_FIXED, 0, s_color);
}

void SGL_InitState() {
    if (g_pSGLDevice == nullptr) return;
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glStencilMask(0);

    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    const GLenum off[] = {GL_COLOR_LOGIC_OP, GL_CLIP_PLANE0,       GL_COLOR_MATERIAL,
                          GL_CULL_FACE,      GL_DEPTH_TEST,        GL_DITHER,
                          GL_FOG,            GL_LIGHT0,            GL_LIGHTING,
                          GL_LINE_SMOOTH,    GL_MULTISAMPLE,       GL_NORMALIZE,
                          GL_POINT_SMOOTH,   GL_POINT_SPRITE_OES,  GL_POLYGON_OFFSET_FILL,
                          GL_RESCALE_NORMAL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE,
                          GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,     GL_STENCIL_TEST};
    for (GLenum cap : off) glDisable(cap);
    glEnable(GL_TEXTURE_2D);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);

    SetStandingArrays(s_texcoord);

    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (s_identityTexture == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        s_identityTexture = name;
    }
    glBindTexture(GL_TEXTURE_2D, s_identityTexture);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, s_identityTexture);
    // Off until a masked draw puts its mask here.
    glDisable(GL_TEXTURE_2D);
    SetStandingArrays(s_texcoord2);

    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SGL_Reset() {
    ReleaseObjects();
    delete g_pSGL;
    g_pSGL = nullptr;
    g_pView = nullptr;
    g_pSGLLang = 0;
    gSGL_orientation = 0;
    for (int32_t& v : SGL_CLIP) v = 0;
    std::memset(s_vertex, 0, sizeof s_vertex);
    std::memset(s_texcoord, 0, sizeof s_texcoord);
    std::memset(s_texcoord2, 0, sizeof s_texcoord2);
    std::memset(s_color, 0, sizeof s_color);
    g_DefaultContext = SGL_Context_GLfixed();
    g_FontContext = SGL_Context_GLfixed();
}

void* SGL_GetView() { return g_pView; }

void SGL_SetLanguage(int32_t language) { g_pSGLLang = language; }

int32_t SGL_GetScreenOrientation() { return gSGL_orientation; }

int32_t SGL_GetScreenWidth() { return gSGL_orientation == 1 || gSGL_orientation == 3 ? kScreenH : kScreenW; }
int32_t SGL_GetScreenHeight() { return gSGL_orientation == 1 || gSGL_orientation == 3 ? kScreenW : kScreenH; }

namespace {
int32_t DeviceSide(bool wide) {
    if (g_pSGLDevice != nullptr) return wide ? g_pSGLDevice->m_nWidth : g_pSGLDevice->m_nHeight;
    return 2 * (wide ? kScreenW : kScreenH);
}
}  // namespace

int32_t SGL_GetDeviceWidth() { return DeviceSide(!(gSGL_orientation == 1 || gSGL_orientation == 3)); }
int32_t SGL_GetDeviceHeight() { return DeviceSide(gSGL_orientation == 1 || gSGL_orientation == 3); }

void SGL_ChangeOrientationPosition(int32_t* px, int32_t* py) {
    if (px == nullptr || py == nullptr) return;
    const int32_t x = *px, y = *py;
    const int32_t sw = SGL_GetScreenWidth(), sh = SGL_GetScreenHeight();
    const int32_t dw = SGL_GetDeviceWidth(), dh = SGL_GetDeviceHeight();
    if (dw == 0 || dh == 0) return;
    switch (gSGL_orientation) {
    case 0:
        *px = Div(Mul(x, sw), dw);
        *py = Div(Mul(y, sh), dh);
        break;
    case 1:
        *px = Div(Mul(y, sw), dw);
        *py = Div(Mul(Sub(dh, x), sh), dh);
        break;
    case 3:
        *px = Div(Mul(Sub(dw, y), sw), dw);
        *py = Div(Mul(x, sh), dh);
        break;
    default:
        break;
    }
}

// ---- Textures ----

SGL_Texture* SGL_CreateTexture(const char* name) {
    if (g_pSGLDevice == nullptr || name == nullptr) return nullptr;
    SGL_Resource* resource = SGL_Resource::FromBundle(name);
    if (resource == nullptr) return nullptr;
    SGL_Texture* texture = SGL_Texture::FromResource(g_pSGLDevice, resource);
    delete resource;
    return texture;
}

SGL_Texture* SGL_CreateTextureFromMem(int32_t width, int32_t height, const void* pixels) {
    if (g_pSGLDevice == nullptr || width < 1 || height < 1 || pixels == nullptr) return nullptr;
    auto* texture = new SGL_Texture(g_pSGLDevice);
    if (!texture->Create(GL_RGBA, GL_UNSIGNED_BYTE, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0,
                         nullptr)) {
        texture->Release();
        return nullptr;
    }
    texture->Update(0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixels);
    return texture;
}

void SGL_DeleteTexture(SGL_Texture* texture) {
    if (texture != nullptr) texture->Release();
}

// ---- Projection and presentation ----

namespace {
void LoadProjection(int32_t w, int32_t h, bool screen) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const bool turned = gSGL_orientation == 1 || gSGL_orientation == 3;
    // The turned orientations swap the sides of the frame buffer; the screen stays 480 x 320.
    const int32_t ow = (turned && !screen) ? h : w, oh = (turned && !screen) ? w : h;
    glOrthox(0, Fix(ow), 0, Fix(oh), -100, 100);
    switch (gSGL_orientation) {
    case 0:
        glTranslatex(0, Fix(oh), 0);
        glScalex(kOne, -kOne, kOne);
        break;
    case 1:
        glTranslatex(Fix(ow), Fix(oh), 0);
        glScalex(kOne, -kOne, kOne);
        glRotatex(Fix(90), 0, 0, kOne);
        break;
    case 2:
        glTranslatex(Fix(ow), 0, 0);
        glScalex(-kOne, kOne, kOne);
        break;
    case 3:
        glRotatex(Fix(90), 0, 0, kOne);
        glScalex(kOne, -kOne, kOne);
        break;
    default:
        break;
    }
    glMatrixMode(GL_MODELVIEW);
}
}  // namespace

void SGL_LoadProjectionView_Screen() {
    if (!Ready()) return;
    LoadProjection(kScreenW, kScreenH, true);
}

void SGL_LoadProjectionView_FrameBuffer() {
    if (!Ready() || g_pSGLFrameBuffer == nullptr) return;
    SGL_SettleScreen();  // the held draws are in the screen's projection
    LoadProjection(g_pSGLFrameBuffer->GetWidth(), g_pSGLFrameBuffer->GetHeight(), false);
}

namespace {
// Draws the frame buffer's texture opaque over the whole screen, or only inside the n parts.
void DrawFrameBuffer(SGL_Texture* texture, const Rect* parts, int n, bool whole) {
    const bool kept = s_screenKept;
    s_screenKept = false;  // these draws are the frame buffer's own
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    LoadProjection(g_pSGLFrameBuffer->GetWidth(), g_pSGLFrameBuffer->GetHeight(), false);
    SetQuad(s_vertex, 0, 0, Fix(texture->GetWidth()), Fix(texture->GetHeight()));
    SetQuad(s_texcoord, 0, 0, texture->GetRight(), texture->GetBottom());
    SetColor(kOne, kOne, kOne, kOne);
    if (whole) {
        DrawStrip(Blend::Off);
    } else if (n > 0) {
        const int32_t dh = g_pSGLDevice->m_nHeight;
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < n; ++i) {
            glScissor(parts[i].x0, dh - parts[i].y1, parts[i].x1 - parts[i].x0, parts[i].y1 - parts[i].y0);
            DrawStrip(Blend::Off);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    SGL_LoadProjectionView_Screen();
    s_screenKept = kept;
}

bool TouchesSpoiled(const Rect& r) {
    for (int i = 0; i < s_spoiledCount; ++i) {
        const Rect& s = s_spoiled[i];
        if (r.x0 < s.x1 && s.x0 < r.x1 && r.y0 < s.y1 && s.y0 < r.y1) return true;
    }
    return false;
}

}  // namespace

void SGL_SettleScreen() {
    if (!s_holding) return;
    s_holding = false;
    const size_t count = s_held.size();
    // Where a draw is not as the one in its place last frame, or is gone, the screen is drawn
    // again.
    for (size_t i = 0; i < count; ++i) {
        if (i < s_shown.size() && s_shown[i].key == s_held[i].key) continue;
        Spoil(s_held[i].rect);
        if (i < s_shown.size()) Spoil(s_shown[i].rect);
    }
    for (size_t i = count; i < s_shown.size(); ++i) Spoil(s_shown[i].rect);
    // A draw touching a place drawn again is drawn again whole, so its place is too.
    static std::vector<char> again;
    again.assign(count, 0);
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < count; ++i) {
            if (again[i] || !TouchesSpoiled(s_held[i].rect)) continue;
            again[i] = 1;
            Spoil(s_held[i].rect);
            grew = true;
        }
    }
    if (g_pSGLFrameBufferImage != nullptr && Usable(g_pSGLFrameBufferImage->GetTexture()))
        DrawFrameBuffer(g_pSGLFrameBufferImage->GetTexture(), s_spoiled, s_spoiledCount, false);
    for (size_t i = 0; i < count; ++i)
        if (again[i]) Replay(s_held[i]);
    s_shown.resize(count);
    for (size_t i = 0; i < count; ++i) s_shown[i] = {s_held[i].key, s_held[i].rect};
    s_held.clear();
    s_spoiledCount = 0;
}

void SGL_HoldDrawsTillShown(bool on) {
    if (!on) SGL_SettleScreen();
    s_holdAllowed = on;
}

void SGL_FrameBufferToScreen() {
    if (!Ready() || g_pSGLFrameBufferImage == nullptr) return;
    SGL_SettleScreen();
    SGL_Texture* texture = g_pSGLFrameBufferImage->GetTexture();
    if (!Usable(texture) || g_pSGLFrameBuffer == nullptr || g_pSGLFrameBuffer->GetBuffer() == nullptr) return;
    const int32_t w = g_pSGLFrameBufferImage->GetWidth(), h = g_pSGLFrameBufferImage->GetHeight();
    const auto* pixels = reinterpret_cast<const uint16_t*>(g_pSGLFrameBuffer->GetBuffer());
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const bool rgb565 = texture->GetFormat() == GL_RGB && texture->GetType() == GL_UNSIGNED_SHORT_5_6_5 &&
                        g_pSGLFrameBuffer->GetBPL() == 2 * w;
    // The rows that changed since the last upload (only those go up), and in each band of rows
    // the columns that changed.
    constexpr int32_t kBand = 16;
    int32_t cy0 = 0, cy1 = h;
    Rect changed[kSpoiledRects];
    int changedCount = 0;
    const bool compared = rgb565 && s_shownPixels.size() == count;
    if (compared) {
        cy0 = h, cy1 = 0;
        for (int32_t band = 0; band < h; band += kBand) {
            Rect r{w, h, 0, 0};
            for (int32_t y = band; y < std::min(h, band + kBand); ++y) {
                const uint16_t* now = pixels + static_cast<size_t>(y) * w;
                const uint16_t* was = s_shownPixels.data() + static_cast<size_t>(y) * w;
                if (std::memcmp(now, was, sizeof(uint16_t) * w) == 0) continue;
                int32_t a = 0, b = w;
                while (now[a] == was[a]) ++a;
                while (now[b - 1] == was[b - 1]) --b;
                r = {std::min(r.x0, a), std::min(r.y0, y), std::max(r.x1, b), y + 1};
            }
            if (r.x0 >= r.x1) continue;
            cy0 = std::min(cy0, r.y0), cy1 = r.y1;
            if (changedCount < kSpoiledRects)
                changed[changedCount++] = r;
            else
                changed[changedCount - 1] = Union(changed[changedCount - 1], r);
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    if (!compared) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, texture->GetFormat(), texture->GetType(), pixels);
        if (rgb565) s_shownPixels.assign(pixels, pixels + count);
    } else if (cy0 < cy1) {
        const size_t first = static_cast<size_t>(cy0) * w, rows = static_cast<size_t>(cy1 - cy0) * w;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, cy0, w, cy1 - cy0, texture->GetFormat(), texture->GetType(), pixels + first);
        std::memcpy(s_shownPixels.data() + first, pixels + first, rows * sizeof(uint16_t));
    }

    // Where the quad is drawn: everywhere when the screen holds nothing known, else the changed
    // part (a texel wider on each side, which the filter reads) and what other draws covered;
    // that is drawn when the frame is shown, under the draws held till then.
    const bool whole = !s_screenKept || !compared || gSGL_orientation != 0;
    if (!whole) {
        const int64_t dw = g_pSGLDevice->m_nWidth, dh = g_pSGLDevice->m_nHeight;
        for (int i = 0; i < changedCount; ++i) {
            const Rect& c = changed[i];
            Rect r;
            r.x0 = static_cast<int32_t>(std::clamp<int64_t>((c.x0 - 1) * dw / w - 2, 0, dw));
            r.x1 = static_cast<int32_t>(std::clamp<int64_t>((c.x1 + 1) * dw / w + 3, 0, dw));
            r.y0 = static_cast<int32_t>(std::clamp<int64_t>((c.y0 - 1) * dh / h - 2, 0, dh));
            r.y1 = static_cast<int32_t>(std::clamp<int64_t>((c.y1 + 1) * dh / h + 3, 0, dh));
            Spoil(r);
        }
        if (s_holdAllowed) {
            s_held.clear();
            s_drawTexture = s_drawMask = nullptr;
            s_holding = true;
            SGL_LoadProjectionView_Screen();
            return;
        }
        // Drawn now: under the draws of the frame before as well.
        for (const ShownDraw& d : s_shown) Spoil(d.rect);
        s_shown.clear();
        DrawFrameBuffer(texture, s_spoiled, s_spoiledCount, false);
        s_spoiledCount = 0;
        return;
    }
    DrawFrameBuffer(texture, nullptr, 0, true);
    s_spoiledCount = 0;
    s_shown.clear();  // nothing drawn over the frame buffer shows any more
    s_screenKept = rgb565 && gSGL_orientation == 0;
}

void SGL_SpoilScreen() {
    SGL_SettleScreen();
    s_screenKept = false;
    s_spoiledCount = 0;
    s_shown.clear();
}

void SGL_Flush() {
    if (SGL_Device_iOS_GL11* device = GLDevice()) device->Flush();
}

// ---- The table's operations ----

void* SGL_GRP_GET_FRAME_BUFFER_POINTER(RZ_Handle fb) { return fb == 0 ? nullptr : Buffer(fb)->GetBuffer(); }
RZ_Int SGL_GRP_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb) { return fb == 0 ? 0 : Buffer(fb)->GetWidth(); }
RZ_Int SGL_GRP_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb) { return fb == 0 ? 0 : Buffer(fb)->GetHeight(); }
RZ_Int SGL_GRP_GET_FRAME_BUFFER_BPL(RZ_Handle fb) { return fb == 0 ? 0 : Buffer(fb)->GetBPL(); }
RZ_Int SGL_GRP_GET_FRAME_BUFFER_BPP(RZ_Handle fb) { return fb == 0 ? 0 : Buffer(fb)->GetPixelFormat()->bitsPerPixel; }
RZ_Int SGL_GRP_GET_FRAME_BUFFER_ID(RZ_Handle fb) {
    return fb == 0 ? 0 : reinterpret_cast<RZ_Int>(Buffer(fb)->GetBuffer());
}

RZ_Handle SGL_grpGetScreenFrameBuffer(RZ_Int display) {
    return display == 0 ? reinterpret_cast<RZ_Handle>(g_pSGLFrameBuffer) : 0;
}

RZ_Handle SGL_grpCreateOffScreenFrameBuffer(RZ_Int width, RZ_Int height) {
    if (g_pSGLDevice == nullptr || width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return 0;
    return reinterpret_cast<RZ_Handle>(g_pSGLDevice->CreateImageBuffer(
        SGL::GetPixelFormat_R5G6B5(), static_cast<int32_t>(width), static_cast<int32_t>(height)));
}

void SGL_grpDestroyOffScreenFrameBuffer(RZ_Handle fb) {
    if (fb != 0) Buffer(fb)->Release();
}

void SGL_grpFlushLcd(RZ_Int, RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int) {
    SGL_Device_iOS_GL11* device = GLDevice();
    if (device == nullptr || !Ready()) return;
    if (g_pSGLScreen != nullptr) g_pSGLScreen->Clear();
    SGL_FrameBufferToScreen();
    device->Flush();
}

RZ_Int SGL_grpGetDisplayInfo(RZ_Int, void* info) {
    if (info == nullptr || g_pSGLFrameBuffer == nullptr) return -1;
    SGL_PixelFormat* f = g_pSGLFrameBuffer->GetPixelFormat();
    RZ_GrpDisplayInfo d{};
    d.bpp = f->bitsPerPixel;
    d.depth = 16;
    d.width = static_cast<uint32_t>(g_pSGLFrameBuffer->GetWidth());
    d.height = static_cast<uint32_t>(g_pSGLFrameBuffer->GetHeight());
    d.bpl = static_cast<uint32_t>(g_pSGLFrameBuffer->GetBPL());
    d.reserved = 0;
    d.redMask = f->redMask;
    d.blueMask = f->blueMask;
    d.greenMask = f->greenMask;
    std::memcpy(info, &d, sizeof d);
    return 0;
}

RZ_Int SGL_grpGetPixelFromRGB(RZ_Int red, RZ_Int green, RZ_Int blue) {
    if (g_pSGLFrameBuffer == nullptr) return 0;
    return g_pSGLFrameBuffer->GetPixelFormat()->GetPixelFromRGBA(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                                 static_cast<uint8_t>(blue), 0);
}

// ---- Textured drawing ----

void SGL_DrawTexture(SGL_Texture* texture, int32_t x, int32_t y, int32_t mode) {
    if (!Ready() || !Usable(texture)) return;
    const Blend blend = BlendFor(texture->GetFormat(), mode, true);
    if (blend == Blend::None) return;
    SetQuad(s_vertex, Fix(x), Fix(y), Fix(Add(x, texture->GetWidth())), Fix(Add(y, texture->GetHeight())));
    SetQuad(s_texcoord, 0, 0, texture->GetRight(), texture->GetBottom());
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    s_drawTexture = texture;
    SetTextureColor(texture->GetFormat(), kOne);
    DrawStrip(blend);
}

void SGL_DrawTexturePartEx(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                           int32_t h, int32_t ox, int32_t oy, int32_t mode, int32_t transparency, int32_t scale,
                           int32_t rotate) {
    DrawPart(PartKind::Ex, texture, x, y, sx, sy, w, h, nullptr, 0, 0, ox, oy, mode, transparency, scale, scale,
             rotate);
}

void SGL_DrawTexturePartFlip(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                             int32_t h, int32_t ox, int32_t oy, int32_t mode, int32_t transparency, int32_t scaleX,
                             int32_t scaleY, int32_t rotate) {
    DrawPart(PartKind::Flip, texture, x, y, sx, sy, w, h, nullptr, 0, 0, ox, oy, mode, transparency, scaleX, scaleY,
             rotate);
}

void SGL_DrawTexturePartWithMask(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                                 int32_t h, SGL_Texture* mask, int32_t maskSx, int32_t maskSy, int32_t ox,
                                 int32_t oy, int32_t mode, int32_t transparency, int32_t scale, int32_t rotate) {
    DrawPart(PartKind::Mask, texture, x, y, sx, sy, w, h, mask, maskSx, maskSy, ox, oy, mode, transparency, scale,
             scale, rotate);
}

void SGL_DrawVPObject(const VPOBJECT* o) {
    if (!Ready() || o == nullptr || o->texture == nullptr || o->scale > 150) return;
    SGL_Texture* t = o->texture;
    if (!Usable(t)) return;
    const Blend blend = BlendFor(t->GetFormat(), o->mode, false);
    if (blend == Blend::None) return;
    const int32_t alpha = AlphaOf(o->alpha);
    if (o->rotate != 0) {
        SetRotated(o->x, o->y, o->w, o->h, o->ox, o->oy, o->rotate, true, o->scale);
    } else {
        const int32_t x0 = ScaledEdge(o->x, o->ox, o->scale), y0 = ScaledEdge(o->y, o->oy, o->scale);
        SetQuad(s_vertex, x0, y0, Add(x0, ScaledSize(o->w, o->scale)), Add(y0, ScaledSize(o->h, o->scale)));
    }
    SetPartCoords(s_texcoord, t, o->sx, o->sy, o->w, o->h, false);
    glBindTexture(GL_TEXTURE_2D, t->GetName());
    s_drawTexture = t;
    SetTextureColor(t->GetFormat(), alpha);
    DrawStrip(blend);
}

void SGL_grpDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    if (!Ready()) return;
    s_vertex[0] = Fix(x1), s_vertex[1] = Fix(y1);
    s_vertex[2] = Fix(x2), s_vertex[3] = Fix(y2);
    DrawShape(GL_LINES, 2, color);
}

namespace {
void SetRectLoop(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x0 = Fix(x), y0 = Fix(y), x1 = Fix(Add(x, w)), y1 = Fix(Add(y, h));
    const int32_t v[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::memcpy(s_vertex, v, sizeof v);
}
}  // namespace

void SGL_grpDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (!Ready()) return;
    SetRectLoop(x, y, w, h);
    DrawShape(GL_LINE_LOOP, 4, color);
}

void SGL_grpFillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (!Ready()) return;
    if (ClipOn()) {
        const int64_t cx = SGL_CLIP[0], cy = SGL_CLIP[1], cw = SGL_CLIP[2], ch = SGL_CLIP[3];
        int64_t l = x, t = y, r = static_cast<int64_t>(x) + w, b = static_cast<int64_t>(y) + h;
        if (l >= cx + cw || t >= cy + ch || r <= cx || b <= cy) return;
        if (l < cx) l = cx;
        if (t < cy) t = cy;
        if (r > cx + cw) r = cx + cw;
        if (b > cy + ch) b = cy + ch;
        x = W32(l), y = W32(t), w = W32(r - l), h = W32(b - t);
    }
    SetRectLoop(x, y, w, h);
    DrawShape(GL_TRIANGLE_FAN, 4, color);
}

// ---- Fonts and text images ----

SGL_Font* SGL_grpCreateFont(const char* faceName, int32_t size) {
    const int32_t k = TextScale();
    if (k == 0 || size < 1) return nullptr;
    const int64_t scaled = static_cast<int64_t>(size) * k;
    if (scaled > INT32_MAX) return nullptr;
    return g_pSGLDevice->CreateFont(faceName, static_cast<int32_t>(scaled));
}

SGL_Texture_Text* SGL_grpCreateFontTexture(SGL_Font* font) {
    if (font == nullptr || g_pSGLDevice == nullptr) return nullptr;
    font->Retain();
    return font->CreateTextTexture(g_pSGLDevice);
}

void SGL_grpDestroyFont(SGL_Font* font) {
    if (font != nullptr) font->Release();
}

void SGL_grpDestroyFontTexture(SGL_Texture_Text* texture) {
    if (texture == nullptr) return;
    if (SGL_Font* font = texture->GetFont()) font->Release();
    texture->Release();
}

void SGL_grpFontColor(int32_t red, int32_t green, int32_t blue) { g_FontContext.SetColor(red, green, blue); }

void SGL_grpFontAlpha(int32_t alpha) { g_FontContext.SetAlpha(alpha); }

SGL_Texture_Text* SGL_grpCreateStringImageInRect(int32_t width, const char* text, int32_t length, SGL_Font* font,
                                                 int32_t alignment) {
    const int32_t k = TextScale();
    if (k == 0 || font == nullptr) return nullptr;
    SGL_Texture_Text* image = font->CreateTextTexture(g_pSGLDevice);
    if (image == nullptr) return nullptr;
    std::string selected;
    if (!TextOf(text, length, &selected)) {
        image->Release();
        return nullptr;
    }
    image->SetTextInRect(selected.c_str(), WrapWidth(width, k), 0, SGL_FONT_ENCODING_UTF8, alignment,
                         LineBreakMode());
    return image;
}

int32_t SGL_grpGetStringImageWidth(SGL_Texture_Text* image) {
    return image == nullptr ? 0 : Logical(image->GetWidth(), TextScale(), false);
}

int32_t SGL_grpGetStringImageHeight(SGL_Texture_Text* image) {
    return image == nullptr ? 0 : Logical(image->GetHeight(), TextScale(), false);
}

void SGL_grpDestroyStringImageInRect(SGL_Texture_Text* image) {
    if (image != nullptr) image->Release();
}

namespace {
// Left edge of a text of width w anchored at x; false for an unknown anchor.
bool AnchoredLeft(int32_t x, int32_t w, int32_t anchor, int32_t* x0) {
    switch (anchor) {
    case 0: *x0 = Fix(x); return true;
    case 1: *x0 = Fix(Sub(x, w)); return true;
    case 2: *x0 = Sub(Fix(x), Mul(w, 32768)); return true;
    default: return false;
    }
}

void DrawText(SGL_Texture_Text* image) {
    glBindTexture(GL_TEXTURE_2D, image->GetName());
    s_drawTexture = image;
    SetColor(g_FontContext.m_nRed, g_FontContext.m_nGreen, g_FontContext.m_nBlue, g_FontContext.m_nAlpha);
    DrawBlended(GL_TRIANGLE_STRIP, 4, Blend::Normal);
    NoteDrawn(4);
}
}  // namespace

void SGL_grpDrawStringImage(int32_t x, int32_t y, SGL_Texture_Text* image, int32_t anchor) {
    const int32_t k = TextScale();
    if (!Ready() || k == 0 || !Usable(image)) return;
    const int32_t w = image->GetWidth() / k, h = image->GetHeight() / k;
    int32_t x0 = 0;
    if (!AnchoredLeft(x, w, anchor, &x0)) return;
    const int32_t y0 = Fix(y);
    SetQuad(s_vertex, x0, y0, Add(x0, Fix(w)), Add(y0, Fix(h)));
    SetQuad(s_texcoord, 0, kOne, image->GetRight(), Sub(kOne, image->GetBottom()));
    DrawText(image);
}

void SGL_grpDrawStringImageEx(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                              SGL_Texture_Text* image, int32_t anchor) {
    const int32_t k = TextScale();
    if (!Ready() || k == 0 || !Usable(image)) return;
    if (!ClipPart(x, y, sx, sy, w, h, nullptr, nullptr, 0, 0)) return;
    const int32_t iw = image->GetWidth() / k, ih = image->GetHeight() / k;
    if (static_cast<int64_t>(sx) + w > iw) {
        if (sx > iw) return;
        w = iw - sx;
    }
    if (static_cast<int64_t>(sy) + h > ih) {
        if (sy > ih) return;
        h = ih - sy;
    }
    int32_t x0 = 0;
    if (!AnchoredLeft(x, w, anchor, &x0)) return;
    const int32_t y0 = Fix(y);
    SetQuad(s_vertex, x0, y0, Add(x0, Fix(w)), Add(y0, Fix(h)));
    const uint32_t glw = image->GetGLWidth(), glh = image->GetGLHeight();
    // An image smaller than one logical pixel in GL size has no coordinates to give.
    if (static_cast<uint32_t>(k) <= glw && static_cast<uint32_t>(k) <= glh) {
        const uint32_t gw = glw / static_cast<uint32_t>(k), gh = glh / static_cast<uint32_t>(k);
        const int32_t ghs = static_cast<int32_t>(gh);
        SetQuad(s_texcoord, UFrac(sx, gw), UFrac(Sub(ghs, sy), gh), UFrac(Add(sx, w), gw),
                UFrac(Sub(Sub(ghs, sy), h), gh));
    } else {
        SetQuad(s_texcoord, 0, 0, 0, 0);
    }
    DrawText(image);
}

namespace {
// The image of the text as SGL_grpCreateStringImageInRect makes it, kept for the next draws of
// the same text; null where none can be made. The cache owns it.
SGL_Texture_Text* KeptStringImage(int32_t width, const char* text, int32_t length, SGL_Font* font, int32_t alignment) {
    std::string selected;
    const int32_t k = TextScale();
    if (k == 0 || font == nullptr || g_pSGLDevice == nullptr || !TextOf(text, length, &selected)) return nullptr;
    const int32_t breakMode = static_cast<int32_t>(LineBreakMode());
    ++s_textUses;
    for (KeptText& kept : s_keptTexts) {
        if (kept.font == font && kept.width == width && kept.alignment == alignment && kept.breakMode == breakMode &&
            kept.scale == k && kept.text == selected) {
            kept.lastUse = s_textUses;
            return kept.image;
        }
    }
    SGL_Texture_Text* image = SGL_grpCreateStringImageInRect(width, selected.c_str(), -1, font, alignment);
    if (image == nullptr) return nullptr;
    KeptText* slot = nullptr;
    if (s_keptTexts.size() < kKeptTexts) {
        slot = &s_keptTexts.emplace_back();
    } else {
        slot = &s_keptTexts[0];
        for (KeptText& kept : s_keptTexts)
            if (kept.lastUse < slot->lastUse) slot = &kept;
        Forget(*slot);
    }
    font->Retain();
    slot->font = font;
    slot->text = std::move(selected);
    slot->width = width;
    slot->alignment = alignment;
    slot->breakMode = breakMode;
    slot->scale = k;
    slot->image = image;
    slot->lastUse = s_textUses;
    return image;
}
}  // namespace

void SGL_grpDrawStringWithFont(int32_t x, int32_t y, const char* text, int32_t length, SGL_Font* font,
                               int32_t anchor) {
    SGL_Texture_Text* image = KeptStringImage(1024, text, length, font, anchor);
    if (image == nullptr) return;
    SGL_grpDrawStringImageEx(x, y, 0, 0, SGL_grpGetStringImageWidth(image), SGL_grpGetStringImageHeight(image), image,
                             anchor);
}

void SGL_grpDrawStringInRectWithFontEx(int32_t x, int32_t y, int32_t width, const char* text, int32_t length,
                                       SGL_Font* font, int32_t anchor) {
    SGL_Texture_Text* image = KeptStringImage(width, text, length, font, anchor);
    if (image == nullptr) return;
    const int32_t w = SGL_grpGetStringWidthWithFont(font, text, -1);
    const int32_t h = SGL_grpGetStringHeightWithFont(font, text, -1);
    SGL_grpDrawStringImageEx(x, y, 0, 0, w, h, image, anchor);
}

int32_t SGL_grpGetStringWidthWithFont(SGL_Font* font, const char* text, int32_t length) {
    std::string selected;
    const int32_t k = TextScale();
    if (font == nullptr || k == 0 || !TextOf(text, length, &selected)) return -1;
    return Logical(font->GetStringWidth(selected.c_str(), SGL_FONT_ENCODING_UTF8), k, true);
}

int32_t SGL_grpGetStringHeightWithFont(SGL_Font* font, const char* text, int32_t length) {
    std::string selected;
    const int32_t k = TextScale();
    if (font == nullptr || k == 0 || !TextOf(text, length, &selected)) return -1;
    return Logical(font->GetStringHeight(selected.c_str(), SGL_FONT_ENCODING_UTF8), k, false);
}

int32_t SGL_grpGetStringWidthInRectWithFont(SGL_Font* font, const char* text, int32_t length, int32_t width) {
    std::string selected;
    const int32_t k = TextScale();
    if (font == nullptr || k == 0 || !TextOf(text, length, &selected)) return 0;
    return Logical(font->GetStringWidthInRect(selected.c_str(), WrapWidth(width, 2), SGL_FONT_ENCODING_UTF8,
                                              LineBreakMode()),
                   k, true);
}
