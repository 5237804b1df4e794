/*
 * Turns a JSON sprite-pack source into a built pack. PackSource reads named palettes, palette
 * groups, drawn and figure sprites, generated characters and effects, costumes, frames, animations
 * and palette entries into one Def list per kind, and every error names the source path and the
 * list position. build() runs these readers in a fixed order, because groups need palettes,
 * sprites need groups, and palette entries may name the palettes that characters register. It then
 * gives each kind a contiguous id range and fills ids that nobody claims with minimal entries. It
 * resolves sprite and frame names to ids, encodes each entry and passes them all to
 * write_sprite_pack, keeping a name-to-id listing that id_of and sprite_pack_listing read.
 */
#include "bundle/bundle_sprite_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "bundle/bundle_art.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"

namespace bundle {

namespace {

// A palette of a source: colour names (may be empty) and RGB565 colours; index 0 is the colour key
// when the source wrote "transparent" there.
struct Palette {
    // Parallel to colours. An unnamed colour has an empty name, and only non-empty names are kept
    // unique, so several colours can be unnamed.
    std::vector<std::string> names;
    // RGB565 values in palette order; a pixel index is a position in this vector.
    std::vector<std::uint16_t> colours;
    // Set only when index 0 was written as "transparent"; sprite_def copies it into the sprite's
    // colour_key flag.
    bool keyed = false;
};

// An entry before ids are given: where it came from, its name, where it wants to sit and its content.
struct Def {
    EntryKind kind = EntryKind::Sprite;
    std::string name;
    // Message prefix for this entry, such as "path: sprites[2] 'hero'". Every later error about
    // the entry, including errors from encoding and name resolution, starts with it.
    std::string where;
    // Absolute pack id in 0..65535. It must not lie before the kind's first id, and the entries
    // after it continue from it.
    std::int64_t id = -1;     // wanted absolute id, or -1
    // Offset from the kind's first id. With a base of 10, an index of 5 puts the entry at id 15.
    std::int64_t index = -1;  // wanted index within the kind, or -1
    // Starts as the source-wide "compress" default and becomes the PackEntry compress flag. Filler
    // entries never take it.
    bool compress = false;
    // sprites
    SpriteImage image;
    // A non-empty value puts this sprite's id into that group's member list at build time.
    std::string group;        // palette group the sprite belongs to (shared palette)
    // frames, animations, costumes
    ArtFrame frame;
    ArtAnimation animation;
    // Costume parts as sprite names. They become ids only after every sprite has one.
    std::vector<std::vector<std::string>> parts;
    // palette groups and palettes
    std::string palette;      // palette group: the palette its sprites are drawn with
    // Palette entries: the RGB565 colours that encode_palette writes.
    std::vector<std::uint16_t> colours;
};

// Indexed by EntryKind value. build reads the 'first' object with these keys, and its check_keys
// leaves out "sprite", so sprites always start at id 0.
constexpr const char* kKindKeys[kEntryKindCount] = {"sprite", "costume", "frame", "animation", "palette_group",
                                                    "palette"};

// Accepts both cases. Any other character gives -1, which both callers treat as "not a digit".
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the exact form '#' plus six hex digits is accepted; "#fff", names and surrounding spaces
// all fall to the error at the end.
std::uint16_t parse_colour(const std::string& text, const std::string& where) {
    if (text.size() == 7 && text[0] == '#') {
        int v[6];
        bool ok = true;
        // Short-circuits: once a character fails, ok stays false and the unfilled v slots are
        // never read.
        for (int i = 0; i < 6; ++i) ok = ok && (v[i] = hex_digit(text[static_cast<std::size_t>(i) + 1])) >= 0;
        if (ok) {
            // Each channel is a high digit times 16 plus a low digit: "#1A2B3C" gives r = 26, g =
            // 43, b = 60 before the RGB565 reduction.
            const std::uint16_t c = rgb565(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
            // The test is on the RGB565 value, not on the text. A colour that reduces to the key
            // value is refused, so an ordinary colour cannot collide with the transparent index.
            if (c == kColourKey) {
                throw BundleError(where + ": colour " + text + " is the transparent colour key; write \"transparent\" "
                                  "at index 0 instead");
            }
            return c;
        }
    }
    throw BundleError(where + ": '" + text + "' is not a colour (#rrggbb)");
}

std::string string_value(json_t* v, const std::string& where) {
    // Throws for any non-string value, JSON null included.
    if (!json_is_string(v)) throw BundleError(where + ": must be a string");
    return json_string_value(v);
}

// Absent gives nullopt. A key that is present but not a string throws instead of falling back.
std::optional<std::string> optional_string(json_t* obj, const char* key, const std::string& where) {
    json_t* v = json_object_get(obj, key);
    if (v == nullptr) return std::nullopt;
    return string_value(v, where + ": '" + key + "'");
}

// The fallback is returned unchecked against lo..hi. Callers use this to pass -1 as "not given"
// even when lo is 0, as with animation_id and headgear_costume.
std::int64_t optional_int(json_t* obj, const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi,
                          const std::string& where) {
    if (json_object_get(obj, key) == nullptr) return fallback;
    return required_int(obj, key, lo, hi, where);
}

// Accepts only JSON true or false. Strings and numbers such as 0 or 1 throw.
bool optional_bool(json_t* obj, const char* key, bool fallback, const std::string& where) {
    json_t* v = json_object_get(obj, key);
    if (v == nullptr) return fallback;
    if (!json_is_boolean(v)) throw BundleError(where + ": '" + key + "' must be true or false");
    return json_is_true(v);
}

// A missing key arrives as nullptr and fails the array test, so a missing 'size' or 'rect' reports
// "must be a list". The count bounds are checked before any element, then each element is
// range-checked in order.
std::vector<int> int_list(json_t* v, std::size_t min, std::size_t max, int lo, int hi, const std::string& where) {
    if (!json_is_array(v) || json_array_size(v) < min || json_array_size(v) > max) {
        throw BundleError(where + ": must be a list of " +
                          (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                          " integers");
    }
    std::vector<int> out;
    std::size_t i;
    json_t* item;
    json_array_foreach(v, i, item) {
        const std::int64_t n = json_to_int(item, where);
        if (n < lo || n > hi) {
            throw BundleError(where + ": " + std::to_string(n) + " out of range (" + std::to_string(lo) + ".." +
                              std::to_string(hi) + ")");
        }
        out.push_back(static_cast<int>(n));
    }
    return out;
}

// For keys that must be present. It returns a borrowed pointer into the JSON tree, which stays
// valid as long as the root does.
json_t* required_array(json_t* obj, const char* key, const std::string& where) {
    json_t* v = json_object_get(obj, key);
    if (v == nullptr) throw BundleError(where + ": missing '" + key + "'");
    if (!json_is_array(v)) throw BundleError(where + ": '" + key + "' must be a list");
    return v;
}

// The objects of an optional list under key.
std::vector<json_t*> object_list(json_t* root, const char* key, const std::string& path) {
    std::vector<json_t*> out;
    json_t* v = json_object_get(root, key);
    if (v == nullptr) return out;
    if (!json_is_array(v)) throw BundleError(path + ": '" + key + "' must be a list");
    std::size_t i;
    json_t* item;
    json_array_foreach(v, i, item) {
        if (!json_is_object(item)) {
            throw BundleError(path + ": " + key + "[" + std::to_string(i) + "]: must be an object");
        }
        out.push_back(item);
    }
    return out;
}

// ORs one effect bit per name into a byte, so listing a filter twice is harmless. The result
// shares the byte with the scale bits, which build adds later.
std::uint8_t filter_bits(json_t* obj, const std::string& where) {
    json_t* v = json_object_get(obj, "filters");
    if (v == nullptr) return 0;
    if (!json_is_array(v)) throw BundleError(where + ": 'filters' must be a list");
    std::uint8_t bits = 0;
    std::size_t i;
    json_t* item;
    json_array_foreach(v, i, item) {
        const std::string f = string_value(item, where + ": 'filters'");
        if (f == "screen") {
            bits |= kEffectScreen;
        } else if (f == "multiply") {
            bits |= kEffectMultiply;
        } else if (f == "hard_light") {
            bits |= kEffectHardLight;
        } else {
            throw BundleError(where + ": unknown filter '" + f + "' (screen, multiply, hard_light)");
        }
    }
    return bits;
}

// Holds one source while it is read. build() is the only public step and fills every private table
// from root_.
class PackSource {
public:
    PackSource(json_t* root, const std::string& path) : root_(root), path_(path) {}
    BuiltSpritePack build();

private:
    // Not owned; sprite_pack_from_json's caller keeps the tree alive for the whole build.
    json_t* root_;
    std::string path_;
    // Source-wide "compress". build sets it before any reader runs, and each reader uses it as the
    // default for an entry's own "compress".
    bool compress_ = false;
    // Named palettes from 'palettes', plus one per character under the character's name, which
    // read_characters adds.
    std::map<std::string, Palette> palettes_;
    std::map<std::string, std::string> group_palette_;  // palette group name -> its palette
    // One list per kind in source order. Within a kind, entries without an id or index take
    // consecutive ids in this order.
    std::vector<Def> defs_[kEntryKindCount];
    // Name to id per kind. build fills it while assigning ids, so resolve works only after that
    // loop.
    std::map<std::string, std::uint32_t> ids_[kEntryKindCount];

    // With path "a.json", list "sprites", i = 2 and name "hero" this gives "a.json: sprites[2]
    // 'hero'". With no name the quoted part is left out.
    std::string at(const char* list, std::size_t i, const std::string& name) const {
        return path_ + ": " + list + "[" + std::to_string(i) + "]" + (name.empty() ? "" : " '" + name + "'");
    }
    void read_palettes();
    const Palette& palette(const std::string& name, const std::string& where) const;
    Palette figure_palette(const std::string& figure, json_t* colours, const std::string& where) const;
    std::uint8_t colour_index(json_t* v, const Palette& p, const std::string& where) const;
    void draw(Canvas& c, json_t* prim, const Palette& p, int seed_offset, const std::string& where) const;
    void placement(Def& d, json_t* obj, const std::string& where, bool allow_index = true) const;
    void add(Def d);
    void read_groups();
    void read_sprites();
    void read_characters();
    void read_effects();
    void read_costumes();
    void read_frames();
    void read_animations();
    void read_palette_entries();
    void add_art(const ArtSet& set, const Palette& p, const std::string& where, bool compress,
                 std::int64_t first_animation_id);
    Def sprite_def(const std::string& name, const FigureImage& img, const Palette& p, const std::string& where) const;
    std::uint32_t resolve(EntryKind kind, const std::string& name, const std::string& where) const;
};

// Returns a reference into palettes_. It stays valid while the map is only added to, which is all
// the readers do.
const Palette& PackSource::palette(const std::string& name, const std::string& where) const {
    auto it = palettes_.find(name);
    if (it == palettes_.end()) throw BundleError(where + ": no palette named '" + name + "'");
    return it->second;
}

// Runs first, because groups, sprites and palette entries all look palettes up by name here.
void PackSource::read_palettes() {
    json_t* obj = json_object_get(root_, "palettes");
    if (obj == nullptr) return;
    if (!json_is_object(obj)) throw BundleError(path_ + ": 'palettes' must be an object of named colour lists");
    const char* key;
    json_t* list;
    json_object_foreach(obj, key, list) {
        // The comment key is skipped in every object of named things, so a source can carry notes
        // without them becoming palettes.
        if (std::strcmp(key, kCommentKey) == 0) continue;
        const std::string where = path_ + ": palette '" + key + "'";
        if (!json_is_array(list) || json_array_size(list) < 1 || json_array_size(list) > 256) {
            throw BundleError(where + ": must be a list of 1 to 256 colours");
        }
        Palette p;
        std::size_t i;
        json_t* item;
        json_array_foreach(list, i, item) {
            const std::string text = string_value(item, where);
            const std::string at = where + ": colour " + std::to_string(i);
            // "transparent" must be the whole string. It stores the key colour under the name
            // "transparent", so drawing steps can use it by name as index 0.
            if (text == "transparent") {
                if (i != 0) throw BundleError(at + ": only index 0 can be transparent");
                p.keyed = true;
                p.names.emplace_back("transparent");
                p.colours.push_back(kColourKey);
                continue;
            }
            // Splits at the last space, so names may contain spaces: "dark skin #402010" gives the
            // name "dark skin" and the colour "#402010". A bare "#402010" gets an empty name.
            const std::size_t space = text.rfind(' ');
            std::string name = space == std::string::npos ? "" : text.substr(0, space);
            const std::string colour = space == std::string::npos ? text : text.substr(space + 1);
            // Unnamed colours are exempt. A later colour named "transparent" collides with the
            // keyed index 0 and is refused here.
            if (!name.empty() && std::find(p.names.begin(), p.names.end(), name) != p.names.end()) {
                throw BundleError(at + ": colour name '" + name + "' given twice");
            }
            p.names.push_back(name);
            p.colours.push_back(parse_colour(colour, at));
        }
        // The list has already passed the 1..256 size test, so every palette holds between 1 and
        // 256 colours.
        palettes_[key] = std::move(p);
    }
}

// p with the colours named in an object replaced; the transparent entry cannot be renamed.
Palette with_colours(Palette p, json_t* colours, const std::string& owner, const std::string& where) {
    if (colours == nullptr) return p;
    if (!json_is_object(colours)) throw BundleError(where + ": 'colours' must be an object of named colours");
    const char* key;
    json_t* v;
    json_object_foreach(colours, key, v) {
        if (std::strcmp(key, kCommentKey) == 0) continue;
        auto it = std::find(p.names.begin(), p.names.end(), std::string(key));
        // With a keyed palette, index 0 is off limits even though "transparent" is in names. The
        // error lists the names that can be changed, without the key entry and the unnamed
        // colours.
        if (it == p.names.end() || (p.keyed && it == p.names.begin())) {
            std::string known;
            for (std::size_t i = p.keyed ? 1 : 0; i < p.names.size(); ++i) {
                if (!p.names[i].empty()) known += (known.empty() ? "" : ", ") + p.names[i];
            }
            throw BundleError(where + ": " + owner + " has no colour '" + key + "' (" + known + ")");
        }
        // Each replacement goes through parse_colour, so an override can no more be the key colour
        // than a palette colour can.
        p.colours[static_cast<std::size_t>(it - p.names.begin())] =
            parse_colour(string_value(v, where + ": colour '" + key + "'"), where + ": colour '" + key + "'");
    }
    return p;
}

// Index 0 is always the transparent key. The figure's colour roles follow in figure_roles order,
// and then the source's 'colours' overrides. Two roles give a 3-colour keyed palette.
Palette PackSource::figure_palette(const std::string& figure, json_t* colours, const std::string& where) const {
    Palette p;
    p.keyed = true;
    p.names.emplace_back("transparent");
    p.colours.push_back(kColourKey);
    for (const ColourRole& r : figure_roles(figure)) {
        p.names.emplace_back(r.name);
        p.colours.push_back(parse_colour(r.colour, where));
    }
    return with_colours(std::move(p), colours, "'" + figure + "'", where);
}

// A string is a colour name unless it starts with "0x". Anything else goes through json_to_int and
// must be a valid index into p.
std::uint8_t PackSource::colour_index(json_t* v, const Palette& p, const std::string& where) const {
    if (json_is_string(v) && std::strncmp(json_string_value(v), "0x", 2) != 0) {
        const std::string name = json_string_value(v);
        auto it = std::find(p.names.begin(), p.names.end(), name);
        // Empty names are refused because every unnamed colour has the name "", so "" would match
        // the first of them.
        if (it == p.names.end() || name.empty()) throw BundleError(where + ": the palette has no colour '" + name + "'");
        return static_cast<std::uint8_t>(it - p.names.begin());
    }
    const std::int64_t n = json_to_int(v, where);
    // The palette holds at most 256 colours, so any index that passes fits the uint8_t return.
    if (n < 0 || n >= static_cast<std::int64_t>(p.colours.size())) {
        throw BundleError(where + ": colour index " + std::to_string(n) + " outside the palette's " +
                          std::to_string(p.colours.size()) + " colours");
    }
    return static_cast<std::uint8_t>(n);
}

// Draws one step onto the canvas. The kind of step is chosen by the first key found, in the order
// of the branches below, and check_keys then refuses any key that kind does not take. seed_offset
// is the repeat copy number, which only speckle uses.
void PackSource::draw(Canvas& c, json_t* prim, const Palette& p, int seed_offset, const std::string& where) const {
    if (!json_is_object(prim)) throw BundleError(where + ": a drawing step must be an object");
    auto colour = [&](const char* key) {
        json_t* v = json_object_get(prim, key);
        if (v == nullptr) throw BundleError(where + ": missing '" + key + "'");
        return colour_index(v, p, where + ": '" + key + "'");
    };
    auto box = [&](const char* key, std::size_t n) {
        // Coordinates may lie from -255 to 510, so shapes can start off the canvas or reach past
        // it.
        return int_list(json_object_get(prim, key), n, n, -255, 510, where + ": '" + key + "'");
    };
    if (json_object_get(prim, "fill") != nullptr) {
        check_keys(prim, {"fill"}, where);
        c.fill(colour("fill"));
    } else if (json_object_get(prim, "rect") != nullptr) {
        // 'colour' and 'border' are both optional and independent. A rect with neither passes
        // validation and draws nothing.
        check_keys(prim, {"rect", "colour", "border"}, where);
        const std::vector<int> r = box("rect", 4);
        if (json_object_get(prim, "colour") != nullptr) c.rect(r[0], r[1], r[2], r[3], colour("colour"));
        if (json_object_get(prim, "border") != nullptr) c.frame_rect(r[0], r[1], r[2], r[3], colour("border"));
    } else if (json_object_get(prim, "ellipse") != nullptr) {
        check_keys(prim, {"ellipse", "colour"}, where);
        const std::vector<int> r = box("ellipse", 4);
        c.ellipse(r[0], r[1], r[2], r[3], colour("colour"));
    } else if (json_object_get(prim, "ring") != nullptr || json_object_get(prim, "arc") != nullptr) {
        // A ring is an arc over the full 0 to 360 degrees. Only 'arc' takes from and to, and to
        // may reach 720 so an arc can cross 0 going clockwise past 360.
        const bool arc = json_object_get(prim, "arc") != nullptr;
        if (arc) {
            check_keys(prim, {"arc", "colour", "thickness", "from", "to"}, where);
        } else {
            check_keys(prim, {"ring", "colour", "thickness"}, where);
        }
        const std::vector<int> r = box(arc ? "arc" : "ring", 4);
        const int t = static_cast<int>(optional_int(prim, "thickness", 1, 1, 255, where));
        const int from = arc ? static_cast<int>(required_int(prim, "from", -360, 360, where)) : 0;
        const int to = arc ? static_cast<int>(required_int(prim, "to", -360, 720, where)) : 360;
        c.arc(r[0], r[1], r[2], r[3], t, from, to, colour("colour"));
    } else if (json_object_get(prim, "line") != nullptr) {
        check_keys(prim, {"line", "colour"}, where);
        const std::vector<int> r = box("line", 4);
        c.line(r[0], r[1], r[2], r[3], colour("colour"));
    } else if (json_object_get(prim, "polygon") != nullptr) {
        check_keys(prim, {"polygon", "colour"}, where);
        // 6 to 512 integers with an even count means 3 to 256 points. An odd count passes int_list
        // and is refused just after.
        const std::vector<int> xy = int_list(json_object_get(prim, "polygon"), 6, 512, -255, 510, where + ": 'polygon'");
        if (xy.size() % 2 != 0) throw BundleError(where + ": 'polygon' needs x, y pairs");
        c.polygon(xy, colour("colour"));
    } else if (json_object_get(prim, "speckle") != nullptr) {
        check_keys(prim, {"speckle", "count", "seed", "size", "area"}, where);
        // count has no default and may be 0, which draws nothing. seed defaults to 0.
        const int count = static_cast<int>(required_int(prim, "count", 0, 65535, where));
        const std::int64_t seed = optional_int(prim, "seed", 0, 0, 0xFFFFFFFF, where);
        std::vector<int> size = {1, 1};
        if (json_object_get(prim, "size") != nullptr) size = box("size", 2);
        std::vector<int> area = {0, 0, c.width(), c.height()};
        if (json_object_get(prim, "area") != nullptr) area = box("area", 4);
        // The seed is offset by the repeat copy number, so repeated sprites speckle differently:
        // seed 7 in copy 2 gives 9. The cast to uint32_t wraps, so 0xFFFFFFFF in copy 1 gives 0.
        c.speckle(colour("speckle"), count, static_cast<std::uint32_t>(seed + seed_offset), size[0], size[1], area[0],
                  area[1], area[2], area[3]);
    } else if (json_object_get(prim, "pixels") != nullptr) {
        // Each row string is one canvas row, starting at 'at' (0, 0 by default). Each character is
        // a pixel or a gap.
        check_keys(prim, {"pixels", "at", "keys"}, where);
        json_t* rows = required_array(prim, "pixels", where);
        std::vector<int> origin = {0, 0};
        if (json_object_get(prim, "at") != nullptr) origin = box("at", 2);
        std::map<char, std::uint8_t> keys;
        if (json_t* k = json_object_get(prim, "keys"); k != nullptr) {
            if (!json_is_object(k)) throw BundleError(where + ": 'keys' must map characters to colours");
            const char* ch;
            json_t* v;
            json_object_foreach(k, ch, v) {
                // Keys are single characters. A key mapped to a hex digit character overrides that
                // digit's meaning as a palette index.
                if (std::strlen(ch) != 1) throw BundleError(where + ": key '" + ch + "' must be one character");
                keys[ch[0]] = colour_index(v, p, where + ": key '" + ch + "'");
            }
        }
        std::size_t y;
        json_t* row;
        json_array_foreach(rows, y, row) {
            const std::string text = string_value(row, where + ": 'pixels'");
            for (std::size_t x = 0; x < text.size(); ++x) {
                const char ch = text[x];
                // '.' and ' ' leave the pixel as it is, so a pixel grid can paint over earlier
                // steps without covering them.
                if (ch == '.' || ch == ' ') continue;
                std::uint8_t idx;
                if (auto it = keys.find(ch); it != keys.end()) {
                    idx = it->second;
                } else if (hex_digit(ch) >= 0 && static_cast<std::size_t>(hex_digit(ch)) < p.colours.size()) {
                    idx = static_cast<std::uint8_t>(hex_digit(ch));
                } else {
                    throw BundleError(where + ": pixel '" + std::string(1, ch) + "' is neither a key nor a palette index");
                }
                // x counts characters in the row and y counts rows, both from the origin: 'at' [3,
                // 2] puts row 1, character 5 at (8, 3).
                c.set(origin[0] + static_cast<int>(x), origin[1] + static_cast<int>(y), idx);
            }
        }
    } else if (json_object_get(prim, "outline") != nullptr) {
        check_keys(prim, {"outline"}, where);
        c.outline(colour("outline"));
    } else {
        throw BundleError(where + ": unknown drawing step (fill, rect, ellipse, ring, arc, line, polygon, speckle, "
                          "pixels, outline)");
    }
}

// id and index together are refused. When allow_index is false an 'index' is ignored here,
// although palette groups already refuse the key in check_keys.
void PackSource::placement(Def& d, json_t* obj, const std::string& where, bool allow_index) const {
    if (json_object_get(obj, "id") != nullptr && json_object_get(obj, "index") != nullptr) {
        throw BundleError(where + ": give either 'id' or 'index'");
    }
    if (json_object_get(obj, "id") != nullptr) d.id = required_int(obj, "id", 0, 0xFFFF, where);
    if (allow_index && json_object_get(obj, "index") != nullptr) d.index = required_int(obj, "index", 0, 0xFFFF, where);
    // Reads 'compress' again on every call, with the source-wide value as its default.
    d.compress = optional_bool(obj, "compress", compress_, where);
}

// Names must be unique only within one kind, so a sprite and a frame may share a name. resolve and
// ids_ are also per kind. A name clash names both places in the source.
void PackSource::add(Def d) {
    std::vector<Def>& list = defs_[static_cast<int>(d.kind)];
    if (d.name.empty()) throw BundleError(d.where + ": missing 'name'");
    for (const Def& other : list) {
        if (other.name == d.name) {
            throw BundleError(d.where + ": a " + entry_kind_name(d.kind) + " named '" + d.name + "' exists already (" +
                              other.where + ")");
        }
    }
    list.push_back(std::move(d));
}

// Builds an indexed sprite that owns a full copy of p, with palette_size set to p's colour count.
// Callers then switch it to a shared or direct sprite, and they set the placement.
Def PackSource::sprite_def(const std::string& name, const FigureImage& img, const Palette& p,
                           const std::string& where) const {
    Def d;
    d.kind = EntryKind::Sprite;
    d.name = name;
    d.where = where;
    d.compress = compress_;
    SpriteImage& s = d.image;
    s.width = img.canvas.width();
    s.height = img.canvas.height();
    s.origin_x = img.origin_x;
    s.origin_y = img.origin_y;
    s.indices = img.canvas.pixels();
    s.palette_size = static_cast<int>(p.colours.size());
    s.palette = p.colours;
    s.colour_key = p.keyed;
    return d;
}

// Must run before read_sprites and read_palette_entries, which look groups up in group_palette_.
void PackSource::read_groups() {
    const std::vector<json_t*> list = object_list(root_, "palette_groups", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        Def d;
        d.kind = EntryKind::PaletteGroup;
        d.name = optional_string(o, "name", path_).value_or("");
        d.where = at("palette_groups", i, d.name);
        check_keys(o, {"name", "id", "palette", "compress"}, d.where);
        placement(d, o, d.where, false);
        d.palette = required_string(o, "palette", d.where);
        const Palette& p = palette(d.palette, d.where);
        // A group's palette can later be written as a palette entry, and encode_palette takes 2 to
        // 256 colours, so a 1-colour palette is refused here.
        if (p.colours.size() < 2) throw BundleError(d.where + ": a group palette needs 2 to 256 colours");
        group_palette_[d.name] = d.palette;
        add(std::move(d));
    }
}

// Reads each sprite object into one or more sprite Defs. 'repeat' makes several copies that differ
// only in the speckle seed or the figure phase.
void PackSource::read_sprites() {
    const std::vector<json_t*> list = object_list(root_, "sprites", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        const std::string name = optional_string(o, "name", path_).value_or("");
        const std::string where = at("sprites", i, name);
        check_keys(o, {"name", "id", "index", "compress", "size", "origin", "palette", "group", "format", "draw",
                       "repeat", "figure", "facing", "pose", "style", "phase", "phases", "hat", "robe", "shield",
                       "colours"},
                   where);
        const int repeat = static_cast<int>(optional_int(o, "repeat", 1, 1, 4096, where));
        const std::string format = optional_string(o, "format", where).value_or("indexed");
        if (format != "indexed" && format != "direct") throw BundleError(where + ": 'format' is indexed or direct");
        const auto group = optional_string(o, "group", where);
        const auto pal_name = optional_string(o, "palette", where);
        const bool figure = json_object_get(o, "figure") != nullptr;
        // A sprite takes its palette from its group, else from a figure (or the named palette if
        // one is also given), else from 'palette'. Any other combination is refused before
        // drawing.
        if (group && pal_name) throw BundleError(where + ": a grouped sprite takes its group's palette; give no 'palette'");
        if (figure && (group || json_object_get(o, "draw") != nullptr || json_object_get(o, "size") != nullptr)) {
            throw BundleError(where + ": a figure is drawn by code; give no 'draw', 'size' or 'group'");
        }
        Palette p;
        if (group) {
            auto it = group_palette_.find(*group);
            if (it == group_palette_.end()) throw BundleError(where + ": no palette group named '" + *group + "'");
            p = palette(it->second, where);
        } else if (figure) {
            // A figure with 'palette' uses that named palette unchanged; 'colours' applies only to
            // the palette built from the figure's roles.
            p = pal_name ? palette(*pal_name, where)
                         : figure_palette(required_string(o, "figure", where), json_object_get(o, "colours"), where);
        } else if (pal_name) {
            p = palette(*pal_name, where);
        } else {
            throw BundleError(where + ": missing 'palette' (or 'group')");
        }
        // Copies after the first take consecutive ids, because only copy 0 reads 'id' or 'index'.
        for (int r = 0; r < repeat; ++r) {
            FigureImage img;
            if (figure) {
                FigureParams s;
                s.figure = required_string(o, "figure", where);
                const std::string facing = optional_string(o, "facing", where).value_or("down");
                bool known = false;
                for (Facing f : kFacings) {
                    if (facing == facing_name(f)) {
                        s.facing = f;
                        known = true;
                    }
                }
                if (!known) throw BundleError(where + ": unknown facing '" + facing + "' (down, side, up)");
                s.pose = optional_string(o, "pose", where).value_or("stand0");
                s.style = optional_string(o, "style", where).value_or("");
                s.hat = optional_string(o, "hat", where).value_or("");
                s.robe = optional_bool(o, "robe", false, where);
                s.shield = optional_bool(o, "shield", false, where);
                s.phases = static_cast<int>(optional_int(o, "phases", 1, 1, 255, where));
                // The phase advances by the copy number, wrapping at 'phases': phases 4, phase 0
                // and repeat 6 give phases 0, 1, 2, 3, 0, 1.
                s.phase = static_cast<int>(optional_int(o, "phase", 0, 0, s.phases - 1, where)) + r % s.phases;
                try {
                    img = draw_figure(s);
                } catch (const BundleError& e) {
                    // draw_figure's message gets this sprite's location in front of it.
                    throw BundleError(where + ": " + e.what());
                }
            } else {
                // A drawn sprite needs 'size' and 'draw'. 'origin' is optional and defaults to (0,
                // 0) through FigureImage.
                const std::vector<int> size = int_list(json_object_get(o, "size"), 2, 2, 1, 255, where + ": 'size'");
                img.canvas = Canvas(size[0], size[1]);
                if (json_object_get(o, "origin") != nullptr) {
                    const std::vector<int> og = int_list(json_object_get(o, "origin"), 2, 2, -32768, 32767, where + ": 'origin'");
                    img.origin_x = og[0];
                    img.origin_y = og[1];
                }
                json_t* steps = required_array(o, "draw", where);
                std::size_t k;
                json_t* step;
                json_array_foreach(steps, k, step) {
                    // Steps run in list order, each on top of the last.
                    draw(img.canvas, step, p, r, where + ": draw[" + std::to_string(k) + "]");
                }
            }
            // A single sprite keeps its name; repeated ones are named "name.0", "name.1" and so
            // on, and those are the names other entries must use.
            const std::string copy_name = repeat == 1 ? name : name + "." + std::to_string(r);
            Def d = sprite_def(copy_name, img, p, where);
            if (r == 0) placement(d, o, where);
            // Read for every copy, because placement, which also reads it, runs only for copy 0.
            d.compress = optional_bool(o, "compress", compress_, where);
            if (group) {
                d.group = *group;
                // A grouped sprite carries no palette. palette_size keeps the group palette's
                // count, so its bits per pixel match every palette entry checked against the
                // group.
                d.image.shared_palette = true;
                d.image.palette.clear();
            }
            // Direct sprites keep only RGB565 pixels, looked up through p. A transparent index
            // becomes the key colour value, but colour_key is cleared.
            if (format == "direct") {
                if (group) throw BundleError(where + ": a direct-colour sprite has no palette group");
                d.image.indexed = false;
                d.image.colour_key = false;
                for (std::uint8_t idx : img.canvas.pixels()) d.image.pixels.push_back(p.colours[idx]);
                d.image.indices.clear();
                d.image.palette.clear();
                d.image.palette_size = 0;
            }
            add(std::move(d));
        }
    }
}

// Adds everything generated for a character or an effect. Sprites are drawn with p, and frames and
// animations keep their step names for resolve at build time. All the entries share one location
// and one compress flag.
void PackSource::add_art(const ArtSet& set, const Palette& p, const std::string& where, bool compress,
                         std::int64_t first_animation_id) {
    for (const ArtSprite& s : set.sprites) {
        FigureImage img;
        try {
            img = draw_figure(s.params);
        } catch (const BundleError& e) {
            throw BundleError(where + ": " + e.what());
        }
        Def d = sprite_def(s.name, img, p, where);
        d.compress = compress;
        add(std::move(d));
    }
    for (const ArtFrame& f : set.frames) {
        Def d;
        d.kind = EntryKind::Frame;
        d.name = f.name;
        d.where = where;
        d.compress = compress;
        d.frame = f;
        add(std::move(d));
    }
    for (std::size_t i = 0; i < set.animations.size(); ++i) {
        Def d;
        d.kind = EntryKind::Animation;
        d.name = set.animations[i].name;
        d.where = where;
        d.compress = compress;
        d.animation = set.animations[i];
        // Only the first animation is pinned to 'animation_id'. The rest follow it in consecutive
        // ids, and -1 leaves the first unpinned too.
        if (i == 0) d.id = first_animation_id;
        add(std::move(d));
    }
}

// Each character registers its own palette under its name, so that palette entries can use it
// through 'like'. That is why read_characters runs before read_palette_entries.
void PackSource::read_characters() {
    const std::vector<json_t*> list = object_list(root_, "characters", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        CharacterPlan c;
        c.name = optional_string(o, "name", path_).value_or("");
        const std::string where = at("characters", i, c.name);
        check_keys(o, {"name", "figure", "actions", "weapon", "robe", "shield", "hat", "headgear_costume", "colours",
                       "variants", "animation_id", "compress"},
                   where);
        if (c.name.empty()) throw BundleError(where + ": missing 'name'");
        c.figure = required_string(o, "figure", where);
        json_t* actions = required_array(o, "actions", where);
        std::size_t k;
        json_t* a;
        json_array_foreach(actions, k, a) c.actions.push_back(string_value(a, where + ": 'actions'"));
        c.weapon = optional_string(o, "weapon", where).value_or("");
        c.robe = optional_bool(o, "robe", false, where);
        c.shield = optional_bool(o, "shield", false, where);
        c.hat = optional_string(o, "hat", where).value_or("");
        c.headgear_costume = static_cast<int>(optional_int(o, "headgear_costume", -1, 0, 255, where));
        // Also catches two characters with the same name, since the first already registered its
        // palette.
        if (palettes_.count(c.name) != 0) throw BundleError(where + ": a palette named '" + c.name + "' exists already");
        // Built before expand_character, so a bad colour override is reported before any drawing.
        const Palette p = figure_palette(c.figure, json_object_get(o, "colours"), where);
        palettes_[c.name] = p;
        ArtSet set;
        try {
            set = expand_character(c);
        } catch (const BundleError& e) {
            throw BundleError(where + ": " + e.what());
        }
        add_art(set, p, where, optional_bool(o, "compress", compress_, where),
                optional_int(o, "animation_id", -1, 0, 0xFFFF, where));
        // Palette variants: the same colours with some replaced, one palette entry each.
        if (json_t* variants = json_object_get(o, "variants"); variants != nullptr) {
            if (!json_is_object(variants)) throw BundleError(where + ": 'variants' must be an object of colour sets");
            const char* key;
            json_t* colours;
            json_object_foreach(variants, key, colours) {
                if (std::strcmp(key, kCommentKey) == 0) continue;
                const std::string vw = where + ": variant '" + key + "'";
                Def d;
                d.kind = EntryKind::Palette;
                // A variant becomes a palette entry named "character.variant" with the same colour
                // count as the character palette. It uses the source-wide compress, not the
                // character's.
                d.name = c.name + "." + key;
                d.where = vw;
                d.compress = compress_;
                d.colours = with_colours(p, colours, "character '" + c.name + "'", vw).colours;
                add(std::move(d));
            }
        }
    }
}

void PackSource::read_effects() {
    const std::vector<json_t*> list = object_list(root_, "effects", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        EffectPlan e;
        e.name = optional_string(o, "name", path_).value_or("");
        const std::string where = at("effects", i, e.name);
        check_keys(o, {"name", "figure", "style", "size", "phases", "hold", "cycles", "facings", "bob", "fade",
                       "filters", "colours", "animation_id", "compress"},
                   where);
        if (e.name.empty()) throw BundleError(where + ": missing 'name'");
        e.figure = required_string(o, "figure", where);
        e.style = optional_string(o, "style", where).value_or("");
        e.size = static_cast<int>(optional_int(o, "size", 24, 4, 255, where));
        e.phases = static_cast<int>(optional_int(o, "phases", 4, 1, 255, where));
        e.hold = static_cast<int>(optional_int(o, "hold", 1, 1, 255, where));
        e.cycles = static_cast<int>(optional_int(o, "cycles", 1, 1, 255, where));
        e.facings = static_cast<int>(optional_int(o, "facings", 1, 1, 3, where));
        e.fade = static_cast<int>(optional_int(o, "fade", 100, 0, 100, where));
        e.filters = filter_bits(o, where);
        if (json_t* bob = json_object_get(o, "bob"); bob != nullptr) {
            e.bob = int_list(bob, 1, 255, -32768, 32767, where + ": 'bob'");
        }
        // The animation repeats each phase 'hold' times for 'cycles' rounds, so 4 phases, hold 2
        // and 32 cycles make 256 steps and are refused.
        if (e.phases * e.hold * e.cycles > 255) {
            throw BundleError(where + ": " + std::to_string(e.phases * e.hold * e.cycles) +
                              " steps; an animation has at most 255");
        }
        // An unknown figure has no colour roles, so it is refused here before its palette or its
        // art is built.
        if (figure_roles(e.figure).empty()) {
            throw BundleError(where + ": unknown figure '" + e.figure + "'");
        }
        const Palette p = figure_palette(e.figure, json_object_get(o, "colours"), where);
        ArtSet set;
        try {
            set = expand_effect(e);
        } catch (const BundleError& err) {
            throw BundleError(where + ": " + err.what());
        }
        add_art(set, p, where, optional_bool(o, "compress", compress_, where),
                optional_int(o, "animation_id", -1, 0, 0xFFFF, where));
    }
}

// Parts keep sprite names. They are resolved at build time, so a costume may name sprites from
// anywhere in the source, repeated and generated ones included.
void PackSource::read_costumes() {
    const std::vector<json_t*> list = object_list(root_, "costumes", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        Def d;
        d.kind = EntryKind::Costume;
        d.name = optional_string(o, "name", path_).value_or("");
        d.where = at("costumes", i, d.name);
        check_keys(o, {"name", "id", "index", "parts", "compress"}, d.where);
        placement(d, o, d.where);
        json_t* parts = required_array(o, "parts", d.where);
        std::size_t k;
        json_t* part;
        json_array_foreach(parts, k, part) {
            if (!json_is_array(part)) throw BundleError(d.where + ": each part is a list of sprite names");
            std::vector<std::string> names;
            std::size_t j;
            json_t* n;
            json_array_foreach(part, j, n) names.push_back(string_value(n, d.where + ": part " + std::to_string(k)));
            d.parts.push_back(std::move(names));
        }
        add(std::move(d));
    }
}

// Each layer shows either a sprite by name or a costume slot by number; giving both or neither is
// refused.
void PackSource::read_frames() {
    const std::vector<json_t*> list = object_list(root_, "frames", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        Def d;
        d.kind = EntryKind::Frame;
        d.name = optional_string(o, "name", path_).value_or("");
        d.where = at("frames", i, d.name);
        check_keys(o, {"name", "id", "index", "layers", "compress"}, d.where);
        placement(d, o, d.where);
        d.frame.name = d.name;
        json_t* layers = required_array(o, "layers", d.where);
        std::size_t k;
        json_t* lj;
        json_array_foreach(layers, k, lj) {
            const std::string lw = d.where + ": layer " + std::to_string(k);
            if (!json_is_object(lj)) throw BundleError(lw + ": must be an object");
            check_keys(lj, {"sprite", "costume", "index", "x", "y", "rotate", "flip", "alpha", "scale", "filters"}, lw);
            ArtLayer l;
            const bool costume = json_object_get(lj, "costume") != nullptr;
            if (costume == (json_object_get(lj, "sprite") != nullptr)) {
                throw BundleError(lw + ": give either 'sprite' or 'costume'");
            }
            if (costume) {
                // A costume layer takes a costume number and an index within it, both 0 to 255,
                // which build packs as costume << 8 | index.
                l.costume = static_cast<int>(required_int(lj, "costume", 0, 255, lw));
                l.costume_index = static_cast<int>(optional_int(lj, "index", 0, 0, 255, lw));
            } else {
                l.sprite = required_string(lj, "sprite", lw);
            }
            l.x = static_cast<int>(optional_int(lj, "x", 0, -32768, 32767, lw));
            l.y = static_cast<int>(optional_int(lj, "y", 0, -32768, 32767, lw));
            // Degrees in steps of 10, stored as tenths: 90 becomes rotation 9 and 350 becomes 35.
            const std::int64_t deg = optional_int(lj, "rotate", 0, 0, 350, lw);
            if (deg % 10 != 0) throw BundleError(lw + ": 'rotate' goes in steps of 10 degrees");
            l.rotation = static_cast<int>(deg / 10);
            const std::string flip = optional_string(lj, "flip", lw).value_or("");
            if (flip != "" && flip != "x" && flip != "y" && flip != "xy") throw BundleError(lw + ": 'flip' is x, y or xy");
            // Substring tests: "xy" sets both mirror flags.
            l.mirror_x = flip.find('x') != std::string::npos;
            l.mirror_y = flip.find('y') != std::string::npos;
            l.alpha = static_cast<int>(optional_int(lj, "alpha", 100, 0, 255, lw));
            const std::int64_t scale = optional_int(lj, "scale", 100, 0, 310, lw);
            if (scale % 10 != 0) throw BundleError(lw + ": 'scale' goes in steps of 10 percent");
            // 100 percent is stored as 0; other values become tens of percent, so 250 becomes 25,
            // which fits the 5 scale bits that build masks.
            l.scale = scale == 100 ? 0 : static_cast<int>(scale / 10);
            l.filters = filter_bits(lj, lw);
            d.frame.layers.push_back(l);
        }
        add(std::move(d));
    }
}

void PackSource::read_animations() {
    const std::vector<json_t*> list = object_list(root_, "animations", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        Def d;
        d.kind = EntryKind::Animation;
        d.name = optional_string(o, "name", path_).value_or("");
        d.where = at("animations", i, d.name);
        check_keys(o, {"name", "id", "index", "steps", "compress"}, d.where);
        placement(d, o, d.where);
        d.animation.name = d.name;
        json_t* steps = required_array(o, "steps", d.where);
        std::size_t k;
        json_t* sj;
        json_array_foreach(steps, k, sj) {
            const std::string sw = d.where + ": step " + std::to_string(k);
            if (!json_is_object(sj)) throw BundleError(sw + ": must be an object");
            check_keys(sj, {"frame", "x", "y", "repeat", "toggle_mirror"}, sw);
            ArtStep st;
            st.frame = required_string(sj, "frame", sw);
            st.x = static_cast<int>(optional_int(sj, "x", 0, -32768, 32767, sw));
            st.y = static_cast<int>(optional_int(sj, "y", 0, -32768, 32767, sw));
            st.flags = optional_bool(sj, "toggle_mirror", false, sw) ? 0x40 : 0;
            // 'repeat' copies the step n times in place, so a step with repeat 3 counts as three
            // steps toward the animation's limit.
            const std::int64_t n = optional_int(sj, "repeat", 1, 1, 255, sw);
            for (std::int64_t r = 0; r < n; ++r) d.animation.steps.push_back(st);
        }
        add(std::move(d));
    }
}

// Each palette entry copies a named palette ('palette') or a changed copy of one ('like' with
// 'colours'); exactly one of the two must be given.
void PackSource::read_palette_entries() {
    const std::vector<json_t*> list = object_list(root_, "palette_entries", path_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json_t* o = list[i];
        Def d;
        d.kind = EntryKind::Palette;
        d.name = optional_string(o, "name", path_).value_or("");
        d.where = at("palette_entries", i, d.name);
        check_keys(o, {"name", "id", "index", "palette", "like", "colours", "group", "compress"}, d.where);
        placement(d, o, d.where);
        const auto direct = optional_string(o, "palette", d.where);
        const auto like = optional_string(o, "like", d.where);
        if (direct.has_value() == like.has_value()) throw BundleError(d.where + ": give either 'palette' or 'like'");
        if (direct && json_object_get(o, "colours") != nullptr) {
            throw BundleError(d.where + ": 'colours' changes a palette named by 'like'");
        }
        const Palette p = with_colours(palette(direct ? *direct : *like, d.where), json_object_get(o, "colours"),
                                       "palette '" + (direct ? *direct : *like) + "'", d.where);
        // 'group' is only checked, not stored. Sprites of the group are packed with the group
        // palette's colour count, so a palette meant for them must have the same count.
        if (const auto group = optional_string(o, "group", d.where)) {
            auto it = group_palette_.find(*group);
            if (it == group_palette_.end()) throw BundleError(d.where + ": no palette group named '" + *group + "'");
            const std::size_t need = palette(it->second, d.where).colours.size();
            if (p.colours.size() != need) {
                throw BundleError(d.where + ": " + std::to_string(p.colours.size()) + " colours, but the sprites of group '" +
                                  *group + "' are packed for " + std::to_string(need));
            }
        }
        d.colours = p.colours;
        add(std::move(d));
    }
}

// Valid only after build's id loop has filled ids_. A name missing from the kind throws with the
// caller's location.
std::uint32_t PackSource::resolve(EntryKind kind, const std::string& name, const std::string& where) const {
    const auto& m = ids_[static_cast<int>(kind)];
    auto it = m.find(name);
    if (it == m.end()) throw BundleError(where + ": no " + std::string(entry_kind_name(kind)) + " named '" + name + "'");
    return it->second;
}

// The smallest valid entry of each kind, for ids nobody gives: nothing to draw, nothing to play.
Bytes filler_entry(EntryKind kind) {
    switch (kind) {
        case EntryKind::Sprite: {
            SpriteImage s;
            s.width = s.height = 1;
            s.palette_size = 1;
            s.palette = {kColourKey};
            s.indices = {0};
            s.colour_key = true;
            return encode_sprite(s);
        }
        case EntryKind::Costume: return encode_costume({});
        case EntryKind::Frame: return encode_frame({});
        case EntryKind::Animation: return encode_animation({});
        case EntryKind::Palette: return encode_palette({kColourKey, kColourKey});
        case EntryKind::PaletteGroup: break;
    }
    // build never asks for this: palette group ids may not have holes, and a gap after the groups
    // is refused.
    throw BundleError("palette groups have no filler");
}

// Reads the whole source, assigns ids, encodes every entry and writes the pack. A BundleError with
// a location in the source ends it at the first fault.
BuiltSpritePack PackSource::build() {
    if (!json_is_object(root_)) throw BundleError(path_ + ": the source must be a JSON object");
    check_keys(root_, {"compress", "first", "palettes", "sprites", "characters", "effects", "costumes", "frames",
                       "animations", "palette_groups", "palette_entries"},
               path_);
    compress_ = optional_bool(root_, "compress", false, path_);
    // Sprites always start at id 0. -1 means the kind starts right where the previous kind ended.
    std::int64_t first[kEntryKindCount] = {0, -1, -1, -1, -1, -1};
    if (json_t* f = json_object_get(root_, "first"); f != nullptr) {
        if (!json_is_object(f)) throw BundleError(path_ + ": 'first' must map kinds to their first ids");
        check_keys(f, {"costume", "frame", "animation", "palette_group", "palette"}, path_ + ": 'first'");
        for (int k = 1; k < kEntryKindCount; ++k) first[k] = optional_int(f, kKindKeys[k], -1, 0, 0xFFFF, path_ + ": 'first'");
    }
    // The order of the readers matters: palettes, then groups, then sprites, then characters and
    // effects, which add palettes and art, then the entries that refer to them by name.
    read_palettes();
    read_groups();
    read_sprites();
    read_characters();
    read_effects();
    read_costumes();
    read_frames();
    read_animations();
    read_palette_entries();

    // Ids: each kind starts where the previous ended (or at its 'first'); entries take consecutive ids
    // from there, an 'id' or 'index' moving the cursor; ids nobody takes get fillers.
    std::vector<std::optional<std::size_t>> slots[kEntryKindCount];  // def index per id - base
    std::uint32_t base[kEntryKindCount] = {};
    std::uint32_t end = 0;
    for (int k = 0; k < kEntryKindCount; ++k) {
        const EntryKind kind = static_cast<EntryKind>(k);
        if (first[k] >= 0) {
            // A 'first' id may only leave a gap, never overlap the kinds before it.
            if (first[k] < end) {
                throw BundleError(path_ + ": " + entry_kind_name(kind) + " ids should start at " +
                                  std::to_string(first[k]) + ", but the kinds before reach id " + std::to_string(end - 1));
            }
            base[k] = static_cast<std::uint32_t>(first[k]);
        } else {
            base[k] = end;
        }
        std::vector<std::optional<std::size_t>>& s = slots[k];
        // The cursor moves through the kind's ids. An 'id' sets it, an 'index' sets it from the
        // base, and every entry moves it one past itself.
        std::uint32_t cursor = base[k];
        for (std::size_t i = 0; i < defs_[k].size(); ++i) {
            const Def& d = defs_[k][i];
            if (d.id >= 0) {
                if (d.id < base[k]) {
                    throw BundleError(d.where + ": " + entry_kind_name(kind) + " id " + std::to_string(d.id) +
                                      " lies before the kind's first id " + std::to_string(base[k]));
                }
                // The id need not follow the previous one; ids skipped are left as holes that get
                // fillers. With a frame base of 10, entries A, then B with index 5, then C take
                // 10, 15 and 16, and 11 to 14 become fillers.
                cursor = static_cast<std::uint32_t>(d.id);
            } else if (d.index >= 0) {
                cursor = base[k] + static_cast<std::uint32_t>(d.index);
            }
            if (cursor > 0xFFFF) throw BundleError(d.where + ": id " + std::to_string(cursor) + " past 65535");
            const std::size_t slot = cursor - base[k];
            // Two entries on the same id are refused, whether placed explicitly or by the cursor
            // running into a placed one.
            if (slot < s.size() && s[slot].has_value()) {
                throw BundleError(d.where + ": id " + std::to_string(cursor) + " is taken by '" +
                                  defs_[k][*s[slot]].name + "'");
            }
            if (slot >= s.size()) s.resize(slot + 1);
            s[slot] = i;
            ids_[k][d.name] = cursor;
            ++cursor;
        }
        // Palette groups have no filler, so every id from the group base to the last group must
        // belong to a named group.
        if (kind == EntryKind::PaletteGroup) {
            for (std::size_t j = 0; j < s.size(); ++j) {
                if (!s[j]) throw BundleError(path_ + ": palette group id " + std::to_string(base[k] + j) + " is not given");
            }
        }
        // The ids between the kinds before and a kind pushed to its 'first' id are fillers of the
        // nearest earlier kind that has entries (sprites when none has).
        if (base[k] > end) {
            int prev = 0;
            for (int j = k - 1; j > 0; --j) {
                if (!slots[j].empty()) {
                    prev = j;
                    break;
                }
            }
            // A gap after the palette groups would need group fillers, which do not exist.
            if (prev == static_cast<int>(EntryKind::PaletteGroup)) {
                throw BundleError(path_ + ": palettes must start right after the palette groups");
            }
            slots[prev].resize(base[k] - base[prev]);
        }
        // end is one past this kind's last id. An empty kind with no 'first' leaves end where it
        // was.
        end = base[k] + static_cast<std::uint32_t>(s.size());
    }

    // Palette groups list their sprites by id.
    std::map<std::string, std::vector<std::uint16_t>> members;
    for (const Def& d : defs_[static_cast<int>(EntryKind::Sprite)]) {
        // A grouped sprite's id is read from ids_, so every member id is known here. The lists are
        // sorted before encoding.
        if (!d.group.empty()) members[d.group].push_back(static_cast<std::uint16_t>(ids_[0][d.name]));
    }

    std::vector<PackEntry> entries;
    BuiltSpritePack out;
    out.path = path_;
    for (int k = 0; k < kEntryKindCount; ++k) {
        const EntryKind kind = static_cast<EntryKind>(k);
        // Counts include fillers, so the running sum of counts in the pack gives each kind's base.
        out.counts[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(slots[k].size());
        for (std::size_t j = 0; j < slots[k].size(); ++j) {
            if (!slots[k][j]) {
                // Fillers are never compressed and never listed, so id_of cannot find them.
                entries.push_back({kind, filler_entry(kind), false});
                continue;
            }
            const Def& d = defs_[k][*slots[k][j]];
            // Only named entries are listed, with their absolute ids.
            out.entries.push_back({kind, base[k] + static_cast<std::uint32_t>(j), d.name});
            PackEntry e{kind, {}, d.compress};
            try {
                switch (kind) {
                    case EntryKind::Sprite: e.data = encode_sprite(d.image); break;
                    case EntryKind::Costume: {
                        Costume c;
                        for (const auto& part : d.parts) {
                            std::vector<std::uint16_t> ids;
                            for (const std::string& n : part) {
                                ids.push_back(static_cast<std::uint16_t>(resolve(EntryKind::Sprite, n, d.where)));
                            }
                            c.parts.push_back(std::move(ids));
                        }
                        e.data = encode_costume(c);
                        break;
                    }
                    case EntryKind::Frame: {
                        Frame f;
                        for (const ArtLayer& l : d.frame.layers) {
                            FrameLayer fl;
                            if (l.costume >= 0) {
                                fl.flags |= kLayerCostume;
                                // The costume number fills the high byte and the index the low
                                // byte: costume 3, index 2 gives 0x0302.
                                fl.sprite = static_cast<std::uint16_t>((l.costume << 8) | l.costume_index);
                            } else {
                                fl.sprite = static_cast<std::uint16_t>(resolve(EntryKind::Sprite, l.sprite, d.where));
                            }
                            if (l.mirror_x) fl.flags |= kLayerMirrorX;
                            if (l.mirror_y) fl.flags |= kLayerMirrorY;
                            fl.rotation = static_cast<std::uint8_t>(l.rotation);
                            fl.alpha = static_cast<std::uint8_t>(l.alpha);
                            fl.x = static_cast<std::int16_t>(l.x);
                            fl.y = static_cast<std::int16_t>(l.y);
                            // The filter bits (5 to 7) and the scale in tens (bits 0 to 4) share
                            // one byte; the & 31 keeps the scale out of the filter bits.
                            fl.effects = static_cast<std::uint8_t>(l.filters | (l.scale & 31));
                            f.layers.push_back(fl);
                        }
                        e.data = encode_frame(f);
                        break;
                    }
                    case EntryKind::Animation: {
                        Animation a;
                        for (const ArtStep& st : d.animation.steps) {
                            a.steps.push_back({st.flags, static_cast<std::uint16_t>(resolve(EntryKind::Frame, st.frame, d.where)),
                                               static_cast<std::int16_t>(st.x), static_cast<std::int16_t>(st.y)});
                        }
                        e.data = encode_animation(a);
                        break;
                    }
                    case EntryKind::PaletteGroup: {
                        auto it = members.find(d.name);
                        // A group that no sprite names is refused, since its entry would list no
                        // ids.
                        if (it == members.end()) throw BundleError(d.where + ": no sprite belongs to the group");
                        std::vector<std::uint16_t> ids = it->second;
                        std::sort(ids.begin(), ids.end());
                        e.data = encode_palette_group(ids);
                        break;
                    }
                    case EntryKind::Palette: e.data = encode_palette(d.colours); break;
                }
            } catch (const BundleError& err) {
                const std::string msg = err.what();
                // Errors from resolve already start with this entry's location, which starts with
                // the source path, so only messages from the encoders get d.where in front.
                throw BundleError(msg.rfind(path_, 0) == 0 ? msg : d.where + ": " + msg);
            }
            entries.push_back(std::move(e));
        }
    }
    // Every group a sprite names must be a declared palette group.
    for (const auto& [group, ids] : members) {
        if (group_palette_.count(group) == 0) throw BundleError(path_ + ": no palette group named '" + group + "'");
    }
    try {
        out.pack = write_sprite_pack(entries);
    } catch (const BundleError& err) {
        // write_sprite_pack's errors, such as a pack past its size limit, get the source path in
        // front.
        throw BundleError(path_ + ": " + err.what());
    }
    return out;
}

}  // namespace

// A linear search over the listed entries; filler ids have no name and cannot be found.
std::uint32_t BuiltSpritePack::id_of(EntryKind kind, const std::string& name) const {
    for (const ListedEntry& e : entries) {
        if (e.kind == kind && e.name == name) return e.id;
    }
    throw BundleError(path + ": no " + std::string(entry_kind_name(kind)) + " named '" + name + "'");
}

BuiltSpritePack sprite_pack_from_json(json_t* root, const std::string& path) { return PackSource(root, path).build(); }

BuiltSpritePack load_sprite_pack_source(const std::string& path) {
    // root owns the parsed tree and outlives the build, which borrows raw pointers into it.
    JsonPtr root = load_json(path);
    return sprite_pack_from_json(root.get(), path);
}

// One line per non-empty kind with its id range, then one line per named entry. The ranges come
// from running sums of counts, which match the ids build gave because build keeps the kinds
// contiguous.
std::string sprite_pack_listing(const std::string& file, const BuiltSpritePack& p) {
    std::string out = file + " (from " + p.path + ")\n";
    std::uint32_t base = 0;
    for (int k = 0; k < kEntryKindCount; ++k) {
        const std::uint32_t n = p.counts[static_cast<std::size_t>(k)];
        if (n > 0) {
            // With 10 sprites and 4 frames this prints "sprite ids 0..9" and "frame ids 10..13";
            // an empty kind only moves nothing.
            out += std::string("  ") + entry_kind_name(static_cast<EntryKind>(k)) + " ids " + std::to_string(base) + ".." +
                   std::to_string(base + n - 1) + "\n";
        }
        base += n;
    }
    for (const ListedEntry& e : p.entries) {
        char line[32];
        // The kind is padded to 13 characters, the length of "palette group", and the id to 5
        // digits, so entry names line up. The formatted part stays well under the 32-byte buffer.
        std::snprintf(line, sizeof line, "  %-13s %5u  ", entry_kind_name(e.kind), e.id);
        out += line + e.name + "\n";
    }
    return out;
}

}  // namespace bundle
