/*
 * Wraps jansson loading and field reading; each helper throws a BundleError prefixed by the
 * caller's where text so messages name the file, object and key. Integers may be JSON integers,
 * booleans or "0x" hex strings.
 */
#include "bundle/bundle_json.h"

#include <cstring>

#include "bundle/bundle_error.h"

namespace bundle {

JsonPtr load_json(const std::string& path) {
    json_error_t err;
    // JSON_REJECT_DUPLICATES makes a key repeated within one object a load error.
    json_t* root = json_load_file(path.c_str(), JSON_REJECT_DUPLICATES, &err);
    // A line below 1 means jansson gave no position; otherwise the message reads path:line:column:
    // text.
    if (root == nullptr && err.line < 1) throw BundleError(path + ": " + err.text);
    if (root == nullptr) {
        throw BundleError(path + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) + ": " +
                          err.text);
    }
    return JsonPtr(root);
}

void check_keys(json_t* object, std::initializer_list<const char*> allowed, const std::string& where) {
    const char* key;
    json_t* value;
    json_object_foreach(object, key, value) {
        // kCommentKey is accepted in every object besides the listed keys.
        bool known = std::strcmp(key, kCommentKey) == 0;
        for (const char* a : allowed) known = known || std::strcmp(key, a) == 0;
        if (!known) throw BundleError(where + ": unknown key '" + key + "'");
    }
}

std::int64_t json_to_int(json_t* value, const std::string& where) {
    if (json_is_integer(value)) return json_integer_value(value);
    if (json_is_true(value)) return 1;
    if (json_is_false(value)) return 0;
    if (json_is_string(value)) {
        const char* s = json_string_value(value);
        // Needs "0x" or "0X", at least one digit and at most 16 digits (18 characters) so the
        // value fits 64 bits; s[1] is read only after s[0] matched, so it is at most the
        // terminator.
        if ((s[0] == '0') && (s[1] == 'x' || s[1] == 'X') && s[2] != '\0' && std::strlen(s) <= 18) {
            std::uint64_t v = 0;
            bool ok = true;
            for (const char* p = s + 2; *p != '\0' && ok; ++p) {
                int d = (*p >= '0' && *p <= '9') ? *p - '0'
                        : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                        : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10
                                                   : -1;
                ok = d >= 0;
                // A non-hex digit clears ok and ends the loop; "0x1F" gives 31.
                v = (v << 4) | static_cast<std::uint64_t>(d < 0 ? 0 : d);
            }
            // Values above INT64_MAX, such as "0x8000000000000000", fall through to the error.
            if (ok && v <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(v);
        }
        throw BundleError(where + ": '" + s + "' is not a number");
    }
    throw BundleError(where + ": not an integer");
}

std::int64_t required_int(json_t* object, const char* key, std::int64_t lo, std::int64_t hi,
                          const std::string& where) {
    json_t* v = json_object_get(object, key);
    if (v == nullptr) throw BundleError(where + ": missing '" + key + "'");
    std::int64_t n = json_to_int(v, where + ": '" + key + "'");
    // lo and hi are inclusive: with 0..255, 255 passes and 256 throws.
    if (n < lo || n > hi) {
        throw BundleError(where + ": '" + key + "' " + std::to_string(n) + " out of range (" + std::to_string(lo) +
                          ".." + std::to_string(hi) + ")");
    }
    return n;
}

std::string required_string(json_t* object, const char* key, const std::string& where) {
    json_t* v = json_object_get(object, key);
    if (v == nullptr) throw BundleError(where + ": missing '" + key + "'");
    if (!json_is_string(v)) throw BundleError(where + ": '" + key + "' is not a string");
    return json_string_value(v);
}

}  // namespace bundle
