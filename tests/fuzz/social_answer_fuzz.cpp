// The first service adapter's data-source answers over any reply a query may bring (the user's
// own object, lists, received requests, profile pictures, free queries), and the received-request
// limit over any parameters. Every answer is an object that names the service and the action.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "social/QuorFacebookService.h"

namespace {

void Check(json_t* result) {
    if (!json_is_object(result) || !json_is_string(json_object_get(result, "service")) ||
        !json_is_string(json_object_get(result, "type")))
        std::abort();
    // Every answer becomes the page's JSON text.
    char* text = json_dumps(result, JSON_COMPACT);
    if (text == nullptr) std::abort();
    free(text);
    json_decref(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    json_t* answer = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY, nullptr);
    auto adapter = std::make_shared<QuorFacebookService>();
    adapter->setParameters(json_is_object(answer) ? answer : nullptr);
    for (int64_t action = 4; action <= 14; ++action) {
        adapter->setActionType(action);
        switch (action) {
        case 4: Check(adapter->responseUserMe(answer)); break;
        case 5: Check(adapter->responseFriends(answer)); break;
        case 6: Check(adapter->responseInviteList(answer)); break;
        case 12: Check(adapter->responseReceivedInvite(answer)); break;
        case 13: Check(adapter->responseUserProfileImage(answer)); break;
        case 14: Check(adapter->responseQuery(answer)); break;
        default: break;
        }
    }
    if (QuorFacebookService::receivedInviteLimit(answer) < 1) std::abort();
    json_decref(answer);
    return 0;
}
