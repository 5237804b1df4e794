// The first service's dialog result addresses: the receivers read from the result address of
// a requests dialog, whatever the address holds. The answer is an object whose "receivers" is an
// array of texts.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "hub/QuorSocialUtility.h"
#include "social/QuorFacebookService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    json_t* value = json_stringn(url.data(), url.size());
    if (value == nullptr) return 0;  // not UTF-8: the web view never hands such an address on
    auto adapter = std::make_shared<QuorFacebookService>();
    adapter->setActionType(9);
    json_t* result = adapter->responseSendInvite(value);
    const json_t* receivers = json_object_get(result, "receivers");
    if (!json_is_array(receivers)) std::abort();
    size_t i;
    const json_t* item;
    json_array_foreach(receivers, i, item) {
        if (!json_is_string(item)) std::abort();
    }
    json_decref(result);
    json_decref(value);
    QuorSocialUtility::queryDictionaryFromURL(url);
    return 0;
}
