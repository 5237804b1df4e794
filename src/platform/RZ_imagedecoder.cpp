/*
 * Decodes BMP, TGA and PNG images held in memory and turns them into pixel buffers ready for an
 * OpenGL texture upload. SetImage4GL runs one decoder into a DecodedImage and then converts each
 * pixel into the requested 16-bit or 8-bit-per-channel layout, optionally padding the sides to
 * powers of two. DecodeImage4GL does the same after sniffing the type with GetImageType. The
 * decoded image holds either palette indices with a blue-green-red-alpha palette, or colour rows
 * stored top down, and it is freed after conversion. PNG goes through libpng with a memory-stream
 * read callback, whose errors longjmp back into PNG_DecodeMemory, and every decoder bounds the
 * image sides before allocating pixels.
 */
#include "platform/RZ_imagedecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/RZ_kernel.h"

namespace {

// GL pixel formats and types.
enum : uint32_t {
    // Values of the OpenGL enums named without the trailing underscore; GLFormatOf hands them out
    // as a format and type pair.
    GL_LUMINANCE_ALPHA_ = 0x190A,
    GL_LUMINANCE_ = 0x1909,
    GL_RGB_ = 0x1907,
    GL_RGBA_ = 0x1908,
    GL_UNSIGNED_BYTE_ = 0x1401,
    GL_UNSIGNED_SHORT_5_6_5_ = 0x8363,
    GL_UNSIGNED_SHORT_5_5_5_1_ = 0x8034,
    GL_UNSIGNED_SHORT_4_4_4_4_ = 0x8033,
};

// The largest buffer of decoded or converted pixels, in bytes: its size must fit 32 bits.
const uint64_t kMaxBufferBytes = 0xFFFFFFFFull;
// The longest side of an image, in pixels: no device takes a larger texture, and a few bytes of a
// run-length or damaged file must not claim gigabytes.
const uint32_t kMaxImageSide = 4096;

// Releases both buffers and zeroes every field, so a failed decode leaves the record as
// DecodedImage{} made it, and a second call does nothing harmful.
void FreeImage(DecodedImage* image) {
    std::free(image->palette);
    std::free(image->pixels);
    *image = DecodedImage{};
}

// A zero-filled block of n bytes, or null when n does not fit 32 bits or memory runs out.
uint8_t* AllocPixels(uint64_t n) {
    // Sizes beyond 32 bits are refused before calloc sees them.
    if (n > kMaxBufferBytes) return nullptr;
    // A request of zero bytes still allocates one byte, so a non-null result always means success.
    return static_cast<uint8_t*>(std::calloc(n ? n : 1, 1));
}

// True when n bytes from offset lie within length.
bool Has(uint64_t length, uint64_t offset, uint64_t n) { return offset <= length && length - offset >= n; }

// Reads a little-endian 16-bit value as unsigned; READ_INT16, READ_INT32, TgaPixel and the 15- and
// 16-bit BMP paths all build on it.
uint32_t Le16(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }

// ---- BMP ----

// Decodes run-length pixels (8-bit or 4-bit) from pos into the index buffer, rows bottom up.
bool DecodeBmpRle(const uint8_t* data, uint64_t length, uint64_t pos, int32_t w, int32_t h, bool four,
                  uint8_t* out) {
    // put writes one index at column x of the current row, flipped into the top-down layout; it
    // refuses any write past the last column or row, which is how a run too long for its row fails
    // the whole decode.
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](uint8_t v) {
        if (y >= h || x >= w) return false;
        out[static_cast<uint64_t>(h - 1 - y) * w + x] = v;
        ++x;
        return true;
    };
    // Each step reads a pair: a non-zero first byte is a run of that many pixels of the second
    // byte; a zero first byte makes the second an escape (0 end of row, 1 end of image, 2 jump, 3
    // or more an absolute run).
    for (;;) {
        if (!Has(length, pos, 2)) return false;
        const uint8_t n = data[pos], v = data[pos + 1];
        pos += 2;
        if (n > 0) {
            // In 4-bit mode the run alternates the two nibbles of v, high first: n = 5, v = 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < n; ++i)
                if (!put(four ? ((i & 1) ? v & 15 : v >> 4) : v)) return false;
            continue;
        }
        // Moving to the next row without filling the rest leaves those pixels at index 0, since
        // the buffer was zero-filled.
        if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            // Only this marker ends the decode with success; running out of data before it fails.
            return true;
        } else if (v == 2) {
            if (!Has(length, pos, 2)) return false;
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
            // A jump may land exactly on the edge (x == w), where the next put fails unless a row
            // end comes first.
            if (x > w || y > h) return false;
        } else {
            // An absolute run of v pixels takes v bytes, or half that rounded up in 4-bit mode,
            // padded to an even count: v = 5 in 4-bit mode uses 3 bytes plus 1 pad, so pos
            // advances by 4.
            const uint64_t bytes = four ? (v + 1u) / 2 : v;
            const uint64_t padded = bytes + (bytes & 1);
            if (!Has(length, pos, padded)) return false;
            for (int i = 0; i < v; ++i) {
                const uint8_t b = four ? data[pos + i / 2] : data[pos + i];
                if (!put(four ? ((i & 1) ? b & 15 : b >> 4) : b)) return false;
            }
            pos += padded;
        }
    }
}

// ---- TGA ----

// One pixel of the file (inBytes bytes) as the decoder stores it (8 bits copied, 15 and 16 bits
// widened to red, green, blue, 24 and 32 bits reordered).
void TgaPixel(const uint8_t* in, uint32_t depth, uint8_t* out) {
    // 15- and 16-bit pixels carry red in bits 10 to 14; each channel lands in the top five bits of
    // its byte, so 0x7FFF gives 248, 248, 248.
    switch (depth) {
    case 8: out[0] = in[0]; break;
    case 15:
    case 16: {
        const uint32_t v = Le16(in);
        out[0] = static_cast<uint8_t>((v >> 7) & 0xF8);
        out[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
        out[2] = static_cast<uint8_t>((v << 3) & 0xFF);
        break;
    }
    // File order is blue, green, red (then alpha), so the output is red, green, blue (then alpha);
    // the default covers 32 bits, the only other depth DecodeTGA passes.
    case 24: out[0] = in[2], out[1] = in[1], out[2] = in[0]; break;
    default: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3]; break;
    }
}

// ---- Conversion ----

enum SourceClass { kPaletteSource, kThreeByteSource, kFourByteSource };

// Pure magenta (255, 0, 255) is a colour key: ConvertPixel gives it zero alpha, or zero luminance,
// in every output except RGB565.
bool Magenta(uint8_t r, uint8_t g, uint8_t b) { return g == 0 && (r & b) == 255; }

// Writes the low 16 bits in the machine's own byte order.
void Store16(uint8_t* dst, uint32_t v) {
    const uint16_t value = static_cast<uint16_t>(v);
    std::memcpy(dst, &value, 2);
}

// Writes one pixel of colour (r, g, b, a) from a source of the class in the output format.
void ConvertPixel(uint8_t* dst, int32_t format, SourceClass cls, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const bool magenta = Magenta(r, g, b);
    switch (format) {
    case IMAGE_FORMAT_LUMINANCE_ALPHA: {
        // Luminance is the bitwise OR of the channels, not an average: (0x30, 0x0C, 0x03) gives
        // 0x3F. The low byte is the source alpha for four-byte sources and the luminance
        // otherwise.
        const uint32_t l = r | g | b;
        Store16(dst, magenta ? 0 : (l << 8) | (cls == kFourByteSource ? a : l));
        break;
    }
    case IMAGE_FORMAT_RGB565:
        // Keeps the top 5, 6 and 5 bits of red, green and blue; no colour key or alpha applies.
        Store16(dst, ((r & 0xF8u) << 8) | ((g >> 2u) << 5) | (b >> 3u));
        break;
    case IMAGE_FORMAT_RGBA5551: {
        // Red, green and blue fill bits 15 to 1 and bit 0 is alpha. 0xF83E is what any red and
        // blue of 248 or more with green below 8 pack to, so those colours, magenta among them,
        // stay transparent; otherwise alpha is set for three-byte sources and for any non-zero
        // source alpha.
        uint32_t v = ((r & 0xF8u) << 8) | ((g >> 3u) << 6) | ((b >> 3u) << 1);
        if (v != 0xF83E && (cls == kThreeByteSource || a != 0)) v += 1;
        Store16(dst, v);
        break;
    }
    case IMAGE_FORMAT_RGBA4444: {
        // The low nibble is alpha: 15 for three-byte sources, the top four bits of the source
        // alpha otherwise, and 0 for 0xF0F0, the packing of red and blue of 240 or more with green
        // below 16.
        uint32_t v = ((r >> 4u) << 12) | ((g >> 4u) << 8) | ((b >> 4u) << 4);
        if (v != 0xF0F0) {
            if (cls == kThreeByteSource) v += 0xF;
            else if (a != 0) v += a >> 4;
        }
        Store16(dst, v);
        break;
    }
    // Palette and four-byte sources keep their own alpha; three-byte sources are opaque.
    case IMAGE_FORMAT_RGBA8888:
        dst[0] = r, dst[1] = g, dst[2] = b;
        dst[3] = magenta ? 0 : (cls == kThreeByteSource ? 255 : a);
        break;
    case IMAGE_FORMAT_LUMINANCE:
        dst[0] = magenta ? 0 : static_cast<uint8_t>(r | g | b);
        break;
    default: break;
    }
}

// Four bytes for RGBA8888, one for luminance, two for every packed 16-bit format, luminance-alpha
// included.
uint32_t BytesPerPixel(int32_t format) {
    switch (format) {
    case IMAGE_FORMAT_RGBA8888: return 4;
    case IMAGE_FORMAT_LUMINANCE: return 1;
    default: return 2;
    }
}

// Any format not listed, luminance among them, maps to GL_LUMINANCE with unsigned bytes.
void GLFormatOf(int32_t format, uint32_t* glFormat, uint32_t* glType) {
    switch (format) {
    case IMAGE_FORMAT_LUMINANCE_ALPHA: *glFormat = GL_LUMINANCE_ALPHA_, *glType = GL_UNSIGNED_BYTE_; break;
    case IMAGE_FORMAT_RGB565: *glFormat = GL_RGB_, *glType = GL_UNSIGNED_SHORT_5_6_5_; break;
    case IMAGE_FORMAT_RGBA5551: *glFormat = GL_RGBA_, *glType = GL_UNSIGNED_SHORT_5_5_5_1_; break;
    case IMAGE_FORMAT_RGBA4444: *glFormat = GL_RGBA_, *glType = GL_UNSIGNED_SHORT_4_4_4_4_; break;
    case IMAGE_FORMAT_RGBA8888: *glFormat = GL_RGBA_, *glType = GL_UNSIGNED_BYTE_; break;
    default: *glFormat = GL_LUMINANCE_, *glType = GL_UNSIGNED_BYTE_; break;
    }
}

// Smallest power of two that is at least n, but never below 32: 100 gives 128, while 5 and 0 give
// 32.
uint64_t PowerOfTwoSide(uint64_t n) {
    uint64_t p = 1;
    while (p < n) p <<= 1;
    return std::max<uint64_t>(p, 32);
}

// ---- PNG ----

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped; only errors stop decoding, through PngError's longjmp to the setjmp in
// PNG_DecodeMemory.
void PngWarning(png_structp, png_const_charp) {}

// The most an ancillary chunk (a text, a colour profile) may make libpng allocate.
const png_alloc_size_t kMaxPngChunkBytes = 1u << 20;

// True when every chunk up to IEND declares no more bytes than the data has left after its
// header. libpng takes a chunk's length on trust: a text chunk that claims 2 GiB would be
// allocated whole before a byte of it is read.
bool PngChunksFit(const uint8_t* data, uint32_t size) {
    // Each chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so a
    // whole chunk spans length + 12 bytes.
    uint32_t at = 8;  // after the signature
    while (at <= size && size - at >= 8) {
        const uint32_t length = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
                                static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        // left is what follows this chunk's header: with size 100 and at 8, left is 84, so any
        // length above 84 is refused.
        const uint32_t left = size - at - 8;
        if (length > left) return false;
        // The walk stops at IEND, or when no room for a CRC is left, since no further header could
        // follow; bytes after that point are not checked.
        if (end || left - length < 4) break;
        at += 8 + length + 4;
    }
    return true;
}

// Converts the decoded rows into the record (libpng's error paths are not entered here).
void ConvertPng(png_structp png, png_infop info, PNG_DecodedPixels* image) {
    // Reads the geometry libpng stored during png_read_png; without rows or with an empty side it
    // leaves image->pixels null, which the caller treats as an image with no pixels.
    const uint32_t w = png_get_image_width(png, info);
    const uint32_t h = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int channels = png_get_channels(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    png_bytepp rows = png_get_rows(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rows == nullptr || w == 0 || h == 0) return;

    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (!png_get_PLTE(png, info, &palette, &paletteCount)) paletteCount = 0;
    // d is bits per stored pixel; a palette of 2, 4, 16 or 256 entries replaces channels times bit
    // depth with the index width that size needs.
    int d = channels * bitDepth;
    switch (paletteCount) {
    case 256: d = 8; break;
    case 16: d = 4; break;
    case 4: d = 2; break;
    case 2: d = 1; break;
    default: break;
    }
    // The indices or samples must lie inside the stored rows.
    if ((static_cast<size_t>(w) * static_cast<size_t>(d) + 7) / 8 > rowBytes) return;

    // libpng's user limits keep both sides at or below 4096, so the pixel count stays small.
    const size_t count = static_cast<size_t>(w) * h;
    // copyRows packs the first w * bytes bytes of each row into one tight buffer, dropping any
    // end-of-row slack; if allocation fails, pixels stays null.
    auto copyRows = [&](int bytes, uint16_t bits) {
        auto* out = static_cast<uint8_t*>(std::malloc(count * bytes));
        if (out == nullptr) return;
        for (uint32_t y = 0; y < h; ++y) std::memcpy(out + static_cast<size_t>(y) * w * bytes, rows[y], w * bytes);
        image->pixels = out;
        image->bitsPerPixel = bits;
    };

    // Only 8-bit samples are copied: d of 32 for RGBA, 24 for RGB and 8 for grey; other depths,
    // and grey with alpha, give no pixels.
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        if (d == 32) copyRows(4, 32);
        return;
    }
    if (colorType == PNG_COLOR_TYPE_RGB) {
        if (d == 24) copyRows(3, 24);
        return;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        if (d == 8) copyRows(1, 8);
        return;
    }
    // Palette images are expanded to RGB, or to RGBA when a tRNS chunk gives per-index alpha.
    if (colorType != PNG_COLOR_TYPE_PALETTE) return;
    if (d != 8 && d != 4 && d != 2 && d != 1) return;

    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    if (!(png_get_valid(png, info, PNG_INFO_tRNS) && png_get_tRNS(png, info, &trans, &transCount, &transColor)))
        transCount = 0;
    const int bytes = transCount > 0 ? 4 : 3;
    auto* out = static_cast<uint8_t*>(std::malloc(count * bytes));
    if (out == nullptr) return;
    // Indices are packed high bits first: with d = 2 there are 4 per byte and mask 3, and x = 5
    // reads byte 1 with shift 8 - 2 - 1 * 2 = 4.
    const int perByte = 8 / d;
    const unsigned mask = (1u << d) - 1;
    uint8_t* o = out;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = rows[y];
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned shift = static_cast<unsigned>(8 - d - static_cast<int>(x % perByte) * d);
            const unsigned index = (row[x / perByte] >> shift) & mask;
            // An index beyond the palette is malformed data; it is drawn black.
            if (static_cast<int>(index) < paletteCount) {
                o[0] = palette[index].red;
                o[1] = palette[index].green;
                o[2] = palette[index].blue;
            } else {
                o[0] = o[1] = o[2] = 0;
            }
            // Indices beyond the tRNS list are opaque.
            if (bytes == 4) o[3] = static_cast<int>(index) < transCount ? trans[index] : 255;
            o += bytes;
        }
    }
    image->pixels = out;
    // bitsPerPixel is 24 or 32, so SetImage4GL treats the result as three- or four-byte colour
    // rather than as palette indices.
    image->bitsPerPixel = static_cast<uint16_t>(bytes * 8);
}

}  // namespace

// ---- Readers and the memory stream ----

int32_t READ_INT16(const uint8_t** cursor) {
    // Little-endian signed 16-bit read that advances the cursor by 2; the caller must have checked
    // that the bytes exist.
    const uint8_t* p = *cursor;
    *cursor += 2;
    return static_cast<int16_t>(Le16(p));
}

// Little-endian unsigned 32-bit read built from two 16-bit halves; it advances the cursor by 4 and
// needs the same checked length.
uint32_t READ_INT32(const uint8_t** cursor) {
    const uint8_t* p = *cursor;
    *cursor += 4;
    return Le16(p) | Le16(p + 2) << 16;
}

int32_t StreamCreate(MemoryStream* stream, const uint8_t* data, int32_t length) {
    // Returns 0 on null pointers or an empty buffer; the stream keeps only a pointer, so data must
    // outlive it.
    if (stream == nullptr || data == nullptr || length < 1) return 0;
    stream->data = data;
    stream->length = length;
    stream->position = 0;
    return 1;
}

// Returns the count of bytes copied, fewer than n near the end, or -1 at the end or on bad
// arguments; callers such as DecodeTGA compare it with n to catch short reads.
int32_t StreamRead(MemoryStream* stream, void* dest, int32_t n) {
    if (stream == nullptr || dest == nullptr || n < 1 || stream->data == nullptr) return -1;
    if (stream->position < 0 || stream->position >= stream->length) return -1;
    const int32_t count = std::min(n, stream->length - stream->position);
    std::memcpy(dest, stream->data + stream->position, static_cast<size_t>(count));
    stream->position += count;
    return count;
}

// whence 0, 1 and 2 measure offset from the start, the current position and the end; the target
// must lie strictly before the end, so a seek landing exactly on length fails.
int32_t StreamSeek(MemoryStream* stream, uint32_t offset, int32_t whence) {
    if (stream == nullptr) return -1;
    int64_t base;
    switch (whence) {
    case 0: stream->position = 0; base = 0; break;
    case 1: base = stream->position; break;
    case 2: stream->position = stream->length; base = stream->length; break;
    default: return -1;
    }
    const int64_t target = base + offset;
    if (target >= stream->length) return -1;
    stream->position = static_cast<int32_t>(target);
    return 0;
}

int32_t StreamTell(const MemoryStream* stream) { return stream ? stream->position : -1; }

// libpng read callback: it copies what is left, moves the position past it, and raises png_error
// when the data runs short, which longjmps into PNG_DecodeMemory's setjmp.
void ReadStream(png_structp png, png_bytep dest, png_size_t length) {
    if (png == nullptr || dest == nullptr || length == 0) return;
    auto* s = static_cast<MemoryStream*>(png_get_io_ptr(png));
    if (s == nullptr) return;
    const size_t left = s->length > s->position ? static_cast<size_t>(s->length - s->position) : 0;
    const size_t n = std::min(static_cast<size_t>(length), left);
    if (n > 0) std::memcpy(dest, s->data + s->position, n);
    s->position += static_cast<int32_t>(n);
    if (n < length) png_error(png, "read past the end of the data");
}

// Returns 0 with the record zeroed on bad arguments, oversized chunks or any libpng error; returns
// 1 with pixels null when the PNG decodes but is of a kind ConvertPng does not copy.
int32_t PNG_DecodeMemory(PNG_DecodedPixels* image, const uint8_t* data, int32_t size) {
    if (image == nullptr || data == nullptr || size <= 0) return 0;
    *image = PNG_DecodedPixels{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return 0;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    // Checked before libpng sees the data, because libpng allocates a chunk's declared length
    // before reading it.
    if (!PngChunksFit(data, static_cast<uint32_t>(size))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // Sides above kMaxImageSide and ancillary chunks above 1 MiB become libpng errors.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // The stream lives on this frame, which stays active through every libpng call that reads from
    // it.
    MemoryStream stream{data, size, 0};
    png_set_read_fn(png, &stream, ReadStream);
    // setjmp returns non-zero when PngError longjmps here from inside png_read_png.
    if (setjmp(png_jmpbuf(png))) {
        // Malformed or truncated data: no pixels.
        std::free(image->pixels);
        *image = PNG_DecodedPixels{};
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // The identity transform leaves samples as stored, and ConvertPng decides which layouts it
    // accepts.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    ConvertPng(png, info, image);
    // A decode that yields no pixels also clears the width and height, so callers see an all-zero
    // record.
    if (image->pixels == nullptr) *image = PNG_DecodedPixels{};
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

// ---- Type sniffing ----

int32_t GetImageType(const uint8_t* data, int32_t length) {
    // Signatures are checked in a fixed order and the first match wins; only PNG, TGA and BMP have
    // decoders here.
    if (data == nullptr || length < 1) return IMAGE_TYPE_UNKNOWN;
    const uint64_t n = static_cast<uint64_t>(length);
    // at is true when the magic's bytes, its terminator not counted, lie at offset and match.
    auto at = [&](uint64_t offset, const char* magic) {
        const size_t m = std::strlen(magic);
        return Has(n, offset, m) && std::memcmp(data + offset, magic, m) == 0;
    };
    if (at(0, "BM")) return IMAGE_TYPE_BMP;
    if (at(0, "\x89PNG")) return IMAGE_TYPE_PNG;
    // TGA is recognised only by its footer: the signature sits 18 bytes before the end, and the
    // byte after it is not compared.
    if (n >= 18 && at(n - 18, "TRUEVISION-XFILE.")) return IMAGE_TYPE_TGA;
    if (at(0, "GIF87a") || at(0, "GIF89a")) return IMAGE_TYPE_GIF;
    if (at(0, "\xFF\xD8") && (at(6, "JFIF") || at(6, "Exif"))) return IMAGE_TYPE_JPEG;
    if (at(0, "FORM") && (at(8, "PBM ") || at(8, "ILBM"))) return IMAGE_TYPE_IFF;
    if (at(0, "\x0A\x05\x01")) return IMAGE_TYPE_PCX;
    // The TIFF signatures contain a zero byte that strlen in at would cut short, so they are
    // compared as four bytes directly.
    if (Has(n, 0, 4) && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)) return IMAGE_TYPE_TIFF;
    if (n >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') return IMAGE_TYPE_PNM;
    if (at(0, "gimp xcf ")) return IMAGE_TYPE_XCF;
    if (at(0, "/* XPM */")) return IMAGE_TYPE_XPM;
    return IMAGE_TYPE_UNKNOWN;
}

// ---- Decoders ----

int32_t DecodeBMP(DecodedImage* image, const uint8_t* data, int32_t length) {
    // Returns 1 with indices and a palette for 4- and 8-bit images, or with colour rows for 15-,
    // 16-, 24- and 32-bit ones, rows always stored top down; any failure returns 0 with the record
    // zeroed.
    if (image == nullptr || data == nullptr || length < 1) return 0;
    *image = DecodedImage{};
    const uint64_t n = static_cast<uint64_t>(length);
    // 18 bytes reach through the header-size field at offset 14, the last field read before the
    // header kind is known.
    if (n < 18) return 0;
    const uint8_t* p = data + 2;
    image->fileSize = READ_INT32(&p);
    image->reserved1 = static_cast<uint16_t>(READ_INT16(&p));
    image->reserved2 = static_cast<uint16_t>(READ_INT16(&p));
    image->dataOffset = READ_INT32(&p);
    image->headerSize = READ_INT32(&p);
    uint32_t alphaMask = 0;
    // A 12-byte header has 16-bit width and height and ends at byte 26; longer headers use the
    // 40-byte layout ending at byte 54.
    if (image->headerSize == 12) {
        if (n < 26) return FreeImage(image), 0;
        image->width = READ_INT16(&p);
        image->height = READ_INT16(&p);
        image->planes = static_cast<uint16_t>(READ_INT16(&p));
        image->bitsPerPixel = static_cast<uint16_t>(READ_INT16(&p));
    } else {
        if (n < 54) return FreeImage(image), 0;
        image->width = static_cast<int32_t>(READ_INT32(&p));
        image->height = static_cast<int32_t>(READ_INT32(&p));
        image->planes = static_cast<uint16_t>(READ_INT16(&p));
        image->bitsPerPixel = static_cast<uint16_t>(READ_INT16(&p));
        image->compression = READ_INT32(&p);
        image->imageSize = READ_INT32(&p);
        image->xResolution = static_cast<int32_t>(READ_INT32(&p));
        image->yResolution = static_cast<int32_t>(READ_INT32(&p));
        image->colorsUsed = READ_INT32(&p);
        image->colorsImportant = READ_INT32(&p);
        // The channel masks follow inside headers long enough to hold them; only the alpha
        // mask is used.
        if (image->headerSize >= 56) {
            if (n < 70) return FreeImage(image), 0;
            // Skips the red, green and blue masks at bytes 54 to 65; the alpha mask is bytes 66 to
            // 69.
            p += 12;
            alphaMask = READ_INT32(&p);
        }
    }
    const int32_t w = image->width, h = image->height;
    const uint32_t bpp = image->bitsPerPixel;
    // Negative heights, empty sides and sides above kMaxImageSide are all refused here.
    if (w < 1 || h < 1 || static_cast<uint32_t>(w) > kMaxImageSide || static_cast<uint32_t>(h) > kMaxImageSide)
        return FreeImage(image), 0;
    // The palette follows the header.
    const uint64_t paletteStart = 14ull + image->headerSize;
    // dataOffset is taken from the file as it stands; each path checks that its pixel bytes lie
    // inside the data before reading them.
    const uint64_t offset = image->dataOffset;
    // Rows are padded to 4 bytes: w = 3 at 24 bits needs 9 bytes, and the stride is (72 + 31) / 32
    // * 4 = 12.
    const uint64_t stride = (static_cast<uint64_t>(w) * bpp + 31) / 32 * 4;

    if (bpp <= 8) {
        const uint32_t compression = image->compression;
        uint32_t entries = 0;
        // Compression 0 is uncompressed, 1 and 2 are run-length with 8- and 4-bit indices;
        // uncompressed images below 4 bits are refused.
        if (compression == 0) {
            if (bpp == 8) entries = 256;
            else if (bpp == 4) entries = 16;
            else return FreeImage(image), 0;
        } else if (compression == 1) {
            entries = 256;
        } else if (compression == 2) {
            entries = 16;
        }
        image->pixels = AllocPixels(static_cast<uint64_t>(w) * h);
        if (image->pixels == nullptr) return FreeImage(image), 0;
        if (entries == 0) return 1;  // a compression of another kind: indices stay zero, no palette
        // The palette's entries as far as the data holds them; the rest stay zero.
        if (paletteStart > n) return FreeImage(image), 0;
        image->palette = AllocPixels(entries * 4ull);
        if (image->palette == nullptr) return FreeImage(image), 0;
        image->paletteCount = entries;
        // Entries are 4 bytes in blue, green, red order; the fourth byte is overwritten with 255
        // so every entry is opaque.
        std::memcpy(image->palette, data + paletteStart, std::min<uint64_t>(entries * 4ull, n - paletteStart));
        for (uint32_t i = 0; i < entries; ++i) image->palette[i * 4 + 3] = 255;
        // Run-length data starts at dataOffset and ignores the stride.
        if (compression != 0)
            return DecodeBmpRle(data, n, offset, w, h, compression == 2, image->pixels) ? 1 : (FreeImage(image), 0);
        const uint64_t rowBytes = (static_cast<uint64_t>(w) * bpp + 7) / 8;
        // The last row need not carry its padding, so the check covers stride * (h - 1) plus one
        // unpadded row.
        if (!Has(n, offset, stride * (h - 1) + rowBytes)) return FreeImage(image), 0;
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* row = data + offset + stride * r;
            uint8_t* out = image->pixels + static_cast<uint64_t>(h - 1 - r) * w;
            // In 4-bit rows the even column takes the high nibble.
            for (int32_t x = 0; x < w; ++x)
                out[x] = bpp == 8 ? row[x] : ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4);
        }
        return 1;
    }

    // 15-bit pixels expand to 3 bytes; 16-bit ones stay 2 bytes and are only rearranged, for
    // SetImage4GL to pass through unchanged.
    uint32_t inBytes, outBytes;
    switch (bpp) {
    case 15: inBytes = 2, outBytes = 3; break;
    case 16: inBytes = 2, outBytes = 2; break;
    case 24: inBytes = 3, outBytes = 3; break;
    case 32: inBytes = 4, outBytes = 4; break;
    default: return FreeImage(image), 0;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(w) * inBytes;
    if (!Has(n, offset, stride * (h - 1) + rowBytes)) return FreeImage(image), 0;
    image->pixels = AllocPixels(static_cast<uint64_t>(w) * h * outBytes);
    if (image->pixels == nullptr) return FreeImage(image), 0;
    uint32_t maskBits = 0;
    // Counts the bits set in the low 16 bits of the alpha mask.
    for (uint32_t m = alphaMask & 0xFFFF; m; m &= m - 1) ++maskBits;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* in = data + offset + stride * r;
        uint8_t* out = image->pixels + static_cast<uint64_t>(h - 1 - r) * w * outBytes;
        for (int32_t x = 0; x < w; ++x, in += inBytes, out += outBytes) {
            switch (bpp) {
            case 15: {
                const uint32_t v = Le16(in);
                // Takes red from bits 11 to 15, green from 6 to 10 and blue from 1 to 5, each into
                // the top five bits of its byte.
                out[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
                out[1] = static_cast<uint8_t>((v >> 3) & 0xF8);
                out[2] = static_cast<uint8_t>((v << 2) & 0xF8);
                break;
            }
            case 16: {
                const uint32_t v = Le16(in);
                // Rotates the value so alpha moves from the top bits to the bottom: with mask
                // 0xF000, maskBits is 4 and A-R-G-B 4444 becomes R-G-B-A 4444; with no mask,
                // maskBits 0 leaves v unchanged.
                Store16(out, ((v & alphaMask) >> (16 - maskBits)) | (v << maskBits));
                break;
            }
            // File order blue, green, red (then alpha) becomes red, green, blue (then alpha).
            case 24: out[0] = in[2], out[1] = in[1], out[2] = in[0]; break;
            default: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3]; break;
            }
        }
    }
    return 1;
}

// Returns 1 with 8-bit indices plus a palette for paletted and grey images, or with 24- or 32-bit
// colour; 15- and 16-bit pixels widen to 3 bytes while bitsPerPixel keeps the file's depth.
int32_t DecodeTGA(DecodedImage* image, const uint8_t* data, int32_t length) {
    if (image == nullptr || data == nullptr || length < 1) return 0;
    *image = DecodedImage{};
    MemoryStream s;
    StreamCreate(&s, data, length);
    uint8_t hdr[18];
    if (StreamRead(&s, hdr, 18) != 18) return 0;
    // Header fields: id length, colour-map type, image type, map length at 5, map entry bits at 7,
    // width at 12, height at 14, depth at 16, descriptor at 17.
    const uint32_t idLength = hdr[0], mapType = hdr[1], imageType = hdr[2];
    const uint32_t mapLength = Le16(hdr + 5), mapEntrySize = hdr[7];
    const uint32_t w = Le16(hdr + 12), h = Le16(hdr + 14), depth = hdr[16], descriptor = hdr[17];
    const bool hasMap = mapType == 1;
    // Types 1, 2 and 3 are uncompressed palette, true colour and grey, and 9, 10 and 11 their
    // run-length forms; paletted and grey images must be 8 bits deep.
    const bool paletted = imageType == 1 || imageType == 9;
    const bool grey = imageType == 3 || imageType == 11;
    if (paletted) {
        if (!hasMap || mapLength > 256 || depth != 8) return 0;
    } else if (grey) {
        if (depth != 8) return 0;
    } else if (imageType != 2 && imageType != 10) {
        return 0;
    }
    // Skips the image id; the seek fails if it reaches the end of the data.
    if (idLength > 0 && StreamSeek(&s, idLength, 1) != 0) return 0;
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return 0;
    uint32_t inBytes, outBytes;
    switch (depth) {
    case 24: inBytes = 3, outBytes = 3; break;
    case 32: inBytes = 4, outBytes = 4; break;
    case 15:
    case 16: inBytes = 2, outBytes = 3; break;
    case 8:
        // An 8-bit depth is accepted only for palette and grey images.
        if (!paletted && !grey) return 0;
        inBytes = 1, outBytes = 1;
        break;
    default: return 0;
    }
    if (descriptor & 0xD0) return 0;  // right-to-left or interleaved rows
    image->width = static_cast<int32_t>(w);
    image->height = static_cast<int32_t>(h);
    image->bitsPerPixel = static_cast<uint16_t>(depth);

    if (hasMap) {
        // Map entries take whole bytes (2 for 15 and 16 bits, 3 for 24, 4 for 32); a map that is
        // unused, or of another entry size, is skipped over.
        const uint32_t entryBytes = (mapEntrySize + 7) / 8;
        const bool known = mapEntrySize == 15 || mapEntrySize == 16 || mapEntrySize == 24 || mapEntrySize == 32;
        if (paletted && known && mapLength > 0) {
            image->palette = AllocPixels(mapLength * 4ull);
            if (image->palette == nullptr) return FreeImage(image), 0;
            image->paletteCount = mapLength;
            for (uint32_t k = 0; k < mapLength; ++k) {
                uint8_t e[4] = {0, 0, 0, 0};
                if (StreamRead(&s, e, static_cast<int32_t>(entryBytes)) != static_cast<int32_t>(entryBytes))
                    return FreeImage(image), 0;
                uint8_t* out = image->palette + k * 4;
                // Entries without alpha are opaque, like true-colour pixels without alpha.
                if (mapEntrySize <= 16) {
                    // 15- and 16-bit entries go through TgaPixel and are reordered so the palette,
                    // like BMP's, holds blue, green, red, alpha.
                    uint8_t rgb[3];
                    TgaPixel(e, 16, rgb);
                    out[0] = rgb[2], out[1] = rgb[1], out[2] = rgb[0], out[3] = 255;
                } else {
                    // 24- and 32-bit entries are already blue, green, red (then alpha) in the
                    // file.
                    out[0] = e[0], out[1] = e[1], out[2] = e[2], out[3] = mapEntrySize == 32 ? e[3] : 255;
                }
            }
        } else if (mapLength > 0 && StreamSeek(&s, mapLength * entryBytes, 1) != 0) {
            return FreeImage(image), 0;
        }
    }
    // Grey images get an identity palette, so SetImage4GL converts them as indices: index 128
    // becomes colour (128, 128, 128).
    if (grey) {
        image->palette = AllocPixels(256 * 4);
        if (image->palette == nullptr) return FreeImage(image), 0;
        image->paletteCount = 256;
        for (uint32_t i = 0; i < 256; ++i) {
            uint8_t* e = image->palette + i * 4;
            e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
            e[3] = 255;
        }
    }

    image->pixels = AllocPixels(static_cast<uint64_t>(w) * h * outBytes);
    if (image->pixels == nullptr) return FreeImage(image), 0;
    // Descriptor bit 5 marks top-down rows; without it, the file's first row is the bottom one.
    const bool topDown = (descriptor & 0x20) != 0;
    // target maps the i-th pixel in file order to its place in the top-down buffer: with w = 4, h
    // = 3 and bottom-up rows, i = 1 is file row 0, column 1, stored in row 2.
    auto target = [&](uint64_t index) {
        const uint64_t row = index / w, x = index % w;
        const uint64_t y = topDown ? row : h - 1 - row;
        return image->pixels + (y * w + x) * outBytes;
    };
    const uint64_t total = static_cast<uint64_t>(w) * h;
    uint8_t in[4];
    // Types 1 to 3 are uncompressed, with one pixel of inBytes bytes after another.
    if (imageType < 9) {
        for (uint64_t i = 0; i < total; ++i) {
            if (StreamRead(&s, in, static_cast<int32_t>(inBytes)) != static_cast<int32_t>(inBytes))
                return FreeImage(image), 0;
            TgaPixel(in, depth, target(i));
        }
        return 1;
    }
    // Each packet header holds a pixel count minus one in its low 7 bits and a repeat flag in bit
    // 7: 0x83 repeats one pixel 4 times, while 0x02 is followed by 3 literal pixels.
    for (uint64_t i = 0; i < total;) {
        uint8_t header;
        if (StreamRead(&s, &header, 1) != 1) return FreeImage(image), 0;
        const uint64_t count = (header & 0x7Fu) + 1;
        // A packet running past the image's last pixel fails the decode.
        if (count > total - i) return FreeImage(image), 0;
        const bool repeat = (header & 0x80) != 0;
        for (uint64_t k = 0; k < count; ++k, ++i) {
            // A repeat packet reads its pixel once and writes the same bytes again for the rest of
            // the count.
            if ((k == 0 || !repeat) &&
                StreamRead(&s, in, static_cast<int32_t>(inBytes)) != static_cast<int32_t>(inBytes))
                return FreeImage(image), 0;
            TgaPixel(in, depth, target(i));
        }
    }
    return 1;
}

// Wraps PNG_DecodeMemory; the pixel buffer moves from the PNG record into the DecodedImage, which
// FreeImage later releases with std::free.
int32_t DecodePNG(DecodedImage* image, const uint8_t* data, int32_t length) {
    if (image == nullptr || data == nullptr || length < 1) return 0;
    *image = DecodedImage{};
    PNG_DecodedPixels png{};
    if (!PNG_DecodeMemory(&png, data, length)) return 0;
    // An image of a kind that gives no pixels is empty: every field zero.
    if (png.pixels == nullptr) return 1;
    // Keeps the casts to int32_t below in range.
    if (png.width > INT32_MAX || png.height > INT32_MAX) {
        std::free(png.pixels);
        return 0;
    }
    image->width = static_cast<int32_t>(png.width);
    image->height = static_cast<int32_t>(png.height);
    image->bitsPerPixel = png.bitsPerPixel;
    image->pixels = png.pixels;
    return 1;
}

// ---- Conversion ----

int32_t DecodeImage4GL(GLTextureData* out, const uint8_t* data, int32_t length, int32_t powerOfTwo, int32_t format) {
    // Sniffs the type from the data and hands everything to SetImage4GL.
    return SetImage4GL(out, data, length, powerOfTwo, format, GetImageType(data, length));
}

// Returns 1 and fills out with a buffer from RZ_knlCalloc that the caller then owns; returns 0 for
// types other than PNG, TGA and BMP, on a failed decode, or when the buffer would not fit 32 bits.
int32_t SetImage4GL(GLTextureData* out, const uint8_t* data, int32_t length, int32_t powerOfTwo, int32_t format,
                    int32_t type) {
    if (out == nullptr || data == nullptr || length < 1) return 0;
    DecodedImage image{};
    int32_t ok = 0;
    switch (type) {
    case IMAGE_TYPE_PNG: ok = DecodePNG(&image, data, length); break;
    case IMAGE_TYPE_TGA: ok = DecodeTGA(&image, data, length); break;
    case IMAGE_TYPE_BMP: ok = DecodeBMP(&image, data, length); break;
    default: return 0;
    }
    if (!ok) return 0;

    const uint32_t bpp = image.bitsPerPixel;
    // Sources of 8 bits or less are palette indices; up to 24 bits they are three-byte colour,
    // widened 15- and 16-bit TGA included; above that they are four-byte colour.
    const SourceClass cls = bpp <= 8 ? kPaletteSource : bpp <= 24 ? kThreeByteSource : kFourByteSource;
    const bool bmp16 = type == IMAGE_TYPE_BMP && bpp == 16;
    // Formats 1 to 5 and luminance are used as asked; any other value picks RGBA8888 for four-byte
    // sources and RGBA5551 for the rest.
    const bool known = (format >= 1 && format <= 5) || format == IMAGE_FORMAT_LUMINANCE;
    const int32_t effective = known ? format : (cls == kFourByteSource ? IMAGE_FORMAT_RGBA8888 : IMAGE_FORMAT_RGBA5551);

    // An empty PNG leaves both sides 0: the loop writes nothing, and with powerOfTwo the result is
    // a 32 by 32 buffer with no pixel written.
    const uint64_t w = static_cast<uint64_t>(std::max(image.width, 0));
    const uint64_t h = static_cast<uint64_t>(std::max(image.height, 0));
    const uint64_t bw = powerOfTwo ? PowerOfTwoSide(w) : w;
    const uint64_t bh = powerOfTwo ? PowerOfTwoSide(h) : h;
    const uint32_t bytes = BytesPerPixel(effective);
    const uint64_t size = bw * bh * bytes;
    // The size must fit RZ_knlCalloc's 32-bit argument; the largest padded image, 4096 by 4096 at
    // 4 bytes, needs 67,108,864 bytes.
    if (bw > INT32_MAX || bh > INT32_MAX || size > kMaxBufferBytes) {
        FreeImage(&image);
        return 0;
    }
    auto* buffer = static_cast<uint8_t*>(RZ_knlCalloc(static_cast<uint32_t>(size)));
    // A zero-byte request may come back null, so only a failed non-zero request is an error.
    if (buffer == nullptr && size > 0) {
        FreeImage(&image);
        return 0;
    }

    // The image fills the top-left corner of the padded buffer, rows bw pixels apart; padding
    // pixels are never written.
    for (uint64_t y = 0; y < h; ++y) {
        for (uint64_t x = 0; x < w; ++x) {
            uint8_t* dst = buffer + (y * bw + x) * bytes;
            const uint64_t i = y * w + x;
            // Raw 16-bit BMP pixels: with any other requested format the pixel is left unwritten.
            if (bmp16) {
                // The 16-bit value goes through unchanged where the output is 16-bit colour.
                if (format >= IMAGE_FORMAT_RGB565 && format <= IMAGE_FORMAT_RGBA4444)
                    std::memcpy(dst, image.pixels + i * 2, 2);
                continue;
            }
            // Luminance output takes the index byte itself, not its palette colour; other outputs
            // look the index up in the palette and skip it when it lies beyond the palette or no
            // palette exists.
            if (cls == kPaletteSource) {
                const uint8_t index = image.pixels[i];
                if (effective == IMAGE_FORMAT_LUMINANCE) {
                    dst[0] = index;
                } else if (image.palette && index < image.paletteCount) {
                    const uint8_t* e = image.palette + index * 4u;
                    // Palette entries are stored blue, green, red, alpha, hence the reversed
                    // order.
                    ConvertPixel(dst, effective, cls, e[2], e[1], e[0], e[3]);
                }
                continue;
            }
            const uint8_t* px = image.pixels + i * (cls == kThreeByteSource ? 3 : 4);
            ConvertPixel(dst, effective, cls, px[0], px[1], px[2], cls == kFourByteSource ? px[3] : 255);
        }
    }

    // The GL pair follows the effective format, so a fallback choice is reported correctly.
    GLFormatOf(effective, &out->format, &out->type);
    out->width = static_cast<int32_t>(bw);
    out->height = static_cast<int32_t>(bh);
    out->pixels = buffer;
    // Only the decoded image is freed; the converted buffer now belongs to out.
    FreeImage(&image);
    return 1;
}
