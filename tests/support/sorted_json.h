// JSON texts made comparable: object keys sorted, no blanks.
#pragma once
#include <jansson.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// The text with its object keys sorted ("" when it does not parse).
inline std::string SortedJson(const std::string& text) {
    json_t* v = json_loads(text.c_str(), JSON_DECODE_ANY, nullptr);
    if (v == nullptr) return "";
    char* out = json_dumps(v, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
    std::string s = out ? out : "";
    std::free(out);
    json_decref(v);
    return s;
}

}  // namespace testsupport
