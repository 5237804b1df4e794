/*
 * Writes PNG files with libpng into path + ".tmp" and renames that file over path only after every
 * row is written and the stream is flushed and closed. A failure removes the temporary file and
 * leaves path as it was. libpng errors jump back through on_png_error, which records the message
 * and errno in a PngTalk on the writer's stack, to the setjmp point in png_write_rgba.
 * png_write_rgb565 widens 16-bit pixels into an RGBA buffer and hands it to png_write_rgba.
 */
#include "host/host_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host {

namespace {

// What libpng says while it writes: its error comes back in the error text instead of going
// to standard error, and its warnings are dropped (a written file is whole or removed).
struct PngTalk {
    std::string error;
    int system_error = 0;  // errno when libpng gave up (a failed write), 0 for none
};

// libpng requires that its error function not return; png_longjmp goes back to the setjmp in
// png_write_rgba. errno is copied here, before cleanup can change it.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* talk = static_cast<PngTalk*>(png_get_error_ptr(png));
    if (talk != nullptr) {
        talk->system_error = errno;
        talk->error = message != nullptr ? message : "unknown error";
    }
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

bool png_write_rgba(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    PngTalk talk;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &talk, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        if (error) *error = "libpng could not start";
        return false;
    }
    // Cleared so that system_error reflects only a failure during this write, not a leftover
    // value.
    errno = 0;
    // Nonzero when on_png_error jumped back; this branch frees libpng's state, closes the file and
    // removes the temporary file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        if (error) {
            *error = "cannot write " + path + ": " + talk.error;
            if (talk.system_error != 0) error->append(" (").append(std::strerror(talk.system_error)).append(")");
        }
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    bool ok = std::fflush(f) == 0;
    // The flush's errno is kept so that the close's errno cannot hide it in the message.
    const int flush_error = errno;
    ok &= std::fclose(f) == 0;
    const int system_error = flush_error != 0 ? flush_error : errno;
    std::error_code ec;
    // The rename runs only after a clean close; ec's message is preferred over the saved errno.
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::remove(tmp.c_str());
        if (error) *error = "cannot write " + path + ": " + (ec ? ec.message() : std::strerror(system_error));
        return false;
    }
    return true;
}

bool png_write_rgb565(const std::string& path, const uint16_t* pixels, int width, int height, int stride,
                      std::string* error) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // stride counts pixels and may exceed width; the output rows are packed.
            uint16_t p = pixels[static_cast<size_t>(y) * stride + x];
            uint8_t* o = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Each 5-bit or 6-bit field is scaled to 0–255: red 31 gives 255 and 16 gives 131;
            // green uses 63 as full scale. Alpha is always opaque.
            o[0] = static_cast<uint8_t>(((p >> 11) & 31) * 255 / 31);
            o[1] = static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63);
            o[2] = static_cast<uint8_t>((p & 31) * 255 / 31);
            o[3] = 255;
        }
    }
    return png_write_rgba(path, rgba.data(), width, height, error);
}

}  // namespace host
