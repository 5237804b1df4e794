// The web view over any answer a server sends: the status from the first two bytes, the
// Location header from the first line, the page from the rest. A redirect's target is worked
// out against the page's URL and put to the policy, which refuses it, so nothing goes out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_http.h"
#include "host/host_webview.h"

namespace {
struct Refuser : host::WebViewDelegate {
    bool webViewShouldStartLoadWithRequest(host::WebView*, const std::string&, int) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t end = text.find('\n');
    host::HttpResponse response;
    response.status = data[0] << 8 | data[1];
    response.headers = {{"Location", text.substr(0, end)}};
    response.body = end == std::string::npos ? "" : text.substr(end + 1);
    Refuser refuser;
    host::WebView web;
    web.delegate = &refuser;
    web.did_receive(response);
    host::url_resolve(response.body, text.substr(0, end));
    return 0;
}
