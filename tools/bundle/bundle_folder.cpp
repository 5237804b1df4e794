/*
 * Loads a folder tree into memory as (relative path, bytes) pairs. load_folder_copy checks the top
 * folder, then collect recurses depth-first, sorting each level so the order is stable, and
 * refuses hidden names, links and anything that is neither file nor folder.
 */
#include "bundle/bundle_folder.h"

#include <algorithm>
#include <filesystem>

#include "bundle/bundle_error.h"

namespace bundle {

namespace {

void collect(const std::filesystem::path& dir, const std::string& prefix, const std::string& where,
             std::vector<std::pair<std::string, Bytes>>& out) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) entries.push_back(e);
    if (ec) throw BundleError(where + ": cannot read the folder " + dir.string());
    // Sorting per level places a subfolder's files where the subfolder sorts: "a.png", "b/c.png",
    // "d.png".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        const std::string shown = dir.string() + "/" + name;
        if (name.empty() || name[0] == '.') throw BundleError(where + ": " + shown + ": hidden names are not copied");
        // Tested before is_directory, which follows links, so a link to a folder is refused
        // instead of walked.
        if (e.is_symlink()) throw BundleError(where + ": " + shown + ": links are not copied");
        if (e.is_directory()) collect(e.path(), prefix + name + "/", where, out);
        else if (e.is_regular_file()) out.emplace_back(prefix + name, read_file(e.path().string()));
        else throw BundleError(where + ": " + shown + ": neither a file nor a folder");
    }
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> load_folder_copy(const std::string& folder, const std::string& where) {
    std::error_code ec;
    // is_directory follows links, so the separate is_symlink test refuses a top folder that is a
    // link.
    if (!std::filesystem::is_directory(folder, ec) || std::filesystem::is_symlink(folder, ec)) {
        throw BundleError(where + ": " + folder + " is not a folder");
    }
    std::vector<std::pair<std::string, Bytes>> out;
    collect(folder, "", where, out);
    return out;
}

}  // namespace bundle
