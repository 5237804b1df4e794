// The image decoders over any bytes: told by their magic bytes, and forced through each of the
// three decoders, into an output format and power-of-two choice picked from the length.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const auto n = static_cast<int32_t>(size);
    const int32_t formats[8] = {1, 2, 3, 4, 5, 10, 0, 7};
    const int32_t format = formats[size % 8];
    const int32_t pot = static_cast<int32_t>((size / 8) % 2);
    GLTextureData out{};
    if (DecodeImage4GL(&out, data, n, pot, format)) RZ_knlFree(out.pixels);
    for (int32_t type : {IMAGE_TYPE_BMP, IMAGE_TYPE_TGA, IMAGE_TYPE_PNG}) {
        GLTextureData forced{};
        if (SetImage4GL(&forced, data, n, pot, format, type)) RZ_knlFree(forced.pixels);
    }
    return 0;
}
