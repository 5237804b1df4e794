/*
 * Reads the JSON sources of image atlases, checks each field, places the rectangles they describe
 * and writes the piece tables for piece images. atlas_sources_from_json turns one source file into
 * a single AtlasSource for an image unit, or into one or more for a piece image, whose "%d" file
 * name expands once per entry of 'numbers'. read_part, read_extra, read_grid and read_art fill a
 * source's parts, extras, grids and drawing specs. lay_out_atlas reserves grids, extras and parts
 * given with 'at', then packs the remaining parts around them. load_atlas_set runs this over the
 * "units" and "images" folders, lays units out before piece images and refuses two sources that
 * make the same bundle file.
 */
#include "bundle/bundle_atlas.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"

namespace bundle {

namespace {

// Upper bound for sizes, positions and lengths read from sources; offsets and cover positions may
// also reach down to its negative.
constexpr int kMaxAtlasSide = 2048;
constexpr int kGap = 2;     // free pixels between placed parts, so filtering never mixes neighbours
constexpr int kMargin = 1;  // free pixels along the atlas edges

// Location text for error messages: path "a.json", list "parts", i 2 and name "bar" give "a.json:
// parts[2] 'bar'"; an empty name drops the quoted part.
std::string part_where(const std::string& path, const char* list, std::size_t i, const std::string& name) {
    return path + ": " + list + "[" + std::to_string(i) + "]" + (name.empty() ? "" : " '" + name + "'");
}

// A [a, b] pair of integers in lo..hi.
void read_pair(json_t* obj, const char* key, int lo, int hi, const std::string& where, int& a, int& b) {
    json_t* v = json_object_get(obj, key);
    // A missing key is an error here, unlike read_colour and optional_string, which fall back.
    if (v == nullptr) throw BundleError(where + ": missing '" + key + "'");
    if (!json_is_array(v) || json_array_size(v) != 2) throw BundleError(where + ": '" + key + "' must be [a, b]");
    const std::int64_t x = json_to_int(json_array_get(v, 0), where + ": '" + key + "'");
    const std::int64_t y = json_to_int(json_array_get(v, 1), where + ": '" + key + "'");
    // Both numbers share one range, and a and b are written only after both pass, so on a throw
    // the caller's fields keep their earlier values.
    if (x < lo || x > hi || y < lo || y > hi) {
        throw BundleError(where + ": '" + key + "' [" + std::to_string(x) + ", " + std::to_string(y) +
                          "] out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
    }
    a = static_cast<int>(x);
    b = static_cast<int>(y);
}

// An absent key gives fallback, which is how pieces inherit their source's colour; a present value
// must fit 24 bits, so -1 or 0x1000000 throws.
std::uint32_t read_colour(json_t* obj, std::uint32_t fallback, const std::string& where, const char* key = "colour") {
    json_t* v = json_object_get(obj, key);
    if (v == nullptr) return fallback;
    const std::int64_t c = json_to_int(v, where + ": '" + key + "'");
    if (c < 0 || c > 0xFFFFFF) throw BundleError(where + ": '" + key + "' must be 0xRRGGBB");
    return static_cast<std::uint32_t>(c);
}

std::string optional_string(json_t* obj, const char* key, const std::string& fallback, const std::string& where) {
    // Only presence is tested, not type: a present key that is not a string goes on to
    // required_string, which reports it.
    return json_object_get(obj, key) == nullptr ? fallback : required_string(obj, key, where);
}

// Built once on first use; read_art refuses any 'art' outside this set.
const std::set<std::string>& art_kinds() {
    static const std::set<std::string> kinds = {
        "panel", "button", "frame", "icon", "arrow", "bar", "label", "glow", "ring", "corner", "picture",
        "wedge", "figure", "face", "check", "cross", "pad", "highlight", "mask", "coin", "gem", "strip", "blank",
        "bubble_edge", "bubble_corner", "bubble_tail", "rim", "round_corner", "portrait", "logo", "screen", "focus",
        "item", "tab", "tab_outline", "silhouette", "knob", "gear_button", "pie_slice", "studs", "badge", "selector"};
    return kinds;
}

// Declared ahead of read_art, which uses it before its definition further down.
const std::set<std::string>& item_icon_kinds();

// A 'window' given as [x, y, width, height].
Rect read_window(json_t* w, const std::string& where) {
    // Only the shape is checked; the four values get no range test here, so callers that need a
    // non-empty rectangle ('inset', 'wells') test width and height themselves.
    if (w == nullptr || !json_is_array(w) || json_array_size(w) != 4)
        throw BundleError(where + ": 'window' must be [x, y, width, height]");
    Rect r;
    int* v[4] = {&r.x, &r.y, &r.w, &r.h};
    // The pointer array lets one loop fill x, y, w and h in the order the list gives them.
    for (size_t i = 0; i < 4; ++i) *v[i] = static_cast<int>(json_to_int(json_array_get(w, i), where + ": 'window'"));
    return r;
}

ArtSpec read_art(json_t* obj, std::uint32_t colour, const std::string& name, const std::string& where) {
    ArtSpec art;
    // With no 'art' key the piece is drawn as a panel.
    art.kind = optional_string(obj, "art", "panel", where);
    if (art_kinds().count(art.kind) == 0) throw BundleError(where + ": unknown art '" + art.kind + "'");
    // colour is the owning source's, so art without a 'colour' key takes the source colour.
    art.colour = read_colour(obj, colour, where);
    // Pieces carry no label unless the source gives one: the name is for people reading the source.
    (void)name;
    art.text = optional_string(obj, "text", "", where);
    // text_px is limited to 6..64 and set only when given; otherwise ArtSpec's own default stays.
    if (json_object_get(obj, "text_px") != nullptr) art.text_px = static_cast<int>(required_int(obj, "text_px", 6, 64, where));
    // 'inset' is read before 'window', so the window branch below can see an inset that is already
    // set.
    if (json_t* in = json_object_get(obj, "inset"); in != nullptr) {
        art.inset = read_window(in, where);
        if (art.inset.w <= 0 || art.inset.h <= 0) throw BundleError(where + ": 'inset' is empty");
    }
    art.dir = optional_string(obj, "dir", "", where);
    json_t* pressed = json_object_get(obj, "pressed");
    art.pressed = pressed != nullptr && json_to_int(pressed, where + ": 'pressed'") != 0;
    if (json_object_get(obj, "look") != nullptr) art.look = static_cast<int>(required_int(obj, "look", 0, 999, where));
    if (json_object_get(obj, "ground") != nullptr) art.ground = read_colour(obj, 0, where, "ground");
    if (json_t* w = json_object_get(obj, "window"); w != nullptr) {
        // A panel's window is its light glow; any other art's is the rectangle it is drawn in.
        Rect& place = art.kind == "panel" ? art.window : art.inset;
        // For art other than a panel, place is the inset just read, and since an inset must have a
        // positive width, giving both 'inset' and 'window' throws here.
        if (place.w > 0) throw BundleError(where + ": 'window' and 'inset' both place the art");
        place = read_window(w, where);
    }
    if (json_t* f = json_object_get(obj, "fade"); f != nullptr) {
        if (!json_is_array(f) || json_array_size(f) != 2) throw BundleError(where + ": 'fade' must be [first row, last row]");
        art.fade_from = static_cast<int>(json_to_int(json_array_get(f, 0), where + ": 'fade'"));
        art.fade_to = static_cast<int>(json_to_int(json_array_get(f, 1), where + ": 'fade'"));
        // This relies on 'ground' having been read above; the rows must also rise strictly, so [4,
        // 12] passes and [12, 12] or [-1, 3] throws.
        if (art.ground < 0) throw BundleError(where + ": 'fade' needs a 'ground' to fade into");
        if (art.fade_from < 0 || art.fade_to <= art.fade_from)
            throw BundleError(where + ": 'fade' must be two rows, the first above the second");
    }
    // Item and silhouette art require a known item name; every other kind must not carry 'item'.
    if (art.kind == "item" || art.kind == "silhouette") {
        art.item = required_string(obj, "item", where);
        if (item_icon_kinds().count(art.item) == 0) throw BundleError(where + ": unknown item '" + art.item + "'");
    } else if (json_object_get(obj, "item") != nullptr) {
        throw BundleError(where + ": 'item' belongs to art 'item' or 'silhouette'");
    }
    // Each track gets its own location text ending in tracks[i]; 'at' lies in 0..kMaxAtlasSide and
    // 'length' is at least 1.
    if (json_t* t = json_object_get(obj, "tracks"); t != nullptr) {
        if (!json_is_array(t)) throw BundleError(where + ": 'tracks' must be a list");
        for (size_t i = 0; i < json_array_size(t); ++i) {
            json_t* e = json_array_get(t, i);
            const std::string w = where + ": tracks[" + std::to_string(i) + "]";
            if (!json_is_object(e)) throw BundleError(w + ": must be an object");
            check_keys(e, {"at", "length", "label"}, w);
            ArtSpec::Track track;
            read_pair(e, "at", 0, kMaxAtlasSide, w, track.x, track.y);
            track.length = static_cast<int>(required_int(e, "length", 1, kMaxAtlasSide, w));
            track.label = optional_string(e, "label", "", w);
            art.tracks.push_back(track);
        }
    }
    if (json_t* c = json_object_get(obj, "cover"); c != nullptr) {
        const std::string w = where + ": 'cover'";
        if (!json_is_object(c)) throw BundleError(w + " must be an object");
        check_keys(c, {"at", "size", "colour", "window"}, w);
        // A cover may start left of or above the art (negative 'at') but needs a size of at least
        // 1; its 'window' is required because read_window throws on a missing key, and its colour
        // defaults to 0.
        read_pair(c, "at", -kMaxAtlasSide, kMaxAtlasSide, w, art.cover.x, art.cover.y);
        read_pair(c, "size", 1, kMaxAtlasSide, w, art.cover.w, art.cover.h);
        art.cover_colour = read_colour(c, 0, w);
        art.cover_window = read_window(json_object_get(c, "window"), w);
    }
    if (json_t* b = json_object_get(obj, "band"); b != nullptr) {
        const std::string w = where + ": 'band'";
        if (!json_is_object(b)) throw BundleError(w + " must be an object");
        // A band belongs only to panels; the 'rows' pair fills band_y then band_h, 'studs' is at
        // least 4 when given, and the colour defaults to 0.
        if (art.kind != "panel") throw BundleError(w + " belongs to art 'panel'");
        check_keys(b, {"rows", "colour", "studs"}, w);
        read_pair(b, "rows", 0, kMaxAtlasSide, w, art.band_y, art.band_h);
        if (json_object_get(b, "studs") != nullptr) art.band_studs = static_cast<int>(required_int(b, "studs", 4, kMaxAtlasSide, w));
        art.band_colour = read_colour(b, 0, w);
    }
    if (json_t* wl = json_object_get(obj, "wells"); wl != nullptr) {
        if (!json_is_array(wl)) throw BundleError(where + ": 'wells' must be a list");
        // Wells are checked only for panels; each is an [x, y, width, height] list with positive
        // width and height.
        if (art.kind != "panel") throw BundleError(where + ": 'wells' belong to art 'panel'");
        for (size_t i = 0; i < json_array_size(wl); ++i) {
            const Rect well = read_window(json_array_get(wl, i), where + ": wells[" + std::to_string(i) + "]");
            if (well.w <= 0 || well.h <= 0) throw BundleError(where + ": wells[" + std::to_string(i) + "]: empty");
            art.wells.push_back(well);
        }
    }
    return art;
}

// The items an item cell can show.
const std::set<std::string>& item_icon_kinds() {
    static const std::set<std::string> kinds = {
        "coin", "helm", "cap", "armour", "bag", "potion", "shield", "sword", "bow", "dagger", "staff", "rod",
        "spear", "feather", "ether", "seal", "book", "scroll", "pack", "herb", "hammer", "ore", "fang", "token",
        "horn", "key", "dice", "ring", "amulet", "gem", "glove", "boots", "broadsword", "bronze_sword", "runeblade",
        "longbow", "mail", "greathelm", "kite"};
    return kinds;
}

}  // namespace

// The pictures of what a skill does that a skill cell can show besides an item.
const std::vector<std::string>& skill_mark_kinds() {
    // Unlike the helpers around it this has external linkage; it is a vector searched linearly by
    // read_grid, where it widens what a skill_icon cell accepts beyond the item kinds.
    static const std::vector<std::string> kinds = {
        "strike", "slash", "twin", "dash", "spin", "whirlwind", "momentum", "bash", "charge", "rush",
        "warcry", "taunt", "quake", "heart", "heart_plus", "heart_time", "plate", "counter", "fist", "stance",
        "fury", "flame", "inferno", "firebolt", "aim", "arrow", "double_shot", "multi_shot", "arrow_rain",
        "volley", "pierce", "fire_arrow", "snare", "eye", "eagle_eye", "crit_eye", "target", "paw", "wolf",
        "bite", "spirit_burst", "wing", "wind_step", "dodge", "hawk", "shadow_strike", "veil", "ambush",
        "shadow_step", "drop", "venom", "venom_spread", "skull", "poison_kill", "cripple", "assassinate",
        "coin_hand", "bolt", "overcharge", "meteor", "missiles", "frost", "mana_shield", "sanctuary",
        "divine_shield", "holy_ward", "teleport", "tome", "lore", "faith", "mana_flow", "focus", "spark",
        "clarity", "holy_light", "smite", "cross", "heal", "mend", "blessing", "purify", "revive", "candle",
        "grace", "benediction", "devotion", "mercy", "sweep", "leap", "impale", "spear_wall", "lunge",
        "thrust", "skewer", "dragon_dive", "reach", "brace", "fortitude", "valor", "diamond", "crest",
        "circle"};
    return kinds;
}

namespace {

bool plain_file_name(const std::string& f) {
    // A single name that is not hidden: "a.png" passes, while "", ".a", "x/a.png" and "../a.png"
    // fail.
    return !f.empty() && f.find('/') == std::string::npos && f[0] != '.';
}

bool identifier(const std::string& s) {
    // Letters, digits and underscores with no leading digit: "tiles_2" passes, "2tiles" and "a-b"
    // fail.
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::string replace_number(std::string s, int n) {
    const std::string num = std::to_string(n);
    // Each search resumes after the digits just inserted, so every "%d" is replaced and a number
    // is never rescanned: "map%d_%d" with 12 gives "map12_12".
    for (std::size_t at = s.find("%d"); at != std::string::npos; at = s.find("%d", at + num.size())) {
        s.replace(at, 2, num);
    }
    return s;
}

// The colour of file n of a series: its channels rotated n times and shifted every third time, so
// the files of a series look apart.
std::uint32_t series_colour(std::uint32_t c, int n) {
    // Worked example: 0x102030 with n 1 rotates to 0x203010; with n 3 the third rotation gives
    // (0x10, 0x20, 0x30) and then the shift, so the result is 0x702060.
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    for (int i = 0; i < n; ++i) {
        const int t = r;
        r = g;
        g = b;
        b = t;
        // Only rotations 3, 6, 9, ... add the shift, 96 to red and 48 to blue modulo 256; n 0
        // returns c unchanged.
        if (i % 3 == 2) {
            r = (r + 96) % 256;
            b = (b + 48) % 256;
        }
    }
    return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

AtlasPart read_part(json_t* item, std::uint32_t colour, const std::string& where) {
    if (!json_is_object(item)) throw BundleError(where + ": must be an object");
    // The keys a part may have: its own name, size, position and offset plus every key that
    // read_art reads.
    check_keys(item, {"name", "size", "at", "offset", "art", "colour", "text", "dir", "pressed", "look", "ground", "window",
                      "fade", "item", "tracks", "cover", "band", "wells", "text_px", "inset"}, where);
    AtlasPart p;
    p.name = required_string(item, "name", where);
    read_pair(item, "size", 1, kMaxAtlasSide, where, p.rect.w, p.rect.h);
    // 'at' makes a part fixed: lay_out_atlas reserves it where given and packs only the parts
    // without it.
    if (json_object_get(item, "at") != nullptr) {
        read_pair(item, "at", 0, kMaxAtlasSide, where, p.rect.x, p.rect.y);
        p.fixed = true;
    }
    if (json_object_get(item, "offset") != nullptr) {
        // Offsets may be negative; piece images later narrow them to signed 16 bits.
        read_pair(item, "offset", -kMaxAtlasSide, kMaxAtlasSide, where, p.ox, p.oy);
    }
    p.art = read_art(item, colour, p.name, where);
    return p;
}

AtlasExtra read_extra(json_t* item, std::uint32_t colour, const std::string& where) {
    if (!json_is_object(item)) throw BundleError(where + ": must be an object");
    check_keys(item, {"name", "size", "at", "art", "colour", "text", "dir", "pressed", "look", "same_as"}, where);
    AtlasExtra e;
    e.name = required_string(item, "name", where);
    // 'same_as' is [unit, part]: lay_out_atlas copies rect and art from that part, so drawing keys
    // are refused and both stay unset here. Only the unit number is bounded now; the part index is
    // checked against that unit's parts at layout.
    if (json_object_get(item, "same_as") != nullptr) {
        read_pair(item, "same_as", 0, 9999, where, e.same_unit, e.same_part);
        if (e.same_unit >= kImageUnitCount) throw BundleError(where + ": 'same_as' names no image unit");
        for (const char* k : {"size", "at", "art", "colour", "text", "dir", "pressed", "look"}) {
            if (json_object_get(item, k) != nullptr) {
                throw BundleError(where + ": '" + k + "' comes from the copied part, not from 'same_as' extras");
            }
        }
        return e;
    }
    // Without 'same_as' an extra needs both 'at' and 'size', since extras are always placed where
    // given and never packed.
    read_pair(item, "at", 0, kMaxAtlasSide, where, e.rect.x, e.rect.y);
    read_pair(item, "size", 1, kMaxAtlasSide, where, e.rect.w, e.rect.h);
    e.art = read_art(item, colour, e.name, where);
    return e;
}

AtlasGrid read_grid(json_t* item, const std::string& where) {
    if (!json_is_object(item)) throw BundleError(where + ": must be an object");
    check_keys(item, {"art", "first", "count", "per_line", "order", "origin", "pitch", "cell", "dim", "icons"}, where);
    AtlasGrid g;
    g.art = required_string(item, "art", where);
    // Four grid arts are known, and the error lists them.
    if (g.art != "item_icon" && g.art != "skill_icon" && g.art != "class_icon" && g.art != "buff_icon") {
        throw BundleError(where + ": unknown grid art '" + g.art + "' (item_icon, skill_icon, class_icon, buff_icon)");
    }
    // 'first' defaults to 0 and numbers the cells: first 10 with count 5 gives cells 10..14, the
    // range the icons check below tests.
    g.first = static_cast<int>(json_object_get(item, "first") ? required_int(item, "first", 0, 65535, where) : 0);
    g.count = static_cast<int>(required_int(item, "count", 1, 4096, where));
    g.per_line = static_cast<int>(required_int(item, "per_line", 1, 1024, where));
    const std::string order = optional_string(item, "order", "rows", where);
    if (order != "rows" && order != "columns") throw BundleError(where + ": 'order' must be rows or columns");
    g.by_columns = order == "columns";
    read_pair(item, "origin", 0, kMaxAtlasSide, where, g.x0, g.y0);
    read_pair(item, "pitch", 1, kMaxAtlasSide, where, g.px, g.py);
    read_pair(item, "cell", 1, kMaxAtlasSide, where, g.cw, g.ch);
    // A cell no larger than the pitch keeps neighbouring cells from overlapping; pitch 20 with
    // cell 16 leaves 4 free pixels between them.
    if (g.cw > g.px || g.ch > g.py) throw BundleError(where + ": the cell is larger than the pitch");
    json_t* dim = json_object_get(item, "dim");
    g.dim = dim != nullptr && json_to_int(dim, where + ": 'dim'") != 0;
    json_t* icons = json_object_get(item, "icons");
    if (icons != nullptr) {
        if (g.art != "item_icon" && g.art != "skill_icon") throw BundleError(where + ": 'icons' belongs to item_icon and skill_icon grids");
        if (!json_is_array(icons)) throw BundleError(where + ": 'icons' must be an array");
        std::size_t i;
        json_t* icon;
        json_array_foreach(icons, i, icon) {
            const std::string at = where + ": icons[" + std::to_string(i) + "]";
            if (!json_is_object(icon)) throw BundleError(at + ": must be an object");
            check_keys(icon, {"cell", "art", "colour", "broken", "corner"}, at);
            const int cell = static_cast<int>(required_int(icon, "cell", 0, 65535, at));
            if (cell < g.first || cell >= g.first + g.count) throw BundleError(at + ": 'cell' is not a cell of this grid");
            AtlasGrid::Icon ic;
            ic.art = required_string(icon, "art", at);
            const auto& marks = skill_mark_kinds();
            // Skill marks count only in skill_icon grids, so item_icon grids take item kinds alone
            // while skill_icon grids take either.
            const bool mark = std::find(marks.begin(), marks.end(), ic.art) != marks.end();
            if (item_icon_kinds().count(ic.art) == 0 && !(mark && g.art == "skill_icon")) {
                throw BundleError(at + ": unknown " + (g.art == "skill_icon" ? "skill" : "item") + " art '" + ic.art + "'");
            }
            ic.colour = read_colour(icon, 0, at);
            json_t* broken = json_object_get(icon, "broken");
            ic.broken = broken != nullptr && json_to_int(broken, at + ": 'broken'") != 0;
            if (ic.broken && g.art != "item_icon") throw BundleError(at + ": 'broken' belongs to item cells");
            ic.corner = optional_string(icon, "corner", "", at);
            if (!ic.corner.empty() && g.art != "skill_icon") throw BundleError(at + ": 'corner' belongs to skill cells");
            if (!ic.corner.empty() && ic.corner != "up" && ic.corner != "plus" && ic.corner != "star") {
                throw BundleError(at + ": 'corner' must be up, plus or star");
            }
            // Icons are keyed by cell number; emplace fails on a repeated cell, which throws.
            if (!g.icons.emplace(cell, ic).second) throw BundleError(at + ": cell " + std::to_string(cell) + " is given twice");
        }
    }
    return g;
}

template <typename F>
void for_each_item(json_t* root, const char* key, const std::string& path, F f) {
    // An absent list is fine and calls f never; a list that is not an array throws; f gets each
    // element's index and value in order.
    json_t* list = json_object_get(root, key);
    if (list == nullptr) return;
    if (!json_is_array(list)) throw BundleError(path + ": '" + key + "' must be an array");
    std::size_t i;
    json_t* item;
    json_array_foreach(list, i, item) { f(i, item); }
}

// The box around all cells: the last cell and the last cell of the first line bound it. Rows,
// count 10, per_line 4, origin (0, 0), pitch 20, cell 16: last is at (20, 40), far at (60, 0), so
// the box is 76 x 56.
Rect grid_bounds(const AtlasGrid& g) {
    Rect r{g.x0, g.y0, 0, 0};
    const Rect last = g.cell(g.count - 1);
    const Rect far = g.cell(std::min(g.count, g.per_line) - 1);
    r.w = std::max(last.x, far.x) + g.cw - g.x0;
    r.h = std::max(last.y, far.y) + g.ch - g.y0;
    return r;
}

// A rectangle already reserved in an atlas, with its description for overlap messages.
struct Placed {
    Rect r;
    std::string what;
};

}  // namespace

Rect AtlasGrid::cell(int i) const {
    // along is the place within a line and across the line number; in rows order, per_line 4 and i
    // 9 give along 1, across 2, so the cell sits at (x0 + px, y0 + 2 * py); columns order swaps
    // the axes.
    const int along = i % per_line, across = i / per_line;
    if (by_columns) return Rect{x0 + across * px, y0 + along * py, cw, ch};
    return Rect{x0 + along * px, y0 + across * py, cw, ch};
}

std::vector<AtlasSource> atlas_sources_from_json(json_t* root, const std::string& path, bool is_unit) {
    if (!json_is_object(root)) throw BundleError(path + ": the source must be a JSON object");
    if (is_unit) {
        // Units and piece images accept different keys; 'parts' and 'pieces' name the same list,
        // read below into a.parts.
        check_keys(root, {"unit", "file", "table", "size", "colour", "parts", "extras", "grids"}, path);
    } else {
        check_keys(root, {"file", "numbers", "size", "colour", "container", "pieces", "picture"}, path);
    }
    AtlasSource a;
    a.path = path;
    a.is_unit = is_unit;
    a.file = required_string(root, "file", path);
    read_pair(root, "size", 1, kMaxAtlasSide, path, a.width, a.height);
    // With no 'colour' key the source keeps AtlasSource's own default colour.
    a.colour = read_colour(root, a.colour, path);

    const char* list = is_unit ? "parts" : "pieces";
    for_each_item(root, list, path, [&](std::size_t i, json_t* item) {
        json_t* n = json_object_get(item, "name");
        // The name goes into the location text only when it is a string; read_part reports a bad
        // or missing name itself.
        a.parts.push_back(read_part(item, a.colour, part_where(path, list, i, json_is_string(n) ? json_string_value(n) : "")));
    });

    if (is_unit) {
        a.unit = static_cast<int>(required_int(root, "unit", 0, kImageUnitCount - 1, path));
        json_t* t = json_object_get(root, "table");
        // A 'table' that is absent or null both leave the table empty.
        if (t != nullptr && !json_is_null(t)) a.table = required_string(root, "table", path);
        if (!a.table.empty() && !identifier(a.table)) throw BundleError(path + ": 'table' must be a C++ name");
        // A table and parts come together: a unit with a table must list parts, and one without a
        // table must list none.
        if (a.table.empty() != a.parts.empty()) {
            throw BundleError(path + ": a unit with a location table needs parts, and one without a table has none");
        }
        if (a.file.size() > static_cast<std::size_t>(kUnitFileNameMax) || !plain_file_name(a.file)) {
            throw BundleError(path + ": 'file' must be a plain file name of at most 63 characters");
        }
        for_each_item(root, "extras", path, [&](std::size_t i, json_t* item) {
            json_t* n = json_object_get(item, "name");
            a.extras.push_back(read_extra(item, a.colour, part_where(path, "extras", i, json_is_string(n) ? json_string_value(n) : "")));
        });
        for_each_item(root, "grids", path, [&](std::size_t i, json_t* item) {
            a.grids.push_back(read_grid(item, part_where(path, "grids", i, "")));
        });
        // A unit source always yields exactly one AtlasSource; series expansion applies only to
        // piece images.
        return {a};
    }

    // The container defaults to lzma; a raw container is refused for piece files.
    a.container = container_from_name(optional_string(root, "container", "lzma", path), path);
    if (a.container == Container::Raw) throw BundleError(path + ": a piece file needs a plain or lzma container");
    if (a.parts.empty()) throw BundleError(path + ": a piece-table image needs pieces");
    json_t* pic = json_object_get(root, "picture");
    if (pic != nullptr) {
        const std::string where = path + ": picture";
        if (!json_is_object(pic)) throw BundleError(where + ": must be an object");
        check_keys(pic, {"file", "size", "title", "plate_at", "plate_size", "lands", "roads"}, where);
        a.has_picture = true;
        a.picture.file = required_string(pic, "file", where);
        if (!plain_file_name(a.picture.file)) throw BundleError(where + ": 'file' must be a plain file name");
        read_pair(pic, "size", 1, kMaxAtlasSide, where, a.picture.w, a.picture.h);
        a.picture.title = optional_string(pic, "title", "", where);
        // Either plate key brings in both, and the plate must lie inside the picture.
        if (json_object_get(pic, "plate_at") != nullptr || json_object_get(pic, "plate_size") != nullptr) {
            read_pair(pic, "plate_at", 0, kMaxAtlasSide, where, a.picture.plate.x, a.picture.plate.y);
            read_pair(pic, "plate_size", 1, kMaxAtlasSide, where, a.picture.plate.w, a.picture.plate.h);
            if (!a.picture.plate.inside(a.picture.w, a.picture.h)) throw BundleError(where + ": the plate lies outside the picture");
        }
        for_each_item(pic, "lands", where, [&](std::size_t i, json_t* item) {
            const std::string at = where + ": lands[" + std::to_string(i) + "]";
            if (!json_is_string(item)) throw BundleError(at + ": must be a string");
            const std::string land = json_string_value(item);
            if (land != "town" && land != "field" && land != "cave" && land != "mine" && land != "harbour" && land != "peak") {
                throw BundleError(at + ": unknown land '" + land + "'");
            }
            a.picture.lands.push_back(land);
        });
        // There may be at most one land per piece.
        if (a.picture.lands.size() > a.parts.size()) throw BundleError(where + ": more lands than pieces");
        for_each_item(pic, "roads", where, [&](std::size_t i, json_t* item) {
            const std::string at = where + ": roads[" + std::to_string(i) + "]";
            if (!json_is_array(item) || json_array_size(item) != 2) throw BundleError(at + ": must be a pair of piece numbers");
            const int from = static_cast<int>(json_to_int(json_array_get(item, 0), at));
            const int to = static_cast<int>(json_to_int(json_array_get(item, 1), at));
            const int pieces = static_cast<int>(a.parts.size());
            // Roads name pieces by index in 'pieces' order, and both ends must exist; roads from a
            // piece to itself and repeated roads are not refused.
            if (from < 0 || from >= pieces || to < 0 || to >= pieces) throw BundleError(at + ": no such piece");
            a.picture.roads.emplace_back(from, to);
        });
    }

    std::vector<int> numbers;
    json_t* nums = json_object_get(root, "numbers");
    const bool series = a.file.find("%d") != std::string::npos;
    // A "%d" file name and 'numbers' must come together; one without the other throws.
    if (series != (nums != nullptr)) throw BundleError(path + ": a '%d' file name and 'numbers' go together");
    // -1 stands for the single copy of a non-series source; the loop below skips substitution for
    // negative n.
    if (!series) numbers.push_back(-1);
    for_each_item(root, "numbers", path, [&](std::size_t i, json_t* item) {
        numbers.push_back(static_cast<int>(json_to_int(item, path + ": numbers[" + std::to_string(i) + "]")));
        if (numbers.back() < 0 || numbers.back() > 999) throw BundleError(path + ": numbers must lie in 0..999");
    });
    // Reached only for a series whose 'numbers' array is empty, since a non-series source has
    // already pushed -1.
    if (numbers.empty()) throw BundleError(path + ": 'numbers' is empty");

    std::vector<AtlasSource> out;
    for (int n : numbers) {
        // Each number gets an independent copy of the whole source, parts included.
        AtlasSource s = a;
        if (n >= 0) {
            s.file = replace_number(a.file, n);
            s.colour = series_colour(a.colour, n);
            for (AtlasPart& p : s.parts) {
                p.name = replace_number(p.name, n);
                p.art.text = replace_number(p.art.text, n);
                // A negative look means none was given, so a series part without 'look' takes its
                // number.
                if (p.art.look < 0) p.art.look = n;
                // Parts whose colour equals the source colour, including those that took it by
                // default, follow the series colour; parts with a colour of their own keep it.
                if (p.art.colour == a.colour) p.art.colour = s.colour;
            }
        }
        // The name is checked after substitution, because the inserted number changes its length.
        if (s.file.size() > static_cast<std::size_t>(kPieceImageNameMax) || !plain_file_name(s.file)) {
            throw BundleError(path + ": '" + s.file + "' must be a plain file name of at most 30 characters");
        }
        for (std::size_t i = 0; i < s.parts.size(); ++i) {
            const AtlasPart& p = s.parts[i];
            // A piece record stores width and height as unsigned 16 bits and offsets as signed 16
            // bits, so larger values cannot be written.
            if (p.rect.w > 0xFFFF || p.rect.h > 0xFFFF || p.ox < -32768 || p.ox > 32767 || p.oy < -32768 ||
                p.oy > 32767) {
                throw BundleError(part_where(path, "pieces", i, p.name) + ": does not fit a 12-byte piece");
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

void lay_out_atlas(AtlasSource& a, const std::vector<AtlasSource>& units) {
    std::vector<Placed> placed;
    // add_fixed refuses a rectangle outside the atlas or overlapping anything reserved before it,
    // then reserves it; unlike the packer below it asks for no kGap around it.
    auto add_fixed = [&](const Rect& r, const std::string& what) {
        if (!r.inside(a.width, a.height)) {
            throw BundleError(a.path + ": " + what + " (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                              std::to_string(r.w) + " x " + std::to_string(r.h) + ") lies outside the " +
                              std::to_string(a.width) + " x " + std::to_string(a.height) + " atlas");
        }
        for (const Placed& p : placed) {
            if (p.r.overlaps(r)) throw BundleError(a.path + ": " + what + " overlaps " + p.what);
        }
        placed.push_back({r, what});
    };

    // Grids, then extras, then fixed parts are reserved, so an overlap message names the later
    // item against the earlier one.
    for (std::size_t i = 0; i < a.grids.size(); ++i) add_fixed(grid_bounds(a.grids[i]), "grid " + std::to_string(i));
    for (std::size_t i = 0; i < a.extras.size(); ++i) {
        AtlasExtra& e = a.extras[i];
        const std::string what = "extra " + std::to_string(i) + " '" + e.name + "'";
        if (e.same_unit >= 0) {
            const AtlasSource* src = nullptr;
            for (const AtlasSource& u : units) {
                // If several units carry the same number the last one wins; load_atlas_set refuses
                // duplicate unit numbers anyway.
                if (u.unit == e.same_unit) src = &u;
            }
            // src == &a refuses a copy from the unit being laid out; comparing addresses works
            // because load_atlas_set passes the very vector that holds a.
            if (src == nullptr || src == &a || static_cast<std::size_t>(e.same_part) >= src->parts.size()) {
                throw BundleError(a.path + ": " + what + ": unit " + std::to_string(e.same_unit) + " has no part " +
                                  std::to_string(e.same_part));
            }
            const AtlasPart& p = src->parts[e.same_part];
            // The copied part must be fixed, so the rectangle copied is the position written in
            // its source and not one the packer might give it.
            if (!p.fixed) {
                throw BundleError(a.path + ": " + what + ": the copied part must have a fixed place ('at') in " +
                                  src->path);
            }
            e.rect = p.rect;
            e.art = p.art;
        }
        add_fixed(e.rect, what);
    }
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        if (a.parts[i].fixed) add_fixed(a.parts[i].rect, "part " + std::to_string(i) + " '" + a.parts[i].name + "'");
    }

    // The others, tallest first, each at the lowest and then leftmost place where it fits.
    std::vector<std::size_t> order;
    // Only parts without 'at' are packed.
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        if (!a.parts[i].fixed) order.push_back(i);
    }
    // Tallest first, wider first among equal heights; the stable sort keeps source order for equal
    // sizes, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
        const Rect &a1 = a.parts[l].rect, &b1 = a.parts[r].rect;
        return a1.h != b1.h ? a1.h > b1.h : a1.w > b1.w;
    });
    for (std::size_t i : order) {
        AtlasPart& p = a.parts[i];
        // Candidate corners are the margin and, for each reserved rectangle, its right and bottom
        // edges plus kGap; any x is tried with any y. A rectangle at (1, 1, 30, 10) adds x 33 and
        // y 13.
        std::vector<int> xs{kMargin}, ys{kMargin};
        for (const Placed& q : placed) {
            xs.push_back(q.r.x + q.r.w + kGap);
            ys.push_back(q.r.y + q.r.h + kGap);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        bool done = false;
        for (int y : ys) {
            // ys and xs are sorted ascending, so once one value runs past the far edge every later
            // one does too.
            if (y + p.rect.h > a.height - kMargin) break;
            for (int x : xs) {
                if (x + p.rect.w > a.width - kMargin) break;
                // want is the part grown by kGap on each side; at x = kMargin it reaches -1, which
                // only matters for the overlap tests against reserved rectangles.
                const Rect want{x - kGap, y - kGap, p.rect.w + 2 * kGap, p.rect.h + 2 * kGap};
                bool free = true;
                for (const Placed& q : placed) {
                    if (q.r.overlaps(want)) {
                        free = false;
                        break;
                    }
                }
                if (free) {
                    p.rect.x = x;
                    p.rect.y = y;
                    done = true;
                    break;
                }
            }
            if (done) break;
        }
        if (!done) {
            throw BundleError(a.path + ": part " + std::to_string(i) + " '" + p.name + "' (" +
                              std::to_string(p.rect.w) + " x " + std::to_string(p.rect.h) + ") does not fit in the " +
                              std::to_string(a.width) + " x " + std::to_string(a.height) + " atlas");
        }
        // Reserved at once, so later parts are packed around it.
        placed.push_back({p.rect, "part " + std::to_string(i) + " '" + p.name + "'"});
    }
}

AtlasSet load_atlas_set(const std::string& data_dir) {
    AtlasSet set;
    const std::filesystem::path root = std::filesystem::path(data_dir) / "atlases";
    // Without an atlases folder the set is returned empty, with no error.
    if (!std::filesystem::is_directory(root)) return set;

    // Lists the .json files of one subfolder, sorted by path so the order of sources and errors
    // does not depend on how the folder is listed; a missing subfolder gives none.
    auto sources_in = [&](const char* sub) {
        std::vector<std::string> files;
        const std::filesystem::path dir = root / sub;
        if (!std::filesystem::is_directory(dir)) return files;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    };

    std::vector<AtlasSource> units;
    for (const std::string& path : sources_in("units")) {
        JsonPtr j = load_json(path);
        for (AtlasSource& s : atlas_sources_from_json(j.get(), path, true)) units.push_back(std::move(s));
    }
    // Units are stored by unit number, and every number from 0 to kImageUnitCount - 1 must come
    // from exactly one source.
    set.units.resize(kImageUnitCount);
    std::vector<bool> seen(kImageUnitCount, false);
    for (AtlasSource& u : units) {
        if (seen[u.unit]) throw BundleError(u.path + ": unit " + std::to_string(u.unit) + " has two sources");
        seen[u.unit] = true;
        set.units[u.unit] = std::move(u);
    }
    for (int i = 0; i < kImageUnitCount; ++i) {
        if (!seen[i]) throw BundleError((root / "units").string() + ": no source for image unit " + std::to_string(i));
    }

    // Units whose extras copy another unit's parts go after the units they copy from.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 lays out units with no copying extras and pass 1 the rest; giving set.units lets
        // lay_out_atlas find the copied parts.
        for (AtlasSource& u : set.units) {
            bool copies = false;
            for (const AtlasExtra& e : u.extras) copies = copies || e.same_unit >= 0;
            if (copies == (pass == 1)) lay_out_atlas(u, set.units);
        }
    }

    for (const std::string& path : sources_in("images")) {
        JsonPtr j = load_json(path);
        // A series file yields several sources, and each is laid out on its own before being kept.
        for (AtlasSource& s : atlas_sources_from_json(j.get(), path, false)) {
            lay_out_atlas(s, set.units);
            set.pieces.push_back(std::move(s));
        }
    }
    // Piece images end up ordered by output file name, not by source path.
    std::sort(set.pieces.begin(), set.pieces.end(),
              [](const AtlasSource& l, const AtlasSource& r) { return l.file < r.file; });

    std::map<std::string, std::string> files;  // bundle name -> source
    std::set<std::string> tables;
    // Each bundle file name may be made by one source; a second claim throws naming both sources.
    auto claim = [&](const std::string& name, const std::string& path) {
        auto [it, fresh] = files.emplace(name, path);
        if (!fresh) throw BundleError(path + ": bundle file " + name + " is also made by " + it->second);
    };
    for (const AtlasSource& u : set.units) {
        claim(u.file, u.path);
        if (!u.table.empty() && !tables.insert(u.table).second) {
            throw BundleError(u.path + ": table name " + u.table + " is used twice");
        }
    }
    for (const AtlasSource& p : set.pieces) {
        claim(p.file, p.path);
        // A piece image also claims its piece-table file and, if it has one, its picture file, so
        // these cannot clash with any other output.
        claim(piece_file_name(p.file), p.path);
        if (p.has_picture) claim(p.picture.file, p.path);
    }
    return set;
}

// Layout: the piece count as 4 bytes little-endian, 2 zero bytes, then 12 bytes per piece (x, y,
// w, h, ox, oy, 2 bytes each). Three pieces make 6 + 36 = 42 bytes; an offset of -5 is written as
// 0xFFFB.
Bytes piece_file_image(const AtlasSource& a) {
    Bytes out;
    put_le(out, a.parts.size(), 4);
    put_le(out, 0, 2);  // not read by the loader
    for (const AtlasPart& p : a.parts) {
        put_le(out, static_cast<std::uint16_t>(p.rect.x), 2);
        put_le(out, static_cast<std::uint16_t>(p.rect.y), 2);
        put_le(out, static_cast<std::uint16_t>(p.rect.w), 2);
        put_le(out, static_cast<std::uint16_t>(p.rect.h), 2);
        put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.ox)), 2);
        put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.oy)), 2);
    }
    return out;
}

// The piece table's name is the image name with "i" appended, so "hud.png" gives "hud.pngi".
std::string piece_file_name(const std::string& image) { return image + "i"; }

}  // namespace bundle
