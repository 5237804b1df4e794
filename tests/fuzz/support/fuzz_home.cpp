#include "support/fuzz_home.h"

#include <filesystem>
#include <fstream>

#include "host/host_paths.h"
#include "support/temp_dir.h"

namespace fuzzsupport {

const std::string& UseFuzzHome() {
    static testsupport::TempDir dir;
    static const std::string home = dir.path() + "/home";
    host::paths_init(home, home + "/bundle");
    std::filesystem::create_directories(home + "/bundle");
    return home;
}

void WriteHomeFile(const std::string& relative, const uint8_t* data, size_t size) {
    std::ofstream out(UseFuzzHome() + "/" + relative, std::ios::binary | std::ios::trunc);
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzsupport
