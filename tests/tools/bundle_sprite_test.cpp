// Sprite packs: entry formats, the pack layout, sources laid out at ids, and the sample packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "bundle/bundle_build.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_preview.h"
#include "bundle/bundle_sprite.h"
#include "bundle/bundle_sprite_source.h"
#include "bundle_test_util.h"

namespace bundle_sprite_test {

using namespace bundletest;
using bundle::BundleError;
using bundle::EntryKind;

namespace {

// Runs `f` and returns the BundleError message, or "accepted" when nothing is thrown. Other
// exception types are not caught and pass through to the test.
template <typename F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

// Builds an indexed test sprite. The origin (-3, 300) checks that a negative value and one above a
// byte survive encoding. A shared-palette sprite gets no palette colours of its own. The index
// formula (i * 7 + i / w) % colours always stays below `colours` and shifts from row to row; for
// example, w = 7 with 2 colours gives 0, 1, 0, ... in row 0 and 1, 0, 1, ... in row 1.
bundle::SpriteImage indexed(int w, int h, int colours, bool shared = false) {
    bundle::SpriteImage s;
    s.width = w;
    s.height = h;
    s.origin_x = -3;
    s.origin_y = 300;
    s.palette_size = colours;
    s.shared_palette = shared;
    s.colour_key = true;
    for (int i = 0; i < colours && !shared; ++i) s.palette.push_back(static_cast<std::uint16_t>(i * 0x0841 + 7));
    for (int i = 0; i < w * h; ++i) s.indices.push_back(static_cast<std::uint8_t>((i * 7 + i / w) % colours));
    return s;
}

TEST(SpriteFormat, EveryPixelFormatRoundTrips) {
    struct Case {
        const char* what;
        int colours;
        bool shared;
        int bits;
    };
    // The cases pin the depth rule: 1–2 colours use 1 bit, 3–4 use 2, 5–16 use 4, and 17–256 use
    // 8. The shared-palette cases store no palette.
    const Case cases[] = {
        {"1 bit, own palette", 2, false, 1},   {"1 bit, one colour", 1, false, 1}, {"2 bits", 3, false, 2},
        {"2 bits, full", 4, false, 2},         {"4 bits", 5, false, 4},            {"4 bits, full", 16, false, 4},
        {"8 bits", 17, false, 8},              {"8 bits, 256 colours", 256, false, 8},
        {"shared palette, 4 bits", 12, true, 4}, {"shared palette, 8 bits", 200, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The widths 1, 7, 9 and 16 cover rows that end mid-byte and rows that end on a byte
        // boundary.
        for (int w : {1, 7, 9, 16}) {
            const bundle::SpriteImage s = indexed(w, 11, c.colours, c.shared);
            const Bytes e = bundle::encode_sprite(s);
            EXPECT_EQ(bundle::sprite_bits_per_pixel(c.colours), c.bits);
            // Rows are padded to whole bytes. For example, w = 9 at 2 bits gives (18 + 7) / 8 = 3
            // bytes a row.
            const std::size_t stride = (static_cast<std::size_t>(w) * c.bits + 7) / 8;
            const std::size_t pal = c.shared ? 0 : 2 * static_cast<std::size_t>(c.colours);
            // The encoded size is an 8-byte header, then 2 bytes per colour unless the palette is
            // shared, then 11 rows.
            ASSERT_EQ(e.size(), 8 + pal + stride * 11);
            EXPECT_EQ(e[0], c.shared ? 0x83 : 0x81);
            // Byte 7 holds the colour count minus one, so 256 colours still fit in one byte.
            EXPECT_EQ(e[7], c.colours - 1);
            const bundle::SpriteImage d = bundle::decode_sprite(e);
            EXPECT_EQ(d.width, w);
            EXPECT_EQ(d.origin_x, -3);
            EXPECT_EQ(d.origin_y, 300);
            EXPECT_EQ(d.palette_size, c.colours);
            EXPECT_EQ(d.shared_palette, c.shared);
            EXPECT_EQ(d.palette, s.palette);
            EXPECT_EQ(d.indices, s.indices);
        }
    }

    // A sprite that is not indexed stores one 16-bit value per pixel and no palette, so 3 x 2
    // pixels take 12 bytes after the header. Bit 0 of the first byte is clear, unlike the 0x81 and
    // 0x83 of indexed sprites.
    bundle::SpriteImage direct;
    direct.indexed = false;
    direct.width = 3;
    direct.height = 2;
    direct.pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x2484};
    const Bytes e = bundle::encode_sprite(direct);
    ASSERT_EQ(e.size(), 8u + 12u);
    EXPECT_EQ(e[0] & 1, 0);
    EXPECT_EQ(rd(e, 8, 2), 0xF800u);
    const bundle::SpriteImage d = bundle::decode_sprite(e);
    EXPECT_FALSE(d.indexed);
    EXPECT_EQ(d.pixels, direct.pixels);
}

TEST(SpriteFormat, PixelsPackFromTheHighBitsAndRowsStartOnBytes) {
    // A 2-colour sprite 9 pixels wide takes 2 bytes a row, so its tenth row starts at byte 18.
    bundle::SpriteImage s;
    s.width = 9;
    s.height = 10;
    s.palette_size = 2;
    s.palette = {bundle::kColourKey, 0xFFFF};
    s.colour_key = true;
    s.indices.assign(90, 0);
    s.indices[0] = 1;       // first pixel: the top bit of the first byte
    s.indices[8] = 1;       // ninth pixel: the top bit of the row's second byte
    s.indices[9 * 9] = 1;   // first pixel of the tenth row
    const Bytes e = bundle::encode_sprite(s);
    // Pixel data begins after the 8-byte header and the 2 colours x 2 bytes of palette. Ten rows
    // of 2 bytes then make 20 bytes.
    const std::size_t data = 8 + 4;
    ASSERT_EQ(e.size(), data + 20);
    EXPECT_EQ(e[data], 0x80);
    EXPECT_EQ(e[data + 1], 0x80);
    EXPECT_EQ(e[data + 18], 0x80);
    EXPECT_EQ(e[0], 0x81);

    // 4 bits: two pixels a byte, the first in the high nibble.
    bundle::SpriteImage q = indexed(3, 1, 16);
    q.indices = {0xA, 0x3, 0xF};
    const Bytes eq = bundle::encode_sprite(q);
    EXPECT_EQ(eq[8 + 32], 0xA3);
    EXPECT_EQ(eq[8 + 33], 0xF0);
}

TEST(SpriteFormat, EntriesDecodeOnlyWithinTheirLength) {
    bundle::Frame f;
    f.layers.push_back({bundle::kLayerMirrorX, 9, 50, 0x0302, -5, 7, 0x85});
    bundle::Animation a;
    a.steps.push_back({0x40, 12, -1, 2});
    a.steps.push_back({0, 13, 0, 0});
    bundle::Costume c;
    c.parts = {{1, 2, 3}, {}, {9}};
    // Encodes one entry of each kind, to be checked below for exact lengths and for rejection when
    // a byte is added or removed.
    const Bytes frame = bundle::encode_frame(f), anim = bundle::encode_animation(a), cos = bundle::encode_costume(c);
    const Bytes pal = bundle::encode_palette({1, 2, 3}), group = bundle::encode_palette_group({4, 5});
    const Bytes sprite = bundle::encode_sprite(indexed(5, 3, 4));
    EXPECT_EQ(frame.size(), 11u);
    EXPECT_EQ(anim.size(), 15u);
    EXPECT_EQ(cos.size(), 1u + 7u + 1u + 3u);
    // A palette of 3 colours starts with the count byte 2, which is the colour count minus one as
    // in the sprite header. A palette group instead starts with a 2-byte count that holds the full
    // number of ids.
    EXPECT_EQ(pal[0], 2);
    EXPECT_EQ(rd(group, 0, 2), 2u);

    const bundle::Frame df = bundle::decode_frame(frame);
    ASSERT_EQ(df.layers.size(), 1u);
    EXPECT_EQ(df.layers[0].sprite, 0x0302);
    EXPECT_EQ(df.layers[0].x, -5);
    EXPECT_EQ(df.layers[0].effects, 0x85);
    EXPECT_EQ(bundle::decode_animation(anim).steps[0].x, -1);
    EXPECT_EQ(bundle::decode_costume(cos).parts, c.parts);
    EXPECT_EQ(bundle::decode_palette(pal), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(bundle::decode_palette_group(group), (std::vector<std::uint16_t>{4, 5}));

    struct Entry {
        const char* what;
        Bytes bytes;
        void (*decode)(const Bytes&);
    };
    // A plain function pointer is enough because none of the lambdas captures anything.
    const Entry entries[] = {
        {"frame", frame, [](const Bytes& b) { bundle::decode_frame(b); }},
        {"animation", anim, [](const Bytes& b) { bundle::decode_animation(b); }},
        {"costume", cos, [](const Bytes& b) { bundle::decode_costume(b); }},
        {"palette", pal, [](const Bytes& b) { bundle::decode_palette(b); }},
        {"palette group", group, [](const Bytes& b) { bundle::decode_palette_group(b); }},
        {"sprite", sprite, [](const Bytes& b) { bundle::decode_sprite(b); }},
    };
    // Each decoder must accept its entry exactly and reject it one byte shorter or one byte
    // longer. A decoder that ignored trailing bytes or read past the end would fail here.
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        Bytes shorter(e.bytes.begin(), e.bytes.end() - 1), longer = e.bytes;
        longer.push_back(0);
        EXPECT_NE(error_of([&] { e.decode(shorter); }), "accepted");
        EXPECT_NE(error_of([&] { e.decode(longer); }), "accepted");
        EXPECT_EQ(error_of([&] { e.decode(e.bytes); }), "accepted");
    }
    // A count byte of 0 would mean a one-colour palette, and it is rejected. Encoding the
    // one-colour palette {7} is rejected as well, and a palette group may not be empty.
    EXPECT_NE(error_of([] { bundle::decode_palette(Bytes{0, 1, 2}); }).find("count byte 0"), std::string::npos);
    EXPECT_NE(error_of([] { bundle::decode_palette_group(Bytes{0, 0}); }).find("count 0"), std::string::npos);
    EXPECT_NE(error_of([] { bundle::encode_palette({7}); }), "accepted");
    // Index 3 is one past the end of a 3-colour palette, so encoding must fail.
    bundle::SpriteImage bad = indexed(2, 2, 3);
    bad.indices[3] = 3;
    EXPECT_NE(error_of([&] { bundle::encode_sprite(bad); }).find("uses index 3 of a 3-colour palette"), std::string::npos);
}

TEST(SpritePack, HeaderCountsRunningSumsAndTheLzmaBit) {
    // Counts 10, 2, 30, 5, 0, 3: costumes 10..11, frames 12..41, animations 42..46, palettes 47..49.
    std::vector<bundle::PackEntry> entries;
    // The index into `counts` is the kind's value. The bases asserted below show the order:
    // sprite, costume, frame, animation, palette group, palette.
    const int counts[6] = {10, 2, 30, 5, 0, 3};
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < counts[k]; ++i) {
            // Each entry gets a distinct length and fill byte so that a swapped or misplaced entry
            // is caught. Every third entry, from i = 1 on, is marked for compression.
            Bytes data(static_cast<std::size_t>(5 + i), static_cast<std::uint8_t>(k * 16 + i));
            entries.push_back({static_cast<EntryKind>(k), data, i % 3 == 1});
        }
    }
    const Bytes pack = bundle::write_sprite_pack(entries);
    // Header layout: a 4-byte entry count, six 2-byte kind counts at bytes 4–15, then a table of
    // 3-byte offsets from byte 16.
    ASSERT_EQ(rd(pack, 0, 4), 50u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rd(pack, 4 + 2 * k, 2), static_cast<std::uint32_t>(counts[k]));
    // The offset table has count + 1 slots, and the last one holds the pack size. That extra slot
    // lets the last entry's length be found like any other.
    EXPECT_EQ(rd(pack, 16 + 3 * 50, 3), pack.size());
    EXPECT_EQ(rd(pack, 16, 3), 16u + 3 * 51);  // the first entry follows the table
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t v = rd(pack, 16 + 3 * i, 3);
        // The compression flag is a bit inside the 3-byte offset. The low 23 bits, masked by
        // 0x7FFFFF, give the position.
        EXPECT_EQ((v & bundle::kEntryLzmaBit) != 0, entries[i].compress) << i;
        if (entries[i].compress) {
            EXPECT_EQ(pack[v & 0x7FFFFF], 0) << "the container's unread byte";
        }
    }

    // Reading back computes each kind's first id as the running sum of the counts before it. Kind
    // 4 has no entries, so palettes start right after animations at 42 + 5.
    const bundle::PackContents c = bundle::read_sprite_pack(pack);
    EXPECT_EQ(c.base(EntryKind::Costume), 10u);
    EXPECT_EQ(c.base(EntryKind::Frame), 12u);
    EXPECT_EQ(c.base(EntryKind::Animation), 42u);
    EXPECT_EQ(c.base(EntryKind::Palette), 47u);
    ASSERT_EQ(c.entries.size(), 50u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(c.entries[i], entries[i].data) << i;
        EXPECT_EQ(c.kinds[i], entries[i].kind) << i;
    }

    // An empty entry list gives the same bytes as the dedicated empty pack.
    EXPECT_EQ(bundle::write_sprite_pack({}), bundle::empty_sprite_pack());
    EXPECT_NE(error_of([] {
                  // The writer requires entries grouped in kind order, so a frame placed before a
                  // sprite is refused.
                  bundle::write_sprite_pack({{EntryKind::Frame, {0}, false}, {EntryKind::Sprite, {0}, false}});
              }).find("entries go in kind order"),
              std::string::npos);
    Bytes broken = pack;
    // Raising the sprite count from 10 to 11 makes the kind counts disagree with the total of 50
    // stored at offset 0.
    bundle::set_le(broken, 4, 11, 2);
    EXPECT_NE(error_of([&] { bundle::read_sprite_pack(broken); }).find("kind counts sum to 51"), std::string::npos);
}

bundle::BuiltSpritePack build_source(const std::string& json) {
    json_error_t err;
    // Duplicate keys are refused at parse time. A malformed test string throws runtime_error,
    // which error_of does not catch, so it fails the test itself rather than posing as a source
    // fault.
    bundle::JsonPtr root(json_loads(json.c_str(), JSON_REJECT_DUPLICATES, &err));
    if (!root) throw std::runtime_error(std::string("bad test json: ") + err.text);
    // "s.json" is the name the builder puts at the front of its messages, as the fault test
    // checks.
    return bundle::sprite_pack_from_json(root.get(), "s.json");
}

// Ids come out as follows. Sprites: dot 0, far 5 (fillers 1–4), tile 6, and a filler at 7 so that
// frames can start at 8. Frame f is 8, with fillers up to 19 so that animations start at 20.
// Animation a has index 1, giving id 21. Then group grp is 22 and palette g2 is 23.
const char* kSmallSource = R"({
  "first": {"frame": 8, "animation": 20},
  "palettes": {"p": ["transparent", "ink #102030", "paper #f0f0f0"], "g": ["transparent", "a #800000", "b #008000"],
               "q": ["#000000", "#111111", "#222222", "#333333"]},
  "palette_groups": [{"name": "grp", "palette": "g"}],
  "sprites": [
    {"name": "dot", "size": [3, 2], "origin": [1, 1], "palette": "p", "draw": [{"fill": "paper"}, {"rect": [1, 0, 1, 2], "colour": "ink"}]},
    {"name": "far", "id": 5, "size": [1, 1], "palette": "p", "compress": true, "draw": [{"fill": 1}]},
    {"name": "tile", "size": [2, 2], "group": "grp", "draw": [{"pixels": ["12", "21"]}]}
  ],
  "frames": [{"name": "f", "layers": [{"sprite": "far", "x": -2, "rotate": 90, "flip": "x", "alpha": 50, "scale": 50,
                                       "filters": ["screen"]}, {"costume": 1, "index": 2}]}],
  "animations": [{"name": "a", "index": 1, "steps": [{"frame": "f", "repeat": 2, "y": -1}]}],
  "palette_entries": [{"name": "g2", "like": "g", "group": "grp", "colours": {"a": "#000080"}}]
})";

TEST(SpriteSource, EntriesLandAtTheirIdsWithFillersBetween) {
    const bundle::BuiltSpritePack p = build_source(kSmallSource);
    EXPECT_EQ(p.id_of(EntryKind::Sprite, "dot"), 0u);
    EXPECT_EQ(p.id_of(EntryKind::Sprite, "far"), 5u);
    EXPECT_EQ(p.id_of(EntryKind::Sprite, "tile"), 6u);
    EXPECT_EQ(p.id_of(EntryKind::Frame, "f"), 8u);
    EXPECT_EQ(p.id_of(EntryKind::Animation, "a"), 21u);
    EXPECT_EQ(p.id_of(EntryKind::PaletteGroup, "grp"), 22u);
    EXPECT_EQ(p.id_of(EntryKind::Palette, "g2"), 23u);
    const std::array<std::uint32_t, 6> counts = {8, 0, 12, 2, 1, 1};
    EXPECT_EQ(p.counts, counts);  // ids 7 and 9..19 are fillers of the kind before the gap

    const bundle::PackContents c = bundle::read_sprite_pack(p.pack);
    EXPECT_EQ(c.counts, counts);
    // Only "far" asks for compression.
    EXPECT_TRUE(c.compressed[5]);
    EXPECT_FALSE(c.compressed[0]);
    const bundle::SpriteImage dot = bundle::decode_sprite(c.entries[0]);
    // The 3 x 2 sprite is filled with paper (index 2), then the 1-wide, 2-high rect at column 1
    // paints ink (index 1) in both rows. "transparent" puts the colour key at index 0.
    EXPECT_EQ(dot.indices, (std::vector<std::uint8_t>{2, 1, 2, 2, 1, 2}));
    EXPECT_EQ(dot.palette[0], bundle::kColourKey);
    EXPECT_TRUE(dot.colour_key);
    // A filler sprite is a single transparent pixel.
    const bundle::SpriteImage filler = bundle::decode_sprite(c.entries[7]);
    EXPECT_EQ(filler.width * filler.height, 1);
    EXPECT_EQ(bundle::sprite_transparent_index(filler, filler.palette), filler.indices[0]);
    const bundle::SpriteImage tile = bundle::decode_sprite(c.entries[6]);
    // Drawing through a palette group makes the sprite use a shared palette, sized by the group's
    // palette g of 3 colours.
    EXPECT_TRUE(tile.shared_palette);
    EXPECT_EQ(tile.palette_size, 3);
    // The group lists the ids of its sprites, here only tile at 6. The like-g palette g2 replaces
    // colour "a" at index 1.
    EXPECT_EQ(bundle::decode_palette_group(c.entries[22]), (std::vector<std::uint16_t>{6}));
    EXPECT_EQ(bundle::decode_palette(c.entries[23])[1], bundle::rgb565(0, 0, 0x80));

    const bundle::Frame f = bundle::decode_frame(c.entries[8]);
    ASSERT_EQ(f.layers.size(), 2u);
    EXPECT_EQ(f.layers[0].sprite, 5);
    // Rotation is stored in tens of degrees, so 90 becomes 9.
    EXPECT_EQ(f.layers[0].rotation, 9);
    EXPECT_EQ(f.layers[0].flags, bundle::kLayerMirrorX);
    EXPECT_EQ(f.layers[0].effects, bundle::kEffectScreen | 5);
    EXPECT_EQ(f.layers[1].flags, bundle::kLayerCostume);
    // A costume layer packs the costume number in the high byte and the part index in the low
    // byte, so costume 1, index 2 becomes 0x0102.
    EXPECT_EQ(f.layers[1].sprite, 0x0102);
    // Filler frames have no layers, and filler animations such as id 20 have no steps.
    EXPECT_EQ(bundle::decode_frame(c.entries[9]).layers.size(), 0u);
    const bundle::Animation a = bundle::decode_animation(c.entries[21]);
    ASSERT_EQ(a.steps.size(), 2u);
    // The step's frame is the pack id of "f", not its position in the frames list.
    EXPECT_EQ(a.steps[1].frame, 8);
    EXPECT_EQ(a.steps[1].y, -1);
    EXPECT_EQ(bundle::decode_animation(c.entries[20]).steps.size(), 0u);
}

TEST(SpriteSource, FaultsNameTheEntryAndField) {
    struct Fault {
        const char* from;
        const char* to;
        const char* message;
    };
    // Each fault swaps the first occurrence of `from` in the small source for `to`. Every `from`
    // must still be present, which is asserted below. The messages carry the section, the index,
    // the entry name and the field.
    const Fault faults[] = {
        {R"("name": "far", "id": 5)", R"("name": "far", "id": 0)", "sprites[1] 'far': id 0 is taken by 'dot'"},
        {R"({"sprite": "far", "x": -2)", R"({"sprite": "gone", "x": -2)", "frames[0] 'f': no sprite named 'gone'"},
        {R"("frame": 8, )", R"("frame": 4, )", "frame ids should start at 4, but the kinds before reach id 6"},
        {R"("colours": {"a": "#000080"})", R"("colours": {"z": "#000080"})", "palette 'g' has no colour 'z'"},
        {R"({"fill": "paper"})", R"({"fill": "pink"})", "draw[0]: 'fill': the palette has no colour 'pink'"},
        {R"("ink #102030")", R"("ink #209020")", "colour 1: colour #209020 is the transparent colour key"},
        {R"("like": "g", "group": "grp", "colours": {"a": "#000080"})", R"("palette": "q", "group": "grp")",
         "palette_entries[0] 'g2': 4 colours, but the sprites of group 'grp' are packed for 3"},
        {R"({"pixels": ["12", "21"]})", R"({"pixels": ["13", "21"]})", "pixel '3' is neither a key nor a palette index"},
        {R"("rotate": 90)", R"("rotate": 95)", "'rotate' goes in steps of 10 degrees"},
        {R"("group": "grp", "draw")", R"("group": "nope", "draw")", "no palette group named 'nope'"},
        {R"("size": [3, 2])", R"("size": [3, 0])", "'size': 0 out of range (1..255)"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.message);
        std::string src = kSmallSource;
        const std::size_t at = src.find(f.from);
        ASSERT_NE(at, std::string::npos);
        // Only the first match is replaced, so each `from` must be unique enough to hit the
        // intended entry.
        src.replace(at, std::strlen(f.from), f.to);
        const std::string e = error_of([&] { build_source(src); });
        EXPECT_NE(e.find(f.message), std::string::npos) << e;
        // Checks that the message starts with the source file name.
        EXPECT_EQ(e.rfind("s.json: ", 0), 0u) << e;
    }
}

// Every entry of a pack decodes as its kind and refers only to entries that exist.
void expect_consistent(const bundle::PackContents& c) {
    // Costume and frame ranges are taken from the header counts. Each reference is then checked
    // against them.
    const std::uint32_t sprites = c.counts[0];
    const std::uint32_t fb = c.base(EntryKind::Frame), fn = c.counts[2];
    const std::uint32_t cb = c.base(EntryKind::Costume), cn = c.counts[1];
    for (std::uint32_t id = 0; id < c.entries.size(); ++id) {
        SCOPED_TRACE("entry " + std::to_string(id));
        const Bytes& e = c.entries[id];
        switch (c.kinds[id]) {
            case EntryKind::Sprite: {
                const bundle::SpriteImage s = bundle::decode_sprite(e);
                EXPECT_TRUE(s.indexed);
                break;
            }
            case EntryKind::Costume:
                for (const auto& part : bundle::decode_costume(e).parts) {
                    for (std::uint16_t sid : part) EXPECT_LT(sid, sprites);
                }
                break;
            case EntryKind::Frame:
                for (const bundle::FrameLayer& l : bundle::decode_frame(e).layers) {
                    if (l.flags & bundle::kLayerCostume) {
                        // A costume layer's high byte must name an existing costume. Its low byte
                        // must be a valid index into every part of that costume, since any part
                        // may be shown.
                        ASSERT_LT(static_cast<std::uint32_t>(l.sprite >> 8), cn);
                        const bundle::Costume cos = bundle::decode_costume(c.entries[cb + (l.sprite >> 8)]);
                        for (const auto& part : cos.parts) EXPECT_LT(static_cast<std::size_t>(l.sprite & 255), part.size());
                    } else {
                        EXPECT_LT(l.sprite, sprites);
                    }
                    // Rotation is in tens of degrees, so valid values are 0 through 35.
                    EXPECT_LT(l.rotation, 36);
                }
                break;
            case EntryKind::Animation:
                for (const bundle::AnimationStep& s : bundle::decode_animation(e).steps) {
                    // Animation steps must point inside the frame id range, from fb to fb + fn −
                    // 1.
                    EXPECT_GE(s.frame, fb);
                    EXPECT_LT(s.frame, fb + fn);
                }
                break;
            case EntryKind::PaletteGroup:
                for (std::uint16_t sid : bundle::decode_palette_group(e)) {
                    ASSERT_LT(sid, sprites);
                    // Palette group members must be sprites that were packed for a shared palette.
                    EXPECT_TRUE(bundle::decode_sprite(c.entries[sid]).shared_palette);
                }
                break;
            case EntryKind::Palette: bundle::decode_palette(e); break;
        }
    }
}

std::uint32_t steps_of(const bundle::PackContents& c, std::uint32_t id) {
    // The kind check is non-fatal, and at() throws for an id past the end of the pack.
    EXPECT_EQ(c.kinds.at(id), EntryKind::Animation) << id;
    return static_cast<std::uint32_t>(bundle::decode_animation(c.entries.at(id)).steps.size());
}

bool draws_something(const bundle::PackContents& c, std::uint32_t id) {
    // Resolves the sprite's colours and its transparent index. The sprite draws something when any
    // pixel uses another index.
    const bundle::SpriteImage s = bundle::decode_sprite(c.entries.at(id));
    const std::vector<std::uint16_t> colours = bundle::sprite_colours(s, nullptr);
    const int t = bundle::sprite_transparent_index(s, colours);
    return std::any_of(s.indices.begin(), s.indices.end(), [t](std::uint8_t i) { return i != t; });
}

class SamplePacks : public ::testing::Test {
protected:
    // The sample bundle is built once for the whole suite and shared read-only by its tests,
    // because building it is costly.
    static void SetUpTestSuite() { sample_ = new bundle::Bundle(bundle::build_bundle(source_data_dir())); }
    static void TearDownTestSuite() {
        delete sample_;
        sample_ = nullptr;
    }
    // The pack as the installer leaves it: a file's data after its flag byte and container.
    static bundle::PackContents pack(const std::string& file) {
        const Bytes& stored = sample_->files.at(file);
        // A Raw container is read as stored. Any other container is unwrapped first.
        return bundle::read_sprite_pack(sample_->containers.at(file) == bundle::Container::Raw ? stored : unwrap(stored));
    }
    static bundle::Bundle* sample_;
};
bundle::Bundle* SamplePacks::sample_ = nullptr;

TEST_F(SamplePacks, EveryPackDecodesAndRefersOnlyToItsOwnEntries) {
    // Checks the ten numbered packs, i_sprite0 through i_sprite9, then the tile, map feature and
    // font packs.
    for (int i = 0; i < 10; ++i) {
        const std::string file = "i_sprite" + std::to_string(i) + ".dat";
        SCOPED_TRACE(file);
        expect_consistent(pack(file));
    }
    expect_consistent(pack("i_tile.dat"));
    expect_consistent(pack("i_mapfeature.dat"));
    expect_consistent(pack("i_imgfont.dat"));
    EXPECT_EQ(sample_->sprite_packs.size(), 10u);
    // The image font is 114 glyph sprites and nothing else.
    const bundle::PackContents font = pack("i_imgfont.dat");
    EXPECT_EQ(font.entries.size(), 114u);
    EXPECT_EQ(font.counts[0], 114u);
}

TEST_F(SamplePacks, HeroesMonstersAndPeopleHaveTheirAnimationsInThrees) {
    const bundle::PackContents heroes = pack("i_sprite2.dat");
    // The six classes, then the companions Sister Ilse (1070) and Brannoc (1080) in the same layout,
    // so that they act with a hero's step counts.
    for (std::uint32_t base : {1000u, 1010u, 1020u, 1030u, 1040u, 1050u, 1070u, 1080u}) {
        SCOPED_TRACE("figure at " + std::to_string(base));
        for (std::uint32_t f = 0; f < 3; ++f) {
            EXPECT_EQ(steps_of(heroes, base + f), 8u);      // stand
            EXPECT_EQ(steps_of(heroes, base + 3 + f), 8u);  // walk
            EXPECT_EQ(steps_of(heroes, base + 6 + f), 6u);  // attack
        }
        EXPECT_EQ(steps_of(heroes, base + 9), 1u);  // fallen, one picture facing down
    }
    // Costume 3 holds the head gear: six variants with a picture per facing.
    const bundle::Costume gear = bundle::decode_costume(heroes.entries.at(heroes.base(EntryKind::Costume) + 3));
    ASSERT_EQ(gear.parts.size(), 6u);
    EXPECT_EQ(gear.parts[0].size(), 3u);

    const bundle::PackContents monsters = pack("i_sprite3.dat");
    for (std::uint32_t base : {1000u, 1010u}) {
        // Each of the two monster layouts has nine animations, none of them empty.
        for (std::uint32_t a = 0; a < 9; ++a) EXPECT_GT(steps_of(monsters, base + a), 0u);
    }
    EXPECT_EQ(monsters.base(EntryKind::Palette), 1100u);
    // Swaps: two slimes, the dark wolf, the five spirit wolves of summons, the golden wolf and the
    // cave troll's ghoul wolf.
    EXPECT_EQ(monsters.counts[static_cast<int>(EntryKind::Palette)], 10u);
    // A palette swap has exactly the colours of the pictures it recolours.
    const std::uint32_t slime_sprite = monsters.base(EntryKind::Sprite);
    // Compares palette 1100, the first swap, with the pack's first sprite, taken from the sprite
    // base.
    EXPECT_EQ(bundle::decode_palette(monsters.entries[1100]).size(),
              bundle::decode_sprite(monsters.entries[slime_sprite]).palette.size());

    const bundle::PackContents people = pack("i_sprite4.dat");
    // The villager, and the old altar standing and "walking" with the villager's step counts.
    for (std::uint32_t a = 1000; a < 1006; ++a) EXPECT_EQ(steps_of(people, a), 8u);
    for (std::uint32_t a = 1010; a < 1016; ++a) EXPECT_EQ(steps_of(people, a), 8u);
    EXPECT_EQ(people.base(EntryKind::Palette), 1100u);
}

TEST_F(SamplePacks, EffectsAndMarksSitAtTheIdsTheGameAsksFor) {
    const bundle::PackContents fx = pack("i_sprite1.dat");
    for (std::uint32_t id : {1400u, 1401u, 1402u, 1403u, 1404u, 1405u, 1437u, 1546u, 1547u, 1548u, 1551u, 1553u, 1556u,
                             1563u}) {
        EXPECT_GT(steps_of(fx, id), 0u) << id;
    }
    EXPECT_GE(steps_of(fx, 1545), 30u);  // the revive light outlasts the 30 frames of rising
    EXPECT_EQ(steps_of(fx, 1406), 0u);   // unused ids play nothing

    // Item icons: the sample items' and the broken icons of the item classes.
    const bundle::PackContents items = pack("i_sprite8.dat");
    // Ids 0 through 31 are the sample items' icons.
    for (std::uint32_t id = 0; id < 32; ++id) {
        EXPECT_TRUE(draws_something(items, id)) << id;
    }
    // Ids 60 through 74 are the item classes' broken icons.
    for (std::uint32_t id = 60; id <= 74; ++id) {
        EXPECT_TRUE(draws_something(items, id)) << id;
    }

    const bundle::PackContents marks = pack("i_sprite9.dat");
    for (std::uint32_t id : {45u, 67u, 68u, 69u, 76u, 77u, 154u, 155u, 156u, 157u, 158u, 159u, 160u, 161u, 162u}) {
        EXPECT_TRUE(draws_something(marks, id)) << id;
        EXPECT_TRUE(marks.compressed[id]) << id;  // the source asks for compressed entries
    }
    // The key pages' menu frame (18-21) and tab icons (23-43).
    for (std::uint32_t id = 18; id <= 43; ++id) {
        // Id 22 lies between the frame pieces and the tab icons and is not checked.
        if (id != 22) {
            EXPECT_TRUE(draws_something(marks, id)) << id;
        }
    }
    EXPECT_FALSE(draws_something(marks, 16));   // fillers draw nothing and are stored plain
    EXPECT_FALSE(marks.compressed[16]);
    // Pack 9 is installed as it is (no flag byte), so it starts with its entry count.
    EXPECT_EQ(rd(sample_->files.at("i_sprite9.dat"), 0, 4), marks.entries.size());
}

TEST_F(SamplePacks, TilesAndFeaturesPutTheirPaletteGroupsJustBeforeTheirPalettes) {
    struct Map {
        const char* file;
        std::uint32_t groups;
        std::uint32_t first_group;
    };
    // Group g's palette sits at first_group + groups + g, right after the last group. For tiles
    // that is 1459 + 6 = 1465 for g = 0.
    for (const Map& m : {Map{"i_tile.dat", 6, 1459}, Map{"i_mapfeature.dat", 2, 256}}) {
        SCOPED_TRACE(m.file);
        const bundle::PackContents c = pack(m.file);
        ASSERT_EQ(c.counts[static_cast<int>(EntryKind::PaletteGroup)], m.groups);
        EXPECT_EQ(c.base(EntryKind::PaletteGroup), m.first_group);
        ASSERT_GE(c.counts[static_cast<int>(EntryKind::Palette)], m.groups);
        // Palette base + g is group g's first palette, of the size its sprites are packed for.
        for (std::uint32_t g = 0; g < m.groups; ++g) {
            const std::vector<std::uint16_t> ids = bundle::decode_palette_group(c.entries[m.first_group + g]);
            const std::size_t colours = bundle::decode_palette(c.entries[m.first_group + m.groups + g]).size();
            for (std::uint16_t id : ids) {
                // Every sprite in a group must be packed for exactly the colour count of the
                // group's palette.
                EXPECT_EQ(static_cast<std::size_t>(bundle::decode_sprite(c.entries[id]).palette_size), colours) << id;
            }
        }
    }
    const bundle::PackContents tiles = pack("i_tile.dat");
    std::vector<std::uint32_t> water;
    for (std::uint32_t t = 0; t <= 27; ++t) water.push_back(t);
    // Tiles 0–27 and the four listed ids must be 16 x 16.
    for (std::uint32_t t : {156u, 157u, 173u, 180u}) water.push_back(t);
    for (std::uint32_t t : water) {
        const bundle::SpriteImage s = bundle::decode_sprite(tiles.entries[t]);
        EXPECT_EQ(s.width, 16) << t;
        EXPECT_EQ(s.height, 16) << t;
    }
    // Each supported pixel depth appears in the sample art.
    std::set<int> depths;
    for (const std::string file : {"i_tile.dat", "i_mapfeature.dat", "i_sprite2.dat", "i_sprite9.dat"}) {
        const bundle::PackContents c = pack(file);
        for (std::uint32_t id = 0; id < c.counts[0]; ++id) {
            // Depth follows from the palette size through the same rule the encoder uses.
            depths.insert(bundle::sprite_bits_per_pixel(bundle::decode_sprite(c.entries[id]).palette_size));
        }
    }
    EXPECT_EQ(depths, (std::set<int>{1, 2, 4, 8}));
}

TEST(SpritePreview, BlitterPlacementMatchesTheEngine) {
    // A 3 x 3 sprite with distinct pixels; records where each source pixel lands.
    bundle::SpriteImage s;
    // Each of the nine pixels uses its own palette colour, from 1 to 9, so a pixel can be found in
    // the output by colour alone. No colour key is set.
    s.width = s.height = 3;
    s.palette_size = 10;
    for (int i = 0; i < 10; ++i) s.palette.push_back(static_cast<std::uint16_t>((i + 1) * 0x0841));
    for (int i = 0; i < 9; ++i) s.indices.push_back(static_cast<std::uint8_t>(i + 1));
    // Draws the sprite at (30, 30) on a 64 x 64 canvas. Returns how many opaque pixels match
    // source pixel (sx, sy), and sets x and y to the first match in row order, relative to the
    // drawing point.
    auto landing = [&](int ox, int oy, int mode, int angle, int scale, int sx, int sy, int& x, int& y) {
        s.origin_x = ox;
        s.origin_y = oy;
        bundle::RgbaImage img(64, 64);
        bundle::draw_sprite(img, s, s.palette, 30, 30, mode, angle, scale, 100);
        int r, g, b;
        bundle::rgb565_to_rgb(s.palette[static_cast<std::size_t>(s.indices[sy * 3 + sx])], r, g, b);
        int n = 0;
        for (int j = 0; j < 64; ++j) {
            for (int i = 0; i < 64; ++i) {
                const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(j) * 64 + i) * 4];
                if (p[3] != 0 && p[0] == r && p[1] == g && p[2] == b) {
                    if (n++ == 0) {
                        x = i - 30;
                        y = j - 30;
                    }
                }
            }
        }
        return n;
    };
    struct Case {
        const char* what;
        int ox, oy, mode, angle, scale, sx, sy, x, y, count;
    };
    // Fields: what, origin x/y, mode, angle, scale, source pixel, expected landing offset, and how
    // many output pixels it covers. For example, at scale 200 pixel (1, 1) covers 2 x 2 output
    // pixels, starting at (2, 2).
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 100, 0, 0, 0, 0, 1},
        {"mirrored lands the first pixel on the point", 0, 0, 1, 0, 100, 0, 0, 0, 0, 1},
        {"mirrored extends to the left", 0, 0, 1, 0, 100, 2, 0, -2, 0, 1},
        {"180 degrees about the centre", 1, 1, 0, 180, 100, 0, 0, 1, 1, 1},
        {"90 degrees: the first row runs down", 0, 0, 0, 90, 100, 2, 0, 0, 2, 1},
        {"0 degrees through the turned path", 0, 0, 0, 360, 100, 2, 1, 2, 1, 1},
        {"scale 200 doubles each pixel", 0, 0, 0, 0, 200, 1, 1, 2, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting x and y at 99 makes the test fail if no pixel was found.
        int x = 99, y = 99;
        EXPECT_EQ(landing(c.ox, c.oy, c.mode, c.angle, c.scale, c.sx, c.sy, x, y), c.count);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// Writes contact sheets of every sample sprite and of every sample animation's frames into the build
// folder (sprite_sheets/) for people to look at.
TEST_F(SamplePacks, ContactSheetsOfTheSampleArt) {
    // The sheets go under the build folder and are created each run.
    const std::string dir = build_dir() + "/sprite_sheets";
    std::filesystem::create_directories(dir);
    std::vector<bundle::SheetItem> sprites, animations;
    for (const auto& [file, built] : sample_->sprite_packs) {
        const Bytes& stored = sample_->files.at(file);
        const bundle::PackView view(sample_->containers.at(file) == bundle::Container::Raw ? stored : unwrap(stored));
        // The tag is "t" for tiles, "f" for map features, or otherwise the character after
        // "i_sprite", which is the pack's digit.
        const std::string tag = file == "i_tile.dat" ? "t" : file == "i_mapfeature.dat" ? "f" : file.substr(8, 1);
        for (const bundle::ListedEntry& e : built.entries) {
            if (e.kind == EntryKind::Sprite) {
                const bundle::SpriteImage& s = view.sprite(e.id);
                bundle::RgbaImage img(s.width, s.height);
                bundle::draw_sprite(img, s, view.colours_of(e.id), s.origin_x, s.origin_y, 0, 0, 100, 100);
                sprites.push_back({std::move(img), tag + ":" + std::to_string(e.id)});
            } else if (e.kind == EntryKind::Animation) {
                const bundle::Animation a = bundle::decode_animation(view.contents().entries[e.id]);
                std::vector<std::uint16_t> frames;
                for (const bundle::AnimationStep& st : a.steps) {
                    // Each distinct frame is kept once, in the order it first appears.
                    if (std::find(frames.begin(), frames.end(), st.frame) == frames.end()) frames.push_back(st.frame);
                }
                // The union box starts at (0, 0)–(1, 1). It therefore always contains the drawing
                // point and is never empty, even when frames have no bounds.
                int l = 0, t = 0, r = 1, b = 1;
                for (std::uint16_t f : frames) {
                    int fl, ft, fr, fb;
                    view.frame_bounds(f, false, fl, ft, fr, fb);
                    l = std::min(l, fl);
                    t = std::min(t, ft);
                    r = std::max(r, fr);
                    b = std::max(b, fb);
                }
                // Each cell is the union width plus 2, for a 1-pixel margin on each side. Frame i
                // is shifted right by i cells, with −l + 1 bringing the box's left edge to the
                // cell's margin.
                const int w = r - l + 2;
                bundle::RgbaImage img(w * static_cast<int>(frames.size()), b - t + 2);
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    view.draw_frame(img, frames[i], static_cast<int>(i) * w - l + 1, -t + 1, false);
                }
                animations.push_back({std::move(img), tag + ":" + std::to_string(e.id)});
            }
        }
    }
    // The minimum counts catch a sheet that came out nearly empty because packs or entries were
    // skipped.
    ASSERT_GT(sprites.size(), 200u);
    ASSERT_GT(animations.size(), 90u);
    bundle::write_png(dir + "/sprites.png", bundle::contact_sheet(sprites, 2, 1600));
    bundle::write_png(dir + "/animations.png", bundle::contact_sheet(animations, 2, 1600));
    // A PNG over 1000 bytes shows that real image data was written, not just headers.
    EXPECT_GT(std::filesystem::file_size(dir + "/sprites.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(dir + "/animations.png"), 1000u);
}

}  // namespace

}  // namespace bundle_sprite_test
