// The page controller's command parser over arbitrary navigation addresses of a page. Checked:
// only "nrvtindral" addresses and hub interwork addresses are refused; a browser command opens at
// most one address, only after the call, and (the fuzz home listing no other schemes the system
// may open) only one whose scheme is http or https, whatever follows the colon; marks store only
// dates.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/host_defaults.h"
#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_window.h"
#include "purchase/Tindral.h"
#include "purchase/TindralWebViewController.h"
#include "support/fuzz_home.h"

namespace {

const char* const kReply =
    "{\"show\":1,\"type\":0,\"count\":2,\"webview\":[{\"board\":\"custom\",\"pid\":\"a\",\"url\":\"http://127.0.0.1:9/a\"},"
    "{\"board\":\"full\",\"pid\":\"b\",\"url\":\"http://127.0.0.1:9/b\"}]}";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The system's rule for what leaves the game: the scheme alone decides.
bool web_address(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = lower(url.substr(0, colon));
    return scheme == "http" || scheme == "https";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    host::defaults_reset();
    Tindral::reset();
    host::app_window_reset();
    const std::string url(reinterpret_cast<const char*>(data), size);
    json_t* reply = json_loads(kReply, 0, nullptr);
    auto controller = TindralWebViewController::initWithWebViewData(reply);
    json_decref(reply);
    if (!controller) std::abort();
    host::WebView* web = controller->viewList[0]->webView.get();
    const bool load = controller->webViewShouldStartLoadWithRequest(web, url, host::kWebNavigationLinkClicked);
    const std::string scheme = lower(url.substr(0, url.find(':')));
    if (scheme == "nrvtindral") {
        const std::string l = lower(url);
        const bool known = l.rfind("nrvtindral://gobrowser?", 0) == 0 || l.rfind("nrvtindral://offauto?", 0) == 0 ||
                           l.rfind("nrvtindral://fullscreen?", 0) == 0;
        if (known == load && url.find('%') == std::string::npos) std::abort();
    } else if (scheme != "interwork" && url.find(':') != std::string::npos && !load) {
        std::abort();
    }
    if (!host::opened_urls().empty()) std::abort();  // never inside the call
    for (int i = 0; i < 4; ++i) host::run_once(0);
    if (host::opened_urls().size() > 1) std::abort();
    for (const std::string& opened : host::opened_urls())
        if (!web_address(opened)) std::abort();
    json_t* list = host::defaults_object("Tindral_PID_LIST");
    const char* key;
    json_t* value;
    if (json_is_object(list)) {
        json_object_foreach(list, key, value) {
            if (!json_is_number(value)) std::abort();
        }
    }
    json_decref(list);
    controller->closeAllWebView();
    controller.reset();
    host::http_reset();
    Tindral::reset();
    return 0;
}
