// A writer of map.dat records and files for tests: any size, any entries, any counts, so that
// tests can write the hostile records the loader must refuse.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// One record: cells, the feature counts, the entry groups and the links.
class MapRecord {
public:
    MapRecord(int width, int height, uint32_t tile = 28);
    // Cell (x, y): a 12-bit tile id and the four flag bits.
    MapRecord& Cell(int x, int y, uint32_t tile, uint32_t flags = 0);
    MapRecord& Features(uint16_t total, std::array<uint16_t, 4> counts);
    // Starts a group of the layer index.
    MapRecord& Group(int layer);
    // An entry of a kind with a 12-bit value; it joins the last group (a group of layer 0 when none).
    MapRecord& Entry(int kind, int x, int y, uint32_t value);
    MapRecord& Link(int x, int y, int tx, int ty, uint16_t value);
    // Writes n as the link count instead of the number of links given.
    MapRecord& LinkCount(int n);
    // Writes n as the width byte (the cells stay as many as the real width).
    MapRecord& WidthByte(int n);
    Bytes Build() const;

private:
    struct EntryGroup {
        uint8_t layer;
        std::vector<std::array<uint8_t, 4>> entries;
    };
    int width_, height_;
    int width_byte_ = -1, link_count_ = -1;
    std::vector<uint16_t> cells_;
    uint16_t total_ = 0;
    std::array<uint16_t, 4> counts_{};
    std::vector<EntryGroup> groups_;
    std::vector<std::array<uint8_t, 6>> links_;
};

// A link value: target map, facing on arrival, facing needed (4 any).
uint16_t LinkValue(int map, int arrive, int facing);
// The decoded map.dat: u16 count, count + 1 u24 offsets, the records (record i is map i).
Bytes MapDirectory(const std::vector<Bytes>& records);
// The stored file: 8 unread bytes, the flag byte and the LZMA container of the directory.
Bytes MapFile(const Bytes& directory, uint8_t flag = 1);

}  // namespace testsupport
