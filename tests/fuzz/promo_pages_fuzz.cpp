// The page controller's selection over a promotion init reply. The first byte picks the request
// the reply answers (init, a notice or event button, a forced request) and whether marks of today
// stand. Checked: never more pages than entries; every page has its entry's JSON text, a margin
// of 0 to 100, a frame of no negative size and a web view that reports to the controller.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/host_defaults.h"
#include "host/host_runloop.h"
#include "purchase/Tindral.h"
#include "purchase/TindralWebViewController.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    host::defaults_reset();
    Tindral::reset();
    if (size == 0) return 0;
    const struct {
        const char* action;
        int64_t showType;
    } requests[] = {{"init", -11}, {"button", -12}, {"button", -13}, {"button", -14}, {"notice", -16}, {"custom", 100000}};
    const auto& request = requests[data[0] % (sizeof requests / sizeof requests[0])];
    std::shared_ptr<Tindral> t = Tindral::getInstance();
    t->action = request.action;
    t->showType = request.showType;
    if (data[0] & 0x80) {
        const double now = host::clock_now_seconds();
        host::defaults_set_real(TindralWebViewController::kMainOffAutoDateKey, now);
        TindralWebViewController::addPID("p1", now);
    }

    json_t* reply = json_loadb(reinterpret_cast<const char*>(data) + 1, size - 1, 0, nullptr);
    auto controller = TindralWebViewController::initWithWebViewData(reply);
    if (controller) {
        const json_t* pages = json_object_get(reply, "webview");
        if (!json_is_array(pages) || controller->viewList.size() > json_array_size(pages)) std::abort();
        for (const auto& page : controller->viewList) {
            if (!page || !page->webViewJSON || page->webViewJSON->empty()) std::abort();
            if (page->margin < 0 || page->margin > 100) std::abort();
            if (page->webView == nullptr || page->webView->delegate != controller.get()) std::abort();
            if (page->containerView && (page->containerView->frame.width < 0 || page->containerView->frame.height < 0)) std::abort();
        }
    }
    controller.reset();
    json_decref(reply);
    t.reset();
    Tindral::reset();
    return 0;
}
