// Sprite packs: the entry formats (sprites, costumes, frames, animations, palette groups, palettes),
// the pack writer and a strict reader that decodes a pack back into its entries.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bundle/bundle_bytes.h"

namespace bundle {

// The six kinds of pack entries, in the order the pack stores them.
enum class EntryKind { Sprite = 0, Costume = 1, Frame = 2, Animation = 3, PaletteGroup = 4, Palette = 5 };
inline constexpr int kEntryKindCount = 6;

inline constexpr std::uint32_t kPackSizeLimit = 0x7FFFFF;   // offsets are 23 bits
inline constexpr std::uint32_t kEntryLzmaBit = 0x800000;    // bit 23 of an entry-table value
inline constexpr std::uint32_t kPackHeaderSize = 16;
inline constexpr std::uint16_t kColourKey = 0x2484;         // RGB (32, 144, 32): the transparent colour

// Name of a kind as sources and messages spell it ("sprite", "palette group", ...).
const char* entry_kind_name(EntryKind k);

// RGB565 of an 8-bit-per-channel colour, and back (low bits repeated from the high ones).
std::uint16_t rgb565(int r, int g, int b);
void rgb565_to_rgb(std::uint16_t c, int& r, int& g, int& b);

// Bits per pixel of an indexed sprite with n palette entries (1..256): 1, 2, 4 or 8.
int sprite_bits_per_pixel(int palette_size);

// Sprite flag bits.
inline constexpr std::uint8_t kSpriteIndexed = 0x01;
inline constexpr std::uint8_t kSpriteSharedPalette = 0x02;
inline constexpr std::uint8_t kSpriteColourKey = 0x80;

// A sprite in unpacked form.
struct SpriteImage {
    bool indexed = true;          // palette pixels (else direct RGB565)
    bool shared_palette = false;  // indexed: the entry holds no palette, the owner assigns one
    bool colour_key = false;      // a palette index is transparent
    int width = 0;                // 1..255
    int height = 0;
    int origin_x = 0;             // signed 16-bit
    int origin_y = 0;
    int palette_size = 0;         // indexed: 1..256 entries (fixes the bits per pixel)
    std::vector<std::uint16_t> palette;  // indexed, own palette: palette_size RGB565 colours
    std::vector<std::uint8_t> indices;   // indexed: width x height, row by row
    std::vector<std::uint16_t> pixels;   // direct: width x height RGB565, row by row
};

struct FrameLayer {
    std::uint8_t flags = 0;     // bit 0 costume layer, bit 6 mirror left-right, bit 7 upside down
    std::uint8_t rotation = 0;  // units of 10 degrees, clockwise
    std::uint8_t alpha = 100;   // percent; 100 or more is opaque
    std::uint16_t sprite = 0;   // sprite id; costume layer: costume number << 8 | index in the part
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t effects = 0;   // bit 7 screen, bit 6 multiply, bit 5 hard light; bits 0..4 scale in tens of percent
};
inline constexpr std::uint8_t kLayerCostume = 0x01;
inline constexpr std::uint8_t kLayerMirrorX = 0x40;
inline constexpr std::uint8_t kLayerMirrorY = 0x80;
inline constexpr std::uint8_t kEffectScreen = 0x80;
inline constexpr std::uint8_t kEffectMultiply = 0x40;
inline constexpr std::uint8_t kEffectHardLight = 0x20;

struct Frame {
    std::vector<FrameLayer> layers;  // at most 255
};

struct AnimationStep {
    std::uint8_t flags = 0;  // bit 6 toggles mirroring in the character renderer
    std::uint16_t frame = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct Animation {
    std::vector<AnimationStep> steps;  // at most 255
};

struct Costume {
    std::vector<std::vector<std::uint16_t>> parts;  // at most 255 parts of at most 255 sprite ids
};

// Entry encoders; each throws BundleError when a count or size does not fit its field.
Bytes encode_sprite(const SpriteImage& s);
Bytes encode_frame(const Frame& f);
Bytes encode_animation(const Animation& a);
Bytes encode_costume(const Costume& c);
Bytes encode_palette(const std::vector<std::uint16_t>& colours);       // 2..256 colours
Bytes encode_palette_group(const std::vector<std::uint16_t>& ids);     // 1..65535 ids

// Entry decoders; each throws BundleError unless the entry holds exactly what its counts announce.
SpriteImage decode_sprite(const Bytes& entry);
Frame decode_frame(const Bytes& entry);
Animation decode_animation(const Bytes& entry);
Costume decode_costume(const Bytes& entry);
std::vector<std::uint16_t> decode_palette(const Bytes& entry);
std::vector<std::uint16_t> decode_palette_group(const Bytes& entry);

// One entry for the pack writer: its kind, its bytes and whether it is stored LZMA-compressed.
struct PackEntry {
    EntryKind kind = EntryKind::Sprite;
    Bytes data;
    bool compress = false;
};

// The pack of entries given in kind order: entry count, six kind counts, the 24-bit entry table
// (bit 23 on compressed entries, one value more marking the end), then the stored entries.
// Throws BundleError for entries out of kind order or a pack past the 23-bit offset limit.
Bytes write_sprite_pack(const std::vector<PackEntry>& entries);

// A pack read back: the six counts and every entry, decoded from its container when compressed.
struct PackContents {
    std::array<std::uint32_t, kEntryKindCount> counts{};
    std::vector<EntryKind> kinds;    // kind of entry id i
    std::vector<bool> compressed;    // bit 23 of entry id i
    std::vector<Bytes> entries;      // decoded bytes of entry id i
    // First id of a kind: the running sum of the counts before it.
    std::uint32_t base(EntryKind k) const;
};

// Reads a pack the way the engine locates entries; throws BundleError on any framing fault.
PackContents read_sprite_pack(const Bytes& pack);

}  // namespace bundle
