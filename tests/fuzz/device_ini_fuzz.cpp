// device.ini as velmar reads it at start, and the sizes the display and the GL view then derive
// from the profile. A refused file leaves the profile as it was and is named in a message line
// without control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
        if (p.network_kind < 1 || p.network_kind > 3 || p.country.empty() || p.preferred_language.empty()) std::abort();
    } else {
        const host::DeviceProfile& p = host::device_profile();
        const host::DeviceProfile defaults;
        if (p.screen_width != defaults.screen_width || p.scale != defaults.scale || p.model != defaults.model ||
            p.country != defaults.country || p.network_kind != defaults.network_kind)
            std::abort();
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    host::device_profile_reset();
    return 0;
}
