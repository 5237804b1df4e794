#include "host/host_paths.h"

#include <filesystem>
#include <system_error>

namespace host {
namespace {
AppPaths g_paths;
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
    g_paths = p;
    return true;
}

const AppPaths& app_paths() { return g_paths; }

void paths_reset() { g_paths = AppPaths{}; }

}  // namespace host
