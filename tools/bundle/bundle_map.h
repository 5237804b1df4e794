// Maps: one readable source per map (a character grid with its legend, and lists of what stands
// on the map), the map.dat records and directory made from them, and the reverse reading the
// tests and previews use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <jansson.h>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_preview.h"

namespace bundle {

inline constexpr int kMapMaxWidth = 72;
inline constexpr int kMapMaxHeight = 64;
inline constexpr int kMapMaxLinks = 32;
inline constexpr int kMapMaxID = 1023;       // a link names its target map in 10 bits
inline constexpr int kMapMaxTiles = 255;      // distinct tile ids the engine loads for one map
inline constexpr int kMapFirstBadTile = 1459;  // the engine loads tile ids from here on as tile 0
inline constexpr int kMapHeaderBytes = 8;    // unread bytes in front of map.dat's flag byte

// Entry kinds of a record's groups.
enum class MapEntryKind { Tile = 0, NPC = 1, Monster = 2, Feature = 4, Weather = 5 };

// One entry of a group: the layer index of its group, its tile and its 12-bit value.
struct MapEntry {
    MapEntryKind kind = MapEntryKind::Tile;
    int layer = 0;
    int x = 0, y = 0;
    int value = 0;
};

struct MapLink {
    int x = 0, y = 0;      // start cell
    int tx = 0, ty = 0;    // target cell
    int map = 0;           // target map
    int arrive = 0;        // facing on arrival
    int facing = 4;        // facing the walker needs; 4 any
};

struct MapSource {
    std::string path;  // the source file, for messages
    int id = 0;
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint16_t> cells;  // row by row: flag nibble << 12 | tile id
    std::vector<MapEntry> entries;     // in group order: tile layers 0-3, features 0-3, objects
    int feature_counts[4] = {0, 0, 0, 0};
    std::vector<MapLink> links;
    int cell_flags(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x] >> 12; }
    int cell_tile(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x] & 0x0FFF; }
};

// Builds a map from a parsed source; throws BundleError naming path, map and entry.
MapSource map_from_json(json_t* root, const std::string& path);
MapSource load_map_source(const std::string& path);
// Every *.json of a folder, in id order; checks ids are distinct and links lead to cells of maps
// of the folder.
std::vector<MapSource> load_map_folder(const std::string& dir);
// Checks that links lead to maps of the list and to cells inside them.
void check_map_links(const std::vector<MapSource>& maps);
// The record of one map.
Bytes map_record(const MapSource& m);
// The decoded map.dat: u16 count, count + 1 u24 offsets, the records (ids without a map empty).
Bytes map_directory(const std::vector<MapSource>& maps);

// A record read back: the map with its entries grouped as written.
MapSource decode_map_record(const Bytes& record, int id);
// The records of a decoded map.dat, by id (an empty record gives a map of size 0).
std::vector<MapSource> decode_map_directory(const Bytes& directory);

// A picture of a map: its base, layer and top tiles from the tile pack, its features from the
// feature pack, and marks on blocked (red cross), water (blue frame) and link cells (yellow box).
RgbaImage map_preview(const MapSource& m, const PackView& tiles, const PackView& features);

}  // namespace bundle
