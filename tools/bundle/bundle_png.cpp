/*
 * Encodes an Image as an 8-bit RGBA PNG in memory. encode_png checks the image size and points
 * libpng at the image's rows. write_rows runs the libpng calls behind a setjmp and sends the
 * output through append_bytes into a byte vector.
 */
#include "bundle/bundle_png.h"

#include <png.h>

#include <csetjmp>

#include "bundle/bundle_error.h"

namespace bundle {

namespace {

// libpng's write callback; its io pointer is the Bytes that write_rows registered.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output goes to memory, so there is nothing to flush.
void no_flush(png_structp) {}

// The libpng calls; a libpng error jumps back here and gives false. Nothing with a destructor
// lives in this frame.
bool write_rows(png_structp png, png_infop info, const Image& image, png_bytep* rows, Bytes* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Bytes encode_png(const Image& image) {
    // The size check guarantees that rgba holds width * height * 4 bytes, so every row pointer
    // below lies inside it.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw BundleError("png: bad image size");
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.at(0, y));
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) throw BundleError("png: cannot create the write struct");
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && write_rows(png, info, image, rows.data(), &out);
    // Frees libpng's structs on both outcomes before any throw; info is passed only when it was
    // created.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) throw BundleError("png: encoding failed");
    return out;
}

}  // namespace bundle
