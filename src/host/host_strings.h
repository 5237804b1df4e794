// The bundle's string tables: XML property lists named TABLE.plist beside Info.plist, whose top
// dictionary maps keys to arrays of texts (one per language) or to plain texts.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct StringTable {
    std::map<std::string, std::vector<std::string>> arrays;  // key -> texts by index
    std::map<std::string, std::string> strings;             // key -> plain text
};

// Reads a table from the property list's bytes; false for a document that is not a property list
// with a dictionary at its top (entries of other kinds are skipped).
bool string_table_parse(const std::string& xml, StringTable* out);
// Text index of the array under key of the bundle's table; nothing when the table, the key or
// the index is missing.
std::optional<std::string> bundle_string(const std::string& table, const std::string& key, int index);
// The plain text under key of the bundle's table; nothing when missing.
std::optional<std::string> bundle_plain_string(const std::string& table, const std::string& key);
// Forgets the tables read (tests, or a new bundle).
void bundle_strings_reset();

}  // namespace host
