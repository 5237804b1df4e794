/*
 * Decodes sprite entries into SPRITE records and draws indexed sprites into the main frame buffer.
 * SPR_Create reads the flag, size, origin and colour count from the header. It then takes either a
 * palette, converted through GRP_procConvertPalette, followed by packed pixels, or 16-bit
 * direct-colour values. Every draw first goes through prepare, which fills a Blit with the data,
 * the palette (toned when tones are active) and a pixel writer chosen from the pixel size and
 * filters. Plain and mirrored draws walk rows with a running bit shift in blit_rows. Rotated and
 * scaled draws map each destination pixel back into the sprite in blit_mapped. Positions are moved
 * by GRP_nDisplayBX/BY and clipped to GRP_nClipBX..EX and GRP_nClipBY..EY.
 */
#include "graphics/i_sprite.h"

#include <algorithm>
#include <cstring>

#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snapal.h"
#include "ui/s_ui_control.h"

namespace {

// Coordinates are widened before anything is added, so no sum or product can overflow.
typedef int64_t Coord;

// Bits per pixel of an indexed sprite with n palette entries.
uint32_t bits_for_colors(uint32_t n) {
    // The count comes from a header byte plus one, so it runs 1..256. For example, 3 colours give
    // 2 bits and 17 give 8.
    if (n <= 2) return 1;
    if (n <= 4) return 2;
    if (n <= 16) return 4;
    return 8;
}

// Bytes in one packed row.
uint32_t row_bytes(uint32_t width, uint32_t bits) { return (width * bits + 7) / 8; }

// A frame-buffer pixel of GRP_nBPP (at most 4) bytes, little-endian.
uint32_t read_pixel(const uint8_t* p) {
    // Bytes of a pixel beyond the fourth are ignored.
    uint32_t v = 0;
    const uint32_t n = std::min<uint32_t>(GRP_nBPP, 4);
    for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

uint32_t pixel_mask() {
    const uint32_t n = std::min<uint32_t>(GRP_nBPP, 4);
    // A 2-byte pixel gives 0xFFFF. Four bytes take their own branch because shifting a 32-bit
    // value by 32 is undefined.
    return n >= 4 ? 0xFFFFFFFFu : ((1u << (8 * n)) - 1);
}

// Index of source pixel (sx, sy) of packed data with the given bits per pixel and row stride
// in bits.
inline uint32_t index_at(const uint8_t* data, uint32_t bits, uint32_t mask, uint64_t stride, Coord sx, Coord sy) {
    const uint64_t p = static_cast<uint64_t>(sx) * bits + static_cast<uint64_t>(sy) * stride;
    // Pixels are packed from the high bits down. At 4 bits, sx 3 and sy 0 give p = 12, which is
    // byte 1 with shift 8 - 4 - 4 = 0, the low nibble.
    return (static_cast<uint32_t>(data[p >> 3]) >> (8 - (p & 7) - bits)) & mask;
}

// Records the highest and next-highest palette index the pixels use.
void scan_indices(SPRITE* s) {
    // -1 means no index has been seen, which is what a sprite without pixels keeps.
    int32_t top = -1, next = -1;
    const uint32_t bits = s->nBits, mask = (1u << bits) - 1;
    const uint64_t stride = static_cast<uint64_t>(row_bytes(s->nWidth, bits)) * 8;
    for (Coord sy = 0; sy < s->nHeight; ++sy) {
        for (Coord sx = 0; sx < s->nWidth; ++sx) {
            const int32_t idx = static_cast<int32_t>(index_at(s->pData, bits, mask, stride, sx, sy));
            // A repeat of the top index changes nothing. Pixels 3, 5, 5, 2 end with top 5 and next
            // 3.
            if (idx > top) {
                next = top;
                top = idx;
            } else if (idx < top && idx > next) {
                next = idx;
            }
        }
    }
    // Both values fit in int16_t because indices are at most 255.
    s->nTopIndex = static_cast<int16_t>(top);
    s->nNextIndex = static_cast<int16_t>(next);
}

// Palette colours a draw reads: one past the highest used index that is not transparent.
uint32_t needed_colors(const SPRITE* s) {
    // When the top index is the transparent one, the next index sets the count. With top 7
    // transparent and next 4, five colours are needed. When every pixel is transparent, next is -1
    // and the count is 0.
    const int32_t top = s->nTopIndex == s->nTransparent ? s->nNextIndex : s->nTopIndex;
    return static_cast<uint32_t>(top + 1);
}

// --- pixel writers -----------------------------------------------------------------------------

struct WriteNormal2 {
    static constexpr uint32_t kSize = 2;
    static void put(uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 2); }
};
struct WriteNormal4 {
    static constexpr uint32_t kSize = 4;
    static void put(uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 4); }
};
// RGB565 in and out: the three table lookups of the filtered writer without its calls.
struct WriteFilter565 {
    static constexpr uint32_t kSize = 2;
    static void put(uint8_t* d, const uint8_t* s) {
        uint16_t dp, sp;
        std::memcpy(&dp, d, 2);
        std::memcpy(&sp, s, 2);
        // Each channel pair indexes a 32 x 32 table as destination times 32 plus source. Green
        // takes bits 6..10, the upper five of its six bits.
        const uint32_t r = GRP_pFilter[((dp >> 11) & 31) * 32 + ((sp >> 11) & 31)];
        const uint32_t g = GRP_pFilter[((dp >> 6) & 31) * 32 + ((sp >> 6) & 31)];
        const uint32_t b = GRP_pFilter[(dp & 31) * 32 + (sp & 31)];
        const uint16_t out = static_cast<uint16_t>(GRP_GetPixelFromRGB_565(r, g, b));
        std::memcpy(d, &out, 2);
    }
};
struct WriteFilter2 {
    static constexpr uint32_t kSize = 2;
    static void put(uint8_t* d, const uint8_t* s) { GRP_CopyPixel_Filter2(d, s); }
};
struct WriteFilter4 {
    static constexpr uint32_t kSize = 4;
    static void put(uint8_t* d, const uint8_t* s) { GRP_CopyPixel_Filter4(d, s); }
};

enum Writer { kNormal2, kNormal4, kFilter565, kFilter2, kFilter4 };

// Everything one blit needs, made ready once per call.
struct Blit {
    // The palette holds GRP_nBPP bytes per colour; stride and bpl are in bits per source row and
    // bytes per frame-buffer line.
    const uint8_t* data;
    uint32_t bits;
    uint32_t mask;
    uint64_t stride;       // bits per source row
    const uint8_t* palette;
    uint32_t transparent;
    Coord w, h;
    uint8_t* fb;
    uint32_t bpl;
    Writer writer;
};

// Readies a blit; false when the sprite draws nothing (null, not indexed, no pixels, no palette
// or a palette with fewer colours than its pixels use, or a pixel size without blit paths).
bool prepare(const SPRITE* s, Blit* b) {
    // Direct-colour sprites have no SPR_FLAG_INDEXED and nBits 0, so no draw path shows them.
    if (s == nullptr || s->pData == nullptr || (s->nFlag & SPR_FLAG_INDEXED) == 0 || s->nBits == 0) return false;
    if (s->nWidth == 0 || s->nHeight == 0) return false;
    // Writers exist only for 2- and 4-byte pixels, which is what makes idx * W::kSize address the
    // palette correctly.
    if (GRP_nBPP != 2 && GRP_nBPP != 4) return false;
    if (GRP_MainFrameBuffer == 0) return false;
    uint8_t* fb = static_cast<uint8_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
    if (fb == nullptr) return false;

    const uint32_t need = needed_colors(s);
    if (need == 0) return false;  // every pixel is transparent
    // If the pixels reach index 9, ten colours are needed, and a sprite with nColorCount 8 is
    // refused. Palette reads therefore stay within the colours.
    if (s->pPalette == nullptr || s->nColorCount < need) return false;

    b->palette = s->pPalette;
    // GRP_pExtraPalette is shared, so the Blit's palette holds the toned colours only until the
    // next toned prepare.
    if (GRP_nColorToneCount > 0) {
        // Only the colours the pixels can reach are toned; the sprite's palette is untouched.
        GRP_ApplyColorTone(GRP_pExtraPalette, s->pPalette, need);
        b->palette = GRP_pExtraPalette;
    }
    b->data = s->pData;
    b->bits = s->nBits;
    b->mask = (1u << s->nBits) - 1;
    b->stride = static_cast<uint64_t>(row_bytes(s->nWidth, s->nBits)) * 8;
    b->transparent = s->nTransparent;
    b->w = s->nWidth;
    b->h = s->nHeight;
    b->fb = fb;
    b->bpl = GRP_nBPL;
    // The 565 fast path is taken only when both conversion procs are the 565 ones, because
    // WriteFilter565 assumes that bit layout.
    if (GRP_nFilterCount > 0) {
        // The filter table is built here, before any writer reads GRP_pFilter.
        GRP_MakeFilter();
        if (GRP_nBPP == 4) {
            b->writer = kFilter4;
        } else if (GRP_procGetRGBFromPixel == GRP_GetRGBFromPixel_565 && GRP_procGetPixelFromRGB == GRP_GetPixelFromRGB_565) {
            b->writer = kFilter565;
        } else {
            b->writer = kFilter2;
        }
    } else {
        b->writer = GRP_nBPP == 4 ? kNormal4 : kNormal2;
    }
    return true;
}

// Calls fn.template operator()<W>() with the writer type of the blit.
template <class F>
void with_writer(Writer w, F&& fn) {
    // Turns the runtime writer into a template argument so each inner loop calls its put directly.
    // Together with the pixel size and direction, each combination gets its own loop.
    switch (w) {
        case kNormal2: fn.template operator()<WriteNormal2>(); break;
        case kNormal4: fn.template operator()<WriteNormal4>(); break;
        case kFilter565: fn.template operator()<WriteFilter565>(); break;
        case kFilter2: fn.template operator()<WriteFilter2>(); break;
        case kFilter4: fn.template operator()<WriteFilter4>(); break;
    }
}

// Unrotated rows: destination columns x0..x1 and rows y0..y1 (clipped, inclusive); the source
// column at x0 is sx0 and moves by DIR per pixel, the source row at y0 is sy0 and moves by dy.
// The index is unpacked with a running shift.
template <class W, uint32_t BITS, int DIR>
void blit_rows(const Blit& b, Coord x0, Coord x1, Coord y0, Coord y1, Coord sx0, Coord sy0, Coord dy) {
    // Shifts start at top_shift for the leftmost pixel of a byte. At 2 bits, going forward reads
    // shifts 6, 4, 2, 0 and then moves to the next byte. Going backward reads 0, 2, 4, 6 and then
    // the previous byte.
    constexpr uint32_t mask = (1u << BITS) - 1;
    constexpr int32_t top_shift = 8 - static_cast<int32_t>(BITS);
    const uint8_t* data = b.data;
    const uint8_t* palette = b.palette;
    const uint32_t transparent = b.transparent;
    Coord sy = sy0;
    for (Coord py = y0; py <= y1; ++py, sy += dy) {
        // The bit position is worked out once per row. Later columns only step the byte and shift,
        // while sy moves by dy, which is -1 when upside down.
        const uint64_t p = static_cast<uint64_t>(sx0) * BITS + static_cast<uint64_t>(sy) * b.stride;
        int64_t byte = static_cast<int64_t>(p >> 3);
        int32_t shift = top_shift - static_cast<int32_t>(p & 7);
        uint8_t* dst = b.fb + static_cast<size_t>(x0) * W::kSize + static_cast<size_t>(py) * b.bpl;
        for (Coord px = x0; px <= x1; ++px, dst += W::kSize) {
            const uint32_t idx = (static_cast<uint32_t>(data[byte]) >> shift) & mask;
            // The transparent index leaves the frame-buffer pixel as it was.
            if (idx != transparent) W::put(dst, palette + idx * W::kSize);
            if constexpr (BITS == 8) {
                // At 8 bits the shift stays 0 and only the byte moves.
                byte += DIR;
            } else if constexpr (DIR > 0) {
                shift -= static_cast<int32_t>(BITS);
                if (shift < 0) {
                    ++byte;
                    shift = top_shift;
                }
            } else {
                shift += static_cast<int32_t>(BITS);
                if (shift > top_shift) {
                    --byte;
                    shift = 0;
                }
            }
        }
    }
}

template <class W, uint32_t BITS>
void blit_rows_dir(const Blit& b, Coord x0, Coord x1, Coord y0, Coord y1, Coord sx0, int dx, Coord sy0, Coord dy) {
    // Picks the direction at compile time so the inner loop has no per-pixel branch on it.
    if (dx > 0) {
        blit_rows<W, BITS, 1>(b, x0, x1, y0, y1, sx0, sy0, dy);
    } else {
        blit_rows<W, BITS, -1>(b, x0, x1, y0, y1, sx0, sy0, dy);
    }
}

// Mirrored or plain unrotated draw (mode bit 0 left-right, bit 1 upside down).
void draw_flip(const SPRITE* s, int32_t x, int32_t y, int32_t mode) {
    Blit b;
    if (!prepare(s, &b)) return;
    // The display offset is added before clipping, so clip bounds are in frame-buffer coordinates.
    const Coord X = static_cast<Coord>(x) + GRP_nDisplayBX, Y = static_cast<Coord>(y) + GRP_nDisplayBY;
    const bool fx = (mode & 1) != 0, fy = (mode & 2) != 0;
    // The origin lands on X either way. With w 10, nOriginX 2 and X 100, the plain draw spans
    // 98..107. The mirrored draw spans 93..102, and its column 100 reads source column 9 - 7 = 2.
    const Coord left = fx ? X + s->nOriginX - (b.w - 1) : X - s->nOriginX;
    const Coord top = fy ? Y + s->nOriginY - (b.h - 1) : Y - s->nOriginY;
    const Coord right = left + b.w - 1, bottom = top + b.h - 1;
    const Coord x0 = std::max<Coord>(left, GRP_nClipBX), x1 = std::min<Coord>(right, GRP_nClipEX);
    const Coord y0 = std::max<Coord>(top, GRP_nClipBY), y1 = std::min<Coord>(bottom, GRP_nClipEY);
    // A sprite clipped away on either axis draws nothing.
    if (x1 - x0 + 1 < 1 || y1 - y0 + 1 < 1) return;
    // The first drawn column may be clipped, so sx0 is counted from the left edge, or from the
    // right end when mirrored.
    const Coord sx0 = fx ? (b.w - 1) - (x0 - left) : x0 - left;
    const Coord sy0 = fy ? (b.h - 1) - (y0 - top) : y0 - top;
    const int dx = fx ? -1 : 1;
    const Coord dy = fy ? -1 : 1;
    with_writer(b.writer, [&]<class W>() {
        switch (b.bits) {
            case 1: blit_rows_dir<W, 1>(b, x0, x1, y0, y1, sx0, dx, sy0, dy); break;
            case 2: blit_rows_dir<W, 2>(b, x0, x1, y0, y1, sx0, dx, sy0, dy); break;
            case 4: blit_rows_dir<W, 4>(b, x0, x1, y0, y1, sx0, dx, sy0, dy); break;
            // bits_for_colors yields only 1, 2, 4 or 8, so the default case is 8.
            default: blit_rows_dir<W, 8>(b, x0, x1, y0, y1, sx0, dx, sy0, dy); break;
        }
    });
}

// A destination box, half-open: columns [l, r), rows [t, bt).
struct Box {
    // Half-open edges, so a width is r - l.
    Coord l, r, t, bt;
};

// Mapped draw: every pixel of the clipped box is mapped back into the sprite by map(px, py,
// sx, sy), then mirrored (mode bits 0 and 1); it is drawn when it falls inside the sprite.
template <class W, class Map>
void blit_mapped(const Blit& b, Box box, int32_t mode, const Map& map) {
    box.l = std::max<Coord>(box.l, GRP_nClipBX);
    box.t = std::max<Coord>(box.t, GRP_nClipBY);
    // The inclusive clip ends become half-open bounds by adding one.
    if (box.r > GRP_nClipEX) box.r = static_cast<Coord>(GRP_nClipEX) + 1;
    if (box.bt > GRP_nClipEY) box.bt = static_cast<Coord>(GRP_nClipEY) + 1;
    if (box.l >= box.r || box.t >= box.bt) return;
    const bool fx = (mode & 1) != 0, fy = (mode & 2) != 0;
    for (Coord py = box.t; py < box.bt; ++py) {
        uint8_t* dst = b.fb + static_cast<size_t>(box.l) * W::kSize + static_cast<size_t>(py) * b.bpl;
        for (Coord px = box.l; px < box.r; ++px, dst += W::kSize) {
            Coord sx, sy;
            // The map gives unmirrored source coordinates, and mirroring is applied afterwards.
            // The turn is therefore about the mirrored origin worked out by the caller.
            map(px, py, sx, sy);
            if (fx) sx = b.w - 1 - sx;
            if (fy) sy = b.h - 1 - sy;
            // The box only bounds the result. Points that map outside the sprite, such as corners
            // of a turned box, are skipped.
            if (sx < 0 || sx >= b.w || sy < 0 || sy >= b.h) continue;
            const uint32_t idx = index_at(b.data, b.bits, b.mask, b.stride, sx, sy);
            if (idx != b.transparent) W::put(dst, b.palette + idx * W::kSize);
        }
    }
}

template <class Map>
void draw_mapped(const Blit& b, const Box& box, int32_t mode, const Map& map) {
    with_writer(b.writer, [&]<class W>() { blit_mapped<W>(b, box, mode, map); });
}

// Bounding box of the four corners of a w x h rectangle turned by (C, S) hundredths about c.
Box rotated_box(Coord cx, Coord cy, Coord w, Coord h, Coord C, Coord S) {
    // Corners are in hundredths until the final division, which truncates toward zero. With C 100
    // and S 0, a 10 x 5 sprite gives columns cx..cx+9 and rows cy..cy+4.
    const Coord xs[4] = {0, w * C, -h * S, w * C - h * S};
    const Coord ys[4] = {0, w * S, h * C, w * S + h * C};
    const Coord minx = *std::min_element(xs, xs + 4), maxx = *std::max_element(xs, xs + 4);
    const Coord miny = *std::min_element(ys, ys + 4), maxy = *std::max_element(ys, ys + 4);
    return Box{cx + minx / 100, cx + maxx / 100, cy + miny / 100, cy + maxy / 100};
}

// Rotation about the (mirrored) origin, then mirroring of the source.
void draw_rotate(const SPRITE* s, int32_t x, int32_t y, int32_t mode, int32_t angle) {
    Blit b;
    if (!prepare(s, &b)) return;
    const Coord X = static_cast<Coord>(x) + GRP_nDisplayBX, Y = static_cast<Coord>(y) + GRP_nDisplayBY;
    const Coord w = b.w, h = b.h;
    // The origin is mirrored first so that the pivot is the origin of the image as it will appear.
    const Coord ox = (mode & 1) ? w - 1 - s->nOriginX : s->nOriginX;
    const Coord oy = (mode & 2) ? h - 1 - s->nOriginY : s->nOriginY;
    // Right angles take exact maps with no trig. At 90, source (ox, oy) maps to px = cx - oy = X
    // and py = cy + ox = Y, so the origin stays on (X, Y).
    if (angle == 90) {
        const Coord cx = X + oy, cy = Y - ox;
        draw_mapped(b, Box{cx - (h - 1), cx + 1, cy, cy + w}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = py - cy;
            sy = cx - px;
        });
    } else if (angle == 180) {
        const Coord cx = X + ox, cy = Y + oy;
        draw_mapped(b, Box{cx - (w - 1), cx + 1, cy - (h - 1), cy + 1}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = cx - px;
            sy = cy - py;
        });
    } else if (angle == 270) {
        const Coord cx = X - oy, cy = Y + ox;
        draw_mapped(b, Box{cx, cx + h, cy - (w - 1), cy + 1}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = cy - py;
            sy = px - cx;
        });
    } else {
        // cx, cy is where source (0, 0) lands: the origin turned by (C, S), taken back from (X,
        // Y). The map turns each destination offset back the other way.
        const Coord C = MATH_Cos100(angle), S = MATH_Sin100(angle);
        const Coord cx = X - (C * ox - S * oy) / 100, cy = Y - (S * ox + C * oy) / 100;
        draw_mapped(b, rotated_box(cx, cy, w, h, C, S), mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = ((px - cx) * C + (py - cy) * S) / 100;
            sy = ((py - cy) * C - (px - cx) * S) / 100;
        });
    }
}

// Mirroring, rotation and scaling in percent.
void draw_ex(const SPRITE* s, int32_t x, int32_t y, int32_t mode, int32_t angle, int32_t scale) {
    // A scale of zero or below draws nothing, which also keeps k out of every divisor.
    if (scale <= 0) return;
    Blit b;
    if (!prepare(s, &b)) return;
    const Coord X = static_cast<Coord>(x) + GRP_nDisplayBX, Y = static_cast<Coord>(y) + GRP_nDisplayBY;
    const Coord w = b.w, h = b.h, k = scale;
    const Coord ox = (mode & 1) ? w - 1 - s->nOriginX : s->nOriginX;
    const Coord oy = (mode & 2) ? h - 1 - s->nOriginY : s->nOriginY;
    // At scale 150, a width of 10 gives sw 15 and ox 3 gives sox 4. Destination offset 14 maps
    // back to source column 1400 / 150 = 9.
    const Coord sw = w * k / 100, sh = h * k / 100, sox = ox * k / 100, soy = oy * k / 100;
    if (angle == 0) {
        const Coord cx = X - sox, cy = Y - soy;
        draw_mapped(b, Box{cx, cx + sw, cy, cy + sh}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = (px - cx) * 100 / k;
            sy = (py - cy) * 100 / k;
        });
    } else if (angle == 90) {
        const Coord cx = X + soy, cy = Y - sox;
        // Columns cx - (sh - 1)..cx, the scaled height turned on its side.
        draw_mapped(b, Box{cx - (sh - 1), cx - (sh - 1) + sh, cy, cy + sw}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = (py - cy) * 100 / k;
            sy = (cx - px) * 100 / k;
        });
    } else if (angle == 180) {
        const Coord cx = X + sox, cy = Y + soy;
        draw_mapped(b, Box{cx - (sw - 1), cx - (sw - 1) + sw, cy - (sh - 1), cy - (sh - 1) + sh}, mode,
                    [=](Coord px, Coord py, Coord& sx, Coord& sy) {
                        sx = (cx - px) * 100 / k;
                        sy = (cy - py) * 100 / k;
                    });
    } else if (angle == 270) {
        const Coord cx = X - soy, cy = Y + sox;
        draw_mapped(b, Box{cx, cx + sh, cy - (sw - 1), cy - (sw - 1) + sw}, mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            sx = (cy - py) * 100 / k;
            sy = (px - cx) * 100 / k;
        });
    } else {
        const Coord C = MATH_Cos100(angle), S = MATH_Sin100(angle);
        // The origin is turned and then scaled, and each step truncates.
        const Coord cx = X - ((C * ox - S * oy) / 100) * k / 100;
        const Coord cy = Y - ((S * ox + C * oy) / 100) * k / 100;
        draw_mapped(b, rotated_box(cx, cy, sw, sh, C, S), mode, [=](Coord px, Coord py, Coord& sx, Coord& sy) {
            // The turned offset is cut to whole pixels before scaling back, so steps of the scaled
            // image follow the unscaled grid.
            sx = (((px - cx) * C + (py - cy) * S) / 100) * 100 / k;
            sy = (((py - cy) * C - (px - cx) * S) / 100) * 100 / k;
        });
    }
}

int32_t clamp32(Coord v) {
    // ex and ey can pass the int32_t range when x + w is large, so they are clamped before going
    // to GRP_SetClip.
    return static_cast<int32_t>(std::clamp<Coord>(v, INT32_MIN, INT32_MAX));
}

// First k >= 0 with origin + k * step past lo, for a tile covering [p - before, p - before + step - 1].
Coord first_tile(Coord origin, Coord step, Coord before, Coord lo) {
    // The tile at p is visible when p - before + step - 1 >= lo.
    const Coord need = lo + before - (step - 1) - origin;
    // A result of 0 means the first tile already reaches the clip.
    if (need <= 0) return 0;
    // Ceiling division. With origin 0, step 16, before 0 and lo 40, need is 25 and k is 2. The
    // tile at 32 covers 32..47 and includes 40, while the tile at 16 ends at 31.
    return (need + step - 1) / step;
}

}  // namespace

// nFlag and nTransparent are left as they were.
void SPR_Initialize(SPRITE* sprite) {
    if (sprite == nullptr) return;
    sprite->nWidth = sprite->nHeight = 0;
    sprite->nOriginX = sprite->nOriginY = 0;
    sprite->nPaletteSize = 0;
    sprite->pPalette = sprite->pOwnPalette = sprite->pData = nullptr;
    sprite->bOwnPalette = 1;
    sprite->nDataSize = 0;
    sprite->nColorCount = sprite->nOwnColorCount = 0;
    sprite->nBits = 0;
    sprite->nTopIndex = sprite->nNextIndex = -1;
}

// An assigned palette (bOwnPalette 0) is not freed. The final reinitialise leaves nothing for a
// later call to free.
void SPR_Destroy(SPRITE* sprite) {
    if (sprite == nullptr) return;
    if (sprite->bOwnPalette && sprite->pOwnPalette != nullptr) MEM_Free(sprite->pOwnPalette);
    if (sprite->pData != nullptr) MEM_Free(sprite->pData);
    SPR_Initialize(sprite);
}

int32_t SPR_Create(SPRITE* sprite, const uint8_t* data, uint32_t size) {
    if (sprite == nullptr) return 0;
    // Palettes and direct-colour values are converted to frame-buffer pixels at load time, so the
    // conversion proc and pixel size must already be set. Every failure ends in SPR_Destroy.
    if (data == nullptr || size < SPR_HEADER_SIZE || GRP_procConvertPalette == nullptr || GRP_nBPP == 0) {
        SPR_Destroy(sprite);
        return 0;
    }
    sprite->bOwnPalette = 1;
    sprite->nFlag = static_cast<uint8_t>(MEM_ReadUint8(data));
    // Width and height are single bytes, so at most 255.
    sprite->nWidth = static_cast<uint16_t>(MEM_ReadUint8(data + 1));
    sprite->nHeight = static_cast<uint16_t>(MEM_ReadUint8(data + 2));
    sprite->nOriginX = static_cast<int16_t>(MEM_ReadInt16(data + 3));
    sprite->nOriginY = static_cast<int16_t>(MEM_ReadInt16(data + 5));
    const uint32_t n = MEM_ReadUint8(data + 7) + 1;
    sprite->nTransparent = SPR_NO_TRANSPARENT;
    const uint32_t w = sprite->nWidth, h = sprite->nHeight;
    uint32_t pos = SPR_HEADER_SIZE;

    if (sprite->nFlag & SPR_FLAG_INDEXED) {
        sprite->nPaletteSize = static_cast<uint8_t>(n);  // 256 is kept as 0
        sprite->nBits = static_cast<uint8_t>(bits_for_colors(n));
        // A shared palette has no colour bytes in the entry. pPalette stays null, and draws are
        // refused until SPR_AssignPalette or SPR_SetPalette plus a colour count provide one. Its
        // colour key is index 0.
        if (sprite->nFlag & SPR_FLAG_SHARED) {
            if (sprite->nFlag & SPR_FLAG_COLORKEY) sprite->nTransparent = 0;
            sprite->bOwnPalette = 0;
        } else {
            // Stored colours take 2 bytes each, so 16 colours need 32 bytes after the header.
            if (static_cast<uint64_t>(pos) + 2ull * n > size) {
                SPR_Destroy(sprite);
                return 0;
            }
            uint8_t* palette = static_cast<uint8_t*>(MEM_Malloc(n * GRP_nBPP));
            if (palette == nullptr) {
                SPR_Destroy(sprite);
                return 0;
            }
            GRP_procConvertPalette(palette, data + pos, n);
            pos += 2 * n;
            sprite->pPalette = sprite->pOwnPalette = palette;
            sprite->nColorCount = sprite->nOwnColorCount = static_cast<uint16_t>(n);
            if (sprite->nFlag & SPR_FLAG_COLORKEY) {
                // The key is the first colour that equals COLOR_nValue[2]. With no match the
                // sprite has no transparent index.
                const int32_t key = SPR_FindTransparentIndex(palette, static_cast<int32_t>(n));
                sprite->nTransparent = static_cast<uint8_t>(key < 0 ? static_cast<int32_t>(SPR_NO_TRANSPARENT) : key);
            }
        }
        // The pixels must cover every row; a short entry is refused.
        const uint32_t rest = size - pos;
        // Width 5 at 4 bits is 3 bytes a row, so 3 rows need 9 bytes. Any bytes beyond are kept in
        // pData.
        if (static_cast<uint64_t>(row_bytes(w, sprite->nBits)) * h > rest) {
            SPR_Destroy(sprite);
            return 0;
        }
        if (rest > 0) {
            sprite->pData = static_cast<uint8_t*>(MEM_Malloc(rest));
            if (sprite->pData == nullptr) {
                SPR_Destroy(sprite);
                return 0;
            }
            std::memcpy(sprite->pData, data + pos, rest);
        }
        sprite->nDataSize = rest;
        // The scan must follow the copy, because prepare's colour check depends on its result.
        scan_indices(sprite);
        return 1;
    }

    // Direct colour: the whole 16-bit values after the header, converted.
    sprite->nBits = 0;
    // An odd trailing byte is dropped, and each 16-bit value becomes GRP_nBPP bytes.
    const uint32_t count = (size - pos) / 2;
    if (static_cast<uint64_t>(w) * h > count) {
        SPR_Destroy(sprite);
        return 0;
    }
    if (count > 0) {
        sprite->pData = static_cast<uint8_t*>(MEM_Malloc(count * GRP_nBPP));
        if (sprite->pData == nullptr) {
            SPR_Destroy(sprite);
            return 0;
        }
        GRP_procConvertPalette(sprite->pData, data + pos, count);
    }
    sprite->nDataSize = count * GRP_nBPP;
    return 1;
}

int32_t SPR_FindTransparentIndex(const uint8_t* palette, int32_t count) {
    // A null palette gives index 0, not -1.
    if (palette == nullptr) return 0;
    const uint32_t mask = pixel_mask();
    // Both sides are masked to the pixel size so that bytes past it do not count.
    const uint32_t key = COLOR_nValue[2] & mask;
    for (int32_t i = 0; i < count; ++i) {
        if ((read_pixel(palette + static_cast<size_t>(i) * GRP_nBPP) & mask) == key) return i;
    }
    return -1;
}

void SPR_AssignPalette(SPRITE* sprite, const SNAPAL* palette) {
    if (sprite == nullptr || palette == nullptr) return;
    // A palette of the sprite's own would be lost (and the assigned one freed with the sprite).
    if (sprite->bOwnPalette && sprite->pOwnPalette != nullptr) MEM_Free(sprite->pOwnPalette);
    // The colours stay with the SNAPAL, and SPR_Destroy will not free them.
    sprite->bOwnPalette = 0;
    sprite->nPaletteSize = static_cast<uint8_t>(palette->nCount);
    sprite->pPalette = sprite->pOwnPalette = palette->pColor;
    // A palette without colours leaves a count of 0, so prepare refuses every draw.
    sprite->nColorCount = sprite->nOwnColorCount = palette->pColor != nullptr ? palette->nCount : 0;
    sprite->nTransparent = static_cast<uint8_t>(palette->nTransparent);
}

void SPR_SetPalette(SPRITE* sprite, uint8_t* colors) {
    if (sprite == nullptr) return;
    // Only the pointer changes. prepare still checks against nColorCount, and SPR_ResetPalette
    // restores both fields.
    sprite->pPalette = colors;
}

void SPR_ResetPalette(SPRITE* sprite) {
    if (sprite == nullptr) return;
    sprite->pPalette = sprite->pOwnPalette;
    sprite->nColorCount = sprite->nOwnColorCount;
}

void SPR_Draw(const SPRITE* sprite, int32_t x, int32_t y) { draw_flip(sprite, x, y, 0); }

// Only bits 0 and 1 of mode are kept.
void SPR_DrawFlip(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode) { draw_flip(sprite, x, y, mode & 3); }

void SPR_DrawRotate(const SPRITE* sprite, int32_t x, int32_t y, int32_t angle) { draw_rotate(sprite, x, y, 0, angle); }

void SPR_DrawFlipRotate(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode, int32_t angle) {
    draw_rotate(sprite, x, y, mode & 3, angle);
}

void SPR_DrawEx(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode, int32_t angle, int32_t scale) {
    draw_ex(sprite, x, y, mode & 3, angle, scale);
}

void SPR_DrawPattern(const SPRITE* sprite, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (sprite == nullptr || sprite->nWidth == 0 || sprite->nHeight == 0) return;
    // Inclusive corners are widened so that x + w - 1 cannot overflow.
    const Coord ex = static_cast<Coord>(x) + w - 1, ey = static_cast<Coord>(y) + h - 1;
    // The rectangle replaces the clip, and GRP_ResetClip is called at the end.
    GRP_SetClip(x, y, clamp32(ex), clamp32(ey));
    const Coord step_x = sprite->nWidth, step_y = sprite->nHeight;
    // Tiles wholly outside the clip draw nothing; the walk starts at the first that can show and
    // stops past the clip, so a huge rectangle costs no more than the visible tiles.
    const Coord dbx = GRP_nDisplayBX, dby = GRP_nDisplayBY;
    // A tile drawn at tx starts at frame-buffer column tx - nOriginX + dbx, which is why before is
    // nOriginX - dbx.
    const Coord kx = first_tile(x, step_x, sprite->nOriginX - dbx, GRP_nClipBX);
    const Coord ky = first_tile(y, step_y, sprite->nOriginY - dby, GRP_nClipBY);
    // Stops at whichever comes first: the end of the rectangle or a tile starting past the clip.
    for (Coord ty = static_cast<Coord>(y) + ky * step_y; ty <= ey && ty - sprite->nOriginY + dby <= GRP_nClipEY; ty += step_y) {
        for (Coord tx = static_cast<Coord>(x) + kx * step_x; tx <= ex && tx - sprite->nOriginX + dbx <= GRP_nClipEX;
             tx += step_x) {
            SPR_Draw(sprite, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
        }
    }
    GRP_ResetClip();
}
