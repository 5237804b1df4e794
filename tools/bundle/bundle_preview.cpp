/*
 * Draws sprites and frames from a sprite pack into RGBA pictures and writes them as PNG files.
 * RgbaImage clips every write. draw_sprite asks place for a destination box and a reverse mapping,
 * then finds each destination pixel's source through that mapping and the mirror flags; colours
 * come from sprite_colours or PackView::colours_of. PackView decodes a pack's sprites and palette
 * groups once, and draw_frame and frame_bounds resolve frame layers through layer_draw before
 * drawing or measuring them. contact_sheet lays images out in labelled rows, and write_png saves
 * through a temporary file.
 */
#include "bundle/bundle_preview.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include "bundle/bundle_error.h"

namespace bundle {

// Writes are clipped: a pixel outside the image is ignored.
void RgbaImage::put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Mixes an RGB565 colour over the pixel at alpha percent, capped at 100; red 200 at alpha 50 over
// red 0 gives 100. The pixel's alpha becomes the larger of its own alpha and the draw's.
void RgbaImage::blend(int x, int y, std::uint16_t colour, int alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    alpha = std::min(alpha, 100);
    int r, g, b;
    rgb565_to_rgb(colour, r, g, b);
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = static_cast<std::uint8_t>((r * alpha + p[0] * (100 - alpha)) / 100);
    p[1] = static_cast<std::uint8_t>((g * alpha + p[1] * (100 - alpha)) / 100);
    p[2] = static_cast<std::uint8_t>((b * alpha + p[2] * (100 - alpha)) / 100);
    p[3] = static_cast<std::uint8_t>(std::max<int>(p[3], 255 * alpha / 100));
}

// Picks a sprite's colours: its own palette, or, for a shared-palette sprite, the given palette if
// it has enough entries. Otherwise it builds a grey ramp from 40 to 240, so palette_size 3 gives
// 40, 140, 240.
std::vector<std::uint16_t> sprite_colours(const SpriteImage& s, const std::vector<std::uint16_t>* shared) {
    if (!s.shared_palette) return s.palette;
    if (shared != nullptr && shared->size() >= static_cast<std::size_t>(s.palette_size)) return *shared;
    std::vector<std::uint16_t> grey;
    for (int i = 0; i < s.palette_size; ++i) {
        const int v = 40 + 200 * i / std::max(1, s.palette_size - 1);
        grey.push_back(rgb565(v, v, v));
    }
    return grey;
}

// Returns the palette index to skip, or -1. Only indexed, colour-keyed sprites have one:
// shared-palette sprites use index 0, and the others use the first colour equal to kColourKey.
int sprite_transparent_index(const SpriteImage& s, const std::vector<std::uint16_t>& colours) {
    if (!s.indexed || !s.colour_key) return -1;
    if (s.shared_palette) return 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] == kColourKey) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Cosine and sine scaled by 100 and rounded; cos100(60) is 50.
int cos100(int deg) { return static_cast<int>(std::lround(std::cos(deg * 3.14159265358979323846 / 180.0) * 100.0)); }
int sin100(int deg) { return static_cast<int>(std::lround(std::sin(deg * 3.14159265358979323846 / 180.0) * 100.0)); }

// The destination box of a placed sprite and, per destination pixel, its source pixel (before
// mirroring); follows the scaled blitter, which plain, mirrored and turned draws are cases of.
struct Placement {
    int left = 0, top = 0, right = 0, bottom = 0;  // right, bottom exclusive
    int cx = 0, cy = 0;
    int angle = 0, scale = 100, c = 100, s = 0;
    // Maps a destination pixel back to source coordinates relative to the sprite's (0, 0). It
    // undoes the rotation exactly for the right angles and with the rounded c and s otherwise,
    // then undoes the scale.
    void source(int px, int py, int& sx, int& sy) const {
        switch (angle) {
            case 0: sx = (px - cx) * 100 / scale; sy = (py - cy) * 100 / scale; return;
            case 90: sx = (py - cy) * 100 / scale; sy = (cx - px) * 100 / scale; return;
            case 180: sx = (cx - px) * 100 / scale; sy = (cy - py) * 100 / scale; return;
            case 270: sx = (cy - py) * 100 / scale; sy = (px - cx) * 100 / scale; return;
            default:
                sx = (((px - cx) * c + (py - cy) * s) / 100) * 100 / scale;
                sy = (((py - cy) * c - (px - cx) * s) / 100) * 100 / scale;
        }
    }
};

// Works out where a sprite lands. Mode bit 0 mirrors left-right and bit 1 mirrors top-bottom, and
// the origin is mirrored with the sprite so the same sprite pixel stays on (x, y). Sizes and the
// origin are scaled by percent, so a width of 10 at scale 150 becomes 15.
Placement place(int w, int h, int ox, int oy, int x, int y, int mode, int angle, int scale) {
    Placement p;
    p.scale = scale;
    const int mox = (mode & 1) ? w - 1 - ox : ox;
    const int moy = (mode & 2) ? h - 1 - oy : oy;
    const int sw = w * scale / 100, sh = h * scale / 100, sox = mox * scale / 100, soy = moy * scale / 100;
    // Angles other than 0, 90, 180 and 270 take the general path, which uses sine and cosine.
    p.angle = angle == 90 || angle == 180 || angle == 270 ? angle : (angle == 0 ? 0 : -1);
    switch (p.angle) {
        case 0:
            p.cx = x - sox;
            p.cy = y - soy;
            p.left = p.cx;
            p.top = p.cy;
            p.right = p.cx + sw;
            p.bottom = p.cy + sh;
            break;
        // At 90 degrees the box is sh wide and sw tall. With x = 100, y = 50, a 10 x 20 sprite and
        // origin (0, 0), source (0, 0) lands at (100, 50) and the box spans x 81..100 and y
        // 50..59.
        case 90:
            p.cx = x + soy;
            p.cy = y - sox;
            p.left = p.cx - (sh - 1);
            p.right = p.left + sh;
            p.top = p.cy;
            p.bottom = p.cy + sw;
            break;
        case 180:
            p.cx = x + sox;
            p.cy = y + soy;
            p.left = p.cx - (sw - 1);
            p.right = p.left + sw;
            p.top = p.cy - (sh - 1);
            p.bottom = p.top + sh;
            break;
        case 270:
            p.cx = x - soy;
            p.cy = y + sox;
            p.left = p.cx;
            p.right = p.cx + sh;
            p.top = p.cy - (sw - 1);
            p.bottom = p.top + sw;
            break;
        default: {
            p.angle = angle;
            p.c = cos100(angle);
            p.s = sin100(angle);
            // (cx, cy) is where source (0, 0) lands: the anchor minus the rotated, scaled origin.
            p.cx = x - ((p.c * mox - p.s * moy) / 100) * scale / 100;
            p.cy = y - ((p.s * mox + p.c * moy) / 100) * scale / 100;
            // The box is the bounding box of the four rotated corners of the scaled sprite, kept
            // in hundredths until the division.
            const int xs[4] = {0, sw * p.c, -sh * p.s, sw * p.c - sh * p.s};
            const int ys[4] = {0, sw * p.s, sh * p.c, sw * p.s + sh * p.c};
            p.left = p.cx + *std::min_element(xs, xs + 4) / 100;
            p.right = p.cx + *std::max_element(xs, xs + 4) / 100;
            p.top = p.cy + *std::min_element(ys, ys + 4) / 100;
            p.bottom = p.cy + *std::max_element(ys, ys + 4) / 100;
        }
    }
    return p;
}

}  // namespace

void draw_sprite(RgbaImage& dst, const SpriteImage& s, const std::vector<std::uint16_t>& colours, int x, int y,
                 int mode, int angle, int scale, int alpha) {
    // A scale of 0 or less draws nothing; angles are brought into 0..359, so -90 becomes 270.
    if (scale <= 0) return;
    angle %= 360;
    if (angle < 0) angle += 360;
    const Placement p = place(s.width, s.height, s.origin_x, s.origin_y, x, y, mode, angle, scale);
    const int transparent = sprite_transparent_index(s, colours);
    for (int py = p.top; py < p.bottom; ++py) {
        for (int px = p.left; px < p.right; ++px) {
            int sx, sy;
            p.source(px, py, sx, sy);
            // Mirroring is applied after the reverse mapping, matching the mirrored origin that
            // place used.
            if (mode & 1) sx = s.width - 1 - sx;
            if (mode & 2) sy = s.height - 1 - sy;
            // Box pixels that map outside the sprite, as rounding and rotated corners can cause,
            // are skipped.
            if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
            const std::size_t i = static_cast<std::size_t>(sy) * s.width + sx;
            if (!s.indexed) {
                dst.blend(px, py, s.pixels[i], alpha);
                continue;
            }
            const int idx = s.indices[i];
            // Transparent indices and indices past the end of the palette draw nothing.
            if (idx == transparent || static_cast<std::size_t>(idx) >= colours.size()) continue;
            dst.blend(px, py, colours[static_cast<std::size_t>(idx)], alpha);
        }
    }
}

// Decodes everything once. Pack entries 0..counts[0]-1 are the sprites, so a sprite id is its
// entry index; the palette groups follow at their kind's base.
PackView::PackView(const Bytes& pack) : c_(read_sprite_pack(pack)) {
    for (std::uint32_t id = 0; id < c_.counts[0]; ++id) sprites_.push_back(decode_sprite(c_.entries[id]));
    const std::uint32_t gb = c_.base(EntryKind::PaletteGroup);
    for (std::uint32_t i = 0; i < c_.counts[static_cast<int>(EntryKind::PaletteGroup)]; ++i) {
        groups_.push_back(decode_palette_group(c_.entries[gb + i]));
    }
}

const SpriteImage& PackView::sprite(std::uint32_t id) const {
    if (id >= sprites_.size()) throw BundleError("entry " + std::to_string(id) + " is not a sprite");
    return sprites_[id];
}

// A shared-palette sprite takes the palette whose index matches the first group that lists it, but
// only if that palette exists and has exactly palette_size colours. Otherwise, or when no group
// lists the sprite, it falls back to the grey ramp.
std::vector<std::uint16_t> PackView::colours_of(std::uint32_t sprite_id) const {
    const SpriteImage& s = sprite(sprite_id);
    if (!s.shared_palette) return sprite_colours(s, nullptr);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (std::find(groups_[g].begin(), groups_[g].end(), sprite_id) == groups_[g].end()) continue;
        const std::uint32_t pid = c_.base(EntryKind::Palette) + static_cast<std::uint32_t>(g);
        if (g < c_.counts[static_cast<int>(EntryKind::Palette)]) {
            const std::vector<std::uint16_t> p = decode_palette(c_.entries[pid]);
            if (p.size() == static_cast<std::size_t>(s.palette_size)) return p;
        }
        break;
    }
    return sprite_colours(s, nullptr);
}

namespace {

struct LayerDraw {
    std::uint32_t sprite = 0;
    bool valid = false;
    int x = 0, y = 0, mode = 0, angle = 0, scale = 100, alpha = 100;
};

// Resolves a frame layer to a sprite and draw settings, or returns valid false. A costume layer's
// sprite field holds a costume index above its low byte and a slot in the low byte: 0x0203 is slot
// 3 of costume 2, looked up in part costume_part. A negative part skips the layer.
LayerDraw layer_draw(const PackContents& c, const FrameLayer& l, int x, int y, bool mirror, int costume_part) {
    LayerDraw d;
    if (l.flags & kLayerCostume) {
        const std::uint32_t cid = c.base(EntryKind::Costume) + (l.sprite >> 8);
        if (costume_part < 0 || (l.sprite >> 8) >= c.counts[static_cast<int>(EntryKind::Costume)]) return d;
        const Costume cos = decode_costume(c.entries[cid]);
        const std::size_t part = static_cast<std::size_t>(costume_part);
        if (part >= cos.parts.size() || (l.sprite & 255) >= cos.parts[part].size()) return d;
        d.sprite = cos.parts[part][l.sprite & 255];
    } else {
        d.sprite = l.sprite;
    }
    // A sprite id outside the pack's sprites is skipped as well.
    if (d.sprite >= c.counts[0]) return d;
    d.valid = true;
    // Mirroring the frame flips the layer's x offset and its angle, so 30 degrees becomes 330.
    d.x = mirror ? x - l.x : x + l.x;
    d.y = y + l.y;
    d.angle = l.rotation * 10;
    if (mirror && d.angle != 0) d.angle = 360 - d.angle;
    // Scale is the low five bits of effects in tens of percent, so 15 means 150; 0 means 100.
    const int scale = (l.effects & 31) * 10;
    d.scale = scale == 0 ? 100 : scale;
    // The layer's own left-right flag and the frame mirror cancel each other out when both are
    // set.
    const bool lr = ((l.flags & kLayerMirrorX) != 0) != mirror;
    d.mode = (lr ? 1 : 0) | ((l.flags & kLayerMirrorY) ? 2 : 0);
    d.alpha = l.alpha;
    return d;
}

}  // namespace

void PackView::draw_frame(RgbaImage& dst, std::uint32_t frame_id, int x, int y, bool mirror, int costume_part) const {
    const Frame f = decode_frame(c_.entries.at(frame_id));
    for (const FrameLayer& l : f.layers) {
        const LayerDraw d = layer_draw(c_, l, x, y, mirror, costume_part);
        if (!d.valid) continue;
        draw_sprite(dst, sprites_[d.sprite], colours_of(d.sprite), d.x, d.y, d.mode, d.angle, d.scale, d.alpha);
    }
}

// Takes the union of the layers' boxes with the frame drawn at (0, 0). It starts from the
// one-pixel box at the anchor, so a frame with no drawable layer gives 0, 0, 1, 1.
void PackView::frame_bounds(std::uint32_t frame_id, bool mirror, int& l, int& t, int& r, int& b,
                            int costume_part) const {
    const Frame f = decode_frame(c_.entries.at(frame_id));
    l = t = 0;
    r = b = 1;
    for (const FrameLayer& layer : f.layers) {
        const LayerDraw d = layer_draw(c_, layer, 0, 0, mirror, costume_part);
        if (!d.valid) continue;
        const SpriteImage& s = sprites_[d.sprite];
        const Placement p = place(s.width, s.height, s.origin_x, s.origin_y, d.x, d.y, d.mode,
                                  ((d.angle % 360) + 360) % 360, d.scale);
        l = std::min(l, p.left);
        t = std::min(t, p.top);
        r = std::max(r, p.right);
        b = std::max(b, p.bottom);
    }
}

namespace {

// A 3 x 5 font for labels: each glyph is five rows of three bits.
const std::uint8_t* glyph(char ch) {
    // Bit 4 of a row is the left column and bit 1 the right; lower and upper case share one table,
    // and any other character is blank.
    static const std::uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    };
    static const std::uint8_t letters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
        {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
        {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
        {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
        {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
    };
    static const std::uint8_t colon[5] = {0, 2, 0, 2, 0}, dot[5] = {0, 0, 0, 0, 2}, dash[5] = {0, 0, 7, 0, 0},
                              blank[5] = {0, 0, 0, 0, 0};
    if (ch >= '0' && ch <= '9') return digits[ch - '0'];
    if (ch >= 'a' && ch <= 'z') return letters[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
    if (ch == ':') return colon;
    if (ch == '.') return dot;
    if (ch == '-') return dash;
    return blank;
}

// Draws text in light grey, advancing 4 pixels per character: three columns plus one blank.
void draw_label(RgbaImage& img, int x, int y, const std::string& text) {
    for (char ch : text) {
        const std::uint8_t* g = glyph(ch);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (g[row] & (4 >> col)) img.put(x + col, y + row, 230, 230, 230);
            }
        }
        x += 4;
    }
}

}  // namespace

// First lays the items out in rows, then paints them. Each item is as wide as its scaled image or
// its label (4 pixels a character) and as tall as the image plus 8 for the label; a 10 x 10 image
// at scale 2 labelled "ab" takes 20 x 28.
RgbaImage contact_sheet(const std::vector<SheetItem>& items, int scale, int max_width) {
    constexpr int kGap = 6, kLabel = 8;
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots;
    int x = kGap, y = kGap, row_h = 0, width = 1;
    for (const SheetItem& it : items) {
        const int w = std::max(it.image.width * scale, static_cast<int>(it.label.size()) * 4);
        const int h = it.image.height * scale + kLabel;
        // Wraps when the item would pass max_width, except at the start of a row, so an item wider
        // than max_width still gets a row of its own.
        if (x > kGap && x + w + kGap > max_width) {
            x = kGap;
            y += row_h + kGap;
            row_h = 0;
        }
        spots.push_back({x, y});
        x += w + kGap;
        row_h = std::max(row_h, h);
        width = std::max(width, x);
    }
    // The width is the furthest x reached, trailing gap included; with no items the sheet is 1 x
    // 12.
    RgbaImage sheet(width, y + row_h + kGap);
    for (int j = 0; j < sheet.height; ++j) {
        for (int i = 0; i < sheet.width; ++i) sheet.put(i, j, 48, 52, 64);
    }
    for (std::size_t n = 0; n < items.size(); ++n) {
        const RgbaImage& im = items[n].image;
        const Spot s = spots[n];
        for (int j = 0; j < im.height * scale; ++j) {
            for (int i = 0; i < im.width * scale; ++i) {
                // A checker shows what is transparent.
                const bool dark = ((i / (4 * scale)) + (j / (4 * scale))) % 2 == 0;
                const std::uint8_t bg = dark ? 88 : 104;
                // Pixels are enlarged by repetition: each source pixel fills a scale by scale
                // block.
                const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(j / scale) * im.width + i / scale) * 4];
                const int a = p[3];
                // Alpha 255 keeps the pixel, alpha 0 shows the checker, and values in between mix
                // the two.
                sheet.put(s.x + i, s.y + j, static_cast<std::uint8_t>((p[0] * a + bg * (255 - a)) / 255),
                          static_cast<std::uint8_t>((p[1] * a + bg * (255 - a)) / 255),
                          static_cast<std::uint8_t>((p[2] * a + bg * (255 - a)) / 255));
            }
        }
        draw_label(sheet, s.x, s.y + im.height * scale + 2, items[n].label);
    }
    return sheet;
}

// Writes to path + ".tmp" and renames it over path only after a complete write and close. A failed
// write removes the temporary file and leaves path untouched.
void write_png(const std::string& path, const RgbaImage& image) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) throw BundleError(path + ": cannot create");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        throw BundleError(path + ": libpng cannot start");
    }
    // A libpng error jumps back here; the cleanup matches the start failure above.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        throw BundleError(path + ": PNG write failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(&image.rgba[static_cast<std::size_t>(y) * image.width * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose is checked too, since buffered data is written out when the file closes.
    const bool ok = std::fclose(f) == 0;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw BundleError(path + ": cannot write");
    }
}

}  // namespace bundle
