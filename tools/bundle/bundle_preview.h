// Looking at built sprite packs: entries turned back into RGBA pictures, frames and animations
// composed the way the engine places their layers, contact sheets and PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bundle/bundle_sprite.h"

namespace bundle {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4, row by row
    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    // Blends an opaque colour over the pixel at alpha percent; ignored outside.
    void blend(int x, int y, std::uint16_t rgb565_colour, int alpha);
    void put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
};

// The palette a sprite draws with: its own, or `shared` for a sprite with a shared palette (a grey
// ramp when none is given).
std::vector<std::uint16_t> sprite_colours(const SpriteImage& s, const std::vector<std::uint16_t>* shared);
// The index a sprite never draws: the first palette colour equal to the colour key (own palettes
// with the key flag), 0 for keyed sprites with a shared palette, -1 otherwise.
int sprite_transparent_index(const SpriteImage& s, const std::vector<std::uint16_t>& colours);

// Draws a sprite the way the engine's blitters place it: its origin at (x, y), mirrored (mode bit 0
// left-right, bit 1 upside down), turned clockwise by angle degrees and scaled in percent (100
// plain), at alpha percent.
void draw_sprite(RgbaImage& dst, const SpriteImage& s, const std::vector<std::uint16_t>& colours, int x, int y,
                 int mode, int angle, int scale, int alpha);

// A decoded pack and the pictures of its entries.
class PackView {
public:
    explicit PackView(const Bytes& pack);
    const PackContents& contents() const { return c_; }
    // The decoded sprite of an entry id; throws BundleError when the id is no sprite.
    const SpriteImage& sprite(std::uint32_t id) const;
    // The colours a sprite of this pack draws with (shared palettes: the palette of its group, taken
    // as the pack's palette entry at palette base + group number when its size fits).
    std::vector<std::uint16_t> colours_of(std::uint32_t sprite_id) const;
    // Draws frame `frame_id` at (x, y) as the frame drawer places its layers, optionally mirrored;
    // costume layers show part `costume_part` of their costume (none when it is -1 or missing);
    // blend filters are left out.
    void draw_frame(RgbaImage& dst, std::uint32_t frame_id, int x, int y, bool mirror, int costume_part = -1) const;
    // The box (left, top, right, bottom; right and bottom exclusive) a frame covers around (0, 0).
    void frame_bounds(std::uint32_t frame_id, bool mirror, int& l, int& t, int& r, int& b, int costume_part = -1) const;

private:
    PackContents c_;
    std::vector<SpriteImage> sprites_;
    std::vector<std::vector<std::uint16_t>> groups_;
};

// One picture of a contact sheet with a short label drawn under it.
struct SheetItem {
    RgbaImage image;
    std::string label;  // digits, ':', '.', '-' and the letters a..z
};
// Lays the items out in rows no wider than max_width, each scaled by `scale`, on a dark background.
RgbaImage contact_sheet(const std::vector<SheetItem>& items, int scale, int max_width);

// Writes an RGBA PNG; throws BundleError when the file cannot be written.
void write_png(const std::string& path, const RgbaImage& image);

}  // namespace bundle
