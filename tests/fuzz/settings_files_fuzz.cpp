// The readers of the engine's settings files: the first byte picks appinfo.dat, init.dat or
// environment.inf, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "host/host_paths.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kFiles[3] = {"appinfo.dat", "init.dat", "environment.inf"};
    const int which = data[0] % 3;
    fuzzsupport::WriteHomeFile(std::string("Documents/") + kFiles[which], data + 1, size - 1);
    std::strcpy(UTIL_pPhoneNumber, "01045671234");
    MEM_Create();
    switch (which) {
    case 0: APPINFO_Load(); break;
    case 1: InitInfo_Load(); break;
    default:
        if (ReadEnvInfoFromFile()) LoadEnvInfoVPad();
        break;
    }
    MEM_Reset();
    APPINFO_Reset();
    UTIL_Reset();
    host::paths_reset();
    return 0;
}
