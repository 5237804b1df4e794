// Atlas sources: the image units and the piece-table images of data/atlases, read and laid out.
// One source gives each part's name, size, draw offset and (when fixed) its place; the builder
// places the others, and the same layout feeds the atlas PNG, the piece file and the generated
// location tables, so they cannot disagree.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <jansson.h>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_container.h"

namespace bundle {

inline constexpr int kImageUnitCount = 17;
inline constexpr int kUnitFileNameMax = 63;  // longest atlas file name of an image unit
inline constexpr int kPieceImageNameMax = 30;  // the loader builds "<name>i" in 32 bytes

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(int width, int height) const { return x >= 0 && y >= 0 && x + w <= width && y + h <= height; }
};

// How a picture is drawn: a kind of art with its colour and label.
struct ArtSpec {
    std::string kind = "panel";  // panel, button, frame, icon, arrow, bar, label, glow, ring, ...
    std::uint32_t colour = 0;    // 0xRRGGBB
    std::string text;            // the label drawn on it ("" for none)
    int text_px = 0;             // the label's largest size (0: the art's own), so a row of buttons can share one size
    std::string dir;             // arrow direction, corner side, face mood
    bool pressed = false;        // the pressed look of a button
    int look = -1;               // which character a portrait or face shows (-1: from its series number)
    std::int64_t ground = -1;    // 0xRRGGBB filling the whole rectangle under the art (-1: transparent)
    Rect inset;                  // the rectangle of the part the art is drawn in, the rest left clear (w 0: the whole part)
    Rect window;                 // a panel's light inset (w 0: none); for other art the source's window is read as inset
    int fade_from = 0, fade_to = 0;  // rows of the part over which the art fades into its ground, ground alone below (to 0: none)
    std::string item;            // what an item piece shows (an item icon's kind)
    // A panel's slider grooves: left end (x, y of the groove's middle line), length and the word
    // written left of the groove; relative to the panel.
    struct Track {
        int x = 0, y = 0, length = 0;
        std::string label;
    };
    std::vector<Track> tracks;
    // A multiplied strip that evens out a window panel lying under it: the panel's place and size
    // relative to the strip, its colour and its window (w 0: none). Inside the window the strip is
    // darkened by what the panel's own colour is to the window's, so the window does not show.
    Rect cover;
    std::uint32_t cover_colour = 0;
    Rect cover_window;
    // A panel's band of metal across its top, inside its border: its first row and height in the
    // panel (height 0: none) and its colour.
    int band_y = 0, band_h = 0;
    std::uint32_t band_colour = 0;
    int band_studs = 0;  // spacing of the rivets along the band's middle (0: none)
    // A panel's sunken dark wells, relative to the panel: grounds for light words on a panel whose
    // other words are dark.
    std::vector<Rect> wells;
};


// One row of a location table (or one piece of a piece file).
struct AtlasPart {
    std::string name;
    Rect rect;           // place in the atlas (x, y set by the layout unless fixed)
    bool fixed = false;  // the source gives the place
    int ox = 0, oy = 0;  // draw offset
    ArtSpec art;
};

// Art outside the table: a fixed rectangle with its own art, or the place of another unit's part
// drawn again in this atlas (that unit's table row used with this unit's texture).
struct AtlasExtra {
    std::string name;
    Rect rect;
    ArtSpec art;
    int same_unit = -1, same_part = -1;  // the part copied, or -1
};

// A grid of equal cells addressed by number instead of by table row (item, skill, class icons).
struct AtlasGrid {
    std::string art;        // item_icon, skill_icon, class_icon, buff_icon
    int first = 0;          // number of the first cell (labels)
    int count = 0;
    int per_line = 1;       // cells per row ("rows") or per column ("columns")
    bool by_columns = false;
    int x0 = 0, y0 = 0;     // corner of cell 0
    int px = 0, py = 0;     // pitch
    int cw = 0, ch = 0;     // cell size
    bool dim = false;       // the greyed look
    // What cells show, by cell number: the drawn item (or a skill's sign), its colour (0: its own; for a
    // skill the tile's), the broken look of an item and a skill's corner sign ("up", "plus", "star").
    struct Icon {
        std::string art;
        std::uint32_t colour = 0;
        bool broken = false;
        std::string corner;
    };
    std::map<int, Icon> icons;
    Rect cell(int i) const;
};

// The pictures of what a skill does that a skill cell can show instead of an item; a cell no line
// names shows sign n % size.
const std::vector<std::string>& skill_mark_kinds();

// A picture drawn from the pieces' draw offsets: each piece marks an area of it (the world map).
struct AtlasPicture {
    std::string file;
    int w = 0, h = 0;
    std::string title;
    Rect plate;  // a light plate the screen writes on (w 0: none)
    // How each piece's area is drawn, by piece (town, field, cave, mine, harbour, peak; missing
    // ones: field), and the roads drawn between areas (pairs of piece numbers).
    std::vector<std::string> lands;
    std::vector<std::pair<int, int>> roads;
};

struct AtlasSource {
    std::string path;         // the source file, for messages
    bool is_unit = false;     // an image unit (else a piece-table image)
    int unit = -1;
    std::string file;         // bundle file name of the atlas PNG
    std::string table;        // location table name; "" for units without one
    int width = 0, height = 0;
    std::uint32_t colour = 0x406080;
    std::vector<AtlasPart> parts;
    std::vector<AtlasExtra> extras;
    std::vector<AtlasGrid> grids;
    Container container = Container::Lzma;  // piece file's stored form
    bool has_picture = false;
    AtlasPicture picture;
};

struct AtlasSet {
    std::vector<AtlasSource> units;   // the 17 image units by unit number
    std::vector<AtlasSource> pieces;  // the piece-table images, series expanded, in name order
};

// Reads one source (a unit or a piece-table image; a series "%d" file gives one per number).
std::vector<AtlasSource> atlas_sources_from_json(json_t* root, const std::string& path, bool is_unit);
// Reads data_dir/atlases (units/*.json, images/*.json) and lays every atlas out; throws
// BundleError naming the source, part and fault. An absent atlases folder gives an empty set.
AtlasSet load_atlas_set(const std::string& data_dir);
// Places the parts without a fixed place and checks the whole atlas: every rectangle inside it,
// nothing overlapping. Extras copying another unit's part are resolved from `units` first.
void lay_out_atlas(AtlasSource& a, const std::vector<AtlasSource>& units);

// A piece file's data: u32 count, 2 unread bytes, then 12-byte pieces (u16 sx, sy, w, h; i16 ox, oy).
Bytes piece_file_image(const AtlasSource& a);
// The bundle name of an image's piece file: the image's name followed by "i".
std::string piece_file_name(const std::string& image);

}  // namespace bundle
