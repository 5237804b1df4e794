/*
 * Converts an RGB565 pixel buffer into an 8-bit RGB PNG through libpng, enlarging it by an integer
 * factor. Each source pixel is repeated scale times across one shared row buffer of width*scale
 * triples, and that row is written scale times before the next source row is built. Any libpng
 * error longjmps back to the setjmp handler, which frees the libpng state, closes the file and
 * deletes the partial output.
 */
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace grptest {

bool write_png_565(const std::string& path, const uint16_t* pixels, int width, int height, int scale) {
    // A null buffer or any size or scale below 1 fails before a file is created.
    if (pixels == nullptr || width < 1 || height < 1 || scale < 1) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    const int outW = width * scale;
    std::vector<png_byte> row(static_cast<size_t>(outW) * 3);
    // A nonzero return means libpng hit an error after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(outW), static_cast<png_uint_32>(height * scale), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[y * width + x];
            // Each field is stretched onto 0..255; for example, red 31 becomes 255 and red 16
            // becomes 16*255/31 = 131 after integer division, while green uses 63 as its top
            // value.
            png_byte r = static_cast<png_byte>(((p >> 11) & 31) * 255 / 31);
            png_byte g = static_cast<png_byte>(((p >> 5) & 63) * 255 / 63);
            png_byte b = static_cast<png_byte>((p & 31) * 255 / 31);
            for (int k = 0; k < scale; ++k) {
                // Copy k of pixel x starts at byte (x*scale+k)*3; for example, scale 2, x 3, k 1
                // gives byte 21.
                png_byte* o = &row[static_cast<size_t>((x * scale + k) * 3)];
                o[0] = r, o[1] = g, o[2] = b;
            }
        }
        for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result is the fclose result, so a failing final flush still reports false.
    return std::fclose(f) == 0;
}

}  // namespace grptest
