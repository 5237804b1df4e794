// The push module's saved body, "NRVPush.dat" in Documents, as the module reads it at start-up
// and before logins, logouts and confirmations.
// Checked: a file reads as a body only in the module's own form and size; a body read is written
// back in the same form and reads back the same; the saved hub user id is the body's "vid", or
// JSON null without a readable body.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "purchase/TokenSenderDelegate.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::PutDocument(TokenSenderDelegate::kDataFileName, bytes);
    auto push = TokenSenderDelegate::sharedInstance();

    const auto body = push->loadPushData();
    if (body != TokenSenderDelegate::decodeDataFile(bytes)) std::abort();
    if (body && size > TokenSenderDelegate::kMaxDataFileBytes) std::abort();
    json_t* vid = push->getVIDFromFile();
    if (vid == nullptr) std::abort();
    if (!body && !json_is_null(vid)) std::abort();
    if (body) {
        json_t* parsed = json_loadb(body->data(), body->size(), 0, nullptr);
        const json_t* saved = json_object_get(parsed, "vid");
        if (saved != nullptr ? !json_equal(saved, vid) : !json_is_null(vid)) std::abort();
        json_decref(parsed);
        if (!push->isEqualData(*body)) std::abort();
        // Written back, the same body reads again.
        if (!push->savePushData(*body)) std::abort();
        if (push->loadPushData() != body) std::abort();
    }
    json_decref(vid);
    fuzzsupport::ExpectWritesInsideHome("NRVPush.dat");
    TokenSenderDelegate::reset();
    return 0;
}
