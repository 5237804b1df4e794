// The billing log server's reply to one report.
// Checked: a reply is taken only when it is a JSON object whose "result" is a number whose whole
// part is 0 or 2.
#include <jansson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "purchase/NRVInAppLogSender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const bool taken = NRVInAppLogSender::isAcknowledged(reply);
    if (taken) {
        json_t* parsed = json_loadb(reply.data(), reply.size(), JSON_DECODE_ANY, nullptr);
        const json_t* result = json_object_get(parsed, "result");
        if (!json_is_object(parsed) || !json_is_number(result)) std::abort();
        const double whole = std::trunc(json_number_value(result));
        if (whole != 0.0 && whole != 2.0) std::abort();
        json_decref(parsed);
    }
    return 0;
}
