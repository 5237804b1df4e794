#include "host/host_paths.h"

#include <filesystem>
#include <system_error>

namespace host {
namespace {
// Made on first use and never destroyed: work on background queues may still look up a path
// while the program exits.
AppPaths& paths_store() {
    static AppPaths* const paths = new AppPaths;
    return *paths;
}
}

bool paths_init(const std::string& home, const std::string& bundle) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path h = fs::absolute(fs::path(home), ec);
    if (ec) return false;
    h = h.lexically_normal();
    std::string hs = h.string();
    while (hs.size() > 1 && hs.back() == '/') hs.pop_back();
    AppPaths p;
    p.home = hs;
    p.bundle = bundle.empty() ? hs + "/bundle" : fs::absolute(fs::path(bundle), ec).lexically_normal().string();
    while (p.bundle.size() > 1 && p.bundle.back() == '/') p.bundle.pop_back();
    p.documents = hs + "/Documents";
    p.library = hs + "/Library";
    p.tmp = hs + "/tmp";
    for (const std::string& dir : {p.home, p.documents, p.library, p.tmp}) {
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) return false;
    }
    paths_store() = p;
    return true;
}

const AppPaths& app_paths() { return paths_store(); }

void paths_reset() { paths_store() = AppPaths{}; }

}  // namespace host
