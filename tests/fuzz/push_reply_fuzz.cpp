// The push servers' replies: the token and confirmation replies that a request module reads, and
// the agreement replies of the setting and the reading.
// Checked: the two readers of "errno" agree; a reply whose errno is not the number 0 is never
// taken; the flags of an agreement reading are bits 0 and 1 only, and come only with an "errno"
// of 0; the module tells its delegate exactly when the reply is taken.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "purchase/NRVPushNetworkModule.h"
#include "purchase/TokenSenderDelegate.h"

namespace {

class Listener : public NRVPushNetworkModuleDelegate {
public:
    void NRVPushNetworkModuleFinished(NRVPushNetworkModule*) override { ++finished; }
    int finished = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::HttpResponse response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);

    const bool accepted = NRVPushNetworkModule::isAccepted(response.body);
    if (accepted != TokenSenderDelegate::agreementSetAccepted(response)) std::abort();
    const auto flags = TokenSenderDelegate::agreementFromReply(response);
    if (flags && (!accepted || *flags < 0 || *flags > 3)) std::abort();
    if (accepted) {
        json_t* reply = json_loadb(response.body.data(), response.body.size(), JSON_DECODE_ANY, nullptr);
        const json_t* code = json_object_get(reply, "errno");
        if (!json_is_number(code) || json_number_value(code) != 0.0) std::abort();
        json_decref(reply);
    }

    auto listener = std::make_shared<Listener>();
    auto module = NRVPushNetworkModule::create();
    module->delegate = listener;
    module->didFinish(response);
    if (listener->finished != (accepted ? 1 : 0)) std::abort();

    // A failed exchange is never taken, whatever came with it.
    response.error = host::HTTP_ERR_TIMEOUT;
    if (TokenSenderDelegate::agreementSetAccepted(response) || TokenSenderDelegate::agreementFromReply(response))
        std::abort();
    module->didFinish(response);
    if (listener->finished != (accepted ? 1 : 0)) std::abort();
    return 0;
}
