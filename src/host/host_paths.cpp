#include "host/host_paths.h"

#include "host/host_log.h"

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

bool paths_init(const std::string& home, const std::string& bundle, std::string* error) {
    namespace fs = std::filesystem;
    // "cannot make 'PATH': REASON", or "'PATH' WHY" for the home that cannot be found or what stands
    // in a folder's place.
    const auto fail = [error](const std::string& path, const std::string& why, bool stands = false) {
        if (error != nullptr) {
            error->assign(stands ? "'" : "cannot make '").append(log_printable(path));
            error->append(stands ? "' " : "': ").append(why);
        }
        return false;
    };
    std::error_code ec;
    fs::path h = fs::absolute(fs::path(home), ec);
    if (ec) return fail(home, "cannot be found: " + ec.message(), true);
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
        std::error_code made, looked;
        fs::create_directories(dir, made);
        const fs::file_status st = fs::status(dir, looked);
        if (fs::is_directory(st)) continue;
        // A file in the folder's place fails the making with "File exists": what stands there says more.
        if (fs::exists(st)) return fail(dir, "is not a folder", true);
        return fail(dir, made ? made.message() : looked ? looked.message() : "it is not there afterwards");
    }
    paths_store() = p;
    return true;
}

const AppPaths& app_paths() { return paths_store(); }

void paths_reset() { paths_store() = AppPaths{}; }

}  // namespace host
