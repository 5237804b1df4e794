// XML property lists: dictionaries, arrays, texts, integers, reals and booleans, held in memory as
// JSON values (object, array, string, integer, real, true/false). Reading and writing are each
// other's inverse for every value the writer accepts.
#pragma once
#include <jansson.h>

#include <cstddef>
#include <optional>
#include <string>

namespace host {

// Nesting deeper than this is refused by the reader and the writer.
inline constexpr int kPlistMaxDepth = 64;

// The value of a property-list document (new reference), or null when the text is not a
// well-formed property list of the kinds above: an unknown element, a dictionary key without its
// value, an integer outside 64 bits, a real that is not finite, text that is not UTF-8, nesting
// past kPlistMaxDepth.
json_t* plist_parse(const char* xml, size_t size);
// The document text of a value, or nothing when it holds what a property list cannot: a null, a
// text with a zero byte, a real that is not finite, nesting past kPlistMaxDepth.
std::optional<std::string> plist_serialize(const json_t* value);

// The value of a property-list file, or null when it is missing or does not read.
json_t* plist_load_file(const std::string& path);
// Replaces the file with the value's document atomically (temporary file, flush, rename); false,
// with the old file standing, when the value cannot be written or the replace fails.
bool plist_save_file(const std::string& path, const json_t* value);

}  // namespace host
