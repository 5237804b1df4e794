// The sound event project file as the sound layer reads it from the bundle.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_sound_project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    host::SoundProjectSpec spec;
    std::string error;
    if (!host::sound_project_parse(text, &spec, &error)) return 0;
    // Whatever it accepts names files inside the project's folder.
    for (const host::SoundGroupSpec& g : spec.groups) {
        for (const host::SoundEventSpec& e : g.events) {
            if (e.file.empty() || e.file[0] == '/' || e.limit < 1 || e.limit > 64) __builtin_trap();
            std::string path = "/" + e.file + "/";
            if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos) __builtin_trap();
        }
    }
    return 0;
}
