// RGBA images and their PNG form (8-bit RGBA, the format the game's texture loader takes).
#pragma once
#include <cstdint>
#include <vector>

#include "bundle/bundle_bytes.h"

namespace bundle {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, 4 bytes a pixel, R G B A
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The image as a PNG file with 8-bit RGBA pixels; throws BundleError when libpng fails.
Bytes encode_png(const Image& image);

}  // namespace bundle
