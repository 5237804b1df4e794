// The 2D library's PNG reader over the bytes of an image file, as it decodes atlases and
// portraits for their textures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/sgl/SGL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    SGL_DecodedImage image{};
    DecodePNG1(&image, data, static_cast<int32_t>(size));
    if (image.pixels != nullptr) {
        // Every decoded byte is there to be uploaded.
        const size_t bytes = static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
        volatile uint8_t last = bytes > 0 ? image.pixels[bytes - 1] : 0;
        (void)last;
    }
    std::free(image.pixels);
    return 0;
}
