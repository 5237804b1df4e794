// Writes an RGB565 picture as an 8-bit RGB PNG file, each pixel scaled up to scale x scale.
#pragma once
#include <cstdint>
#include <string>

namespace grptest {

bool write_png_565(const std::string& path, const uint16_t* pixels, int width, int height, int scale);

}  // namespace grptest
