// Folders of data/ that go into the bundle as they are (a module's resource bundle of pictures).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "bundle/bundle_bytes.h"

namespace bundle {

// Every regular file below the folder, by its path relative to the folder ("a/b.png"), in name
// order; throws BundleError naming `where` when the folder is missing or holds a link, a name
// beginning with "." or something that is neither a file nor a folder.
std::vector<std::pair<std::string, Bytes>> load_folder_copy(const std::string& folder, const std::string& where);

}  // namespace bundle
