// The hub's reply paths over any bytes a server may send: the facade's and the local user's
// handling of a reply, then the result JSON made of it. The facade always answers once with a
// result whose "error_code" is an integer; the local user answers at most once, and only with
// an object.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "hub/QuorSocial.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialRequest.h"

namespace {

// The result JSON must read back as an object with an integer code.
void CheckResult(const json_t* result, const QuorSocialError* error) {
    const std::string text = QuorSocial::parseResponse(result, error);
    json_t* back = json_loads(text.c_str(), 0, nullptr);
    if (!json_is_object(back) || !json_is_integer(json_object_get(back, kQuorSocialFieldErrorCode))) std::abort();
    if (error && json_integer_value(json_object_get(back, kQuorSocialFieldErrorCode)) != 2000) std::abort();
    json_decref(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static auto facade = std::make_shared<QuorSocial>("com.example.velmar", std::string("1062"), false);
    static auto user = [] {
        json_t* args = json_pack("{ssssss}", "uid", "u", "did", "d", "sessionkey", "k");
        auto u = QuorSocialLocalUser::localUserWithDictionary(args);
        json_decref(args);
        return u;
    }();
    int calls = 0;
    auto request = QuorSocialRequest::request("http://api.hub.test/", "user/me",
                                              [&calls](const json_t* result, const QuorSocialError* error) {
                                                  ++calls;
                                                  CheckResult(result, error);
                                              });
    json_t* result = json_pack("{ss}", kQuorSocialFieldType, "user/me");
    facade->requestDidReceive(request.get(), result, bytes);
    if (calls != 1) std::abort();
    calls = 0;
    user->requestDidReceive(request.get(), result, bytes);
    if (calls > 1) std::abort();
    json_decref(result);
    // The reply itself as a result, as a page's arguments would be.
    json_error_t error;
    json_t* reply = QuorSocialParseReply(bytes, &error);
    CheckResult(reply, nullptr);
    json_decref(reply);
    return 0;
}
