/*
 * Serves localized strings from XML property-list tables in the app bundle. load reads
 * "<name>.plist" from the bundle folder and parses it with string_table_parse into plain strings
 * and string arrays. The result is cached per bundle path and table name, and a failed load is
 * cached as well. bundle_string and bundle_plain_string look up a key in one of the two maps, and
 * bundle_strings_reset empties the cache.
 */
#include "host/host_strings.h"

#include <tinyxml2.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "host/host_paths.h"

namespace host {
namespace {

// The largest table file read.
constexpr std::streamsize kMaxTableBytes = 1 << 20;

// Allocated once and never destroyed, so lookups stay valid during static destruction.
std::map<std::string, std::optional<StringTable>>& tables() {
    static auto* m = new std::map<std::string, std::optional<StringTable>>();
    return *m;
}

const StringTable* load(const std::string& name) {
    const std::string& bundle = app_paths().bundle;
    // The bundle path is part of the key, so a changed bundle reads its tables afresh.
    const std::string cacheKey = bundle + "\n" + name;
    auto it = tables().find(cacheKey);
    // A cached failure returns null without reading the file again until bundle_strings_reset.
    if (it != tables().end()) return it->second ? &*it->second : nullptr;
    std::optional<StringTable> table;
    // A table name is one plain file name of the bundle.
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
    if (!bundle.empty() && plain) {
        std::ifstream in(bundle + "/" + name + ".plist", std::ios::binary);
        if (in) {
            // Reads one byte more than the limit, so a gcount above kMaxTableBytes shows the file
            // is too long and it is rejected.
            std::string bytes(static_cast<size_t>(kMaxTableBytes) + 1, '\0');
            in.read(bytes.data(), kMaxTableBytes + 1);
            if (!in.bad() && in.gcount() <= kMaxTableBytes) {
                bytes.resize(static_cast<size_t>(in.gcount()));
                StringTable t;
                if (string_table_parse(bytes, &t)) table = std::move(t);
            }
        }
    }
    auto& slot = tables()[cacheKey];
    slot = std::move(table);
    return slot ? &*slot : nullptr;
}

}  // namespace

bool string_table_parse(const std::string& xml, StringTable* out) {
    if (out == nullptr) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) return false;
    StringTable table;
    // A dictionary alternates <key> elements and their values.
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "key") != 0) continue;
        const char* name = e->GetText();
        const tinyxml2::XMLElement* value = e->NextSiblingElement();
        if (value == nullptr) break;
        if (name == nullptr || std::strcmp(value->Name(), "key") == 0) continue;
        if (std::strcmp(value->Name(), "string") == 0) {
            const char* text = value->GetText();
            table.strings[name] = text ? text : "";
        } else if (std::strcmp(value->Name(), "array") == 0) {
            std::vector<std::string> texts;
            for (const tinyxml2::XMLElement* s = value->FirstChildElement(); s; s = s->NextSiblingElement()) {
                const char* text = std::strcmp(s->Name(), "string") == 0 ? s->GetText() : nullptr;
                // Array items that are not <string>, or are empty, become "" so that indexes keep
                // their positions.
                texts.emplace_back(text ? text : "");
            }
            table.arrays[name] = std::move(texts);
        }
        // Steps past the value element, so the loop's increment moves on to the next key.
        e = value;
    }
    *out = std::move(table);
    return true;
}

// Gives nothing for a missing table or key, a negative index, or an index past the array's end.
std::optional<std::string> bundle_string(const std::string& table, const std::string& key, int index) {
    const StringTable* t = load(table);
    if (t == nullptr || index < 0) return std::nullopt;
    auto it = t->arrays.find(key);
    if (it == t->arrays.end() || static_cast<size_t>(index) >= it->second.size()) return std::nullopt;
    return it->second[static_cast<size_t>(index)];
}

std::optional<std::string> bundle_plain_string(const std::string& table, const std::string& key) {
    const StringTable* t = load(table);
    if (t == nullptr) return std::nullopt;
    auto it = t->strings.find(key);
    if (it == t->strings.end()) return std::nullopt;
    return it->second;
}

void bundle_strings_reset() { tables().clear(); }

}  // namespace host
