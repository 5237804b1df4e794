// Picture files for the picture library's tests: JPEGs with an EXIF orientation block, PNGs, and
// damaged variants.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A JPEG of w x h pixels (a colour gradient), with an EXIF block holding the orientation
// (0: no block), in big-endian (Motorola) byte order when big.
std::vector<uint8_t> photo_jpeg(int w, int h, int exif_orientation = 0, bool big = false);
// An RGBA PNG of w x h pixels whose header may declare other sides (0: the real ones), with a
// correct header checksum.
std::vector<uint8_t> photo_png(int w, int h, int declared_w = 0, int declared_h = 0);
// The JPEG with its frame header's sides replaced.
std::vector<uint8_t> photo_jpeg_with_sides(std::vector<uint8_t> jpeg, int w, int h);
// Bytes as text, for TempDir::write.
inline std::string photo_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace testsupport
