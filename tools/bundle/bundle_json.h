// Reading the builder's JSON sources with Jansson: loading, key checks and integer values.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include <jansson.h>

namespace bundle {

struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// The comment key: allowed in every object of a source and ignored.
inline constexpr const char* kCommentKey = "//";
// The key of a table row object that gives the row's number.
inline constexpr const char* kRowKey = "@row";

// Parses a JSON file (duplicate keys rejected); throws BundleError "path:line:column: reason".
JsonPtr load_json(const std::string& path);
// Throws BundleError "where: unknown key 'k'" for a key outside `allowed` (the comment key is allowed).
void check_keys(json_t* object, std::initializer_list<const char*> allowed, const std::string& where);
// An integer value: a JSON integer, true (1), false (0) or a "0x..." hex string; throws otherwise.
std::int64_t json_to_int(json_t* value, const std::string& where);
// The integer under key, which must exist and lie in lo..hi; throws BundleError naming where and key.
std::int64_t required_int(json_t* object, const char* key, std::int64_t lo, std::int64_t hi,
                          const std::string& where);
// The string under key, which must exist; throws BundleError naming where and key.
std::string required_string(json_t* object, const char* key, const std::string& where);

}  // namespace bundle
