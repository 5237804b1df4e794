/*
 * Builds picture files for the picture tests from one opaque gradient image. JPEGs come from the
 * host encoder, optionally passed on to gain an EXIF orientation block. PNGs come from libpng's
 * simplified write API. Both kinds can then be edited byte by byte to declare other sides. For a
 * PNG, the header checksum is recomputed, so the sides are the only thing wrong with the file.
 */
#include "support/photo_files.h"

#include <png.h>
#include <zlib.h>

#include "host/host_image.h"
#include "host/host_photo_reader.h"

namespace testsupport {

namespace {

// Appends v as four bytes, most significant first when big (the order PNG fields use), otherwise
// least significant first.
void put32(std::vector<uint8_t>& out, uint32_t v, bool big) {
    if (big) out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The low byte rises from 0 to 255 across x and the next byte rises down y, with 0x40 fixed in the
// third byte and full alpha. A side of 1 divides by 1, so its only column or row gets 0. For
// example, w = 3 gives x = 0, 1, 2 the values 0, 127, 255.
host::Image gradient(int w, int h) {
    host::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = 0xFF000000u | uint32_t(x * 255 / (w > 1 ? w - 1 : 1)) |
                             uint32_t(y * 255 / (h > 1 ? h - 1 : 1)) << 8 | 0x400000u;
    return image;
}

}  // namespace

std::vector<uint8_t> photo_jpeg(int w, int h, int exif_orientation, bool big) {
    std::vector<uint8_t> jpeg = host::jpeg_encode(gradient(w, h), 90);
    if (exif_orientation == 0) return jpeg;
    return host::jpeg_with_exif_orientation(std::move(jpeg), exif_orientation, big);
}

std::vector<uint8_t> photo_jpeg_with_sides(std::vector<uint8_t> jpeg, int w, int h) {
    // Stops at the first SOF0 or SOF2 marker. After the two marker bytes come a two-byte length
    // and a precision byte, so height and width sit big-endian at i+5..i+8. The i+9 bound keeps
    // every write inside the vector. With no such marker, the JPEG comes back unchanged.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(h >> 8);
            jpeg[i + 6] = uint8_t(h);
            jpeg[i + 7] = uint8_t(w >> 8);
            jpeg[i + 8] = uint8_t(w);
            break;
        }
    }
    return jpeg;
}

std::vector<uint8_t> photo_png(int w, int h, int declared_w, int declared_h) {
    host::Image image = gradient(w, h);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(w);
    png.height = uint32_t(h);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only reports the size needed. The second writes into a
    // buffer of that size, and the resize trims it to what was written.
    png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr);
    out.resize(size);
    if (declared_w || declared_h) {
        // IHDR's data starts at 16: width, height; its checksum follows the 13 data bytes.
        std::vector<uint8_t> sides;
        put32(sides, uint32_t(declared_w ? declared_w : w), true);
        put32(sides, uint32_t(declared_h ? declared_h : h), true);
        std::copy(sides.begin(), sides.end(), out.begin() + 16);
        // The CRC covers the 4-byte chunk type at 12 and the 13 data bytes, so 17 bytes from
        // offset 12. It is stored big-endian at 29, which is 16 + 13.
        const uLong crc = crc32(0, out.data() + 12, 17);
        std::vector<uint8_t> c;
        put32(c, uint32_t(crc), true);
        std::copy(c.begin(), c.end(), out.begin() + 29);
    }
    return out;
}

}  // namespace testsupport
