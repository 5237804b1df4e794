// device.ini as velmar reads it at start, and the sizes the display and the GL view then derive
// from the profile.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_device.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    fuzzsupport::PutDocument("device.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    host::device_profile_reset();
    std::string error;
    if (host::device_profile_load(fuzzsupport::DocumentPath("device.ini"), &error)) {
        const host::DeviceProfile& p = host::device_profile();
        // The pixel sizes and a frame's bytes, as the display allocates them.
        volatile int64_t frame_bytes = static_cast<int64_t>(p.pixel_width()) * p.pixel_height() * 4;
        volatile bool pad = p.is_pad();
        (void)frame_bytes;
        (void)pad;
    }
    host::device_profile_reset();
    return 0;
}
