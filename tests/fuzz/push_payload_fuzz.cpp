// A received push payload as the push module reads it: JSON whose "nrv" entry carries the push
// id and type, each read through its text form as a 32-bit integer.
// Checked: a confirmation is made only for a payload object whose "nrv" is an object; a whole
// number within 32 bits, given as a number or as its decimal text, reads as itself; larger ones
// are held at the ends of the range.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "purchase/TokenSenderDelegate.h"

namespace {

// The value's integer when it is a plain whole number or the decimal text of one.
bool plainInteger(const json_t* v, long long* out) {
    if (json_is_integer(v)) {
        *out = json_integer_value(v);
        return true;
    }
    if (!json_is_string(v) || json_string_length(v) == 0 || json_string_length(v) > 18) return false;
    const std::string s(json_string_value(v), json_string_length(v));
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] >= '0' && s[i] <= '9') && !(i == 0 && s[i] == '-' && s.size() > 1)) return false;
    *out = std::strtoll(s.c_str(), nullptr, 10);
    return true;
}

void check(const json_t* v, int32_t read) {
    long long expected = 0;
    if (!plainInteger(v, &expected)) return;
    if (expected > INT32_MAX) expected = INT32_MAX;
    if (expected < INT32_MIN) expected = INT32_MIN;
    if (read != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    json_t* payload = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY, nullptr);
    int32_t id = 0, type = 0;
    const bool confirmed = TokenSenderDelegate::promoCodeOf(payload, &id, &type);
    const json_t* nrv = json_object_get(payload, "nrv");
    if (confirmed != json_is_object(nrv)) std::abort();
    if (confirmed) {
        check(json_object_get(nrv, "id"), id);
        check(json_object_get(nrv, "t"), type);
    }
    json_decref(payload);
    return 0;
}
