// PNG files of RGBA pixels (frame dumps, test screenshots).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes width x height RGBA pixels, top row first; false (and an error text) on failure.
bool png_write_rgba(const std::string& path, const uint8_t* rgba, int width, int height,
                    std::string* error = nullptr);
// Writes RGB565 pixels (stride in pixels).
bool png_write_rgb565(const std::string& path, const uint16_t* pixels, int width, int height, int stride,
                      std::string* error = nullptr);

}  // namespace host
