// The promotion server's replies as the controller reads them: a show reply (pages, the close
// code, the badges it carries), a badge reply, a custom view information reply and a review
// reply. The first byte picks the show type the request was made with.
// Checked: a failed reply gives the host 16 and nothing else; a badge callback gets the
// badge asked for, a badge the reply names, or -23; a custom view information answer is called
// once, with 0 only when it holds a "url" text, and its text is a JSON object under
// "customviewinfo"; the review pop-up shows only for a JSON object whose "show" is 1.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "host/host_defaults.h"
#include "purchase/Tindral.h"
#include "purchase/TindralNetwork.h"
#include "support/fuzz_home.h"

namespace {

const int64_t kShowTypes[] = {-17, -16, -15, -14, -13, -12, -11, 100000, 100001, 300000, 499999, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    host::defaults_reset();
    Tindral::reset();
    if (size == 0) return 0;
    const int64_t showType = kShowTypes[data[0] % (sizeof kShowTypes / sizeof kShowTypes[0])];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::shared_ptr<Tindral> t = Tindral::getInstance();
    t->showType = showType;
    t->action = showType >= 300000 ? "custom_view" : showType >= 100000 ? "custom" : "button";
    // The host callback hears the close code and the badges a show reply names (any value its
    // entries give); the codes of its own are the defined ones.
    std::set<int32_t> heard;
    t->tindralCB = [&](int32_t code) { heard.insert(code); };

    json_t* reply = TindralNetwork::parseReply(body);
    if (reply != nullptr && !json_is_object(reply)) std::abort();

    // A show reply.
    if (reply) {
        t->tindralNetworkDidFinishLoading(reply);
    } else {
        t->tindralNetworkDidFail(std::nullopt);
        if (heard != std::set<int32_t>{16}) std::abort();
    }
    if (t->webViewController) {
        t->tindralWebViewDidAppear();
        t->tindralWebViewDidDisappear();
        if (t->webViewController) std::abort();
    }

    // A badge reply for one badge value: that badge, one the reply names, or -23, at least once.
    if (reply) {
        int64_t asked = Tindral::showTypeToBadge(showType);
        if (asked == 0) asked = -21;
        int calls = 0;
        t->handleBadgeInfo(json_object_get(reply, "badge"), asked, [&](int32_t code) {
            ++calls;
            if (code != asked && code != -23) std::abort();
        });
        if (calls == 0) std::abort();
        const int64_t type = t->getBadgeType(asked);
        if (type != -23 && type != -25) std::abort();
    }

    // A custom view information reply.
    if (reply) {
        int calls = 0;
        t->handleCustomViewInfo(reply, [&](int32_t code, const std::optional<std::string>& text) {
            ++calls;
            if (code != 0 && code != -1) std::abort();
            if (!text) return;
            json_t* answer = json_loads(text->c_str(), 0, nullptr);
            const json_t* info = json_object_get(answer, "customviewinfo");
            if (!json_is_object(info)) std::abort();
            if (code == 0 && !json_is_string(json_object_get(info, "url"))) std::abort();
            json_decref(answer);
        });
        if (calls != 1) std::abort();
    }

    // A review reply.
    host::HttpResponse response;
    response.status = 200;
    response.body = body;
    const bool shows = Tindral::reviewReplyShows(response);
    if (shows) {
        const json_t* show = json_object_get(reply, "show");
        if (reply == nullptr || !json_is_number(show) || static_cast<int64_t>(json_number_value(show)) != 1) std::abort();
    }
    response.error = host::HTTP_ERR_TIMEOUT;
    if (Tindral::reviewReplyShows(response)) std::abort();

    json_decref(reply);
    t.reset();
    Tindral::reset();
    return 0;
}
