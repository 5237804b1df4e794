/*
 * Reads the bundle's Info.plist with tinyxml2. bundle_info looks up one key in the top-level dict
 * and answers only when its value is a string element; bundle_info_damaged separates a file that
 * exists but cannot be parsed or lacks plist and dict from one that is simply absent.
 */
#include "host/host_bundle.h"

#include <tinyxml2.h>

#include <cstring>
#include <filesystem>

#include "host/host_paths.h"

namespace host {

std::optional<std::string> bundle_info(const std::string& key) {
    const std::string& bundle = app_paths().bundle;
    if (bundle.empty()) return std::nullopt;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((bundle + "/Info.plist").c_str()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) return std::nullopt;
    // A dictionary alternates <key> elements and their values.
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "key") != 0) continue;
        const char* name = e->GetText();
        const tinyxml2::XMLElement* value = e->NextSiblingElement();
        // The first matching key wins; its value is whichever element follows it.
        if (name == nullptr || key != name || value == nullptr) continue;
        // A key whose value is not a string ends the search with nothing instead of looking for a
        // later duplicate.
        if (std::strcmp(value->Name(), "string") != 0) return std::nullopt;
        const char* text = value->GetText();
        // An empty string element gives an empty string, not nothing.
        return std::string(text ? text : "");
    }
    return std::nullopt;
}

bool bundle_info_damaged() {
    const std::string& bundle = app_paths().bundle;
    if (bundle.empty()) return false;
    const std::string path = bundle + "/Info.plist";
    std::error_code ec;
    // A missing file, or an error while checking for it, counts as not damaged.
    if (!std::filesystem::exists(path, ec)) return false;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return true;
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    return plist == nullptr || plist->FirstChildElement("dict") == nullptr;
}

}  // namespace host
