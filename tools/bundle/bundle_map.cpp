/*
 * Builds each map from its JSON source, turns the maps into map.dat's bytes, and reads those bytes
 * back. map_from_json reads the legend and expands the grid into packed cell words and tile
 * entries. It then appends features, boxes, wells, NPCs, spawns and weather in that order, so
 * entries of one group sit together when map_record groups consecutive entries by kind class and
 * layer. load_map_folder loads every source, rejects repeated ids and checks links against the
 * whole set. map_directory places the records behind an offset table, the decode functions read
 * that layout back, and map_preview draws a map from two sprite packs.
 */
#include "bundle/bundle_map.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"

namespace bundle {

namespace {

// Blocked flag value inside a cell's flag nibble; shifted left by 12 it becomes bit 15 of the cell
// word, so a blocked cell of tile 5 is 0x8005.
constexpr int kBlockedFlag = 8;
// Fixed NPC values that read_places writes for every box and for every well, respectively.
constexpr int kBoxNPC = 160;
constexpr int kWellNPC = 74;

// What one grid character stands for.
struct LegendCell {
    // Base tile of the cell, checked to lie below kMapFirstBadTile.
    int tile = 0;
    // Either 0 or kBlockedFlag; read_grid places it in the cell word's top nibble.
    int flags = 0;
    // Each of these becomes a layer 0 entry at the cell, in the order the source lists them.
    std::vector<int> layer;                 // up to four layer tiles
    // Each one that is not -1 becomes an entry of layer 1, 2 or 3 respectively.
    int shadow1 = -1, shadow2 = -1, top = -1;  // -1 none
};

// Message prefix naming the file, the map id and the name when there is one, for example "a.json:
// map 3 Harbour".
std::string map_where(const std::string& path, int id, const std::string& name) {
    return path + ": map " + std::to_string(id) + (name.empty() ? "" : " " + name);
}

// Reads any integer form that json_to_int accepts and range-checks it in 64 bits, so the narrowing
// to int below is exact.
int int_in(json_t* v, int lo, int hi, const std::string& where) {
    const std::int64_t n = json_to_int(v, where);
    if (n < lo || n > hi) {
        throw BundleError(where + ": " + std::to_string(n) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return static_cast<int>(n);
}

// An absent key gives fallback without any check, which lets callers use a value outside lo..hi,
// such as -1, to mean not given; a key that is present must lie in range.
int optional_int(json_t* object, const char* key, int lo, int hi, int fallback, const std::string& where) {
    json_t* v = json_object_get(object, key);
    return v == nullptr ? fallback : int_in(v, lo, hi, where + ": '" + key + "'");
}

// A tile [x, y] of the map; throws naming the entry when it is not a pair or lies outside.
void tile_at(json_t* v, const MapSource& m, const std::string& where, int& x, int& y) {
    if (!json_is_array(v) || json_array_size(v) != 2) throw BundleError(where + ": a tile is written [x, y]");
    x = static_cast<int>(json_to_int(json_array_get(v, 0), where));
    y = static_cast<int>(json_to_int(json_array_get(v, 1), where));
    // The bounds come from width and height, so this only works once read_grid has run;
    // map_from_json keeps that order.
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) {
        throw BundleError(where + ": tile (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                          std::to_string(m.width) + " x " + std::to_string(m.height) + " map");
    }
}

// An absent key gives null rather than an error; Jansson's array calls treat null as an empty
// array, so the callers' foreach loops simply run zero times.
json_t* array_or_null(json_t* root, const char* key, const std::string& where) {
    json_t* a = json_object_get(root, key);
    if (a != nullptr && !json_is_array(a)) throw BundleError(where + ": '" + key + "' must be an array");
    return a;
}

// Splits a UTF-8 text into its characters, each kept as its bytes, so that a legend may use
// letters beyond ASCII once the plain ones run out.
std::vector<std::string> utf8_chars(const std::string& text, const std::string& where) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte: below 0x80 is one byte, 110xxxxx is two,
        // 1110xxxx is three and 11110xxx is four. Anything else, such as a lone continuation byte,
        // gives 0 and fails. For 0xC3 0xA9, 0xC3 >> 5 is 6, so the character is two bytes.
        const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool ok = n != 0 && i + n <= text.size();
        // Every byte after the lead must have the form 10xxxxxx, and the sequence must not run
        // past the end of the text.
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        if (!ok) throw BundleError(where + ": not UTF-8 at byte " + std::to_string(i));
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Reads the 'legend' object into a map from a one-character key to the cell contents, skipping the
// comment key; the grid later looks each of its characters up here.
std::map<std::string, LegendCell> read_legend(json_t* root, const std::string& where) {
    json_t* legend = json_object_get(root, "legend");
    if (!json_is_object(legend)) throw BundleError(where + ": 'legend' must be an object");
    std::map<std::string, LegendCell> out;
    const char* key;
    json_t* value;
    json_object_foreach(legend, key, value) {
        if (std::string(key) == kCommentKey) continue;
        const std::string at = where + ": legend '" + key + "'";
        // Keys count as characters, not bytes, so a two-byte letter is a valid key.
        if (utf8_chars(key, at).size() != 1) throw BundleError(at + ": a legend key is one character");
        if (!json_is_object(value)) throw BundleError(at + ": must be an object");
        check_keys(value, {"tile", "blocked", "layer", "shadow1", "shadow2", "top"}, at);
        LegendCell c;
        // Base tiles must stay below kMapFirstBadTile, while layer, shadow and top tiles allow any
        // id up to 4095.
        c.tile = static_cast<int>(required_int(value, "tile", 0, kMapFirstBadTile - 1, at));
        // 'blocked' is 0 or 1 in the source and becomes the flag value 8 or 0.
        c.flags = optional_int(value, "blocked", 0, 1, 0, at) ? kBlockedFlag : 0;
        json_t* layer = array_or_null(value, "layer", at);
        // An absent 'layer' has size 0 and adds no tiles.
        if (json_array_size(layer) > 4) throw BundleError(at + ": a cell holds at most four layer tiles");
        std::size_t i;
        json_t* t;
        json_array_foreach(layer, i, t) c.layer.push_back(int_in(t, 0, 4095, at + ": layer[" + std::to_string(i) + "]"));
        c.shadow1 = optional_int(value, "shadow1", 0, 4095, -1, at);
        c.shadow2 = optional_int(value, "shadow2", 0, 4095, -1, at);
        c.top = optional_int(value, "top", 0, 4095, -1, at);
        out[key] = c;
    }
    return out;
}

// Fills the map's width, height and cells from 'grid' and adds its tile entries. Height is the
// number of rows and width is the character count of the first row. Every other row must match
// that width, and each character must be a legend key.
void read_grid(json_t* root, const std::map<std::string, LegendCell>& legend, MapSource& m, const std::string& where) {
    json_t* grid = json_object_get(root, "grid");
    if (!json_is_array(grid) || json_array_size(grid) == 0) throw BundleError(where + ": 'grid' must be a list of rows");
    m.height = static_cast<int>(json_array_size(grid));
    std::vector<std::vector<std::string>> rows;
    std::size_t i;
    json_t* row;
    json_array_foreach(grid, i, row) {
        const std::string at = where + ": grid row " + std::to_string(i);
        if (!json_is_string(row)) throw BundleError(at + " must be a string");
        rows.push_back(utf8_chars(json_string_value(row), at));
    }
    // rows[0] exists because the grid was checked to be non-empty; an empty first string gives
    // width 0 and fails the size check.
    m.width = static_cast<int>(rows[0].size());
    if (m.width < 1 || m.width > kMapMaxWidth || m.height > kMapMaxHeight) {
        throw BundleError(where + ": " + std::to_string(m.width) + " x " + std::to_string(m.height) +
                          " cells; a map is at most " + std::to_string(kMapMaxWidth) + " x " +
                          std::to_string(kMapMaxHeight));
    }
    std::array<std::vector<MapEntry>, 4> layers;
    for (int y = 0; y < m.height; ++y) {
        const std::string at = where + ": grid row " + std::to_string(y);
        if (static_cast<int>(rows[y].size()) != m.width) {
            throw BundleError(at + ": " + std::to_string(rows[y].size()) + " cells, the first row has " + std::to_string(m.width));
        }
        for (int x = 0; x < m.width; ++x) {
            auto it = legend.find(rows[y][x]);
            if (it == legend.end()) {
                throw BundleError(at + ": cell " + std::to_string(x) + ": '" + rows[y][x] + "' is not in the legend");
            }
            const LegendCell& c = it->second;
            // The cell word is flags << 12 | tile; base tiles stay below 1459, so they never reach
            // the flag nibble.
            m.cells.push_back(static_cast<std::uint16_t>((c.flags << 12) | c.tile));
            // Tile entries are gathered per layer over the whole grid rather than cell by cell.
            for (int t : c.layer) layers[0].push_back({MapEntryKind::Tile, 0, x, y, t});
            if (c.shadow1 >= 0) layers[1].push_back({MapEntryKind::Tile, 1, x, y, c.shadow1});
            if (c.shadow2 >= 0) layers[2].push_back({MapEntryKind::Tile, 2, x, y, c.shadow2});
            if (c.top >= 0) layers[3].push_back({MapEntryKind::Tile, 3, x, y, c.top});
        }
    }
    // Appending layer 0, then 1, 2 and 3, keeps each layer's entries contiguous, so map_record
    // writes one group per layer unless a layer passes 65535 entries.
    for (const auto& l : layers) m.entries.insert(m.entries.end(), l.begin(), l.end());
}

// Reads 'features', buckets them by layer and appends them after the tile entries in layer order,
// recording each layer's count in feature_counts.
void read_features(json_t* root, MapSource& m, const std::string& where) {
    std::array<std::vector<MapEntry>, 4> layers;
    std::size_t i;
    json_t* f;
    json_array_foreach(array_or_null(root, "features", where), i, f) {
        const std::string at = where + ": features[" + std::to_string(i) + "]";
        if (!json_is_object(f)) throw BundleError(at + ": must be an object");
        check_keys(f, {"id", "layer", "at", "mirrored"}, at);
        const int id = static_cast<int>(required_int(f, "id", 0, 2047, at));
        const int layer = optional_int(f, "layer", 0, 3, 0, at);
        const int mirrored = optional_int(f, "mirrored", 0, 1, 0, at);
        int x, y;
        tile_at(json_object_get(f, "at"), m, at, x, y);
        // The value packs an 11-bit id with the mirror flag in bit 11. Id 300 mirrored gives 300 |
        // 2048 = 2348, which still fits the 12 bits a record keeps.
        layers[layer].push_back({MapEntryKind::Feature, layer, x, y, id | (mirrored << 11)});
    }
    for (int l = 0; l < 4; ++l) {
        m.feature_counts[l] = static_cast<int>(layers[l].size());
        m.entries.insert(m.entries.end(), layers[l].begin(), layers[l].end());
    }
}

// Each [x, y] in the list under key becomes a layer 0 NPC entry carrying the fixed npc value.
void read_places(json_t* root, const char* key, int npc, MapSource& m, const std::string& where) {
    std::size_t i;
    json_t* p;
    json_array_foreach(array_or_null(root, key, where), i, p) {
        int x, y;
        tile_at(p, m, where + ": " + key + "[" + std::to_string(i) + "]", x, y);
        m.entries.push_back({MapEntryKind::NPC, 0, x, y, npc});
    }
}

// Each object {id_key, at} becomes a layer 0 entry of the given kind at its tile. Only id_key and
// 'at' are allowed, and the value must lie in 0..max_id.
void read_objects(json_t* root, const char* key, const char* id_key, MapEntryKind kind, int max_id, MapSource& m,
                  const std::string& where) {
    std::size_t i;
    json_t* o;
    json_array_foreach(array_or_null(root, key, where), i, o) {
        const std::string at = where + ": " + key + "[" + std::to_string(i) + "]";
        if (!json_is_object(o)) throw BundleError(at + ": must be an object");
        check_keys(o, {id_key, "at"}, at);
        const int value = static_cast<int>(required_int(o, id_key, 0, max_id, at));
        int x, y;
        tile_at(json_object_get(o, "at"), m, at, x, y);
        m.entries.push_back({kind, 0, x, y, value});
    }
}

void read_links(json_t* root, MapSource& m, const std::string& where) {
    json_t* links = array_or_null(root, "links", where);
    // The count is capped because the record stores the link count in a single byte.
    if (json_array_size(links) > kMapMaxLinks) {
        throw BundleError(where + ": " + std::to_string(json_array_size(links)) + " links; a map holds at most " +
                          std::to_string(kMapMaxLinks));
    }
    std::size_t i;
    json_t* l;
    json_array_foreach(links, i, l) {
        const std::string at = where + ": links[" + std::to_string(i) + "]";
        if (!json_is_object(l)) throw BundleError(at + ": must be an object");
        check_keys(l, {"at", "map", "to", "arrive", "facing"}, at);
        MapLink link;
        tile_at(json_object_get(l, "at"), m, at, link.x, link.y);
        link.map = static_cast<int>(required_int(l, "map", 0, kMapMaxID, at));
        json_t* to = json_object_get(l, "to");
        if (!json_is_array(to) || json_array_size(to) != 2) throw BundleError(at + ": 'to' is a tile [x, y]");
        // Here the target tile is only checked against the largest map size; check_map_links
        // checks it against the real target map once every map is loaded.
        link.tx = int_in(json_array_get(to, 0), 0, kMapMaxWidth - 1, at + ": 'to'");
        link.ty = int_in(json_array_get(to, 1), 0, kMapMaxHeight - 1, at + ": 'to'");
        link.arrive = optional_int(l, "arrive", 0, 3, 0, at);
        // Facing defaults to 4, which MapLink documents as any facing.
        link.facing = optional_int(l, "facing", 0, 4, 4, at);
        m.links.push_back(link);
    }
}

// Packs the target map into bits 0-9, the arrival facing into bits 10-12 and the needed facing
// into bits 13-15. Map 5, arrive 2, facing 4 gives 5 | 2048 | 32768 = 0x8805; map_record keeps
// only these low 16 bits.
std::uint32_t link_value(const MapLink& l) {
    return static_cast<std::uint32_t>(l.map) | static_cast<std::uint32_t>(l.arrive) << 10 |
           static_cast<std::uint32_t>(l.facing) << 13;
}

}  // namespace

// Reads the id first so every later message can name the map. The legend and grid come before
// everything else because tile_at checks positions against the width and height they set.
MapSource map_from_json(json_t* root, const std::string& path) {
    if (!json_is_object(root)) throw BundleError(path + ": the source must be a JSON object");
    MapSource m;
    m.path = path;
    m.id = static_cast<int>(required_int(root, "id", 0, kMapMaxID, path));
    json_t* name = json_object_get(root, "name");
    // A name that is not a string is left empty rather than rejected.
    if (name != nullptr && json_is_string(name)) m.name = json_string_value(name);
    const std::string where = map_where(path, m.id, m.name);
    check_keys(root, {"id", "name", "legend", "grid", "npcs", "spawns", "features", "weather", "boxes", "wells", "links"},
               where);
    read_grid(root, read_legend(root, where), m, where);
    // Counts distinct tile ids over the base cells (their low 12 bits, without the flags) and over
    // all layer, shadow and top tile entries. Base tiles 1 and 2 plus a top tile 2 count as two.
    std::set<int> tiles;
    for (std::uint16_t c : m.cells) tiles.insert(c & 0x0FFF);
    for (const MapEntry& e : m.entries) {
        if (e.kind == MapEntryKind::Tile) tiles.insert(e.value);
    }
    if (static_cast<int>(tiles.size()) > kMapMaxTiles) {
        throw BundleError(where + ": " + std::to_string(tiles.size()) + " distinct tiles; a map loads at most " +
                          std::to_string(kMapMaxTiles));
    }
    // This order fixes where entries sit: features after tiles, then boxes, wells, NPCs, spawns
    // and weather, which all share map_record's object group.
    read_features(root, m, where);
    read_places(root, "boxes", kBoxNPC, m, where);
    read_places(root, "wells", kWellNPC, m, where);
    read_objects(root, "npcs", "id", MapEntryKind::NPC, 4095, m, where);
    read_objects(root, "spawns", "monster", MapEntryKind::Monster, 4095, m, where);
    read_objects(root, "weather", "kind", MapEntryKind::Weather, 3, m, where);
    read_links(root, m, where);
    return m;
}

// The JsonPtr keeps the parsed tree alive while map_from_json runs and releases it afterwards,
// also when map_from_json throws.
MapSource load_map_source(const std::string& path) {
    JsonPtr root = load_json(path);
    return map_from_json(root.get(), path);
}

// For each link, finds the map with the target id by linear search and checks that the target cell
// lies inside that map. The lower bounds were already checked when the link was read.
void check_map_links(const std::vector<MapSource>& maps) {
    for (const MapSource& m : maps) {
        for (std::size_t i = 0; i < m.links.size(); ++i) {
            const MapLink& l = m.links[i];
            const std::string at = map_where(m.path, m.id, m.name) + ": links[" + std::to_string(i) + "]";
            auto target = std::find_if(maps.begin(), maps.end(), [&](const MapSource& t) { return t.id == l.map; });
            if (target == maps.end()) throw BundleError(at + ": map " + std::to_string(l.map) + " is not among the maps");
            if (l.tx >= target->width || l.ty >= target->height) {
                throw BundleError(at + ": target tile (" + std::to_string(l.tx) + ", " + std::to_string(l.ty) +
                                  ") is outside map " + std::to_string(l.map));
            }
        }
    }
}

// Lists the *.json files directly inside dir and loads them in sorted path order. A later file
// with an id already loaded is rejected, and the message names both files.
std::vector<MapSource> load_map_folder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    // With the error_code form, a failure to open dir yields an end iterator, so the loop does not
    // run and the check below reports the error.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    }
    if (ec) throw BundleError(dir + ": cannot list the map sources: " + ec.message());
    std::sort(files.begin(), files.end());
    std::vector<MapSource> maps;
    for (const std::string& f : files) {
        MapSource m = load_map_source(f);
        for (const MapSource& other : maps) {
            if (other.id == m.id) throw BundleError(f + ": map " + std::to_string(m.id) + " is also given by " + other.path);
        }
        maps.push_back(std::move(m));
    }
    // The result is in id order regardless of the file names.
    std::sort(maps.begin(), maps.end(), [](const MapSource& a, const MapSource& b) { return a.id < b.id; });
    check_map_links(maps);
    return maps;
}

// Lays out one record: three zero bytes, then width and height as single bytes, then each cell as
// two bytes with the high byte first. After that come the total feature count and the four
// per-layer counts as two-byte values, the entry groups, and the links.
Bytes map_record(const MapSource& m) {
    Bytes r{0, 0, 0, static_cast<std::uint8_t>(m.width), static_cast<std::uint8_t>(m.height)};
    for (std::uint16_t c : m.cells) {
        r.push_back(static_cast<std::uint8_t>(c >> 8));  // flags nibble and tile bits 8-11
        r.push_back(static_cast<std::uint8_t>(c));
    }
    put_le(r, static_cast<std::uint64_t>(m.feature_counts[0] + m.feature_counts[1] + m.feature_counts[2] +
                                         m.feature_counts[3]), 2);
    for (int c : m.feature_counts) put_le(r, static_cast<std::uint64_t>(c), 2);
    // Consecutive entries of one kind class and layer share a group.
    struct Group {
        int layer;
        std::vector<const MapEntry*> entries;
    };
    std::vector<Group> groups;
    // Tile layers get keys 0-3 and feature layers 4-7. Every other kind shares key 8, so adjacent
    // NPC, monster and weather entries form one group.
    auto group_key = [](const MapEntry& e) {
        if (e.kind == MapEntryKind::Tile) return e.layer;
        if (e.kind == MapEntryKind::Feature) return 4 + e.layer;
        return 8;
    };
    int last_key = -1;
    for (const MapEntry& e : m.entries) {
        const int key = group_key(e);
        // A new group starts when the key changes or when the current group reaches 65535 entries,
        // the most its two-byte count holds. A group records only the layer of its first entry.
        if (groups.empty() || key != last_key || groups.back().entries.size() == 0xFFFF) groups.push_back({e.layer, {}});
        groups.back().entries.push_back(&e);
        last_key = key;
    }
    // The group count is written as a single byte.
    if (groups.size() > 255) throw BundleError(map_where(m.path, m.id, m.name) + ": too many entry groups");
    r.push_back(static_cast<std::uint8_t>(groups.size()));
    for (const Group& g : groups) {
        // A group header keeps only the layer, in the high nibble; each entry carries its own kind
        // instead.
        r.push_back(static_cast<std::uint8_t>(g.layer << 4));
        put_le(r, g.entries.size(), 2);
        for (const MapEntry* e : g.entries) {
            r.push_back(static_cast<std::uint8_t>(e->x));
            r.push_back(static_cast<std::uint8_t>(e->y));
            // The kind goes in the high nibble and the value's bits 8-11 in the low nibble,
            // followed by the low byte. Value 2348 with kind Feature (4) gives 0x49, then 0x2C.
            r.push_back(static_cast<std::uint8_t>(static_cast<int>(e->kind) << 4 | (e->value >> 8)));
            r.push_back(static_cast<std::uint8_t>(e->value));
        }
    }
    // There are at most 32 links, so the count fits its byte.
    r.push_back(static_cast<std::uint8_t>(m.links.size()));
    for (const MapLink& l : m.links) {
        const std::uint32_t v = link_value(l);
        // Each link takes six bytes: start x and y, target x and y, then the packed value with the
        // high byte first.
        r.insert(r.end(), {static_cast<std::uint8_t>(l.x), static_cast<std::uint8_t>(l.y), static_cast<std::uint8_t>(l.tx),
                           static_cast<std::uint8_t>(l.ty), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    return r;
}

// Builds map.dat: a two-byte map count, then count + 1 three-byte offsets measured from the end of
// the offset table, then the records. An id with no map gets an empty record. For example, ids 0
// and 2 with records of 40 and 60 bytes give count 3 and offsets 0, 40, 40, 100.
Bytes map_directory(const std::vector<MapSource>& maps) {
    int count = 0;
    for (const MapSource& m : maps) count = std::max(count, m.id + 1);
    std::vector<Bytes> records(static_cast<std::size_t>(count));
    for (const MapSource& m : maps) records[static_cast<std::size_t>(m.id)] = map_record(m);
    Bytes dir;
    put_le(dir, static_cast<std::uint64_t>(count), 2);
    std::uint64_t offset = 0;
    for (const Bytes& r : records) {
        put_le(dir, offset, 3);
        offset += r.size();
    }
    put_le(dir, offset, 3);
    // Offsets only grow, so checking the last one covers every offset written above, and the throw
    // comes before any truncated table is returned.
    if (offset > 0xFFFFFF) throw BundleError("map.dat: the records take more than 16 MiB");
    for (const Bytes& r : records) dir.insert(dir.end(), r.begin(), r.end());
    return dir;
}

// Reads a record written by map_record back into a map. Path and name are not in the record and
// stay empty, and an empty record gives a map of size 0.
MapSource decode_map_record(const Bytes& r, int id) {
    MapSource m;
    m.id = id;
    if (r.empty()) return m;
    const std::string where = "map.dat: map " + std::to_string(id);
    // Throws when n bytes starting at offset at would run past the end of the record.
    auto need = [&](std::size_t at, std::size_t n) {
        if (at + n > r.size()) throw BundleError(where + ": the record ends early");
    };
    // Bytes 0-2 are skipped; width and height are bytes 3 and 4.
    need(0, 5);
    m.width = r[3];
    m.height = r[4];
    std::size_t at = 5;
    // The 11 bytes after the cells are the total feature count (2), the four layer counts (8) and
    // the group count (1).
    need(at, static_cast<std::size_t>(m.width) * m.height * 2 + 11);
    for (int i = 0; i < m.width * m.height; ++i, at += 2) m.cells.push_back(static_cast<std::uint16_t>(r[at] << 8 | r[at + 1]));
    // Skips the total feature count, which is the sum of the four layer counts read next.
    at += 2;
    for (int& c : m.feature_counts) {
        c = static_cast<int>(get_le(r, at, 2));
        at += 2;
    }
    const int groups = r[at++];
    for (int g = 0; g < groups; ++g) {
        need(at, 3);
        // The layer comes from the high nibble of the group header and applies to every entry in
        // the group.
        const int layer = r[at] >> 4;
        const std::size_t n = get_le(r, at + 1, 2);
        at += 3;
        need(at, 4 * n);
        for (std::size_t e = 0; e < n; ++e, at += 4) {
            m.entries.push_back({static_cast<MapEntryKind>(r[at + 2] >> 4), layer, r[at], r[at + 1], (r[at + 2] & 0x0F) << 8 | r[at + 3]});
        }
    }
    need(at, 1);
    const int links = r[at++];
    need(at, static_cast<std::size_t>(links) * 6);
    for (int i = 0; i < links; ++i, at += 6) {
        const int v = r[at + 4] << 8 | r[at + 5];
        // Unpacks the link value the way link_value packed it: 10 bits of map, then 3 bits each of
        // arrival and facing.
        m.links.push_back({r[at], r[at + 1], r[at + 2], r[at + 3], v & 0x3FF, (v >> 10) & 7, (v >> 13) & 7});
    }
    return m;
}

// Splits map.dat into records through the offset table and decodes each one, giving one map per
// id, including empty ones.
std::vector<MapSource> decode_map_directory(const Bytes& d) {
    if (d.size() < 2) throw BundleError("map.dat: shorter than its map count");
    const std::size_t count = get_le(d, 0, 2);
    // Records start after the count and the count + 1 offsets; with count 3 that is 2 + 12 = 14
    // bytes in.
    const std::size_t base = 2 + 3 * (count + 1);
    if (base > d.size()) throw BundleError("map.dat: the record table runs past the end");
    std::vector<MapSource> maps;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = get_le(d, 2 + 3 * i, 3), to = get_le(d, 2 + 3 * (i + 1), 3);
        // The check from <= to, together with the end check, keeps the whole record slice inside
        // the data.
        if (from > to || base + to > d.size()) throw BundleError("map.dat: record " + std::to_string(i) + " lies outside");
        maps.push_back(decode_map_record(Bytes(d.begin() + static_cast<std::ptrdiff_t>(base + from),
                                               d.begin() + static_cast<std::ptrdiff_t>(base + to)),
                                         static_cast<int>(i)));
    }
    return maps;
}

namespace {
// Draws the tile with its top-left corner at (x, y); adding the origin cancels the origin that
// draw_sprite subtracts. Ids outside the tile pack's sprites, including -1, draw nothing.
void draw_tile(RgbaImage& img, const PackView& tiles, int id, int x, int y) {
    if (id < 0 || static_cast<std::uint32_t>(id) >= tiles.contents().counts[0]) return;
    const SpriteImage& s = tiles.sprite(static_cast<std::uint32_t>(id));
    draw_sprite(img, s, tiles.colours_of(static_cast<std::uint32_t>(id)), x + s.origin_x, y + s.origin_y, 0, 0, 100, 100);
}

// Outlines a size by size square with its top-left corner at (x, y); put drops any pixels that
// fall outside the image.
void frame(RgbaImage& img, int x, int y, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int i = 0; i < size; ++i) {
        img.put(x + i, y, r, g, b);
        img.put(x + i, y + size - 1, r, g, b);
        img.put(x, y + i, r, g, b);
        img.put(x + size - 1, y + i, r, g, b);
    }
}

// Tile ids that the preview marks as water with a blue frame.
bool water_tile(int t) { return t <= 14 || (t >= 16 && t <= 27) || t == 156 || t == 157 || (t >= 173 && t <= 180); }
}  // namespace

// Each cell is 16 x 16 pixels; a map of size 0, as an empty decoded record gives, still yields a 1
// x 1 image.
RgbaImage map_preview(const MapSource& m, const PackView& tiles, const PackView& features) {
    RgbaImage img(std::max(1, m.width * 16), std::max(1, m.height * 16));
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) draw_tile(img, tiles, m.cell_tile(x, y), x * 16, y * 16);
    }
    // The three passes place layer and shadow tiles under the features, and top tiles (layer 3)
    // over them, whatever order the entries have.
    for (int pass = 0; pass < 3; ++pass) {  // layer and shadow tiles, features, top tiles
        for (const MapEntry& e : m.entries) {
            if (pass == 0 && e.kind == MapEntryKind::Tile && e.layer < 3) draw_tile(img, tiles, e.value, e.x * 16, e.y * 16);
            if (pass == 1 && e.kind == MapEntryKind::Feature) {
                // The low 11 bits are the feature id and bit 11 is its mirror flag, passed on as
                // draw mode 1. Features are anchored at the cell centre through their own origin.
                const std::uint32_t id = static_cast<std::uint32_t>(e.value & 0x7FF);
                if (id >= features.contents().counts[0]) continue;
                const SpriteImage& s = features.sprite(id);
                draw_sprite(img, s, features.colours_of(id), e.x * 16 + 8, e.y * 16 + 8, (e.value >> 11) & 1, 0, 100, 100);
            }
            if (pass == 2 && e.kind == MapEntryKind::Tile && e.layer == 3) draw_tile(img, tiles, e.value, e.x * 16, e.y * 16);
        }
    }
    // Marks go over all drawn tiles: water gets a frame inset by one pixel, and blocked cells get
    // a red cross running from pixel 3 to 12 on both diagonals.
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (water_tile(m.cell_tile(x, y))) frame(img, x * 16 + 1, y * 16 + 1, 14, 40, 120, 255);
            if (m.cell_flags(x, y) & kBlockedFlag) {
                for (int i = 3; i < 13; ++i) {
                    img.put(x * 16 + i, y * 16 + i, 230, 30, 30);
                    img.put(x * 16 + 15 - i, y * 16 + i, 230, 30, 30);
                }
            }
        }
    }
    // Link cells get two nested yellow frames, 16 and 12 pixels wide.
    for (const MapLink& l : m.links) {
        frame(img, l.x * 16, l.y * 16, 16, 255, 220, 0);
        frame(img, l.x * 16 + 2, l.y * 16 + 2, 12, 255, 220, 0);
    }
    return img;
}

}  // namespace bundle
