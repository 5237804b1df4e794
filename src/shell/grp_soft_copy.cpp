// Images and copies of the software 2D back end: images decoded from BMP, TGA or PNG data, files
// and bundle resources or made from raw pixels, and copies of one frame buffer into another,
// plain, mirrored, scaled or rotated, through the context's colour key and blend.
//
// A copy only reads source pixels inside the source frame buffer: the area asked for is cut to
// it, and clipping removes destination pixels without moving the picture. Coordinates and sizes
// are held within +-2^60 as the shapes hold them; products that could pass 64 bits are taken in
// 128.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_image_source.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "shell/grp_soft_state.h"

namespace rzfb {

namespace {

constexpr int64_t kLimit = int64_t{1} << 60;
inline int64_t Clamp(int64_t v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); }
inline int64_t Clamp128(__int128 v) {
    return static_cast<int64_t>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "grp_soft_copy", function, line, text);
}

// The 4096-step sine table, made once.
int16_t* MakeSinTable() {
    static int16_t table[2048];
    for (int i = 0; i < 2048; ++i) table[i] = static_cast<int16_t>(std::trunc(4096.0 * std::sin(2.0 * M_PI * i / 4096.0)));
    return table;
}

// The source of a copy: its pixels, size and depth.
struct Source {
    const uint8_t* pixels;
    int64_t width, height, bpp;
};

// A source must be 16-bit (an image) or of the back end's depth, of a size a frame buffer may have.
bool ResolveSource(RZ_Handle fb, Source* s) {
    if (fb == 0) return false;
    const RZ_GrpFrameBuffer* rec = static_cast<const RZ_GrpFrameBuffer*>(__getPoint(reinterpret_cast<void*>(fb)));
    if (rec == nullptr || (rec->bpp != 16 && rec->bpp != __bpp)) return false;
    if (rec->width < 1 || rec->height < 1 || rec->width > RZFB_MAX_SIDE || rec->height > RZFB_MAX_SIDE) return false;
    const uint8_t* pixels = static_cast<const uint8_t*>(__getPoint(reinterpret_cast<void*>(rec->id)));
    if (pixels == nullptr) return false;
    *s = Source{pixels, rec->width, rec->height, rec->bpp};
    return true;
}

// Writes a copied pixel: the custom operation on every pixel; otherwise the colour key (tested on
// the stored source pixel) is left out and the rest is written opaque or blended.
template <class P>
inline void Put(P* d, uint32_t stored, uint32_t colour, const RZ_GrpContext& c) {
    if (c.pixelOp) {
        *d = static_cast<P>(c.pixelOp(*d, colour, c.param1));
        return;
    }
    if (c.transPixel != -1 && stored == static_cast<uint32_t>(c.transPixel)) return;
    if (c.param1 == -1)
        *d = static_cast<P>(colour);
    else
        *d = static_cast<P>(__PixelOpAlpha(*d, colour, c.param1 >> 3));
}

// The colour of a source pixel in the target's format.
template <class P, class S>
inline uint32_t Colour(S s) {
    if constexpr (sizeof(P) == sizeof(S)) {
        return s;
    } else {
        int64_t r, g, b;
        __RGBFromPixel_000565(s, &r, &g, &b);
        return static_cast<uint32_t>(__PixelFromRGB(r, g, b));
    }
}

template <class P, class S>
struct Copier {
    // Plain copy: destination (X + i, Y + j) takes source (sx + i, sy + j); all of it lies
    // inside both frame buffers.
    static void Copy(const Surface& d, int64_t X, int64_t Y, int64_t w, int64_t h, const Source& s, int64_t sx,
                     int64_t sy) {
        const RZ_GrpContext& c = *d.ctx;
        P* dst = reinterpret_cast<P*>(d.pixels);
        const S* src = reinterpret_cast<const S*>(s.pixels);
        if (sizeof(P) == sizeof(S) && c.pixelOp == nullptr && c.param1 == -1 && c.transPixel == -1) {
            for (int64_t j = 0; j < h; ++j)
                std::memmove(dst + (Y + j) * d.width + X, src + (sy + j) * s.width + sx, static_cast<size_t>(w) * sizeof(P));
            return;
        }
        for (int64_t j = h - 1; j >= 0; --j) {
            P* row = dst + (Y + j) * d.width + X;
            const S* from = src + (sy + j) * s.width + sx;
            for (int64_t i = w - 1; i >= 0; --i) Put<P>(row + i, from[i], Colour<P, S>(from[i]), c);
        }
    }

    // Mirrored copy: destination (X + w - 1 - i, Y + j) takes source (sx + i, sy + j).
    static void CopyInversion(const Surface& d, int64_t X, int64_t Y, int64_t w, int64_t h, const Source& s,
                              int64_t sx, int64_t sy) {
        const RZ_GrpContext& c = *d.ctx;
        P* dst = reinterpret_cast<P*>(d.pixels);
        const S* src = reinterpret_cast<const S*>(s.pixels);
        for (int64_t j = h - 1; j >= 0; --j) {
            P* row = dst + (Y + j) * d.width + X + w - 1;
            const S* from = src + (sy + j) * s.width + sx;
            for (int64_t i = 0; i < w; ++i) Put<P>(row - i, from[i], Colour<P, S>(from[i]), c);
        }
    }

    // Scaled copy over destination columns [L, re) and rows [T, be) relative to (X, Y); map holds
    // the source column of each (kNone where there is none).
    static void CopyScale(const Surface& d, int64_t X, int64_t Y, int64_t L, int64_t re, int64_t T, int64_t be,
                          const uint16_t* map, int64_t scaleY, const Source& s, int64_t sy, int64_t h) {
        const RZ_GrpContext& c = *d.ctx;
        P* dst = reinterpret_cast<P*>(d.pixels);
        const S* src = reinterpret_cast<const S*>(s.pixels);
        for (int64_t r = T; r < be; ++r) {
            const int64_t row = scaleY == 0 ? 0 : Clamp128((static_cast<__int128>(r) * 4096) / scaleY);
            if (row >= h || sy + row < 0 || sy + row >= s.height) continue;
            P* out = dst + (Y + r) * d.width + X + L;
            const S* from = src + (sy + row) * s.width;
            for (int64_t k = 0; k < re - L; ++k) {
                if (map[k] == kNone) continue;
                Put<P>(out + k, from[map[k]], Colour<P, S>(from[map[k]]), c);
            }
        }
    }

    // Rotated copy: every source pixel goes, sampled twice each way, to its turned place.
    static void CopyRotate(const Surface& d, int64_t X, int64_t Y, int64_t w, int64_t h, const Source& s, int64_t sx,
                           int64_t sy) {
        const RZ_GrpContext& c = *d.ctx;
        int32_t angle = c.angle % 4096;
        if (angle < 0) angle += 4096;
        const int64_t cs = __Cos12(angle);
        const int64_t sn = angle < 2048 ? g_sinTable[angle] : -g_sinTable[angle - 2048];
        const int mode = c.rotateMode;
        if (mode < 0 || mode > 2) return;
        P* dst = reinterpret_cast<P*>(d.pixels);
        const S* src = reinterpret_cast<const S*>(s.pixels);
        // Only the source columns and rows inside the source frame buffer are visited.
        const int64_t c0 = std::max<int64_t>(sx, 0), c1 = std::min(sx + w, s.width);
        const int64_t r0 = std::max<int64_t>(sy, 0), r1 = std::min(sy + h, s.height);
        for (int64_t row = r0; row < r1; ++row) {
            for (int64_t jj = 0; jj < 2; ++jj) {
                const __int128 j = 2 * static_cast<__int128>(row - sy) + jj;
                for (int64_t col = c0; col < c1; ++col) {
                    const S pixel = src[row * s.width + col];
                    for (int64_t ii = 0; ii < 2; ++ii) {
                        const __int128 i = 2 * static_cast<__int128>(col - sx) + ii;
                        __int128 dx, dy;
                        if (mode == 0) {
                            dx = X + (i >> 1);
                            dy = Y + (h >> 1) + (((j - h) * cs) >> 13);
                        } else if (mode == 1) {
                            dx = X + (w >> 1) + (((i - w) * cs) >> 13);
                            dy = Y + (j >> 1);
                        } else {
                            dx = X + (w >> 1) + (((i - w) * cs - (j - h) * sn) >> 13);
                            dy = Y + (h >> 1) + (((i - w) * sn + (j - h) * cs) >> 13);
                        }
                        if (dx < d.left || dx >= d.right || dy < d.top || dy >= d.bottom) continue;
                        Put<P>(dst + static_cast<int64_t>(dy) * d.width + static_cast<int64_t>(dx), pixel,
                               Colour<P, S>(pixel), c);
                    }
                }
            }
        }
    }

    static constexpr uint16_t kNone = 0xFFFF;
};

// The copy of RZFB_grpCopyFrameBuffer for one pair of pixel sizes.
template <class P, class S>
void CopyFrameBuffer(const Surface& d, int64_t X, int64_t Y, int64_t w, int64_t h, const Source& s, int64_t sx,
                     int64_t sy) {
    using C = Copier<P, S>;
    const RZ_GrpContext& c = *d.ctx;
    if (c.angle != 0) {
        if (w >= 1 && h >= 1) C::CopyRotate(d, X, Y, w, h, s, sx, sy);
        return;
    }
    const bool unscaled = (c.scale[0] & ~4096) == 0 && (c.scale[1] & ~4096) == 0;
    if (unscaled) {
        // The destination columns and rows that are inside the bounds and whose source pixel
        // lies inside the source frame buffer.
        int64_t x0 = std::max(X, d.left), x1 = std::min(X + w, d.right);
        if (c.mirror == 0) {
            x0 = std::max(x0, X - sx);
            x1 = std::min(x1, X - sx + s.width);
        } else {
            x0 = std::max(x0, X + w + sx - s.width);
            x1 = std::min(x1, X + w + sx);
        }
        const int64_t y0 = std::max({Y, d.top, Y - sy}), y1 = std::min({Y + h, d.bottom, Y - sy + s.height});
        if (x1 - x0 < 1 || y1 - y0 < 1) return;
        if (c.mirror == 0)
            C::Copy(d, x0, y0, x1 - x0, y1 - y0, s, sx + x0 - X, sy + y0 - Y);
        else
            C::CopyInversion(d, x0, y0, x1 - x0, y1 - y0, s, sx + X + w - x1, sy + y0 - Y);
        return;
    }
    if (w < 1 || h < 1) return;
    const int64_t sw = Clamp128((static_cast<__int128>(c.scale[0]) * w) >> 12);
    const int64_t sh = Clamp128((static_cast<__int128>(c.scale[1]) * h) >> 12);
    const int64_t L = std::max<int64_t>(d.left - X, 0), T = std::max<int64_t>(d.top - Y, 0);
    int64_t re = sw - std::max<int64_t>(X + sw - d.right, 0);
    const int64_t be = sh - std::max<int64_t>(Y + sh - d.bottom, 0);
    // The column map holds one entry a column of the screen frame buffer: wider copies are cut.
    if (re - L > __w) re = L + __w;
    if (re - L < 1 || be - T < 1) return;
    uint16_t* map = static_cast<uint16_t*>(__fastPtrID);
    for (int64_t col = L; col < re; ++col) {
        const int64_t m = c.scale[0] == 0 ? 0 : Clamp128((static_cast<__int128>(col) * 4096) / c.scale[0]);
        const int64_t from = c.mirror ? w - 1 - m : m;
        const bool inside = m >= 0 && m < w && sx + from >= 0 && sx + from < s.width;
        map[col - L] = inside ? static_cast<uint16_t>(sx + from) : C::kNone;
    }
    C::CopyScale(d, X, Y, L, re, T, be, map, c.scale[1], s, sy, h);
}

// ---- Image records ----

enum { kImageFields = 9 };

int64_t* ImageRecord(RZ_Handle image) {
    if (image == 0) return nullptr;
    return static_cast<int64_t*>(__getPoint(reinterpret_cast<void*>(image)));
}

// A new image record with a 16-bit frame-buffer record of width x height over the pixel block
// (which may be null for an empty frame buffer); 0 when a record cannot be had.
RZ_Handle NewImage(int64_t width, int64_t height, void* pixels) {
    void* fbHandle = __Alloc(sizeof(RZ_GrpFrameBuffer));
    RZ_GrpFrameBuffer* fb = fbHandle ? static_cast<RZ_GrpFrameBuffer*>(__getPoint(fbHandle)) : nullptr;
    void* imageHandle = fb ? __Alloc(kImageFields * sizeof(int64_t)) : nullptr;
    int64_t* image = imageHandle ? static_cast<int64_t*>(__getPoint(imageHandle)) : nullptr;
    if (image == nullptr) {
        if (imageHandle) __Free(imageHandle);
        if (fbHandle) __Free(fbHandle);
        return 0;
    }
    if (pixels != nullptr) *fb = RZ_GrpFrameBuffer{width, height, 2 * width, 16, reinterpret_cast<int64_t>(pixels)};
    std::memset(image, 0, kImageFields * sizeof(int64_t));
    image[0] = reinterpret_cast<int64_t>(fbHandle);
    return reinterpret_cast<RZ_Handle>(imageHandle);
}

// Decodes n bytes of image data into a new image: 1, or 0 when the data is no image the
// decoders read (nothing is created then).
RZ_Int DecodeInto(RZ_Handle* out, const uint8_t* data, int64_t n) {
    if (out == nullptr || data == nullptr || n < 1 || n > INT32_MAX) return 0;
    GLTextureData tex{};
    if (!DecodeImage4GL(&tex, data, static_cast<int32_t>(n), 0, IMAGE_FORMAT_RGB565)) {
        Log("DecodeInto", __LINE__, "the image data cannot be decoded");
        return 0;
    }
    // The decoder's pixels come from the platform's allocator: they move into a block of the
    // hooks, which destroying the image frees.
    const uint32_t bytes = static_cast<uint32_t>(2 * static_cast<int64_t>(tex.width) * tex.height);
    void* block = tex.width > 0 && tex.height > 0 ? __Alloc(bytes) : nullptr;
    void* pixels = block ? __getPoint(block) : nullptr;
    RZ_Handle image = 0;
    if (pixels != nullptr) {
        std::memcpy(pixels, tex.pixels, bytes);
        image = NewImage(tex.width, tex.height, block);
    }
    RZ_knlFree(tex.pixels);
    if (image == 0) {
        if (block) __Free(block);
        Log("DecodeInto", __LINE__, "out of memory");
        return 0;
    }
    *out = image;
    return 1;
}

}  // namespace

const int16_t* const g_sinTable = MakeSinTable();

int32_t __Cos12(int32_t a) {
    if (a < 1024) return g_sinTable[a + 1024];
    if (a < 3072) return -g_sinTable[a - 1024];
    return g_sinTable[a - 3072];
}

}  // namespace rzfb

using namespace rzfb;

void RZFB_grpCopyFrameBuffer(RZ_Handle dst, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle src, RZ_Int sx,
                             RZ_Int sy, RZ_Handle ctx) {
    Surface d;
    Source s;
    if (!Resolve(dst, ctx, &d) || !ResolveSource(src, &s)) return;
    const int64_t X = Clamp(Clamp(x) + d.ctx->offset[0]), Y = Clamp(Clamp(y) + d.ctx->offset[1]);
    w = Clamp(w);
    h = Clamp(h);
    sx = Clamp(sx);
    sy = Clamp(sy);
    if (__bpp == 16)
        CopyFrameBuffer<uint16_t, uint16_t>(d, X, Y, w, h, s, sx, sy);
    else if (s.bpp == 16)
        CopyFrameBuffer<uint32_t, uint16_t>(d, X, Y, w, h, s, sx, sy);
    else
        CopyFrameBuffer<uint32_t, uint32_t>(d, X, Y, w, h, s, sx, sy);
}

// ---- Images ----

RZ_Int RZFB_grpCreateImage(RZ_Handle* out, const uint8_t* data, RZ_Int start, RZ_Int length) {
    if (out) *out = 0;
    if (data == nullptr) return 0;
    void* handle = const_cast<uint8_t*>(data);
    const uint8_t* bytes = static_cast<const uint8_t*>(__getPoint(handle));
    const RZ_Int ok = start >= 0 && start <= length ? DecodeInto(out, bytes, length - start) : 0;
    __Free(handle);  // the data always belongs to the call
    return ok;
}

RZ_Int RZFB_grpCreateImageWithFilename(RZ_Handle* out, const char* name, RZ_Int, RZ_Int, RZ_Int source) {
    if (out) *out = 0;
    uint8_t* block = nullptr;
    int64_t size = 0;
    const int32_t r = GRP_ReadImageSource(name, source, &block, &size);
    if (r != 1) return r;
    // The block is the platform allocator's, so it goes back there.
    const RZ_Int ok = DecodeInto(out, block, size);
    RZ_knlFree(block);
    return ok;
}

RZ_Int RZFB_grpCreateImageFromMemory(RZ_Handle* out, const void* data, RZ_Int width, RZ_Int height, RZ_Int format) {
    if (out == nullptr || data == nullptr) return 0;
    void* handle = const_cast<void*>(data);
    if (width < 1 || height < 1 || width > RZFB_MAX_SIDE || height > RZFB_MAX_SIDE) {
        Log("RZFB_grpCreateImageFromMemory", __LINE__, "an image of no size or too large");
        __Free(handle);
        return 0;
    }
    const RZ_Handle image = NewImage(width, height, nullptr);
    if (image == 0) {
        __Free(handle);
        return 0;
    }
    *out = image;
    RZ_GrpFrameBuffer* fb =
        static_cast<RZ_GrpFrameBuffer*>(__getPoint(reinterpret_cast<void*>(ImageRecord(image)[0])));
    const int64_t count = width * height;
    void* block = handle;
    if (format == 1 || format == 5) {
        block = __Alloc(static_cast<uint32_t>(2 * count));
        uint16_t* px = block ? static_cast<uint16_t*>(__getPoint(block)) : nullptr;
        const uint8_t* in = static_cast<const uint8_t*>(__getPoint(handle));
        if (px == nullptr || in == nullptr) {
            if (block) __Free(block);
            __Free(handle);
            return 0;
        }
        for (int64_t i = 0; i < count; ++i) {
            if (format == 1) {
                const uint32_t v = (static_cast<uint32_t>(in[i]) << 8) & 0xF800;
                px[i] = static_cast<uint16_t>(v | v >> 11 | v >> 5);
            } else {
                const uint8_t* p = in + 4 * i;
                px[i] = p[3] == 0 ? 0xF81F
                                  : static_cast<uint16_t>(((p[0] << 8) & 0xF800) | ((p[1] << 3) & 0x7E0) | (p[2] >> 3));
            }
        }
        __Free(handle);
    } else if (format != 2) {
        Log("RZFB_grpCreateImageFromMemory", __LINE__, "unsupported pixel format");
        __Free(handle);
        return 0;
    }
    *fb = RZ_GrpFrameBuffer{width, height, 2 * width, 16, reinterpret_cast<int64_t>(block)};
    return 1;
}

void RZFB_grpDestroyImage(RZ_Handle image) {
    int64_t* rec = ImageRecord(image);
    if (rec == nullptr || rec[0] == 0) return;
    void* fbHandle = reinterpret_cast<void*>(rec[0]);
    if (RZ_GrpFrameBuffer* fb = static_cast<RZ_GrpFrameBuffer*>(__getPoint(fbHandle))) {
        if (fb->id != 0) __Free(reinterpret_cast<void*>(fb->id));
        *fb = RZ_GrpFrameBuffer{};
    }
    __Free(fbHandle);
    std::memset(rec, 0, kImageFields * sizeof(int64_t));
    __Free(reinterpret_cast<void*>(image));
}

RZ_Handle RZFB_grpGetImageFrameBuffer(RZ_Handle image) {
    const int64_t* rec = ImageRecord(image);
    return rec ? static_cast<RZ_Handle>(rec[0]) : 0;
}

RZ_Int RZFB_grpGetImageProperty(RZ_Handle image, RZ_Int id) {
    const int64_t* rec = ImageRecord(image);
    if (rec == nullptr) return 0;
    switch (id) {
    case 1: return rec[4];
    case 2: return rec[3];
    case 3: return rec[2];
    case 4: return RZFB_GRP_GET_FRAME_BUFFER_WIDTH(static_cast<RZ_Handle>(rec[0]));
    case 5: return RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(static_cast<RZ_Handle>(rec[0]));
    case 6: return RZFB_GRP_GET_FRAME_BUFFER_BPP(static_cast<RZ_Handle>(rec[0]));
    default: return 0;
    }
}

void RZFB_grpDrawImage(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx, RZ_Int sy,
                       RZ_Handle ctx) {
    RZFB_grpCopyFrameBuffer(fb, x, y, w, h, RZFB_grpGetImageFrameBuffer(image), sx, sy, ctx);
}
