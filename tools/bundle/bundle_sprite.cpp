/*
 * Encodes and decodes the binary entries of sprite packs: sprites, frames, animations, costumes,
 * palettes and palette groups, plus the pack container and RGB565 colour helpers. Each encoder
 * range-checks its fields and writes little-endian bytes. Each decoder reads through a Cursor that
 * throws on short data, and the count-prefixed kinds reject trailing bytes. write_sprite_pack
 * needs entries in kind order; it writes a header of the total count and per-kind counts, a table
 * of 3-byte offsets carrying an LZMA bit, an end mark, and then the stored bytes. read_sprite_pack
 * reverses this, checking bounds and order and decompressing flagged entries.
 */
#include "bundle/bundle_sprite.h"

#include "bundle/bundle_container.h"
#include "bundle/bundle_error.h"

namespace bundle {

namespace {

// Flags, width, height, two 2-byte origins and the palette size byte make 8 bytes.
constexpr std::size_t kSpriteHeaderSize = 8;

// A bounds-checked little-endian cursor over one entry; every read past the end throws.
class Cursor {
public:
    // Keeps a reference to the entry, which must outlive the Cursor; 'what' names the entry kind
    // in error messages.
    Cursor(const Bytes& b, const char* what) : b_(b), what_(what) {}
    // Checks the bounds before reading, so a truncated entry throws with its size and the failing
    // position instead of reading past the end.
    std::uint32_t u(int width) {
        if (pos_ + static_cast<std::size_t>(width) > b_.size()) {
            throw BundleError(std::string(what_) + " entry: " + std::to_string(b_.size()) +
                              " bytes end inside a field at byte " + std::to_string(pos_));
        }
        const std::uint32_t v = static_cast<std::uint32_t>(get_le(b_, pos_, width));
        pos_ += static_cast<std::size_t>(width);
        return v;
    }
    // Reinterprets two bytes as two's complement, so FF FF reads as -1.
    std::int16_t i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(u(2))); }
    void expect_end() const {
        if (pos_ != b_.size()) {
            throw BundleError(std::string(what_) + " entry: " + std::to_string(b_.size() - pos_) +
                              " bytes left after its last field");
        }
    }
    std::size_t pos() const { return pos_; }

private:
    const Bytes& b_;
    const char* what_;
    std::size_t pos_ = 0;
};

// Range-checks, then writes two's complement little-endian, so -2 becomes FE FF.
void put_i16(Bytes& out, int v, const std::string& what) {
    if (v < -32768 || v > 32767) throw BundleError(what + " " + std::to_string(v) + " does not fit 16 bits");
    put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
}

// Rounds up to whole bytes: width 5 at 4 bits is 20 bits, so 3 bytes.
int row_bytes(int width, int bits) { return (width * bits + 7) / 8; }

}  // namespace

const char* entry_kind_name(EntryKind k) {
    switch (k) {
        case EntryKind::Sprite: return "sprite";
        case EntryKind::Costume: return "costume";
        case EntryKind::Frame: return "frame";
        case EntryKind::Animation: return "animation";
        case EntryKind::PaletteGroup: return "palette group";
        case EntryKind::Palette: return "palette";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// Keeps the top 5/6/5 bits in bits 15..11, 10..5 and 4..0. (255, 128, 0) gives 0xF800 | 0x0400 =
// 0xFC00.
std::uint16_t rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
}

// Replicates the high bits into the low ones, so 31 expands to 255 and 0 to 0. 0xFC00 comes back
// as (255, 130, 0), since green 32 expands to 128|2.
void rgb565_to_rgb(std::uint16_t c, int& r, int& g, int& b) {
    const int r5 = (c >> 11) & 31, g6 = (c >> 5) & 63, b5 = c & 31;
    r = (r5 << 3) | (r5 >> 2);
    g = (g6 << 2) | (g6 >> 4);
    b = (b5 << 3) | (b5 >> 2);
}

// 2 colours take 1 bit, 3-4 take 2, 5-16 take 4 and 17-256 take 8. Each width divides 8, so no
// pixel straddles a byte.
int sprite_bits_per_pixel(int palette_size) {
    if (palette_size <= 2) return 1;
    if (palette_size <= 4) return 2;
    if (palette_size <= 16) return 4;
    return 8;
}

// The id of a kind's first entry is the sum of the counts of the kinds before it. Counts {10, 2,
// ...} put the first frame at id 12.
std::uint32_t PackContents::base(EntryKind k) const {
    std::uint32_t b = 0;
    for (int i = 0; i < static_cast<int>(k); ++i) b += counts[static_cast<std::size_t>(i)];
    return b;
}

// After the 7 header bytes, a direct-colour sprite stores a 0 byte and its RGB565 pixels. An
// indexed one stores palette_size-1, its own colours unless shared, and rows of indices packed
// from the most significant bit, each row padded to a byte.
Bytes encode_sprite(const SpriteImage& s) {
    if (s.width < 1 || s.width > 255 || s.height < 1 || s.height > 255) {
        throw BundleError("sprite size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                          " outside 1..255");
    }
    const std::size_t area = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    Bytes out;
    std::uint8_t flags = 0;
    if (s.indexed) {
        flags |= kSpriteIndexed;
        // The shared flag is written only for indexed sprites, and decode_sprite ignores it
        // otherwise.
        if (s.shared_palette) flags |= kSpriteSharedPalette;
    }
    if (s.colour_key) flags |= kSpriteColourKey;
    out.push_back(flags);
    out.push_back(static_cast<std::uint8_t>(s.width));
    out.push_back(static_cast<std::uint8_t>(s.height));
    put_i16(out, s.origin_x, "sprite origin x");
    put_i16(out, s.origin_y, "sprite origin y");
    if (!s.indexed) {
        if (s.pixels.size() != area) throw BundleError("direct-colour sprite: pixel count differs from its size");
        // Direct colour still carries the size byte, so every header is kSpriteHeaderSize long as
        // decode_sprite expects.
        out.push_back(0);
        for (std::uint16_t p : s.pixels) put_le(out, p, 2);
        return out;
    }
    if (s.palette_size < 1 || s.palette_size > 256) {
        throw BundleError("sprite palette of " + std::to_string(s.palette_size) + " colours (1..256)");
    }
    if (s.indices.size() != area) throw BundleError("indexed sprite: index count differs from its size");
    // Storing size-1 lets 256 colours fit in a byte.
    out.push_back(static_cast<std::uint8_t>(s.palette_size - 1));
    if (!s.shared_palette) {
        if (s.palette.size() != static_cast<std::size_t>(s.palette_size)) {
            throw BundleError("indexed sprite: palette holds " + std::to_string(s.palette.size()) +
                              " colours, its size says " + std::to_string(s.palette_size));
        }
        for (std::uint16_t c : s.palette) put_le(out, c, 2);
    }
    const int bits = sprite_bits_per_pixel(s.palette_size);
    for (int y = 0; y < s.height; ++y) {
        std::uint32_t acc = 0;
        int used = 0;
        for (int x = 0; x < s.width; ++x) {
            const std::uint8_t v = s.indices[static_cast<std::size_t>(y) * s.width + x];
            if (v >= s.palette_size) {
                throw BundleError("indexed sprite: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") uses index " + std::to_string(v) + " of a " + std::to_string(s.palette_size) +
                                  "-colour palette");
            }
            // Three 4-bit pixels 1, 2, 3 in one row give the bytes 0x12 and then 0x30, the last
            // padded by the shift below.
            acc = (acc << bits) | v;  // the first pixel lands in the most significant bits
            used += bits;
            if (used == 8) {
                out.push_back(static_cast<std::uint8_t>(acc));
                acc = 0;
                used = 0;
            }
        }
        if (used > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
    }
    return out;
}

// Reverses encode_sprite. The size byte is read for every sprite, and zero width or height is
// refused.
SpriteImage decode_sprite(const Bytes& entry) {
    Cursor c(entry, "sprite");
    SpriteImage s;
    const std::uint32_t flags = c.u(1);
    s.indexed = (flags & kSpriteIndexed) != 0;
    s.shared_palette = s.indexed && (flags & kSpriteSharedPalette) != 0;
    s.colour_key = (flags & kSpriteColourKey) != 0;
    s.width = static_cast<int>(c.u(1));
    s.height = static_cast<int>(c.u(1));
    s.origin_x = c.i16();
    s.origin_y = c.i16();
    const int size_byte = static_cast<int>(c.u(1));
    if (s.width < 1 || s.height < 1) throw BundleError("sprite entry: width or height 0");
    const std::size_t area = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    if (!s.indexed) {
        // All 8 header bytes were read, so the subtraction cannot wrap; the pixel data must fill
        // the rest exactly.
        if (entry.size() - kSpriteHeaderSize != area * 2) {
            throw BundleError("sprite entry: direct colour needs " + std::to_string(area * 2) + " pixel bytes, has " +
                              std::to_string(entry.size() - kSpriteHeaderSize));
        }
        s.pixels.reserve(area);
        for (std::size_t i = 0; i < area; ++i) s.pixels.push_back(static_cast<std::uint16_t>(c.u(2)));
        return s;
    }
    // The byte stores size-1, so the palette holds 1..256 colours.
    s.palette_size = size_byte + 1;
    if (!s.shared_palette) {
        for (int i = 0; i < s.palette_size; ++i) s.palette.push_back(static_cast<std::uint16_t>(c.u(2)));
    }
    const int bits = sprite_bits_per_pixel(s.palette_size);
    const std::size_t stride = static_cast<std::size_t>(row_bytes(s.width, bits));
    // The packed rows must fill the remaining bytes exactly, which stands in for expect_end.
    if (entry.size() - c.pos() != stride * static_cast<std::size_t>(s.height)) {
        throw BundleError("sprite entry: " + std::to_string(s.height) + " rows of " + std::to_string(stride) +
                          " bytes need " + std::to_string(stride * s.height) + " pixel bytes, has " +
                          std::to_string(entry.size() - c.pos()));
    }
    const std::size_t data = c.pos();
    const unsigned mask = (1u << bits) - 1;
    s.indices.resize(area);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            // At 2 bits, x=5 starts at bit 10, in byte 1; shifting right by 8-2-2 = 4 and masking
            // with 3 takes bits 5..4 of that byte.
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const std::uint8_t byte = entry[data + stride * y + bit / 8];
            s.indices[static_cast<std::size_t>(y) * s.width + x] =
                static_cast<std::uint8_t>((byte >> (8 - bit % 8 - bits)) & mask);
        }
    }
    return s;
}

// A layer count byte, then 10 bytes per layer: flags, rotation, alpha, sprite id, x and y as
// 16-bit two's complement, and effects.
Bytes encode_frame(const Frame& f) {
    if (f.layers.size() > 255) throw BundleError("frame of " + std::to_string(f.layers.size()) + " layers (at most 255)");
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(f.layers.size()));
    for (const FrameLayer& l : f.layers) {
        out.push_back(l.flags);
        out.push_back(l.rotation);
        out.push_back(l.alpha);
        put_le(out, l.sprite, 2);
        put_le(out, static_cast<std::uint16_t>(l.x), 2);
        put_le(out, static_cast<std::uint16_t>(l.y), 2);
        out.push_back(l.effects);
    }
    return out;
}

Frame decode_frame(const Bytes& entry) {
    Cursor c(entry, "frame");
    Frame f;
    const std::uint32_t n = c.u(1);
    for (std::uint32_t i = 0; i < n; ++i) {
        FrameLayer l;
        l.flags = static_cast<std::uint8_t>(c.u(1));
        l.rotation = static_cast<std::uint8_t>(c.u(1));
        l.alpha = static_cast<std::uint8_t>(c.u(1));
        l.sprite = static_cast<std::uint16_t>(c.u(2));
        l.x = c.i16();
        l.y = c.i16();
        l.effects = static_cast<std::uint8_t>(c.u(1));
        f.layers.push_back(l);
    }
    // Trailing bytes after the last layer are refused.
    c.expect_end();
    return f;
}

// A step count byte, then 7 bytes per step: flags, frame id, and x and y as 16-bit two's
// complement.
Bytes encode_animation(const Animation& a) {
    if (a.steps.size() > 255) throw BundleError("animation of " + std::to_string(a.steps.size()) + " steps (at most 255)");
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(a.steps.size()));
    for (const AnimationStep& s : a.steps) {
        out.push_back(s.flags);
        put_le(out, s.frame, 2);
        put_le(out, static_cast<std::uint16_t>(s.x), 2);
        put_le(out, static_cast<std::uint16_t>(s.y), 2);
    }
    return out;
}

Animation decode_animation(const Bytes& entry) {
    Cursor c(entry, "animation");
    Animation a;
    const std::uint32_t n = c.u(1);
    for (std::uint32_t i = 0; i < n; ++i) {
        AnimationStep s;
        s.flags = static_cast<std::uint8_t>(c.u(1));
        s.frame = static_cast<std::uint16_t>(c.u(2));
        s.x = c.i16();
        s.y = c.i16();
        a.steps.push_back(s);
    }
    c.expect_end();
    return a;
}

// A part count byte, then for each part a sprite count byte and 2-byte sprite ids; empty parts are
// allowed.
Bytes encode_costume(const Costume& cos) {
    if (cos.parts.size() > 255) throw BundleError("costume of " + std::to_string(cos.parts.size()) + " parts (at most 255)");
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(cos.parts.size()));
    for (const auto& part : cos.parts) {
        if (part.size() > 255) throw BundleError("costume part of " + std::to_string(part.size()) + " sprites (at most 255)");
        out.push_back(static_cast<std::uint8_t>(part.size()));
        for (std::uint16_t id : part) put_le(out, id, 2);
    }
    return out;
}

Costume decode_costume(const Bytes& entry) {
    Cursor c(entry, "costume");
    Costume cos;
    const std::uint32_t parts = c.u(1);
    for (std::uint32_t p = 0; p < parts; ++p) {
        std::vector<std::uint16_t> ids;
        const std::uint32_t n = c.u(1);
        for (std::uint32_t i = 0; i < n; ++i) ids.push_back(static_cast<std::uint16_t>(c.u(2)));
        cos.parts.push_back(std::move(ids));
    }
    c.expect_end();
    return cos;
}

// A count-1 byte, then 2-byte colours; 2..256 colours.
Bytes encode_palette(const std::vector<std::uint16_t>& colours) {
    if (colours.size() < 2 || colours.size() > 256) {
        throw BundleError("palette of " + std::to_string(colours.size()) + " colours (2..256)");
    }
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(colours.size() - 1));
    for (std::uint16_t c : colours) put_le(out, c, 2);
    return out;
}

std::vector<std::uint16_t> decode_palette(const Bytes& entry) {
    Cursor c(entry, "palette");
    const std::uint32_t n = c.u(1) + 1;
    // n is byte+1, so only a 0 byte, meaning one colour, fails here, matching the encoder's lower
    // bound.
    if (n < 2) throw BundleError("palette entry: count byte 0 (a palette has 2..256 colours)");
    std::vector<std::uint16_t> colours;
    for (std::uint32_t i = 0; i < n; ++i) colours.push_back(static_cast<std::uint16_t>(c.u(2)));
    c.expect_end();
    return colours;
}

// A 2-byte count of 1..65535, then 2-byte ids.
Bytes encode_palette_group(const std::vector<std::uint16_t>& ids) {
    if (ids.empty() || ids.size() > 0xFFFF) {
        throw BundleError("palette group of " + std::to_string(ids.size()) + " ids (1..65535)");
    }
    Bytes out;
    put_le(out, ids.size(), 2);
    for (std::uint16_t id : ids) put_le(out, id, 2);
    return out;
}

std::vector<std::uint16_t> decode_palette_group(const Bytes& entry) {
    Cursor c(entry, "palette group");
    const std::uint32_t n = c.u(2);
    if (n == 0) throw BundleError("palette group entry: count 0");
    std::vector<std::uint16_t> ids;
    for (std::uint32_t i = 0; i < n; ++i) ids.push_back(static_cast<std::uint16_t>(c.u(2)));
    c.expect_end();
    return ids;
}

Bytes write_sprite_pack(const std::vector<PackEntry>& entries) {
    std::array<std::uint32_t, kEntryKindCount> counts{};
    int last_kind = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int k = static_cast<int>(entries[i].kind);
        // Kinds must not decrease; repeats of a kind are fine, and ids then follow base().
        if (k < last_kind) {
            throw BundleError(std::string("pack entry ") + std::to_string(i) + " (" + entry_kind_name(entries[i].kind) +
                              ") comes after a " + entry_kind_name(static_cast<EntryKind>(last_kind)) +
                              ": entries go in kind order");
        }
        last_kind = k;
        ++counts[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < kEntryKindCount; ++k) {
        if (counts[static_cast<std::size_t>(k)] > 0xFFFF) {
            throw BundleError(std::string("pack holds ") + std::to_string(counts[static_cast<std::size_t>(k)]) + " " +
                              entry_kind_name(static_cast<EntryKind>(k)) + " entries (at most 65535)");
        }
    }
    const std::size_t n = entries.size();
    Bytes pack;
    // The header is a 4-byte total and one 2-byte count per kind; its length must equal
    // kPackHeaderSize for read_sprite_pack to find the table.
    put_le(pack, n, 4);
    for (std::uint32_t c : counts) put_le(pack, c, 2);
    const std::size_t table = pack.size();
    // n+1 zeroed 3-byte slots; slot n becomes the end mark, and each entry ends where the next
    // slot starts.
    pack.resize(table + 3 * (n + 1), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t offset = pack.size();
        // Leaves the remaining slots zero; the size check below then throws for the whole pack.
        if (offset > kPackSizeLimit) break;  // reported below with the final size
        const Bytes stored = entries[i].compress ? lzma_container(entries[i].data) : entries[i].data;
        // The offset fills the low bits and kEntryLzmaBit shares the same 3 bytes; readers mask
        // with kPackSizeLimit.
        set_le(pack, table + 3 * i, offset | (entries[i].compress ? kEntryLzmaBit : 0), 3);
        pack.insert(pack.end(), stored.begin(), stored.end());
    }
    if (pack.size() > kPackSizeLimit) {
        throw BundleError("sprite pack of more than " + std::to_string(kPackSizeLimit) +
                          " bytes: entry offsets have 23 bits");
    }
    // The end mark holds the total size, which bounds the last entry.
    set_le(pack, table + 3 * n, pack.size(), 3);
    return pack;
}

PackContents read_sprite_pack(const Bytes& pack) {
    // The smallest pack is a header plus the end mark of an empty table.
    if (pack.size() < kPackHeaderSize + 3) throw BundleError("sprite pack: " + std::to_string(pack.size()) + " bytes, shorter than a header");
    if (pack.size() > kPackSizeLimit) throw BundleError("sprite pack: larger than 23-bit offsets reach");
    PackContents p;
    const std::uint64_t n = get_le(pack, 0, 4);
    std::uint64_t sum = 0;
    for (int k = 0; k < kEntryKindCount; ++k) {
        p.counts[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(get_le(pack, 4 + 2 * k, 2));
        sum += p.counts[static_cast<std::size_t>(k)];
    }
    // The total must match the sum of the per-kind counts, or the ids that base() computes would
    // not line up.
    if (sum != n) {
        throw BundleError("sprite pack: " + std::to_string(n) + " entries, but the kind counts sum to " + std::to_string(sum));
    }
    // The entry data begins right after the n+1 table slots.
    const std::uint64_t data_start = kPackHeaderSize + 3 * (n + 1);
    if (data_start > pack.size()) throw BundleError("sprite pack: the entry table runs past the end");
    // Expands the counts into one kind per id, in the same order that base() assumes.
    for (int k = 0; k < kEntryKindCount; ++k) {
        for (std::uint32_t i = 0; i < p.counts[static_cast<std::size_t>(k)]; ++i) p.kinds.push_back(static_cast<EntryKind>(k));
    }
    std::uint32_t prev_end = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(get_le(pack, kPackHeaderSize + 3 * i, 3));
        const std::uint32_t start = v & kPackSizeLimit;
        const std::uint32_t end = static_cast<std::uint32_t>(get_le(pack, kPackHeaderSize + 3 * (i + 1), 3)) & kPackSizeLimit;
        const std::string where = "sprite pack: entry " + std::to_string(i);
        // Each entry runs from its start to the next slot's start. It must lie inside the data
        // area, have a non-negative length and not overlap the entry before it.
        if (start < data_start || end < start || end > pack.size() || start < prev_end) {
            throw BundleError(where + ": stored bytes " + std::to_string(start) + ".." + std::to_string(end) +
                              " outside the entry area or out of order");
        }
        prev_end = end;
        Bytes stored(pack.begin() + start, pack.begin() + end);
        const bool lz = (v & kEntryLzmaBit) != 0;
        p.compressed.push_back(lz);
        // entries always holds plain bytes; compressed records per id whether the stored form was
        // LZMA.
        p.entries.push_back(lz ? decode_lzma_container(stored, where) : std::move(stored));
    }
    const std::uint32_t last = static_cast<std::uint32_t>(get_le(pack, kPackHeaderSize + 3 * n, 3)) & kPackSizeLimit;
    // The end mark must equal the pack size, so trailing bytes are refused.
    if (last != pack.size()) {
        throw BundleError("sprite pack: end mark " + std::to_string(last) + " is not the pack size " + std::to_string(pack.size()));
    }
    return p;
}

}  // namespace bundle
