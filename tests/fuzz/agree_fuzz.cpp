// agree.dat (the accepted terms' version) as the start-up finds it in Documents: its presence
// checked, and the version written over it in place, twice.
//
// Input: a mode byte, then the file. Mode bit 0 set: no agree.dat at all.
//
// Checked: the file is found when present; after each write it holds the version followed by
// the bytes the old file had past it (an old file too large to be ours is replaced by the
// version alone), and it is still found; nothing is written outside the home.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/i_appinfo.h"
#include "host/host_paths.h"
#include "support/fuzz_home.h"

namespace {

constexpr size_t kSmallFileLimit = 64;  // the largest settings file the engine reads back

std::vector<uint8_t> ReadBack() {
    std::ifstream in(fuzzsupport::DocumentPath("agree.dat"), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What writing version over old must leave.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& old, const uint8_t version[3]) {
    std::vector<uint8_t> file = old.size() <= kSmallFileLimit ? old : std::vector<uint8_t>{};
    if (file.size() < 3) file.resize(3);
    for (int i = 0; i < 3; ++i) file[i] = version[i];
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const bool absent = (data[0] & 1) != 0;
    fuzzsupport::FreshHome();
    const std::vector<uint8_t> given(data + 1, data + size);
    if (!absent)
        fuzzsupport::PutDocument("agree.dat",
                                 std::string_view(reinterpret_cast<const char*>(given.data()), given.size()));
    if (GMAELOADER_DownLoadCheck() != (absent ? 0 : 1)) __builtin_trap();

    std::vector<uint8_t> old = absent ? std::vector<uint8_t>{} : given;
    const uint8_t versions[2][3] = {{1, 2, 3}, {0xFF, 0, 0x7F}};
    for (const uint8_t* version : versions) {
        SetDataToVersion(version);
        const std::vector<uint8_t> now = ReadBack();
        if (now != Expected(old, version) || GMAELOADER_DownLoadCheck() != 1) __builtin_trap();
        old = now;
    }
    fuzzsupport::ExpectWritesInsideHome("agree.dat");
    host::paths_reset();
    return 0;
}
