/*
 * Builds map records byte by byte. A record holds a 5-byte head with width and height, big-endian
 * cells, little-endian feature counts, entry groups and links. `MapDirectory` packs records behind
 * 3-byte offsets, and `MapFile` wraps a directory in a header and an LZMA container.
 */
#include "support/map_writer.h"

#include <cstddef>

#include "support/lzma_container.h"

namespace testsupport {

namespace {
void put_le(Bytes& out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

// Every cell starts as the tile truncated to 16 bits, with no flag packing.
MapRecord::MapRecord(int width, int height, uint32_t tile)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, static_cast<uint16_t>(tile)) {}

MapRecord& MapRecord::Cell(int x, int y, uint32_t tile, uint32_t flags) {
    // Flags take the top 4 bits and the tile the low 12, e.g. tile 5 with flags 2 gives 0x2005.
    // `at` throws for an index past the cells.
    cells_.at(static_cast<size_t>(y) * width_ + x) = static_cast<uint16_t>((flags & 15) << 12 | (tile & 0x0FFF));
    return *this;
}

MapRecord& MapRecord::Features(uint16_t total, std::array<uint16_t, 4> counts) {
    total_ = total;
    counts_ = counts;
    return *this;
}

MapRecord& MapRecord::Group(int layer) {
    groups_.push_back({static_cast<uint8_t>(layer << 4), {}});
    return *this;
}

MapRecord& MapRecord::Entry(int kind, int x, int y, uint32_t value) {
    // An entry added before any group opens a layer-0 group.
    if (groups_.empty()) Group(0);
    // Each entry is 4 bytes. The kind fills the high nibble of the third byte and value bits 8 to
    // 11 its low nibble, e.g. kind 3 with value 0x123 gives 0x31 then 0x23.
    groups_.back().entries.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                      static_cast<uint8_t>(kind << 4 | ((value >> 8) & 15)), static_cast<uint8_t>(value)});
    return *this;
}

MapRecord& MapRecord::Link(int x, int y, int tx, int ty, uint16_t value) {
    links_.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(tx),
                      static_cast<uint8_t>(ty), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    return *this;
}

MapRecord& MapRecord::LinkCount(int n) {
    link_count_ = n;
    return *this;
}

MapRecord& MapRecord::WidthByte(int n) {
    width_byte_ = n;
    return *this;
}

Bytes MapRecord::Build() const {
    // `WidthByte` changes only this byte; the cells are still written for the real width.
    Bytes r{0xEE, 0, 0, static_cast<uint8_t>(width_byte_ >= 0 ? width_byte_ : width_), static_cast<uint8_t>(height_)};
    for (uint16_t c : cells_) {
        r.push_back(static_cast<uint8_t>(c >> 8));
        r.push_back(static_cast<uint8_t>(c));
    }
    put_le(r, total_, 2);
    for (uint16_t c : counts_) put_le(r, c, 2);
    r.push_back(static_cast<uint8_t>(groups_.size()));
    for (const EntryGroup& g : groups_) {
        r.push_back(g.layer);
        put_le(r, g.entries.size(), 2);
        for (const auto& e : g.entries) r.insert(r.end(), e.begin(), e.end());
    }
    // `LinkCount` overrides the count byte without changing which links are written.
    r.push_back(static_cast<uint8_t>(link_count_ >= 0 ? link_count_ : static_cast<int>(links_.size())));
    for (const auto& l : links_) r.insert(r.end(), l.begin(), l.end());
    return r;
}

uint16_t LinkValue(int map, int arrive, int facing) {
    // For example, map 5, arrive 1 and facing 2 give 5 | 1024 | 16384 = 17413.
    return static_cast<uint16_t>((map & 0x3FF) | (arrive & 7) << 10 | (facing & 7) << 13);
}

// Offsets count from the start of the record data, with the end offset added last; records of 10
// and 20 bytes give 0, 10, 30.
Bytes MapDirectory(const std::vector<Bytes>& records) {
    Bytes d;
    put_le(d, records.size(), 2);
    uint64_t offset = 0;
    for (const Bytes& r : records) {
        put_le(d, offset, 3);
        offset += r.size();
    }
    put_le(d, offset, 3);
    for (const Bytes& r : records) d.insert(d.end(), r.begin(), r.end());
    return d;
}

Bytes MapFile(const Bytes& directory, uint8_t flag) {
    // A 4-byte tag, four zero bytes and the flag come before the container, which carries the
    // directory's true size.
    Bytes f{'V', 'M', 'A', 'P', 0, 0, 0, 0, flag};
    const Bytes c = LzmaContainer(directory, directory.size(), 0);
    f.insert(f.end(), c.begin(), c.end());
    return f;
}

}  // namespace testsupport
