// The GL back end's images from arbitrary encoded bytes (BMP, TGA or PNG as the decoder tells
// them) through every output format it knows and one it does not, on a headless GL context.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/host_display.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_ogl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // One display for the process, kept open to its end (closing it unloads the driver before
    // the leak check).
    static host::Display* display = [] {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        std::string error;
        auto d = host::display_open(true, 64, 64, "fuzz", &error);
        if (d) d->make_current();
        return d.release();
    }();
    if (display == nullptr) return 0;
    const RZ_Int formats[] = {0, 1, 2, 3, 4, 5, 10, 7};
    for (RZ_Int format : formats) {
        uint8_t* block = static_cast<uint8_t*>(RZ_knlAlloc(static_cast<uint32_t>(size ? size : 1)));
        if (size) std::memcpy(block, data, size);
        RZ_Handle image = 0;
        const RZ_Int r = RZOGL_grpCreateImageEx(&image, block, 0, static_cast<RZ_Int>(size), format);
        if (r == 1) {
            const RZ_Handle fb = RZOGL_grpGetImageFrameBuffer(image);
            const RZ_Int w = RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(fb), h = RZOGL_GRP_GET_FRAME_BUFFER_HEIGHT(fb);
            // Sides are powers of two of at most the decoder's limit, widened.
            if (w < 1 || h < 1 || w > 8192 || h > 8192 || (w & (w - 1)) || (h & (h - 1))) __builtin_trap();
            RZOGL_grpDestroyImage(image);
        } else if (r != -6 || image != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
