// The bundle's information dictionary (Info.plist) over arbitrary files.
#include <cstddef>
#include <cstdint>

#include "host/host_bundle.h"
#include "host/host_paths.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each run overwrites the file with the whole input, even an empty one, before both lookups
    // read it.
    fuzzsupport::WriteHomeFile("bundle/Info.plist", data, size);
    host::bundle_info("CFBundleIdentifier");
    host::bundle_info("CFBundleVersion");
    // Called after both lookups, once per input, before the target returns.
    host::paths_reset();
    return 0;
}
