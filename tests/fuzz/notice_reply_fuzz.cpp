// The game notice's reply as the notice request receives it: the bytes of the body arrive in
// pieces (the first byte says where the body is cut in two), the request decodes them and hands
// the text to the application delegate, and the main menu shows the notice.
// Checked: a notice is shown only for a reply in UTF-8 of at most 64 KiB whose first field is
// "OK" and which has a title and a message; its title and message are the reply's second and
// third fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/host_alert.h"
#include "shell/HTTPRequest.h"
#include "shell/velmargl2AppDelegate.h"
#include "shell/w_Extend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = body.empty() ? 0 : data[0] % (body.size() + 1);
    host::alerts_reset();
    g_Notice = NoticeRecord{};
    velmargl2AppDelegate delegate(nullptr, nullptr, nullptr);
    auto request = std::make_shared<HTTPRequest>();
    request->setDelegate([&](const std::string& reply) { delegate.didHttpNoticeReceiveFinished(reply); });
    host::HttpResponse response;
    response.status = 200;
    request->didReceiveResponse(response);
    request->didReceiveData(body.substr(0, cut));
    request->didReceiveData(body.substr(cut));
    request->connectionDidFinishLoading();
    Extend_AlertNotice();
    const auto& shown = host::alerts_shown();
    if (shown.empty()) return 0;
    // Shown: the reply must have been a whole notice.
    if (shown.size() != 1 || body.size() > HTTPRequest::kMaxReplyBytes || !HTTPRequest::IsUtf8(body)) std::abort();
    if (body.compare(0, 3, "OK|") != 0) std::abort();
    const size_t first = body.find('|'), second = body.find('|', first + 1);
    if (second == std::string::npos) std::abort();
    const size_t third = body.find('|', second + 1);
    if (shown[0].title != body.substr(first + 1, second - first - 1)) std::abort();
    if (shown[0].message != body.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1))
        std::abort();
    return 0;
}
