// Shared set-up of the 2D library tests: one headless OpenGL ES 1.1 display for the whole
// binary, a GL view of 480 x 320 points on it, the device, pixel reads and PNG encoding.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/sgl/SGL.h"
#include "graphics/sgl/SGL_ios.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"

namespace sgltest {

// The headless display (960 x 640 pixels), opened on first use and kept open to the end of
// the process: closing it at exit unloads the GL driver before the leak check runs, which
// then reports the driver's own bookkeeping.
inline host::Display* TestDisplay() {
    static host::Display* display = [] {
        // Mesa's shader disk cache lives in the build folder (CTest names it in VELMAR_BUILD_DIR):
        // the pixel code of the tests' draws is compiled once a build rather than once a test
        // program's process, which saves about a fifth of a GL test's processor time. Run by
        // hand without it, a test goes without the cache.
        const char* build = std::getenv("VELMAR_BUILD_DIR");
        if (build != nullptr && *build != '\0') {
            setenv("MESA_SHADER_CACHE_DIR", (std::string(build) + "/mesa-shader-cache").c_str(), 0);
        } else {
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        }
        std::string error;
        auto d = host::display_open(true, 960, 640, "test", &error);
        if (!d) ADD_FAILURE() << "no headless display: " << error;
        return d.release();
    }();
    return display;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::device_profile_reset();
        ASSERT_NE(TestDisplay(), nullptr);
        ASSERT_TRUE(TestDisplay()->make_current());
        view = std::make_unique<host::GLView>(TestDisplay(), 480.0f, 320.0f);
        SGL sgl;
        device = static_cast<SGL_Device_iOS_GL11*>(sgl.CreateDevice(SGL_DEVICE_IOS_GL11, view.get(), GL_RGB565_OES));
        ASSERT_NE(device, nullptr);
        screen = static_cast<SGL_GLBuffer*>(device->GetScreenSurface());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    void TearDown() override {
        if (device) {
            device->Release();
            delete device;
        }
        host::device_profile_reset();
    }

    // Clears the screen to an exact colour.
    static void ClearTo(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The RGBA of the screen pixel (x, y), counted from the top-left corner.
    std::array<int, 4> Pixel(int x, int y) const {
        uint8_t p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, device->m_nHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // The raw RGB565 value of the screen pixel (x, y).
    uint16_t Pixel565(int x, int y) const {
        uint16_t p = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 2);
        glReadPixels(x, device->m_nHeight - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, &p);
        return p;
    }

    std::unique_ptr<host::GLView> view;
    SGL_Device_iOS_GL11* device = nullptr;
    SGL_GLBuffer* screen = nullptr;
};

// A PNG image in memory, written with libpng.
struct PngSpec {
    int width = 0, height = 0;
    int color_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
    std::vector<uint8_t> pixels;         // packed rows as stored in the file
    std::vector<png_color> palette;      // palette images
    std::vector<uint8_t> transparency;   // tRNS of a palette image
};

inline std::string EncodePng(const PngSpec& spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "PNG encoding failed";
        return std::string();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, const_cast<png_colorp>(spec.palette.data()), static_cast<int>(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(spec.transparency.data()),
                     static_cast<int>(spec.transparency.size()), nullptr);
    png_write_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    for (int y = 0; y < spec.height; ++y)
        png_write_row(png, const_cast<png_bytep>(spec.pixels.data() + static_cast<size_t>(y) * row_bytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A resource holding a copy of the bytes.
inline SGL_Resource* ResourceOf(const std::string& bytes) {
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    std::memcpy(data, bytes.data(), bytes.size());
    return new SGL_Resource(data, static_cast<uint32_t>(bytes.size()));
}

}  // namespace sgltest
