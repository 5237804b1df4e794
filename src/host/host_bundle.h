// The application's information dictionary: the bundle's Info.plist (identifier, version...).
#pragma once
#include <optional>
#include <string>

namespace host {

// The text value of a key of the bundle's Info.plist; nothing when the file, the key or a text
// value is missing.
std::optional<std::string> bundle_info(const std::string& key);

// Whether the bundle's Info.plist stands but is not a property list holding a dictionary (the
// version line, the identifier and the modules' keys would all be lost to it).
bool bundle_info_damaged();

}  // namespace host
