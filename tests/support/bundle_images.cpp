/*
 * Locates the built sample bundle, decodes its PNG atlases into RGBA buffers, and checks rendered
 * frames against them. CompareScreen reads back the whole 960 x 640 framebuffer and samples a grid
 * inside one atlas part. It keeps only points whose 3 x 3 neighbourhood is opaque and
 * near-uniform, then counts how many of those the screen reproduces within a colour tolerance.
 */
#include "support/bundle_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graphics/sgl/SGL.h"
#include "host/host_gles.h"

namespace testsupport {

std::string BuildDir() {
    const char* b = std::getenv("VELMAR_BUILD_DIR");
    return b != nullptr ? b : ".";
}

std::string SampleBundle() { return BuildDir() + "/bundle"; }

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Atlas DecodeAtlas(const std::string& png) {
    Atlas a;
    SGL_DecodedImage img{};
    // A result other than 1, a depth other than 32 bits, or no pixels fails the test and returns
    // an empty atlas (w and h 0); pixels is freed on this path as well as after the copy below.
    if (DecodePNG1(&img, reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size())) != 1 ||
        img.bitsPerPixel != 32 || img.pixels == nullptr) {
        ADD_FAILURE() << "not an RGBA PNG";
        std::free(img.pixels);
        return a;
    }
    a.w = static_cast<int>(img.width);
    a.h = static_cast<int>(img.height);
    a.rgba.assign(img.pixels, img.pixels + static_cast<size_t>(a.w) * a.h * 4);
    std::free(img.pixels);
    return a;
}

Atlas BundleAtlas(const std::string& name) { return DecodeAtlas(ReadWholeFile(SampleBundle() + "/" + name)); }

Match CompareScreen(const Atlas& a, int sx, int sy, int w, int h, int x, int y, bool flipped) {
    std::vector<uint8_t> screen(960 * 640 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 960, 640, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    Match m;
    // Samples about every twelfth of the shorter side, at least 1: a 48 x 60 part gives step 4;
    // the two-point margin on each edge keeps samples off the part's borders.
    const int step = std::max(1, std::min(w, h) / 12);
    for (int j = 2; j < h - 2; j += step)
        for (int i = 2; i < w - 2; i += step) {
            const int ax = sx + i, ay = flipped ? sy + h - 1 - j : sy + j;
            // The flatness check reads from ax-1 to ax+1 and from ay-1 to ay+1, so points on the
            // atlas's outer edge are skipped.
            if (ax < 1 || ay < 1 || ax + 1 >= a.w || ay + 1 >= a.h) continue;
            const uint8_t* c = a.At(ax, ay);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx) {
                    const uint8_t* n = a.At(ax + dx, ay + dy);
                    flat = n[3] == 255 && std::abs(n[0] - c[0]) <= 6 && std::abs(n[1] - c[1]) <= 6 &&
                           std::abs(n[2] - c[2]) <= 6;
                }
            if (!flat) continue;
            // Each logical point covers 2 x 2 screen pixels and the +1 picks the lower-right one:
            // logical 10 maps to pixel 21.
            const int px = 2 * (x + i) + 1, py = 2 * (y + j) + 1;
            if (px < 0 || py < 0 || px >= 960 || py >= 640) continue;
            // glReadPixels returns rows bottom first, so screen row py is buffer row 639 - py.
            const uint8_t* s = &screen[(static_cast<size_t>(639 - py) * 960 + px) * 4];
            ++m.compared;
            if (std::abs(s[0] - c[0]) <= 12 && std::abs(s[1] - c[1]) <= 8 && std::abs(s[2] - c[2]) <= 12)
                ++m.matched;
        }
    return m;
}

}  // namespace testsupport
