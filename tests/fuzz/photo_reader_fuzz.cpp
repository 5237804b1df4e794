// The picture library's reader over any bytes: JPEG (whole and scaled), PNG and the EXIF
// orientation block, with the round trip of what it reads through the JPEG writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/host_photo_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int exif = host::jpeg_exif_orientation(data, size);
    if (exif < -1 || exif > 8) std::abort();
    const auto image = host::photo_decode(data, size);
    if (!image) return 0;
    if (image->width < 1 || image->height < 1 || image->width > host::kPhotoMaxSide ||
        image->height > host::kPhotoMaxSide)
        std::abort();
    if (exif > 0 && image->orientation != host::image_orientation_for_exif(exif)) std::abort();
    // A thumbnail is never larger than the whole picture.
    if (const auto small = host::photo_decode(data, size, 8)) {
        if (small->width > image->width || small->height > image->height) std::abort();
    }
    // What was read, written as a JPEG with its orientation, reads back at the same sides and tag.
    std::vector<uint8_t> jpeg = host::jpeg_encode(*image, 75);
    if (exif > 0) jpeg = host::jpeg_with_exif_orientation(std::move(jpeg), exif);
    const auto again = host::photo_decode(jpeg.data(), jpeg.size());
    if (!again || again->width != image->width || again->height != image->height ||
        again->orientation != image->orientation)
        std::abort();
    return 0;
}
