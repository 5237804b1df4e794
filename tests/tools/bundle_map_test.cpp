// The map builder: map.dat from the map sources, faults of a source named, and previews of
// the sample maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "bundle/bundle_build.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_map.h"
#include "bundle_test_util.h"
#include "support/temp_dir.h"

namespace bundle_map_test {

using namespace bundletest;
using bundle::BundleError;
using bundle::MapEntryKind;
using bundle::MapSource;
using testsupport::TempDir;

namespace {

// A function-local static: the sample bundle is built once, on first use, and shared by every test
// here that calls it.
bundle::Bundle& Sample() {
    static bundle::Bundle b = bundle::build_bundle(source_data_dir());
    return b;
}

// Duplicate JSON keys are rejected; a malformed test string throws runtime_error, which Error does
// not catch, so it fails loudly instead of passing as a map fault.
MapSource ParseMap(const std::string& json) {
    json_error_t err;
    bundle::JsonPtr root(json_loads(json.c_str(), JSON_REJECT_DUPLICATES, &err));
    if (!root) throw std::runtime_error(std::string("bad test json: ") + err.text);
    return bundle::map_from_json(root.get(), "m.json");
}

// Yields the BundleError text, or "accepted" when the source parses.
std::string Error(const std::string& json) {
    try {
        ParseMap(json);
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

// A small source: 4 x 3 cells, the legend, then what extra holds.
std::string SmallMap(const std::string& extra, const std::string& grid = R"(["..#.", "~..F", "...."])") {
    // The default grid is 4 wide and 3 tall; '#' is the only blocked key, and 'F' adds layer tiles
    // 45 and 46 and top tile 48 over tile 28.
    return R"({"id": 7, "name": "small", "legend": {".": {"tile": 28}, "#": {"tile": 36, "blocked": true},
        "~": {"tile": 16}, "F": {"tile": 28, "layer": [45, 46], "top": 48}}, "grid": )" + grid +
           (extra.empty() ? "" : ", " + extra) + "}";
}

TEST(MapBuilder, TheBuiltMapFileDecodesBackToItsSources) {
    const bundle::Bundle& b = Sample();
    const Bytes& file = b.files.at("map.dat");
    // The file starts with a 9-byte header, eight zero bytes then the container kind, before the
    // container itself.
    ASSERT_GT(file.size(), 9u + 14u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(file[i], 0) << i;
    EXPECT_EQ(file[8], 1);  // an LZMA container follows
    // The decoded container must equal a freshly built directory, so building is deterministic.
    const Bytes directory = decode_container(Bytes(file.begin() + 9, file.end()));
    EXPECT_EQ(directory, bundle::map_directory(b.maps));
    const std::vector<MapSource> decoded = bundle::decode_map_directory(directory);
    // Ids 0 to 212: the town, the field, the dungeon, the guild's wait room, the meadow behind the
    // class selection, the mine and its entrance, empty records between.
    ASSERT_EQ(decoded.size(), 213u);
    ASSERT_EQ(b.maps.size(), 7u);
    for (const MapSource& source : b.maps) {
        SCOPED_TRACE(source.name);
        // Decoded records are indexed by map id, so each source is matched to the record at its
        // id.
        const MapSource& m = decoded.at(static_cast<std::size_t>(source.id));
        EXPECT_EQ(m.width, source.width);
        EXPECT_EQ(m.height, source.height);
        EXPECT_EQ(m.cells, source.cells);
        for (int l = 0; l < 4; ++l) EXPECT_EQ(m.feature_counts[l], source.feature_counts[l]);
        ASSERT_EQ(m.entries.size(), source.entries.size());
        for (std::size_t i = 0; i < m.entries.size(); ++i) {
            const bundle::MapEntry &a = m.entries[i], &e = source.entries[i];
            EXPECT_TRUE(a.kind == e.kind && a.layer == e.layer && a.x == e.x && a.y == e.y && a.value == e.value) << i;
        }
        ASSERT_EQ(m.links.size(), source.links.size());
        for (std::size_t i = 0; i < m.links.size(); ++i) {
            const bundle::MapLink &a = m.links[i], &e = source.links[i];
            EXPECT_TRUE(a.x == e.x && a.y == e.y && a.tx == e.tx && a.ty == e.ty && a.map == e.map &&
                        a.arrive == e.arrive && a.facing == e.facing)
                << i;
        }
    }
}

TEST(MapBuilder, ASourceBecomesCellsGroupsAndLinks) {
    // Feature id 1 gives no layer, feature id 5 gives layer 2; boxes and wells are given as bare
    // [x, y] places.
    const MapSource m = ParseMap(SmallMap(R"("npcs": [{"id": 3, "at": [1, 1]}], "spawns": [{"monster": 2, "at": [2, 2]}],
        "features": [{"id": 5, "layer": 2, "at": [0, 0], "mirrored": true}, {"id": 1, "at": [3, 0]}],
        "weather": [{"kind": 2, "at": [0, 2]}], "boxes": [[1, 2]], "wells": [[2, 1]],
        "links": [{"at": [3, 2], "map": 7, "to": [0, 0], "arrive": 1}])"));
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.cell_tile(2, 0), 36);
    // 8 is the flag the blocked '#' cell gets; cell (0, 1) is '~', not blocked, so its flags are
    // 0.
    EXPECT_EQ(m.cell_flags(2, 0), 8);
    EXPECT_EQ(m.cell_flags(0, 1), 0);
    // The feature without a layer is counted on layer 0.
    EXPECT_EQ(m.feature_counts[0], 1);
    EXPECT_EQ(m.feature_counts[2], 1);
    const Bytes record = bundle::map_record(m);
    // Byte 3 of the record holds the width, 4.
    EXPECT_EQ(record[3], 4);
    // Cells start at byte 5, two bytes each, so cell (2, 0) begins at 5 + 2 * 2 = 9.
    EXPECT_EQ(record[5 + 2 * 2], 0x80);  // cell (2, 0): blocked, tile bits 8-11 zero
    EXPECT_EQ(record[5 + 2 * 2 + 1], 36);
    // The id is not read back from the record; it is passed in as 7.
    const MapSource back = bundle::decode_map_record(record, 7);
    // Tile layer 0 (two entries), top layer, feature layers 0 and 2, then the objects.
    std::vector<std::pair<MapEntryKind, int>> order;
    for (const bundle::MapEntry& e : back.entries) order.emplace_back(e.kind, e.value);
    // Feature 5, given mirrored, comes back as 0x805 (5 + 0x800); the box and the well come back
    // as NPC entries with values 160 and 74, ahead of the listed NPC 3.
    const std::vector<std::pair<MapEntryKind, int>> expected = {
        {MapEntryKind::Tile, 45},     {MapEntryKind::Tile, 46},    {MapEntryKind::Tile, 48},
        {MapEntryKind::Feature, 1},   {MapEntryKind::Feature, 0x805}, {MapEntryKind::NPC, 160},
        {MapEntryKind::NPC, 74},      {MapEntryKind::NPC, 3},      {MapEntryKind::Monster, 2},
        {MapEntryKind::Weather, 2}};
    EXPECT_EQ(order, expected);
    // Entry 2 is the top tile 48, placed on layer 3; entry 4 is the layer-2 feature.
    EXPECT_EQ(back.entries[2].layer, 3);
    EXPECT_EQ(back.entries[4].layer, 2);
    ASSERT_EQ(back.links.size(), 1u);
    EXPECT_EQ(back.links[0].facing, 4);  // any direction unless a facing is given
    EXPECT_EQ(back.links[0].arrive, 1);
    // Map 7, arrive 1 and facing 4 pack to 7 + 1024 + 32768 = 33799 = 0x8407, so the
    // second-to-last byte is 0x84 and the last is 0x07.
    EXPECT_EQ(record[record.size() - 2], (7 | 1 << 10 | 4 << 13) >> 8);  // the link value is big-endian
    EXPECT_EQ(record.back(), 7);
}

// Letters beyond ASCII are legend keys too: a grid row counts characters, not bytes.
TEST(MapBuilder, LegendKeysMayBeAnyCharacter) {
    // The escapes become multibyte UTF-8: the first row is 4 characters but 2 + 1 + 2 + 3 = 8
    // bytes.
    const MapSource m = ParseMap(R"({"id": 7, "name": "small", "legend": {".": {"tile": 28}, "\u00e9": {"tile": 33, "layer": [46]},
        "\u0416": {"tile": 156}, "\u6c34": {"tile": 173, "blocked": true}}, "grid": ["\u00e9.\u0416\u6c34", "...."]})");
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.cell_tile(0, 0), 33);
    EXPECT_EQ(m.cell_tile(1, 0), 28);
    EXPECT_EQ(m.cell_tile(2, 0), 156);
    EXPECT_EQ(m.cell_tile(3, 0), 173);
    EXPECT_EQ(m.cell_flags(3, 0), 8);
    // Only the key with a layer list produces an entry, tile 46 at column 0.
    ASSERT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(m.entries[0].value, 46);
    EXPECT_EQ(m.entries[0].x, 0);
}

TEST(MapBuilder, BadSourcesNameTheFileTheMapAndTheEntry) {
    // 73 columns and 65 rows are each one past the 72 x 64 limit.
    std::string wide(73, '.'), tall;
    for (int i = 0; i < 65; ++i) tall += std::string(i ? "," : "") + "\".\"";
    // 64 cells of four layer tiles each over tile 0: 257 distinct tiles.
    std::string legend, cells;
    // Keys U+0100 to U+013F are written as JSON escapes; each cell adds four new layer tiles, 4i+1
    // to 4i+4, so with tile 0 the distinct tiles run 0 to 256.
    for (int i = 0; i < 64; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "\\u%04x", 0x100 + i);
        legend += std::string(i ? ", " : "") + "\"" + key + "\": {\"tile\": 0, \"layer\": [" + std::to_string(4 * i + 1) + ", " +
                  std::to_string(4 * i + 2) + ", " + std::to_string(4 * i + 3) + ", " + std::to_string(4 * i + 4) + "]}";
        cells += key;
    }
    std::string links;
    // 33 identical links, one past the limit of 32.
    for (int i = 0; i < 33; ++i) links += std::string(i ? "," : "") + R"({"at": [0, 0], "map": 7, "to": [0, 0]})";
    // Each case pairs a source with a substring of its error; non-ASCII keys appear in messages as
    // their raw UTF-8 bytes.
    const struct {
        const char* what;
        std::string json;
        const char* message;
    } cases[] = {
        {"a map too wide", SmallMap("", "[\"" + wide + "\"]"), "m.json: map 7 small: 73 x 1 cells; a map is at most 72 x 64"},
        {"a map too tall", SmallMap("", "[" + tall + "]"), "1 x 65 cells; a map is at most 72 x 64"},
        {"an entry outside", SmallMap(R"("npcs": [{"id": 1, "at": [0, 0]}, {"id": 2, "at": [4, 1]}])"),
         "m.json: map 7 small: npcs[1]: tile (4, 1) is outside the 4 x 3 map"},
        {"a place outside", SmallMap(R"("wells": [[1, 3]])"), "wells[0]: tile (1, 3) is outside the 4 x 3 map"},
        {"33 links", SmallMap("\"links\": [" + links + "]"), "map 7 small: 33 links; a map holds at most 32"},
        {"a link target outside the file's range", SmallMap(R"("links": [{"at": [0, 0], "map": 7, "to": [72, 0]}])"),
         "links[0]: 'to': 72 is outside 0..71"},
        {"a character not in the legend", SmallMap("", R"(["....", "..?.", "...."])"),
         "grid row 1: cell 2: '?' is not in the legend"},
        {"rows of different lengths", SmallMap("", R"(["....", "...", "...."])"), "grid row 1: 3 cells, the first row has 4"},
        {"a row as long in bytes but not in characters", SmallMap("", R"(["....", "..\u00e9", "...."])"),
         "grid row 1: 3 cells, the first row has 4"},
        {"a legend key of two characters", R"({"id": 1, "legend": {"\u00e9.": {"tile": 1}}, "grid": ["."]})",
         "legend '\xc3\xa9.': a legend key is one character"},
        {"a tile id the engine loads as 0", R"({"id": 1, "legend": {".": {"tile": 1459}}, "grid": ["."]})",
         "legend '.': 'tile' 1459 out of range (0..1458)"},
        {"more distinct tiles than a map loads", "{\"id\": 1, \"legend\": {" + legend + "}, \"grid\": [\"" + cells + "\"]}",
         "257 distinct tiles; a map loads at most 255"},
        {"five layer tiles", R"({"id": 1, "legend": {".": {"tile": 1, "layer": [1, 2, 3, 4, 5]}}, "grid": ["."]})",
         "a cell holds at most four layer tiles"},
        {"a feature layer outside 0..3", SmallMap(R"("features": [{"id": 1, "layer": 4, "at": [0, 0]}])"),
         "features[0]: 'layer': 4 is outside 0..3"},
        {"a weather kind outside 0..3", SmallMap(R"("weather": [{"kind": 4, "at": [0, 0]}])"), "weather[0]"},
        {"a misspelt key", SmallMap(R"("npc": [])"), "map 7 small: unknown key 'npc'"},
        {"a map id past 1023", R"({"id": 1024, "legend": {}, "grid": ["."]})", "'id' 1024 out of range (0..1023)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that parses yields "accepted", which contains none of the messages, so it fails.
        const std::string error = Error(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(MapBuilder, LinksMustLeadToCellsOfTheBundlesMaps) {
    TempDir dir;
    // Map a is 3 x 2 and links to tile (4, 1) of map 1.
    dir.write("maps/a.json", R"({"id": 0, "name": "a", "legend": {".": {"tile": 28}}, "grid": ["...", "..."],
        "links": [{"at": [0, 0], "map": 1, "to": [4, 1]}]})");
    // Map b is 5 x 1, so row 1 of it does not exist, which the first case relies on.
    dir.write("maps/b.json", R"({"id": 1, "name": "b", "legend": {".": {"tile": 28}}, "grid": ["....."]})");
    const struct {
        const char* b;
        const char* message;
    } cases[] = {
        {R"({"id": 1, "name": "b", "legend": {".": {"tile": 28}}, "grid": ["....."]})",
         "map 0 a: links[0]: target tile (4, 1) is outside map 1"},
        {R"({"id": 2, "name": "b", "legend": {".": {"tile": 28}}, "grid": ["....."]})",
         "map 0 a: links[0]: map 1 is not among the maps"},
        {R"({"id": 0, "name": "b", "legend": {".": {"tile": 28}}, "grid": ["....."]})", "map 0 is also given by"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case rewrites b.json in the same folder, so a and its link stay fixed while b's id
        // or size changes.
        dir.write("maps/b.json", c.b);
        try {
            bundle::load_map_folder(dir.file("maps"));
            ADD_FAILURE() << "accepted";
        } catch (const BundleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must start with the path of the offending file inside the maps folder.
            EXPECT_EQ(std::string(e.what()).rfind(dir.file("maps/"), 0), 0u) << e.what();
        }
    }
    // Ids need not be dense: the ids between get empty records.
    dir.write("maps/a.json", R"({"id": 0, "legend": {".": {"tile": 28}}, "grid": ["."]})");
    dir.write("maps/b.json", R"({"id": 3, "legend": {".": {"tile": 28}}, "grid": [".."]})");
    // Ids 0 and 3 give four records; records 1 and 2 are empty, with width 0.
    const std::vector<MapSource> maps = bundle::decode_map_directory(bundle::map_directory(bundle::load_map_folder(dir.file("maps"))));
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps[1].width, 0);
    EXPECT_EQ(maps[3].width, 2);
}

TEST(MapBuilder, MapsNeedTheirTableRowsAndTheLzmaContainer) {
    TempDir dir;
    // A recursive copy of the sample data, so edits below never touch the source tree.
    std::filesystem::copy(source_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
    const std::string config = dir.read("bundle.json");
    const std::string lzma = R"("source": "maps", "container": "lzma")";
    // The replace below needs the maps entry spelt exactly this way; if not, the test stops here.
    ASSERT_NE(config.find(lzma), std::string::npos);
    const std::string plain =
        std::string(config).replace(config.find(lzma), lzma.size(), R"("source": "maps", "container": "plain")");
    dir.write("bundle.json", plain);
    try {
        bundle::build_bundle(dir.path());
        ADD_FAILURE() << "accepted";
    } catch (const BundleError& e) {
        EXPECT_NE(std::string(e.what()).find("maps are stored in the lzma container"), std::string::npos) << e.what();
    }
    // Restores the lzma container so only the next fault is present.
    dir.write("bundle.json", config);
    // Id 213 is one past the records the sample's map table has, per the error expected below.
    dir.write("maps/213_lost.json", R"({"id": 213, "name": "lost", "legend": {".": {"tile": 28}}, "grid": ["."]})");
    try {
        bundle::build_bundle(dir.path());
        ADD_FAILURE() << "accepted";
    } catch (const BundleError& e) {
        EXPECT_NE(std::string(e.what()).find("213_lost.json: map 213 lost: MAPINFOBASE has no row 213"), std::string::npos)
            << e.what();
    }
    // Removed so the NPC case that follows is the only fault.
    std::filesystem::remove(dir.file("maps/213_lost.json"));
    std::string dungeon = dir.read("maps/2_dungeon.json");
    // An entry whose NPC has no table row, added to the dungeon's own entries.
    const size_t npcs = dungeon.find("\"npcs\": [");
    // With an npcs array the entry is inserted after the 9 characters of "npcs": [; otherwise a
    // new key is added after the 18 characters of "name": "dungeon",.
    if (npcs != std::string::npos)
        dungeon.insert(npcs + 9, R"({"id": 4000, "at": [7, 20]}, )");
    else
        dungeon.insert(dungeon.find("\"name\": \"dungeon\",") + 18, R"( "npcs": [{"id": 4000, "at": [7, 20]}],)");
    dir.write("maps/2_dungeon.json", dungeon);
    try {
        bundle::build_bundle(dir.path());
        ADD_FAILURE() << "accepted";
    } catch (const BundleError& e) {
        EXPECT_NE(std::string(e.what()).find("map 2 dungeon: NPCINFOBASE has no row 4000 for the entry at (7, 20)"),
                  std::string::npos)
            << e.what();
    }
}

// Writes a preview of every sample map beside the sprite contact sheets (sprite_sheets/) for
// people to look at: tiles and features as drawn from the packs, blocked, water and link cells marked.
TEST(MapBuilder, PreviewsOfTheSampleMaps) {
    const bundle::Bundle& b = Sample();
    // Previews draw tiles and features from the sample's own packs.
    const bundle::PackView tiles(unwrap(b.files.at("i_tile.dat")));
    const bundle::PackView features(unwrap(b.files.at("i_mapfeature.dat")));
    const std::string dir = build_dir() + "/sprite_sheets";
    std::filesystem::create_directories(dir);
    for (const MapSource& m : b.maps) {
        SCOPED_TRACE(m.name);
        const bundle::RgbaImage img = bundle::map_preview(m, tiles, features);
        // Each cell is drawn as 16 x 16 pixels.
        ASSERT_EQ(img.width, m.width * 16);
        ASSERT_EQ(img.height, m.height * 16);
        auto px = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * img.width + x) * 4;
            return std::array<int, 3>{img.rgba[at], img.rgba[at + 1], img.rgba[at + 2]};
        };
        // The meadow behind the class selection leads nowhere.
        if (!m.links.empty()) {
            const bundle::MapLink& link = m.links.at(0);
            // The top-left pixel of a link cell is marked in yellow.
            EXPECT_EQ(px(link.x * 16, link.y * 16), (std::array<int, 3>{255, 220, 0}));
        }
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                // A blocked cell, flag 8, is marked red at pixel (5, 5) of its square.
                if (m.cell_flags(x, y) & 8) { EXPECT_EQ(px(x * 16 + 5, y * 16 + 5), (std::array<int, 3>{230, 30, 30})); }
            }
        }
        const std::string path = dir + "/map_" + std::to_string(m.id) + "_" + m.name + ".png";
        bundle::write_png(path, img);
        // A file over 1000 bytes shows the preview was written with content, not left empty.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
}

}  // namespace

}  // namespace bundle_map_test
