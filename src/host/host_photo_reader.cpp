/*
 * Decodes JPEG and PNG data into Image pixels, encodes an Image as JPEG, and reads or writes a
 * JPEG's EXIF orientation tag. photo_decode tells the formats apart by their signatures. For a
 * JPEG it first scans the marker segments with jpeg_exif_orientation, then decodes through
 * jpeg_decode_into, where a libjpeg error jumps back through a JpegError and does not end the
 * program. PNG goes through libpng's simplified reader. Both readers check the header's size
 * against kPhotoMaxSide before any pixel buffer is allocated, and encoding uses the same error
 * jump with libjpeg's memory destination.
 */
#include "host/host_photo_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace host {

namespace {

// Two bytes as a number: most significant first when big (TIFF "MM"), least significant first
// otherwise ("II").
uint16_t read16(const uint8_t* p, bool big) {
    return big ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// Four bytes, in the same way; the uint32_t casts keep p[0] << 24 from overflowing int.
uint32_t read32(const uint8_t* p, bool big) {
    return big ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
               : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

constexpr int kExifMalformed = -1;

// The orientation entry of a TIFF block's first directory (0: none; -1: malformed).
int tiff_orientation(const uint8_t* tiff, size_t size) {
    // Eight bytes hold the byte-order mark, the 42 and the offset of the first directory.
    if (size < 8) return kExifMalformed;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I') big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M') big = true;
    else return kExifMalformed;
    if (read16(tiff + 2, big) != 42) return kExifMalformed;
    const uint32_t ifd = read32(tiff + 4, big);
    // The offset must leave room for the two-byte entry count; the subtraction is written so that
    // it cannot wrap.
    if (ifd > size || size - ifd < 2) return kExifMalformed;
    const uint32_t count = read16(tiff + ifd, big);
    // The whole table must lie inside the block.
    if ((size - ifd - 2) / 12 < count) return kExifMalformed;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = tiff + ifd + 2 + size_t{i} * 12;
        // 0x0112 is the EXIF orientation tag, and any other entry is passed over; only the first
        // orientation entry is read.
        if (read16(entry, big) != 0x0112) continue;
        // A SHORT holding one value, stored in the entry's first two value bytes.
        if (read16(entry + 2, big) != 3 || read32(entry + 4, big) != 1) return kExifMalformed;
        const int value = read16(entry + 8, big);
        if (value < 1 || value > 8) return kExifMalformed;
        return value;
    }
    // A directory without the tag gives 0, the same answer as no EXIF block at all.
    return 0;
}

// mgr comes first, so libjpeg's pointer to it can be cast back to the whole JpegError in
// jpeg_fail.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's default error exit ends the program; this instead returns to the setjmp in the decoder
// or the encoder.
[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

// Messages are not printed; a fatal error still goes through jpeg_fail.
void jpeg_quiet(j_common_ptr, int) {}

// Decodes into *out; only plain locals live past the jump point.
bool jpeg_decode_into(const uint8_t* data, size_t size, int min_side, Image* out) {
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpeg_fail;
    error.mgr.emit_message = jpeg_quiet;
    // A nonzero return here comes from jpeg_fail. Whatever libjpeg allocated is freed and the
    // decode fails, though *out may already be partly written.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The header gives the size before any pixel memory is taken, so an oversized picture is
    // refused without allocating its pixels.
    if (cinfo.image_width < 1 || cinfo.image_height < 1 || cinfo.image_width > kPhotoMaxSide ||
        cinfo.image_height > kPhotoMaxSide) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (min_side > 0) {
        const unsigned shorter = cinfo.image_width < cinfo.image_height ? cinfo.image_width : cinfo.image_height;
        // Tries 1/8, then 1/4, then 1/2, and keeps the first whose rounded-up shorter side still
        // reaches min_side. With a shorter side of 1000 and min_side 200, 1/8 gives 125 and 1/4
        // gives 250, so 1/4 is chosen; when none fits, the picture decodes at full size.
        for (unsigned denom = 8; denom >= 2; denom /= 2) {
            if ((shorter + denom - 1) / denom >= static_cast<unsigned>(min_side)) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                break;
            }
        }
    }
    // Four bytes per pixel, so each output pixel fills one uint32_t of out->pixels in R, G, B, A
    // byte order.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    // The output size is the scaled one, known only after jpeg_start_decompress.
    const auto w = static_cast<int32_t>(cinfo.output_width);
    const auto h = static_cast<int32_t>(cinfo.output_height);
    out->width = w;
    out->height = h;
    out->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is written straight into its own row of the image, w pixels per row.
        auto* row = reinterpret_cast<JSAMPROW>(out->pixels.data() + static_cast<size_t>(cinfo.output_scanline) * w);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<Image> png_decode(const uint8_t* data, size_t size) {
    png_image png;
    // The simplified API needs the struct zeroed and its version set before the read begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return std::nullopt;
    if (png.width < 1 || png.height < 1 || png.width > kPhotoMaxSide || png.height > kPhotoMaxSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Asking for RGBA has libpng convert any colour type and bit depth to four 8-bit channels.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
    // A row stride of 0 means rows packed at width pixels; on failure the struct is freed and
    // nothing is returned.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace

int jpeg_exif_orientation(const uint8_t* data, size_t size) {
    // Data that does not begin with the start-of-image marker has no orientation and gives 0.
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
    size_t at = 2;
    // Each step needs the two marker bytes and the two length bytes.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 0;  // not a marker: the decoder judges the data
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;  // image data or end: no tag came
        // TEM and the restart markers carry no length, so only their two marker bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker: at offset 2
        // with length 16, the body is 14 bytes and the next marker is at 2 + 2 + 16 = 20.
        const size_t length = size_t{data[at + 2]} << 8 | data[at + 3];
        // A length below 2, or one running past the end of the data, marks the block as malformed.
        if (length < 2 || length > size - at - 2) return kExifMalformed;
        const uint8_t* body = data + at + 4;
        const size_t body_size = length - 2;
        // Only an APP1 body that opens with "Exif" and two zero bytes holds the TIFF block, and
        // the first such block wins.
        if (marker == 0xE1 && body_size >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return tiff_orientation(body + 6, body_size - 6);
        at += 2 + length;
    }
    return 0;
}

// 1, and any other value including 0 and -1, maps to up.
int image_orientation_for_exif(int exif) {
    switch (exif) {
    case 2: return kImageUpMirrored;
    case 3: return kImageDown;
    case 4: return kImageDownMirrored;
    case 5: return kImageLeftMirrored;
    case 6: return kImageRight;
    case 7: return kImageRightMirrored;
    case 8: return kImageLeft;
    default: return kImageUp;
    }
}

std::optional<Image> photo_decode(const uint8_t* data, size_t size, int min_side) {
    // Eight bytes are needed for the PNG signature check.
    if (!data || size < 8) return std::nullopt;
    if (data[0] == 0xFF && data[1] == 0xD8) {
        const int exif = jpeg_exif_orientation(data, size);
        // A malformed EXIF block refuses the picture even when its pixels would decode.
        if (exif < 0) return std::nullopt;
        Image image;
        if (!jpeg_decode_into(data, size, min_side, &image)) return std::nullopt;
        // The pixels stay as they are stored; the orientation only tags them.
        image.orientation = image_orientation_for_exif(exif);
        return image;
    }
    if (png_sig_cmp(data, 0, 8) == 0) return png_decode(data, size);
    return std::nullopt;
}

std::optional<Image> photo_decode_file(const std::string& path, int min_side) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The whole file is read. An unreadable path gives nothing, and an empty file fails the size
    // check.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return photo_decode(bytes.data(), bytes.size(), min_side);
}

namespace {

// The output buffer lives in the caller's frame, so the jump back leaves it intact.
bool jpeg_encode_into(const Image& image, int quality, unsigned char** buffer, unsigned long* length) {
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpeg_fail;
    error.mgr.emit_message = jpeg_quiet;
    // On a libjpeg error the encoder is destroyed, and any buffer it had started stays for the
    // caller to free.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates *buffer, grows it as needed and sets *length when it finishes.
    jpeg_mem_dest(&cinfo, buffer, length);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    // Quality is clamped, so 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the row.
        auto* row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(image.pixels.data() + static_cast<size_t>(cinfo.next_scanline) * image.width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

// The new APP1 block goes right after the start marker, ahead of any existing one, so
// jpeg_exif_orientation, which reads the first Exif block, finds this one.
std::vector<uint8_t> jpeg_with_exif_orientation(std::vector<uint8_t> jpeg, int orientation, bool big) {
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return jpeg;
    std::vector<uint8_t> tiff;
    // A number of n bytes in the chosen byte order.
    auto put = [&](uint32_t v, int n) {
        // Big-endian writes the high byte first: put(42, 2) gives 00 2A when big and 2A 00
        // otherwise.
        for (int i = 0; i < n; ++i) tiff.push_back(uint8_t(v >> (8 * (big ? n - 1 - i : i))));
    };
    auto put16 = [&](unsigned v) { put(v, 2); };
    auto put32 = [&](uint32_t v) { put(v, 4); };
    tiff.push_back(big ? 'M' : 'I');
    tiff.push_back(big ? 'M' : 'I');
    put16(42);
    // The directory starts right after the 8-byte header.
    put32(8);       // the first directory
    put16(1);       // one entry: the orientation, a SHORT of one value
    put16(0x0112);
    put16(3);
    put32(1);
    put16(static_cast<unsigned>(orientation));
    // The value field is four bytes: the SHORT fills the first two and zeros pad the rest.
    put16(0);
    put32(0);       // no next directory
    // The length counts its own two bytes, the six-byte Exif header and the 26-byte TIFF block, so
    // 2 + 6 + 26 = 34.
    const size_t length = 2 + 6 + tiff.size();
    std::vector<uint8_t> app1 = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

std::vector<uint8_t> jpeg_encode(const Image& image, int quality) {
    std::vector<uint8_t> out;
    // When the pixel count disagrees with width times height, nothing is encoded and the result is
    // empty.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return out;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // The bytes are copied out, and libjpeg's buffer is freed whether or not the encode succeeded.
    if (jpeg_encode_into(image, quality, &buffer, &length) && buffer) out.assign(buffer, buffer + length);
    std::free(buffer);
    return out;
}

}  // namespace host
