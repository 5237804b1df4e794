// The picture library's reader and writer of picture files: JPEG through libjpeg-turbo (scaled
// decoding for thumbnails, encoding), PNG through libpng, and the EXIF orientation tag of a JPEG.
// Library files are outside input: a side over 4096 pixels is refused before anything is
// allocated for the pixels, and damaged data gives no picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_image.h"

namespace host {

inline constexpr int kPhotoMaxSide = 4096;

// The EXIF orientation (1 to 8) of the JPEG's APP1 "Exif" block; 0 when the data has no such
// block or the block no orientation entry; -1 when the block is malformed (a length, offset or
// count outside it, an entry of the wrong type, a value out of range).
int jpeg_exif_orientation(const uint8_t* data, size_t size);
// The orientation tag of an image for an EXIF orientation value (up for anything else).
int image_orientation_for_exif(int exif);

// Decodes a JPEG or PNG (told apart by their signatures). min_side > 0 lets a JPEG decode at the
// smallest scale of 1/2, 1/4 or 1/8 whose shorter side stays at least min_side. The image's
// orientation is the JPEG's EXIF tag (up when absent, and always for a PNG). Nothing for data
// of another kind, damaged data, a malformed EXIF block or a side over kPhotoMaxSide.
std::optional<Image> photo_decode(const uint8_t* data, size_t size, int min_side = 0);
std::optional<Image> photo_decode_file(const std::string& path, int min_side = 0);

// The JPEG with an EXIF block holding only the orientation (1 to 8) put after its start marker,
// in big-endian byte order when big; the data unchanged when it is no JPEG.
std::vector<uint8_t> jpeg_with_exif_orientation(std::vector<uint8_t> jpeg, int orientation, bool big = false);

// The image's pixels as a baseline JPEG of the quality (1 to 100), alpha dropped; empty for an
// empty image.
std::vector<uint8_t> jpeg_encode(const Image& image, int quality);

}  // namespace host
