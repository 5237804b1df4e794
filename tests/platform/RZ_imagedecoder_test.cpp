#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/sgl/SGL.h"
#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"
#include "support/alloc_watch.h"

namespace {

// ---- Helpers ----

std::string Fixture(const std::string& name) {
    // ctest names the source tree; __FILE__ may be relative to the build folder.
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    const auto folder = source != nullptr ? std::filesystem::path(source) / "tests" / "platform"
                                          : std::filesystem::path(__FILE__).parent_path();
    auto path = folder / "fixtures" / "images" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A decode's result; frees its pixels.
struct Decoded {
    int32_t ok = 0;
    GLTextureData out{};
    Decoded() = default;
    Decoded(const Decoded&) = delete;
    ~Decoded() { RZ_knlFree(out.pixels); }
    uint32_t Value16(int x, int y) const {
        uint16_t v;
        std::memcpy(&v, out.pixels + (static_cast<size_t>(y) * out.width + x) * 2, 2);
        return v;
    }
    uint32_t Rgba(int x, int y) const {  // 0xRRGGBBAA
        const uint8_t* p = out.pixels + (static_cast<size_t>(y) * out.width + x) * 4;
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    uint32_t Byte(int x, int y) const { return out.pixels[static_cast<size_t>(y) * out.width + x]; }
    // Pixel x of row 0 in the format's own unit.
    uint32_t At(int format, int x, int y = 0) const {
        if (format == 5) return Rgba(x, y);
        if (format == 10) return Byte(x, y);
        return Value16(x, y);
    }
};

// Decodes bytes; type -1 tells the type from the bytes.
void Decode(Decoded* d, const std::string& bytes, int32_t format, int32_t pot = 0, int32_t type = -1) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto n = static_cast<int32_t>(bytes.size());
    d->ok = type < 0 ? DecodeImage4GL(&d->out, data, n, pot, format) : SetImage4GL(&d->out, data, n, pot, format, type);
}

std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
    return s;
}

// A BMP file: rows given bottom row first, each padded here to 4 bytes; colours 0x00RRGGBB.
struct Bmp {
    int32_t w = 1, h = 1;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t alphaMask = 0;
    std::vector<uint32_t> palette;
    std::vector<std::string> rows;  // bottom up; or one string of run-length data
    std::string File() const {
        std::string pal;
        for (uint32_t c : palette) pal += Le(c, 4);
        std::string pixels;
        for (const std::string& r : rows) {
            pixels += r;
            if (compression == 0) pixels += std::string((4 - r.size() % 4) % 4, '\0');
        }
        std::string info;
        if (headerSize == 12) {
            info = Le(w, 2) + Le(h, 2) + Le(1, 2) + Le(bpp, 2);
        } else {
            info = Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(bpp, 2) + Le(compression, 4) + Le(pixels.size(), 4) +
                   Le(2835, 4) + Le(2835, 4) + Le(palette.size(), 4) + Le(0, 4);
            if (headerSize > 40) info += Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(alphaMask, 4);
            info.resize(headerSize - 4, '\0');
        }
        const uint32_t offset = 14 + headerSize + static_cast<uint32_t>(pal.size());
        return "BM" + Le(offset + pixels.size(), 4) + Le(0, 4) + Le(offset, 4) + Le(headerSize, 4) + info + pal + pixels;
    }
};

std::string Bgr(uint32_t rgb) { return Le(rgb & 0xFF, 1) + Le((rgb >> 8) & 0xFF, 1) + Le(rgb >> 16, 1); }

const std::string kTgaFooter = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');

// A TGA file with the footer that tells its type.
std::string Tga(uint8_t type, uint8_t depth, uint16_t w, uint16_t h, const std::string& pixels, uint8_t descriptor = 0,
                uint8_t mapEntrySize = 0, const std::string& map = "", uint16_t mapLength = 0, const std::string& id = "") {
    const uint8_t mapType = mapEntrySize ? 1 : 0;
    std::string s;
    s += static_cast<char>(id.size());
    s += static_cast<char>(mapType);
    s += static_cast<char>(type);
    s += Le(0, 2) + Le(mapLength, 2) + Le(mapEntrySize, 1) + Le(0, 2) + Le(0, 2) + Le(w, 2) + Le(h, 2);
    s += static_cast<char>(depth);
    s += static_cast<char>(descriptor);
    return s + id + map + pixels + kTgaFooter;
}

// A PNG written by libpng from rows of samples.
std::string Png(int colorType, int bitDepth, int w, int h, const std::vector<std::string>& rows,
                const std::vector<png_color>& palette = {}, const std::string& trns = "") {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write";
        return "";
    }
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trns.empty())
        png_set_tRNS(png, info, reinterpret_cast<png_const_bytep>(trns.data()), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    for (const std::string& r : rows) png_write_row(png, reinterpret_cast<png_const_bytep>(r.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG written chunk by chunk: the signature, IHDR of the size (8-bit RGBA), the extra chunks,
// an IDAT of the given rows, IEND.
std::string Chunk(const char* type, const std::string& data, uint32_t declared) {
    std::string c;
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<char>(declared >> (8 * i)));
    c += std::string(type, 4) + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<char>(crc >> (8 * i)));
    return c;
}
std::string Chunk(const char* type, const std::string& data) {
    return Chunk(type, data, static_cast<uint32_t>(data.size()));
}
std::string HandMadePng(uint32_t width, uint32_t height, const std::string& extra, const std::string& rows) {
    std::string ihdr;
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<char>(v >> (8 * i)));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::vector<Bytef> z(compressBound(static_cast<uLong>(rows.size())));
    uLongf zn = z.size();
    compress(z.data(), &zn, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + extra +
           Chunk("IDAT", std::string(reinterpret_cast<char*>(z.data()), zn)) + Chunk("IEND", "");
}

// ---- The source image of the fixtures (see fixtures/images/make_pillow_fixtures.py) ----

const uint32_t kRgb[3][4] = {
    {0xFFFFFF, 0xFF00FF, 0x123456, 0x000000},
    {0xC80A0A, 0x0AC80A, 0x0A0AC8, 0x808080},
    {0xFF00FF, 0x123456, 0xFFFFFF, 0x3C78B4},
};
const uint8_t kAlpha[3][4] = {{255, 0, 128, 255}, {255, 192, 64, 255}, {0, 255, 255, 32}};
const uint8_t kGrey[3][4] = {{0, 50, 100, 150}, {200, 250, 255, 1}, {7, 77, 177, 222}};
// Alpha of each palette index of the palette fixtures; indices follow first appearance.
const uint8_t kTrns[9] = {255, 0, 128, 255, 64, 192, 16, 255, 32};
int PaletteIndex(uint32_t rgb) {
    const uint32_t order[9] = {0xFFFFFF, 0xFF00FF, 0x123456, 0x000000, 0xC80A0A, 0x0AC80A, 0x0A0AC8, 0x808080, 0x3C78B4};
    for (int i = 0; i < 9; ++i)
        if (order[i] == rgb) return i;
    return -1;
}

bool IsMagenta(uint32_t rgb) { return rgb == 0xFF00FF; }

enum Expect { kOpaque, kOpaqueUpsideDown, kWithAlpha, kWithIndexAlpha, kGreyIndex, kGreyOpaque, kNothing };

// What format 5 (or 10 for the grey kinds) must hold for the source pixel at (x, y).
uint32_t Expected(Expect e, int x, int y) {
    if (e == kOpaqueUpsideDown) return Expected(kOpaque, x, 2 - y);
    const uint32_t rgb = kRgb[y][x];
    const uint32_t a = e == kWithAlpha ? kAlpha[y][x] : e == kWithIndexAlpha ? kTrns[PaletteIndex(rgb)] : 255;
    switch (e) {
    case kGreyIndex: return kGrey[y][x];
    case kGreyOpaque: return static_cast<uint32_t>(kGrey[y][x]) * 0x01010100u + 255;
    case kNothing: return 0;
    default: return rgb << 8 | (IsMagenta(rgb) ? 0 : a);
    }
}

// ---- Tests ----

TEST(ImageDecoder, TypesAreToldByTheirMagicBytes) {
    std::string tga = std::string(20, 'x') + kTgaFooter;
    struct Case {
        std::string bytes;
        int32_t type;
    } cases[] = {
        {"BM", 1},
        {"\x89PNG\r\n", 6},
        {tga, 2},
        {"GIF89a...", 3},
        {"GIF87a", 3},
        {std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), 4},
        {"\xFF\xD8\xFF\xE1..Exif", 4},
        {"FORM....ILBM", 10},
        {"\x0A\x05\x01", 5},
        {std::string("II*\0", 4), 8},
        {std::string("MM\0*", 4), 8},
        {"P6 1 1", 7},
        {"gimp xcf file", 11},
        {"/* XPM */", 9},
        {"B", 0},
        {"GIF8", 0},
        {"\xFF\xD8\xFF\xE0..JFI", 0},  // a test that needs more bytes than there are does not match
        {std::string("TRUEVISION-XFILE.", 17), 0},
        {"P7", 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.end());  // exactly this long
        EXPECT_EQ(GetImageType(exact.data(), static_cast<int32_t>(exact.size())), c.type) << c.bytes;
    }
    EXPECT_EQ(GetImageType(nullptr, 4), 0);
}

TEST(ImageDecoder, FixturesFromOtherEncoders) {
    struct Case {
        const char* file;
        int32_t type;  // -1: told by the magic bytes
        int32_t format;
        Expect expect;
    } cases[] = {
        {"im_rgb24.bmp", -1, 5, kOpaque},
        {"im_v5_rgb24.bmp", -1, 5, kOpaque},
        {"im_pal4.bmp", -1, 5, kOpaque},
        {"im_rle8.bmp", -1, 5, kOpaque},
        {"pil_pal8.bmp", -1, 5, kOpaque},
        {"pil_rgba32.bmp", -1, 5, kWithAlpha},
        // No footer, so told by the caller. This writer stores the top row first under a
        // bottom-left origin; read by the format's rule (as other readers read them) the
        // pictures come out upside down.
        {"im_type2.tga", 2, 5, kOpaqueUpsideDown},
        {"im_type10.tga", 2, 5, kOpaqueUpsideDown},
        {"pil_type1.tga", -1, 5, kOpaque},
        {"pil_type2.tga", -1, 5, kOpaque},
        {"pil_type9.tga", -1, 5, kOpaque},
        {"pil_type10.tga", -1, 5, kOpaque},
        {"pil_type2_32.tga", -1, 5, kWithAlpha},
        {"pil_type3.tga", -1, 10, kGreyIndex},
        {"pil_type11.tga", -1, 10, kGreyIndex},
        {"pil_type3.tga", -1, 5, kGreyOpaque},
        {"pil_rgb.png", -1, 5, kOpaque},
        {"pil_rgba.png", -1, 5, kWithAlpha},
        {"pil_pal.png", -1, 5, kOpaque},
        {"pil_pal_trns.png", -1, 5, kWithIndexAlpha},
        {"pil_grey.png", -1, 10, kGreyIndex},
        {"pil_grey.png", -1, 5, kNothing},  // no palette to colour it with
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(&d, Fixture(c.file), c.format, 0, c.type);
        ASSERT_EQ(d.ok, 1) << c.file;
        ASSERT_EQ(d.out.width, 4) << c.file;
        ASSERT_EQ(d.out.height, 3) << c.file;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(d.At(c.format, x, y), Expected(c.expect, x, y)) << c.file << " at " << x << "," << y;
    }
    // Without the footer a TGA is not told from its bytes.
    Decoded none;
    Decode(&none, Fixture("im_type2.tga"), 5);
    EXPECT_EQ(none.ok, 0);
}

TEST(ImageDecoder, SixteenBitFixturesKeepTheirValues) {
    // RGB 5-6-5 goes through unchanged; ARGB 1-5-5-5 has its alpha bit moved to the bottom.
    struct Case {
        const char* file;
        int32_t format;
        int rBits, gBits, bBits, rShift, gShift, bShift;
        uint32_t alphaBit;
    } cases[] = {
        {"im_rgb565.bmp", 2, 5, 6, 5, 11, 5, 0, 0},
        {"im_argb1555.bmp", 3, 5, 5, 5, 11, 6, 1, 1},
        {"im_argb1555.bmp", 4, 5, 5, 5, 11, 6, 1, 1},  // any 16-bit colour format copies
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(&d, Fixture(c.file), c.format);
        ASSERT_EQ(d.ok, 1) << c.file;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const uint32_t v = d.Value16(x, y), rgb = kRgb[y][x];
                auto channel = [&](int bits, int shift, int source) {
                    const int got = ((v >> shift) & ((1 << bits) - 1)) * 255 / ((1 << bits) - 1);
                    return std::abs(got - source) <= 256 / (1 << bits);
                };
                EXPECT_TRUE(channel(c.rBits, c.rShift, rgb >> 16)) << c.file << " " << x << "," << y << " " << v;
                EXPECT_TRUE(channel(c.gBits, c.gShift, (rgb >> 8) & 255)) << c.file << " " << x << "," << y;
                EXPECT_TRUE(channel(c.bBits, c.bShift, rgb & 255)) << c.file << " " << x << "," << y;
                if (c.alphaBit) { EXPECT_EQ(v & 1, 1u) << c.file; }
            }
    }
    // Formats without a 16-bit colour layout are left zero.
    Decoded rgba;
    Decode(&rgba, Fixture("im_rgb565.bmp"), 5);
    ASSERT_EQ(rgba.ok, 1);
    EXPECT_EQ(rgba.Rgba(0, 0), 0u);
}

TEST(ImageDecoder, OutputFormatsFromEachSourceClass) {
    const uint32_t white = 0xFFFFFF, magenta = 0xFF00FF, c = 0x123456;
    Bmp three;
    three.w = 3;
    three.rows = {Bgr(white) + Bgr(magenta) + Bgr(c)};
    Bmp four;
    four.w = 4;
    four.bpp = 32;
    four.rows = {Bgr(white) + "\xFF" + Bgr(magenta) + "\xFF" + Bgr(c) + "\x80" + Bgr(c) + std::string(1, '\0')};
    Bmp palette;
    palette.w = 3;
    palette.bpp = 8;
    palette.palette = {white, magenta, c};
    palette.rows = {std::string("\x00\x01\x02", 3)};
    struct Case {
        int32_t format;
        uint32_t glFormat, glType;
        std::vector<uint32_t> three, palette, four;
    } cases[] = {
        {1, 0x190A, 0x1401, {0xFFFF, 0, 0x7676}, {0xFFFF, 0, 0x7676}, {0xFFFF, 0, 0x7680, 0x7600}},
        {2, 0x1907, 0x8363, {0xFFFF, 0xF81F, 0x11AA}, {0xFFFF, 0xF81F, 0x11AA}, {0xFFFF, 0xF81F, 0x11AA, 0x11AA}},
        {3, 0x1908, 0x8034, {0xFFFF, 0xF83E, 0x1195}, {0xFFFF, 0xF83E, 0x1195}, {0xFFFF, 0xF83E, 0x1195, 0x1194}},
        {4, 0x1908, 0x8033, {0xFFFF, 0xF0F0, 0x135F}, {0xFFFF, 0xF0F0, 0x135F}, {0xFFFF, 0xF0F0, 0x1358, 0x1350}},
        {5, 0x1908, 0x1401, {0xFFFFFFFF, 0xFF00FF00, 0x123456FF}, {0xFFFFFFFF, 0xFF00FF00, 0x123456FF},
         {0xFFFFFFFF, 0xFF00FF00, 0x12345680, 0x12345600}},
        {10, 0x1909, 0x1401, {0xFF, 0, 0x76}, {0, 1, 2}, {0xFF, 0, 0x76, 0x76}},
    };
    for (const Case& k : cases) {
        struct Source {
            const Bmp* bmp;
            const std::vector<uint32_t>* expected;
        } sources[] = {{&three, &k.three}, {&palette, &k.palette}, {&four, &k.four}};
        for (const Source& s : sources) {
            Decoded d;
            Decode(&d, s.bmp->File(), k.format);
            ASSERT_EQ(d.ok, 1);
            EXPECT_EQ(d.out.format, k.glFormat) << k.format;
            EXPECT_EQ(d.out.type, k.glType) << k.format;
            for (size_t x = 0; x < s.expected->size(); ++x)
                EXPECT_EQ(d.At(k.format, static_cast<int>(x)), (*s.expected)[x])
                    << "format " << k.format << " source " << s.bmp->bpp << " pixel " << x;
        }
    }
    // Any other format falls back by the source's depth.
    for (int32_t format : {0, 6, 9, 11}) {
        Decoded a, b;
        Decode(&a, three.File(), format);
        EXPECT_EQ(a.out.type, 0x8034u);
        EXPECT_EQ(a.Value16(2, 0), 0x1195u);
        Decode(&b, four.File(), format);
        EXPECT_EQ(b.out.type, 0x1401u);
        EXPECT_EQ(b.out.format, 0x1908u);
        EXPECT_EQ(b.Rgba(2, 0), 0x12345680u);
    }
}

TEST(ImageDecoder, PowerOfTwoBuffers) {
    struct Case {
        int32_t w, h, pot, bw, bh;
    } cases[] = {{5, 3, 1, 32, 32},     {33, 64, 1, 64, 64}, {5, 3, 0, 5, 3},
                 {33, 64, 0, 33, 64},   {1, 100, 1, 32, 128}, {4096, 1, 1, 4096, 32}};
    for (const Case& c : cases) {
        Bmp b;
        b.w = c.w;
        b.h = c.h;
        std::string row;
        for (int x = 0; x < c.w; ++x) row += Bgr(0x102030);
        b.rows.assign(c.h, row);
        Decoded d;
        Decode(&d, b.File(), 5, c.pot);
        ASSERT_EQ(d.ok, 1);
        EXPECT_EQ(d.out.width, c.bw);
        EXPECT_EQ(d.out.height, c.bh);
        EXPECT_EQ(d.Rgba(c.w - 1, c.h - 1), 0x102030FFu);
        if (c.pot) {
            EXPECT_EQ(d.Rgba(c.bw - 1, 0), c.w == c.bw ? 0x102030FFu : 0u);
            EXPECT_EQ(d.Rgba(0, c.bh - 1), c.h == c.bh ? 0x102030FFu : 0u);
        }
    }
}

TEST(ImageDecoder, BmpLayouts) {
    // Width 9 at 4 bits: rows of 8 bytes, the high nibble first; rows stored bottom up.
    Bmp four;
    four.w = 9;
    four.h = 2;
    four.bpp = 4;
    four.palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777,
                    0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};
    four.rows = {std::string("\x01\x23\x45\x67\x80", 5), std::string("\xFE\xDC\xBA\x98\x70", 5)};
    ASSERT_EQ(four.File().size(), 14u + 40 + 64 + 16);
    Decoded d4;
    Decode(&d4, four.File(), 10);
    ASSERT_EQ(d4.ok, 1);
    const uint8_t top[9] = {15, 14, 13, 12, 11, 10, 9, 8, 7}, bottom[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(d4.Byte(x, 0), top[x]) << x;
        EXPECT_EQ(d4.Byte(x, 1), bottom[x]) << x;
    }

    // 8-bit run-length: a run, an end of line, a delta, a literal (padded) and the end.
    Bmp rle8;
    rle8.w = 4;
    rle8.h = 3;
    rle8.bpp = 8;
    rle8.compression = 1;
    rle8.palette.assign(256, 0);
    rle8.rows = {std::string("\x04\x07" "\x00\x00" "\x00\x02\x01\x01" "\x00\x03\x01\x02\x03\x00" "\x00\x01", 16)};
    Decoded r8;
    Decode(&r8, rle8.File(), 10);
    ASSERT_EQ(r8.ok, 1);
    const uint8_t want8[3][4] = {{0, 1, 2, 3}, {0, 0, 0, 0}, {7, 7, 7, 7}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(r8.Byte(x, y), want8[y][x]) << x << "," << y;

    // 4-bit run-length: nibbles alternate; a literal of three nibbles takes two bytes, padded.
    Bmp rle4 = rle8;
    rle4.bpp = 4;
    rle4.compression = 2;
    rle4.palette.assign(16, 0);
    rle4.rows = {std::string("\x04\x12" "\x00\x00" "\x00\x03\x34\x50" "\x00\x01", 10)};
    Decoded r4;
    Decode(&r4, rle4.File(), 10);
    ASSERT_EQ(r4.ok, 1);
    const uint8_t want4[3][4] = {{0, 0, 0, 0}, {3, 4, 5, 0}, {1, 2, 1, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(r4.Byte(x, y), want4[y][x]) << x << "," << y;

    // Single pixels of other layouts, by output format (x, y, value).
    Bmp argb;  // 16 bits with an alpha mask in the header: ARGB 4-4-4-4 becomes RGBA 4-4-4-4
    argb.w = 2;
    argb.bpp = 16;
    argb.headerSize = 108;
    argb.alphaMask = 0xF000;
    argb.rows = {Le(0x8123, 2) + Le(0xF456, 2)};
    Bmp plain = argb;  // a plain header holds no masks: the value stays
    plain.headerSize = 40;
    Bmp core;  // an old 12-byte header; its palette follows it
    core.headerSize = 12;
    core.w = 2;
    core.bpp = 8;
    core.palette.assign(256, 0);
    core.palette[1] = 0x0000FF;
    core.rows = {std::string("\x01\x00", 2)};
    Bmp fifteen;  // 15 bits widen to three bytes a pixel
    fifteen.w = 2;
    fifteen.bpp = 15;
    fifteen.rows = {Le(0xF800, 2) + Le(0x07FF, 2)};
    Bmp tiny;  // a short palette, of an 8-bit file that ends soon after, as far as the file holds it
    tiny.bpp = 8;
    tiny.palette = {0x000000, 0x445566};
    tiny.rows = {"\x01"};
    Bmp other = rle8;  // a compression of another kind: success with nothing in it
    other.compression = 3;
    struct Pixel {
        int x, y;
        uint32_t value;
    };
    struct Case {
        const char* name;
        const Bmp* bmp;
        int32_t format;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"argb", &argb, 4, {{0, 0, 0x1238}, {1, 0, 0x456F}}},
        {"plain", &plain, 2, {{0, 0, 0x8123}}},
        {"core", &core, 5, {{0, 0, 0x0000FFFF}}},
        {"fifteen", &fifteen, 5, {{0, 0, 0xF80000FF}, {1, 0, 0x00F8F8FF}}},
        {"tiny", &tiny, 5, {{0, 0, 0x445566FF}}},
        {"other", &other, 5, {{0, 2, 0}}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(&d, c.bmp->File(), c.format);
        ASSERT_EQ(d.ok, 1) << c.name;
        for (const Pixel& p : c.pixels) EXPECT_EQ(d.At(c.format, p.x, p.y), p.value) << c.name;
    }
}

TEST(ImageDecoder, BadBmpsFail) {
    auto with = [](auto change) {
        Bmp b;
        b.w = 2;
        b.h = 2;
        b.rows = {Bgr(1) + Bgr(2), Bgr(3) + Bgr(4)};
        change(b);
        return b.File();
    };
    Bmp rle;
    rle.w = 2;
    rle.h = 1;
    rle.bpp = 8;
    rle.compression = 1;
    rle.palette.assign(256, 0);
    auto runs = [&](const std::string& data) {
        Bmp r = rle;
        r.rows = {data};
        return r.File();
    };
    const std::string cases[] = {
        with([](Bmp& b) { b.bpp = 1; b.palette = {0, 0xFFFFFF}; b.rows = {"\x80", "\x40"}; }),
        with([](Bmp& b) { b.bpp = 2; }),
        with([](Bmp& b) { b.bpp = 12; }),
        with([](Bmp& b) { b.w = 0; }),
        with([](Bmp& b) { b.h = -2; }),
        with([](Bmp& b) { b.w = 0x10000; b.h = 0x10000; b.bpp = 32; }),
        with([](Bmp& b) { b.w = 4097; b.h = 1; b.rows = {std::string(4097 * 3, '\x01')}; }),
        with([](Bmp& b) { b.rows.pop_back(); }),  // the last row missing
        runs(std::string("\x03\x05\x00\x01", 4)),                      // a run past the row
        runs(std::string("\x00\x02\x03\x00\x01\x05\x00\x01", 8)),      // a delta out of the image
        runs(std::string("\x00\x03\x01\x02\x03\x00\x00\x01", 8)),      // a literal past the row
        runs(std::string("\x02\x05", 2)),                              // no end
        runs(std::string("\x02\x05\x00\x00\x01\x01\x00\x01", 8)),      // a run above the top row
    };
    int i = 0;
    for (const std::string& file : cases) {
        Decoded d;
        Decode(&d, file, 5);
        EXPECT_EQ(d.ok, 0) << "case " << i;
        EXPECT_EQ(d.out.pixels, nullptr) << "case " << i;
        ++i;
    }
    DecodedImage image;
    std::memset(&image, 0x5A, sizeof image);
    const std::string bad = cases[0];
    EXPECT_EQ(DecodeBMP(&image, reinterpret_cast<const uint8_t*>(bad.data()), static_cast<int32_t>(bad.size())), 0);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(image.width, 0);
}

TEST(ImageDecoder, TgaLayouts) {
    // Stored top down (descriptor bit 5), 16-bit pixels widened.
    Decoded td;
    Decode(&td, Tga(2, 16, 2, 2, Le(0x7C00, 2) + Le(0x03E0, 2) + Le(0x001F, 2) + Le(0x7FFF, 2), 0x20), 5);
    ASSERT_EQ(td.ok, 1);
    EXPECT_EQ(td.Rgba(0, 0), 0xF80000FFu);
    EXPECT_EQ(td.Rgba(1, 0), 0x00F800FFu);
    EXPECT_EQ(td.Rgba(0, 1), 0x0000F8FFu);
    EXPECT_EQ(td.Rgba(1, 1), 0xF8F8F8FFu);
    // Run-length packets run on from one row into the next (rows bottom up).
    std::string packets = std::string("\x82", 1) + Bgr(0x010203) + std::string("\x00", 1) + Bgr(0x0A0B0C);
    Decoded rle;
    Decode(&rle, Tga(10, 24, 2, 2, packets), 5);
    ASSERT_EQ(rle.ok, 1);
    EXPECT_EQ(rle.Rgba(0, 1), 0x010203FFu);
    EXPECT_EQ(rle.Rgba(1, 1), 0x010203FFu);
    EXPECT_EQ(rle.Rgba(0, 0), 0x010203FFu);
    EXPECT_EQ(rle.Rgba(1, 0), 0x0A0B0CFFu);
    // A colour map of 16-bit entries and an image id; an index beyond the map stays zero.
    Decoded mapped;
    Decode(&mapped, Tga(1, 8, 3, 1, std::string("\x01\x00\x05", 3), 0, 16, Le(0x7C00, 2) + Le(0x001F, 2), 2, "id"), 5);
    ASSERT_EQ(mapped.ok, 1);
    EXPECT_EQ(mapped.Rgba(0, 0), 0x0000F8FFu);
    EXPECT_EQ(mapped.Rgba(1, 0), 0xF80000FFu);
    EXPECT_EQ(mapped.Rgba(2, 0), 0u);
    // Grey without a colour map decodes with the grey palette.
    Decoded grey;
    Decode(&grey, Tga(3, 8, 2, 1, "\x10\xF0"), 1);
    ASSERT_EQ(grey.ok, 1);
    EXPECT_EQ(grey.Value16(0, 0), 0x1010u);
    EXPECT_EQ(grey.Value16(1, 0), 0xF0F0u);

    const std::string failing[] = {
        Tga(2, 24, 1, 1, Bgr(1), 0x10),                      // right to left
        Tga(2, 24, 1, 1, Bgr(1), 0x40),                      // interleaved
        Tga(2, 8, 1, 1, "\x01"),                             // 8 bits without a palette
        Tga(1, 8, 1, 1, "\x00"),                             // colour-mapped without a map
        Tga(1, 8, 1, 1, "\x00", 0, 24, std::string(3 * 257, '\x01'), 257),  // more than 256 entries
        Tga(3, 16, 1, 1, "\x01\x02"),                        // grey of 16 bits
        Tga(0, 24, 1, 1, Bgr(1)),
        Tga(4, 24, 1, 1, Bgr(1)),
        Tga(12, 24, 1, 1, Bgr(1)),
        Tga(2, 24, 0, 1, ""),
        Tga(2, 20, 1, 1, "\x01\x02\x03"),
        Tga(10, 24, 2, 1, std::string("\x82", 1) + Bgr(1)),  // a packet past the image
        Tga(10, 24, 40, 1, std::string("\x27", 1) + Bgr(1)),  // raw pixels missing
        Tga(2, 32, 0xFFFF, 0xFFFF, ""),                      // too big and no pixels
        Tga(2, 8, 4097, 1, std::string(4097, '\x01')),     // a side past 4096
    };
    for (size_t i = 0; i < std::size(failing); ++i) {
        Decoded d;
        Decode(&d, failing[i], 5);
        EXPECT_EQ(d.ok, 0) << "case " << i;
    }
}

TEST(ImageDecoder, PngKinds) {
    // Grey with alpha has no pixels to give: an empty image, and still success.
    const std::string greyAlpha = Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 1, {std::string("\x10\x20\x30\x40", 4)});
    Decoded empty, emptyPot;
    Decode(&empty, greyAlpha, 5);
    EXPECT_EQ(empty.ok, 1);
    EXPECT_EQ(empty.out.width, 0);
    Decode(&emptyPot, greyAlpha, 5, 1);
    ASSERT_EQ(emptyPot.ok, 1);
    EXPECT_EQ(emptyPot.out.width, 32);
    EXPECT_EQ(emptyPot.out.height, 32);
    EXPECT_EQ(emptyPot.Rgba(0, 0), 0u);
    // A 2-entry palette reads 1-bit indices; transparency entries give alpha, 255 past them.
    const std::vector<png_color> two = {{255, 0, 0}, {0, 0, 255}};
    Decoded bits;
    Decode(&bits, Png(PNG_COLOR_TYPE_PALETTE, 1, 3, 1, {"\x40"}, two, "\x80"), 5);
    ASSERT_EQ(bits.ok, 1);
    EXPECT_EQ(bits.Rgba(0, 0), 0xFF000080u);
    EXPECT_EQ(bits.Rgba(1, 0), 0x0000FFFFu);
    EXPECT_EQ(bits.Rgba(2, 0), 0xFF000080u);
    // 16-bit samples are not taken: empty.
    Decoded deep;
    Decode(&deep, Png(PNG_COLOR_TYPE_RGB, 16, 1, 1, {std::string(6, '\x7F')}), 5, 1);
    ASSERT_EQ(deep.ok, 1);
    EXPECT_EQ(deep.Rgba(0, 0), 0u);
    // Sides past 4096 pixels are refused before anything is allocated for them.
    Decoded wide;
    Decode(&wide, Png(PNG_COLOR_TYPE_GRAY, 8, 4097, 1, {std::string(4097, '\x20')}), 10);
    EXPECT_EQ(wide.ok, 0);
    // A recognised type that is not decoded.
    Decoded gif;
    Decode(&gif, "GIF89a" + std::string(20, '\0'), 5);
    EXPECT_EQ(gif.ok, 0);
}

// PNG files that lie about their sizes are refused before libpng allocates for them, through the
// platform's decoders and the 2D library's alike: a chunk that declares more bytes than the file
// has left (libpng would take a 2 GiB text chunk on trust and allocate it), and an image wider or
// higher than the largest texture (4096) - a million pixels square would allocate gigabytes of
// rows before a byte of it is decoded.
TEST(ImageDecoder, PngSizesBeyondTheDataOrTheLargestTextureAreRefused) {
    const std::string row4096 = std::string(1, '\0') + std::string(4096 * 4, '\x40');
    const std::string huge_text =
        HandMadePng(1, 1, Chunk("tEXt", std::string("Comment\0hello", 13), 0x7FFFFFF0u), std::string(5, '\0'));
    struct Case {
        const char* what;
        std::string png;
        uint32_t width;  // of the decoded image; 0 when the file is refused
    } cases[] = {
        {"a text chunk declaring 2 GiB", huge_text, 0},
        {"a chunk running past the end", huge_text.substr(0, 40), 0},
        {"a million pixels square", HandMadePng(1000000, 1000000, "", std::string(64, '\0')), 0},
        {"4097 wide", HandMadePng(4097, 1, "", std::string(1 + 4097 * 4, '\0')), 0},
        {"4097 high", HandMadePng(1, 4097, "", std::string(4097 * 5, '\0')), 0},
        {"4096 wide", HandMadePng(4096, 1, "", row4096), 4096},
        {"a small text chunk", HandMadePng(1, 1, Chunk("tEXt", std::string("Comment\0hi", 10)), std::string(5, '\0')), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const uint8_t*>(c.png.data());
        const auto n = static_cast<int32_t>(c.png.size());
        PNG_DecodedPixels pixels{};
        SGL_DecodedImage sgl{};
        Decoded gl;
        int32_t results[3] = {-1, -1, -1};
        const size_t largest = testsupport::LargestAllocation([&] {
            results[0] = PNG_DecodeMemory(&pixels, data, n);
            results[1] = DecodePNG1(&sgl, data, n);
            results[2] = DecodeImage4GL(&gl.out, data, n, 0, 5);
        });
        for (int32_t r : results) EXPECT_EQ(r, c.width != 0 ? 1 : 0);
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(sgl.width, c.width);
        EXPECT_EQ(static_cast<uint32_t>(gl.out.width), c.width);
        EXPECT_LT(largest, size_t{1} << 20);
        std::free(pixels.pixels);
        std::free(sgl.pixels);
    }
}

TEST(ImageDecoder, TruncatedAndCorruptedCopiesNeverReadOutside) {
    const char* files[] = {"im_rgb24.bmp", "im_pal4.bmp", "im_rle8.bmp", "im_argb1555.bmp", "pil_rgba32.bmp",
                           "pil_type1.tga", "pil_type9.tga", "pil_type10.tga", "pil_type11.tga", "im_type10.tga",
                           "pil_rgb.png", "pil_pal_trns.png", "pil_rgba.png"};
    for (const char* name : files) {
        const std::string whole = Fixture(name);
        const int32_t type = GetImageType(reinterpret_cast<const uint8_t*>(whole.data()), static_cast<int32_t>(whole.size()));
        const int32_t asType = type ? type : 2;
        Decoded full;
        Decode(&full, whole, 5, 0, asType);
        ASSERT_EQ(full.ok, 1) << name;
        const size_t bytes = static_cast<size_t>(full.out.width) * full.out.height * 4;
        // A shorter copy fails, or gives the same picture when only trailing bytes went.
        for (size_t n = 1; n < whole.size(); ++n) {
            Decoded cut;
            Decode(&cut, whole.substr(0, n), 5, 0, asType);
            if (cut.ok) {
                ASSERT_EQ(cut.out.width, full.out.width) << name << " cut to " << n;
                EXPECT_EQ(std::memcmp(cut.out.pixels, full.out.pixels, bytes), 0) << name << " cut to " << n;
            }
        }
        // Every byte flipped in turn: whatever comes out, nothing is read or written outside.
        for (size_t i = 0; i < whole.size(); ++i) {
            std::string bad = whole;
            bad[i] = static_cast<char>(bad[i] ^ (i % 2 ? 0xFF : 0x80));
            Decoded d;
            Decode(&d, bad, static_cast<int32_t>(i % 7), static_cast<int32_t>(i % 2), asType);
        }
    }
    // The reads that a cut copy lacks make libpng fail rather than decode stale bytes.
    const std::string png = Fixture("pil_rgb.png");
    Decoded half;
    Decode(&half, png.substr(0, png.size() - 12), 5);
    EXPECT_EQ(half.ok, 0);
    const std::string bmp = Fixture("im_rgb24.bmp");
    Decoded shortBmp;
    Decode(&shortBmp, bmp.substr(0, bmp.size() - 12), 5);
    EXPECT_EQ(shortBmp.ok, 0);
}

TEST(ImageDecoder, MemoryStream) {
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream s;
    EXPECT_EQ(StreamCreate(nullptr, data, 6), 0);
    EXPECT_EQ(StreamCreate(&s, data, 0), 0);
    ASSERT_EQ(StreamCreate(&s, data, 6), 1);
    uint8_t out[8] = {};
    EXPECT_EQ(StreamRead(&s, out, 4), 4);
    EXPECT_EQ(StreamRead(&s, out, 4), 2);  // what is left
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(StreamRead(&s, out, 4), -1);
    EXPECT_EQ(StreamRead(&s, out, 0), -1);
    EXPECT_EQ(StreamSeek(&s, 2, 0), 0);
    EXPECT_EQ(StreamTell(&s), 2);
    EXPECT_EQ(StreamSeek(&s, 3, 1), 0);
    EXPECT_EQ(StreamTell(&s), 5);
    EXPECT_EQ(StreamSeek(&s, 1, 1), -1);  // at the end
    EXPECT_EQ(StreamTell(&s), 5);
    EXPECT_EQ(StreamSeek(&s, 6, 0), -1);
    EXPECT_EQ(StreamTell(&s), 0);  // stays at the start
    EXPECT_EQ(StreamSeek(&s, 0, 2), -1);
    EXPECT_EQ(StreamTell(&s), 6);  // stays at the end
    EXPECT_EQ(StreamSeek(&s, 0, 3), -1);
    EXPECT_EQ(StreamTell(nullptr), -1);
    const uint8_t le[6] = {0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12};
    const uint8_t* cursor = le;
    EXPECT_EQ(READ_INT16(&cursor), -2);
    EXPECT_EQ(READ_INT32(&cursor), 0x12345678u);
    EXPECT_EQ(cursor, le + 6);
}

TEST(ImageDecoder, MissingArguments) {
    GLTextureData out{};
    const uint8_t bm[2] = {'B', 'M'};
    EXPECT_EQ(DecodeImage4GL(nullptr, bm, 2, 0, 5), 0);
    EXPECT_EQ(DecodeImage4GL(&out, nullptr, 2, 0, 5), 0);
    EXPECT_EQ(DecodeImage4GL(&out, bm, 0, 0, 5), 0);
    EXPECT_EQ(DecodeImage4GL(&out, bm, 2, 0, 5), 0);
    EXPECT_EQ(out.pixels, nullptr);
    EXPECT_EQ(DecodeBMP(nullptr, bm, 2), 0);
    EXPECT_EQ(DecodeTGA(nullptr, bm, 2), 0);
    EXPECT_EQ(DecodePNG(nullptr, bm, 2), 0);
}

}  // namespace
