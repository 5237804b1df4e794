// Image decoders for textures: BMP, TGA and PNG files held in memory become pixel buffers in one
// of the GL pixel formats, optionally enlarged to powers of two. Also the PNG reader over memory
// that the 2D library shares.
#pragma once
#include <cstdint>

#include <png.h>

// Image types recognised by GetImageType; only BMP, TGA and PNG are decoded.
enum {
    IMAGE_TYPE_UNKNOWN = 0,
    IMAGE_TYPE_BMP = 1,
    IMAGE_TYPE_TGA = 2,
    IMAGE_TYPE_GIF = 3,
    IMAGE_TYPE_JPEG = 4,
    IMAGE_TYPE_PCX = 5,
    IMAGE_TYPE_PNG = 6,
    IMAGE_TYPE_PNM = 7,
    IMAGE_TYPE_TIFF = 8,
    IMAGE_TYPE_XPM = 9,
    IMAGE_TYPE_IFF = 10,
    IMAGE_TYPE_XCF = 11,
};

// A decoded image; the fields follow the BMP headers. Only width, height, bits per pixel, the
// palette and the pixels are set by every decoder.
struct DecodedImage {
    uint32_t fileSize;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t dataOffset;
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xResolution;
    int32_t yResolution;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
    uint8_t* palette;       // entries of blue, green, red, alpha; null for true colour (system allocator)
    uint32_t paletteCount;  // entries in the palette
    uint8_t* pixels;        // rows top to bottom (system allocator): an index byte each for 8 bits or
                            // fewer, red, green, blue (15 to 24 bits; a 16-bit BMP keeps one 16-bit
                            // value) or red, green, blue, alpha (32 bits)
};

// What DecodeImage4GL gives: the GL format and type of the pixels, the buffer's size and the
// pixels (from RZ_knlCalloc; the caller frees them).
struct GLTextureData {
    uint32_t format;
    uint32_t type;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};

// Output formats.
enum {
    IMAGE_FORMAT_LUMINANCE_ALPHA = 1,  // 2 bytes
    IMAGE_FORMAT_RGB565 = 2,           // 2 bytes
    IMAGE_FORMAT_RGBA5551 = 3,         // 2 bytes
    IMAGE_FORMAT_RGBA4444 = 4,         // 2 bytes
    IMAGE_FORMAT_RGBA8888 = 5,         // 4 bytes
    IMAGE_FORMAT_LUMINANCE = 10,       // 1 byte
};

// A memory stream.
struct MemoryStream {
    const uint8_t* data;
    int32_t length;
    int32_t position;
};

// Decodes the image data (BMP, TGA or PNG, told by its first or last bytes) into out: 1, or 0
// (out not filled) for data that is not such an image, is damaged, has a side longer than 4096
// pixels, or does not fit. With
// powerOfTwo the buffer's sides are the next powers of two, at least 32; the image lies in its
// top-left corner. An unknown output format falls back to RGBA 5-5-5-1 for sources of 24 bits or
// fewer and RGBA bytes for 32-bit ones.
int32_t DecodeImage4GL(GLTextureData* out, const uint8_t* data, int32_t length, int32_t powerOfTwo, int32_t format);
// DecodeImage4GL for an image type already told.
int32_t SetImage4GL(GLTextureData* out, const uint8_t* data, int32_t length, int32_t powerOfTwo, int32_t format,
                    int32_t type);
// The image type of the data by its magic bytes.
int32_t GetImageType(const uint8_t* data, int32_t length);
// Decoders: 1, or 0 with the image all zero and owning nothing.
int32_t DecodeBMP(DecodedImage* image, const uint8_t* data, int32_t length);
int32_t DecodeTGA(DecodedImage* image, const uint8_t* data, int32_t length);
int32_t DecodePNG(DecodedImage* image, const uint8_t* data, int32_t length);

// Little-endian readers that advance the cursor: a signed 16-bit value widened with its sign, and
// an unsigned 32-bit value.
int32_t READ_INT16(const uint8_t** cursor);
uint32_t READ_INT32(const uint8_t** cursor);

// 1, or 0 for a null stream or data or a length below 1.
int32_t StreamCreate(MemoryStream* stream, const uint8_t* data, int32_t length);
// Copies up to n bytes and advances; the count, or -1 for null arguments, n below 1 or nothing left.
int32_t StreamRead(MemoryStream* stream, void* dest, int32_t n);
// whence 0 from the start, 1 from the position, 2 from the end; 0, or -1 for a target at or
// beyond the end (after whence 0 or 2 the position then stays at the start or the end) or
// another whence.
int32_t StreamSeek(MemoryStream* stream, uint32_t offset, int32_t whence);
// The position, or -1 for a null stream.
int32_t StreamTell(const MemoryStream* stream);

// libpng's read callback over a MemoryStream: copies the next bytes; data that runs out is a
// libpng error, so that nothing is decoded from bytes that were never read.
void ReadStream(png_structp png, png_bytep dest, png_size_t length);

// A PNG decoded with no transforms: rows top to bottom, without padding; grey (8 bits), red,
// green, blue (24) or red, green, blue, alpha (32); palettes expanded, with the transparency
// chunk's alpha when it has one. Other kinds give no pixels (bitsPerPixel 0).
struct PNG_DecodedPixels {
    uint32_t width;
    uint32_t height;
    uint16_t bitsPerPixel;  // 0, 8, 24 or 32
    uint8_t* pixels;        // system allocator; the caller frees them
};
// 1 when libpng read the data (an image of a kind without pixels is all zero and still 1); 0 for
// null arguments, a size below 1, a side longer than 4096 pixels, a chunk that declares more bytes
// than the data has left, or data libpng rejects.
int32_t PNG_DecodeMemory(PNG_DecodedPixels* image, const uint8_t* data, int32_t size);
