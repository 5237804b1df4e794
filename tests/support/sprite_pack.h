// A small writer of sprite packs and their entries for the tests, in the stored format the
// engine reads: every multi-byte value little-endian, entry values 24 bits with bit 23 marking an
// LZMA container.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sprtest {

typedef std::vector<uint8_t> Bytes;

// Bits per pixel of an indexed sprite with n palette entries.
int bits_for(int n);
// Packs w x h indices (row by row) at bits per pixel, first pixel in the high bits, rows
// starting on byte boundaries.
Bytes pack_pixels(int w, int h, int bits, const std::vector<uint8_t>& indices);

// An indexed sprite entry with its own palette of colors.size() RGB565 colours.
Bytes sprite_own(int w, int h, int ox, int oy, const std::vector<uint16_t>& colors,
                 const std::vector<uint8_t>& indices, bool color_key = false);
// An indexed sprite entry with a shared palette of n colours (the entry holds none).
Bytes sprite_shared(int w, int h, int ox, int oy, int n, const std::vector<uint8_t>& indices, bool color_key = false);

struct Layer {
    uint8_t flags = 0;
    uint8_t rotation = 0;  // tens of degrees
    uint8_t alpha = 100;
    uint16_t sprite = 0;
    int16_t x = 0, y = 0;
    uint8_t effects = 0;
};
Bytes frame_entry(const std::vector<Layer>& layers);

struct Step {
    uint8_t flags = 0;
    uint16_t frame = 0;
    int16_t x = 0, y = 0;
};
Bytes animation_entry(const std::vector<Step>& steps);

Bytes costume_entry(const std::vector<std::vector<uint16_t>>& parts);
Bytes palette_entry(const std::vector<uint16_t>& colors);
Bytes palette_group_entry(const std::vector<uint16_t>& ids);

// The engine's LZMA container of data: one unread byte, the 13-byte header with the real size,
// the stream.
Bytes lzma_container(const Bytes& data);

struct Entry {
    Bytes data;
    bool compressed = false;  // stored as an LZMA container
};
// A pack of entries ordered by kind; counts are sprites, costumes, frames, animations, palette
// groups, palettes.
struct Pack {
    std::vector<Entry> sprites, costumes, frames, animations, groups, palettes;
};
Bytes build_pack(const Pack& pack);

// An installed file pack image (complete flag 1, u16 count, u32 offsets, the entries) holding
// the given sprite packs as entries 0.. in order; an empty pack leaves its entry not installed.
Bytes build_file_pack(const std::vector<Bytes>& packs);

// Entry value i of a pack's table (offset and compressed bit).
uint32_t entry_value(const Bytes& pack, int i);
void set_entry_value(Bytes& pack, int i, uint32_t value);

}  // namespace sprtest
