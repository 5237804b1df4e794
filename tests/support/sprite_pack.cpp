/*
 * Builds sprite pack bytes for tests, all little-endian. The encoders produce the bytes of one
 * entry each: sprites, frames, animations, costumes, palettes and palette groups. build_pack lays
 * out the entries of the six kinds behind a 16-byte count header and a table of 24-bit offsets,
 * wrapping any entry marked compressed in an LZMA container. build_file_pack joins whole packs
 * behind 32-bit offsets. entry_value and set_entry_value read and patch one offset-table slot of a
 * built pack.
 */
#include "support/sprite_pack.h"

#include <lzma.h>

#include <stdexcept>

namespace sprtest {

namespace {

void put8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put24(Bytes& b, uint32_t v) {
    put16(b, v);
    b.push_back(static_cast<uint8_t>(v >> 16));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v);
    put16(b, v >> 16);
}

// The 8-byte header holds flags, width, height, 16-bit origin x and y, and the colour count minus
// one, so 256 colours fit in a byte and one colour is stored as 0.
Bytes sprite_header(uint8_t flags, int w, int h, int ox, int oy, int n) {
    Bytes b;
    put8(b, flags);
    put8(b, static_cast<uint32_t>(w));
    put8(b, static_cast<uint32_t>(h));
    put16(b, static_cast<uint32_t>(ox));
    put16(b, static_cast<uint32_t>(oy));
    put8(b, static_cast<uint32_t>(n - 1));
    return b;
}

}  // namespace

// Bits per pixel index for n colours: 2 gives 1, 3 or 4 give 2, 5 to 16 give 4, more give 8.
int bits_for(int n) { return n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8; }

Bytes pack_pixels(int w, int h, int bits, const std::vector<uint8_t>& indices) {
    if (indices.size() != static_cast<size_t>(w) * h) throw std::invalid_argument("pixel count");
    // Rows are padded to whole bytes: w = 5 at 2 bits is 10 bits, so 2 bytes per row.
    const int stride = (w * bits + 7) / 8;
    Bytes out(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bit = x * bits;
            // Pixels fill each byte from the high bits down: at 2 bits, x = 0 shifts by 6 and x =
            // 3 by 0. The index is masked to `bits`, so a larger index cannot spill into its
            // neighbour.
            const int shift = 8 - (bit % 8) - bits;
            out[static_cast<size_t>(y) * stride + bit / 8] |=
                static_cast<uint8_t>((indices[static_cast<size_t>(y) * w + x] & ((1 << bits) - 1)) << shift);
        }
    }
    return out;
}

Bytes sprite_own(int w, int h, int ox, int oy, const std::vector<uint16_t>& colors, const std::vector<uint8_t>& indices,
                 bool color_key) {
    const int n = static_cast<int>(colors.size());
    // Own-colour sprites use flag bits 0x01 and list their colours after the header; sprite_shared
    // uses 0x03 and lists none. color_key adds 0x80 in both.
    Bytes b = sprite_header(static_cast<uint8_t>(0x01 | (color_key ? 0x80 : 0)), w, h, ox, oy, n);
    for (uint16_t c : colors) put16(b, c);
    const Bytes px = pack_pixels(w, h, bits_for(n), indices);
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

Bytes sprite_shared(int w, int h, int ox, int oy, int n, const std::vector<uint8_t>& indices, bool color_key) {
    Bytes b = sprite_header(static_cast<uint8_t>(0x03 | (color_key ? 0x80 : 0)), w, h, ox, oy, n);
    const Bytes px = pack_pixels(w, h, bits_for(n), indices);
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

Bytes frame_entry(const std::vector<Layer>& layers) {
    Bytes b;
    put8(b, static_cast<uint32_t>(layers.size()));
    for (const Layer& l : layers) {
        put8(b, l.flags);
        put8(b, l.rotation);
        put8(b, l.alpha);
        put16(b, l.sprite);
        put16(b, static_cast<uint16_t>(l.x));
        put16(b, static_cast<uint16_t>(l.y));
        put8(b, l.effects);
    }
    return b;
}

Bytes animation_entry(const std::vector<Step>& steps) {
    Bytes b;
    put8(b, static_cast<uint32_t>(steps.size()));
    for (const Step& s : steps) {
        put8(b, s.flags);
        put16(b, s.frame);
        put16(b, static_cast<uint16_t>(s.x));
        put16(b, static_cast<uint16_t>(s.y));
    }
    return b;
}

Bytes costume_entry(const std::vector<std::vector<uint16_t>>& parts) {
    Bytes b;
    put8(b, static_cast<uint32_t>(parts.size()));
    for (const auto& part : parts) {
        put8(b, static_cast<uint32_t>(part.size()));
        for (uint16_t id : part) put16(b, id);
    }
    return b;
}

Bytes palette_entry(const std::vector<uint16_t>& colors) {
    Bytes b;
    put8(b, static_cast<uint32_t>(colors.size() - 1));
    for (uint16_t c : colors) put16(b, c);
    return b;
}

Bytes palette_group_entry(const std::vector<uint16_t>& ids) {
    Bytes b;
    // Unlike a palette's byte count minus one, a group's count is a full 16-bit value.
    put16(b, static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids) put16(b, id);
    return b;
}

Bytes lzma_container(const Bytes& data) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    opt.dict_size = 1u << 16;
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&s, &opt) != LZMA_OK) throw std::runtime_error("lzma encoder");
    // Room for the input, half again and 1024 bytes, covering the container header and data that
    // does not compress.
    Bytes out(data.size() + data.size() / 2 + 1024);
    s.next_in = data.data();
    s.avail_in = data.size();
    // Byte 0 is left free for a leading zero. The .lzma header follows from byte 1: properties,
    // 4-byte dictionary size, then the 8-byte size field at out[6..13], which is overwritten below
    // with the real uncompressed size.
    s.next_out = out.data() + 1;
    s.avail_out = out.size() - 1;
    if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("lzma encode");
    // avail_out counts the unused space, so this keeps the leading byte plus what was written.
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    out[0] = 0;
    const uint64_t size = data.size();
    for (int i = 0; i < 8; ++i) out[6 + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

Bytes build_pack(const Pack& pack) {
    std::vector<const Entry*> all;
    // Entries are laid out kind by kind in this fixed order, so an entry's table index is the
    // count of all earlier kinds plus its place in its own kind.
    const std::vector<Entry>* kinds[6] = {&pack.sprites, &pack.costumes, &pack.frames,
                                          &pack.animations, &pack.groups, &pack.palettes};
    for (const auto* k : kinds)
        for (const Entry& e : *k) all.push_back(&e);
    const uint32_t n = static_cast<uint32_t>(all.size());
    Bytes b;
    put32(b, n);
    for (const auto* k : kinds) put16(b, static_cast<uint32_t>(k->size()));
    std::vector<Bytes> stored;
    for (const Entry* e : all) stored.push_back(e->compressed ? lzma_container(e->data) : e->data);
    // The table holds n + 1 three-byte slots, the last being the end offset, and offsets count
    // from the pack start: with 2 entries, data starts at 16 + 9 = 25.
    uint32_t offset = 16 + 3 * (n + 1);
    for (uint32_t i = 0; i < n; ++i) {
        // Bit 23 marks a compressed entry, so the offset itself must stay below 0x800000; the size
        // check below bounds the whole pack.
        put24(b, offset | (all[i]->compressed ? 0x800000u : 0));
        offset += static_cast<uint32_t>(stored[i].size());
    }
    put24(b, offset);
    for (const Bytes& s : stored) b.insert(b.end(), s.begin(), s.end());
    if (b.size() > 0x7FFFFF) throw std::runtime_error("pack too large");
    return b;
}

Bytes build_file_pack(const std::vector<Bytes>& packs) {
    Bytes b;
    put8(b, 1);
    put16(b, static_cast<uint32_t>(packs.size()));
    // After the tag byte and 16-bit count come one 32-bit offset per pack. An empty pack gets
    // offset 0 and takes no space: sizes 10, 0 and 5 give offsets 15, 0 and 25.
    uint32_t offset = 3 + 4 * static_cast<uint32_t>(packs.size());
    for (const Bytes& p : packs) {
        put32(b, p.empty() ? 0 : offset);
        offset += static_cast<uint32_t>(p.size());
    }
    for (const Bytes& p : packs) b.insert(b.end(), p.begin(), p.end());
    return b;
}

uint32_t entry_value(const Bytes& pack, int i) {
    // Slot i of the offset table, including the compressed bit; i equal to the entry count reads
    // the end offset.
    const size_t at = 16 + 3 * static_cast<size_t>(i);
    return pack[at] | (pack[at + 1] << 8) | (static_cast<uint32_t>(pack[at + 2]) << 16);
}

void set_entry_value(Bytes& pack, int i, uint32_t value) {
    const size_t at = 16 + 3 * static_cast<size_t>(i);
    pack[at] = static_cast<uint8_t>(value);
    pack[at + 1] = static_cast<uint8_t>(value >> 8);
    pack[at + 2] = static_cast<uint8_t>(value >> 16);
}

}  // namespace sprtest
