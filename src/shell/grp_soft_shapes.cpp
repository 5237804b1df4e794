// The shape primitives of the software 2D back end: pixel, line, rectangle, polygon, ellipse and
// circle, rounded rectangle, as outlines and fills, in a 16-bit and a 32-bit family.
//
// Coordinates and sizes arrive as any signed 64-bit values. They are held within +-2^60 (far
// outside any frame buffer), so that no sum or product overflows; lines and fills visit only the
// rows and columns inside the clip, and ellipses and corner arcs have half-axes of at most
// kMaxAxis, so that no call walks for long.
#include <algorithm>
#include <cstring>

#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "shell/grp_soft_state.h"

namespace rzfb {

void (*__Render_Clear)(const Surface& s, int64_t x, int64_t y, int64_t w, int64_t h) = nullptr;
void (*__Render_Line)(const Surface& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2) = nullptr;
void (*__Render_FillPolygon)(const Surface& s, const int64_t* xs, const int64_t* ys, int64_t n) = nullptr;
void (*__Render_Ellipse)(const Surface& s, int64_t cx, int64_t cy, int64_t a, int64_t b) = nullptr;
void (*__Render_Pixel)(const Surface& s, int64_t x, int64_t y) = nullptr;
void (*__Render_Edge)(const Surface& s) = nullptr;

namespace {

constexpr int64_t kLimit = int64_t{1} << 60;
constexpr int64_t kMaxAxis = int64_t{1} << 18;

inline int64_t Clamp(int64_t v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); }
// A coordinate moved by the context's offset.
inline int64_t Pos(int64_t v, int32_t offset) { return Clamp(Clamp(v) + offset); }

// ---- Writing pixels ----

template <class P>
inline P* At(const Surface& s, int64_t x, int64_t y) {
    return reinterpret_cast<P*>(s.pixels) + (y * s.width + x);
}

// The pixel rule: the custom operation, else opaque when param1 is -1, else the format's blend
// with a weight of param1 >> 3.
template <class P>
inline void Write(P* p, uint32_t src, const RZ_GrpContext& c) {
    if (c.pixelOp)
        *p = static_cast<P>(c.pixelOp(*p, src, c.param1));
    else if (c.param1 == -1)
        *p = static_cast<P>(src);
    else
        *p = static_cast<P>(__PixelOpAlpha(*p, src, c.param1 >> 3));
}

inline bool Opaque(const RZ_GrpContext& c) { return c.pixelOp == nullptr && c.param1 == -1; }

// Writes [x0, x1) of row y, which lie inside the bounds. A span is at most as wide as the fill
// cache (the screen frame buffer's width); the rest of a wider one is cut. Opaque spans are
// copied from the cache, which is filled whole whenever its first pixel is not the colour.
template <class P>
void Span(const Surface& s, int64_t y, int64_t x0, int64_t x1) {
    if (x1 - x0 > __w) x1 = x0 + __w;
    if (x1 <= x0) return;
    const RZ_GrpContext& c = *s.ctx;
    const uint32_t src = static_cast<uint32_t>(c.fgPixel);
    P* row = At<P>(s, x0, y);
    if (Opaque(c)) {
        P* cache = static_cast<P*>(__fastcolorID);
        if (cache[0] != static_cast<P>(src)) std::fill(cache, cache + __w, static_cast<P>(src));
        std::memcpy(row, cache, static_cast<size_t>(x1 - x0) * sizeof(P));
        return;
    }
    for (int64_t x = x0; x < x1; ++x) Write(row++, src, c);
}

template <class P>
void RenderPixel(const Surface& s, int64_t x, int64_t y) {
    if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return;
    Write(At<P>(s, x, y), static_cast<uint32_t>(s.ctx->fgPixel), *s.ctx);
}

template <class P>
void RenderClear(const Surface& s, int64_t x, int64_t y, int64_t w, int64_t h) {
    for (int64_t row = y; row < y + h; ++row) Span<P>(s, row, x, x + w);
}

// floor(num / den) for den > 0 in 128 bits.
inline int64_t FloorDiv(__int128 num, __int128 den) {
    __int128 q = num / den;
    if ((num % den) != 0 && num < 0) --q;
    return static_cast<int64_t>(q);
}

// The Bresenham walk from (x1, y1) to (x2, y2), both ends written. Step k along the major axis
// moves the minor axis by floor((2k * minor + major) / (2 * major)), which is where the walk's
// error term puts it (an error of exactly 0 steps the minor axis); only the steps whose major
// coordinate lies inside the bounds are visited.
template <class P>
void RenderLine(const Surface& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool steep = adx <= ady;
    const int64_t major = steep ? ady : adx, minor = steep ? adx : ady;
    if (major == 0) {
        RenderPixel<P>(s, x1, y1);
        return;
    }
    // The steps k in [0, major] whose major coordinate m0 + step * k lies in [lo, hi).
    const int64_t m0 = steep ? y1 : x1, step = steep ? sy : sx;
    const int64_t lo = steep ? s.top : s.left, hi = steep ? s.bottom : s.right;
    int64_t kmin, kmax;
    if (step > 0) {
        kmin = lo - m0;
        kmax = hi - 1 - m0;
    } else {
        kmin = m0 - (hi - 1);
        kmax = m0 - lo;
    }
    kmin = std::max<int64_t>(kmin, 0);
    kmax = std::min(kmax, major);
    if (kmin > kmax) return;
    // The minor offset of the first visited step in 128 bits, then stepped on: the remainder r
    // of (2k * minor + major) over 2 * major grows by 2 * minor a step and wraps at most once.
    // Coordinates are within +-2^60, so r + 2 * minor stays below 2^63.
    const __int128 num = static_cast<__int128>(2) * kmin * minor + major;
    int64_t d = FloorDiv(num, static_cast<__int128>(2) * major);
    int64_t r = static_cast<int64_t>(num - static_cast<__int128>(d) * 2 * major);
    const int64_t n0 = steep ? x1 : y1, nstep = steep ? sx : sy;
    for (int64_t k = kmin; k <= kmax; ++k) {
        const int64_t m = m0 + step * k, n = n0 + nstep * d;
        if (steep)
            RenderPixel<P>(s, n, m);
        else
            RenderPixel<P>(s, m, n);
        r += 2 * minor;
        if (r >= 2 * major) {
            r -= 2 * major;
            ++d;
        }
    }
}

// Even-odd scan-line fill over every row of the bounds. At most kMaxCrossings crossings a row
// are kept; later ones are dropped.
template <class P>
void RenderFillPolygon(const Surface& s, const int64_t* xs, const int64_t* ys, int64_t n) {
    int64_t* node = static_cast<int64_t*>(__nodeID);
    const int32_t ox = s.ctx->offset[0], oy = s.ctx->offset[1];
    for (int64_t Y = s.top; Y < s.bottom; ++Y) {
        int count = 0;
        for (int64_t i = 0; i < n; ++i) {
            const int64_t j = i == 0 ? n - 1 : i - 1;
            const int64_t yi = Pos(ys[i], oy), yj = Pos(ys[j], oy);
            if (!((yi < Y && Y <= yj) || (yj < Y && Y <= yi))) continue;
            if (count == kMaxCrossings) continue;
            const int64_t xi = Pos(xs[i], ox), xj = Pos(xs[j], ox);
            // Truncating division, as the walk of the edges gives it.
            const __int128 step = (static_cast<__int128>(Y - yi) * (xj - xi)) / (yj - yi);
            node[count++] = Clamp(static_cast<int64_t>(std::clamp<__int128>(xi + step, -kLimit, kLimit)));
        }
        std::sort(node, node + count);
        for (int k = 0; k + 1 < count; k += 2) {
            int64_t c0 = node[k], c1 = node[k + 1];
            if (c0 >= s.right) break;
            if (c1 <= s.left) continue;
            if (c0 < s.left) c0 = s.left;
            if (c1 > s.right) c1 = s.right;
            Span<P>(s, Y, c0, c1);
        }
    }
}

// The midpoint walk of an ellipse outline from the ends of its horizontal axis toward the top
// and bottom: `row(xl, xr, y)` takes the two ends of each row the walk reaches, the axis row once
// and then the mirrored rows below and above it a step.
template <class Row>
void WalkEllipse(int64_t cx, int64_t cy, int64_t a, int64_t b, Row row) {
    int64_t xl = cx - a, xr = cx + a, yd = cy, yu = cy, n = a;
    int64_t e = a * b * b, ax = 2 * a * b * b, ay = 0;
    row(xl, xr, cy);
    while (n > 0) {
        if (e <= 0) {
            --n;
            ++xl;
            --xr;
            ax -= 2 * b * b;
            e += ax;
        } else {
            ++yd;
            --yu;
            ay += 2 * a * a;
            e -= ay;
        }
        row(xl, xr, yd);
        row(xl, xr, yu);
    }
}

// The outline: four symmetric pixels a step.
template <class P>
void RenderEllipse(const Surface& s, int64_t cx, int64_t cy, int64_t a, int64_t b) {
    WalkEllipse(cx, cy, a, b, [&](int64_t xl, int64_t xr, int64_t y) {
        RenderPixel<P>(s, xl, y);
        RenderPixel<P>(s, xr, y);
    });
}

// The spans recorded in the edge tables. Only the rows the tables hold (those of the screen
// frame buffer's height) are filled; taller shapes are cut there.
template <class P>
void RenderEdge(const Surface& s) {
    const int16_t* left = static_cast<const int16_t*>(__edgeLeftID);
    const int16_t* right = static_cast<const int16_t*>(__edgeRightID);
    const int64_t bottom = std::min(s.bottom, __h);
    for (int64_t y = s.top; y < bottom; ++y) {
        if (right[y] <= left[y]) continue;
        Span<P>(s, y, std::max<int64_t>(left[y], s.left), std::min<int64_t>(right[y], s.right));
    }
}

template <class P>
void Select() {
    __Render_Clear = RenderClear<P>;
    __Render_Line = RenderLine<P>;
    __Render_FillPolygon = RenderFillPolygon<P>;
    __Render_Ellipse = RenderEllipse<P>;
    __Render_Pixel = RenderPixel<P>;
    __Render_Edge = RenderEdge<P>;
}

// ---- Edge tables ----

void ResetEdges() {
    std::memset(__edgeLeftID, 0x7F, static_cast<size_t>(2 * __h));
    std::memset(__edgeRightID, 0x8F, static_cast<size_t>(2 * __h));
}

// Records x on row y: rows outside the bounds or the tables are skipped, x is held to the bounds.
void MakeEdge(const Surface& s, int64_t x, int64_t y) {
    if (y < s.top || y >= s.bottom || y >= __h) return;
    if (x < s.left) x = s.left;
    if (x > s.right) x = s.right;
    int16_t* left = static_cast<int16_t*>(__edgeLeftID);
    int16_t* right = static_cast<int16_t*>(__edgeRightID);
    if (x < left[y]) left[y] = static_cast<int16_t>(x);
    if (x > right[y]) right[y] = static_cast<int16_t>(x);
}

// McIlroy's integer ellipse walk of the corner arcs, visiting (x, y) from (0, b) to (a, 0).
template <class Visit>
void WalkArcs(int64_t a, int64_t b, bool fill, Visit visit) {
    const int64_t a2 = a * a, b2 = b * b;
    int64_t x = 0, y = b;
    int64_t t = -a2 * b, dxt = 0, dyt = -2 * a2 * b;
    const int64_t d2xt = 2 * b2, d2yt = 2 * a2;
    const int64_t crit1 = -(a2 / 4 + a % 2 + b2);
    const int64_t crit2 = fill ? -(b2 / 4 + a2) : -(b2 / 4 + b % 2 + a2);
    const int64_t crit3 = fill ? -(b2 / 4) : -(b2 / 4 + b % 2);
    while (y >= 0 && x <= a) {
        visit(x, y);
        if (t + b2 * x <= crit1 || t + a2 * y <= crit3) {
            ++x;
            dxt += d2xt;
            t += dxt;
        } else if (t - a2 * y > crit2) {
            --y;
            dyt += d2yt;
            t += dyt;
        } else {
            ++x;
            dxt += d2xt;
            t += dxt;
            --y;
            dyt += d2yt;
            t += dyt;
        }
    }
}

inline bool AxisOk(int64_t a, int64_t b) { return a >= -kMaxAxis && a <= kMaxAxis && b >= -kMaxAxis && b <= kMaxAxis; }

}  // namespace

void SelectFamily(int64_t bpp) {
    if (bpp == 16) {
        Select<uint16_t>();
    } else if (bpp == 32) {
        Select<uint32_t>();
    } else {
        __Render_Clear = nullptr;
        __Render_Line = nullptr;
        __Render_FillPolygon = nullptr;
        __Render_Ellipse = nullptr;
        __Render_Pixel = nullptr;
        __Render_Edge = nullptr;
    }
}

}  // namespace rzfb

using namespace rzfb;

void RZFB_grpPutPixel(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s)) return;
    __Render_Pixel(s, Pos(x, s.ctx->offset[0]), Pos(y, s.ctx->offset[1]));
}

void RZFB_grpDrawLine(RZ_Handle fb, RZ_Int x1, RZ_Int y1, RZ_Int x2, RZ_Int y2, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s)) return;
    const int32_t ox = s.ctx->offset[0], oy = s.ctx->offset[1];
    __Render_Line(s, Pos(x1, ox), Pos(y1, oy), Pos(x2, ox), Pos(y2, oy));
}

void RZFB_grpDrawRect(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || w < 0 || h < 0) return;
    const int64_t X = Pos(x, s.ctx->offset[0]), Y = Pos(y, s.ctx->offset[1]);
    w = Clamp(w);
    h = Clamp(h);
    if (w != 0 && h != 0) {
        __Render_Line(s, X, Y, X + w - 1, Y);
        __Render_Line(s, X + w, Y, X + w, Y + h - 1);
        __Render_Line(s, X + w, Y + h, X + 1, Y + h);
        __Render_Line(s, X, Y + h, X, Y + 1);
    } else {
        __Render_Line(s, X, Y, X + w, Y + h);
    }
}

void RZFB_grpFillRect(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s)) return;
    int64_t X = Pos(x, s.ctx->offset[0]), Y = Pos(y, s.ctx->offset[1]);
    w = Clamp(w);
    h = Clamp(h);
    if (X < 0) {
        w += X;
        X = 0;
    }
    if (Y < 0) {
        h += Y;
        Y = 0;
    }
    if (X < s.left) {
        w -= s.left - X;
        X = s.left;
    }
    if (X + w > s.right) w = s.right - X;
    if (Y < s.top) {
        h -= s.top - Y;
        Y = s.top;
    }
    if (Y + h > s.bottom) h = s.bottom - Y;
    if (w < 1 || h < 1 || X > s.right || Y > s.bottom) return;
    __Render_Clear(s, X, Y, w, h);
}

void RZFB_grpDrawPolygon(RZ_Handle fb, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || xs == nullptr || ys == nullptr || n < 1) return;
    const int32_t ox = s.ctx->offset[0], oy = s.ctx->offset[1];
    for (int64_t k = n - 1; k >= 0; --k) {
        const int64_t j = k + 1 == n ? 0 : k + 1;
        __Render_Line(s, Pos(xs[k], ox), Pos(ys[k], oy), Pos(xs[j], ox), Pos(ys[j], oy));
    }
}

void RZFB_grpFillPolygon(RZ_Handle fb, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || xs == nullptr || ys == nullptr || n < 1) return;
    __Render_FillPolygon(s, xs, ys, n);
}

void RZFB_grpDrawEllipse(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s)) return;
    const int64_t a = Clamp(w) >> 1, b = Clamp(h) >> 1;
    if (!AxisOk(a, b)) return;
    __Render_Ellipse(s, Pos(x, s.ctx->offset[0]) + a, Pos(y, s.ctx->offset[1]) + b, a, b);
}

void RZFB_grpDrawRound(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s)) return;
    r = Clamp(r);
    if (!AxisOk(r, r)) return;
    __Render_Ellipse(s, Pos(x, s.ctx->offset[0]) + r, Pos(y, s.ctx->offset[1]) + r, r, r);
}

void RZFB_grpFillEllipse(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || w < 1 || h < 1) return;
    const int64_t a = Clamp(w) >> 1, b = Clamp(h) >> 1;
    if (!AxisOk(a, b)) return;
    const int64_t cx = Pos(x, s.ctx->offset[0]) + a, cy = Pos(y, s.ctx->offset[1]) + b;
    ResetEdges();
    WalkEllipse(cx, cy, a, b, [&](int64_t xl, int64_t xr, int64_t y) {
        MakeEdge(s, xl, y);
        MakeEdge(s, xr + 1, y);
    });
    __Render_Edge(s);
}

void RZFB_grpFillRound(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx) {
    r = Clamp(r);
    RZFB_grpFillEllipse(fb, x, y, 2 * r, 2 * r, ctx);
}

void RZFB_grpDrawRoundRect(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int arcW, RZ_Int arcH,
                           RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || w < 1 || h < 1) return;
    w = Clamp(w);
    h = Clamp(h);
    const int64_t X = Pos(x, s.ctx->offset[0]), Y = Pos(y, s.ctx->offset[1]);
    const int64_t a = Clamp(arcW) >> 1, b = Clamp(arcH) >> 1;
    __Render_Line(s, X, Y + b, X, Y + h - b);
    __Render_Line(s, X + w, Y + b, X + w, Y + h - b);
    __Render_Line(s, X + a, Y, X + w - a, Y);
    __Render_Line(s, X + a, Y + h, X + w - a, Y + h);
    if (arcW < 0 || arcH < 0 || !AxisOk(a, b)) return;
    const int64_t lcx = X + a, rcx = X + 2 * (w >> 1) - a, tcy = Y + b, bcy = Y + 2 * (h >> 1) - b;
    WalkArcs(a, b, false, [&](int64_t px, int64_t py) {
        __Render_Pixel(s, rcx + px, bcy + py);
        if (px != 0 || py != 0) __Render_Pixel(s, lcx - px, tcy - py);
        if (px != 0 && py != 0) {
            __Render_Pixel(s, rcx + px, tcy - py);
            __Render_Pixel(s, lcx - px, bcy + py);
        }
    });
}

void RZFB_grpFillRoundRect(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int arcW, RZ_Int arcH,
                           RZ_Handle ctx) {
    Surface s;
    if (!Resolve(fb, ctx, &s) || w < 1 || h < 1) return;
    w = Clamp(w);
    h = Clamp(h);
    const int64_t X = Pos(x, s.ctx->offset[0]), Y = Pos(y, s.ctx->offset[1]);
    const int64_t a = Clamp(arcW) >> 1, b = Clamp(arcH) >> 1;
    ResetEdges();
    // The straight sides, only over the rows the tables can take.
    const int64_t first = std::max(Y + b, s.top), last = std::min({Y + h - b, s.bottom - 1, __h - 1});
    for (int64_t row = first; row <= last; ++row) {
        MakeEdge(s, X, row);
        MakeEdge(s, X + w + 1, row);
    }
    MakeEdge(s, X + a, Y);
    MakeEdge(s, X + w + 1 - a, Y);
    MakeEdge(s, X + a, Y + h);
    MakeEdge(s, X + w + 1 - a, Y + h);
    if (arcW >= 0 && arcH >= 0 && AxisOk(a, b)) {
        const int64_t lcx = X + a, rcx = X + 2 * (w >> 1) - a, tcy = Y + b, bcy = Y + 2 * (h >> 1) - b;
        WalkArcs(a, b, true, [&](int64_t px, int64_t py) {
            if (px == 0 || py == 0) return;
            MakeEdge(s, lcx - px, tcy - py);
            MakeEdge(s, rcx + 1 + px, bcy + py);
            MakeEdge(s, rcx + 1 + px, tcy - py);
            MakeEdge(s, lcx - px, bcy + py);
        });
    }
    __Render_Edge(s);
}
